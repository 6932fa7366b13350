/*
 * Tests sharing a set with followers, from the parsing of a request up to a running server with
 * real sockets. The fixture starts a ShareServer on the local host with the set from gig(); Client
 * follows it over a WebSocket, get() asks for pages and songs, and ShareFollower stands for
 * another program. A new follower first hears a state message with the whole set, then a move for
 * each position the leader sets. The token in the path decides who is answered, and a restart
 * makes a new one. Client sockets need the test's event loop, so their results are awaited through
 * waitFor().
 */
#include "core/share/ShareServer.h"

#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "core/share/ShareFollower.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace melodrix;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString graceText = u"Amazing Grace\n\nG        G7       C     G\nAmazing grace! How sweet the sound\n"
                          u"G               D\nThat saved a wretch like me\n"_s;
// The lone A would pass for a chord line in a chord sheet; being in a lyric, it must stay a word.
const QString lyricText = u"Auld Lang Syne\n\nA\nShould auld acquaintance be forgot\n"_s;

// Song 0 is a chord sheet and song 1 a lyric, and tests refer to them by these indexes.
ShareSet gig()
{
    return { u"Gig"_s,
        { { { SheetKind::Chord, { u"ENG"_s, u"English"_s, u"English"_s }, u"Amazing Grace"_s, 0, 0, 0 }, graceText, {},
              false },
            { { SheetKind::Lyric, { u"ENG"_s, u"English"_s, u"English"_s }, u"Auld Lang Syne"_s, 0, 0, 0 }, lyricText,
                {}, false } } };
}

// Runs the event loop in short slices until the condition holds or the time is up. Sleeping would
// not do, because the sockets of this thread deliver their signals only while events are
// processed. A condition that already holds returns without handling any event.
bool waitFor(const std::function<bool()>& done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Bytes that are not JSON give an empty object, so looking up a field then yields a default and
// the expectation fails without a crash.
QJsonObject json(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// A follower's browser as the server meets it: a WebSocket that keeps what it hears.
struct Client {
    explicit Client(const QUrl& url)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& m) {
            const QJsonObject o = json(m.toUtf8());
            // The server's keep-alive messages may come at any moment. Leaving them out keeps the
            // counts and indexes in heard predictable.
            if (o.value(u"type"_s).toString() != u"alive"_s)
                heard.append(o);
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        socket.open(url);
    }
    // Waits for a total since the connection opened, not for that many more: after a state and two
    // moves the count is 3.
    bool hears(qsizetype count)
    {
        return waitFor([&] { return heard.size() >= count; });
    }
    QWebSocket socket;
    QList<QJsonObject> heard;
    bool closed = false;
};

// A plain request on its own connection, answered before the call returns (the server
// has a thread of its own): the status line and the body.
std::pair<QByteArray, QByteArray> get(quint16 port, const QByteArray& head)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(head);
    QByteArray answer;
    // Reads until the server closes the connection or stays silent for three seconds, so an answer
    // that arrives in several pieces is still joined.
    while (socket.waitForReadyRead(3000))
        answer += socket.readAll();
    answer += socket.readAll();
    const qsizetype end = answer.indexOf("\r\n\r\n");
    // The body starts 4 bytes after the blank line is found, past its two line ends. Without a
    // complete head the body is empty.
    return { answer.left(answer.indexOf("\r\n")), end < 0 ? QByteArray() : answer.mid(end + 4) };
}

QByteArray request(const QByteArray& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Members are destroyed in reverse order, so the server goes before the limits and the application
// declared above it. Keep app ahead of server when adding fields.
class ShareServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<ShareServer>(nullptr, limits);
        // Set before the start, so that even the first follower finds a set.
        server->setSet(gig());
        server->start(QHostAddress::LocalHost);
        // Read after start(), because each start makes a new token.
        token = server->token();
    }

    QUrl live(const QByteArray& withToken) const
    {
        return QUrl(u"ws://127.0.0.1:%1/%2/live"_s.arg(server->port()).arg(QString::fromLatin1(withToken)));
    }

    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are members placed before it and not locals of SetUp().
    int argc = 1;
    char name[5] = "test";
    char* argv[1] = { name };
    QCoreApplication app { argc, argv };
    ShareLimits limits;
    std::unique_ptr<ShareServer> server;
    QByteArray token;
};

} // namespace

