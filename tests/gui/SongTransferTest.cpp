// Songs in and out through the real window: a user's ChordPro sheet on the chord page,
// Export as ChordPro, imports by drop and by Import..., backups, and hostile files.
#include "core/formats/ChordPro.h"
#include "core/formats/SongFile.h"
#include "core/formats/SongText.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "gui/stage/PerformanceView.h"
#include "gui/stage/SetsPage.h"
#include "gui/viewer/ChordStrip.h"
#include "gui/viewer/SheetViewer.h"
#include "support/DialogDriver.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// The tests put song files into a temporary program folder, work the pages through a PageDriver
// and then compare list titles, viewer text and files on disk. File names and answers for standard
// boxes are queued in Dialogs before the click that asks for them, and Dialogs::takeShown hands
// back what was shown. The import's own dialogs are answered by an ImportUser that a DialogDriver
// calls. The sheet below is shared test data: it has its own G shape, a comment, a chorus, a page
// break, tablature and an unknown directive, so one file exercises showing, moving, printing and
// exporting.
const char sheetSource[] = "{title: Scarborough Fair}\n"
                           "{key: Am}\n"
                           "{define: G base-fret 3 frets 1 3 3 2 1 1}\n"
                           "# not shown\n"
                           "[Am]Are you going to [G]Scarborough [Am]Fair?\n"
                           "{soc}\n"
                           "[C]Parsley, [Am]sage\n"
                           "{eoc}\n"
                           "{new_page}\n"
                           "{sot}\n"
                           "Am    G\n"
                           "e|--0--3--|\n"
                           "{eot}\n"
                           "{x_unknown: kept}\n";

QString dataFolder()
{
    return QStringLiteral(MELODRIX_TEST_DATA_DIR "/formats");
}

// The files under a folder, relative to it, one a line.
QString filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order. Sorted, two listings of a folder can be compared as plain
    // strings to show that nothing was added or lost.
    files.sort();
    return files.join(u'\n');
}

