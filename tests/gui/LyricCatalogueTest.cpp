/*
 * Drives the lyric page inside a real main window and checks its language box, title list, count
 * label and the hint over an empty list. Each test creates a Window, whose constructor writes a
 * small Lyric.db, then changes the folder as needed and calls open(); what the page finds on disk
 * depends on that order. pick() stands for the user choosing a language, while listed(), count()
 * and hintOf() read back what the page shows. Message boxes are recorded in Dialogs' test mode,
 * and Dialogs::takeShown() hands them over for checking.
 */
#include "gui/common/Dialogs.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

using namespace melodrix;
using namespace melodrix::test;

class LyricCatalogueTest : public QObject {
    Q_OBJECT

private:
    // Construction and opening are separate steps so that a test can add user lyrics or delete the
    // archive before the window exists.
    struct Window : TestWindow {

        Window()
        {
            // The archive describes English with four titles and Korean with one. Indian and
            // Japanese are left out on purpose: tests below pick them to see a language that the
            // catalogue does not know.
            makeCatalogue(folder.file(QStringLiteral("Lyric.db")),
                { { QStringLiteral("English"),
                      { { QStringLiteral("Love Story"), "a" }, { QStringLiteral("glove"), "b" },
                          { QStringLiteral("What%3F"), "c" }, { QStringLiteral("Hello"), "d" } } },
                    { QStringLiteral("Korean"), { { QStringLiteral("Arirang"), "e" } } } });
        }
        TMyLibFrm& open()
        {
            openWindow();
            return *w;
        }
        void userLyric(const QString& language, const QString& name)
        {
            writeFile(folder.file(QStringLiteral("MyLyric/%1/%2").arg(language, name)), "mine");
        }
    };

