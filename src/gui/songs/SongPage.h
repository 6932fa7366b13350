#pragma once

#include "core/catalogue/Language.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class SongPage;
}

namespace melodrix {

class CatalogueLookup;
class Desktop;
class SongListModel;

// The song page: one list of the user's music files per song language, kept in
// MySong/<language>.dat. A song is matched to its lyric and chord sheet by its title;
// the page asks the lyric and chord pages through the lookups that the main window hands
// it, and never touches their controls.
class SongPage final : public QWidget {
    Q_OBJECT

public:
    // `userFolder` holds MySong/.
    SongPage(const QString& userFolder, Desktop& desktop, CatalogueLookup& lyrics, CatalogueLookup& chords,
        QWidget* parent = nullptr);
    ~SongPage() override;

    // Handlers.
    void cmbSLChange();
    void btnAddSClick();
    void btnRemSClick();
    void btnRUSClick();
    // The selection handling; it works on the grid's current row whatever cell it is
    // called for.
    void nxSLSelectCell();
    void btnPlayClick();
    void btnFTClick();
    void btnSeeLClick();
    void btnSeeCClick();

    // The song language at the end of the last See Lyric / See Chord: they skip reloading
    // the target page when it still holds the list of that language.
    const std::optional<Language>& SeeLyricLanguage() const { return m_seeLyricLanguage; }
    const std::optional<Language>& SeeChordLanguage() const { return m_seeChordLanguage; }

Q_SIGNALS:
    // See Lyric and See Chord ask the window to show the target page with its side
    // button pressed.
    void lyricPageWanted();
    void chordPageWanted();

protected:
    // Enter in a control of the window that does not use it presses Play, while this page
    // shows and Play is enabled: Play is the window's default button here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpGrid();
    void connectHandlers();
    // A click on the marked column's header reverses it; a click on the other column
    // marks that one and sorts in its own last direction.
    void headerClick(int column);
    // The language switch's steps that may fail: read the list, refresh the user titles.
    void loadList();
    // The language picked in the language box; none while nothing is picked.
    std::optional<Language> selectedLanguage() const;

    // The grid's current row, or -1.
    int currentRow() const;
    // Marks the column in the header and sorts by it.
    void sortBy(int column, Qt::SortOrder order);
    // The program's own sort after every load and add: Song Name ascending.
    void sortSongs();
    void setCountText();
    void writeList();
    QString listFile() const;

    QString m_userFolder;
    const QList<Language> m_languages;
    Desktop& m_desktop;
    CatalogueLookup& m_lyrics;
    CatalogueLookup& m_chords;
    std::unique_ptr<Ui::SongPage> m_ui;
    SongListModel* m_model = nullptr;
    int m_sortColumn = 0;
    std::optional<Language> m_seeLyricLanguage;
    std::optional<Language> m_seeChordLanguage;
};

} // namespace melodrix
