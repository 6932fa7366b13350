/*
 * Exercises the lyric page from end to end: showing, saving and copying lyrics, searching titles
 * and texts, and adding, editing and deleting the user's own files. Window fills a folder with a
 * catalogue and two user lyrics, and its open() shows the window, picks a language and returns a
 * PageDriver that works the controls by name. Lyric searches run in the background, so tests wait
 * on isSearching() and then take the recorded message boxes. Where a search must be caught
 * half-way, BlockingLyric swaps a listed file for a pipe. It has to be created after the language
 * is picked and declared after the window, so that it is destroyed first and lets the search go.
 */
#include "gui/lyrics/LyricPage.h"

#include "core/text/EntryNames.h"
#include "gui/common/Dialogs.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// The line above and below the title in a new lyric's template. The page's own text is compared
// with it character by character, so the length matters.
const QString separator(57, u'=');

// Turns the bytes of an 8-bit lyric file into what the viewer returns for it: QPlainTextEdit hands
// out its text with "\n" line ends, while the files use "\r\n".
QString shown(const QByteArray& eightBit)
{
    return QString::fromLatin1(eightBit).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// A user lyric that blocks the search that reads it until the test writes its text:
// the file is listed as an ordinary file, then replaced by a pipe.
class BlockingLyric {
public:
    // The path must already be in the page's title list as an ordinary file. A failed mkfifo ends
    // the whole run, because a search that does not block would make the tests that use it
    // meaningless.
    explicit BlockingLyric(const QString& path)
        : m_path(path)
    {
        QFile::remove(path);
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            qFatal("mkfifo failed");
        // Holding both ends lets the reader open the pipe at once and keeps it waiting.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    }
    // A test that failed half-way may leave the search waiting on the pipe: let it go,
    // so that the window can close.
    ~BlockingLyric()
    {
        // Writes nothing and closes the held end; after an earlier release() it does nothing.
        release("");
        // A search that opens the pipe after the held end was closed would wait for a writer.
        // Opening and closing the write end once gives it an end of file. Without a reader, the
        // non-blocking open fails at once instead of hanging.
        const int writer = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        QFile::remove(m_path);
    }
    // Waits (without handling events) until the search has the pipe open: it then waits
    // on it. False after ten seconds.
    bool waitForReader() const
    {
        // The links in /proc/self/fd point to resolved paths, so the pipe's own path has to be
        // resolved too before the two can be compared.
        const QString target = QFileInfo(m_path).canonicalFilePath();
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            int open = 0;
            // Each open descriptor of this process is a link in that folder. QDir::System is
            // needed because Qt files links to pipes under system entries. The object's own
            // descriptor accounts for one match, so after release() this count could no longer
            // reach two.
            for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files))
                open += fd.symLinkTarget() == target;
            if (open >= 2) // this end and the reader's
                return true;
            // Gives the search's threads time to run without entering the event loop, so whatever
            // the search has sent stays queued.
            QThread::yieldCurrentThread();
        }
        return false;
    }
    // The reader receives the text and then, once this end is closed, the end of the file. The
    // text goes out in a single non-blocking write, so it must fit into the pipe's buffer. A
    // second call does nothing.
    void release(const QByteArray& text)
    {
        if (m_fd < 0)
            return;
        if (!text.isEmpty() && ::write(m_fd, text.constData(), size_t(text.size())) != text.size())
            qWarning("short write");
        ::close(m_fd);
        // Marks the pipe as released. Otherwise the destructor would close the same number again,
        // which may by then belong to another file.
        m_fd = -1;
    }

private:
    QString m_path;
    // -1 once the pipe has been released.
    int m_fd = -1;
};

} // namespace

class LyricPageTest : public QObject {
    Q_OBJECT

private:
    // Sets up the lyrics for most tests here. The constructor only writes files, so a test can
    // still add, replace or remove lyrics before it calls open().
    struct Window : TestWindow {