    // QComboBox emits activated() when a user chooses an entry, not when code calls
    // setCurrentIndex(). The signal is therefore emitted by hand, after the index is set, so that
    // the page sees the same state as after a real choice.
    static void pick(TMyLibFrm& w, int index)
    {
        auto* box = w.findChild<QComboBox*>(QStringLiteral("CmbCat"));
        box->setFocus();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    static QStringList listed(TMyLibFrm& w) { return PageDriver(*w.lyricPage()).titles("Judul"); }
    static QString count(TMyLibFrm& w) { return w.findChild<QLabel*>(QStringLiteral("JJ"))->text(); }

    // What the empty list shows over itself, when screen readers get the same: as the list's
    // description, and as an alert, which they announce as it appears (the real-input
    // tests hear it through the accessibility bus).
    static QString hintOf(TMyLibFrm& w, const char* list)
    {
        auto* view = w.findChild<QListView*>(QLatin1String(list));
        auto* hint = child<QLabel>(view, "emptyListHint");
        // A hidden hint counts as an empty string, so the list's description must be empty as
        // well. The alert's name is compared with the label's own text, whether or not the label
        // is visible.
        const QString shown = hint->isVisible() ? hint->text() : QString();
        const QString described = QAccessible::queryAccessibleInterface(view)->text(QAccessible::Description);
        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(hint);
        if (described != shown || alert->role() != QAccessible::AlertMessage
            || alert->text(QAccessible::Name) != hint->text()) {
            qWarning("%s shows \"%s\" but describes itself as \"%s\", with an alert (role %d) of \"%s\"", list,
                qPrintable(shown), qPrintable(described), int(alert->role()),
                qPrintable(alert->text(QAccessible::Name)));
            // QCOMPARE cannot be used in a function that returns a value. This marker equals none
            // of the expected hints, so the caller's comparison fails and the warning above gives
            // the details.
            return QStringLiteral("<differs>");
        }
        return shown;
    }

private Q_SLOTS:
    // Qt Test runs init() before each test function, so both settings are in place before a window
    // is built.
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("0"));
    }

    void startsEmptyWithNothingSelected()
    {
        Window f;
        TMyLibFrm& w = f.open();
        auto* box = w.findChild<QComboBox*>(QStringLiteral("CmbCat"));
        QCOMPARE(box->currentIndex(), -1);
        // The box offers five languages although the archive holds two, so its entries do not come
        // from Lyric.db. Korean at index 4 is the position that the later tests pick.
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->itemText(4), QStringLiteral("Korean"));
        QVERIFY(w.findChild<QCheckBox*>(QStringLiteral("chkDS"))->isChecked());
        QCOMPARE(count(w), QStringLiteral("0 Lyric(s)"));
        QVERIFY(listed(w).isEmpty());
    }

    void lazyBoxLeavesTheListEmptyButLoadsTheTitles()
    {
        Window f;
        TMyLibFrm& w = f.open();
        pick(w, 0);
        QVERIFY(listed(w).isEmpty());
        QCOMPARE(count(w), QStringLiteral("0 Lyric(s)"));
        // The four English titles are in memory even though none is listed. The ticked box holds
        // back the display, not the reading.
        QCOMPARE(w.lyricPage()->catalogue().all().size(), 4);
    }

    void clearedLazyBoxListsEveryTitleSortedWithUserTitlesMerged()
    {
        Window f;
        f.userLyric(QStringLiteral("English"), QStringLiteral("hello.txt"));
        f.userLyric(QStringLiteral("English"), QStringLiteral("What%3F.txt"));
        TMyLibFrm& w = f.open();
        // The tester checks the model's signals and indexes while it changes, so it has to be
        // attached before the first language is picked.
        QAbstractItemModelTester tester(child<QListView>(&w, "Judul")->model());
        w.findChild<QCheckBox*>(QStringLiteral("chkDS"))->setChecked(false);
        pick(w, 0);
        // Four catalogue titles and two user titles give five rows: the user's "hello" takes the
        // place of the catalogue's "Hello". The catalogue's "What%3F" is listed decoded as
        // "What?", while the user file keeps its raw name, so these two stay apart. Sorting
        // ignores case, which puts "glove" before "Love Story".
        QCOMPARE(listed(w),
            (QStringList { QStringLiteral("glove"), QStringLiteral("hello"), QStringLiteral("Love Story"),
                QStringLiteral("What%3F"), QStringLiteral("What?") }));
        QCOMPARE(count(w), QStringLiteral("5 Lyric(s)"));

        pick(w, 4);
        QCOMPARE(listed(w), QStringList { QStringLiteral("Arirang") });
        QCOMPARE(count(w), QStringLiteral("1 Lyric(s)"));
    }

    void switchingBackReadsNoArchiveAndRereadsTheUserFolder()
    {
        Window f;
        TMyLibFrm& w = f.open();
        w.findChild<QCheckBox*>(QStringLiteral("chkDS"))->setChecked(false);
        pick(w, 0);
        pick(w, 4);
        // By now both languages have been read once. With the archive gone, the four English
        // titles can come only from memory; the fifth, "New One", comes from reading the user
        // folder again.
        QFile::remove(f.folder.file(QStringLiteral("Lyric.db")));
        f.userLyric(QStringLiteral("English"), QStringLiteral("New One.txt"));
        pick(w, 0);
        QCOMPARE(listed(w).size(), 5);
        QVERIFY(listed(w).contains(QStringLiteral("New One")));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void missingTitleListShowsTheStandardErrorAndStillCounts()
    {
        Window f;
        f.userLyric(QStringLiteral("Japanese"), QStringLiteral("Mine.txt"));
        TMyLibFrm& w = f.open();
        w.findChild<QCheckBox*>(QStringLiteral("chkDS"))->setChecked(false);
        // Index 3 is Japanese. The archive exists but has no title list for it, which is reported
        // as an error, unlike a missing archive.
        pick(w, 3);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].title, QStringLiteral("Melodrix"));
        QVERIFY2(shown[0].text.contains(QStringLiteral("Japanese.txt")) && shown[0].text.endsWith(u'.'),
            qPrintable(shown[0].text));
        QVERIFY(listed(w).isEmpty()); // the pass stopped before the user titles
        QCOMPARE(count(w), QStringLiteral("0 Lyric(s)"));
    }

    // With no archive at all, picking a language raises no box and the user's own titles are still
    // listed.
    void missingArchiveListsTheUserTitlesSilently()
    {
        Window f;
        QFile::remove(f.folder.file(QStringLiteral("Lyric.db")));
        f.userLyric(QStringLiteral("Indian"), QStringLiteral("Mine.txt"));
        TMyLibFrm& w = f.open();
        w.findChild<QCheckBox*>(QStringLiteral("chkDS"))->setChecked(false);
        pick(w, 1);
        QCOMPARE(listed(w), QStringList { QStringLiteral("Mine") });
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    // Without a catalogue the empty list says why, on either page; there is no box.
    void missingArchiveShowsAHintInTheEmptyList()
    {
        Window f;
        QFile::remove(f.folder.file(QStringLiteral("Lyric.db")));
        f.userLyric(QStringLiteral("Indian"), QStringLiteral("Mine.txt"));
        TMyLibFrm& w = f.open();
        const QString missing = QStringLiteral("No lyric catalogue found: Lyric.db is missing beside the program");
        QCOMPARE(hintOf(w, "Judul"), missing);
        w.findChild<QCheckBox*>(QStringLiteral("chkDS"))->setChecked(false);
        pick(w, 1);
        QCOMPARE(listed(w), QStringList { QStringLiteral("Mine") });
        QCOMPARE(hintOf(w, "Judul"), QString());
        // Korean has no user title here, so the list is empty again and the hint has to come back.
        pick(w, 4);
        QCOMPARE(hintOf(w, "Judul"), missing);
        QVERIFY(Dialogs::takeShown().isEmpty());

        // The fixture writes no Chord.db, so the chord page has its own missing catalogue to
        // report.
        w.showPage(SidePage::Chords);
        QCOMPARE(hintOf(w, "ChoList"),
            QStringLiteral("No chord catalogue found: Chord.db is missing beside the program"));

        // With the catalogue in place an empty list stays blank.
        Window with;
        TMyLibFrm& other = with.open();
        QVERIFY(listed(other).isEmpty());
        QCOMPARE(hintOf(other, "Judul"), QString());
    }

    // A language picked while "Don't load Lyric(s) until I Search It" is ticked leaves the
    // list empty: the list says what to do, until it lists something for another reason.
    void lazyBoxShowsAHintInTheEmptyList()
    {
        const QString lazy = QStringLiteral("Type words and press SEARCH, or press SHOW ALL to list every title");
        Window f;
        TMyLibFrm& w = f.open();
        PageDriver page(*w.lyricPage());
        QCOMPARE(hintOf(w, "Judul"), QString()); // no language picked yet
        pick(w, 0);
        QCOMPARE(hintOf(w, "Judul"), lazy);

        // A search that finds nothing says so by itself: the box is not the reason.
        page.get<QLineEdit>("txtSearch")->setText(QStringLiteral("nowhere"));
        page.click("btnSearch");
        QCOMPARE(hintOf(w, "Judul"), QString());
        page.get<QLineEdit>("txtSearch")->setText(QStringLiteral("love"));
        page.click("btnSearch");
        // The search matches inside words and ignores case: "love" finds both "glove" and "Love
        // Story".
        QCOMPARE(listed(w).size(), 2);
        QCOMPARE(hintOf(w, "Judul"), QString());
        pick(w, 4);
        QCOMPARE(hintOf(w, "Judul"), lazy);
        page.click("Button2"); // SHOW ALL
        QCOMPARE(listed(w), QStringList { QStringLiteral("Arirang") });
        QCOMPARE(hintOf(w, "Judul"), QString());

        // A search through the lyrics' texts empties the list while it runs.
        pick(w, 0);
        page.click("rbLyr");
        page.click("btnSearch");
        QCOMPARE(hintOf(w, "Judul"), QString());
        QTRY_VERIFY(!w.lyricPage()->isSearching());
        QCOMPARE(Dialogs::takeShown().size(), 1); // "Searching process Completed!"
        QCOMPARE(hintOf(w, "Judul"), QString());
        page.click("rbAT");

        // A language without titles has nothing to keep back; with the box clear, every
        // title is listed at once.
        pick(w, 1);
        QCOMPARE(hintOf(w, "Judul"), QString());
        w.findChild<QCheckBox*>(QStringLiteral("chkDS"))->setChecked(false);
        pick(w, 0);
        QCOMPARE(hintOf(w, "Judul"), QString());
    }

    // The catalogue rewritten in place (same name, same file, other content) while the
    // program has it open: every use ends with the new content or a clear error.
    void catalogueRewrittenInPlaceWhileOpen()
    {
        Window f;
        TMyLibFrm& w = f.open();
        PageDriver d(*w.lyricPage());
        w.findChild<QCheckBox*>(QStringLiteral("chkDS"))->setChecked(false);
        pick(w, 0);
        QVERIFY(d.clickTitle("Judul", QStringLiteral("Love Story")));
        QCOMPARE(d.text("Info"), QStringLiteral("a"));

        // The new file drops "glove", "What%3F" and "Hello", changes "Love Story" and adds
        // "Fresh". The page still holds the old title list, so the clicks below ask for entries
        // that may be gone or changed.
        makeCatalogue(f.folder.file(QStringLiteral("Lyric.db")),
            { { QStringLiteral("English"),
                { { QStringLiteral("Love Story"), "new words" }, { QStringLiteral("Fresh"), "fresh love" } } } });
        // Accepts either outcome of a click. A critical box must hold a full sentence, longer than
        // 10 characters and ending in a full stop. If the last box is not critical, or there is
        // none, the viewer must show one of `news`; with an empty list only an error passes. A
        // failing QVERIFY2 leaves just the lambda, but the test is still marked as failed.
        const auto clearOrNew = [&](const QString& what, const QStringList& news) {
            const auto shown = Dialogs::takeShown();
            for (const auto& box : shown) {
                if (box.icon == QMessageBox::Critical)
                    QVERIFY2(box.text.size() > 10 && box.text.endsWith(u'.'), qPrintable(what + ": " + box.text));
            }
            if (shown.isEmpty() || shown.last().icon != QMessageBox::Critical)
                QVERIFY2(news.contains(d.text("Info")), qPrintable(what + ": " + d.text("Info")));
        };
        QVERIFY(d.clickTitle("Judul", QStringLiteral("glove")));
        clearOrNew(QStringLiteral("gone title"), {});
        QVERIFY(d.clickTitle("Judul", QStringLiteral("Love Story")));
        clearOrNew(QStringLiteral("title"), { QStringLiteral("new words") });

        auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtSearch"));
        box->setText(QStringLiteral("love"));
        pressKey(box, Qt::Key_Return);
        // A title search works on the titles in memory, so the removed "glove" is still found and
        // the archive causes no error.
        QCOMPARE(listed(w), (QStringList { QStringLiteral("glove"), QStringLiteral("Love Story") }));
        QVERIFY(Dialogs::takeShown().isEmpty());

        d.click("rbLyr");
        d.click("lrcR");
        d.click("btnSearch");
        QTRY_VERIFY(!w.lyricPage()->isSearching());
        const auto shown = Dialogs::takeShown();
        QVERIFY(!shown.isEmpty());
        // Both endings, completed and aborted, begin with these words, and either is acceptable
        // after the rewrite.
        QVERIFY(shown.last().text.startsWith(QStringLiteral("Searching process")));
        for (const QString& title : listed(w))
            QVERIFY2(title == u"Love Story" || title == u"glove", qPrintable(title));

        // The next switch lists the new catalogue.
        d.click("Button2");
        // SHOW ALL has picked up the new title list, so the old titles are gone without the
        // language being picked again.
        QCOMPARE(listed(w), (QStringList { QStringLiteral("Fresh"), QStringLiteral("Love Story") }));
        QVERIFY(d.clickTitle("Judul", QStringLiteral("Fresh")));
        QCOMPARE(d.text("Info"), QStringLiteral("fresh love"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void userTitleLoadShowsTheBracketCount()
    {
        Window f;
        f.userLyric(QStringLiteral("Korean"), QStringLiteral("Mine.txt"));
        TMyLibFrm& w = f.open();
        const Language korean = lyricLanguages().at(4);
        w.lyricPage()->loadUserTitles(korean);
        // The label reads 0 although the next check finds one user title, so the bracketed number
        // is not the number of user titles.
        QCOMPARE(count(w), QStringLiteral("[ 0 ]"));
        QCOMPARE(w.lyricPage()->catalogue().userTitles(korean).toStringList(), QStringList { QStringLiteral("Mine") });
    }
};

// The test class has Q_OBJECT inside a .cpp file, so the moc output named after this file must be
// included after the class.
MELODRIX_GUI_TEST_MAIN(LyricCatalogueTest)
#include "LyricCatalogueTest.moc"
