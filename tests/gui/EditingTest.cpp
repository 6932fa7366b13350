#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace melodrix;
using namespace melodrix::test;

namespace {

const QString separator(57, u'=');

// The names of one page's controls: the lyric and the chord page edit alike.
struct PageNames {
    const char* language;
    const char* list;
    const char* count;
    const char* viewer;
    const char* search;
    const char* showAll;
    const char* add;
    const char* del;
    const char* edit;
    const char* save;
    const char* cancel;
    const char* userFolder;
    const char* countSuffix;
};

const PageNames lyricNames { "CmbCat", "Judul", "JJ", "Info", "txtSearch", "Button2", "btnAdd", "btnDel", "btnEdit",
    "btnSave", "btnCancel", "MyLyric", " Lyric(s)" };
const PageNames chordNames { "ChoCat", "ChoList", "ChoTot", "ChoPrev", "txtChoSearch", "ChoSA", "ChoAdd", "ChoDel",
    "ChoEdit", "ChoSave", "ChoCancel", "MyChord", " Chord(s)" };

// Both catalogues with English and Korean texts, and a user text "Mine" in English on
// each page.
struct Window : TestWindow {
    Window()
    {
        static QTemporaryDir made;
        static const bool once = [] {
            for (const char* name : { "Lyric.db", "Chord.db" })
                makeCatalogue(made.filePath(name),
                    { { "English",
                          { { "Love Story", lyricText("Love Story", "love") },
                              { "Slow", lyricText("Slow", "slow") } } },
                        { "Indonesian", { { "Rasa", "r" } } }, { "Korean", { { "Arirang", "a" } } } });
            return true;
        }();
        Q_UNUSED(once);
        for (const char* name : { "Lyric.db", "Chord.db" })
            QFile::copy(made.filePath(name), folder.file(name));
        for (const char* user : { "MyLyric", "MyChord" })
            writeFile(folder.file(QString("%1/English/Mine.txt").arg(user)), lyricText("Mine", "mine"));
    }

    // The window on the page, English picked and every title listed.
    PageDriver open(const PageNames& n)
    {
        openWindow();
        const bool lyrics = n.list == lyricNames.list;
        w->showPage(lyrics ? SidePage::Lyrics : SidePage::Chords);
        PageDriver d(lyrics ? static_cast<QWidget&>(*w->lyricPage()) : *w->chordPage());
        d.pick(n.language, 0);
        d.click(n.showAll);
        return d;
    }
    QString userFile(const PageNames& n, const QString& name, const QString& language = "English") const
    {
        return folder.file(QString("%1/%2/%3").arg(n.userFolder, language, name));
    }
};

void typeAtEnd(PageDriver& d, const char* viewer, const QString& text)
{
    auto* editor = d.get<QPlainTextEdit>(viewer);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
}

QString question(const QList<Dialogs::Shown>& shown)
{
    return shown.size() == 1 && shown[0].icon == QMessageBox::Question ? shown[0].text
                                                                       : QString("%1 boxes").arg(shown.size());
}

// One row for each page: the lyric page, then the chord page.
void bothPages()
{
    QTest::addColumn<bool>("lyrics");
    QTest::newRow("lyrics") << true;
    QTest::newRow("chords") << false;
}

} // namespace

class EditingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
    }

    void unsavedTextAsksFirst_data()
    {
        QTest::addColumn<bool>("lyrics");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        const std::pair<const char*, QMessageBox::StandardButton> answers[]
            = { { "Cancel", QMessageBox::Cancel }, { "Discard", QMessageBox::Discard }, { "Save", QMessageBox::Save } };
        for (const char* action : { "click another title", "switch language", "search", "show all", "close" }) {
            for (const auto& [name, answer] : answers) {
                QTest::addRow("lyrics, %s, %s", action, name) << true << action << int(answer);
                QTest::addRow("chords, %s, %s", action, name) << false << action << int(answer);
            }
        }
        QTest::addRow("lyrics, lyric search, Cancel") << true << "lyric search" << int(QMessageBox::Cancel);
        QTest::addRow("lyrics, lyric search, Save") << true << "lyric search" << int(QMessageBox::Save);
    }

    // Text typed while editing is not dropped without a word: Cancel keeps everything as
    // it was and the action does not happen, Discard lets it happen, Save writes the
    // text first.
    void unsavedTextAsksFirst()
    {
        QFETCH(bool, lyrics);
        QFETCH(QString, action);
        QFETCH(int, answer);
        const PageNames& n = lyrics ? lyricNames : chordNames;
        Window f;
        PageDriver d = f.open(n);
        QVERIFY(d.clickTitle(n.list, "Mine"));
        d.click(n.edit);
        typeAtEnd(d, n.viewer, " and more");
        const QString typed = d.text(n.viewer);
        const QStringList listed = d.titles(n.list);

        Dialogs::setNextAnswer(QMessageBox::StandardButton(answer));
        bool closed = false;
        if (action == "click another title") {
            QVERIFY(d.clickTitle(n.list, "Slow"));
        } else if (action == "switch language") {
            d.pick(n.language, lyrics ? 4 : 1); // Korean, Indonesian
        } else if (action == "search") {
            d.get<QLineEdit>(n.search)->setText("love");
            pressKey(d.get<QLineEdit>(n.search), Qt::Key_Return);
        } else if (action == "show all") {
            d.click(n.showAll);
        } else if (action == "lyric search") {
            d.click("rbLyr");
            d.get<QLineEdit>(n.search)->setText("love");
            d.click("btnSearch");
        } else if (action == "close") {
            closed = f.w->close();
        }
        QCOMPARE(question(Dialogs::takeShown()), "Save changes to Mine?");

        const QByteArray before = lyricText("Mine", "mine");
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(d.text(n.viewer), typed);
            QVERIFY(!d.get<QPlainTextEdit>(n.viewer)->isReadOnly());
            QCOMPARE(d.enabled({ n.save, n.cancel }), "11");
            QCOMPARE(d.selected(n.list), "Mine");
            QCOMPARE(d.get<QComboBox>(n.language)->currentIndex(), 0);
            QCOMPARE(d.titles(n.list), listed);
            QVERIFY(!closed);
            QVERIFY(f.w->isVisible());
            QCOMPARE(readFile(f.userFile(n, "Mine.txt")), before);
            if (lyrics)
                QVERIFY(!f.w->lyricPage()->isSearching());
            QVERIFY((lyrics ? static_cast<CataloguePage*>(f.w->lyricPage()) : f.w->chordPage())->hasUnsavedText());
            return;
        }
        const QString saved = QString(typed).replace("\n", "\r\n");
        QCOMPARE(readFile(f.userFile(n, "Mine.txt")), answer == QMessageBox::Save ? saved.toLatin1() : before);
        if (action == "close") {
            QVERIFY(closed);
        } else if (action == "click another title") {
            QCOMPARE(d.selected(n.list), "Slow");
            QCOMPARE(d.text(n.viewer), QString(lyricText("Slow", "slow")).replace("\r\n", "\n"));
        } else if (action == "switch language") {
            QCOMPARE(d.get<QComboBox>(n.language)->currentText(), lyrics ? "Korean" : "Indonesian");
            // The lyric page lists nothing until asked, the chord page every title.
            QCOMPARE(d.titles(n.list), lyrics ? QStringList() : QStringList { "Rasa" });
            QCOMPARE(d.text(n.viewer), "");
        } else if (action == "lyric search") {
            QTRY_VERIFY(!f.w->lyricPage()->isSearching());
            QCOMPARE(d.titles(n.list), (QStringList { "Love Story" }));
            Dialogs::takeShown();
        } else if (action == "search") {
            QCOMPARE(d.titles(n.list), QStringList { "Love Story" });
        } else {
            QCOMPARE(d.text(n.viewer), "");
        }
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void nothingIsAskedWithoutChangesOrOutsideTheEditor()
    {
        Window f;
        PageDriver d = f.open(lyricNames);
        QVERIFY(d.clickTitle("Judul", "Mine"));
        d.click("btnEdit"); // editing, nothing typed
        QVERIFY(d.clickTitle("Judul", "Slow"));
        d.pick("CmbCat", 4);
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(!f.w->lyricPage()->hasUnsavedText());
        // Keys in the read-only viewer change nothing.
        d.click("btnCancel");
        typeAtEnd(d, "Info", "x");
        QVERIFY(f.w->close());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    // A failed Save in the question stops the action as Cancel does; so does a Save with
    // no title, which says why.
    void aSaveThatFailsInTheQuestionKeepsTheText()
    {
        Window f;
        PageDriver d = f.open(lyricNames);
        d.click("btnAdd");
        typeAtEnd(d, "Info", "words without a title");
        Dialogs::setNextAnswer(QMessageBox::Save);
        QVERIFY(!f.w->close());
        auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, "Save changes to Untitled?");
        QCOMPARE(shown[1].icon, QMessageBox::Warning);
        QCOMPARE(shown[1].text, "Nothing was saved: the second line, the title, is empty.");

        d.typeTitle("Info", "up\\x");
        Dialogs::setNextAnswer(QMessageBox::Save);
        QVERIFY(d.clickTitle("Judul", "Slow"));
        shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, "Save changes to up\\x?");
        QCOMPARE(shown[1].icon, QMessageBox::Critical);
        QVERIFY(d.text("Info").contains("words without a title"));
        QVERIFY(!d.get<QPlainTextEdit>("Info")->isReadOnly());
        QCOMPARE(d.selected("Judul"), QString()); // the template was no listed title
    }

    // Ctrl+S saves and Escape cancels while the viewer is the editor, on both pages.
    void keysSaveAndCancel_data() { bothPages(); }

    void keysSaveAndCancel()
    {
        QFETCH(bool, lyrics);
        const PageNames& n = lyrics ? lyricNames : chordNames;
        Window f;
        PageDriver d = f.open(n);
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        auto* editor = d.get<QPlainTextEdit>(n.viewer);
        d.click(n.add);
        d.typeTitle(n.viewer, "Keyed");
        pressKey(editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(readFile(f.userFile(n, "Keyed.txt")),
            (separator + "\r\nKeyed\r\n" + separator + "\r\n\r\n").toLatin1());
        QVERIFY(editor->isReadOnly());
        QCOMPARE(d.enabled({ n.add, n.del, n.edit, n.save, n.cancel }), "11100");

        d.click(n.edit);
        editor->setFocus();
        typeAtEnd(d, n.viewer, "x");
        pressKey(editor, Qt::Key_Escape);
        QVERIFY(editor->isReadOnly());
        QCOMPARE(d.enabled({ n.add, n.del, n.edit, n.save, n.cancel }), "11100");
        QVERIFY(d.text(n.viewer).endsWith("x")); // Cancel keeps the text shown, unsaved
        QCOMPARE(readFile(f.userFile(n, "Keyed.txt")).right(1), QByteArray("\n"));

        // Outside the edit mode the keys do nothing.
        pressKey(editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(readFile(f.userFile(n, "Keyed.txt")).right(1), QByteArray("\n"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    // A user text written elsewhere (another window, a file-sync tool) after it was shown
    // here is not saved over unseen: Save asks, No keeps the other text and the edit, Yes
    // writes this one. A text unchanged since, or saved under a new title, is not asked of.
    void aSaveAsksBeforeGoingOverAChangeMadeElsewhere_data() { bothPages(); }
    void aSaveAsksBeforeGoingOverAChangeMadeElsewhere()
    {
        QFETCH(bool, lyrics);
        const PageNames& n = lyrics ? lyricNames : chordNames;
        Window f;
        PageDriver d = f.open(n);
        QVERIFY(d.clickTitle(n.list, "Mine"));
        d.click(n.edit);
        typeAtEnd(d, n.viewer, "here");
        const QByteArray elsewhere = lyricText("Mine", "written elsewhere");
        writeFile(f.userFile(n, "Mine.txt"), elsewhere);
        Dialogs::takeShown();
        d.click(n.save);
        QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].text.contains("was changed outside this window"), qPrintable(shown[0].text));
        QVERIFY2(shown[1].text.startsWith("Nothing was saved"), qPrintable(shown[1].text));
        QCOMPARE(readFile(f.userFile(n, "Mine.txt")), elsewhere);
        QVERIFY(!d.get<QPlainTextEdit>(n.viewer)->isReadOnly());
        QVERIFY(d.text(n.viewer).endsWith("here"));

        Dialogs::setNextAnswer(QMessageBox::Yes);
        d.click(n.save);
        QCOMPARE(Dialogs::takeShown().size(), 1);
        QVERIFY(readFile(f.userFile(n, "Mine.txt")).endsWith("here"));
        // Saved here, it is the base of the next edit: no question.
        d.click(n.edit);
        typeAtEnd(d, n.viewer, " again");
        d.click(n.save);
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(readFile(f.userFile(n, "Mine.txt")).endsWith("here again"));
    }

    // A shown user text written elsewhere is shown as written, unless it is being edited.
    void aShownTextFollowsAWriteElsewhere_data() { bothPages(); }
    void aShownTextFollowsAWriteElsewhere()
    {
        QFETCH(bool, lyrics);
        const PageNames& n = lyrics ? lyricNames : chordNames;
        Window f;
        PageDriver d = f.open(n);
        QVERIFY(d.clickTitle(n.list, "Mine"));
        writeFile(f.userFile(n, "Mine.txt"), lyricText("Mine", "from the other window"));
        QTRY_VERIFY(d.text(n.viewer).contains("from the other window"));
        d.click(n.edit);
        typeAtEnd(d, n.viewer, " mine");
        writeFile(f.userFile(n, "Mine.txt"), lyricText("Mine", "once more"));
        QTest::qWait(300); // what a watcher would have told by now
        QVERIFY(d.text(n.viewer).endsWith(" mine"));
        QVERIFY(!d.text(n.viewer).contains("once more"));
    }

    // A conflict copy that a file-sync tool left among the user's texts is named, once.
    void aFileSyncToolsConflictCopyIsNamed()
    {
        Window f;
        const QString copy = f.userFile(lyricNames, "Mine.sync-conflict-20250105-101010-ABCDEF7.txt");
        writeFile(copy, lyricText("Mine", "the other computer's"));
        Dialogs::takeShown();
        PageDriver d = f.open(lyricNames);
        QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(copy)), qPrintable(shown[0].text));
        d.pick(lyricNames.language, 2); // Indonesian
        d.pick(lyricNames.language, 0);
        shown = Dialogs::takeShown();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
    }

    // A saved title shows in the list at once where the list would hold it; Delete names
    // the shown title and takes it out of the list and the count.
    void saveAndDeleteUpdateTheListAtOnce_data() { bothPages(); }

    void saveAndDeleteUpdateTheListAtOnce()
    {
        QFETCH(bool, lyrics);
        const PageNames& n = lyrics ? lyricNames : chordNames;
        const auto count = [&n](int titles) { return QString::number(titles) + n.countSuffix; };
        Window f;
        PageDriver d = f.open(n);
        QCOMPARE(d.titles(n.list), (QStringList { "Love Story", "Mine", "Slow" }));

        d.click(n.add);
        d.typeTitle(n.viewer, "What? Now");
        d.click(n.save);
        QCOMPARE(d.titles(n.list), (QStringList { "Love Story", "Mine", "Slow", "What%3F Now" }));
        QCOMPARE(d.selected(n.list), "What%3F Now");
        QCOMPARE(d.get<QLabel>(n.count)->text(), count(4));

        // Saving a catalogue text makes it the user's: listed once, as before.
        d.click(n.add);
        QVERIFY(d.clickTitle(n.list, "Love Story"));
        d.click(n.save);
        QVERIFY(QFile::exists(f.userFile(n, "Love Story.txt")));
        QCOMPARE(d.titles(n.list).count("Love Story"), 1);

        // A title search's list takes a saved title only when the title matches it.
        d.get<QLineEdit>(n.search)->setText("slow");
        d.click(lyrics ? "btnSearch" : "btnChoSearch");
        QCOMPARE(d.titles(n.list), QStringList { "Slow" });
        for (const char* title : { "Slower", "Quick" }) {
            d.click(n.add);
            d.typeTitle(n.viewer, title);
            d.click(n.save);
        }
        QCOMPARE(d.titles(n.list), (QStringList { "Slow", "Slower" }));
        QCOMPARE(d.get<QLabel>(n.count)->text(), count(2));

        // Delete acts on the shown text's title and names it.
        Dialogs::setNextAnswer(QMessageBox::Yes);
        d.click(n.del);
        QCOMPARE(Dialogs::takeShown().value(0).text,
            QString("Are you sure you want to Delete this %1?\n\nQuick").arg(lyrics ? "Lyric" : "Chord"));
        QVERIFY(!QFile::exists(f.userFile(n, "Quick.txt")));
        QVERIFY(QFile::exists(f.userFile(n, "Slower.txt")));
        QVERIFY(d.clickTitle(n.list, "Slower"));
        Dialogs::setNextAnswer(QMessageBox::Yes);
        d.click(n.del);
        Dialogs::takeShown();
        QCOMPARE(d.titles(n.list), QStringList { "Slow" });
        QCOMPARE(d.get<QLabel>(n.count)->text(), count(1));

        // The search's own rule decides: ignoring accents, "slow" takes "Slöw" too.
        d.get<QCheckBox>("chkIgnoreAccents")->setChecked(true);
        d.click(n.add);
        d.typeTitle(n.viewer, "Sl\u00F6w");
        d.click(n.save);
        QCOMPARE(d.titles(n.list), (QStringList { "Slow", "Sl\u00F6w" }));
        Dialogs::setNextAnswer(QMessageBox::Yes);
        d.click(n.del);
        Dialogs::takeShown();
        d.get<QCheckBox>("chkIgnoreAccents")->setChecked(false);
        d.click(n.showAll);
        QCOMPARE(d.titles(n.list), (QStringList { "Love Story", "Mine", "Slow", "What%3F Now" }));

        // With the template shown after Add and Cancel no title is shown: Delete asks
        // nothing, though the selected title is a user's.
        QVERIFY(d.clickTitle(n.list, "Mine"));
        d.click(n.add);
        d.click(n.cancel);
        d.click(n.del);
        QVERIFY(Dialogs::takeShown().isEmpty());
        QVERIFY(QFile::exists(f.userFile(n, "Mine.txt")));
    }

    // A user file that cannot be deleted keeps its title, and the user hears why.
    void aFailedDeleteIsReportedAndTheTitleKept()
    {
        Window f;
        PageDriver d = f.open(lyricNames);
        QVERIFY(d.clickTitle("Judul", "Mine"));
        // Behind the program's back the file turns into a folder, which no one can
        // remove as a file.
        const QString file = f.userFile(lyricNames, "Mine.txt");
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file + "/inside"));
        Dialogs::setNextAnswer(QMessageBox::Yes);
        d.click("btnDel");
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].icon, QMessageBox::Critical);
        QVERIFY2(shown[1].text.contains("Mine.txt"), qPrintable(shown[1].text));
        QVERIFY(d.titles("Judul").contains("Mine"));
        QCOMPARE(d.get<QLabel>("JJ")->text(), "3 Lyric(s)");
        QVERIFY(f.w->lyricPage()->catalogue().userTitles(lyricLanguages().at(0)).toStringList().contains("Mine"));
    }

    // A further window closes with the first one, and asks for its own text first.
    void closingAsksInEveryWindow()
    {
        Window f;
        f.open(lyricNames);
        QTest::mouseDClick(child(f.w.get(), "Icon"), Qt::LeftButton);
        const auto further = f.w->findChildren<TMyLibFrm*>();
        QCOMPARE(further.size(), 1);
        PageDriver second(*further[0]->lyricPage());
        second.pick("CmbCat", 0);
        second.click("btnAdd");
        typeAtEnd(second, "Info", "second window's words");

        Dialogs::setNextAnswer(QMessageBox::Cancel);
        QVERIFY(!f.w->close());
        QCOMPARE(question(Dialogs::takeShown()), "Save changes to Untitled?");
        QVERIFY(f.w->isVisible());
        QVERIFY(further[0]->isVisible());

        Dialogs::setNextAnswer(QMessageBox::Discard);
        QVERIFY(f.w->close());
        QVERIFY(Dialogs::takeShown().size() == 1);
    }
};

MELODRIX_GUI_TEST_MAIN(EditingTest)
#include "EditingTest.moc"
