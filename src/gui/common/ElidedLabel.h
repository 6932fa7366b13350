#pragma once

#include <QLabel>

namespace melodrix {

// A one-line label for a place whose layout cannot always give it the room its text asks
// for (a status bar panel beside others that keep their width): short of room, it draws
// its text cut with "…" and shows the whole text as its tool tip. It says so in the
// property "elidesText", which the layout checks look for.
class ElidedLabel final : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool elidesText READ elidesText CONSTANT)

public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    // Sets the text and, with it, the tool tip.
    void setText(const QString& text);
    // The width it asks for when its text needs less; 0 for its text's own width.
    void setPreferredWidth(int width);

    bool elidesText() const { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_preferredWidth = 0;
};

} // namespace melodrix
