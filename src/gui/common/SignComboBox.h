#pragma once

#include <QComboBox>

namespace melodrix {

// A drop-down with entries that are a single musical sign (♯, ♭, ♮). Text fonts draw these
// at the height of a small letter, a few pixels on screen; here they are drawn, in the list
// and in the closed box, in a larger size of the box's font, so that a sign stands about as
// tall as a capital letter of the other entries.
class SignComboBox final : public QComboBox {
    Q_OBJECT

public:
    explicit SignComboBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitSigns();

    bool m_fitting = false;
};

} // namespace melodrix
