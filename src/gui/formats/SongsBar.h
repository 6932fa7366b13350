#pragma once

#include <QWidget>

#include <memory>

class QPushButton;

namespace Ui {
class SongsBar;
}

namespace melodrix {

// The catalogue pages' buttons for songs in and out: Import... and Export my songs...,
// side by side where the column is wide enough, else one above the other.
class SongsBar final : public QWidget {
    Q_OBJECT

public:
    // The buttons' object names, which each page gives in its own way.
    struct Names {
        QString importButton, exportSongs;
    };
    explicit SongsBar(const Names& names, QWidget* parent = nullptr);
    ~SongsBar() override;

    QPushButton* importButton() const;
    QPushButton* exportSongsButton() const;

private:
    std::unique_ptr<Ui::SongsBar> m_ui;
};

} // namespace melodrix
