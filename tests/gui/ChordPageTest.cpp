/*
 * Drives the chord page inside a whole program window, finding controls by their object names, and
 * checks the title list, the count, the viewer and the files written. Each test builds its own
 * Window, whose folder holds a small catalogue and one user sheet, and then calls open() to get
 * the driver. Dialogs run in test mode: an answer is set before the click that asks, and the boxes
 * shown are collected afterwards with takeShown().
 */
#include "gui/chords/ChordPage.h"

#include "gui/common/Dialogs.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace melodrix;
using namespace melodrix::test;

// The chord page shares the lyric page's design; these tests follow its own names and
// the places where it differs: two languages, every title listed at once, no UTF-16.
class ChordPageTest : public QObject {
    Q_OBJECT

private:
    // The constructor only fills the folder; the window comes with open(), so that it starts with
    // the catalogue and the user's sheet already in place.
    struct Window : TestWindow {

        Window()
        {
            makeCatalogue(folder.file("Chord.db"),
                { { "English", { { "Love Me Do", "G C\r\nLove, love me do" }, { "Hello World", "Am F" } } },
                    { "Indonesian",
                        { { "Rasa Sayange", "C G\r\nRasa sayange" }, { "Burung Kakatua", "D A" },
                            { "Lebar", utf16le("x\r\nLebar\r\nx") } } } });
            // Differs from the catalogue's "Rasa Sayange" in letter case alone, so the two count
            // as one title: Indonesian lists 3 titles, not 4.
            writeFile(folder.file("MyChord/Indonesian/rasa sayange.txt"), "mine");
        }
        // Comes before any use of w or page() in a test, since openWindow() is called here.
        PageDriver open()
        {
            openWindow();
            w->showPage(SidePage::Chords);
            return PageDriver(*w->chordPage());
        }
        ChordPage& page() { return *w->chordPage(); }
    };

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before each test function, so both settings hold before a window is
        // opened.
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
    }

    void pickingALanguageListsEveryTitleAndShowsSheetsAsEightBitText()
    {
        Window f;
        PageDriver d = f.open();
        QVERIFY(!d.get<QCheckBox>("chkDS2")->isChecked());
        QCOMPARE(d.get<QLabel>("ChoTot")->text(), "0 Chord(s)");
        d.pick("ChoCat", 1);
        // The user's sheet replaces the catalogue's title, in the user's letter case.
        QCOMPARE(d.titles("ChoList"), (QStringList { "Burung Kakatua", "Lebar", "rasa sayange" }));
        QCOMPARE(d.get<QLabel>("ChoTot")->text(), "3 Chord(s)");

        QVERIFY(d.clickTitle("ChoList", "Lebar"));
        // The stored bytes begin FF FE 78 00: FF and FE read as ÿ and þ, 78 is x, and the 00 after
        // it ends the text.
        QCOMPARE(d.text("ChoPrev"), "ÿþx"); // no UTF-16 here: raw bytes up to the first zero
        // enabled() gives one digit for each name, in the order asked, 1 for enabled. A catalogue
        // sheet can be neither deleted nor edited; the user's own, below, can be both.
        QCOMPARE(d.enabled({ "ChoDel", "ChoEdit" }), "00");
        QVERIFY(d.clickTitle("ChoList", "rasa sayange"));
        QCOMPARE(d.text("ChoPrev"), "mine");
        QCOMPARE(d.enabled({ "ChoDel", "ChoEdit" }), "11");

        // With this box checked, picking a language empties the list and sets the count to 0, and
        // ChoSA is needed to fill it. The box must still be checked after both steps.
        d.get<QCheckBox>("chkDS2")->setChecked(true);
        d.pick("ChoCat", 0);
        QVERIFY(d.titles("ChoList").isEmpty());
        QCOMPARE(d.get<QLabel>("ChoTot")->text(), "0 Chord(s)");
        d.click("ChoSA");
        // Sorted by title: the catalogue was written with "Love Me Do" first.
        QCOMPARE(d.titles("ChoList"), (QStringList { "Hello World", "Love Me Do" }));
        QVERIFY(d.get<QCheckBox>("chkDS2")->isChecked());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void titleSearchAndTheSearchBoxKeys()
    {
        Window f;
        PageDriver d = f.open();
        d.pick("ChoCat", 0);
        auto* box = d.get<QLineEdit>("txtChoSearch");
        QCOMPARE(box->placeholderText(), "Type artist name or song title here!");
        QTest::keyClicks(box, "LOVE");
        pressKey(box, Qt::Key_Return);
        QCOMPARE(d.titles("ChoList"), QStringList { "Love Me Do" });
        QCOMPARE(d.get<QLabel>("ChoTot")->text(), "1 Chord(s)");
        // Two spaces between the words. The search does not fold them into one, so "Love Me Do" no
        // longer matches.
        box->setText("love  me");
        d.click("btnChoSearch");
        QVERIFY(d.titles("ChoList").isEmpty());
        QCOMPARE(d.get<QPushButton>("btnChoSearch")->text(), "SEARCH");
        pressKey(box, Qt::Key_Escape);
        QCOMPARE(box->text(), "");

        // What the song page asks for: the title matches whatever its case, and a language
        // that the page does not have holds no title.
        const Language english = chordLanguages().at(0);
        QVERIFY(f.page().hasTitle(english, "love me do"));
        // The title does exist here under English, so only the language can make this answer
        // false.
        QVERIFY(!f.page().hasTitle(lyricLanguages().at(1), "Love Me Do"));
        // The box takes the title as it was asked for, in capitals, while the list and the
        // selection keep the catalogue's spelling. The sheet opens without a click.
        f.page().showTitle({ english, "HELLO WORLD", CatalogueLookup::Reload::UnlessFilled });
        QCOMPARE(box->text(), "HELLO WORLD");
        QCOMPARE(d.titles("ChoList"), QStringList { "Hello World" });
        QCOMPARE(d.selected("ChoList"), "Hello World");
        QCOMPARE(d.text("ChoPrev"), "Am F");
    }

    void viewerButtonsExportAndWatch()
    {
        Window f;
        // The export lands in Output below this working folder, not in the window's own folder, so
        // the test makes Output here first.
        WorkingFolder here;
        QDir().mkpath(here.file("Output"));
        PageDriver d = f.open();
        d.pick("ChoCat", 0);
        QVERIFY(d.clickTitle("ChoList", "Hello World"));
        d.click("ChoText");
        QCOMPARE(readFile(here.file("Output/Hello World.txt")), QByteArray("Am F"));
        QCOMPARE(f.w->statusBar()->currentMessage(),
            "Saved as " + QDir::toNativeSeparators(here.file("Output/Hello World.txt")));
        d.click("ChoWatch");
        // The test platform lists the addresses it was asked to open. The space in the title
        // arrives as a plus sign in the query.
        QCOMPARE(f.p.desktop.urls.size(), 1);
        QVERIFY2(f.p.desktop.urls[0].endsWith("search_query=Hello+World"), qPrintable(f.p.desktop.urls[0]));
        d.click("ChoWW");
        QCOMPARE(d.get<QPlainTextEdit>("ChoPrev")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }

    // A sheet with characters beyond the code page is saved as UTF-16; read again it
    // comes back whole, and so do Copy and Save as text file. Catalogue sheets stay 8-bit.
    void aUserSheetSavedAsUtf16ComesBackWhole()
    {
        Window f;
        WorkingFolder here;
        QDir().mkpath(here.file("Output"));
        PageDriver d = f.open();
        d.pick("ChoCat", 0);
        d.click("ChoAdd");
        d.typeTitle("ChoPrev", "Sakura");
        auto* editor = d.get<QPlainTextEdit>("ChoPrev");
        editor->moveCursor(QTextCursor::End);
        for (QChar c : QString("\nAm   C\nさくら さくら")) {
            // A line break has to come from the Return key to start a new line as a user would.
            if (c == u'\n') {
                QTest::keyClick(editor, Qt::Key_Return);
                continue;
            }
            // Kana have no Qt key code and QTest::keyClicks() reduces characters to Latin-1, so
            // the text is carried in the event itself. Each of these characters fits one QChar;
            // one that needs a surrogate pair would arrive in halves.
            QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        const QString typed = d.text("ChoPrev");
        d.click("ChoSave");
        const QString file = f.folder.file("MyChord/English/Sakura.txt");
        // The editor separates lines with \n, the file with \r\n. replace() changes the string it
        // is called on, so it works on a copy and typed stays as the editor gave it.
        QCOMPARE(readFile(file), utf16le(QString(typed).replace("\n", "\r\n")));

        // Showing another sheet in between makes the viewer load Sakura again, so the comparison
        // is not with text merely left in the editor.
        QVERIFY(d.clickTitle("ChoList", "Hello World"));
        QVERIFY(d.clickTitle("ChoList", "Sakura"));
        QCOMPARE(d.text("ChoPrev"), typed);
        d.click("ChoClipboard");
        QCOMPARE(QGuiApplication::clipboard()->text(), typed);
        d.click("ChoText");
        QCOMPARE(readFile(here.file("Output/Sakura.txt")), readFile(file));
        QVERIFY(Dialogs::takeShown().isEmpty());

        // Edited and saved again, nothing is lost.
        d.click("ChoEdit");
        d.click("ChoSave");
        QCOMPARE(readFile(file), utf16le(QString(typed).replace("\n", "\r\n")));
    }

    void addSaveAndDeleteUserSheets()
    {
        Window f;
        PageDriver d = f.open();
        // The digits below follow this order: "10000" is Add alone, "00011" is Save and Cancel
        // while editing, "11100" is Add, Delete and Edit on a saved user sheet.
        const auto buttons = { "ChoAdd", "ChoDel", "ChoEdit", "ChoSave", "ChoCancel" };
        // Without a language Add does not enter the edit mode, so Save and Cancel stay disabled.
        d.click("ChoAdd"); // no language
        QCOMPARE(d.enabled(buttons), "10000");

        d.pick("ChoCat", 1);
        d.click("ChoAdd");
        QCOMPARE(d.enabled(buttons), "00011");
        d.typeTitle("ChoPrev", "Hello");
        d.click("ChoSave");
        QCOMPARE(d.enabled(buttons), "11100");
        const QString sep(57, u'=');
        // The title on the second line also names the file. All of this text fits Latin-1, so it
        // is saved with one byte a character, unlike the Japanese sheet above.
        QCOMPARE(readFile(f.folder.file("MyChord/Indonesian/Hello.txt")),
            (sep + "\r\nHello\r\n" + sep + "\r\n\r\n").toLatin1());
        // Listed at once, in its sorted place, and selected.
        QCOMPARE(d.titles("ChoList"), (QStringList { "Burung Kakatua", "Hello", "Lebar", "rasa sayange" }));
        QCOMPARE(d.selected("ChoList"), "Hello");
        QCOMPARE(d.get<QLabel>("ChoTot")->text(), "4 Chord(s)");

        Dialogs::setNextAnswer(QMessageBox::No);
        d.click("ChoDel");
        // value(0) yields an empty entry if no box was shown, so the comparison fails instead of
        // reading past the end of the list.
        QCOMPARE(Dialogs::takeShown().value(0).text, "Are you sure you want to Delete this Chord?\n\nHello");
        QVERIFY(QFile::exists(f.folder.file("MyChord/Indonesian/Hello.txt")));
        Dialogs::setNextAnswer(QMessageBox::Yes);
        d.click("ChoDel");
        QVERIFY(!QFile::exists(f.folder.file("MyChord/Indonesian/Hello.txt")));
        QVERIFY(!d.titles("ChoList").contains("Hello"));
        QCOMPARE(d.get<QLabel>("ChoTot")->text(), "3 Chord(s)");
        // The catalogue behind the list is asked too, both for all titles and for the user's own
        // in Indonesian, index 1 as picked above; a title left there could be listed again.
        QVERIFY(!f.page().catalogue().all().toStringList().contains("Hello"));
        QVERIFY(!f.page().catalogue().userTitles(chordLanguages().at(1)).toStringList().contains("Hello"));
        // Gone from the search too.
        d.get<QLineEdit>("txtChoSearch")->setText("hello");
        d.click("btnChoSearch");
        QVERIFY(d.titles("ChoList").isEmpty());
    }
};

MELODRIX_GUI_TEST_MAIN(ChordPageTest)
#include "ChordPageTest.moc"
