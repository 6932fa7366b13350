/*
 * Follows a leader's set over the network. A WebSocket brings state and move messages, and a state
 * with a new set version starts one HTTP request for each song. Places heard meanwhile are only
 * remembered; once every song has an answer, setChanged goes out, followed by the latest place.
 * After a lost connection a timer tries again as long as a page is set.
 */
#include "ShareFollower.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>

namespace melodrix {

namespace {

    constexpr qint64 largestMessage = 1 << 20;
    constexpr qint64 largestSong = 4 << 20; // as large as a song file may be
    constexpr int largestSet = 1000;
    constexpr int retryMilliseconds = 1000;

    // A missing key arrives as an undefined value, which is no double and gives nullopt. 3.0 is
    // accepted as 3, while 3.5 fails the floor test.
    std::optional<int> whole(const QJsonValue& value, int lowest, int highest)
    {
        if (!value.isDouble())
            return std::nullopt;
        // In range first: a huge number (or NaN) has no integer to compare with.
        const double number = value.toDouble();
        if (!(number >= lowest && number <= highest) || number != std::floor(number))
            return std::nullopt;
        return int(number);
    }

} // namespace

std::optional<ShareMessage> readShareMessage(QByteArrayView json)
{
    if (json.size() > largestMessage)
        return std::nullopt;
    // Text that is not JSON gives an empty object, so its type is empty and the next test turns it
    // away.
    const QJsonObject object = QJsonDocument::fromJson(json.toByteArray()).object();
    ShareMessage message;
    message.type = object.value(QStringLiteral("type")).toString();
    if (message.type != QStringLiteral("state") && message.type != QStringLiteral("move"))
        return std::nullopt;
    const auto version = whole(object.value(QStringLiteral("set")), 0, 1 << 30);
    // Song indexes count from 0, so the highest is one less than the largest set.
    const auto song = whole(object.value(QStringLiteral("song")), 0, largestSet - 1);
    const auto line = whole(object.value(QStringLiteral("line")), 0, 1 << 24);
    const auto shift = whole(object.value(QStringLiteral("shift")), -11, 11);
    if (!version || !song || !line || !shift)
        return std::nullopt;
    message.seq = object.value(QStringLiteral("seq")).toInteger();
    message.setVersion = *version;
    message.at = { *song, *line, *shift };
    if (message.type == QStringLiteral("state")) {
        const QJsonValue songs = object.value(QStringLiteral("songs"));
        if (!songs.isArray() || songs.toArray().size() > largestSet)
            return std::nullopt;
        message.name = object.value(QStringLiteral("name")).toString();
        const QJsonArray entries = songs.toArray();
        // An entry without a title still adds an empty one, so that positions in `titles` stay the
        // leader's song numbers.
        for (const QJsonValue& entry : entries)
            message.titles.append(entry.toObject().value(QStringLiteral("title")).toString());
    }
    return message;
}

std::optional<FollowedSong> readSongMessage(QByteArrayView json)
{
    if (json.size() > largestSong)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(json.toByteArray()).object();
    const QJsonValue lines = object.value(QStringLiteral("lines"));
    if (!lines.isArray())
        return std::nullopt;
    FollowedSong song { object.value(QStringLiteral("title")).toString(),
        object.value(QStringLiteral("chords")).toBool(), {} };
    const QJsonArray lineValues = lines.toArray();
    for (const QJsonValue& line : lineValues) {
        // One line that is no string refuses the whole song: skipping it would shift the lines
        // after it, and places are given by line number.
        if (!line.isString())
            return std::nullopt;
        song.text += line.toString() + u'\n';
    }
    return song;
}

ShareFollower::ShareFollower(QObject* parent)
    : QObject(parent)
{
    m_socket.setMaxAllowedIncomingMessageSize(quint64(largestMessage));
    // The leader is on this network: straight there, never through a proxy.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &ShareFollower::connectNow);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &ShareFollower::heard);
    connect(&m_socket, &QWebSocket::connected, this, [this] { Q_EMIT connectionChanged(true); });
    // Starts the timer only while a page is set. stop() clears the page before it aborts the
    // socket, so a wanted stop is not followed by a new try.
    connect(&m_socket, &QWebSocket::disconnected, this, [this] {
        Q_EMIT connectionChanged(false);
        if (m_page.isValid())
            m_retry.start();
    });
}

ShareFollower::~ShareFollower()
{
    // A socket that closes as it goes asks for no new try.
    m_socket.disconnect(this);
}

bool ShareFollower::follow(const QUrl& page)
{
    // The path must end in a slash because "live" and "song" are appended to it: "/abc/" leads to
    // "/abc/live". A bare "/" is too short. A refused page leaves the current one followed.
    if (!page.isValid() || page.scheme() != QStringLiteral("http") || page.host().isEmpty()
        || !page.path().endsWith(u'/') || page.path().size() < 2)
        return false;
    stop();
    m_page = page;
    connectNow();
    return true;
}

void ShareFollower::stop()
{
    // Cleared before abort(), since the disconnected handler looks at it to decide on a retry.
    m_page = QUrl();
    m_retry.stop();
    m_socket.abort();
}

void ShareFollower::connectNow()
{
    if (!m_page.isValid())
        return;
    QUrl live = m_page;
    live.setScheme(QStringLiteral("ws"));
    live.setPath(m_page.path() + QStringLiteral("live"));
    m_socket.open(live);
}

void ShareFollower::heard(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const auto message = readShareMessage(bytes);
    if (!message)
        return; // the keep-alive word, or not the band view's
    // Kept even while songs are still loading, so songArrived() can announce the newest place
    // rather than the one that came with the state.
    m_place = message->at;
    // A state that repeats the current version falls through and is handled as a plain move,
    // without fetching the songs again.
    if (message->type == QStringLiteral("state") && message->setVersion != m_version) {
        m_version = message->setVersion;
        m_name = message->name;
        m_shown = false;
        // One empty slot for each title. m_missing counts the empty ones and must start at the
        // same number.
        m_songs = QList<std::optional<FollowedSong>>(message->titles.size());
        m_missing = int(message->titles.size());
        for (int i = 0; i < message->titles.size(); ++i) {
            QUrl url = m_page;
            url.setPath(m_page.path() + QStringLiteral("song"));
            // Songs are asked for unshifted; the leader's shift reaches the view separately,
            // through placeChanged.
            url.setQuery(QStringLiteral("v=%1&n=%2&shift=0&spell=auto").arg(m_version).arg(i));
            QNetworkRequest request(url);
            request.setMaximumRedirectsAllowed(0);
            QNetworkReply* reply = m_network.get(request);
            // Captured by value so that songArrived() can tell which set the reply was for, even
            // if m_version has moved on by then.
            const int version = m_version;
            connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
                // An aborted reply still emits finished, now with an error, so the song gets its
                // placeholder and the count goes on.
                if (received > largestSong)
                    reply->abort();
            });
            connect(reply, &QNetworkReply::finished, this,
                [this, version, i, reply] { songArrived(version, i, reply); });
        }
        return;
    }
    // Until the set is shown, or when the move belongs to another version, the song number would
    // not match what the view holds.
    if (message->setVersion == m_version && m_shown)
        Q_EMIT placeChanged(m_place.song, m_place.line, m_place.shift);
}