        Window()
        {
            // English is sound; Indian holds the damaged entries.
            const QList<QPair<QString, QByteArray>> english {
                { "Love Story", lyricText("Love Story", "I love you, my story") },
                { "Glove", lyricText("Glove", "you, I love") },
                { "Slow", lyricText("Slow", "slowly") },
                { "What%3F", lyricText("What?", "what") },
                { "Rock & Roll", lyricText("Rock & Roll", "rock") },
                { "AC%2FDC", lyricText("AC/DC", "thunder") },
                { "..", lyricText("..", "dots") },
                { "Wide", utf16le("x\r\nWide さくら\r\n=== さくら ===\r\n\r\nさくら love you") },
            };
            const QList<QPair<QString, QByteArray>> indian {
                { "Amar", lyricText("Amar", "love") },
                { "Missing", QByteArray() }, // listed, but no entry
                { "Empty", "" },
                { "Odd", utf16le("a\r\nb\r\nthird") + "x" },
                { "Mark", "\xFF\xFE" },
            };
            QList<ZipEntry> entries;
            // Each language becomes one text entry per lyric plus a title list named after the
            // language, with one title per line.
            for (const auto& [language, texts] :
                { std::pair { QString("English"), english }, std::pair { QString("Indian"), indian } }) {
                QByteArray list;
                for (const auto& [title, text] : texts) {
                    list += title.toLatin1() + "\r\n";
                    // "Missing" gets a line in the list but no entry, which produces the read
                    // error that two tests need. For the others, the listed name is decoded and
                    // encoded again to form the entry's name: "What%3F" stands for the title
                    // "What?".
                    if (title != "Missing")
                        entries.append(
                            ZipEntry { language + "/" + EncodeEntryName(DecodeEntryNames(title)) + ".txt", text });
                }
                entries.append(ZipEntry { language + ".txt", list });
            }
            // Korean holds a single lyric, so a test can check a complete listing with one name.
            entries.append(ZipEntry { "Korean.txt", "Arirang\r\n" });
            entries.append(ZipEntry { "Korean/Arirang.txt", lyricText("Arirang", "arirang") });
            makeZip(folder.file("Lyric.db"), entries);
            // "Mine" exists only as a user lyric. "What%3F.txt" has the file name that the
            // catalogue title "What?" also encodes to, so the two titles lead to the same user
            // file.
            userLyric("Mine.txt", lyricText("Mine", "i love you"));
            userLyric("What%3F.txt", lyricText("What?", "mine what"));
        }
        void userLyric(const QString& name, const QByteArray& text, const QString& language = "English")
        {
            writeFile(userFile(name, language), text);
        }
        QString userFile(const QString& name, const QString& language = "English") const
        {
            return folder.file("MyLyric/" + language + "/" + name);
        }
        // The window with a language picked and, unless `lazy`, every title listed.
        PageDriver open(int language = 0, bool lazy = false)
        {
            // Picking a language reads the title list and the user folder, so files that should be
            // listed must be written before this call.
            openWindow();
            PageDriver d(*w->lyricPage());
            // A negative index leaves the page as it starts, with no language picked.
            if (language >= 0) {
                d.pick("CmbCat", language);
                if (!lazy)
                    d.click("Button2");
            }
            return d;
        }
        LyricPage& page() { return *w->lyricPage(); }
    };

    // Joins the texts of the boxes so that a single comparison checks both their number and their
    // wording: an unexpected second box would appear after " | ".
    static QString boxes(const QList<Dialogs::Shown>& shown)
    {
        QStringList texts;
        for (const auto& s : shown)
            texts.append(s.text);
        return texts.join(" | ");
    }

    static const char* const searchControls[5];

