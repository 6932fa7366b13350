/*
 * Drives the tools around the sheet viewer on the lyric and chord pages of a real main window:
 * transposing, notations, autoscroll, zoom, search marks, the find bar, printing and PDF export.
 * Window writes small catalogues and user sheets into its folder, open() then shows a page and
 * returns a PageDriver, and the test works the controls by object name. Settings persist between
 * windows, which several tests use by opening a second Window; init() resets them before each
 * test. Reading PDF files back needs the external program pdftotext.
 */
#include "core/chords/ChordSheet.h"
#include "core/search/TextHits.h"
#include "gui/art/Style.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "gui/viewer/ChordStrip.h"
#include "gui/viewer/SheetViewer.h"
#include "platform/SettingsStore.h"
#include "support/Controls.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// Lines enough to scroll through, each numbered.
QString longLyric(int lines)
{
    QStringList out;
    for (int i = 1; i <= lines; ++i)
        out.append(QStringLiteral("line %1 of the long song").arg(i));
    return out.join("\r\n");
}

// Chord lines stand above their words by column: in the second line G is in column 0 and C in
// column 8. The word line contains "Am" on purpose as text, which a transposition must leave
// alone.
const QString helloSheet
    = "Intro: G  D\r\nG       C         G\r\nHello world, hello Am I here\r\nEm   C    D\r\nbye now";

// Turns the viewer's extra selections into start and length, in the order the viewer holds them,
// so they can be compared directly with the lists from searchHits() and findHits().
QList<TextRange> marks(SheetViewer* viewer)
{
    QList<TextRange> out;
    for (const QTextEdit::ExtraSelection& s : viewer->extraSelections())
        out.append({ s.cursor.selectionStart(), s.cursor.selectionEnd() - s.cursor.selectionStart() });
    return out;
}

// selectionStart() is the smaller position whichever way the text was selected. Without a
// selection the length is 0.
TextRange selection(SheetViewer* viewer)
{
    const QTextCursor c = viewer->textCursor();
    return { c.selectionStart(), c.selectionEnd() - c.selectionStart() };
}

// The names of the first `count` controls that Tab visits from `from` on.
QStringList tabChain(QWidget* from, int count)
{
    // The focus chain is a ring, so the walk ends only once enough names are collected, and it
    // would repeat them if count exceeded the controls that take Tab. The start counts too if it
    // takes Tab. Hidden or disabled controls are not left out.
    QStringList names;
    for (QWidget* w = from; names.size() < count; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            names.append(w->objectName());
    }
    return names;
}

// The -layout option keeps the columns of the page as blanks, which the checks of chord positions
// rely on, and the last "-" sends the text to standard output. waitForFinished() also returns
// false when the program cannot be started, and qFatal() then ends the whole test run.
QString pdfText(const QString& file)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", { "-layout", file, "-" });
    if (!pdftotext.waitForFinished(30000))
        qFatal("pdftotext did not finish");
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Sends one wheel event straight to the viewport, where a scroll area takes its wheel events. The
// delta is in eighths of a degree, so 120 is one notch of a usual mouse wheel; a positive value
// turns away from the user.
void wheel(QWidget* viewport, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at = QRectF(viewport->rect()).center();
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &event);
}

} // namespace

class ViewerToolsTest : public QObject {
    Q_OBJECT

private:
    // The constructor only writes the files; the window is opened later, by open(), so the
    // catalogues and user sheets exist before the window can read them.
    struct Window : TestWindow {
        Window()
        {
            makeCatalogue(folder.file("Lyric.db"),
                { { "English",
                    { { "Frère Jacques",
                          lyricText("Frère Jacques", "Frère Jacques, dormez-vous?\r\nSonnez les matines") },
                        { "Love Story",
                            lyricText("Love Story",
                                "Where do I begin\r\nto tell the story of how great a love can be") },
                        { "Long Song", longLyric(120).toLatin1() },
                        { "Summer", lyricText("Summer", "C'est l'été, I love you") } } } });
            makeCatalogue(folder.file("Chord.db"), { { "English", { { "Hello World", helloSheet.toLatin1() } } } });
            // User sheets are plain files whose names become the titles: the tests pick them as
            // "My Story" and "Mine".
            writeFile(folder.file("MyLyric/English/My Story.txt"), lyricText("My Story", "you love, I story"));
            writeFile(folder.file("MyChord/English/Mine.txt"), "A  E\r\nmine");
        }
        // Shows the page and picks the first category. The lyric page needs the click on Button2
        // to fill its list as well, the chord page does not. The returned driver works on a page
        // of this window, so it must not be used after the Window is gone.
        PageDriver open(SidePage side)
        {
            openWindow();
            w->activateWindow();
            // Key tests need an active window for focus and shortcuts. A failure is only a warning
            // here, so tests that use no keys can still pass.
            if (!QTest::qWaitForWindowActive(w.get()))
                qWarning("the window is not active: shortcuts may not reach it");
            w->showPage(side);
            QWidget* page = side == SidePage::Chords ? static_cast<QWidget*>(w->chordPage()) : w->lyricPage();
            PageDriver d(*page);
            d.pick(side == SidePage::Chords ? "ChoCat" : "CmbCat", 0);
            if (side == SidePage::Lyrics)
                d.click("Button2");
            return d;
        }
    };