// The token is part of a URL path, so it keeps to letters, digits, - and _, which need no escaping
// there.
TEST(ShareToken, IsLongRandomAndComparedWhole)
{
    const QByteArray a = makeShareToken();
    const QByteArray b = makeShareToken();
    EXPECT_EQ(a.size(), 32);
    EXPECT_NE(a, b);
    for (const char c : a)
        EXPECT_TRUE(std::isalnum(uchar(c)) || c == '-' || c == '_') << c;
    EXPECT_TRUE(sameToken(a, a));
    EXPECT_FALSE(sameToken(b, a));
    EXPECT_FALSE(sameToken(a.left(31), a));
    EXPECT_FALSE(sameToken(a + 'x', a));
    EXPECT_FALSE(sameToken({}, a));
    // Two empty tokens are equal as bytes but must not match, or a server without a token would
    // admit a request that carries none.
    EXPECT_FALSE(sameToken({}, {}));
}

// Runs the parser alone on request heads, with no server. Whatever is not exactly a known page, a
// complete song request or an upgrade under the right token is Refused.
TEST(ShareRequest, OnlyGetsUnderTheTokenReachAnything)
{
    const QByteArray t = "abcdefghijklmnopqrstuvwxyz012345";
    using W = ShareRequest::What;
    // Query values are checked during parsing: a shift of 99, a negative song number or an unknown
    // spelling is refused. Extra query text on a page does no harm. Header names and the websocket
    // value are matched without regard to case or extra spaces.
    const struct {
        QByteArray head;
        W what;
    } cases[] = {
        { request("/" + t + "/"), W::Page },
        { request("/" + t + "/page.js"), W::Page },
        { request("/" + t + "/page.css?x=1"), W::Page },
        { request("/" + t + "/song?v=1&n=0&shift=-3&spell=flats"), W::Song },
        { request("/" + t + "/song?n=0&shift=2"), W::Refused }, // no set version
        { request("/" + t + "/song?v=1&n=0&shift=99"), W::Refused },
        { request("/" + t + "/song?v=1&n=0&spell=<b>"), W::Refused },
        { request("/" + t + "/song?v=1&n=-1"), W::Refused },
        { request("/" + t), W::Refused },
        { request("/" + t.left(31) + "X/"), W::Refused },
        { request("/" + t.left(31) + "/"), W::Refused },
        { request("/"), W::Refused },
        { request("/" + t + "/../" + t + "/page.js"), W::Refused },
        { request("/" + t + "/%2e%2e/etc/passwd"), W::Refused },
        { request("/" + t + "/index.html/"), W::Refused },
        { "POST /" + t + "/ HTTP/1.1\r\n\r\n", W::Refused },
        { "GET /" + t + "/\r\n\r\n", W::Refused },
        { "GET /" + t + "/live HTTP/1.1\r\nHost: x\r\n\r\n", W::Refused }, // no upgrade
        { "GET /" + t + "/live HTTP/1.1\r\nHost: x\r\nupgrade:  WebSocket\r\n\r\n", W::Live },
        { "GET /x/live HTTP/1.1\r\nUpgrade: websocket\r\n\r\n", W::Refused },
    };
    for (const auto& c : cases)
        EXPECT_EQ(readShareRequest(c.head, t).what, c.what) << c.head.constData();
    // Checks the parsed numbers, each different, so that two swapped fields would be noticed.
    const ShareRequest song = readShareRequest(request("/" + t + "/song?v=4&n=2&shift=-3&spell=flats"), t);
    EXPECT_EQ(song.setVersion, 4);
    EXPECT_EQ(song.song, 2);
    EXPECT_EQ(song.shift, -3);
    EXPECT_EQ(song.spelling, ChordSpelling::Flats);
    EXPECT_EQ(readShareRequest(request("/" + t + "/"), {}).what, W::Refused); // not sharing
}

