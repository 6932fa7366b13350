/*
 * Runs the song page inside a full main window and checks what it does to the grid, the list
 * files, the other pages and the desktop. A test writes song files and lists into temporary
 * folders, calls open(), picks a language to load its list, then clicks rows and buttons through
 * the Window helpers. Results are read from the model, from the list file itself, from the
 * recorded dialogs and from the paths recorded by the test desktop. Dialog answers and file names
 * must be set before the click that needs them, since the dialog is answered during that click.
 */
#include "gui/songs/SongPage.h"

#include "core/songs/SongList.h"
#include "core/songs/TableText.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "gui/songs/SongListModel.h"
#include "support/Controls.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// The values are used as positions in languageNames, in the language boxes of the song and lyric
// pages and in lyricLanguages(), so the order must match all of them. The chord page has its own
// shorter list, where 1 is Indonesian and not Indian.
enum Lang { English = 0, Indian = 1, Indonesian = 2, Japanese = 3, Korean = 4 };
const char* const languageNames[] = { "English", "Indian", "Indonesian", "Japanese", "Korean" };

// A program folder with both catalogues, a folder of real music files and a main
// window on the song page.
struct Window : TestWindow {
    // Kept apart from the program folder, so songs can be deleted or left out without touching
    // lists and catalogues. The folder is removed together with the Window.
    QTemporaryDir music;

    Window()
    {
        // Python's zipfile is slow to start: the catalogues are made once, then copied.
        static QTemporaryDir made;
        // A static local is initialised once per process, so the first Window runs the slow step
        // and later ones skip it. The folder "made" is declared first because this initialiser
        // writes into it.
        static const bool once = [] {
            makeCatalogue(made.filePath("Lyric.db"),
                { { "English",
                      { { "Amazing Grace", lyricText("Amazing Grace", "how sweet the sound") },
                          { "hello - world", "h" }, { "Hello - World Tour", "t" } } },
                    { "Japanese", { { "Sakura", "s" } } } });
            makeCatalogue(made.filePath("Chord.db"),
                { { "English", { { "Amazing Grace", lyricText("Amazing Grace", "G C G") } } },
                    { "Indonesian", { { "Rasa Sayange", "r" } } } });
            return true;
        }();
        Q_UNUSED(once);
        // Each Window gets its own copies, so a test that changes a catalogue cannot affect the
        // next one. The base class has already been built here, so its folder can be used.
        for (const char* name : { "Lyric.db", "Chord.db" })
            QFile::copy(made.filePath(name), folder.file(name));
    }

    // A real file in the music folder (or a sub-folder); returns its path.
    QString song(const QString& name)
    {
        // The name may hold a sub-folder, as in "sub/A.mp3"; the part before the slash then
        // belongs to the song's Location in the list.
        const QString path = QDir(music.path()).filePath(name);
        // The content does not matter to these tests, which only need the file to exist.
        writeFile(path, "ID3");
        return path;
    }
    // The closing slash matters: this is the Location form that the page itself writes when songs
    // are added.
    QString musicFolder() const { return music.path() + "/"; }
    QString listFile(Lang l) const { return folder.file(QString("MySong/%1.dat").arg(languageNames[l])); }
    void writeList(Lang l, const std::vector<SongRow>& rows)
    {
        // The MySong folder is not there in a new program folder, so it has to be made before the
        // list is written.
        QDir().mkpath(folder.file("MySong"));
        writeSongList(listFile(l), rows);
    }
    // Reads the file on disk and not the grid, so it shows what was really saved.
    std::vector<SongRow> readList(Lang l) const { return readSongList(listFile(l)); }

    // Separate from the constructor so that a test can write its files before the window exists.
    // The helpers below reach through w, so they are for use after this call.
    TMyLibFrm& open()
    {
        openWindow();
        w->showPage(SidePage::Songs);
        return *w;
    }

    SongPage& page() const { return *w->songPage(); }
    QTableView* grid() const { return control<QTableView>("nxSL"); }
    // The cast is unchecked: it holds only while the grid uses the SongListModel directly. Putting
    // a proxy model between them would break this and the row numbers taken from it.
    SongListModel& model() const { return *static_cast<SongListModel*>(grid()->model()); }
    // Searches the whole window and not just the song page, which lets the tests read controls of
    // the lyric and chord pages too.
    template <typename T = QWidget> T* control(const char* name) const { return child<T>(w.get(), name); }
    // The titles listed on the lyric or chord page.
    QStringList listed(const char* list) const { return PageDriver(*w).titles(list); }
    QString selected(const char* list) const { return PageDriver(*w).selected(list); }
    QString count() const { return control<QLabel>("Label6")->text(); }