void ShareFollower::songArrived(int version, int index, QNetworkReply* reply)
{
    // Comes first so that replies ignored below are deleted as well.
    reply->deleteLater();
    // Drops replies for an earlier set, and a second one for a filled slot, which would otherwise
    // lower m_missing twice.
    if (version != m_version || index >= m_songs.size() || m_songs[index])
        return;
    std::optional<FollowedSong> song;
    if (reply->error() == QNetworkReply::NoError)
        song = readSongMessage(reply->readAll());
    // A song that does not come is shown as its title alone, so the set keeps its places.
    m_songs[index] = song.value_or(FollowedSong { tr("(not received)"), false, tr("(not received)\n") });
    // With three songs the count goes 2, 1, 0, in whatever order they arrive, and only the last
    // goes on. By then each slot is filled, so the dereference below has a value.
    if (--m_missing > 0)
        return;
    QList<FollowedSong> songs;
    for (const auto& s : std::as_const(m_songs))
        songs.append(*s);
    // Set before the signals, so moves heard from here on are passed straight to the view. The set
    // goes out ahead of the place, which refers to its songs.
    m_shown = true;
    Q_EMIT setChanged(m_name, songs);
    Q_EMIT placeChanged(m_place.song, m_place.line, m_place.shift);
}

} // namespace melodrix