// Compares the message with what transposeSheet gives for the same text, so the shared song and
// the local view cannot drift apart unnoticed.
TEST(ShareSong, IsTheSheetAsTheViewMovesItWithItsChordLinesNamed)
{
    const ShareSet set = gig();
    const QJsonObject song = json(*songMessage(set, 0, 2, ChordSpelling::Auto));
    EXPECT_EQ(song.value(u"title"_s).toString(), u"Amazing Grace"_s);
    QStringList lines;
    for (const QJsonValue& line : song.value(u"lines"_s).toArray())
        lines.append(line.toString());
    // The title block goes, as in the performance view; chords keep their columns.
    QStringList moved = transposeSheet(graceText, 2).split(u'\n').mid(2);
    // The text ends with a line break, so split() leaves an empty last piece, which the message
    // does not carry.
    moved.removeLast();
    EXPECT_EQ(lines, moved);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(song.value(u"chordLines"_s).toArray(), (QJsonArray { 0, 2 }));
    // Roots count semitones from C as 0: G is 7, and two more make 9.
    EXPECT_EQ(song.value(u"key"_s).toObject().value(u"root"_s).toInt(), 9); // G moved up two: A

    // A lyric's "A" is a word, not a chord.
    const QJsonObject lyric = json(*songMessage(set, 1, 5, ChordSpelling::Sharps));
    EXPECT_EQ(lyric.value(u"lines"_s).toArray().first().toString(), u"A"_s);
    EXPECT_TRUE(lyric.value(u"chordLines"_s).toArray().isEmpty());
    EXPECT_FALSE(lyric.contains(u"key"_s));
    // Song numbers run from 0 to 1 here, so 2 is just past the end; both it and -1 give no
    // message.
    EXPECT_FALSE(songMessage(set, 2, 0, ChordSpelling::Auto));
    EXPECT_FALSE(songMessage(set, -1, 0, ChordSpelling::Auto));
}

TEST_F(ShareServerTest, AFollowerGetsTheWholeStateAtOnceThenEachMove)
{
    Client first(live(token));
    ASSERT_TRUE(first.hears(1));
    const QJsonObject state = first.heard[0];
    EXPECT_EQ(state.value(u"type"_s).toString(), u"state"_s);
    EXPECT_EQ(state.value(u"name"_s).toString(), u"Gig"_s);
    EXPECT_EQ(state.value(u"songs"_s).toArray().size(), 2);
    EXPECT_TRUE(state.value(u"songs"_s).toArray()[0].toObject().value(u"chords"_s).toBool());
    // The server counts followers on its own thread, so the number is awaited and not read just
    // once.
    EXPECT_TRUE(waitFor([&] { return server->followers() == 1; }));

    server->setPosition({ 0, 2, -3 });
    server->setPosition({ 1, 0, 0 });
    // One state and two moves: both positions arrive, so a quick second move does not replace the
    // first.
    ASSERT_TRUE(first.hears(3));
    EXPECT_EQ(first.heard[1].value(u"type"_s).toString(), u"move"_s);
    EXPECT_EQ(first.heard[1].value(u"line"_s).toInt(), 2);
    EXPECT_EQ(first.heard[1].value(u"shift"_s).toInt(), -3);
    EXPECT_EQ(first.heard[2].value(u"song"_s).toInt(), 1);
    // Sequence numbers rise with each move, which lets a follower tell the newer of two messages.
    EXPECT_LT(first.heard[1].value(u"seq"_s).toInteger(), first.heard[2].value(u"seq"_s).toInteger());

    // One that joins now, or comes back after a loss, is right at once.
    first.socket.close();
    Client late(live(token));
    ASSERT_TRUE(late.hears(1));
    EXPECT_EQ(late.heard[0].value(u"type"_s).toString(), u"state"_s);
    EXPECT_EQ(late.heard[0].value(u"song"_s).toInt(), 1);
    // Joining is not a move: the state repeats the number of the last one, so the newcomer stands
    // exactly where the others are.
    EXPECT_EQ(late.heard[0].value(u"seq"_s).toInteger(), first.heard[2].value(u"seq"_s).toInteger());

    // A new set reaches every follower whole, under a new version.
    server->setSet({ u"Encore"_s, gig().songs.mid(1) });
    ASSERT_TRUE(late.hears(2));
    EXPECT_EQ(late.heard[1].value(u"name"_s).toString(), u"Encore"_s);
    // The version lets a song request name the set it was made for, since the same song number may
    // now mean another song.
    EXPECT_GT(late.heard[1].value(u"set"_s).toInt(), late.heard[0].value(u"set"_s).toInt());
}