    // Returns while the search may still be running; the caller waits until isSearching() is
    // false. Lyric mode has to be chosen first, because the exact and random buttons are disabled
    // in title mode.
    static void startLyricSearch(PageDriver& d, const QString& query, bool exact)
    {
        d.click("rbLyr");
        d.click(exact ? "lrcE" : "lrcR");
        d.get<QLineEdit>("txtSearch")->setText(query);
        d.click("btnSearch");
    }

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
    }

    void viewerShowsCatalogueAndUserLyricsAndLetsOnlyUserLyricsBeEdited()
    {
        Window f;
        PageDriver d = f.open();
        QVERIFY(d.clickTitle("Judul", "Love Story"));
        QCOMPARE(d.text("Info"), shown(lyricText("Love Story", "I love you, my story")));
        // One digit per named control, in the order given: "00" means that both Delete and Edit
        // are disabled, as they must be for a catalogue lyric.
        QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "00");

        QVERIFY(d.clickTitle("Judul", "Mine"));
        QCOMPARE(d.text("Info"), shown(lyricText("Mine", "i love you")));
        QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "11");
        auto* info = d.get<QPlainTextEdit>("Info");
        // A newly shown lyric starts at the top with nothing selected, and stays read-only until
        // Edit is clicked.
        QCOMPARE(info->textCursor().position(), 0);
        QVERIFY(!info->textCursor().hasSelection());
        QVERIFY(info->isReadOnly());

        // The catalogue's What? is shown from the user's What%3F, which encodes alike.
        QVERIFY(d.clickTitle("Judul", "Slow"));
        // A catalogue lyric in between turns the buttons off, so the "11" after the next click
        // must come from "What?" itself.
        QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "00");
        QVERIFY(d.clickTitle("Judul", "What?"));
        QCOMPARE(d.text("Info"), shown(lyricText("What?", "mine what")));
        QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "11");
        QVERIFY(d.clickTitle("Judul", "What%3F"));
        QCOMPARE(d.text("Info"), shown(lyricText("What?", "mine what")));

        // Moving through the list with the keys shows each title too.
        d.get<QListView>("Judul")->setFocus();
        // "Slow" is listed just before "What%3F", so one step up from there reaches it.
        QTest::keyClick(d.get<QListView>("Judul"), Qt::Key_Up);
        QCOMPARE(d.selected("Judul"), QString("Slow"));
        QCOMPARE(d.text("Info"), shown(lyricText("Slow", "slowly")));
        QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "00");
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void catalogueEntries_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text"); // empty with an error
        QTest::addColumn<QString>("error");
        // The viewer replaces the first line with the third: the stored "x" gives way to "=== さくら
        // ===", and the second and third lines stay where they are.
        QTest::newRow("UTF-16 in full, third line first")
            << 0 << "Wide"
            << "=== さくら ===\nWide さくら\n=== さくら ===\n\nさくら love you"
            << "";
        QTest::newRow("empty") << 1 << "Empty"
                               << ""
                               << "";
        // The stray last byte is dropped. The lines "a", "b", "third" then become "third", "b",
        // "third".
        QTest::newRow("UTF-16 of an odd size") << 1 << "Odd"
                                               << "third\nb\nthird"
                                               << "";
        // The entry consists of the two bytes of the UTF-16 mark alone, and it shows as an empty
        // text instead of an error.
        QTest::newRow("only a mark") << 1 << "Mark"
                                     << ""
                                     << "";
        // The message names the entry with a backslash between the language and the title.
        QTest::newRow("missing") << 1 << "Missing"
                                 << ""
                                 << "Indian\\Missing.txt";
    }

    void catalogueEntries()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, error);
        Window f;
        // Both languages get a user lyric with the text "before". Showing it first gives the
        // viewer a known text and turns the buttons on, so the check after a failed click can tell
        // that neither has changed.
        f.userLyric("Mine.txt", "before", "Indian");
        f.userLyric("Mine.txt", "before");
        PageDriver d = f.open(language);
        QVERIFY(d.clickTitle("Judul", "Mine"));
        QVERIFY(d.clickTitle("Judul", title));
        const auto boxes = Dialogs::takeShown();
        if (error.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            QCOMPARE(d.text("Info"), text);
            QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "00");
        } else {
            // The viewer and the buttons stay as they were.
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].icon, QMessageBox::Critical);
            QVERIFY2(boxes[0].text.contains(error), qPrintable(boxes[0].text));
            QCOMPARE(d.text("Info"), "before");
            QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "11");
        }
    }

    void userFilesWithAMarkOrAFirstByteFF()
    {
        Window f;
        f.userLyric("Wide.txt", utf16le("=\r\nWide\r\n=\r\n\r\nさくら"));
        // A first byte of FF without FE after it is not a UTF-16 mark, so the file is read as
        // 8-bit text and its first line is replaced by the third as usual. In such literals, the
        // character after a hex escape must not be a hex digit, or it would become part of the
        // escape.
        f.userLyric("Y.txt", "\xFFy\r\nsecond\r\nthird");
        // A UTF-8 mark is not recognised: its three bytes show as the characters "ï»¿". The file
        // has one line, so there is no third line to replace the first.
        f.userLyric("Utf8.txt", "\xEF\xBB\xBFhi");
        PageDriver d = f.open();
        QVERIFY(d.clickTitle("Judul", "Wide")); // the user's file replaces the catalogue's
        QCOMPARE(d.text("Info"), "=\nWide\n=\n\nさくら");
        QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "11");
        QVERIFY(d.clickTitle("Judul", "Y"));
        QCOMPARE(d.text("Info"), "third\nsecond\nthird");
        QVERIFY(d.clickTitle("Judul", "Utf8"));
        QCOMPARE(d.text("Info"), "ï»¿hi");
    }

    void wordWrapFollowsItsBox()
    {
        Window f;
        PageDriver d = f.open();
        auto* info = d.get<QPlainTextEdit>("Info");
        QCOMPARE(info->lineWrapMode(), QPlainTextEdit::NoWrap);
        d.click("WW");
        QCOMPARE(info->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Wrapped lines fit the width of the viewer, so the horizontal bar is switched off, and it
        // returns as needed when wrapping ends.
        QCOMPARE(info->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        d.click("WW");
        QCOMPARE(info->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(info->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }

    void saveAsTextFileWritesTheShownTextIntoOutput()
    {
        Window f;
        // Output is looked up in this folder and not in the one that holds the catalogue; the
        // checks below read the files from here.
        WorkingFolder here;
        QDir().mkpath(here.file("Output"));
        PageDriver d = f.open();

        QVERIFY(d.clickTitle("Judul", "Love Story"));
        // An existing file of the same name is replaced without a question, which the check for no
        // boxes further down confirms.
        writeFile(here.file("Output/Love Story.txt"), "old");
        d.click("BitBtn1");
        QCOMPARE(readFile(here.file("Output/Love Story.txt")), lyricText("Love Story", "I love you, my story"));
        QVERIFY(d.clickTitle("Judul", "Wide")); // text beyond the code page
        d.click("BitBtn1");
        // This text does not fit the 8-bit code page, so the file is written as UTF-16 with "\r\n"
        // line ends. It is the text as shown, with the first line already replaced, and not the
        // catalogue's bytes.
        QCOMPARE(readFile(here.file("Output/Wide.txt")),
            utf16le("=== さくら ===\r\nWide さくら\r\n=== さくら ===\r\n\r\nさくら love you"));
        QVERIFY(Dialogs::takeShown().isEmpty());

        // Titles that would leave the folder are refused.
        for (const char* title : { "AC/DC", ".." }) {
            QVERIFY(d.clickTitle("Judul", title));
            d.click("BitBtn1");
            const auto boxes = Dialogs::takeShown();
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].text.contains(title), qPrintable(boxes[0].text));
        }
        // Hidden files are included because a name made from ".." would start with a dot and be
        // left out of a plain listing.
        QCOMPARE(QDir(here.file("Output")).entryList(QDir::Files | QDir::Hidden),
            (QStringList { "Love Story.txt", "Wide.txt" }));
        QVERIFY(!QFile::exists(here.file("DC.txt")));

        // Without the Output folder the save fails with the standard error.
        QDir(here.file("Output")).removeRecursively();
        QVERIFY(d.clickTitle("Judul", "Love Story"));
        d.click("BitBtn1");
        const auto boxes = Dialogs::takeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QVERIFY2(boxes[0].text.contains("Love Story.txt"), qPrintable(boxes[0].text));
        // A failed save must not create the folder as a side effect.
        QVERIFY(!QFile::exists(here.file("Output")));
    }

    void copyAndWatchActOnTheShownTitle()
    {
        Window f;
        PageDriver d = f.open();
        QGuiApplication::clipboard()->setText("before");
        d.click("BitBtn2"); // empty viewer
        // Copying from an empty viewer leaves the clipboard alone instead of clearing it.
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
        d.click("btnWatch"); // nothing selected
        QVERIFY(f.p.desktop.urls.isEmpty());

        QVERIFY(d.clickTitle("Judul", "Rock & Roll"));
        d.click("BitBtn2");
        QCOMPARE(QGuiApplication::clipboard()->text(), shown(lyricText("Rock & Roll", "rock")));
        d.click("btnWatch");
        QCOMPARE(f.p.desktop.urls.size(), 1);
        // Spaces become "+" and the ampersand becomes "%26"; a bare "&" would end the query after
        // "Rock ". Only the end of the address is compared.
        QVERIFY2(f.p.desktop.urls[0].endsWith("/results?search_query=Rock+%26+Roll"), qPrintable(f.p.desktop.urls[0]));
        QCOMPARE(d.get<QToolButton>("btnWatch")->toolTip(), "Watch This Song On YouTube");
    }

    void titleSearchFiltersTheMergedList()
    {
        Window f;
        // The list starts empty because the box is still ticked, so the rows found below come from
        // the search alone.
        PageDriver d = f.open(0, true);
        auto* box = d.get<QLineEdit>("txtSearch");
        QTest::keyClicks(box, "love");
        d.click("btnSearch");
        QCOMPARE(d.titles("Judul"), (QStringList { "Glove", "Love Story" }));
        QCOMPARE(d.get<QLabel>("JJ")->text(), "2 Lyric(s)");

        // Enter searches and clears the viewer; Escape empties the box.
        QVERIFY(d.clickTitle("Judul", "Glove"));
        box->setText("LOVE STORY");
        pressKey(box, Qt::Key_Return);
        QCOMPARE(d.titles("Judul"), QStringList { "Love Story" });
        QCOMPARE(d.text("Info"), "");
        pressKey(box, Qt::Key_Escape);
        QCOMPARE(box->text(), "");

        // A title search takes the query as typed: two spaces do not match the single one in "Love
        // Story". A blank or empty query lists nothing rather than everything. Qt::Key_Enter is
        // the keypad's key, while Qt::Key_Return above is the main one.
        for (const char* query : { "love  story", "   ", "" }) {
            box->setText(query);
            pressKey(box, Qt::Key_Enter);
            QVERIFY2(d.titles("Judul").isEmpty(), query);
            QCOMPARE(d.get<QLabel>("JJ")->text(), "0 Lyric(s)");
        }
        // With nothing selected, showing a title changes nothing.
        f.page().JudulClick();
        QCOMPARE(d.text("Info"), "");
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void showAllListsEveryTitleAndKeepsTheLazyBoxChecked()
    {
        Window f;
        PageDriver d = f.open(4, true);
        QVERIFY(d.titles("Judul").isEmpty());
        d.click("Button2");
        QCOMPARE(d.titles("Judul"), QStringList { "Arirang" });
        QCOMPARE(d.get<QLabel>("JJ")->text(), "1 Lyric(s)");
        // SHOW ALL works once, past the ticked box, and does not change the setting.
        QVERIFY(d.get<QCheckBox>("chkDS")->isChecked());
    }

    void searchModeSwitchesTheHintAndTheExactAndRandomButtons()
    {
        Window f;
        PageDriver d = f.open();
        auto* box = d.get<QLineEdit>("txtSearch");
        QCOMPARE(d.enabled({ "lrcE", "lrcR" }), "00");
        // Exact is the initial choice and stays down even while the button is disabled.
        QVERIFY(d.get<QToolButton>("lrcE")->isChecked());
        QCOMPARE(d.get<QToolButton>("lrcE")->toolTip(), "Exact Lyric");
        QCOMPARE(d.get<QToolButton>("lrcR")->toolTip(), "Random Lyric");
        d.click("rbLyr");
        QCOMPARE(d.enabled({ "lrcE", "lrcR" }), "11");
        QCOMPARE(box->placeholderText(), "Type song lyric here!");
        d.click("lrcR");
        QVERIFY(!d.get<QToolButton>("lrcE")->isChecked());
        d.click("rbAT");
        QCOMPARE(d.enabled({ "lrcE", "lrcR" }), "00");
        QCOMPARE(box->placeholderText(), "Type artist name or song title here!");
        QVERIFY(d.get<QToolButton>("lrcR")->isChecked()); // which is down does not change

        // A call that asks for no hint leaves it.
        d.click("rbLyr");
        // setChecked() does not emit clicked(), so the page's click handler runs only through the
        // direct call on the next line.
        d.get<QRadioButton>("rbAT")->setChecked(true);
        f.page().rbATClick(LyricPage::SearchCue::Unchanged);
        QCOMPARE(box->placeholderText(), "Type song lyric here!");
        QCOMPARE(d.enabled({ "lrcE", "lrcR" }), "00");
    }

    void lyricSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("found");
        // User lyrics are matched word by word in either mode.
        QTest::newRow("E phrase") << "i love you" << true << QStringList { "Love Story", "Mine" };
        QTest::newRow("E words in a user lyric only") << "you love" << true << QStringList { "Mine" };
        // Each of the four texts holds both words in some order, "Wide" as "love you". In the
        // exact row above, "Mine" alone remains, since no catalogue text has "you love" as a
        // phrase.
        QTest::newRow("R words") << "you love" << false << QStringList { "Glove", "Love Story", "Mine", "Wide" };
        QTest::newRow("UTF-16 decoded") << "さくら" << false << QStringList { "Wide" };
        // An empty query finds nothing but still ends with the usual message.
        QTest::newRow("empty query") << "" << true << QStringList {};
    }

    void lyricSearch()
    {
        QFETCH(QString, query);
        QFETCH(bool, exact);
        QFETCH(QStringList, found);
        Window f;
        PageDriver d = f.open(0, true);
        startLyricSearch(d, query, exact);
        // QTRY_VERIFY runs the event loop while it waits, which lets the search's finds and its
        // end reach the page.
        QTRY_VERIFY(!f.page().isSearching());
        QCOMPARE(boxes(Dialogs::takeShown()), "Searching process Completed!");
        QCOMPARE(d.titles("Judul"), found);
        QCOMPARE(d.get<QLabel>("JJ")->text(), QString("%1 Lyric(s)").arg(found.size()));
        QCOMPARE(d.get<QPushButton>("btnSearch")->text(), "SEARCH");
        QCOMPARE(d.enabled({ "CmbCat", "Button2", "Judul", "lrcE", "lrcR" }), "11111");
    }

    // The first lyric search of a language builds its index in the background, with its
    // progress under the search modes; searches after that go through it and list what
    // reading every lyric lists.
    void searchesThroughTheIndexListWhatReadingListed()
    {
        Window f;
        PageDriver d = f.open(0, true);
        const QString index = f.folder.file("Cache/Lyric-English.index");
        const std::pair<QString, bool> searches[]
            = { { "love you", true }, { "you love", false }, { "さくら", false }, { "i love you", false } };
        QList<QStringList> read;
        // This round does not wait for the index, so its results serve as the reference for the
        // second one.
        for (const auto& [query, exact] : searches) {
            startLyricSearch(d, query, exact);
            QTRY_VERIFY(!f.page().isSearching());
            read.append(d.titles("Judul"));
            Dialogs::takeShown();
        }
        // Both waits must be over before the second round: the file must exist and the progress
        // label must be gone. Otherwise a repeated search might still read the lyrics one by one
        // and prove nothing about the index.
        QTRY_VERIFY(QFileInfo::exists(index));
        QTRY_VERIFY(d.get<QLabel>("indexLabel")->isHidden());
        for (size_t i = 0; i < std::size(searches); ++i) {
            startLyricSearch(d, searches[i].first, searches[i].second);
            QTRY_VERIFY(!f.page().isSearching());
            QCOMPARE(boxes(Dialogs::takeShown()), "Searching process Completed!");
            QCOMPARE(d.titles("Judul"), read.at(qsizetype(i)));
        }
        // Two rounds that both found nothing would agree as well, so this makes sure that the
        // searches have real finds.
        QVERIFY(read.at(0).contains("Love Story"));
    }

    void abortingListsNothingAfterIt()
    {
        Window f;
        f.userLyric("Slow One.txt", "x");
        f.userLyric("Slow Two.txt", "x");
        PageDriver d = f.open(0, true);
        // The files were listed as ordinary ones when the page opened and become pipes now. It
        // takes two to stop the search, because one blocked reader would leave the other thread
        // free to finish the list.
        BlockingLyric one(f.userFile("Slow One.txt"));
        BlockingLyric two(f.userFile("Slow Two.txt"));
        startLyricSearch(d, "love", false);

        // Finds come in while the search runs, in the list's order; the controls that feed
        // it are off. The count tells how far it has got.
        QTRY_VERIFY(d.titles("Judul").contains("Love Story"));
        const QRegularExpression progress("^Searched (\\d+) of (\\d+): (\\d+) found$");
        QTRY_VERIFY(progress.match(d.get<QLabel>("JJ")->text()).hasMatch());
        const QRegularExpressionMatch so = progress.match(d.get<QLabel>("JJ")->text());
        // The total is the number of titles in the merged list, so the user's lyrics are counted
        // along with the catalogue's.
        QCOMPARE(so.captured(2).toInt(), f.page().catalogue().all().size());
        QVERIFY(so.captured(1).toInt() <= so.captured(2).toInt());
        QCOMPARE(so.captured(3).toInt(), d.titles("Judul").size());
        // Only the first two rows are certain. "Mine" also matches and comes next in the list, and
        // it may or may not have arrived by now.
        QCOMPARE(d.titles("Judul").mid(0, 2), (QStringList { "Glove", "Love Story" }));
        QVERIFY(f.page().isSearching());
        QCOMPARE(d.get<QPushButton>("btnSearch")->text(), "ABORT");
        QCOMPARE(d.enabled({ "CmbCat", "Button2", "Judul", "lrcE", "lrcR" }), "00000");
        // These stay usable during a search; the search button and Enter are what abort it.
        QCOMPARE(d.enabled({ "txtSearch", "btnSearch", "rbAT", "rbLyr", "BitBtn1", "btnAdd", "chkDS" }), "1111111");

        // Enter in lyric mode acts as ABORT: the list empties at once, the rest waits.
        pressKey(d.get<QLineEdit>("txtSearch"), Qt::Key_Return);
        QCOMPARE(d.titles("Judul"), QStringList {});
        QCOMPARE(d.get<QPushButton>("btnSearch")->text(), "SEARCH");
        // The button already offers SEARCH again, but the threads are still waiting on the pipes.
        // The list and the language box therefore stay off until the search has really ended.
        QCOMPARE(d.enabled({ "CmbCat", "Button2", "Judul", "lrcE", "lrcR" }), "00000");
        QVERIFY(Dialogs::takeShown().isEmpty());

        // The titles in hand (two: the search reads on two threads) match, and are not
        // listed: nothing is after ABORT.
        one.release("love");
        two.release("love");
        QTRY_VERIFY(!f.page().isSearching());
        QCOMPARE(boxes(Dialogs::takeShown()), "Searching process ABORTED!");
        QCOMPARE(d.titles("Judul"), QStringList {});
        QCOMPARE(d.get<QLabel>("JJ")->text(), "0 Lyric(s)");
        QCOMPARE(d.enabled({ "CmbCat", "Button2", "Judul", "lrcE", "lrcR" }), "11111");
    }

    // Finds that the search had sent before ABORT, and that wait in the event queue
    // because the window was busy, are not listed after it.
    void abortDropsTheFindsAlreadyOnTheirWay()
    {
        // Uses the plain fixture, since this test needs a catalogue of its own with many matching
        // lyrics.
        TestWindow f;
        QList<QPair<QString, QByteArray>> many;
        // The four-digit padding keeps the names in numeric order, from "Love 0000" to "Love
        // 1499", and "Zz Slow" sorts after them all.
        for (int i = 0; i < 1500; ++i)
            many.append({ QString("Love %1").arg(i, 4, 10, QChar('0')), "love" });
        makeCatalogue(f.folder.file("Lyric.db"), { { "English", many } });
        writeFile(f.folder.file("MyLyric/English/Zz Slow.txt"), "x");
        f.openWindow();
        PageDriver d(*f.w->lyricPage());
        d.pick("CmbCat", 0);
        BlockingLyric slow(f.folder.file("MyLyric/English/Zz Slow.txt")); // the last title
        startLyricSearch(d, "love", false);
        // The window takes no events until the search has sent every catalogue find and
        // waits on the last title.
        QVERIFY(slow.waitForReader());
        pressKey(d.get<QLineEdit>("txtSearch"), Qt::Key_Return); // ABORT
        QCOMPARE(d.get<QPushButton>("btnSearch")->text(), "SEARCH");
        // The last text matches the query too, so an empty list shows that neither the queued
        // finds nor a late one got in.
        slow.release("love");
        QTRY_VERIFY(!f.w->lyricPage()->isSearching());
        QCOMPARE(boxes(Dialogs::takeShown()), "Searching process ABORTED!");
        QCOMPARE(d.titles("Judul"), QStringList {});
        QCOMPARE(d.get<QLabel>("JJ")->text(), "0 Lyric(s)");
    }

    void titleSearchDuringALyricSearchListsAtOnceWhileTheLyricSearchGoesOn()
    {
        Window f;
        QFile::remove(f.userFile("Mine.txt")); // so that the user's finds are only the one
        f.userLyric("Slow One.txt", "x");
        PageDriver d = f.open(0, true);
        BlockingLyric slow(f.userFile("Slow One.txt"));
        startLyricSearch(d, "love", false);
        QTRY_VERIFY(d.titles("Judul").contains("Love Story"));

        // In title mode the same button starts a title search instead of aborting the lyric search
        // that is still running.
        d.click("rbAT");
        d.click("btnSearch");
        QCOMPARE(d.titles("Judul"), (QStringList { "Glove", "Love Story" }));
        QCOMPARE(d.get<QPushButton>("btnSearch")->text(), "ABORT");

        slow.release("all my love");
        QTRY_VERIFY(!f.page().isSearching());
        QCOMPARE(boxes(Dialogs::takeShown()), "Searching process Completed!");
        // "Glove" and "Love Story" are found by both searches but appear once. "Wide" comes after
        // the blocked title, and its find is added behind it when the lyric search goes on.
        QCOMPARE(d.titles("Judul"), (QStringList { "Glove", "Love Story", "Slow One", "Wide" }));
        QCOMPARE(d.enabled({ "lrcE", "lrcR" }), "11"); // although artist-and-title mode is on
    }

    void anUnreadableLyricEndsTheSearchAsAbortedAndKeepsTheFinds_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QStringList>("found");
        // "Missing" sorts after "Amar", so that find is already listed when the read fails and it
        // must stay.
        QTest::newRow("catalogue entry missing") << 1 << "Indian\\Missing.txt" << QStringList { "Amar" };
        // The search goes in the list's order: "Wide" comes after "Mine".
        QTest::newRow("user file deleted") << 0 << "Mine.txt" << QStringList { "Glove", "Love Story" };
    }

    void anUnreadableLyricEndsTheSearchAsAbortedAndKeepsTheFinds()
    {
        QFETCH(int, language);
        QFETCH(QString, named);
        QFETCH(QStringList, found);
        Window f;
        // Opening the page puts "Mine" into its title list. The file is deleted only afterwards,
        // so the search meets a title without a file. In the Indian row this deletion has no
        // effect.
        PageDriver d = f.open(language, true);
        QFile::remove(f.userFile("Mine.txt")); // behind the program's back
        startLyricSearch(d, "love", false);
        QTRY_VERIFY(!f.page().isSearching());
        const auto shown = Dialogs::takeShown();
        // The error comes first and names the lyric, followed by the message that ends the search.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QVERIFY2(shown[0].text.contains(named), qPrintable(shown[0].text));
        QCOMPARE(shown[1].text, "Searching process ABORTED!");
        QCOMPARE(d.titles("Judul"), found);
    }

    void closingTheWindowStopsARunningSearchWithoutAMessage()
    {
        Window f;
        PageDriver d = f.open(0, true);
        d.click("rbLyr");
        d.get<QLineEdit>("txtSearch")->setText("love");
        f.page().btnSearchClick();
        QVERIFY(f.page().isSearching());
        // A running search does not keep the window from closing, and it has stopped by the time
        // close() returns.
        QVERIFY(f.w->close());
        QVERIFY(!f.page().isSearching());
        QCOMPARE(d.get<QPushButton>("btnSearch")->text(), "SEARCH");
        QCoreApplication::processEvents(); // whatever the search had on its way
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void addAndSaveWriteAUserLyricUnderItsEncodedTitle()
    {
        Window f;
        PageDriver d = f.open(-1);
        const auto buttons = { "btnAdd", "btnDel", "btnEdit", "btnSave", "btnCancel" };
        // The digits follow the order of the list above: Add, Delete, Edit, Save, Cancel. At the
        // start only Add is enabled.
        QCOMPARE(d.enabled(buttons), "10000");
        d.click("btnAdd"); // no language yet
        QCOMPARE(d.enabled(buttons), "10000");
        QCOMPARE(d.text("Info"), "");

        d.pick("CmbCat", 0);
        d.click("btnAdd");
        QCOMPARE(d.enabled(buttons), "00011");
        // The template is a separator, an empty line for the title, another separator and a blank
        // line before the lyric itself.
        QCOMPARE(d.text("Info"), separator + "\n\n" + separator + "\n\n");
        QVERIFY(!d.get<QPlainTextEdit>("Info")->isReadOnly());
        d.typeTitle("Info", "What? Now");
        d.get<QPlainTextEdit>("Info")->moveCursor(QTextCursor::End);
        QTest::keyClicks(d.get<QPlainTextEdit>("Info"), "la la");
        d.click("btnSave");
        // The question mark is encoded in the file name, as "%3F", but stays as typed in the text.
        // The viewer's line ends are written as "\r\n".
        QCOMPARE(readFile(f.userFile("What%3F Now.txt")),
            (separator + "\r\nWhat? Now\r\n" + separator + "\r\n\r\nla la").toLatin1());
        QCOMPARE(d.enabled(buttons), "11100");
        QVERIFY(d.get<QPlainTextEdit>("Info")->isReadOnly());
        QVERIFY(Dialogs::takeShown().isEmpty());

        // Listed after SHOW ALL, under its file name.
        QVERIFY(!d.titles("Judul").contains("What%3F Now"));
        d.click("Button2");
        QVERIFY(d.titles("Judul").contains("What%3F Now"));
    }

    void saveEdgeCases_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file"); // written, or empty
        QTest::addColumn<QString>("error"); // shown, or empty
        QTest::addColumn<QString>("after"); // button states after Save
        // A Save that fails goes on editing, so that the title or the folder can be put right.
        QTest::newRow("empty title line") << 0 << ""
                                          << ""
                                          << ""
                                          << "00011";
        // The title goes into the file name unchanged, but the text no longer fits the 8-bit code
        // page and is written as UTF-16.
        QTest::newRow("beyond the code page") << 0 << "さくら"
                                              << "さくら.txt"
                                              << ""
                                              << "11100";
        // A backslash is refused although Linux would accept it in a file name.
        QTest::newRow("backslash") << 0 << "up\\..\\x"
                                   << ""
                                   << "up\\..\\x"
                                   << "00011";
        QTest::newRow("only dots") << 0 << ".."
                                   << ""
                                   << ".."
                                   << "00011";
        // Save does not create a missing language folder; it reports the file that it could not
        // write.
        QTest::newRow("language folder missing") << 4 << "Hello"
                                                 << ""
                                                 << "Hello.txt"
                                                 << "00011";
    }

    void saveEdgeCases()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, file);
        QFETCH(QString, error);
        QFETCH(QString, after);
        Window f;
        // Only the last row uses Korean; for the English rows this changes nothing.
        QDir(f.folder.file("MyLyric/Korean")).removeRecursively();
        PageDriver d = f.open(language, true);
        d.click("btnAdd");
        if (!title.isEmpty())
            d.typeTitle("Info", title);
        d.click("btnSave");
        QCOMPARE(d.enabled({ "btnAdd", "btnDel", "btnEdit", "btnSave", "btnCancel" }), after);
        const auto shown = Dialogs::takeShown();
        if (error.isEmpty()) {
            QVERIFY(shown.isEmpty());
        } else {
            // No box has been taken since the window opened, so a single one also shows that
            // picking a language without a user folder raises no message.
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
            QVERIFY2(shown[0].text.contains(error), qPrintable(shown[0].text));
            QVERIFY(d.text("Info").contains(title)); // the typed text stays, editable
            QVERIFY(!d.get<QPlainTextEdit>("Info")->isReadOnly());
        }
        // The two files come from the fixture. Comparing the whole folder, hidden files included,
        // also catches a file written under a wrong name.
        QStringList expected { "Mine.txt", "What%3F.txt" };
        if (!file.isEmpty()) {
            expected.append(file);
            QCOMPARE(readFile(f.userFile(file)), utf16le(separator + "\r\n" + title + "\r\n" + separator + "\r\n\r\n"));
        }
        QCOMPARE(QDir(f.folder.file("MyLyric/English")).entryList(QDir::Files | QDir::Hidden), expected);
        // Nothing may land beside the catalogue either, for example through a title such as "..".
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList { "Lyric.db" });
    }

    void editCancelAndSavingAShownCatalogueLyric()
    {
        Window f;
        PageDriver d = f.open();
        const auto buttons = { "btnAdd", "btnDel", "btnEdit", "btnSave", "btnCancel" };

        // A changed title line saves a new file; the old one stays.
        QVERIFY(d.clickTitle("Judul", "Mine"));
        d.click("btnEdit");
        QCOMPARE(d.enabled(buttons), "00011");
        d.typeTitle("Info", "Mine Two");
        d.click("btnSave");
        // The edited title line decides the file name, and the rest of the lyric is carried over
        // unchanged.
        QCOMPARE(readFile(f.userFile("Mine Two.txt")), lyricText("Mine Two", "i love you"));
        QVERIFY(QFile::exists(f.userFile("Mine.txt")));

        // Cancel after Add leaves the template, read-only.
        d.click("btnAdd");
        d.click("btnCancel");
        QCOMPARE(d.enabled(buttons), "11100");
        QCOMPARE(d.text("Info"), separator + "\n\n" + separator + "\n\n");
        QVERIFY(d.get<QPlainTextEdit>("Info")->isReadOnly());

        // A title picked while adding replaces the text and stays editable; saved, the
        // user's copy replaces the catalogue title after the next listing.
        d.click("btnAdd");
        QVERIFY(d.clickTitle("Judul", "Love Story"));
        QVERIFY(!d.get<QPlainTextEdit>("Info")->isReadOnly());
        QCOMPARE(d.enabled(buttons), "00011");
        d.click("btnSave");
        // The text shown from the catalogue is written back byte for byte, since it fits the code
        // page and its line ends are restored.
        QCOMPARE(readFile(f.userFile("Love Story.txt")), lyricText("Love Story", "I love you, my story"));
        d.click("Button2");
        QCOMPARE(d.titles("Judul").count("Love Story"), 1);
        QVERIFY(d.clickTitle("Judul", "Love Story"));
        // The title now belongs to the user's file, so it can be edited and deleted, which the
        // catalogue's version could not.
        QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "11");
    }

    void deleteAsksThenDropsTheTitleEverywhere()
    {
        Window f;
        PageDriver d = f.open();
        QVERIFY(d.clickTitle("Judul", "Mine"));
        const QString count = d.get<QLabel>("JJ")->text();

        // The answer has to be set before the click, because in test mode the question is answered
        // without waiting for anyone.
        Dialogs::setNextAnswer(QMessageBox::No);
        d.click("btnDel");
        auto asked = Dialogs::takeShown();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].icon, QMessageBox::Question);
        QCOMPARE(asked[0].text, "Are you sure you want to Delete this Lyric?\n\nMine");
        QVERIFY(QFile::exists(f.userFile("Mine.txt")));
        QVERIFY(d.titles("Judul").contains("Mine"));

        Dialogs::setNextAnswer(QMessageBox::Yes);
        d.click("btnDel");
        QVERIFY(!QFile::exists(f.userFile("Mine.txt")));
        QVERIFY(!d.titles("Judul").contains("Mine"));
        // The title must also leave the merged list and the user titles in memory. If it stayed
        // there, the next lyric search would try to read the deleted file and end as aborted.
        QVERIFY(!f.page().catalogue().all().toStringList().contains("Mine"));
        QVERIFY(!f.page().catalogue().userTitles(lyricLanguages().at(0)).toStringList().contains("Mine"));
        // The viewer keeps the deleted lyric's text, so it can still be copied.
        QCOMPARE(d.text("Info"), shown(lyricText("Mine", "i love you")));
        QCOMPARE(d.get<QLabel>("JJ")->text(), QString("%1 Lyric(s)").arg(d.titles("Judul").size()));
        QVERIFY(d.get<QLabel>("JJ")->text() != count);
        QCOMPARE(d.enabled({ "btnDel", "btnEdit" }), "11");
        // Drops the second question, so that the check after the search sees only the search's own
        // message.
        Dialogs::takeShown();

        // A search right after does not trip over the deleted file.
        startLyricSearch(d, "love you", false);
        QTRY_VERIFY(!f.page().isSearching());
        QCOMPARE(boxes(Dialogs::takeShown()), "Searching process Completed!");
        // The same words find "Mine" as well while its file exists, so its absence is the only
        // difference the deletion makes.
        QCOMPARE(d.titles("Judul"), (QStringList { "Glove", "Love Story", "Wide" }));

        // With nothing selected Delete asks nothing.
        d.click("btnDel");
        QVERIFY(Dialogs::takeShown().isEmpty());
    }
};

// The class carries Q_OBJECT in a .cpp file, so its moc output is included here, after the full
// definition.
MELODRIX_GUI_TEST_MAIN(LyricPageTest)
#include "LyricPageTest.moc"
