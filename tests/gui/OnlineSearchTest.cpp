/*
 * Clicks and types on the main window's online search page and checks the web addresses its
 * buttons send out. Each test builds its own Window, whose constructor opens the page; controls
 * are then found by object name. search() fills the text box and clicks one site button, and the
 * resulting address is read back from the list kept by the test platform's desktop. order() ties
 * button names to screen positions, so the layout test and the empty box test walk the same twelve
 * buttons.
 */
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/GuiFixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace melodrix;
using namespace melodrix::test;

class OnlineSearchTest : public QObject {
    Q_OBJECT

    struct Window {
        // The main window is built from the platform and the folder, so both must be declared
        // before it. Members are destroyed in reverse order, so the window also goes first.
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w { p.platform, folder.paths() };
        QWidget* page = nullptr;

        Window()
        {
            w.show();
            QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("spdOLS")), Qt::LeftButton);
            // Read after the click, because the click is what makes the search page current.
            page = w.pages()->currentWidget();
        }
        QPushButton* site(const char* name) { return page->findChild<QPushButton*>(QLatin1String(name)); }
        void search(const QString& text, const char* button)
        {
            auto* box = page->findChild<QLineEdit*>(QStringLiteral("txtAST"));
            // keyClicks() adds to the text already in the box, so old text has to go first.
            box->clear();
            QTest::keyClicks(box, text);
            QTest::mouseClick(site(button), Qt::LeftButton);
        }
    };

    // The buttons in screen order, left to right and top to bottom.
    static QStringList order()
    {
        // The first nine names are the lyric sites and the last three the chord sites. The layout
        // test relies on this split when it picks captions by index.
        return { "sBitBtn8", "sBitBtn10", "sBitBtn18", "sBitBtn16", "sBitBtn17", "sBitBtn7", "sBitBtn15", "sBitBtn9",
            "sBitBtn14", "sBitBtn12", "sBitBtn11", "sBitBtn13" };
    }