TEST_F(ShareServerTest, ServesThePageAndTheSongsUnderTheTokenOnly)
{
    const QByteArray base = "/" + token + "/";
    const auto [status, page] = get(server->port(), request(base));
    EXPECT_EQ(status, "HTTP/1.1 200 OK");
    EXPECT_TRUE(page.contains("page.js"));
    // Uses its own socket because get() drops the header lines, and the policy checked below is
    // one of them.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server->port());
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write(request(base + "page.js"));
    QByteArray whole;
    while (socket.waitForReadyRead(3000))
        whole += socket.readAll();
    EXPECT_TRUE(whole.contains("Content-Security-Policy: default-src 'none'; script-src 'self';"));
    EXPECT_TRUE(whole.contains("textContent"));
    // The page must insert song texts as text. With innerHTML, markup inside a title would be run
    // by the follower's browser.
    EXPECT_FALSE(whole.contains("innerHTML"));

    Client follower(live(token));
    ASSERT_TRUE(follower.hears(1));
    const int set = follower.heard[0].value(u"set"_s).toInt();
    const QByteArray version = QByteArray::number(set);
    const auto [songStatus, song] = get(server->port(), request(base + "song?v=" + version + "&n=0&shift=2"));
    EXPECT_EQ(songStatus, "HTTP/1.1 200 OK");
    EXPECT_EQ(json(song).value(u"title"_s).toString(), u"Amazing Grace"_s);
    EXPECT_EQ(get(server->port(), request(base + "song?v=" + version + "&n=7")).first, "HTTP/1.1 404 Not Found");
    // The song number is valid but the version is one behind, so the answer is 404 and not a song
    // from a different set.
    const QByteArray old = QByteArray::number(set - 1);
    EXPECT_EQ(get(server->port(), request(base + "song?v=" + old + "&n=0")).first, "HTTP/1.1 404 Not Found");

    QByteArray wrong = token;
    // Changes just the first character, so the wrong token keeps its length and alphabet and fails
    // on its content alone.
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    for (const QByteArray& head : { request("/" + wrong + "/"), request("/" + wrong + "/song?v=1&n=0"), request("/"),
             request("/favicon.ico"), QByteArray("\x16\x03\x01 garbage\r\n\r\n") }) {
        const auto [refused, body] = get(server->port(), head);
        EXPECT_EQ(refused, "HTTP/1.1 403 Forbidden") << head.constData();
        EXPECT_TRUE(body.isEmpty());
    }
    // A refused upgrade ends with the socket closing, so closed is awaited first; only then does
    // an empty heard prove that nothing was sent.
    Client stranger(live(wrong));
    Client nobody(live({}));
    EXPECT_TRUE(waitFor([&] { return stranger.closed && nobody.closed; }));
    EXPECT_TRUE(stranger.heard.isEmpty());
    EXPECT_TRUE(nobody.heard.isEmpty());
}