    // A language picked by hand on the lyric page.
    void pickLyricLanguage(Lang l)
    {
        auto* box = control<QComboBox>("CmbCat");
        box->setCurrentIndex(l);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
        // user, so the signal is sent by hand.
        Q_EMIT box->activated(l);
    }
    // The same for the song page's own box; this is the step that loads the song list of a
    // language.
    void pick(Lang l)
    {
        auto* box = control<QComboBox>("cmbSL");
        box->setCurrentIndex(l);
        Q_EMIT box->activated(l);
    }
    QStringList names() const
    {
        // Names come in model order, which is also the order on screen, so comparing this list
        // checks the sorting as well.
        QStringList out;
        for (const SongRow& r : model().rows())
            out.append(r.name);
        return out;
    }
    // The match is exact in letter case; a name that is not listed gives -1.
    int rowOf(const QString& name) const { return int(names().indexOf(name)); }
    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The row must be visible, because the click goes to the middle of its cell on the
        // viewport. Use clickName() for a row that may need scrolling or whose place depends on
        // the sort.
        const QRect cell = grid()->visualRect(model().index(row, 0));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    void clickName(const QString& name, Qt::KeyboardModifiers modifiers = {})
    {
        const int row = rowOf(name);
        // On failure this returns from the helper only; the test is marked as failed but its next
        // lines still run.
        QVERIFY2(row >= 0, qPrintable(name));
        grid()->scrollTo(model().index(row, 0));
        click(row, modifiers);
    }
    void clickHeader(int section)
    {
        QHeaderView* header = grid()->horizontalHeader();
        // The point lies 20 pixels inside the section, away from the edge, where a press would
        // start resizing the column instead of sorting. The section position already allows for
        // scrolling.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 20, header->height() / 2));
    }
    // A disabled button ignores the click, so a press without effect does not prove that the
    // handler itself did nothing.
    void press(const char* button) { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }
    bool enabled(const char* name) const { return control(name)->isEnabled(); }
};

// The enabled states of the song action buttons, in one comparable string.
QString actionStates(const Window& f)
{
    QString s;
    // The order of names is fixed, because the expected strings list them the same way. With only
    // removal possible the result is "btnFT- btnRemS+ btnPlay- btnSeeL- btnSeeC-".
    for (const char* name : { "btnFT", "btnRemS", "btnPlay", "btnSeeL", "btnSeeC" })
        s += QString(name) + (f.enabled(name) ? "+ " : "- ");
    return s.trimmed();
}

} // namespace

class SongPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Done again before each test function and data row, and before the Window is built, so no
    // window starts without these settings.
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
    }

    void startsEmptyWithOnlyTheCleanUpEnabled()
    {
        Window f;
        TMyLibFrm& w = f.open();
        QCOMPARE(w.pages()->tabText(w.pages()->indexOf(&f.page())), QString("Song Library"));
        QCOMPARE(f.page().objectName(), QString("shtSL"));
        QCOMPARE(f.control<QLabel>("Label5")->text(), QString("Song Language :"));
        auto* box = f.control<QComboBox>("cmbSL");
        // -1 means that no language is chosen, so no list is loaded and there is nothing to add
        // songs to.
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->count(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(box->itemText(i), QString(languageNames[i]));
        // The dash differs from "0 Song(s)": it stays until a list has been loaded or the clean-up
        // has run, even if either finds no songs.
        QCOMPARE(f.count(), QString("Total Song : -"));
        QCOMPARE(actionStates(f), QString("btnFT- btnRemS- btnPlay- btnSeeL- btnSeeC-"));
        QVERIFY(!f.enabled("btnAddS"));
        QVERIFY(f.enabled("btnRUS"));
        QCOMPARE(f.control<QPushButton>("btnSeeL")->text(), QString("See Lyric"));
        QCOMPARE(f.control<QPushButton>("btnSeeC")->text(), QString("See Chord"));
        QCOMPARE(f.control<QPushButton>("btnPlay")->text(), QString("Play"));
        QVERIFY(f.control<QPushButton>("btnPlay")->font().bold());
        const QStringList hints { "Find Target", "Add Song(s)", "Remove Song(s)", "Remove Unexisting Song(s)" };
        const char* buttons[] = { "btnFT", "btnAddS", "btnRemS", "btnRUS" };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.control(buttons[i])->toolTip(), hints[i]);

        QTableView* grid = f.grid();
        QCOMPARE(grid->objectName(), QString("nxSL"));
        QVERIFY(grid->showGrid());
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
        QAbstractItemModel* model = grid->model();
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Song Name"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Location"));
        // The user role carries a fixed column name that is separate from the caption on screen.
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::UserRole).toString(), QString("nxName"));
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::UserRole).toString(), QString("NxTextColumn2"));
        QCOMPARE(grid->horizontalHeader()->sectionSize(0), 300);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 0);
    }

    // The hand-edited row pins down the parser. "A.mp3:C:\Music\" splits at each colon, so the
    // Location is just "C" and the third field is dropped. The open quote before B.mp3 takes the
    // rest of its line as the name, colon included, leaving the Location empty. "E|F" turns its
    // bar into a line break inside the name, and the single byte at the end, half a UTF-16
    // character, is ignored. In the typical row the quotes keep "/x:y/" whole.
    void loadsTheListSortedByFoldedSongName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<QString>("count");

        // ASCII capitals fold to small letters: "_" (5F) sorts before the letters, and
        // "B2" after "b." as "b2" would.
        QTest::newRow("typical") << utf16le("b.mp3:/m/\r\nB2.mp3:/m/\r\na.mp3:\"/x:y/\"\r\n_x.mp3:/m/\r\n")
                                 << QStringList { "_x.mp3", "a.mp3", "b.mp3", "B2.mp3" }
                                 << QStringList { "/m/", "/x:y/", "/m/", "/m/" } << "Total Song : 4 Song(s)";
        // FF FE is the UTF-16 little-endian byte order mark, which is all that an empty list file
        // contains.
        QTest::newRow("only the mark") << QByteArray("\xFF\xFE") << QStringList {} << QStringList {}
                                       << "Total Song : 0 Song(s)";
        QTest::newRow("no file") << QByteArray() << QStringList {} << QStringList {} << "Total Song : 0 Song(s)";
        // A hand-edited list: a bare colon, an unbalanced quote, an extra field, a missing
        // field, a marker and a half character at the end.
        QTest::newRow("hand-edited") << utf16le(
                                            "A.mp3:C:\\Music\\\r\n\"B.mp3:/m/\r\nC.mp3:/m/:extra\r\nD.mp3\r\nE|F:/m/")
                + QByteArray("\x0A", 1)
                                     << QStringList { "A.mp3", "B.mp3:/m/", "C.mp3", "D.mp3", "E\r\nF" }
                                     << QStringList { "C", "", "/m/", "", "/m/" } << "Total Song : 5 Song(s)";
    }

    void loadsTheListSortedByFoldedSongName()
    {
        QFETCH(QByteArray, bytes);
        Window f;
        // Empty bytes mean that no file is written at all, which is a different case from a file
        // that holds only the mark.
        if (!bytes.isEmpty())
            writeFile(f.listFile(English), bytes);
        TMyLibFrm& w = f.open();
        // Attached before the language is picked, so the signals the model sends while loading are
        // checked too.
        QAbstractItemModelTester tester(&f.model());
        Q_UNUSED(w);
        f.pick(English);
        QTEST(f.names(), "names");
        QStringList locations;
        for (const SongRow& r : f.model().rows())
            locations.append(r.location);
        QTEST(locations, "locations");
        QTEST(f.count(), "count");
        // Adding becomes possible once a list has been read, even an empty or absent one.
        QVERIFY(f.enabled("btnAddS"));
        QVERIFY(Dialogs::takeShown().isEmpty());
        // The pick also loaded both catalogues of the language for the look-ups.
        QCOMPARE(f.w->lyricPage()->catalogue().catalogueTitles(lyricLanguages().at(English)).size(), 3);
        QCOMPARE(f.w->chordPage()->catalogue().catalogueTitles(chordLanguages().at(0)).size(), 1);
    }

    // Each column remembers its own direction. A click on the marked column flips it; a click on
    // the other column only moves the mark there and sorts in the direction that column had last.
    void headerClicksSortEachColumnByItsOwnRule()
    {
        Window f;
        // The data gives each column a different order: by name a, b, C, but by Location C, a, b,
        // because "B" comes before "a" and "b" when case counts.
        f.writeList(English, { { "b.mp3", "/m/b/" }, { "C.mp3", "/m/B/" }, { "a.mp3", "/m/a/" } });
        f.open();
        QAbstractItemModelTester tester(&f.model());
        f.pick(English);
        QCOMPARE(f.names(), (QStringList { "a.mp3", "b.mp3", "C.mp3" }));

        // Location: letter case counts, so "/m/B/" sorts first.
        f.clickHeader(1);
        QCOMPARE(f.names(), (QStringList { "C.mp3", "a.mp3", "b.mp3" }));
        f.clickHeader(1); // the marked column reverses
        QCOMPARE(f.names(), (QStringList { "b.mp3", "a.mp3", "C.mp3" }));
        f.clickHeader(0); // Song Name keeps its own direction: ascending
        QCOMPARE(f.names(), (QStringList { "a.mp3", "b.mp3", "C.mp3" }));
        f.clickHeader(0);
        QCOMPARE(f.names(), (QStringList { "C.mp3", "b.mp3", "a.mp3" }));
        f.clickHeader(1); // Location was left descending
        QCOMPARE(f.names(), (QStringList { "b.mp3", "a.mp3", "C.mp3" }));
        QCOMPARE(f.grid()->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(f.grid()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        // The selection follows its song through a sort.
        f.clickName("a.mp3");
        // Under descending Location the rows are b, a, C, with the song in row 1. This click
        // returns to Song Name, last left descending, which gives C, b, a and moves the song to
        // row 2. Holding on to the row number would leave "b.mp3" current.
        f.clickHeader(0);
        QCOMPARE(f.model().row(f.grid()->currentIndex().row()).name, QString("a.mp3"));
        QCOMPARE(f.grid()->selectionModel()->selectedRows().size(), 1);
    }

    // Find Target and Play depend on the song's file, removal needs just a selected row, and the
    // two See buttons depend on the name without its last extension. So "Amazing Grace.mp3.mp3"
    // looks for "Amazing Grace.mp3" and finds no title. The Indonesian row shows that chords are
    // looked up in the list's own language, not in every language.
    void selectionEnablesTheActionsThatHaveATarget_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("song");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("states");

        QTest::newRow("in both catalogues")
            << int(English) << "Amazing Grace.mp3" << true << "btnFT+ btnRemS+ btnPlay+ btnSeeL+ btnSeeC+";
        QTest::newRow("letter case ignored")
            << int(English) << "HELLO - WORLD.mp3" << true << "btnFT+ btnRemS+ btnPlay+ btnSeeL+ btnSeeC-";
        QTest::newRow("file gone") << int(English) << "Amazing Grace.mp3" << false
                                   << "btnFT- btnRemS+ btnPlay- btnSeeL+ btnSeeC+";
        QTest::newRow("no catalogue title")
            << int(English) << "Unknown.mp3" << true << "btnFT+ btnRemS+ btnPlay+ btnSeeL- btnSeeC-";
        QTest::newRow("only the last extension goes")
            << int(English) << "Amazing Grace.mp3.mp3" << true << "btnFT+ btnRemS+ btnPlay+ btnSeeL- btnSeeC-";
        QTest::newRow("user lyric and user chord sheet")
            << int(English) << "Mine.mp3" << true << "btnFT+ btnRemS+ btnPlay+ btnSeeL+ btnSeeC+";
        QTest::newRow("japanese lyric, never a chord")
            << int(Japanese) << "sakura.mp3" << true << "btnFT+ btnRemS+ btnPlay+ btnSeeL+ btnSeeC-";
        QTest::newRow("english chord title in an indonesian list")
            << int(Indonesian) << "Amazing Grace.mp3" << true << "btnFT+ btnRemS+ btnPlay+ btnSeeL- btnSeeC-";
    }

    void selectionEnablesTheActionsThatHaveATarget()
    {
        QFETCH(int, language);
        QFETCH(QString, song);
        QFETCH(bool, exists);
        Window f;
        // Written for each data row, not just for "Mine.mp3", so the rows without a title also
        // show that unrelated user files enable nothing. The chord sheet is "mine" in small
        // letters, so letter case must not count for it.
        writeFile(f.folder.file("MyLyric/English/Mine.txt"), "mine");
        writeFile(f.folder.file("MyChord/English/mine.txt"), "mine");
        if (exists)
            f.song(song);
        f.writeList(Lang(language), { { song, f.musicFolder() } });
        f.open();
        f.pick(Lang(language));
        // A loaded list alone enables nothing here; the click on the row does.
        QCOMPARE(actionStates(f), QString("btnFT- btnRemS- btnPlay- btnSeeL- btnSeeC-"));
        f.click(0);
        QTEST(actionStates(f), "states");
    }

    void locationWithoutTrailingDelimiterStillFindsTheFile()
    {
        Window f;
        const QString file = f.song("Amazing Grace.mp3");
        // The folder is stored without a closing slash, so the page has to add one. Plain joining
        // would give a path ending in the folder name run together with "Amazing Grace.mp3".
        f.writeList(English, { { "Amazing Grace.mp3", f.music.path() } });
        f.open();
        f.pick(English);
        f.click(0);
        QVERIFY(f.enabled("btnPlay"));
        f.press("btnPlay");
        f.press("btnFT");
        // "paths" records what Play opened and "shown" what Find Target pointed out; both must be
        // the same file.
        QCOMPARE(f.p.desktop.paths, QStringList { file });
        QCOMPARE(f.p.desktop.shown, QStringList { file });
    }

    void playOpensTheCurrentRowAndEnterPressesIt()
    {
        Window f;
        const QString a = f.song("a.mp3");
        const QString b = f.song("dir with blanks/b.mp3");
        f.writeList(English, { { "a.mp3", f.musicFolder() }, { "b.mp3", f.musicFolder() + "dir with blanks/" } });
        f.open();
        f.pick(English);

        // Several rows selected: the one selected last is current.
        f.click(1);
        // The control key keeps row 1 selected and makes row 0 current, so Play must go by the
        // current row and not by the first one that was clicked.
        f.click(0, Qt::ControlModifier);
        QCOMPARE(f.grid()->selectionModel()->selectedRows().size(), 2);
        f.press("btnPlay");
        QCOMPARE(f.p.desktop.paths, QStringList { a });
        f.click(1);
        f.press("btnFT");
        QCOMPARE(f.p.desktop.shown, QStringList { b });

        // Enter in the grid presses Play; so does Enter in the language box.
        f.grid()->setFocus();
        QTest::keyClick(f.grid(), Qt::Key_Return);
        QCOMPARE(f.p.desktop.paths, (QStringList { a, b }));
        // Key_Enter is the key on the number pad and Key_Return the main one; both must reach
        // Play. The current row is still "b.mp3", so this adds a third path.
        QTest::keyClick(f.control("cmbSL"), Qt::Key_Enter);
        QCOMPARE(f.p.desktop.paths.size(), 3);
        // A focused button takes Enter itself.
        f.w->activateWindow();
        // QApplication::focusWidget() reports a widget only while its window is active, so the
        // check below depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.control("btnFT")->setFocus();
        QCOMPARE(QApplication::focusWidget(), f.control("btnFT"));
        QTest::keyClick(f.control("btnFT"), Qt::Key_Return);
        // Play must not run as well: the opened paths stay at 3 while the shown ones go from 1 to
        // 2.
        QCOMPARE(f.p.desktop.paths.size(), 3);
        QCOMPARE(f.p.desktop.shown.size(), 2);

        // Not while another page shows.
        f.w->showPage(SidePage::Chords);
        QTest::keyClick(f.control("ChoList"), Qt::Key_Return);
        QCOMPARE(f.p.desktop.paths.size(), 3);
    }

    void afterALanguageSwitchTheActionsKeepTheirStatesButDoNothing()
    {
        Window f;
        f.song("Amazing Grace.mp3");
        f.writeList(English, { { "Amazing Grace.mp3", f.musicFolder() } });
        // This song has no file and no titles, so working out the states again for it would switch
        // four of the buttons off. That makes the unchanged states below meaningful.
        f.writeList(Korean, { { "x.mp3", "/nowhere/" } });
        f.open();
        f.pick(English);
        f.click(0);
        const QString before = actionStates(f);
        QCOMPARE(before, QString("btnFT+ btnRemS+ btnPlay+ btnSeeL+ btnSeeC+"));
        f.pick(Korean);
        QCOMPARE(f.names(), QStringList { "x.mp3" });
        QVERIFY(!f.grid()->selectionModel()->hasSelection());
        QCOMPARE(actionStates(f), before);

        // These buttons look usable but no row is selected, so each handler has to check for a
        // song itself and not rely on its button being disabled.
        for (const char* b : { "btnPlay", "btnFT", "btnSeeL", "btnSeeC" })
            f.press(b);
        QVERIFY(f.p.desktop.paths.isEmpty());
        QVERIFY(f.p.desktop.shown.isEmpty());
        // A look-up would have moved the window to the lyric or chord page.
        QCOMPARE(f.w->pages()->currentWidget(), &f.page());
    }

    void addAppendsNewNamesSortsAndWritesTheList()
    {
        Window f;
        f.open();
        f.pick(English);
        // Picking a language only reads; it must not create the folder.
        QVERIFY(!QFileInfo::exists(f.folder.file("MySong")));

        // Cancelled: nothing changes, not even the count, and the folder is made anyway.
        f.press("btnAddS");
        const auto dialogs = Dialogs::takeShown();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].title, QString("Add Song(s)"));
        // For a file dialog the recorded text is its filter.
        QCOMPARE(dialogs[0].text, QString("MP3 File (*.mp3)"));
        QCOMPARE(f.count(), QString("Total Song : 0 Song(s)"));
        QVERIFY(QFileInfo(f.folder.file("MySong")).isDir());
        QVERIFY(!QFileInfo::exists(f.listFile(English)));

        // Given out of order and from two folders, to show that rows are sorted by name and that
        // each keeps its own Location.
        Dialogs::setNextFileNames({ f.song("b.mp3"), f.song("Song.mp3.mp3"), f.song("sub/A.mp3") });
        f.press("btnAddS");
        QCOMPARE(f.names(), (QStringList { "A.mp3", "b.mp3", "Song.mp3.mp3" }));
        QCOMPARE(f.count(), QString("Total Song : 3 Song(s)"));
        QCOMPARE(Dialogs::takeShown().size(), 1);
        // The whole file is compared byte for byte, so the order of rows, the quoting and the
        // separators are all fixed. The colon parts the fields and the bar stands for a line break
        // inside a field.
        QCOMPARE(readFile(f.listFile(English)),
            formatTableText({ { "A.mp3", f.musicFolder() + "sub/" }, { "b.mp3", f.musicFolder() },
                                { "Song.mp3.mp3", f.musicFolder() } },
                ':', '|'));

        // A listed name (letter case ignored, any folder) is not added: its row becomes
        // current. A listed name that only begins with the new name does not block it.
        Dialogs::setNextFileNames({ f.song("other/a.MP3"), f.song("Song.mp3") });
        f.press("btnAddS");
        QCOMPARE(f.names(), (QStringList { "A.mp3", "b.mp3", "Song.mp3", "Song.mp3.mp3" }));
        // The row made current is still the right one after the new song has been sorted in.
        QCOMPARE(f.model().row(f.grid()->currentIndex().row()).name, QString("A.mp3"));
        QCOMPARE(f.grid()->selectionModel()->selectedRows().size(), 1);
        // Making a row current from code must update the buttons just as a mouse click does;
        // "A.mp3" exists, so it can be played.
        QVERIFY(f.enabled("btnPlay"));
        // Three songs plus one: "a.MP3" was refused as a duplicate of "A.mp3" and "Song.mp3" was
        // added.
        QCOMPARE(f.readList(English).size(), size_t(4));
        QVERIFY(Dialogs::takeShown().size() == 1); // the file dialog only
    }

    void removalWritesTheListAtOnce()
    {
        Window f;
        // None of these files needs to exist, since removal works on rows and not on songs on
        // disk.
        f.writeList(English, { { "a.mp3", "/m/" }, { "b.mp3", "/m/" }, { "c.mp3", "/m/" }, { "d.mp3", "/m/" } });
        f.open();
        f.pick(English);
        f.click(0);
        // Rows 0 and 2 are not neighbours. Taking them out from the top without adjusting would
        // shift "c.mp3" to row 1 and remove "d.mp3" instead.
        f.click(2, Qt::ControlModifier);
        QVERIFY(f.enabled("btnRemS"));
        f.press("btnRemS");
        QCOMPARE(f.names(), (QStringList { "b.mp3", "d.mp3" }));
        QCOMPARE(f.count(), QString("Total Song : 2 Song(s)"));
        QVERIFY(Dialogs::takeShown().isEmpty()); // no question

        // Going to another language and back reads the English list from disk again, so the next
        // check proves that the removal was saved.
        f.pick(Korean);
        f.pick(English);
        QCOMPARE(f.names(), (QStringList { "b.mp3", "d.mp3" }));
    }

    void cleanUpRemovesOnlyRowsWhoseFileIsGone()
    {
        Window f;
        f.song("here.mp3");
        f.song("bare.mp3");
        f.writeList(English,
            { { "here.mp3", f.musicFolder() }, { "gone.mp3", f.musicFolder() }, { "bare.mp3", f.music.path() },
                { "", f.musicFolder() } });
        // Kept to show that answering No leaves the file unchanged to the byte.
        const QByteArray before = readFile(f.listFile(English));
        f.open();

        // Nothing listed: no question, only the count.
        f.press("btnRUS");
        QVERIFY(Dialogs::takeShown().isEmpty());
        // The count goes from the dash to 0 although no language has been picked.
        QCOMPARE(f.count(), QString("Total Song : 0 Song(s)"));

        f.pick(English);
        Dialogs::setNextAnswer(QMessageBox::No);
        f.press("btnRUS");
        auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].title, QString("Warning"));
        QCOMPARE(shown[0].text,
            QString("This will remove Songs with \"Invalid Location\" from List, are you sure you want to do this?"));
        // After No, all four rows stay, including the two whose file is missing.
        QCOMPARE(f.names().size(), 4);
        QCOMPARE(readFile(f.listFile(English)), before);

        // The song's file is built as Play builds it, so "bare.mp3" (no trailing
        // delimiter in its Location) stays.
        Dialogs::setNextAnswer(QMessageBox::Yes);
        f.press("btnRUS");
        shown = Dialogs::takeShown();
        // The question comes first and the result second, which is why the result is read from
        // index 1 here and with last() further down.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].icon, QMessageBox::Information);
        QCOMPARE(shown[1].title, QString("Information"));
        // The two are "gone.mp3" and the row without a name.
        QCOMPARE(shown[1].text, QString("\"2 Song(s)\" with Invalid Location deleted from List!"));
        QCOMPARE(f.names(), (QStringList { "bare.mp3", "here.mp3" }));
        QCOMPARE(f.count(), QString("Total Song : 2 Song(s)"));
        QCOMPARE(f.readList(English).size(), size_t(2));

        // Nothing to remove: the box shows 0; all gone: the list is the mark alone.
        Dialogs::setNextAnswer(QMessageBox::Yes);
        f.press("btnRUS");
        QCOMPARE(Dialogs::takeShown().last().text, QString("\"0 Song(s)\" with Invalid Location deleted from List!"));
        // Removing both remaining songs from disk makes the next run empty the list.
        QFile::remove(f.musicFolder() + "here.mp3");
        QFile::remove(f.musicFolder() + "bare.mp3");
        Dialogs::setNextAnswer(QMessageBox::Yes);
        f.press("btnRUS");
        QCOMPARE(Dialogs::takeShown().last().text, QString("\"2 Song(s)\" with Invalid Location deleted from List!"));
        // The emptied list is still written as a file holding only the byte order mark; it is not
        // deleted.
        QCOMPARE(readFile(f.listFile(English)), QByteArray("\xFF\xFE"));
        QCOMPARE(f.count(), QString("Total Song : 0 Song(s)"));
    }

    void listThatCannotBeReadOrWrittenShowsTheErrorAndKeepsTheRows()
    {
        Window f;
        // A folder where the list file should be.
        QDir().mkpath(f.listFile(English));
        f.open();
        f.pick(English);
        auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].title, QString("Melodrix"));
        QVERIFY2(shown[0].text.contains("English.dat") && shown[0].text.endsWith('.'), qPrintable(shown[0].text));
        QCOMPARE(f.count(), QString("Total Song : 0 Song(s)")); // closing steps ran
        // The button is enabled only after a successful read, whereas the count above is set even
        // when reading fails.
        QVERIFY(!f.enabled("btnAddS")); // the pass stopped at the read

        Dialogs::setNextFileNames({ f.song("new.mp3") });
        // The failed read left the button disabled and a click would be ignored, so it is enabled
        // by hand to reach the write.
        f.control("btnAddS")->setEnabled(true);
        f.press("btnAddS");
        shown = Dialogs::takeShown();
        // The file dialog is recorded first, then the error from saving.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].icon, QMessageBox::Critical);
        QVERIFY2(shown[1].text.contains("English.dat"), qPrintable(shown[1].text));
        // The row goes into the grid before the list is written, so it stays when writing fails.
        // The count is set only after the write succeeds.
        QCOMPARE(f.names(), QStringList { "new.mp3" });
        QCOMPARE(f.count(), QString("Total Song : 0 Song(s)")); // the old count stays
        QVERIFY(QFileInfo(f.listFile(English)).isDir());

        // The removal's write fails the same way; the row is gone from the grid.
        f.click(0);
        f.press("btnRemS");
        // Just the error: removal asks no question.
        QCOMPARE(Dialogs::takeShown().size(), 1);
        QVERIFY(f.names().isEmpty());
    }

    void seeLyricShowsTheSongsLyricOnTheLyricPage()
    {
        Window f;
        // Small letters on purpose: the song must still find the title "Amazing Grace", while the
        // search box shows the name as the list has it, without the extension.
        f.song("amazing grace.mp3");
        f.song("Hello - World.mp3");
        f.writeList(English, { { "amazing grace.mp3", f.musicFolder() }, { "Hello - World.mp3", f.musicFolder() } });
        TMyLibFrm& w = f.open();
        LyricPage& lyrics = *w.lyricPage();
        f.pick(English);
        // Picked by name because the grid is sorted, so the order in which the list was written
        // does not give the row.
        f.clickName("amazing grace.mp3");
        f.press("btnSeeL");

        QCOMPARE(w.pages()->currentWidget(), &lyrics);
        QVERIFY(w.findChild<QToolButton*>("spdLL")->isChecked());
        QCOMPARE(f.control<QComboBox>("CmbCat")->currentIndex(), 0);
        QCOMPARE(f.control<QLineEdit>("txtSearch")->text(), QString("amazing grace"));
        QVERIFY(f.control<QRadioButton>("rbAT")->isChecked());
        QCOMPARE(f.selected("Judul"), QString("Amazing Grace"));
        QVERIFY(f.control<QPlainTextEdit>("Info")->toPlainText().contains("how sweet the sound"));
        // The page remembers the language of its last lyric look-up, and the choice between
        // reloading and reusing the loaded catalogue rests on it.
        QVERIFY(f.page().SeeLyricLanguage() == lyricLanguages().at(English));

        // Every title holding the three words is listed; the equal one is selected.
        w.showPage(SidePage::Songs);
        f.clickName("Hello - World.mp3");
        f.press("btnSeeL");
        QCOMPARE(f.listed("Judul"), (QStringList { "hello - world", "Hello - World Tour" }));
        // Both titles match the words, so the selection must go to the one equal to the song name
        // apart from letter case.
        QCOMPARE(f.selected("Judul"), QString("hello - world"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void seeLyricReloadsOnlyForANewLanguage()
    {
        Window f;
        f.song("Amazing Grace.mp3");
        f.writeList(English, { { "Amazing Grace.mp3", f.musicFolder() } });
        TMyLibFrm& w = f.open();
        LyricPage& lyrics = *w.lyricPage();

        // The lyric page already shows English, but the first look-up reloads it: a lyric
        // saved since shows up.
        f.pickLyricLanguage(English);
        // Written after the lyric page has loaded English, so the page can learn of it only by
        // reading the catalogue again.
        writeFile(f.folder.file("MyLyric/English/Amazing Grace Live.txt"), "live");
        w.showPage(SidePage::Songs);
        f.pick(English);
        f.click(0);
        f.press("btnSeeL");
        // The three English titles of the catalogue plus the new user lyric make 4. A result of 3
        // would mean that the old catalogue was reused.
        QCOMPARE(lyrics.catalogue().all().size(), 4);
        QCOMPARE(f.listed("Judul"), (QStringList { "Amazing Grace", "Amazing Grace Live" }));

        // Switched to Japanese by hand: the next look-up goes back to English, so that
        // the box, the lists and the viewer agree and a listed title can be clicked.
        f.pickLyricLanguage(Japanese);
        QCOMPARE(lyrics.catalogue().all().toStringList(), QStringList { "Sakura" });
        w.showPage(SidePage::Songs);
        // The song is still current and its button still enabled after the visit to the other
        // page, so no new click on the row is needed. Comparing just with the language of the last
        // look-up would not be enough here, as that is still English while the lyric page shows
        // Japanese.
        f.press("btnSeeL");
        QCOMPARE(f.control<QComboBox>("CmbCat")->currentText(), QString("English"));
        QCOMPARE(lyrics.catalogue().all().size(), 4);
        QCOMPARE(f.listed("Judul"), (QStringList { "Amazing Grace", "Amazing Grace Live" }));
        QCOMPARE(f.selected("Judul"), QString("Amazing Grace"));
        QVERIFY(f.control<QPlainTextEdit>("Info")->toPlainText().contains("how sweet the sound"));
        QVERIFY(PageDriver(*w.lyricPage()).clickTitle("Judul", "Amazing Grace Live"));
        // "live" is the full text of the user file, which shows that the viewer reads from the
        // English folder again.
        QCOMPARE(f.control<QPlainTextEdit>("Info")->toPlainText(), QString("live"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void seeLyricEndsARunningLyricSearchFirst()
    {
        Window f;
        f.song("Amazing Grace.mp3");
        f.writeList(English, { { "Amazing Grace.mp3", f.musicFolder() } });
        TMyLibFrm& w = f.open();
        LyricPage& lyrics = *w.lyricPage();
        f.pickLyricLanguage(English);
        f.control<QRadioButton>("rbLyr")->setChecked(true);
        // setChecked() does not emit clicked(), so the handler that switches the search to lyric
        // text is called directly.
        lyrics.rbATClick(LyricPage::SearchCue::Lyric);
        f.control<QLineEdit>("txtSearch")->setText("sound");
        lyrics.btnSearchClick();
        QVERIFY(lyrics.isSearching()); // its end is handled by the event loop, which has not run

        w.showPage(SidePage::Songs);
        f.pick(English);
        f.click(0);
        f.press("btnSeeL");
        // The search must have ended by the time the click returns; the test waits for nothing in
        // between.
        QVERIFY(!lyrics.isSearching());
        QCOMPARE(f.selected("Judul"), QString("Amazing Grace"));
        // The look-up searches by artist and title, and the search box says so.
        QVERIFY(f.control<QRadioButton>("rbAT")->isChecked());
        QCOMPARE(f.control<QLineEdit>("txtSearch")->placeholderText(), QString("Type artist name or song title here!"));
    }

    void seeChordShowsTheSongsChordSheet()
    {
        Window f;
        f.song("Amazing Grace.mp3");
        f.song("Mine.mp3");
        // There is no "Mine" in the chord catalogue, so this song can be found only through the
        // user's own folder.
        writeFile(f.folder.file("MyChord/English/Mine.txt"), "my chords");
        f.writeList(English, { { "Amazing Grace.mp3", f.musicFolder() }, { "Mine.mp3", f.musicFolder() } });
        TMyLibFrm& w = f.open();
        ChordPage& chords = *w.chordPage();
        f.pick(English);
        f.clickName("Amazing Grace.mp3");
        f.press("btnSeeC");

        QCOMPARE(w.pages()->currentWidget(), &chords);
        QVERIFY(w.findChild<QToolButton*>("spdCL")->isChecked());
        QCOMPARE(f.control<QComboBox>("ChoCat")->currentText(), QString("English"));
        QCOMPARE(f.control<QLineEdit>("txtChoSearch")->text(), QString("Amazing Grace"));
        QCOMPARE(f.selected("ChoList"), QString("Amazing Grace"));
        QVERIFY(f.control<QPlainTextEdit>("ChoPrev")->toPlainText().contains("G C G"));
        // The remembered language is one from the lyric list, even though the chord page numbers
        // its languages differently.
        QVERIFY(f.page().SeeChordLanguage() == lyricLanguages().at(English));
        // The two look-ups are remembered separately: a chord look-up leaves the lyric one unset.
        QVERIFY(!f.page().SeeLyricLanguage());

        // A user chord sheet that is no catalogue title.
        w.showPage(SidePage::Songs);
        f.clickName("Mine.mp3");
        QVERIFY(f.enabled("btnSeeC"));
        f.press("btnSeeC");
        QCOMPARE(f.selected("ChoList"), QString("Mine"));
        QVERIFY(f.control<QPlainTextEdit>("ChoPrev")->toPlainText().contains("my chords"));

        // The chord page switched to Indonesian by hand: the next look-up goes back to
        // English, and box, list and viewer agree.
        auto* box = f.control<QComboBox>("ChoCat");
        // Position 1 on the chord page is Indonesian, so the Indian value of the enum, also 1,
        // must not be used here.
        box->setCurrentIndex(1);
        Q_EMIT box->activated(1);
        QCOMPARE(f.listed("ChoList"), QStringList { "Rasa Sayange" });
        w.showPage(SidePage::Songs);
        f.clickName("Amazing Grace.mp3");
        f.press("btnSeeC");
        QCOMPARE(box->currentText(), QString("English"));
        // "Mine" belongs to English as well but is not listed, because the look-up filters by the
        // song name.
        QCOMPARE(f.listed("ChoList"), QStringList { "Amazing Grace" });
        QCOMPARE(f.selected("ChoList"), QString("Amazing Grace"));
        QVERIFY(f.control<QPlainTextEdit>("ChoPrev")->toPlainText().contains("G C G"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    // See Lyric with changed text in the lyric editor asks first; Cancel stays put.
    void seeLyricAsksBeforeDroppingUnsavedText()
    {
        Window f;
        f.song("Amazing Grace.mp3");
        f.writeList(English, { { "Amazing Grace.mp3", f.musicFolder() } });
        TMyLibFrm& w = f.open();
        // The lyric page is set to another language than the song list, so the look-up has to
        // change the language, and the text being edited belongs to Japanese.
        f.pickLyricLanguage(Japanese);
        PageDriver lyrics(*w.lyricPage());
        lyrics.click("btnAdd");
        lyrics.typeTitle("Info", "My Song");
        w.showPage(SidePage::Songs);
        f.pick(English);
        f.click(0);
        // Set before the press, because the question comes up while the click is being handled.
        Dialogs::setNextAnswer(QMessageBox::Cancel);
        f.press("btnSeeL");
        // value(0) gives an empty entry if no dialog was shown, so the comparison fails cleanly
        // where an index would be out of range.
        QCOMPARE(Dialogs::takeShown().value(0).text, QString("Save changes to My Song?"));
        // The window does move to the lyric page; what Cancel keeps is the language and the edited
        // text there.
        QCOMPARE(w.pages()->currentWidget(), w.lyricPage());
        QCOMPARE(f.control<QComboBox>("CmbCat")->currentText(), QString("Japanese"));
        QVERIFY(lyrics.text("Info").contains("My Song"));

        w.showPage(SidePage::Songs);
        Dialogs::setNextAnswer(QMessageBox::Save);
        f.press("btnSeeL");
        // The text has to be saved before the language changes, or it would end up in the English
        // folder.
        QVERIFY(QFile::exists(f.folder.file("MyLyric/Japanese/My Song.txt")));
        QCOMPARE(f.selected("Judul"), QString("Amazing Grace"));
        QVERIFY(f.page().SeeLyricLanguage() == lyricLanguages().at(English));
    }

    // When no player or file manager can be started, the user is told.
    void playAndFindTargetSayWhenNothingCanBeStarted()
    {
        Window f;
        f.song("Amazing Grace.mp3");
        f.writeList(English, { { "Amazing Grace.mp3", f.musicFolder() } });
        f.open();
        f.pick(English);
        f.click(0);
        // Set after the row is selected, so both buttons are already enabled and the failure comes
        // from the desktop call itself.
        f.p.desktop.failure = "No program could be started to open the song";
        f.press("btnPlay");
        f.press("btnFT");
        const auto shown = Dialogs::takeShown();
        // One box for each button: a failed Play does not keep Find Target from trying.
        QCOMPARE(shown.size(), 2);
        for (const auto& box : shown) {
            QCOMPARE(box.icon, QMessageBox::Critical);
            // The message shown is the desktop's text with a full stop added.
            QCOMPARE(box.text, QString("No program could be started to open the song."));
        }
    }
};

MELODRIX_GUI_TEST_MAIN(SongPageTest)
#include "SongPageTest.moc"
