#include "core/sets/SetList.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "gui/stage/PerformanceView.h"
#include "gui/stage/SetsPage.h"
#include "gui/viewer/AutoScroller.h"
#include "gui/viewer/ChordStrip.h"
#include "gui/viewer/SheetPrint.h"
#include "gui/viewer/SheetViewer.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

using namespace melodrix;
using namespace melodrix::test;

namespace {

QByteArray numberedLines(const QString& word, int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("%1 line %2\r\n").arg(word).arg(i).toLatin1();
    return text;
}

QString pdfText(const QString& file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
    if (!pdftotext.waitForFinished(30000))
        qFatal("pdftotext did not finish");
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

int pdfPages(const QString& file)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), { file });
    if (!pdfinfo.waitForFinished(30000))
        qFatal("pdfinfo did not finish");
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(pdfinfo.readAllStandardOutput())).captured(1).toInt();
}

// How many pictures the PDF holds.
int pdfImages(const QString& file)
{
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), file });
    if (!pdfimages.waitForFinished(30000))
        qFatal("pdfimages did not finish");
    // Two heading lines, then one line a picture (a picture's soft mask has one of its own).
    const QString listing = QString::fromUtf8(pdfimages.readAllStandardOutput());
    const QStringList lines = listing.split(u'\n', Qt::SkipEmptyParts);
    return int(std::count_if(lines.begin(), lines.end(),
        [](const QString& line) { return line.simplified().section(u' ', 2, 2) == QStringLiteral("image"); }));
}

const QByteArray bFlatSheet = "=========\r\nBb Song\r\n=========\r\n\r\nBb      Eb   F\r\nSing a song in "
                              "B flat\r\nBb  Gm  F  Bb\r\nAnd end it there\r\n";

} // namespace

// Set lists, the performance view, chord diagrams, the capo and print, driven through
// the window as a user does.
class StageTest : public QObject {
    Q_OBJECT

private:
    struct Window : TestWindow {
        explicit Window(bool withKakatua = true)
        {
            makeCatalogue(folder.file("Lyric.db"),
                { { "English", { { "Long Song", numberedLines("long", 90) }, { "Short Song", "just one\r\n" } } } });
            writeChords(withKakatua);
        }
        void writeChords(bool withKakatua)
        {
            QList<QPair<QString, QByteArray>> indonesian { { "Rasa Sayange", "C G\r\nRasa sayange\r\n" } };
            if (withKakatua)
                indonesian.append({ "Burung Kakatua", "D      A\r\n" + numberedLines("kakatua", 40) });
            makeCatalogue(folder.file("Chord.db"),
                { { "English",
                      { { "Bb Song", bFlatSheet }, { "Amazing", "G  C  G\r\n" + numberedLines("grace", 30) } } },
                    { "Indonesian", indonesian } });
        }
        TMyLibFrm& open()
        {
            openWindow();
            return *w;
        }
        PageDriver sets()
        {
            w->activateWindow();
            QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
            if (w->pages()->currentWidget() != w->setsPage())
                w->showPage(SidePage::Sets); // the window was not active: the key went elsewhere
            return PageDriver(*w->setsPage());
        }
        PageDriver showChord(int language, const QString& title)
        {
            w->showPage(SidePage::Chords);
            PageDriver d(*w->chordPage());
            d.pick("ChoCat", language);
            if (!d.clickTitle("ChoList", title))
                qFatal("no such chord title");
            return d;
        }
        PageDriver showLyric(const QString& title)
        {
            w->showPage(SidePage::Lyrics);
            PageDriver d(*w->lyricPage());
            d.pick("CmbCat", 0);
            d.click("Button2");
            if (!d.clickTitle("Judul", title))
                qFatal("no such lyric title");
            return d;
        }
        QString setFile(const QString& name) const { return folder.file("Sets/" + SetFolder::fileNameOf(name)); }
    };