// Drops files on a control as a file manager would: the drag enters, then the drop.
bool drop(QWidget* target, const QStringList& files)
{
    // The data lives on the stack. That is enough because sendEvent returns after the target has
    // handled the event; a target that imports later has to take the file names out during the
    // drop.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A target that refuses the drag would never be sent a drop, so none is sent here and the
    // caller sees false.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// Works the import's three dialogs as a user: Import, an answer to each title that exists,
// and the summary, whose lines it keeps.
struct ImportUser {
    // Object name of the button to click in the title question. With the default, a song whose
    // title exists comes in beside the old one as "Title (2)".
    QString answer = QStringLiteral("btnKeepBoth");
    bool forAll = false;
    // The question texts in the order they came, so a test can check how many titles clashed and
    // which.
    QStringList asked;
    QString headline;
    QStringList failed; // "file: reason"
    QStringList imported;
    // Counts the summaries closed. After a drop the tests wait for this to reach 1, as the import
    // is still to run when the drop returns.
    int summaries = 0;

    // Called with a dialog, it tells by the object name which step the import has reached. A
    // dialog with another name is left as it is. The lists are added to and never cleared, so a
    // second import in a test takes a fresh ImportUser.
    void operator()(QDialog* dialog)
    {
        const QString name = dialog->objectName();
        if (name == u"frmImport") {
            QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else if (name == u"frmTitleExists") {
            asked.append(child<QLabel>(dialog, "lblQuestion")->text());
            child<QCheckBox>(dialog, "chkForAll")->setChecked(forAll);
            QTest::mouseClick(child<QPushButton>(dialog, answer.toLatin1().constData()), Qt::LeftButton);
        } else if (name == u"frmImportSummary") {
            ++summaries;
            headline = child<QLabel>(dialog, "lblHeadline")->text();
            QTreeWidget* results = child<QTreeWidget>(dialog, "twResults");
            for (int g = 0; g < results->topLevelItemCount(); ++g) {
                const QTreeWidgetItem* group = results->topLevelItem(g);
                for (int i = 0; i < group->childCount(); ++i) {
                    // the file's name, with the entry of an archive after it
                    const QString source = group->child(i)->text(0);
                    // Cuts the folder off the source, since temporary folders differ from run to
                    // run. "/tmp/x/songs.zip: a.cho" with the result "R" becomes "songs.zip:
                    // a.cho: R"; with no ": " in the source, "/tmp/x/a.cho" becomes "a.cho: R".
                    const qsizetype entry = source.indexOf(QStringLiteral(": "));
                    const QString line = QFileInfo(entry < 0 ? source : source.left(entry)).fileName()
                        + (entry < 0 ? QString() : source.mid(entry)) + QStringLiteral(": ") + group->child(i)->text(1);
                    if (group->text(0).startsWith(u"Failed"))
                        failed.append(line);
                    else if (group->text(0).startsWith(u"Imported"))
                        imported.append(line);
                }
            }
            // Sorted so that the checks don't depend on the order in which the files were read.
            failed.sort();
            imported.sort();
            dialog->close();
        }
    }
};

} // namespace

// Each test makes its own Window, and with it a folder of its own, so files written or removed by
// one test don't reach the next.
class SongTransferTest : public QObject {
    Q_OBJECT

private:
    // A program folder with two English chord sheets: one in the catalogue database, one as a
    // ChordPro file whose name differs from its title. The window opens at the first call of
    // chords() or lyrics(), not in the constructor, so a test can still add files that are in
    // place when the program starts.
    struct Window : TestWindow {
        Window()
        {
            makeCatalogue(folder.file("Chord.db"), { { "English", { { "Love Me Do", "G C\r\nLove, love me do" } } } });
            writeFile(folder.file("MyChord/English/scarborough.cho"), sheetSource);
        }
        PageDriver chords()
        {
            // Opened once. Later calls just change the page, so what a test picked or moved before
            // is not lost to a new window.
            if (!w)
                openWindow();
            w->showPage(SidePage::Chords);
            return PageDriver(*w->chordPage());
        }
        PageDriver lyrics()
        {
            if (!w)
                openWindow();
            w->showPage(SidePage::Lyrics);
            return PageDriver(*w->lyricPage());
        }
    };

    // "Love Me Do" shown two steps up, for an export.
    static PageDriver movedLoveMeDo(Window& f, const WorkingFolder& here)
    {
        // The exports are expected to propose this folder in their save dialog, so it has to exist
        // before the click.
        QDir().mkpath(here.file("Output"));
        PageDriver d = f.chords();
        d.pick("ChoCat", 0);
        // QVERIFY leaves the function it stands in with a plain return, which a function returning
        // a PageDriver can't do. Inside a lambda without a result it compiles; a failure is
        // recorded, and the steps below still run.
        [&] { QVERIFY(d.clickTitle("ChoList", "Love Me Do")); }();
        d.click("btnTransposeUp");
        d.click("btnTransposeUp");
        // Given without a suffix: the export adds its own, and the tests read back love.cho or
        // love.xml.
        Dialogs::setNextSaveFileName(here.file("Output/love"));
        return d;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function. The test mode has to be on before a page can
    // open a box, or the box would wait for a person.
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
    }

    void aChordProSheetListsShowsTransposesAndPrintsLikeATextSheet()
    {
        Window f;
        WorkingFolder here;
        PageDriver d = f.chords();
        d.pick("ChoCat", 0);
        // The catalogue's title and the file's stand in one sorted list, and the file goes by its
        // title directive, not by "scarborough".
        QCOMPARE(d.titles("ChoList"), (QStringList { "Love Me Do", "Scarborough Fair" }));
        QVERIFY(d.clickTitle("ChoList", "Scarborough Fair"));
        const QString shown = d.text("ChoPrev");
        // Chords stand over the letter they precede in the source: "Are you going to " is 17
        // characters, so G is at column 17, above the S. The chorus lines get a "| " in front,
        // while the shape definition and the page break leave no text.
        QVERIFY(shown.startsWith(sheetSeparator() + QStringLiteral("\nScarborough Fair\n") + sheetSeparator()
            + QStringLiteral("\nKey: Am\nAm               G           Am\nAre you going to Scarborough Fair?\n"
                             "| C        Am\n| Parsley, sage\nAm    G\ne|--0--3--|")));
        QVERIFY(!shown.contains("not shown") && !shown.contains("x_unknown"));
        QCOMPARE(d.enabled({ "ChoDel", "ChoEdit" }), "11");
        // The sheet's own shape of G wins over the one found by rule, on this sheet only.
        const auto fretsOfG = [&f] {
            // Lets pending events run first, so that the strip is read after it has followed the
            // title just clicked.
            QCoreApplication::processEvents();
            for (const ChordDiagram& diagram : f.w->chordPage()->chordStrip().diagrams()) {
                if (diagram.name == u"G")
                    return diagram.frets;
            }
            return QList<int>();
        };
        // The define counts its frets from the base fret, so fret n lies at 3 + n - 1: 1 3 3 2 1 1
        // becomes 3 5 5 4 3 3.
        const QList<int> defined { 3, 5, 5, 4, 3, 3 };
        QCOMPARE(fretsOfG(), defined);
        QVERIFY(d.clickTitle("ChoList", "Love Me Do"));
        // The empty list has to be ruled out first: it is what fretsOfG returns when the strip has
        // no G, and it would differ from the defined shape too.
        QVERIFY(!fretsOfG().isEmpty() && fretsOfG() != defined);
        QVERIFY(d.clickTitle("ChoList", "Scarborough Fair"));

        // Two semitones up: chords and key move, the tablature stays as written.
        d.click("btnTransposeUp");
        d.click("btnTransposeUp");
        const QString moved = d.text("ChoPrev");
        QVERIFY(moved.contains("Key: Bm\nBm               A           Bm\n"));
        QVERIFY(moved.contains("| D        Bm\n"));
        QVERIFY(moved.endsWith("Am    G\ne|--0--3--|"));

        // On paper the tablature begins a new page.
        Dialogs::setNextSaveFileName(here.file("sheet.pdf"));
        d.click("btnExportPdf");
        QProcess pdftotext;
        // The "-" sends the text to standard output, where pdftotext ends a page with a form feed;
        // splitting on it gives a string for each page.
        pdftotext.start("pdftotext", { "-layout", here.file("sheet.pdf"), "-" });
        QVERIFY(pdftotext.waitForFinished(30000));
        const QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
        // Keeps the indexing below in range. The page break itself is shown by the tablature being
        // absent from the first page and present on the second.
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages[0].contains("Parsley") && !pages[0].contains("e|--0--3--|"));
        QVERIFY(pages[1].contains("e|--0--3--|"));
    }

    // The performance view moves a ChordPro sheet as the chord page does: the chords and the
    // key, never the tablature.
    void theStageMovesAChordProSheetAsTheChordPageDoes()
    {
        Window f;
        PageDriver d = f.chords();
        d.pick("ChoCat", 0);
        QVERIFY(d.clickTitle("ChoList", "Scarborough Fair"));
        d.click("btnTransposeUp");
        d.click("btnTransposeUp");
        const QString onPage = d.text("ChoPrev");
        auto* viewer = d.get<QWidget>("ChoPrev");
        // The key reaches the page's F11 command through the focus, so the window must be active
        // and the viewer focused before it is pressed.
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        viewer->setFocus();
        pressKey(viewer, Qt::Key_F11);
        PerformanceView* view = f.w->setsPage()->performanceView();
        QVERIFY(view);
        const auto stage = [view] { return child<SheetViewer>(view, "stageViewer")->content(); };
        // The same text as the chord page's below its title block.
        QVERIFY2(onPage.endsWith(stage()), qPrintable(stage()));
        QVERIFY(stage().contains("Key: Bm\nBm               A           Bm\n"));
        QVERIFY(stage().endsWith("Am    G\ne|--0--3--|"));
        // Moved here, three semitones down: the chords go, the tablature stays.
        for (int step = 0; step < 3; ++step)
            QTest::mouseClick(child<QToolButton>(view, "btnStageTransposeDown"), Qt::LeftButton);
        // The entry counts from the sheet as written, not from the key the view opened in: two up
        // on the page and three down here give -1, hence G#m from Am.
        QCOMPARE(view->entry(0).transpose, -1);
        QVERIFY2(stage().contains("Key: G#m\nG#m              F#          G#m\n"), qPrintable(stage()));
        QVERIFY(stage().endsWith("Am    G\ne|--0--3--|"));
        pressKey(child<SheetViewer>(view, "stageViewer"), Qt::Key_Escape);
        QTRY_VERIFY(!f.w->setsPage()->performanceView());
    }

    void aCrdTextSheetIsShownAsTextAndTitlesFollowOneRule()
    {
        Window f;
        // chords over lyrics in a .crd, its "#" line a line of the song
        writeFile(f.folder.file("MyChord/English/Drunken Sailor.crd"), QByteArray("# 1\nAm\nWhat shall we do\n"));
        // an empty first title and a title in tablature: listed, edited and shown by "Real"
        writeFile(f.folder.file("MyChord/English/odd.cho"),
            QByteArray("{title:}\n{sot}\n{title: Tab}\n{eot}\n{title: Real}\n[C]la\n"));
        PageDriver d = f.chords();
        d.pick("ChoCat", 0);
        // The .crd has no title directive and is listed by its file name. The odd.cho sheet is
        // listed as "Real", since neither its empty title nor the one between {sot} and {eot}
        // counts.
        QCOMPARE(d.titles("ChoList"), (QStringList { "Drunken Sailor", "Love Me Do", "Real", "Scarborough Fair" }));
        QVERIFY(d.clickTitle("ChoList", "Drunken Sailor"));
        // Shown exactly as stored, without a title block. In a ChordPro sheet the line starting
        // with "#" would be a comment and drop out.
        QCOMPARE(d.text("ChoPrev"), QStringLiteral("# 1\nAm\nWhat shall we do\n"));
        d.click("btnTransposeUp");
        // A semitone above Am may be spelled A#m or Bbm, and either passes. What matters is that
        // the chord moved and the lines around it did not.
        QVERIFY2(d.text("ChoPrev").startsWith("# 1\nA#m\nWhat shall we do")
                || d.text("ChoPrev").startsWith("# 1\nBbm\n"),
            qPrintable(d.text("ChoPrev")));
        QVERIFY(d.clickTitle("ChoList", "Real"));
        QVERIFY(d.text("ChoPrev").startsWith(sheetSeparator() + QStringLiteral("\nReal\n")));
    }

    void editShowsAndSavesTheChordProSource()
    {
        Window f;
        PageDriver d = f.chords();
        d.pick("ChoCat", 0);
        QVERIFY(d.clickTitle("ChoList", "Scarborough Fair"));
        d.click("ChoEdit");
        // Viewer and editor are the same control. While editing it holds the source, after Save or
        // Cancel the formatted sheet.
        auto* editor = d.get<QPlainTextEdit>("ChoPrev");
        QCOMPARE(editor->toPlainText(), QString::fromUtf8(sheetSource));
        // The title directive is the title: put an "e" before its brace.
        QTextCursor cursor(editor->document()->findBlockByNumber(0));
        // The end of the first line lies behind the closing brace; one step left puts the cursor
        // inside it, so the typed letter makes "Fair}" into "Faire}".
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::Left);
        editor->setTextCursor(cursor);
        QTest::keyClicks(editor, "e");
        d.click("ChoSave");
        // Apart from that letter the file is byte for byte the old one, comment and unknown
        // directive included, and it keeps its name although the title changed.
        QCOMPARE(readFile(f.folder.file("MyChord/English/scarborough.cho")),
            QByteArray(sheetSource).replace("Fair}", "Faire}"));
        QCOMPARE(d.titles("ChoList"), (QStringList { "Love Me Do", "Scarborough Faire" }));
        QCOMPARE(d.selected("ChoList"), "Scarborough Faire");
        QVERIFY(d.text("ChoPrev").startsWith(sheetSeparator() + "\nScarborough Faire\n"));

        // Cancel shows the sheet as it was saved.
        d.click("ChoEdit");
        QTest::keyClicks(editor, "typed");
        d.click("ChoCancel");
        QVERIFY(d.text("ChoPrev").startsWith(sheetSeparator()));
        // Boxes are recorded until taken, so this covers the whole test: neither saving nor
        // cancelling asked or reported anything.
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void exportAsChordProTakesTheSheetAsShown()
    {
        Window f;
        WorkingFolder here;
        PageDriver d = movedLoveMeDo(f, here);
        d.click("ChoExportChordPro");
        QCOMPARE(Dialogs::takeShown().value(0).preset, here.file("Output/Love Me Do.cho"));
        // The sheet was "G C" over "Love, love me do". Two semitones up G is A and C is D, and C
        // stood at column 2, so [D] goes before the third letter: "[A]Lo[D]ve".
        QCOMPARE(readFile(here.file("Output/love.cho")), "{title: Love Me Do}\n[A]Lo[D]ve, love me do\n");

        // A ChordPro sheet goes out as its own source, moved: directives and tablature kept.
        QVERIFY(d.clickTitle("ChoList", "Scarborough Fair"));
        // The two steps up belonged to the song before. This sheet starts unmoved, so one click
        // makes it -1.
        d.click("btnTransposeDown");
        Dialogs::setNextSaveFileName(here.file("Output/fair.cho"));
        d.click("ChoExportChordPro");
        QCOMPARE(QString::fromUtf8(readFile(here.file("Output/fair.cho"))),
            transposeChordPro(QString::fromUtf8(sheetSource), -1, ChordSpelling::Auto));
        // The comparison above takes its expected text from the core function; this literal key
        // checks the result independently of it.
        QVERIFY(readFile(here.file("Output/fair.cho")).contains("{key: G#m}"));
    }

    void exportAsOpenLyricsTakesTheSheetAsShown()
    {
        Window f;
        WorkingFolder here;
        PageDriver d = movedLoveMeDo(f, here);
        d.click("ChoExportOpenLyrics");
        QCOMPARE(Dialogs::takeShown().value(0).preset, here.file("Output/Love Me Do.xml"));
        const QByteArray love = readFile(here.file("Output/love.xml"));
        // The file is read back with the program's own importer, so the test checks the song and
        // not the layout of the XML.
        const ImportedSong song = readSong(SongFormat::OpenLyrics, "love.xml", love);
        QCOMPARE(song.title, "Love Me Do");
        QVERIFY2(song.chordPro.endsWith("\n[A]Lo[D]ve, love me do\n"), qPrintable(song.chordPro));

        // A ChordPro sheet goes out from its source, moved.
        QVERIFY(d.clickTitle("ChoList", "Scarborough Fair"));
        d.click("btnTransposeDown");
        Dialogs::setNextSaveFileName(here.file("Output/fair.xml"));
        d.click("ChoExportOpenLyrics");
        const ImportedSong fair = readSong(SongFormat::OpenLyrics, "fair.xml", readFile(here.file("Output/fair.xml")));
        QCOMPARE(fair.title, "Scarborough Fair");
        QVERIFY2(fair.chordPro.contains("{key: G#m}"), qPrintable(fair.chordPro));
    }

    void aDroppedFolderImportsWithTheQuestionsAndTheSummary()
    {
        Window f;
        // A sheet of the user's own with a title that is also in the dropped folder. With
        // Scarborough Fair, that makes the two questions expected below.
        writeFile(f.folder.file("MyChord/English/Camptown Races.txt"), "G\r\nmine\r\n");
        PageDriver d = f.chords();
        d.pick("ChoCat", 0);
        ImportUser user;
        DialogDriver driver([&user](QDialog* dialog) { user(dialog); });
        QVERIFY(drop(d.get<QListView>("ChoList")->viewport(), { dataFolder() }));
        QTRY_COMPARE(user.summaries, 1);
        QCOMPARE(user.asked.size(), 2);
        QVERIFY(user.asked[0].startsWith("\"Camptown Races\" is already among your chord sheets in English ("));
        QVERIFY(user.asked[1].startsWith("\"Scarborough Fair\" is already among your chord sheets in English ("));
        // Seven is five chord sheets and two lyrics. Three chord sheets were there before, so the
        // list below has eight titles.
        QCOMPARE(user.headline, "Imported: 7. Skipped: 0. Failed: 0.");
        // Both pages list what came in; the lyric page in its own, lazy way.
        QCOMPARE(d.titles("ChoList"),
            (QStringList { "Camptown Races", "Camptown Races (2)", "Home on the Range", "Love Me Do", "Oh! Susanna",
                "Old Hundredth", "Scarborough Fair", "Scarborough Fair (2)" }));
        // Checked on disk before the lyric page is opened for the first time.
        QCOMPARE(filesUnder(f.folder.file("MyLyric")), "English/Amazing Grace.txt\nEnglish/Auld Lang Syne.txt");
        PageDriver lyrics = f.lyrics();
        lyrics.pick("CmbCat", 0);
        lyrics.click("Button2");
        QCOMPARE(lyrics.titles("Judul"), (QStringList { "Amazing Grace", "Auld Lang Syne" }));

        // Dropped on the viewer, a file comes in too; without a language, nothing does.
        ImportUser again;
        driver.setBody([&again](QDialog* dialog) { again(dialog); });
        QVERIFY(drop(lyrics.get<QPlainTextEdit>("Info")->viewport(), { dataFolder() + "/Auld Lang Syne.txt" }));
        QTRY_COMPARE(again.summaries, 1);
        QCOMPARE(again.imported, QStringList { "Auld Lang Syne.txt: \"Auld Lang Syne (2)\" in Lyrics, English" });
        f.w->lyricPage()->findChild<QComboBox*>("CmbCat")->setCurrentIndex(-1);
        QVERIFY(drop(lyrics.get<QListView>("Judul")->viewport(), { dataFolder() }));
        QStringList said;
        // takeShown empties the record, and QTRY_VERIFY may evaluate its condition more than once.
        // The texts are therefore gathered in a list outside it, or a box seen in one round would
        // be lost in the next.
        QTRY_VERIFY([&said] {
            for (const Dialogs::Shown& box : Dialogs::takeShown())
                said.append(box.text);
            return !said.isEmpty();
        }());
        QCOMPARE(said, QStringList { "Pick a song language first: the songs go into its folders." });
    }

    void backupAndRestoreThroughTheButtons()
    {
        Window f;
        WorkingFolder here;
        writeFile(f.folder.file("MyLyric/Korean/Arirang.txt"), utf16le("====\r\nArirang\r\n====\r\n\r\n아리랑\r\n"));
        writeFile(f.folder.file("MySong/English.dat"), utf16le("a.mp3:\"/music/\"\r\n"));
        const QString before = filesUnder(f.folder.path());
        PageDriver d = f.chords();
        Dialogs::setNextSaveFileName(here.file("songs.zip"));
        d.click("ChoExportSongs");
        // The first record is the save dialog, the second the message. The three files are the
        // chord sheet, the lyric and the song list; the catalogue database is not counted.
        QVERIFY(Dialogs::takeShown().value(1).text.contains("3 file(s) of your songs are in"));
        QProcess verify;
        verify.start(QStringLiteral(MELODRIX_PACK), { "--verify", here.file("songs.zip") });
        QVERIFY(verify.waitForFinished(30000));
        QCOMPARE(verify.exitCode(), 0);

        // Two of the three files are removed and the song list is left, so the restore has new
        // files as well as one that exists.
        QVERIFY(QFile::remove(f.folder.file("MyChord/English/scarborough.cho")));
        QVERIFY(QFile::remove(f.folder.file("MyLyric/Korean/Arirang.txt")));
        ImportUser user;
        DialogDriver driver([&user](QDialog* dialog) { user(dialog); });
        // A backup's songs know their languages: none need be picked.
        PageDriver lyrics = f.lyrics();
        Dialogs::setNextFileNames({ here.file("songs.zip") });
        lyrics.click("btnImport");
        // No waiting here: unlike a drop, the button's click returns after the import's dialogs
        // are done.
        QCOMPARE(user.summaries, 1);
        QCOMPARE(user.asked.size(), 1); // the song list that is there
        QCOMPARE(user.headline, "Imported: 3. Skipped: 0. Failed: 0.");
        // The song list was answered with Keep both, yet the folder lists the same files as before
        // the backup, with no second copy.
        QCOMPARE(filesUnder(f.folder.path()), before);
        // Titles as the user reads them, in the list and in the summary.
        writeFile(here.file("What? Now.txt"), "Title: What? Now\nwords\n");
        ImportUser again;
        QStringList listed;
        // Notes the title in the import dialog before passing it on, because ImportUser clicks OK
        // and the dialog is then gone.
        driver.setBody([&](QDialog* dialog) {
            if (dialog->objectName() == u"frmImport")
                listed.append(child<QTreeWidget>(dialog, "twItems")->topLevelItem(0)->text(0));
            again(dialog);
        });
        lyrics.pick("CmbCat", 0);
        Dialogs::setNextFileNames({ here.file("What? Now.txt") });
        lyrics.click("btnImport");
        QCOMPARE(listed, QStringList { "What? Now" });
        QCOMPARE(again.imported, QStringList { "What? Now.txt: \"What? Now\" in Lyrics, English" });
        // A "?" can't stand in a file name on each platform, so it is stored as %3F, its
        // hexadecimal code, while lists and messages show the title itself.
        QVERIFY(QFile::exists(f.folder.file("MyLyric/English/What%3F Now.txt")));
    }

    void hostileFilesAreRefusedOneByOneAndTheProgramGoesOn()
    {
        Window f;
        QTemporaryDir dropped;
        const auto file = [&dropped](const char* name) { return dropped.filePath(QString::fromUtf8(name)); };
        {
            // Resizing gives the file its 50 MB without writing them. The block closes it before
            // the import reads it.
            QFile big(file("big.txt"));
            QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(50 * 1024 * 1024));
        }
        // The length is given because the bytes contain zeros, at which a plain string would end.
        // The literal is split after \x7F because the E behind it would be read as another
        // hexadecimal digit.
        writeFile(file("junk.cho"),
            QByteArray("\x7F"
                       "ELF\x02\x01\x01\0\0\0\0\0",
                12));
        // Expanded, the text would be just 60 letters, six times ten. The file is to be refused
        // for having a document type at all, whatever its size.
        writeFile(file("bomb.xml"),
            "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
            "<song xmlns=\"http://openlyrics.info/namespace/2009/song\"><lyrics><verse name=\"v\"><lines>&b;</lines>"
            "</verse></lyrics></song>");
        // After the byte order mark come "h", the second half of a surrogate pair without its
        // first, and "i", so the text is not valid UTF-16.
        writeFile(file("utf16.txt"), QByteArray("\xFF\xFEh\0\x00\xDCi\0", 8));
        QString chords;
        for (int i = 0; i < 2000; ++i)
            chords += "[D]";
        writeFile(file("chords.cho"), chords.toUtf8());
        makeZip(file("slip.zip"), { { "../../../escaped.txt", "x" } });
        writeFile(file("Good.cho"), "{title: Good}\n[C]fine\n");

        PageDriver d = f.chords();
        d.pick("ChoCat", 0);
        ImportUser user;
        DialogDriver driver([&user](QDialog* dialog) { user(dialog); });
        QVERIFY(drop(d.get<QPlainTextEdit>("ChoPrev")->viewport(), { dropped.path() }));
        QTRY_COMPARE(user.summaries, 1);
        QCOMPARE(user.headline, "Imported: 1. Skipped: 0. Failed: 6.");
        const QStringList reasons[] = { { "big.txt", "larger than 4 MB" }, { "bomb.xml", "document type" },
            { "chords.cho", "more than 500 chords" }, { "junk.cho", "it is a program, not a song file" },
            { "slip.zip", "leads out of the folder" }, { "utf16.txt", "UTF-16" } };
        for (const QStringList& reason : reasons) {
            // Matches file and reason in the same line, so a file refused for a different reason
            // fails the test, and the message then prints what was reported.
            const bool found = std::any_of(user.failed.begin(), user.failed.end(),
                [&](const QString& line) { return line.startsWith(reason[0]) && line.contains(reason[1]); });
            QVERIFY2(found, qPrintable(reason.join(": ") + " in\n" + user.failed.join(u'\n')));
        }
        QVERIFY(d.clickTitle("ChoList", "Good"));
        // Skips the three lines of the title block: separator, title, separator.
        QCOMPARE(d.text("ChoPrev").section(u'\n', 3), "C\nfine");
    }

    // While the files are read the window answers, with a progress bar; Cancel there ends
    // the import with nothing written. The read is held at a file that is a pipe, which
    // the test fills once Cancel is clicked.
    void anImportCancelledWhileItReadsWritesNothing()
    {
        Window f;
        QTemporaryDir dropped;
        writeFile(dropped.filePath("a.cho"), "{title: A}\n[G]a\n");
        const QString pipe = dropped.filePath("b.cho");
        // Opening a pipe for reading blocks until someone opens it for writing, so the import
        // stays at this file for as long as the test wants.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        PageDriver d = f.chords();
        d.pick("ChoCat", 0);
        const QString before = filesUnder(f.folder.path());
        ImportUser user;
        DialogDriver driver([&user](QDialog* dialog) { user(dialog); });
        bool cancelled = false;
        bool fed = false;
        QTimer user2;
        // Works in two phases, one tick at a time: click Cancel once the progress window is
        // visible, then feed the pipe. Feeding it sooner could let the import finish before it was
        // cancelled.
        connect(&user2, &QTimer::timeout, this, [&] {
            if (!cancelled) {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    auto* progress = qobject_cast<QProgressDialog*>(window);
                    if (progress && progress->objectName() == u"frmImportProgress" && progress->isVisible()) {
                        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                        cancelled = true;
                    }
                }
            } else if (!fed) {
                // Without a reader, a non-blocking open for writing fails at once and the next
                // tick tries again. A blocking one would stop the window's own thread.
                const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    // The 11 bytes are the ten characters of the directive and its line break.
                    // Closing the pipe then gives the reader its end of file, so the read can
                    // finish.
                    QCOMPARE(::write(writer, "{title: B}\n", 11), 11);
                    ::close(writer);
                    fed = true;
                }
            }
        });
        user2.start(20);
        QVERIFY(drop(d.get<QListView>("ChoList")->viewport(), { dropped.filePath("a.cho"), pipe }));
        // The import begins after the drop and ends before this wait does.
        QTRY_VERIFY(cancelled && fed);
        // No import dialog appeared, not even a summary; with the unchanged listing below, this
        // shows that the cancelled import left no trace.
        QCOMPARE(driver.runs, 0);
        QCOMPARE(filesUnder(f.folder.path()), before);
    }

    // A sheet of one's own that cannot be shown is named in the message, title and file.
    void aSheetThatCannotBeShownIsNamed()
    {
        Window f;
        writeFile(f.folder.file("MyChord/English/many.cho"),
            "{title: Many Chords}\n" + QByteArray("[D]").repeated(600));
        PageDriver d = f.chords();
        d.pick("ChoCat", 0);
        // Drops whatever was recorded so far, so that the first box taken below comes from
        // clicking the title.
        Dialogs::takeShown();
        d.clickTitle("ChoList", "Many Chords");
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QVERIFY(!shown.isEmpty());
        const QString said = shown[0].text;
        QVERIFY2(said.contains("\"Many Chords\"")
                && said.contains(QDir::toNativeSeparators(f.folder.file("MyChord/English/many.cho")))
                && said.contains("line 2 holds more than 500 chords"),
            qPrintable(said));
    }
};

// Supplies the program's main function for this class. The .moc include after it is needed because
// a class with Q_OBJECT is defined in a source file here, not in a header.
MELODRIX_GUI_TEST_MAIN(SongTransferTest)
#include "SongTransferTest.moc"
