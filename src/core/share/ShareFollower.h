#pragma once

#include "core/share/ShareProtocol.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace melodrix {

// A song of a followed set, as the leader's program gave it: its title, whether it is a
// chord sheet, and its text in the leader's original key (the leader's shift comes with
// each place).
struct FollowedSong {
    QString title;
    bool chords = false;
    QString text; // lines ending with "\n"
};

// The other side of a band view: this program following another's share, as a browser
// does. It listens on the share's live channel, fetches every song of the set when the set
// comes or changes, and reports the leader's place; a lost connection is tried again every
// second. The leader is outside input: a message or a song that is not what the band view
// sends, or too large, is dropped, and what was shown stays.
class ShareFollower final : public QObject {
    Q_OBJECT

public:
    explicit ShareFollower(QObject* parent = nullptr);
    ~ShareFollower() override;

    // `page` is the share's address, http://<host>:<port>/<token>/. False (and nothing
    // started) when it is no such address.
    bool follow(const QUrl& page);
    void stop();
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

Q_SIGNALS:
    // A set came whole, every song's text with it.
    void setChanged(const QString& name, const QList<melodrix::FollowedSong>& songs);
    // The leader's place in the set last given.
    void placeChanged(int song, int line, int shift);
    // The share refused this program or cannot be reached; it is tried again all the same.
    void connectionChanged(bool connected);

private:
    void connectNow();
    void heard(const QString& text);
    void songArrived(int version, int index, QNetworkReply* reply);

    QUrl m_page;
    QTimer m_retry;
    QNetworkAccessManager m_network;
    QWebSocket m_socket;
    int m_version = -1; // of the set being fetched or shown
    QString m_name;
    QList<std::optional<FollowedSong>> m_songs;
    int m_missing = 0; // songs still to come
    bool m_shown = false; // whether the set of m_version was reported
    SharePosition m_place;
};

// A share's live message, when it is one: its fields checked, nothing when it is not.
struct ShareMessage {
    QString type; // "state" or "move"
    qint64 seq = 0;
    int setVersion = 0;
    SharePosition at;
    QString name; // of the set, with "state"
    QList<QString> titles; // with "state"
};
std::optional<ShareMessage> readShareMessage(QByteArrayView json);
// A song's text as the band view sends it; nothing when it is not one.
std::optional<FollowedSong> readSongMessage(QByteArrayView json);

} // namespace melodrix
