#pragma once

#include "core/share/ShareProtocol.h"

#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>

namespace melodrix {

class ShareListener;

// What a hostile follower may cost before it is cut off.
struct ShareLimits {
    int followers = 200; // live channels open at once
    int requests = 64; // plain requests being read or answered at once
    int messageBytes = 1024; // the largest frame or message a follower may send
    int messagesPerSecond = 20; // what a follower may send in a second
    int headMilliseconds = 5000; // to send a whole request head
    qint64 queuedBytes = 1 << 20; // unsent to a follower that does not read
};

// The band view's server: the page, the songs' texts and the live channel for the
// followers of one share, on a thread of its own, so that followers, however many and
// however hostile, never hold up the leader's window. It listens only between start()
// and stop(), on the one address it was given, under a token made anew at each start.
//
// The leader's side calls everything here from its own thread: setSet() and
// setPosition() hand the new state over and return at once; every follower is sent it.
class ShareServer final : public QObject {
    Q_OBJECT

public:
    explicit ShareServer(QObject* parent = nullptr, ShareLimits limits = {});
    ~ShareServer() override;

    // Listens on `address` (`port` 0: any free one) under a new token. Throws Error when
    // the address cannot be listened on. Starting again stops the share before.
    void start(const QHostAddress& address, quint16 port = 0);
    void stop();
    bool isSharing() const { return m_sharing; }
    // The page's address with its token, http://<host>:<port>/<token>/; empty when not sharing.
    QUrl address() const { return m_address; }
    QByteArray token() const { return m_token; }
    quint16 port() const { return m_port; }

    void setSet(ShareSet set);
    void setPosition(SharePosition at);
    int followers() const { return m_followers; }

Q_SIGNALS:
    // The number of followers connected changed.
    void followersChanged(int followers);

private:
    ShareLimits m_limits;
    QThread m_thread;
    ShareListener* m_listener = nullptr;
    bool m_sharing = false;
    QUrl m_address;
    QByteArray m_token;
    quint16 m_port = 0;
    int m_followers = 0;
    // The state as last handed over, for a start after a stop.
    std::shared_ptr<const ShareSet> m_set;
    SharePosition m_position;
};

// The machine's addresses on its local networks (IPv4, interfaces that are up, loopback
// left out), private ranges first: the ones a phone on the same network reaches.
QList<QHostAddress> localNetworkAddresses();

} // namespace melodrix