TEST_F(ShareServerTest, StopsListeningAndStartsUnderANewToken)
{
    Client follower(live(token));
    ASSERT_TRUE(follower.hears(1));
    // Kept from before the stop, because the old port is tried again below.
    const quint16 port = server->port();
    server->stop();
    EXPECT_TRUE(waitFor([&] { return follower.closed; }));
    EXPECT_TRUE(waitFor([&] { return server->followers() == 0; }));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Holds if the connection is refused or if it opens but nothing is ever sent on it.
    EXPECT_FALSE(socket.waitForConnected(1000) && socket.waitForReadyRead(500));

    server->start(QHostAddress::LocalHost);
    EXPECT_NE(server->token(), token);
    EXPECT_EQ(get(server->port(), request("/" + token + "/")).first, "HTTP/1.1 403 Forbidden");
    Client again(live(server->token()));
    ASSERT_TRUE(again.hears(1));
    // The set survives stop() and start() without another setSet(); the token does not.
    EXPECT_EQ(again.heard[0].value(u"name"_s).toString(), u"Gig"_s);
    EXPECT_THROW(ShareServer().start(QHostAddress(u"203.0.113.7"_s)), Error); // not this machine's
}

// Followers only read: one that sends too big a frame, too many messages or garbage is
// cut off; connections beyond the caps are turned away; the others keep hearing moves.
TEST_F(ShareServerTest, HostileFollowersAreCutOffAndTheOthersKeepFollowing)
{
    Client good(live(token));
    ASSERT_TRUE(good.hears(1));

    Client big(live(token));
    ASSERT_TRUE(big.hears(1));
    // A single frame of 4096 characters is over what the server takes from a follower.
    big.socket.sendTextMessage(QString(4096, u'x'));
    Client chatty(live(token));
    ASSERT_TRUE(chatty.hears(1));
    // Each message is small and looks like a leader's move, so it is their number that cuts the
    // sender off. The checks on good below also show that none of them moved the others to song 1.
    for (int i = 0; i < 200; ++i)
        chatty.socket.sendTextMessage(u"{\"type\":\"move\",\"song\":1}"_s);
    EXPECT_TRUE(waitFor([&] { return big.closed && chatty.closed; }));

    // Connections that never finish their head, many of them, and garbage on others.
    QList<std::shared_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 300; ++i) {
        // Shared pointers, because QList needs items it can copy and a socket cannot be copied.
        auto socket = std::make_shared<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, server->port());
        // Odd ones send the start of a request and then nothing, even ones 9000 bytes that form no
        // request. Writing before the connection stands is fine, as QTcpSocket keeps the data
        // until then.
        socket->write(i % 2 ? QByteArray("GET /") : QByteArray(9000, '\x81'));
        idle.append(socket);
    }
    for (int i = 0; i < 5; ++i)
        server->setPosition({ 0, i + 1, 0 });
    ASSERT_TRUE(good.hears(6));
    EXPECT_EQ(good.heard.last().value(u"line"_s).toInt(), 5);
    EXPECT_FALSE(good.closed);
    // The page is still served beside them (a request turned away for the cap would be
    // refused, not kept waiting).
    idle.clear();
    // Tried again and again, since the server needs a moment to notice that the idle connections
    // are gone and to free their places.
    EXPECT_TRUE(waitFor([&] { return get(server->port(), request("/" + token + "/")).first == "HTTP/1.1 200 OK"; }));
    EXPECT_TRUE(waitFor([&] { return server->followers() == 1; }));
    // A leader's word that the set changed reaches the one that stayed.
    server->setSet(gig());
    EXPECT_TRUE(good.hears(7));
}

