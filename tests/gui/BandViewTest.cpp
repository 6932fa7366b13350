#include "gui/common/Dialogs.h"
#include "gui/shell/TMyLibFrm.h"
#include "gui/stage/AudienceView.h"
#include "gui/stage/PerformanceView.h"
#include "gui/stage/SetsPage.h"
#include "gui/stage/SharePanel.h"
#include "gui/viewer/SheetViewer.h"
#include "support/Controls.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QTcpSocket>
#include <QToolButton>
#include <QtTest>
#include <QWebSocket>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// What a follower hears, as JSON objects, the keep-alive words left out.
struct Follower {
    explicit Follower(const QUrl& page)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.value(QStringLiteral("type")).toString() != QStringLiteral("alive"))
                heard.append(message);
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        QUrl live = page;
        live.setScheme(QStringLiteral("ws"));
        live.setPath(page.path() + QStringLiteral("live"));
        socket.open(live);
    }
    QWebSocket socket;
    QList<QJsonObject> heard;
    bool closed = false;
};

// The set "Gig" of these entry lines, in the window's folder.
void writeGig(TestWindow& window, const QByteArray& entries)
{
    QDir().mkpath(window.folder.file("Sets"));
    QFile set(window.folder.file("Sets/Gig.set"));
    if (!set.open(QIODevice::WriteOnly) || set.write("# Melodrix set list\nName\tGig\n" + entries) < 0)
        qFatal("cannot write the set");
}

} // namespace

class BandViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
        presetSetting("Share/Address", "127.0.0.1");
    }

    // The sets page's command shares the chosen set; the window shows the address and a
    // QR code big enough for a phone at arm's length and counts the followers; the view
    // opened then shares what it plays, turns its pages for the followers and stops the
    // share with its own command; closing the program ends it.
    void aSetIsSharedFollowedAndStopped()
    {
        TestWindow f;
        QByteArray lines;
        for (int i = 1; i <= 90; ++i)
            lines += "long line " + QByteArray::number(i) + "\r\n";
        makeCatalogue(f.folder.file("Lyric.db"),
            { { "English", { { "Long Song", lines }, { "Short Song", "just one\r\n" } } } });
        writeGig(f, "Lyric\tEnglish\tLong Song\t0\t0\t\nLyric\tEnglish\tShort Song\t0\t0\t\n");
        f.openWindow();
        f.w->showPage(SidePage::Sets);
        SetsPage& page = *f.w->setsPage();
        QVERIFY(triggerAction(&page, "actShareSet"));
        SharePanel* panel = page.sharePanel();
        QVERIFY(panel && panel->isVisible() && panel->isSharing());
        const QUrl url = panel->address();
        QCOMPARE(url.host(), "127.0.0.1");
        QVERIFY2(url.path().size() > 32, qPrintable(url.toString()));
        QCOMPARE(child<QLabel>(panel, "lblShareAddress")->text(), url.toString());
        QCOMPARE(panel->codeText(), url.toString());
        QVERIFY2(panel->codeSize().width() >= 300, qPrintable(QString::number(panel->codeSize().width())));
        QCOMPARE(child<QLabel>(panel, "lblShareFollowers")->text(), "No followers yet");

        Follower phone(url);
        QTRY_COMPARE(phone.heard.size(), 1);
        QCOMPARE(phone.heard[0].value("name").toString(), "Gig");
        QTRY_COMPARE(child<QLabel>(panel, "lblShareFollowers")->text(), "1 follower connected");

        page.perform();
        PerformanceView* view = page.performanceView();
        QVERIFY(view);
        auto* share = child<QToolButton>(view, "btnStageShare");
        QVERIFY(share->isChecked());
        QCOMPARE(share->text(), "Sharing \u00B7 1");
        view->nextPage();
        QTRY_VERIFY(!phone.heard.isEmpty() && phone.heard.last().value("line").toInt() == view->firstLineInView());
        QVERIFY(view->firstLineInView() > 0);

        // The audience form follows too, words only.
        panel->toggleAudience();
        AudienceView* audience = panel->audienceView();
        QVERIFY(audience);
        QVERIFY(audience->shownText().startsWith(QStringLiteral("long line %1").arg(view->firstLineInView() + 1)));
        panel->toggleAudience();
        QTRY_VERIFY(!panel->audienceView());

        QVERIFY(triggerAction(view, "actStageShare"));
        QVERIFY(!panel->isSharing());
        QTRY_VERIFY(phone.closed);
        QVERIFY(!share->isChecked());
        QCOMPARE(share->text(), "Share");

        // Shared again under a new token; closing the window ends the share.
        QVERIFY(triggerAction(view, "actStageShare"));
        QVERIFY(panel->isSharing());
        QVERIFY(panel->address() != url);
        const quint16 port = quint16(panel->address().port());
        f.w.reset();
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!late.waitForConnected(2000));
    }

    // A keyboard player's laptop follows in the program itself: its own performance view
    // shows the leader's song and line, and its own key stays its own while the leader's
    // moves.
    void anotherProgramFollowsInItsOwnView()
    {
        TestWindow leader;
        QByteArray lines = "G        C\r\n";
        for (int i = 1; i <= 60; ++i)
            lines += "grace line " + QByteArray::number(i) + "\r\n";
        makeCatalogue(leader.folder.file("Lyric.db"), { { "English", { { "Short Song", "just one\r\n" } } } });
        makeCatalogue(leader.folder.file("Chord.db"), { { "English", { { "Amazing", lines } } } });
        writeGig(leader, "Chord\tEnglish\tAmazing\t0\t0\t\nLyric\tEnglish\tShort Song\t0\t0\t\n");
        leader.openWindow();
        leader.w->showPage(SidePage::Sets);
        SetsPage& leading = *leader.w->setsPage();
        leading.perform();
        PerformanceView* played = leading.performanceView();
        QVERIFY(triggerAction(played, "actStageShare"));
        const QUrl url = leading.sharePanel()->address();

        TestWindow laptop;
        laptop.openWindow();
        laptop.w->showPage(SidePage::Sets);
        SetsPage& following = *laptop.w->setsPage();
        QVERIFY(!following.followShare(QUrl(QStringLiteral("http://127.0.0.1"))));
        QVERIFY(following.followShare(url));
        QTRY_VERIFY(following.performanceView());
        PerformanceView* view = following.performanceView();
        auto* text = child<SheetViewer>(view, "stageViewer");
        QTRY_VERIFY(text->content().contains(QStringLiteral("grace line 60")));
        QVERIFY(text->content().startsWith(QStringLiteral("G        C")));

        played->nextPage();
        QTRY_COMPARE(view->firstLineInView(), played->firstLineInView());
        // The player's own key, a tone up; the leader's page turns keep it.
        QVERIFY(triggerAction(view, "actStageTransposeUp"));
        QVERIFY(triggerAction(view, "actStageTransposeUp"));
        QVERIFY(text->content().startsWith(QStringLiteral("A        D")));
        played->nextPage();
        QTRY_COMPARE(view->firstLineInView(), played->firstLineInView());
        QVERIFY(text->content().startsWith(QStringLiteral("A        D")));
        QVERIFY(child<SheetViewer>(played, "stageViewer")->content().startsWith(QStringLiteral("G        C")));
        // The leader's next song.
        played->showSong(1);
        QTRY_COMPARE(view->current(), 1);
        QVERIFY(text->content().startsWith(QStringLiteral("just one")));
    }
};

MELODRIX_GUI_TEST_MAIN(BandViewTest)
#include "BandViewTest.moc"
