#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace melodrix {

class ChordPage;
class Desktop;
class LyricPage;
class SongListModel;

// The song page: one list of the user's music files per song language, kept in
// MySong/<language>.dat. A song is matched to its lyric and chord sheet by its title,
// through the lyric and chord pages' own lists; See Lyric and See Chord then drive those
// pages through their operations as a user would. The page never touches their widgets
// except through those operations and the search boxes and lists they expose.
class SongPage final : public QWidget
{
    Q_OBJECT

public:
    SongPage(const QString& programFolder, Desktop& desktop, LyricPage& lyrics, ChordPage& chords,
        QWidget* parent = nullptr);
    ~SongPage() override;

    SongListModel& model() { return *m_model; }
    QTableView* grid() const { return m_grid; }

    // Handlers.
    void cmbSLChange(QObject* origin);
    void btnAddSClick();
    void btnRemSClick();
    void btnRUSClick();
    void nxSLSelectCell(QObject* origin, int column, int row);
    void btnPlayClick();
    void btnFTClick();
    void btnSeeLClick();
    void btnSeeCClick();

    // The song language at the end of the last See Lyric / See Chord: they skip reloading
    // the target page when it still holds the list of that language.
    QString SeeLyricLanguage;
    QString SeeChordLanguage;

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
    void buildLayout();
    QToolButton* pictureButton(const QString& name, int picture, const QString& hint);
    void connectHandlers();

    // The grid's current row, or -1.
    int currentRow() const;
    // Marks the column in the header and sorts by it.
    void sortBy(int column, Qt::SortOrder order);
    // The program's own sort after every load and add: Song Name ascending.
    void sortSongs();
    void setCountText();
    void writeList();
    QString listFile() const;

    QString m_programFolder;
    Desktop& m_desktop;
    LyricPage& m_lyrics;
    ChordPage& m_chords;
    SongListModel* m_model = nullptr;
    int m_sortColumn = 0;

    QLabel* m_languageLabel = nullptr;
    QComboBox* m_language = nullptr;
    QLabel* m_count = nullptr;
    QTableView* m_grid = nullptr;
    QToolButton* m_findTarget = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_remove = nullptr;
    QToolButton* m_cleanUp = nullptr;
    QPushButton* m_seeLyric = nullptr;
    QPushButton* m_seeChord = nullptr;
    QPushButton* m_play = nullptr;
};

} // namespace melodrix