    static void lyricSearch(PageDriver& d, const QString& query, bool exact)
    {
        d.click("rbLyr");
        d.click(exact ? "lrcE" : "lrcR");
        d.get<QLineEdit>("txtSearch")->setText(query);
        d.click("btnSearch");
        // The search finishes some time after the click. The button reads SEARCH again and the
        // list is enabled once it is over; reading the titles earlier could give the previous
        // list.
        QTRY_COMPARE(d.get<QPushButton>("btnSearch")->text(), "SEARCH");
        QTRY_VERIFY(d.get<QWidget>("Judul")->isEnabled());
        // Drops any boxes the search showed, so they do not turn up in a later takeShown().
        Dialogs::takeShown();
    }

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
        // Resets five view settings for both pages. The tests count from fixed starting figures,
        // such as autoscroll speed 4 and a font of 12 pixels, and would fail with values left by
        // an earlier test.
        for (const char* page : { "LyricPage", "ChordPage" })
            for (const char* key :
                { "FontPixelSize", "AutoScrollSpeed", "IgnoreAccents", "ChordNotation", "SoundingChords" })
                presetSetting(QString("%1/%2").arg(page, key), QString());
    }

    // The shift moves only what is shown: copy and save take it, the file stays, and
    // editing starts from the sheet as it came.
    void transposingChangesTheViewOnly()
    {
        Window f;
        WorkingFolder here;
        // The save button is expected to write into Output below this folder, and the folder has
        // to exist before the click.
        QDir().mkpath(here.file("Output"));
        PageDriver d = f.open(SidePage::Chords);
        auto* viewer = d.get<SheetViewer>("ChoPrev");
        QVERIFY(d.clickTitle("ChoList", "Hello World"));
        const QString original = viewer->content();
        QCOMPARE(d.get<QLabel>("lblTransposeShift")->text(), "0");
        QCOMPARE(d.get<QLabel>("lblCapo")->text(), "No capo");

        d.click("btnTransposeUp");
        d.click("btnTransposeUp");
        QCOMPARE(d.get<QLabel>("lblTransposeShift")->text(), "+2");
        QCOMPARE(d.get<QLabel>("lblCapo")->text(), "Original shapes, capo 2");
        QCOMPARE(viewer->content(), transposeSheet(original, 2));
        // The line above compares with transposeSheet() itself, so this fixed text checks the
        // result independently. Two semitones up, G becomes A, D becomes E, C becomes D and Em
        // becomes F#m, while "Am" in the words stays.
        QVERIFY(viewer->content().startsWith("Intro: A  E\nA       D         A\nHello world, hello Am I here\nF#m"));
        d.click("ChoClipboard");
        QCOMPARE(QGuiApplication::clipboard()->text(), transposeSheet(original, 2));
        d.click("ChoText");
        QCOMPARE(shownText(readFile(here.file("Output/Hello World.txt"))), transposeSheet(original, 2));

        auto* spelling = d.get<QComboBox>("cmbChordSpelling");
        spelling->setCurrentIndex(2);
        // setCurrentIndex() from code does not emit activated(), which Qt keeps for a choice by
        // the user, so the test emits it to have the page react.
        Q_EMIT spelling->activated(2);
        QCOMPARE(viewer->content(), transposeSheet(original, 2, ChordSpelling::Flats));
        QVERIFY(viewer->content().contains("Gbm"));
        // Four steps down from +2 end at -2. The capo text turns round with the sign: shapes moved
        // down by two need a capo at fret 2 to sound as before.
        for (int i = 0; i < 4; ++i)
            d.click("btnTransposeDown");
        QCOMPARE(d.get<QLabel>("lblTransposeShift")->text(), "-2");
        QVERIFY2(d.get<QLabel>("lblCapo")->text().startsWith(QStringLiteral("Capo 2 → sounds in ")),
            qPrintable(d.get<QLabel>("lblCapo")->text()));
        // Reset undoes more than the shift: the spelling box also goes back to its first entry.
        d.click("btnTransposeReset");
        QCOMPARE(viewer->content(), original);
        QCOMPARE(spelling->currentIndex(), 0);

        // A user sheet: editing puts the sheet as it came back into the viewer.
        QVERIFY(d.clickTitle("ChoList", "Mine"));
        d.click("btnTransposeUp");
        QCOMPARE(viewer->content(), transposeSheet(u"A  E\nmine", 1));
        // Makes sure the view really differs from the stored sheet; otherwise the check after
        // ChoEdit would prove nothing.
        QVERIFY(viewer->content() != "A  E\nmine");
        d.click("ChoEdit");
        QCOMPARE(viewer->content(), "A  E\nmine");
        QCOMPARE(d.get<QLabel>("lblTransposeShift")->text(), "0");
        // enabled() gives one digit for each named control, in order. All four are off while the
        // sheet is edited, and Cancel turns them on again.
        QCOMPARE(d.enabled({ "btnTransposeUp", "btnTransposeDown", "cmbChordSpelling", "btnAutoScroll" }), "0000");
        d.click("ChoCancel");
        QCOMPARE(d.enabled({ "btnTransposeUp", "btnTransposeDown", "cmbChordSpelling", "btnAutoScroll" }), "1111");
        d.click("btnTransposeUp");
        // Starting a new sheet must drop the shift as well, not only editing an existing one.
        d.click("ChoAdd");
        QCOMPARE(d.get<QLabel>("lblTransposeShift")->text(), "0");
        d.click("ChoCancel");
        // Compares raw bytes, so a changed line ending would be noticed as well as a changed
        // chord.
        QCOMPARE(readFile(f.folder.file("MyChord/English/Mine.txt")), QByteArray("A  E\r\nmine"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    // The player's own chord names and the sounding chords under a capo change only what
    // is shown: copies take letters, the diagrams follow, and the choice is remembered.
    void notationsAndSoundingChordsChangeTheViewOnly()
    {
        {
            // The inner block closes this window before the next one opens, so the second window
            // can get the choices only from the stored settings.
            Window f;
            PageDriver d = f.open(SidePage::Chords);
            auto* viewer = d.get<SheetViewer>("ChoPrev");
            QVERIFY(d.clickTitle("ChoList", "Hello World"));
            const QString original = viewer->content();
            auto* notation = d.get<QComboBox>("cmbChordNotation");
            // Both calls are needed to act like a user: the first moves the box to the entry, the
            // second tells the page.
            const auto pick = [&](int index) {
                notation->setCurrentIndex(index);
                Q_EMIT notation->activated(index);
            };
            // Entry 3 writes chords as steps of the key. In G that makes G 1, C 4, D 5 and Em 6m.
            pick(3);
            QVERIFY2(viewer->content().startsWith("Intro: 1  5\n1       4         1\nHello world, hello Am I here\n6m"),
                qPrintable(viewer->content()));
            d.click("ChoClipboard");
            QCOMPARE(QGuiApplication::clipboard()->text(), original);
            // The strip may follow with a delay, hence the retry. value(0) returns a default
            // diagram while the list is empty, where an index access would not be allowed.
            QTRY_COMPARE(f.w->chordPage()->chordStrip().diagrams().value(0).name, "1");
            // G, C and D look the same under entry 1, so the names only show a difference after
            // two steps up, when Em has become F#m and is written Fism.
            pick(1);
            QVERIFY(viewer->content().startsWith("Intro: G  D\nG       C         G\n"));
            d.click("btnTransposeUp");
            d.click("btnTransposeUp");
            QVERIFY2(viewer->content().contains("Fism"), qPrintable(viewer->content()));
            pick(0);
            d.click("btnTransposeReset");
            QCOMPARE(viewer->content(), original);

            // Moved down three semitones, E shapes under capo 3 sound as G.
            d.click("chkSoundingChords");
            for (int i = 0; i < 3; ++i)
                d.click("btnTransposeDown");
            // Each chord is the shape to play with the sounding chord in brackets: G moved down
            // three is E, so "E (G)". In the second line there is room, and A stays in column 8
            // where C was. In the Intro line there is not, so the second chord moves right.
            QVERIFY2(viewer->content().startsWith("Intro: E (G) B (D)\nE (G)   A (C)     E (G)\n"),
                qPrintable(viewer->content()));
            d.click("ChoClipboard");
            // The copy has the moved letters alone, without the brackets.
            QCOMPARE(QGuiApplication::clipboard()->text(), transposeSheet(original, -3));
            QTRY_COMPARE(f.w->chordPage()->chordStrip().diagrams().value(0).name, "E");
            // Paper shows what the viewer shows.
            QTemporaryDir out;
            // The name has no suffix, and the file is read back as dual.pdf, so the export must
            // add it.
            Dialogs::setNextSaveFileName(out.filePath("dual"));
            d.click("btnExportPdf");
            Dialogs::takeShown();
            const QString pdf = pdfText(out.filePath("dual.pdf"));
            QVERIFY2(pdf.contains("E (G)   A (C)"), qPrintable(pdf));
            // The last choice before this window closes, and the one the second window is expected
            // to find.
            pick(2);
        }
        // The next start shows the same names.
        Window again;
        PageDriver d = again.open(SidePage::Chords);
        QVERIFY(d.clickTitle("ChoList", "Hello World"));
        QCOMPARE(d.get<QComboBox>("cmbChordNotation")->currentIndex(), 2);
        QVERIFY(d.get<QCheckBox>("chkSoundingChords")->isChecked());
        // The sounding chords are switched on here, yet no brackets appear: the shift is not
        // remembered, and at 0 the shape and the sound are the same.
        QVERIFY2(d.get<SheetViewer>("ChoPrev")->content().startsWith("Intro: Sol Re\n"),
            qPrintable(d.get<SheetViewer>("ChoPrev")->content()));
    }

    // Each page has the parts of its own and no other's: the lyric page the search modes,
    // the chord page the transpose bar. Tab reaches a part's controls where they stand.
    void eachPageHasItsOwnPartsInTabOrder()
    {
        Window f;
        f.open(SidePage::Lyrics);
        QWidget* lyrics = f.w->lyricPage();
        QWidget* chords = f.w->chordPage();
        // The lookups go through each page and not the window, because both pages have controls of
        // the same name, such as chkIgnoreAccents.
        QVERIFY(!lyrics->findChild<QWidget*>("btnTransposeUp"));
        QVERIFY(!chords->findChild<QWidget*>("rbAT"));
        QVERIFY(!chords->findChild<QWidget*>("lrcE"));
        QCOMPARE(tabChain(child(lyrics, "Button2"), 6),
            QStringList({ "Button2", "rbAT", "rbLyr", "lrcE", "lrcR", "chkIgnoreAccents" }));
        // The window's songs in and out sit at the foot of the left column.
        QCOMPARE(tabChain(child(chords, "chkIgnoreAccents"), 10),
            QStringList({ "chkIgnoreAccents", "ChoImport", "ChoExportSongs", "btnTransposeDown", "btnTransposeUp",
                "btnTransposeReset", "cmbChordSpelling", "cmbChordNotation", "chkSoundingChords", "ChoWW" }));
    }

    // The figures beside the viewer say to a screen reader what they are and their value;
    // the spelling box names itself, not its current sign, and reads its signs as words.
    void figuresSayWhatTheyAre()
    {
        Window f;
        PageDriver d = f.open(SidePage::Chords);
        QVERIFY(d.clickTitle("ChoList", "Hello World"));
        // Asks for the text that a screen reader would be given, which is not the text on the
        // label: "0" is shown, "Transpose: 0" is read out.
        const auto name = [&d](const char* control) {
            return QAccessible::queryAccessibleInterface(d.get<QWidget>(control))->text(QAccessible::Name);
        };
        QCOMPARE(name("lblTransposeShift"), "Transpose: 0");
        QCOMPARE(name("lblCapo"), "Capo: none");
        QCOMPARE(name("lblScrollSpeed"), "Autoscroll speed: 4");
        d.click("btnTransposeUp");
        d.click("btnTransposeUp");
        d.click("btnScrollFaster");
        QCOMPARE(name("lblTransposeShift"), "Transpose: +2");
        QCOMPARE(name("lblCapo"), "Capo: Original shapes, capo 2");
        QCOMPARE(name("lblScrollSpeed"), "Autoscroll speed: 5");

        auto* spelling = d.get<QComboBox>("cmbChordSpelling");
        spelling->setCurrentIndex(1);
        Q_EMIT spelling->activated(1);
        // On Linux a drop-down's name is its current entry; its label says what it is.
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(spelling);
        QCOMPARE(box->text(QAccessible::Value), "\u266f");
        // relations() returns pairs of an interface and its relation, so first().first is the
        // label that belongs to the box.
        const auto labels = box->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), "Chord spelling");
        // The signs in the closed box stand about as tall as the capital of "Auto" (the
        // font's own signs are the height of a small letter).
        const auto inkHeight = [spelling](int entry) {
            spelling->setCurrentIndex(entry);
            const QImage image = spelling->grab().toImage();
            int top = image.height();
            int bottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 4; x < image.width() - 20; ++x) {
                    if (qGray(image.pixel(x, y)) < 160) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            return bottom - top + 1;
        };
        const int capital = inkHeight(0);
        // Whole-number form of "at least 80 percent": with a capital of 10 px a sign must be 8 px
        // or taller.
        for (int entry : { 1, 2 })
            QVERIFY2(inkHeight(entry) * 10 >= capital * 8,
                qPrintable(QStringLiteral("%1 is %2 px high, \"Auto\" %3 px")
                               .arg(spelling->itemText(entry))
                               .arg(inkHeight(entry))
                               .arg(capital)));
        QCOMPARE(spelling->itemData(1, Qt::AccessibleTextRole).toString(), "Sharps");
        QCOMPARE(spelling->itemData(2, Qt::AccessibleTextRole).toString(), "Flats");
    }

    // Autoscroll moves a few pixels at a time, pauses when the user takes over, keeps its
    // speed per page, and stops with the last line in view.
    void autoscrollIsSmoothPausesByHandAndStopsAtTheEnd()
    {
        Window f;
        PageDriver d = f.open(SidePage::Lyrics);
        auto* viewer = d.get<SheetViewer>("Info");
        QVERIFY(d.clickTitle("Judul", "Long Song"));
        // Space starts and stops the scrolling only as a key press in the viewer, so the viewer
        // needs the focus first.
        viewer->setFocus();
        const qreal line = QFontMetricsF(viewer->font()).lineSpacing();
        auto* speed = d.get<QLabel>("lblScrollSpeed");
        QCOMPARE(speed->text(), "4");
        for (int i = 0; i < 3; ++i)
            d.click("btnScrollFaster");
        QCOMPARE(speed->text(), "7");
        QCOMPARE(NativeSettingsStore().value("LyricPage/AutoScrollSpeed"), "7");

        auto* button = d.get<QToolButton>("btnAutoScroll");
        d.click("btnAutoScroll");
        QCOMPARE(button->accessibleName(), "Stop autoscroll (Space)");
        qreal last = viewer->scrollPosition();
        bool betweenLines = false;
        // Each round waits for the position to change, up to two seconds, and then wants a step
        // forward of less than one line. A jump by whole lines, a step back or a standstill fails.
        // The loop ends after three lines.
        while (viewer->scrollPosition() < 3 * line) {
            QVERIFY(QTest::qWaitFor([&] { return viewer->scrollPosition() != last; }, 2000));
            const qreal now = viewer->scrollPosition();
            QVERIFY2(now > last && now - last < line, qPrintable(QString("%1 -> %2").arg(last).arg(now)));
            // Remembers whether the text was ever seen part way between two lines; the last pixel
            // before the next line is not counted, to allow for rounding.
            betweenLines = betweenLines || (viewer->pixelOffset() > 0 && viewer->pixelOffset() < line - 1);
            last = now;
        }
        QVERIFY(betweenLines);

        pressKey(viewer, Qt::Key_Space); // pauses, on whole lines
        QCOMPARE(button->accessibleName(), "Start autoscroll (Space)");
        QCOMPARE(viewer->pixelOffset(), 0);
        // The scroll bar must still hold this value after 100 ms, which shows that the pause has
        // really stopped the movement. It also serves as the mark for the restarts below.
        const int top = viewer->verticalScrollBar()->value();
        QTest::qWait(100);
        QCOMPARE(viewer->verticalScrollBar()->value(), top);
        const std::function<void()> byHand[] = {
            [&] { wheel(viewer->viewport(), -120, Qt::NoModifier); },
            [&] { QTest::mouseClick(viewer->viewport(), Qt::LeftButton); },
            [&] { QTest::keyClick(viewer, Qt::Key_Down); },
        };
        for (const auto& touch : byHand) {
            // Space starts the scrolling again for each way of taking over. The wait on the next
            // line matters: a touch before the first movement would not show that it stops a
            // running scroll.
            pressKey(viewer, Qt::Key_Space);
            QTRY_VERIFY(viewer->pixelOffset() > 0 || viewer->verticalScrollBar()->value() > top);
            touch();
            QCOMPARE(button->accessibleName(), "Start autoscroll (Space)");
        }

        QScrollBar* bar = viewer->verticalScrollBar();
        // Starts two steps short of the end so that the scrolling arrives there soon, well within
        // the ten seconds allowed.
        bar->setValue(bar->maximum() - 2);
        d.click("btnAutoScroll");
        QTRY_COMPARE_WITH_TIMEOUT(button->accessibleName(), "Start autoscroll (Space)", 10000);
        QVERIFY(viewer->endInView());
        d.click("btnAutoScroll"); // nothing left to scroll: it does not start
        QCOMPARE(button->accessibleName(), "Start autoscroll (Space)");

        // Space in the editor is a blank.
        d.click("btnAdd");
        // In the editor the same key must type and not start the scrolling, whose button is off
        // while editing.
        QTest::keyClick(viewer, Qt::Key_Space);
        QVERIFY(viewer->content().contains(' '));
        QVERIFY(!d.get<QWidget>("btnAutoScroll")->isEnabled());
    }

    // Ctrl with the wheel or with plus, minus and 0 sets the viewer's font size, which
    // the next window finds again.
    void zoomFollowsCtrlWheelAndKeysAndIsRemembered()
    {
        {
            Window f;
            PageDriver d = f.open(SidePage::Chords);
            auto* viewer = d.get<SheetViewer>("ChoPrev");
            // Later figures count from this 12: one notch gives 13, two keys 15, Ctrl with minus
            // 14, and Ctrl with 0 returns to 12.
            QCOMPARE(viewer->fontPixelSize(), 12);
            viewer->setFocus();
            wheel(viewer->viewport(), 120, Qt::ControlModifier);
            QCOMPARE(viewer->fontPixelSize(), 13);
            wheel(viewer->viewport(), 60, Qt::ControlModifier);
            QCOMPARE(viewer->fontPixelSize(), 13); // half a notch
            // On many keyboards plus is typed with Shift on the = key, so Ctrl with = has to count
            // as plus.
            QTest::keyClick(viewer, Qt::Key_Equal, Qt::ControlModifier);
            QTest::keyClick(viewer, Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(viewer->fontPixelSize(), 15);
            // Sent to the search box and not the viewer, to show that the shortcut works wherever
            // the focus is on the page.
            QTest::keyClick(d.get<QWidget>("txtChoSearch"), Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(viewer->fontPixelSize(), 14);
            QTest::keyClick(viewer, Qt::Key_0, Qt::ControlModifier);
            QCOMPARE(viewer->fontPixelSize(), 12);
            // Three notches in one event must count as three steps, 12 to 15, and the new size
            // must be stored without closing the window.
            wheel(viewer->viewport(), 3 * 120, Qt::ControlModifier);
            QCOMPARE(NativeSettingsStore().value("ChordPage/FontPixelSize"), "15");
        }
        Window again;
        again.open(SidePage::Chords);
        // The size is kept for each page: the chord page comes back with 15 while the lyric page
        // still has 12.
        QCOMPARE(child<SheetViewer>(again.w->chordPage(), "ChoPrev")->fontPixelSize(), 15);
        QCOMPARE(child<SheetViewer>(again.w->lyricPage(), "Info")->fontPixelSize(), 12);
    }

    // A title search marks its words, a lyric search its phrase (or, in a user lyric, its
    // words); F3 walks the marks; the find bar searches what is shown.
    void searchesMarkTheirWordsAndTheFindBarSearchesTheText()
    {
        Window f;
        PageDriver d = f.open(SidePage::Lyrics);
        auto* viewer = d.get<SheetViewer>("Info");
        // The words are in another order and another case than in the title, and both the search
        // and the marks must still find them.
        d.get<QLineEdit>("txtSearch")->setText("STORY love");
        d.click("btnSearch");
        QVERIFY(d.clickTitle("Judul", "Love Story"));
        const QString text = viewer->content();
        const QList<TextRange> words = searchHits(text, u"STORY love", TextQuery::Mode::AllWords);
        QCOMPARE(words.size(), 4); // the title line and the lyric, "Love" and "Story" each
        QCOMPARE(marks(viewer), words);
        viewer->setFocus();
        // The first F3 goes to the first mark and not past it. Shift goes backwards, and from the
        // first mark that leads round to the last, words[3].
        QTest::keyClick(viewer, Qt::Key_F3);
        QCOMPARE(selection(viewer), words[0]);
        QTest::keyClick(viewer, Qt::Key_F3);
        QCOMPARE(selection(viewer), words[1]);
        QTest::keyClick(viewer, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selection(viewer), words[0]);
        QTest::keyClick(viewer, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selection(viewer), words[3]); // around the start

        lyricSearch(d, "love you", true);
        // "My Story" contains "you love" and not the phrase, yet it is found, because user lyrics
        // are matched by their words even in an exact search. The marks follow the same rule: one
        // phrase in "Summer", two single words in "My Story".
        QCOMPARE(d.titles("Judul"), (QStringList { "My Story", "Summer" }));
        QVERIFY(d.clickTitle("Judul", "Summer"));
        QCOMPARE(marks(viewer), searchHits(viewer->content(), u"love you", TextQuery::Mode::Phrase));
        QCOMPARE(marks(viewer).size(), 1);
        QVERIFY(d.clickTitle("Judul", "My Story"));
        QCOMPARE(marks(viewer), searchHits(viewer->content(), u"love you", TextQuery::Mode::AllWords));
        QCOMPARE(marks(viewer).size(), 2);

        QTest::keyClick(viewer, Qt::Key_F, Qt::ControlModifier);
        auto* bar = d.get<QWidget>("findBar");
        auto* box = d.get<QLineEdit>("txtFind");
        QVERIFY(bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClicks(box, "STO");
        // Typed as STO and searched as sto, since the find bar takes no notice of case. While it
        // is in use its hits replace the two marks of the lyric search.
        const QList<TextRange> found = findHits(viewer->content(), u"sto");
        QCOMPARE(found.size(), 2);
        QCOMPARE(marks(viewer), found);
        QCOMPARE(selection(viewer), found[0]);
        QCOMPARE(d.get<QLabel>("lblFindHits")->text(), "1 of 2");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(selection(viewer), found[1]);
        // The second of two hits is selected, so the next one is the first again.
        QTest::keyClick(box, Qt::Key_F3);
        QCOMPARE(selection(viewer), found[0]);
        // Added to what is already in the box, making STOx, which the text does not contain.
        QTest::keyClicks(box, "x");
        QCOMPARE(d.get<QLabel>("lblFindHits")->text(), "Not found");
        QVERIFY(marks(viewer).isEmpty());
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), viewer);
        QCOMPARE(marks(viewer).size(), 2); // the search's marks again

        // Picking the language again leaves nothing searched.
        d.pick("CmbCat", 0);
        d.click("Button2");
        QVERIFY(d.clickTitle("Judul", "Love Story"));
        QVERIFY(marks(viewer).isEmpty());
    }

    // "Ignore accents" reaches the title search, the lyric search and their marks, and
    // the next window finds it as it was left.
    void ignoringAccentsReachesBothSearchesAndIsRemembered()
    {
        {
            Window f;
            PageDriver d = f.open(SidePage::Lyrics);
            auto* accents = d.get<QCheckBox>("chkIgnoreAccents");
            QVERIFY(!accents->isChecked());
            d.get<QLineEdit>("txtSearch")->setText("frere");
            d.click("btnSearch");
            QVERIFY(d.titles("Judul").isEmpty());
            d.get<QCheckBox>("chkIgnoreAccents")->click();
            // The choice is stored at the click, not when the window closes.
            QCOMPARE(NativeSettingsStore().value("LyricPage/IgnoreAccents"), "1");
            // The list is still the result of the earlier search, so the title has to be searched
            // again.
            d.click("btnSearch");
            QCOMPARE(d.titles("Judul"), QStringList { "Frère Jacques" });
            QVERIFY(d.clickTitle("Judul", "Frère Jacques"));
            auto* viewer = d.get<SheetViewer>("Info");
            const QList<TextRange> hits = marks(viewer);
            QCOMPARE(hits.size(), 2);
            // The marks are positions in the text with its accents, although the search ignored
            // them: the marked piece reads "Frère", not "frere".
            QCOMPARE(viewer->content().mid(hits[0].start, hits[0].length), "Frère");

            lyricSearch(d, "C'EST L'ETE", true);
            QCOMPARE(d.titles("Judul"), QStringList { "Summer" });
            d.get<QCheckBox>("chkIgnoreAccents")->click();
            lyricSearch(d, "C'EST L'ETE", true);
            QVERIFY(d.titles("Judul").isEmpty());
            // The third click leaves the box checked, which is the state the second window has to
            // find.
            d.get<QCheckBox>("chkIgnoreAccents")->click();
        }
        Window again;
        PageDriver d = again.open(SidePage::Lyrics);
        QVERIFY(d.get<QCheckBox>("chkIgnoreAccents")->isChecked());
        PageDriver chords(*again.w->chordPage());
        // The setting belongs to one page: the chord page of the same window is still unchecked.
        QVERIFY(!chords.get<QCheckBox>("chkIgnoreAccents")->isChecked());
    }

    // What is shown goes to paper and PDF: the title as heading, the moved chords in their
    // columns.
    void printAndPdfTakeTheShownText()
    {
        Window f;
        QTemporaryDir out;
        PageDriver d = f.open(SidePage::Chords);
        QVERIFY(d.clickTitle("ChoList", "Hello World"));
        d.click("btnTransposeUp");
        d.click("btnTransposeUp");

        Dialogs::setNextSaveFileName(out.filePath("sheet"));
        d.click("btnExportPdf");
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, "Export as PDF");
        QVERIFY2(shown[0].preset.endsWith("Output/Hello World.pdf"), qPrintable(shown[0].preset));
        const QString pdf = pdfText(out.filePath("sheet.pdf"));
        QVERIFY2(pdf.contains("Hello World"), qPrintable(pdf));
        // The fixed-pitch font keeps each chord over its word.
        const QStringList lines = pdf.split('\n');
        // Trims before comparing because -layout puts the page margin in front of each line.
        // Returns the first match untrimmed, so that columns can be compared, or a null string if
        // there is none.
        const auto lineOf = [&](const QString& start) {
            for (const QString& l : lines)
                if (l.trimmed().startsWith(start))
                    return l;
            return QString();
        };
        const QString chords = lineOf("A       D");
        const QString words = lineOf("Hello world");
        QVERIFY2(!chords.isEmpty() && !words.isEmpty(), qPrintable(pdf));
        QCOMPARE(chords.indexOf('A'), words.indexOf('H'));
        // Eight columns lie between the two chords, as between G and C in helloSheet, so the move
        // has not shifted them.
        QCOMPARE(chords.indexOf('D') - chords.indexOf('A'), 8);

        // Stands in for the user at the print dialog. With an output file name the printer writes
        // a PDF instead of going to a device, and accepting lets the printing proceed. Other
        // dialogs are rejected.
        Dialogs::setDialogHandler([&](QDialog* dialog) {
            auto* print = qobject_cast<QPrintDialog*>(dialog);
            if (!print)
                return int(QDialog::Rejected);
            print->printer()->setOutputFileName(out.filePath("printed.pdf"));
            return int(QDialog::Accepted);
        });
        d.click("btnPrint");
        const QString printed = pdfText(out.filePath("printed.pdf"));
        QVERIFY2(printed.contains("Hello World") && printed.contains("F#m"), qPrintable(printed));
        // The handler refers to out, a local of this test, so it must be taken away before the
        // test returns.
        Dialogs::setDialogHandler({});

        // Cancelled: nothing written. A folder that cannot be written: the error box.
        d.click("btnExportPdf");
        Dialogs::setNextSaveFileName(out.filePath("missing/folder/sheet.pdf"));
        d.click("btnExportPdf");
        const auto boxes = Dialogs::takeShown();
        // The cancelled save dialog, the one that got the unusable path and the error box make
        // three, so the error is boxes[2].
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[2].icon, QMessageBox::Critical);
        QVERIFY2(boxes[2].text.startsWith("Cannot write"), qPrintable(boxes[2].text));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), (QStringList { "printed.pdf", "sheet.pdf" }));
    }

    // Pictures of the tools to look at, when MELODRIX_SHOT_DIR names a folder: a moved
    // chord sheet, a marked lyric with the find bar, a PDF page (with MELODRIX_SHOT_DARK
    // set, under a dark palette; run with QT_SCALE_FACTOR=2 for a large screen).
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("MELODRIX_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("MELODRIX_SHOT_DIR is not set");
        applyStyle(*qApp);
        if (qEnvironmentVariableIsSet("MELODRIX_SHOT_DARK"))
            qApp->setPalette(darkPalette());
        Window f;
        PageDriver chords = f.open(SidePage::Chords);
        QVERIFY(chords.clickTitle("ChoList", "Hello World"));
        chords.click("btnTransposeUp");
        chords.click("btnTransposeUp");
        QVERIFY(f.w->grab().save(dir + "/chord-transposed.png"));
        Dialogs::setNextSaveFileName(dir + "/sheet.pdf");
        chords.click("btnExportPdf");
        // Turns only the first page into a picture, at 70 dots per inch. execute() returns the
        // exit code, or a negative value if pdftoppm cannot be started, so 0 alone is success.
        QVERIFY(QProcess::execute("pdftoppm",
                    { "-png", "-r", "70", "-f", "1", "-l", "1", dir + "/sheet.pdf", dir + "/pdf" })
            == 0);

        // open() would open the window a second time, so the page is changed and its first
        // category picked directly here.
        f.w->showPage(SidePage::Lyrics);
        PageDriver lyrics(*f.w->lyricPage());
        lyrics.pick("CmbCat", 0);
        lyrics.get<QLineEdit>("txtSearch")->setText("love story");
        lyrics.click("btnSearch");
        QVERIFY(lyrics.clickTitle("Judul", "Love Story"));
        QTest::keyClick(lyrics.get<QWidget>("Info"), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(lyrics.get<QWidget>("txtFind"), "be");
        QVERIFY(f.w->grab().save(dir + "/lyric-find.png"));
        f.w->resize(f.w->minimumSize());
        f.w->showPage(SidePage::Chords);
        // Gives the smaller window a moment to lay itself out again before the picture is taken.
        QTest::qWait(50);
        QVERIFY(f.w->grab().save(dir + "/chord-smallest.png"));
    }

private:
    // Sets only the roles named here; the others keep the values of a default-constructed palette.
    static QPalette darkPalette()
    {
        QPalette dark;
        const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230);
        for (auto role : { QPalette::Window, QPalette::Button, QPalette::AlternateBase })
            dark.setColor(role, window);
        dark.setColor(QPalette::Base, base);
        for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
            dark.setColor(role, text);
        return dark;
    }

    // Files hold 8-bit text with \r\n, the viewer's content() uses \n, so a saved sheet has to
    // pass through here before the two can be compared.
    static QString shownText(const QByteArray& eightBit) { return QString::fromLatin1(eightBit).replace("\r\n", "\n"); }
};

MELODRIX_GUI_TEST_MAIN(ViewerToolsTest)
#include "ViewerToolsTest.moc"