private Q_SLOTS:
    // Runs before each test and each data row, so the test mode and the setting are in place
    // before a Window is built.
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("0"));
    }

    void pageHoldsTheTwelveSitesInOrder()
    {
        Window f;
        QCOMPARE(f.page->objectName(), QStringLiteral("shtOLS"));
        QCOMPARE(f.page->findChild<QGroupBox*>(QStringLiteral("GroupBox9"))->title(),
            QStringLiteral(" Artist && Song Title "));
        QCOMPARE(f.page->findChild<QGroupBox*>(QStringLiteral("GroupBox7"))->title(),
            QStringLiteral(" Find Lyric on ... "));
        QCOMPARE(f.page->findChild<QGroupBox*>(QStringLiteral("GroupBox8"))->title(),
            QStringLiteral(" Find Chord on ... "));
        QVERIFY(f.page->findChild<QLineEdit*>(QStringLiteral("txtAST"))->text().isEmpty());

        const QStringList lyricCaptions = { "AZLyrics", "LetsSingIt", "", "", "LyricsBox", "LyricsMode", "LyricWikia",
            "MetroLyrics", "MusixMatch" };
        const QStringList chordCaptions = { "AZChords", "Chordie", "Guitaretab" };
        QPoint last(-1, -1);
        for (int i = 0; i < 12; ++i) {
            QPushButton* b = f.site(qPrintable(order()[i]));
            QVERIFY2(b, qPrintable(order()[i]));
            // Index 8 is the last lyric caption; index 9 becomes chordCaptions[0]. An empty
            // caption means the button is only checked for a dot in its text.
            const QString expected = i < 9 ? lyricCaptions[i] : chordCaptions[i - 9];
            if (!expected.isEmpty())
                QCOMPARE(b->text(), expected);
            else
                QVERIFY(b->text().contains(u'.')); // a domain
            QVERIFY(!b->icon().isNull());
            QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
            // The button's help keyword holds its address, with %s where the typed text goes.
            QVERIFY(helpKeyword(b).contains(QStringLiteral("%s")));
            // Lyric rows of three, then the chord column from the top.
            const QPoint at = b->mapTo(f.page, QPoint(0, 0));
            // Button 9 must be tested first, since 9 % 3 is 0 and it would otherwise count as a
            // new lyric row. Examples: 3 must lie below 2, 4 right of 3 at the same height, 9
            // right of 8, and 10 below 9.
            if (i == 9)
                QVERIFY(at.x() > last.x());
            else if (i % 3 != 0 || i > 9)
                QVERIFY(i > 9 ? at.y() > last.y() : (at.x() > last.x() && at.y() == last.y()));
            else if (i > 0)
                QVERIFY(at.y() > last.y());
            last = at;
        }
        QVERIFY(helpKeyword(f.site("sBitBtn14")).startsWith(QStringLiteral("https://")));
        QVERIFY(helpKeyword(f.site("sBitBtn12")).startsWith(QStringLiteral("https://")));
        QVERIFY(helpKeyword(f.site("sBitBtn8")).startsWith(QStringLiteral("http://")));
    }

    void emptyBoxOpensNothing()
    {
        Window f;
        for (const QString& name : order())
            QTest::mouseClick(f.site(qPrintable(name)), Qt::LeftButton);
        // Twelve clicks with no text leave no address and no message box.
        QVERIFY(f.p.desktop.urls.isEmpty());
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void typedTextGoesIntoTheSitesAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tail"); // the end of the address, after the base
        QTest::newRow("entry-name escapes, blank kept") << "Rain/Snow: Why?"
                                                        << "sBitBtn8"
                                                        << "/search.php?q=Rain%2FSnow%3A Why%3F";
        // Blanks count as text: a box holding three of them still opens an address, unlike an
        // empty box.
        QTest::newRow("blanks only") << "   "
                                     << "sBitBtn7"
                                     << "/search.php?search=   ";
        QTest::newRow("ampersand escaped") << "Rock & Roll"
                                           << "sBitBtn9"
                                           << "/search.html?search=Rock %26 Roll";
        // The text lands in the middle of this address, so the tail also checks that the part
        // after it survives.
        QTest::newRow("between the keys") << "Let it be"
                                          << "sBitBtn15"
                                          << "/wiki/Special:Search?search=Let it be&fulltext=Search";
        QTest::newRow("last step of the path") << "Let it be"
                                               << "sBitBtn14"
                                               << "/search/Let it be";
        // The percent sign is escaped once: "100%" gives "100%25", not "100%2525".
        QTest::newRow("percent, number sign and plus") << "100% #1 C+C"
                                                       << "sBitBtn13"
                                                       << "/fetch/?type=tab&query=100%25 %231 C%2BC";
        QTest::newRow("repeated keys sent as they are")
            << "Hey Jude"
            << "sBitBtn11"
            << "/results.php?q=Hey Jude&np=0&ps=10&wf=2221&s=RPD&wf=2221&wm=wrd&type=&sp=1&sy=1&cat=&ul=&np=0";
        QTest::newRow("custom search engine") << "Hey Jude"
                                              << "sBitBtn12"
                                              << "&ie=UTF-8&q=Hey Jude";
    }

    void typedTextGoesIntoTheSitesAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, tail);
        Window f;
        f.search(typed, qPrintable(button));
        // A failed comparison leaves the test here, so the index 0 below is never used on an empty
        // list.
        QCOMPARE(f.p.desktop.urls.size(), 1);
        // Only the end is compared, so this test does not fix the host name; on failure the whole
        // address is printed.
        QVERIFY2(f.p.desktop.urls[0].endsWith(tail), qPrintable(f.p.desktop.urls[0]));
        QVERIFY(f.p.desktop.urls[0].startsWith(QStringLiteral("http")));
    }
};

MELODRIX_GUI_TEST_MAIN_ON_SCREEN(OnlineSearchTest, 1280, 1024)
#include "OnlineSearchTest.moc"