    static QStringList rows(const PageDriver& d)
    {
        QStringList out;
        const QAbstractItemModel* model = d.get<QListView>("lstSetEntries")->model();
        for (int i = 0; i < model->rowCount(); ++i)
            out.append(model->index(i, 0).data().toString());
        return out;
    }
    static void chooseRow(QListView* list, int row) { list->setCurrentIndex(list->model()->index(row, 0)); }

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
    }

    // A set of songs from two languages and both pages: made, reordered by keys and by a
    // drop, played through with Page Down alone from the first line of the first song to
    // the last line of the last, and kept whole while the catalogue lacks one title.
    void aSetIsMadeReorderedPlayedAndSurvivesAMissingTitle()
    {
        Window f;
        f.open();
        PageDriver sets = f.sets();
        Dialogs::setNextText(QStringLiteral("Friday gig"));
        sets.click("btnSetNew");
        QCOMPARE(sets.get<QListWidget>("lstSets")->currentItem()->text(), "Friday gig");

        f.showLyric("Long Song");
        PageDriver chords = f.showChord(0, "Amazing");
        chords.click("btnTransposeDown");
        chords.click("btnTransposeDown");
        f.sets();
        sets.click("btnAddShownLyric");
        sets.click("btnAddShownChord");
        f.showChord(1, "Burung Kakatua");
        f.sets();
        sets.click("btnAddShownChord");
        QCOMPARE(rows(sets).size(), 3);
        QVERIFY2(rows(sets)[1].contains("transposed -2") && rows(sets)[1].contains("capo 2"),
            qPrintable(rows(sets)[1]));

        // Ctrl+Up moves Burung Kakatua before Amazing; a drop moves Long Song to the end.
        auto* list = sets.get<QListView>("lstSetEntries");
        list->setFocus();
        pressKey(list, Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(rows(sets)[1].startsWith("Burung Kakatua"));
        QVERIFY(list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
        QTRY_VERIFY(readFile(f.setFile("Friday gig")).endsWith("Lyric\tEnglish\tLong Song\t0\t0\t\n"));
        QVERIFY(rows(sets)[2].startsWith("Long Song"));
        // The duration of the first song, typed.
        chooseRow(list, 0);
        auto* duration = sets.get<QLineEdit>("txtEntryDuration");
        duration->clear();
        QTest::keyClicks(duration, "3:40");
        QTest::keyClick(duration, Qt::Key_Return);
        // Its capo, typed.
        auto* capo = sets.get<QSpinBox>("spnEntryCapo");
        capo->setFocus();
        QTest::keyClick(capo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(capo, "2");
        const QString file = QString::fromUtf8(readFile(f.setFile("Friday gig")));
        QVERIFY2(file.contains("Chord\tIndonesian\tBurung Kakatua\t0\t2\t3:40\n"
                               "Chord\tEnglish\tAmazing\t-2\t2\t\n"
                               "Lyric\tEnglish\tLong Song\t0\t0\t\n"),
            qPrintable(file));
        // Its tempo, for the performance view's beat.
        auto* tempo = sets.get<QSpinBox>("spnEntryTempo");
        tempo->setValue(96);
        Q_EMIT tempo->editingFinished();
        QTRY_VERIFY(readFile(f.setFile("Friday gig")).contains("Burung Kakatua\t0\t2\t3:40\t96\n"));

        // Played through with Page Down alone.
        chooseRow(list, 0);
        sets.click("btnPlaySet");
        PerformanceView* view = f.w->setsPage()->performanceView();
        QVERIFY(view);
        QVERIFY(view->isFullScreen());
        QApplication::setActiveWindow(view);
        QCOMPARE(child<QLabel>(view, "lblStagePosition")->text(), "1 / 3");
        QCOMPARE(view->tempo(), 96);
        QVERIFY(child<QLabel>(view, "lblStageBeat")->isVisible());
        QList<QSet<int>> seen(view->count());
        const auto look = [&] {
            for (int line = view->firstLineInView(); line <= view->lastLineInView(); ++line)
                seen[view->current()].insert(line);
        };
        look();
        QCOMPARE(view->firstLineInView(), 0);
        auto* text = child<SheetViewer>(view, "stageViewer");
        for (int presses = 0; presses < 200; ++presses) {
            if (view->current() == view->count() - 1 && text->endInView())
                break;
            QTest::keyClick(text, Qt::Key_PageDown);
            look();
        }
        QCOMPARE(view->current(), 2);
        QCOMPARE(child<QLabel>(view, "lblStageTitle")->text(), "Long Song");
        const int lines[] = { 42, 32, 91 }; // the text's lines, with the empty one after the last break
        for (int song = 0; song < 3; ++song) {
            for (int line = 0; line < lines[song] - 1; ++line)
                QVERIFY2(seen[song].contains(line), qPrintable(QStringLiteral("song %1 line %2").arg(song).arg(line)));
        }
        // The second song was moved down two semitones: F shapes under capo 2 sound in G.
        view->showSong(1);
        QVERIFY2(child<QLabel>(view, "lblStageKey")->text().contains(QStringLiteral("F · Capo 2 → sounds in G")),
            qPrintable(child<QLabel>(view, "lblStageKey")->text()));
        QCOMPARE(child<ChordStrip>(view, "stageStrip")->diagrams().first().name, "F");
        // Transposed here a semitone up: the header, the diagrams and the set follow.
        QTest::mouseClick(child<QToolButton>(view, "btnStageTransposeUp"), Qt::LeftButton);
        QVERIFY2(child<QLabel>(view, "lblStageKey")->text().startsWith(QStringLiteral("G♭ · Capo 2")),
            qPrintable(child<QLabel>(view, "lblStageKey")->text()));
        QCOMPARE(child<ChordStrip>(view, "stageStrip")->diagrams().first().name, QStringLiteral("Gb"));
        QVERIFY(readFile(f.setFile("Friday gig")).contains("Chord\tEnglish\tAmazing\t-1\t2\t\n"));
        // Autoscroll from the header's button and from A.
        QTest::mouseClick(child<QToolButton>(view, "btnStageAutoScroll"), Qt::LeftButton);
        QVERIFY(view->autoScroller().isRunning());
        QTest::keyClick(text, Qt::Key_A);
        QVERIFY(!view->autoScroller().isRunning());
        view->showSong(0);
        QVERIFY2(child<QLabel>(view, "lblStageKey")->text().contains(QStringLiteral("Capo 2 → sounds in E")),
            qPrintable(child<QLabel>(view, "lblStageKey")->text()));
        view->showSong(1);
        // Page Up at the start goes back to the end of the song before.
        QTest::keyClick(text, Qt::Key_PageUp);
        QCOMPARE(view->current(), 0);
        QVERIFY(text->endInView());
        pressKey(text, Qt::Key_Escape);
        QTRY_VERIFY(!f.w->setsPage()->performanceView());
        QCOMPARE(list->currentIndex().row(), 0);

        // A catalogue without Burung Kakatua: the entry stays, marked missing, and the
        // set file keeps it; it comes back with the title.
        f.w.reset();
        f.writeChords(false);
        f.open();
        PageDriver again = f.sets();
        QCOMPARE(rows(again).size(), 3);
        QVERIFY2(rows(again)[0].endsWith("(missing)"), qPrintable(rows(again)[0]));
        QVERIFY(f.w->setsPage()->isMissing(0));
        QVERIFY(!f.w->setsPage()->isMissing(1));
        chooseRow(again.get<QListView>("lstSetEntries"), 1);
        again.click("btnEntryRemove");
        QCOMPARE(rows(again).size(), 2);
        QVERIFY(QString::fromUtf8(readFile(f.setFile("Friday gig"))).contains("Burung Kakatua\t0\t2\t3:40"));
        f.w.reset();
        f.writeChords(true);
        f.open();
        PageDriver restored = f.sets();
        QVERIFY(!f.w->setsPage()->isMissing(0));
        QVERIFY(!rows(restored)[0].endsWith("(missing)"));
    }

    // Opens the menu of a sets button with `press` (a click or a key), notes its entries
    // ("(off)" after a disabled one) and chooses the one that starts with `choice` by the
    // arrow keys and Enter; nothing is chosen when `choice` is empty (Escape closes it).
    static QStringList chooseFromMenu(QToolButton* button, const std::function<void()>& press, const QString& choice)
    {
        QStringList texts;
        bool opened = false;
        QTimer::singleShot(0, button, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            QAction* wanted = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                texts.append(action->text() + (action->isEnabled() ? "" : " (off)"));
                if (!wanted && !choice.isEmpty() && action->text().startsWith(choice) && action->isEnabled())
                    wanted = action;
            }
            if (!wanted) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            for (int keys = 0; menu->activeAction() != wanted && keys < 20; ++keys)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        press();
        if (!opened)
            qWarning("the menu did not open");
        return texts;
    }

    // The sets button among a catalogue page's viewer tools, reached by mouse and by Tab:
    // its menu lists the sets, adds the shown sheet to one or to a new set, and opens the
    // set lists.
    void theSetsButtonAddsTheShownSheetAndOpensTheSets()
    {
        Window f;
        f.open();
        PageDriver sets = f.sets();
        Dialogs::setNextText(QStringLiteral("Friday gig"));
        sets.click("btnSetNew");
        const auto click = [](QToolButton* button) { return [button] { QTest::mouseClick(button, Qt::LeftButton); }; };
        // Nothing shown yet: only the set lists can be opened.
        f.w->showPage(SidePage::Chords);
        auto* onChords = child<QToolButton>(f.w->chordPage(), "btnAddToSet");
        QVERIFY(onChords->isVisible());
        QCOMPARE(chooseFromMenu(onChords, click(onChords), QString()),
            QStringList({ "Add to \u201CFriday gig\u201D (off)", "Add to a new set... (off)", "Set lists",
                "Perform (off)", "Keys\u2026" }));
        // The menu holds the commands themselves, so the keys it shows are the keys that work.
        const QList<QAction*> offered = child<QMenu>(onChords, "mnuAddToSet")->actions();
        QVERIFY(offered.contains(f.w->findChild<QAction*>("actShowSets")));
        QVERIFY(offered.contains(child<QAction>(f.w->chordPage(), "actPerformShown")));

        PageDriver chords = f.showChord(0, "Bb Song");
        chords.click("btnTransposeDown");
        chooseFromMenu(onChords, click(onChords), "Add to \u201CFriday");
        QCOMPARE(QString::fromUtf8(readFile(f.setFile("Friday gig"))).section('\n', -2),
            "Chord\tEnglish\tBb Song\t-1\t1\t\n");
        // A new set of the shown lyric, by the keyboard: Tab from the autoscroll buttons,
        // Space opens the menu.
        PageDriver lyrics = f.showLyric("Short Song");
        auto* onLyrics = lyrics.get<QToolButton>("btnAddToSet");
        // (The offscreen platform leaves the closed menu as the active window.)
        QApplication::setActiveWindow(f.w.get());
        lyrics.get<QWidget>("btnScrollFaster")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), onLyrics);
        Dialogs::setNextText(QStringLiteral("Encore"));
        chooseFromMenu(
            onLyrics, [onLyrics] { QTest::keyClick(onLyrics, Qt::Key_Space); }, "Add to a new set");
        QVERIFY(readFile(f.setFile("Encore")).endsWith("Lyric\tEnglish\tShort Song\t0\t0\t\n"));
        // Set lists: the sets page, with the new set chosen.
        const QStringList texts = chooseFromMenu(
            onLyrics, [onLyrics] { QTest::keyClick(onLyrics, Qt::Key_Space); }, "Set lists");
        QCOMPARE(texts.first(), "Add to \u201CEncore\u201D");
        QCOMPARE(f.w->pages()->currentWidget(), f.w->setsPage());
        QCOMPARE(sets.get<QListWidget>("lstSets")->currentItem()->text(), "Encore");
        QCOMPARE(rows(sets).size(), 1);
    }

    // Rename, duplicate and delete, each a file of its own.
    void setsAreRenamedDuplicatedAndDeleted()
    {
        Window f;
        f.open();
        PageDriver sets = f.sets();
        Dialogs::setNextText(QStringLiteral("Sunday"));
        sets.click("btnSetNew");
        Dialogs::setNextText(QStringLiteral("Sunday: late"));
        sets.click("btnSetRename");
        QVERIFY(QFile::exists(f.setFile("Sunday: late")));
        QVERIFY(!QFile::exists(f.setFile("Sunday")));
        sets.click("btnSetDuplicate");
        auto* list = sets.get<QListWidget>("lstSets");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentItem()->text(), "Sunday: late (copy)");
        Dialogs::setNextAnswer(QMessageBox::Yes);
        sets.click("btnSetDelete");
        QCOMPARE(list->count(), 1);
        QVERIFY(!QFile::exists(f.setFile("Sunday: late (copy)")));
        // A name that is taken is refused with a word.
        Dialogs::setNextText(QStringLiteral("sunday: LATE"));
        sets.click("btnSetNew");
        const auto shown = Dialogs::takeShown();
        QVERIFY(shown.last().text.contains("exists already"));
        QCOMPARE(list->count(), 1);
    }

    // The view's choices are the player's from one gig to the next: colours, text size, half
    // pages, diagrams and their instrument come back in the next view, and a next window.
    void thePerformanceViewKeepsThePlayersChoices()
    {
        Window f;
        f.open();
        f.showChord(0, "Amazing");
        QVERIFY(triggerAction(f.w->chordPage(), "actPerformShown"));
        PerformanceView* view = f.w->setsPage()->performanceView();
        QVERIFY(view);
        auto* text = child<SheetViewer>(view, "stageViewer");
        const int fitted = text->fontPixelSize();
        for (const char* choice : { "actStagePalette", "actStageHalfPage", "actStageDiagrams", "actStageSmaller" })
            QVERIFY(triggerAction(view, choice));
        QTest::keyClick(child<QComboBox>(view, "cmbInstrument"), Qt::Key_Down); // the ukulele
        view->close();
        QTRY_VERIFY(!f.w->setsPage()->performanceView());

        Window again;
        again.open();
        again.showChord(0, "Amazing");
        QVERIFY(triggerAction(again.w->chordPage(), "actPerformShown"));
        view = again.w->setsPage()->performanceView();
        QVERIFY(view);
        QVERIFY(!view->isStagePalette());
        QVERIFY(child<QToolButton>(view, "btnStageHalfPage")->isChecked());
        QVERIFY(!child<QToolButton>(view, "btnStageDiagrams")->isChecked());
        QCOMPARE(child<ChordStrip>(view, "stageStrip")->instrument(), Instrument::Ukulele);
        QVERIFY(child<SheetViewer>(view, "stageViewer")->fontPixelSize() < fitted);
        // Back as they came, for the tests after.
        for (const char* choice : { "actStagePalette", "actStageHalfPage", "actStageDiagrams", "actStageLarger" })
            QVERIFY(triggerAction(view, choice));
        QTest::keyClick(child<QComboBox>(view, "cmbInstrument"), Qt::Key_Up);
        QCOMPARE(again.p.settings.value("PerformanceView/SizeSteps"), "0");
        QCOMPARE(again.p.settings.value("PerformanceView/Instrument"), "0");
    }

    // F11 on a catalogue page plays the shown sheet; the stage palette is light on black.
    void theShownSheetGoesFullScreenAndBack()
    {
        Window f;
        f.open();
        PageDriver d = f.showLyric("Long Song");
        // A title search marks its words in the text.
        d.get<QLineEdit>("txtSearch")->setText(QStringLiteral("long"));
        d.click("btnSearch");
        QVERIFY(d.clickTitle("Judul", "Long Song"));
        auto* viewer = d.get<QWidget>("Info");
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        viewer->setFocus();
        QTest::keyClick(viewer, Qt::Key_F11);
        PerformanceView* view = f.w->setsPage()->performanceView();
        QVERIFY(view);
        QCOMPARE(child<QLabel>(view, "lblStagePosition")->text(), "1 / 1");
        QVERIFY(QTest::qWaitForWindowActive(view));
        auto* text = child<SheetViewer>(view, "stageViewer");
        // F3 goes from mark to mark.
        // (The offscreen platform leaves the main window active.)
        QApplication::setActiveWindow(view);
        QTest::keyClick(text, Qt::Key_F3);
        QCOMPARE(text->textCursor().selectedText(), "long");
        QCOMPARE(text->textCursor().blockNumber(), 0);
        QTest::keyClick(text, Qt::Key_F3);
        QCOMPARE(text->textCursor().blockNumber(), 1);
        QTest::keyClick(text, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(text->textCursor().blockNumber(), 0);
        QVERIFY(view->isStagePalette());
        QCOMPARE(text->palette().color(QPalette::Base), QColor(Qt::black));
        // In a fixed-pitch font, so that chords stay over their words.
        QVERIFY(QFontInfo(text->font()).fixedPitch());
        // The text fills the width: the widest line is close to the view's width.
        const qreal widest = QFontMetricsF(text->font()).horizontalAdvance(QStringLiteral("long line 90"));
        QVERIFY2(widest > text->viewport()->width() * 0.8, qPrintable(QString::number(widest)));
        const int fitted = text->fontPixelSize();
        QTest::keyClick(text, Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY2(text->fontPixelSize() < fitted,
            qPrintable(QStringLiteral("%1 then %2").arg(fitted).arg(text->fontPixelSize())));
        QTest::keyClick(text, Qt::Key_P);
        QVERIFY(!view->isStagePalette());
        // Half pages.
        QTest::keyClick(text, Qt::Key_H);
        const int before = view->firstLineInView();
        const int shown = view->lastLineInView() - before + 1;
        QTest::keyClick(text, Qt::Key_Space);
        QCOMPARE(view->firstLineInView() - before, std::max(1, (shown + 1) / 2));
        // Escape leaves, back to the viewer that had the focus; F11 leaves too.
        pressKey(text, Qt::Key_Escape);
        QTRY_VERIFY(!f.w->setsPage()->performanceView());
        QCOMPARE(f.w->pages()->currentWidget(), f.w->lyricPage());
        QTRY_COMPARE(QApplication::focusWidget(), viewer);
        pressKey(viewer, Qt::Key_F11);
        QVERIFY(f.w->setsPage()->performanceView());
        pressKey(child<SheetViewer>(f.w->setsPage()->performanceView(), "stageViewer"), Qt::Key_F11);
        QTRY_VERIFY(!f.w->setsPage()->performanceView());
        QTRY_COMPARE(QApplication::focusWidget(), viewer);
    }

    // The capo in words, and the diagrams under the chord viewer following the key.
    void theCapoReadsAsItHelpsAndTheDiagramsFollow()
    {
        Window f;
        f.open();
        PageDriver d = f.showChord(0, "Bb Song");
        ChordStrip& strip = f.w->chordPage()->chordStrip();
        QTRY_COMPARE(strip.diagrams().size(), 4);
        QCOMPARE(strip.diagrams()[0].name, "Bb");
        for (int i = 0; i < 3; ++i)
            d.click("btnTransposeDown");
        QCOMPARE(d.get<QLabel>("lblCapo")->text(), QStringLiteral("Capo 3 → sounds in B♭"));
        QTRY_COMPARE(strip.diagrams()[0].name, "G");
        QCOMPARE(strip.diagrams()[0].frets, (QList<int> { 3, 2, 0, 0, 0, 3 }));
        d.click("btnTransposeReset");
        d.click("btnTransposeUp");
        d.click("btnTransposeUp");
        QCOMPARE(d.get<QLabel>("lblCapo")->text(), QStringLiteral("Original shapes, capo 2"));
        // The fingers keep the sheet's own shapes under the capo.
        QTRY_COMPARE(strip.diagrams()[0].name, "Bb");
        child<QComboBox>(&strip, "cmbInstrument")->setCurrentIndex(1);
        Q_EMIT child<QComboBox>(&strip, "cmbInstrument")->activated(1);
        QCOMPARE(strip.diagrams()[0].frets.size(), 4);
    }

    // The header's key and the song's place in the set read apart at every font size, with
    // the buttons beside them and below them.
    void theHeaderKeepsTheKeyAndThePlaceApart()
    {
        const QFont before = QApplication::font();
        const SetEntry entry { SheetKind::Chord, chordLanguages().first(), "Bb Song", 0, 3, 0 };
        const SetSong song { entry, QString::fromLatin1(bFlatSheet), false, std::nullopt, {} };
        for (const int points : { 9, 10, 11, 12 }) {
            QFont font = before;
            font.setPointSize(points);
            QApplication::setFont(font);
            PerformanceView view({ song, song, song, song }, 0);
            for (const int width : { 1280, 420 }) {
                view.resize(width, 600);
                view.show();
                QVERIFY(QTest::qWaitForWindowExposed(&view));
                QCoreApplication::processEvents();
                auto* title = child<QLabel>(&view, "lblStageTitle");
                auto* key = child<QLabel>(&view, "lblStageKey");
                auto* place = child<QLabel>(&view, "lblStagePosition");
                QCOMPARE(place->text(), "1 / 4");
                QVERIFY(key->text().contains(QStringLiteral("Capo 3")));
                const QFontMetrics metrics(key->font());
                const int keyEnd = key->x() + key->contentsRect().left() + metrics.horizontalAdvance(key->text());
                const QString at = QStringLiteral("%1 pt, %2 wide").arg(points).arg(width);
                QVERIFY2(keyEnd <= key->geometry().right() + 1, qPrintable(at + ": the key is cut"));
                QVERIFY2(place->x() - keyEnd >= metrics.horizontalAdvance(QStringLiteral("MM")), qPrintable(at));
                QVERIFY2(key->x() - title->geometry().right() >= metrics.horizontalAdvance(QStringLiteral("M")),
                    qPrintable(at));
            }
        }
        QApplication::setFont(before);
    }

    // The view scrolls at the step of the page the song came from (there the slowest, six
    // lines a minute), and − and + step it; the view remembers its own step.
    void autoscrollTakesThePagesSpeedAndTheViewsKeys()
    {
        Window f;
        f.open();
        PageDriver d = f.showChord(0, "Amazing");
        for (int i = 0; i < 5; ++i)
            d.click("btnScrollSlower");
        pressKey(d.get<QWidget>("ChoPrev"), Qt::Key_F11);
        PerformanceView* view = f.w->setsPage()->performanceView();
        QVERIFY(view);
        QCOMPARE(view->autoScroller().speed(), AutoScroller::slowest);
        auto* speed = child<QLabel>(view, "lblStageSpeed");
        QCOMPARE(speed->text(), "1");
        auto* text = child<SheetViewer>(view, "stageViewer");
        QApplication::setActiveWindow(view);
        QTest::keyClick(text, Qt::Key_Plus);
        QTest::keyClick(text, Qt::Key_Equal);
        QCOMPARE(view->autoScroller().speed(), 3);
        QCOMPARE(speed->text(), "3");
        QTest::keyClick(text, Qt::Key_Minus);
        QCOMPARE(view->autoScroller().speed(), 2);
        QTest::keyClick(text, Qt::Key_A);
        QVERIFY(view->autoScroller().isRunning());
        QTest::keyClick(text, Qt::Key_A);
        QCOMPARE(f.p.settings.value("PerformanceView/AutoScrollSpeed"), "2");
        pressKey(text, Qt::Key_Escape);
        QTRY_VERIFY(!f.w->setsPage()->performanceView());
        // A song of a page that gives no step takes the view's own.
        PerformanceView own(
            { { { SheetKind::Lyric, lyricLanguages().first(), "Long", 0, 0, 0 }, "la\n", false, std::nullopt, {} } },
            0);
        own.usePreferences(f.p.settings);
        QCOMPARE(own.autoScroller().speed(), 2);
    }

    // Screen readers read the header as it shows: the whole title, the key and capo, the
    // place in the set.
    void theHeaderTellsScreenReadersWhatItShows()
    {
        const SetEntry entry { SheetKind::Chord, chordLanguages().first(), "Bb Song with a title too long to show", 0,
            3, 0 };
        const SetSong song { entry, QString::fromLatin1(bFlatSheet), false, std::nullopt, {} };
        PerformanceView view({ song, song, song, song }, 0);
        view.resize(420, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto name = [&](const char* label) {
            return QAccessible::queryAccessibleInterface(child<QLabel>(&view, label))->text(QAccessible::Name);
        };
        QCOMPARE(name("lblStageKey"), child<QLabel>(&view, "lblStageKey")->text());
        QVERIFY(name("lblStageKey").contains(QStringLiteral("Capo 3 → sounds in")));
        QCOMPARE(name("lblStagePosition"), "1 / 4");
        QCOMPARE(name("lblStageTitle"), entry.title);
        QVERIFY(child<QLabel>(&view, "lblStageTitle")->text() != entry.title); // cut short on screen
        view.showSong(2);
        QCOMPARE(name("lblStagePosition"), "3 / 4");
        // (That the change is told to screen readers shows through the accessibility bridge,
        // in tests/input/real_input.py: the headless platform has none.)
    }

    // Chords in the player's notation, the sounding chord beside the shape under the
    // set's capo, a beat at the song's tempo and a bar counted in before a timed scroll.
    void notationsSoundingChordsAndTheBeat()
    {
        SetEntry entry { SheetKind::Chord, chordLanguages().first(), "Bb Song", 0, 3, 2 };
        entry.tempo = 240; // a beat every quarter second
        const SetSong song { entry, QString::fromLatin1(bFlatSheet) + numberedLines("more", 60), false, std::nullopt,
            {} };
        PerformanceView view({ song }, 0);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QApplication::setActiveWindow(&view);
        auto* text = child<SheetViewer>(&view, "stageViewer");
        QVERIFY2(text->content().startsWith("Bb      Eb   F\n"), qPrintable(text->content()));
        QTest::keyClick(text, Qt::Key_N); // German
        QVERIFY2(text->content().startsWith("B       Es   F\n"), qPrintable(text->content()));
        QTest::keyClick(text, Qt::Key_N); // Do Re Mi
        QTest::keyClick(text, Qt::Key_N); // Nashville
        QVERIFY2(text->content().startsWith("1       4    5\n"), qPrintable(text->content()));
        ChordStrip* strip = child<ChordStrip>(&view, "stageStrip");
        QCOMPARE(strip->diagrams().value(0).name, "1");
        QTest::keyClick(text, Qt::Key_N); // Roman
        QTest::keyClick(text, Qt::Key_N); // letters again
        QTest::keyClick(text, Qt::Key_C);
        QVERIFY2(text->content().startsWith(QStringLiteral("Bb (D♭) Eb (G♭) F (A♭)\n")), qPrintable(text->content()));
        QTest::keyClick(text, Qt::Key_C);

        auto* beat = child<QLabel>(&view, "lblStageBeat");
        QVERIFY(beat->isVisible());
        QTRY_VERIFY(beat->property("lit").toBool());
        QTRY_VERIFY(!beat->property("lit").toBool());
        QTest::keyClick(text, Qt::Key_M);
        QVERIFY(!beat->isVisible());
        // A duration: one bar (four beats, a second) counted in, then the scroll.
        QTest::keyClick(text, Qt::Key_A);
        QVERIFY(view.autoScroller().isRunning());
        QTRY_COMPARE(beat->text(), "1");
        QVERIFY(beat->isVisible());
        const int top = text->verticalScrollBar()->value();
        QTRY_COMPARE(beat->text(), "3");
        QCOMPARE(text->verticalScrollBar()->value(), top);
        QCOMPARE(text->pixelOffset(), 0);
        QTRY_VERIFY(text->verticalScrollBar()->value() > top || text->pixelOffset() > 0);
        QTRY_VERIFY(!beat->isVisible()); // the beat was off: only the count-in showed
    }

    // A header too wide for one row moves its buttons below the texts, however wide the
    // view was before: a view shown wide (on a larger screen) can be made narrow again,
    // and a song with a longer header does not widen it past its screen.
    void theHeaderWrapsRatherThanWidenTheView()
    {
        const SetEntry lyric { SheetKind::Lyric, lyricLanguages().first(), "Scarborough Fair", 0, 0, 0 };
        const SetEntry chords { SheetKind::Chord, chordLanguages().first(), "Bb Song", 0, 3, 0 };
        PerformanceView view({ { lyric, "la\n", false, std::nullopt, {} },
                                 { chords, QString::fromLatin1(bFlatSheet), false, std::nullopt, {} } },
            1);
        view.resize(1600, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int buttons = child<QWidget>(&view, "headerButtons")->sizeHint().width();
        const int texts = child<QWidget>(&view, "headerText")->minimumSizeHint().width();
        // Room for two rows, not for one.
        const int narrow = std::max(buttons, texts) + 40;
        QVERIFY(narrow < buttons + texts);
        view.resize(narrow, 600);
        QTRY_COMPARE(view.width(), narrow);
        view.showSong(0);
        view.showSong(1);
        QTest::qWait(20);
        QCOMPARE(view.width(), narrow);
    }

    // A pedal turns the page wherever the keyboard focus went: the diagrams' instrument box,
    // picked with the mouse, does not take Page Down for itself.
    void aPedalTurnsThePageFromTheInstrumentBox()
    {
        const SetEntry entry { SheetKind::Chord, chordLanguages().first(), "Bb Song", 0, 0, 0 };
        PerformanceView view(
            { { entry, QString::fromLatin1(bFlatSheet) + numberedLines("more", 80), false, std::nullopt, {} } }, 0);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QApplication::setActiveWindow(&view);
        auto* box = child<QComboBox>(&view, "cmbInstrument");
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->view()->isVisible());
        box->hidePopup();
        QTRY_VERIFY(!box->view()->isVisible());
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_PageDown);
        QVERIFY(view.firstLineInView() > 0);
        QCOMPARE(box->currentIndex(), 0);
    }

    // At arm's length: the diagrams grow with the text, the stage shows no scroll bar, and
    // the text keeps off the screen's edges.
    void theStageIsReadableAtArmsLength()
    {
        const SetEntry entry { SheetKind::Chord, chordLanguages().first(), "Bb Song", 0, 0, 0 };
        PerformanceView view(
            { { entry, QString::fromLatin1(bFlatSheet) + numberedLines("more", 80), false, std::nullopt, {} } }, 0);
        view.resize(1280, 1024);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* text = child<SheetViewer>(&view, "stageViewer");
        auto* diagrams = child<QWidget>(&view, "chordDiagrams");
        QVERIFY2(diagrams->font().pixelSize() >= text->fontPixelSize() / 3,
            qPrintable(
                QStringLiteral("%1 px under %2 px").arg(diagrams->font().pixelSize()).arg(text->fontPixelSize())));
        QVERIFY2(diagrams->height() <= view.height() / 4 + 4, qPrintable(QString::number(diagrams->height())));
        QVERIFY(!text->verticalScrollBar()->isVisible());
        QVERIFY(!text->horizontalScrollBar()->isVisible());
        for (QScrollBar* bar : view.findChildren<QScrollBar*>())
            QVERIFY2(!bar->isVisible(), qPrintable(bar->parentWidget()->objectName()));
        QVERIFY(text->document()->documentMargin() >= std::min(text->width(), text->height()) / 30);
        const int before = diagrams->font().pixelSize();
        view.stepTextSize(-30);
        QTRY_VERIFY(diagrams->font().pixelSize() < before);
    }

    // Durations scroll evenly: half the time, about half the way.
    void aDurationScrollsEvenlyToTheEnd()
    {
        QVERIFY(AutoScroller::linesPerSecond(AutoScroller::slowest) * 60 <= 6.0);
        PerformanceView view(
            { { { SheetKind::Lyric, lyricLanguages().first(), "Long", 0, 0, 2 },
                QString::fromLatin1(numberedLines("even", 120)).remove(u'\r'), false, std::nullopt, {} } },
            0);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* text = child<SheetViewer>(&view, "stageViewer");
        const qreal total = text->remainingPixels();
        QVERIFY(total > 0);
        QElapsedTimer clock;
        QTest::keyClick(text, Qt::Key_A);
        clock.start();
        qreal atHalf = -1;
        while (view.autoScroller().isRunning() && clock.elapsed() < 20000) {
            QTest::qWait(10);
            if (atHalf < 0 && clock.elapsed() >= 1000)
                atHalf = total - text->remainingPixels();
        }
        QVERIFY(text->endInView());
        QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(atHalf > total * 0.3 && atHalf < total * 0.7,
            qPrintable(QStringLiteral("%1 of %2").arg(atHalf).arg(total)));
    }

    // Paper: the title once, the text as wide as the page; a set as one PDF with its
    // contents first.
    void printShowsTheTitleOnceAndASetIsOnePdf()
    {
        QPrinter printer(QPrinter::HighResolution);
        const QFont fixed(QStringLiteral("Monospace"));
        const PrintSheet shortLines { "Bb Song", QString::fromLatin1(bFlatSheet).remove(u'\r'), fixed, {},
            Instrument::Guitar, QString(), {} };
        const auto document = sheetDocument(shortLines, printer);
        QCOMPARE(document->toPlainText().count("Bb Song"), 1);
        QVERIFY(document->toPlainText().contains("Sing a song"));
        QVERIFY2(document->defaultFont().pointSizeF() > 10,
            qPrintable(QString::number(document->defaultFont().pointSizeF())));
        PrintSheet longLines = shortLines;
        longLines.text = QString(200, u'x') + u'\n';
        QVERIFY(sheetDocument(longLines, printer)->defaultFont().pointSizeF() < 10);

        Window f;
        WorkingFolder here;
        f.open();
        // The chord diagrams go on paper when asked for.
        PageDriver chords = f.showChord(0, "Bb Song");
        Dialogs::setNextSaveFileName(here.file("plain.pdf"));
        chords.click("btnExportPdf");
        QCOMPARE(pdfImages(here.file("plain.pdf")), 0);
        QTRY_VERIFY(chords.get<QWidget>("chkPrintDiagrams")->isVisible());
        chords.click("chkPrintDiagrams");
        Dialogs::setNextSaveFileName(here.file("diagrams.pdf"));
        chords.click("btnExportPdf");
        QCOMPARE(pdfImages(here.file("diagrams.pdf")), 1); // whole, on the sheet's one page
        QCOMPARE(pdfPages(here.file("diagrams.pdf")), 1);
        QCOMPARE(pdfText(here.file("diagrams.pdf")).count("Bb Song"), 1);

        PageDriver sets = f.sets();
        Dialogs::setNextText(QStringLiteral("Print me"));
        sets.click("btnSetNew");
        f.showChord(0, "Bb Song");
        f.sets();
        sets.click("btnAddShownChord");
        f.showLyric("Long Song");
        f.sets();
        sets.click("btnAddShownLyric");
        Dialogs::setNextSaveFileName(here.file("set.pdf"));
        sets.click("btnSetPdf");
        const QString pdf = pdfText(here.file("set.pdf"));
        QVERIFY2(pdf.contains("Print me"), qPrintable(pdf));
        QVERIFY2(pdf.count("Bb Song") == 3, qPrintable(pdf)); // contents, heading, foot
        QVERIFY2(QRegularExpression("1\\.\\s+Bb Song\\s+2").match(pdf).hasMatch(), qPrintable(pdf));
        QVERIFY2(QRegularExpression("2\\.\\s+Long Song\\s+3").match(pdf).hasMatch(), qPrintable(pdf));
        QVERIFY(pdf.contains("long line 90"));
        QCOMPARE(pdfImages(here.file("set.pdf")), 0);
        // With the diagrams for the ukulele: under the chord sheet, not under the lyric.
        sets.pick("cmbSetPdfDiagrams", 2);
        Dialogs::setNextSaveFileName(here.file("set-ukulele.pdf"));
        sets.click("btnSetPdf");
        QCOMPARE(pdfImages(here.file("set-ukulele.pdf")), 1);

        // The chords named as the player last chose on stage (German, sounding beside the
        // shapes under the entry's capo), as the chord page's print follows its page.
        chooseRow(sets.get<QListView>("lstSetEntries"), 0);
        auto* capo = sets.get<QSpinBox>("spnEntryCapo");
        capo->setValue(3);
        Q_EMIT capo->editingFinished();
        QTRY_VERIFY(readFile(f.setFile("Print me")).contains("Bb Song\t0\t3\t"));
        sets.click("btnPlaySet");
        PerformanceView* view = f.w->setsPage()->performanceView();
        QVERIFY(view);
        QApplication::setActiveWindow(view);
        auto* stage = child<SheetViewer>(view, "stageViewer");
        QTest::keyClick(stage, Qt::Key_N);
        QTest::keyClick(stage, Qt::Key_C);
        QVERIFY2(stage->content().startsWith(QStringLiteral("B (Des) Es (Ges) F (As)\n")),
            qPrintable(stage->content()));
        pressKey(stage, Qt::Key_Escape);
        QTRY_VERIFY(!f.w->setsPage()->performanceView());
        sets.pick("cmbSetPdfDiagrams", 1);
        Dialogs::setNextSaveFileName(here.file("set-german.pdf"));
        sets.click("btnSetPdf");
        const QString german = pdfText(here.file("set-german.pdf"));
        QVERIFY2(german.contains(QStringLiteral("B (Des) Es (Ges) F (As)")), qPrintable(german));
        QVERIFY2(german.contains(QStringLiteral("Key B♭")), qPrintable(german)); // the key line in letters
    }

    // A small set's PDF, page for page and word for word as it was written when the
    // contents were laid out again after every cell.
    void aSetsPdfKeepsItsPagesAndText()
    {
        QList<PrintSheet> sheets;
        for (int i = 1; i <= 4; ++i) {
            const QString text = QStringLiteral("G  C\nline %1\n").arg(i).repeated(i == 3 ? 70 : 2);
            sheets.append({ QStringLiteral("Song %1").arg(i), text, QFont(QStringLiteral("Monospace")), {},
                Instrument::Guitar, QStringLiteral("Key G"), {} });
        }
        WorkingFolder here;
        writeSetPdf(here.file("small.pdf"), QStringLiteral("Small set"), sheets);
        QCOMPARE(pdfPages(here.file("small.pdf")), 8);
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), { here.file("small.pdf"), QStringLiteral("-") });
        QVERIFY(pdftotext.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(pdftotext.readAllStandardOutput()),
            QString::fromUtf8(readFile(QStringLiteral(MELODRIX_TEST_DATA_DIR "/sets/small-set.txt"))));
    }

    // A set long enough for contents of several pages: every sheet's first page, in the
    // contents and in the feet, is the page it is on.
    void aLongSetsContentsNamePagesRight()
    {
        QList<PrintSheet> sheets;
        for (int i = 1; i <= 90; ++i) {
            // Every fifth sheet takes two pages.
            const QString text = QStringLiteral("line\n").repeated(i % 5 == 0 ? 120 : 3);
            sheets.append({ QStringLiteral("Song %1").arg(i), text, QFont(QStringLiteral("Monospace")), {},
                Instrument::Guitar, QString(), {} });
        }
        WorkingFolder here;
        writeSetPdf(here.file("long.pdf"), QStringLiteral("Long set"), sheets);
        const QStringList pages = pdfText(here.file("long.pdf")).split(u'\f');
        const QRegularExpression foot(QStringLiteral("(\\d+)\\. Song \\d+ \u2014 page (\\d+)"));
        QHash<int, int> firstPage; // sheet -> the page of its first foot
        int contentPages = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QRegularExpressionMatch m = foot.match(pages[p]);
            if (!m.hasMatch()) {
                contentPages += pages[p].contains(u"Song") ? 1 : 0;
                continue;
            }
            QCOMPARE(m.captured(2).toInt(), p + 1);
            if (!firstPage.contains(m.captured(1).toInt()))
                firstPage.insert(m.captured(1).toInt(), p + 1);
        }
        QVERIFY2(contentPages > 1, qPrintable(QString::number(contentPages)));
        QCOMPARE(firstPage.size(), 90);
        const QString listed = pages.mid(0, contentPages).join(u'\n');
        for (int i = 1; i <= 90; ++i) {
            const QRegularExpression row(QStringLiteral("\\b%1\\.\\s+Song %1\\s+(\\d+)").arg(i));
            QCOMPARE(row.match(listed).captured(1).toInt(), firstPage.value(i));
        }
    }
};

MELODRIX_GUI_TEST_MAIN(StageTest)
#include "StageTest.moc"