// Another program following the share: it gets the set with every song's text in the
// leader's key, then each place of the leader's.
TEST_F(ShareServerTest, AnotherProgramFollowsTheSetAndItsPlaces)
{
    ShareFollower follower;
    QList<FollowedSong> songs;
    QString name;
    QList<SharePosition> places;
    // The lambdas fill the locals above by reference, so the checks can read them as soon as the
    // signals have run.
    QObject::connect(&follower, &ShareFollower::setChanged, [&](const QString& n, const QList<FollowedSong>& s) {
        name = n;
        songs = s;
    });
    QObject::connect(&follower, &ShareFollower::placeChanged, [&](int song, int line, int shift) {
        places.append({ song, line, shift });
    });
    // A bad address is turned down at once by the return value: a scheme other than a web one, or
    // a path without its closing slash.
    EXPECT_FALSE(follower.follow(QUrl(u"ftp://127.0.0.1/x/"_s)));
    EXPECT_FALSE(follower.follow(QUrl(u"http://127.0.0.1:1/no-slash"_s)));
    ASSERT_TRUE(follower.follow(server->address()));
    // A place arrives before the leader has moved, as part of joining. Waiting for it also matters
    // for last() below, which must not be called on an empty list.
    ASSERT_TRUE(waitFor([&] { return songs.size() == 2 && !places.isEmpty(); }));
    EXPECT_EQ(name, u"Gig"_s);
    EXPECT_TRUE(songs[0].chords);
    EXPECT_FALSE(songs[1].chords);
    // Counting from 0, section 2 onward leaves out the title and the blank line and keeps the
    // final line break.
    EXPECT_EQ(songs[0].text, graceText.section(u'\n', 2)); // the title block left out
    server->setPosition({ 1, 3, 0 });
    ASSERT_TRUE(waitFor([&] { return places.last() == SharePosition { 1, 3, 0 }; }));
    server->setPosition({ 0, 2, -2 });
    // Going back to song 0 with a shift of -2 checks that the shift is reported along with the
    // song and the line.
    ASSERT_TRUE(waitFor([&] { return places.last() == SharePosition { 0, 2, -2 }; }));
}

// Writes messages with the server's functions and reads them with the follower's, then feeds the
// reader input that must give no result.
TEST(ShareMessages, WhatIsNotTheBandViewsIsDropped)
{
    const ShareSet set = gig();
    const auto state = readShareMessage(stateMessage(set, 3, { 1, 4, -2 }, 9));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->type, u"state"_s);
    EXPECT_EQ(state->setVersion, 3);
    EXPECT_EQ(state->at, (SharePosition { 1, 4, -2 }));
    EXPECT_EQ(state->titles, (QStringList { u"Amazing Grace"_s, u"Auld Lang Syne"_s }));
    EXPECT_TRUE(readShareMessage(moveMessage(3, { 0, 0, 0 }, 10)));
    for (const QByteArray& bad : { QByteArray(R"({"type":"alive"})"), QByteArray("not json"),
             QByteArray(R"({"type":"move","set":1,"song":-1,"line":0,"shift":0})"),
             QByteArray(R"({"type":"move","set":1,"song":0,"line":0.5,"shift":0})"),
             QByteArray(R"({"type":"move","set":1,"song":0,"line":0,"shift":40})"),
             QByteArray(R"({"type":"state","set":1,"song":0,"line":0,"shift":0,"songs":{}})"),
             QByteArray(R"({"type":"move","set":"1","song":0,"line":0,"shift":0})") })
        EXPECT_FALSE(readShareMessage(bad)) << bad.constData();
    const auto song = readSongMessage(*songMessage(set, 0, 0, ChordSpelling::Auto));
    ASSERT_TRUE(song);
    EXPECT_TRUE(song->text.startsWith(u"G        G7"_s));
    // The lines must be strings, and a song without any lines field is no song.
    EXPECT_FALSE(readSongMessage(R"({"lines":[1,2]})"));
    EXPECT_FALSE(readSongMessage(R"({"title":"x"})"));
}
