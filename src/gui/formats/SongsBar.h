#pragma once

#include <QWidget>

#include <memory>

class QPushButton;

namespace Ui {
class SongsBar;
}

namespace melodrix {

// The catalogue pages' buttons for songs in and out: Import..., Export my songs... and, on
// the chord page, Export as ChordPro... A page builds it and puts it in its form.
class SongsBar final : public QWidget {
    Q_OBJECT

public:
    // `names` gives the buttons' object names: import, export my songs, export as ChordPro
    // (empty: the page has no such button).
    struct Names {
        QString importButton, exportSongs, exportChordPro;
    };
    SongsBar(const Names& names, QWidget* parent = nullptr);
    ~SongsBar() override;

    QPushButton* importButton() const;
    QPushButton* exportSongsButton() const;
    // Null on a page without it.
    QPushButton* exportChordProButton() const;

private:
    std::unique_ptr<Ui::SongsBar> m_ui;
};

} // namespace melodrix
