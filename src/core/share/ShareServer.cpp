/*
 * Serves a share over HTTP and WebSocket from a thread of its own. The owner's side keeps the
 * latest set and place and passes them on as calls posted to the listener's thread; starting and
 * stopping wait for that thread, while follower counts come back queued. A new connection is held
 * as a request until its head is whole, then either gets one answer and closes or is handed to the
 * WebSocket server. Once its handshake is done, a follower gets the whole state, then the
 * broadcasts.
 */
#include "ShareServer.h"

#include "core/base/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QNetworkInterface>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <functional>

static void initShareResources()
{
    // Called from outside the namespace because Q_INIT_RESOURCE does not work inside one.
    Q_INIT_RESOURCE(share);
}

namespace melodrix {

namespace {

    // Every answer says what it is and lets the page load only its own files and talk only
    // to this server: no script of any other origin, no inline script or style, no frames.
    QByteArray answer(QByteArrayView status, QByteArrayView type, const QByteArray& body)
    {
        QByteArray head = "HTTP/1.1 " + status.toByteArray() + "\r\n";
        if (!type.isEmpty())
            head += "Content-Type: " + type.toByteArray() + "\r\n";
        head += "Content-Length: " + QByteArray::number(body.size())
            + "\r\n"
              "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; "
              "connect-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n"
              "X-Content-Type-Options: nosniff\r\n"
              "Referrer-Policy: no-referrer\r\n"
              "Cache-Control: no-store\r\n"
              "Connection: close\r\n\r\n";
        return head + body;
    }

    // The answer to every request without the token, made once.
    const QByteArray& refusal()
    {
        static const QByteArray made = answer("403 Forbidden", {}, {});
        return made;
    }
    constexpr int aliveMilliseconds = 10000;

    struct Follower {
        QElapsedTimer window; // since the second of messages being counted began
        int messages = 0;
    };

} // namespace

// The server's side on its own thread: every member is used there only.
class ShareListener final : public QObject {
public:
    ShareListener(ShareLimits limits, std::function<void(int)> followersChanged)
        : m_limits(limits)
        , m_followersChanged(std::move(followersChanged))
        , m_live(QStringLiteral("Melodrix"), QWebSocketServer::NonSecureMode)
    {
        // moveToThread takes children along but not plain members; without a parent the two
        // servers and the timer would stay on the thread that built them.
        m_tcp.setParent(this);
        m_live.setParent(this);
        m_tcp.setMaxPendingConnections(m_limits.requests + m_limits.followers);
        connect(&m_tcp, &QTcpServer::newConnection, this, [this] { accept(); });
        connect(&m_live, &QWebSocketServer::newConnection, this, [this] { follow(); });
        // A word every few seconds, so that a follower whose network went away without a
        // goodbye (a phone asleep) sees the silence and connects again.
        m_alive.setParent(this);
        m_alive.setInterval(aliveMilliseconds);
        connect(&m_alive, &QTimer::timeout, this, [this] { broadcast(R"({"type":"alive"})"); });
    }

    ~ShareListener() override { close(); }

    // An empty text when listening, else why not.
    QString listen(const QHostAddress& address, quint16 port, const QByteArray& token)
    {
        close();
        m_token = token;
        if (!m_tcp.listen(address, port))
            return m_tcp.errorString();
        m_alive.start();
        return {};
    }

    quint16 port() const { return m_tcp.serverPort(); }

    void close()
    {
        m_tcp.close();
        m_alive.stop();
        const auto requests = std::exchange(m_requests, {});
        for (QTcpSocket* socket : requests) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        for (auto follower = m_followers.cbegin(); follower != m_followers.cend(); ++follower) {
            QWebSocket* socket = follower.key();
            // The loop walks m_followers itself, so abort() must not reach drop(), which would
            // remove an entry under the iterator.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        m_followers.clear();
        m_token.clear();
        reportFollowers();
    }

    void setSet(std::shared_ptr<const ShareSet> set)
    {
        m_set = std::move(set);
        // Raised before the message is built; from then on songAnswer refuses requests for the old
        // version. close() sets back neither this nor m_seq, so both go on rising from one share
        // to the next.
        ++m_setVersion;
        broadcast(stateMessage(*m_set, m_setVersion, m_position, ++m_seq));
    }

    void setPosition(SharePosition at)
    {
        // Kept even while there is no set, so that the first state message carries it.
        m_position = at;
        if (m_set)
            broadcast(moveMessage(m_setVersion, m_position, ++m_seq));
    }

private:
    void accept()
    {
        // One signal can stand for several waiting connections, so the queue is emptied; those
        // over the limit are dropped without an answer.
        while (QTcpSocket* socket = m_tcp.nextPendingConnection()) {
            if (m_requests.size() >= m_limits.requests) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            m_requests.insert(socket);
            // A head that does not come whole in time is given up, so a slow sender holds
            // no place for long.
            auto* late = new QTimer(socket);
            late->setSingleShot(true);
            // The timer is the socket's child and goes with it. It runs on after respond(), so a
            // peer that does not take its answer in time is ended too.
            connect(late, &QTimer::timeout, socket, [socket] { socket->abort(); });
            late->start(m_limits.headMilliseconds);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, late] { read(socket, late); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
            connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { forget(socket); });
        }
    }

    void forget(QTcpSocket* socket)
    {
        // A socket may report both an error and a disconnect; only the first finds it in the set
        // and deletes it.
        if (m_requests.remove(socket))
            socket->deleteLater();
    }

    void read(QTcpSocket* socket, QTimer* late)
    {
        // Only peeked at: an upgrade hands the socket on with the head still unread.
        const QByteArray bytes = socket->peek(maxRequestHead + 1);
        const qsizetype length = requestHeadLength(bytes);
        if (length == 0) {
            // One byte over the limit was asked for, so a head still open at 8193 bytes is
            // refused. A shorter one waits for the next readyRead, which peeks from the start
            // again.
            if (bytes.size() > maxRequestHead)
                respond(socket, refusal());
            return;
        }
        const ShareRequest request = readShareRequest(QByteArrayView(bytes).first(length), m_token);
        switch (request.what) {
        case ShareRequest::What::Refused:
            respond(socket, refusal());
            return;
        case ShareRequest::What::Page:
            respond(socket, pageAnswer(request.file));
            return;
        case ShareRequest::What::Song:
            respond(socket, songAnswer(request));
            return;
        case ShareRequest::What::Live:
            // Checked again in follow(), because several handshakes can be under way before any of
            // them counts as a follower.
            if (m_followers.size() >= m_limits.followers) {
                respond(socket, answer("503 Service Unavailable", {}, {}));
                return;
            }
            // The socket must be let go before the handover: the timer would abort the live
            // channel, read() would peek at its frames, and forget() would delete a socket now in
            // use by m_live.
            delete late;
            socket->disconnect(this);
            m_requests.remove(socket);
            m_live.handleConnection(socket);
            return;
        }
    }

    void respond(QTcpSocket* socket, const QByteArray& bytes)
    {
        // Takes read() off, so that further bytes cannot bring a second answer; forget() is put
        // back to free the socket once it closes.
        socket->disconnect(this, nullptr);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { forget(socket); });
        socket->skip(socket->bytesAvailable());
        socket->write(bytes);
        // Closes after the written bytes have gone out, where abort() would throw them away.
        socket->disconnectFromHost();
    }

    static QByteArray pageAnswer(const QString& name)
    {
        const auto file = pageFile(name);
        QFile resource(file ? file->resource : QString());
        if (!file || !resource.open(QIODevice::ReadOnly))
            return answer("404 Not Found", {}, {});
        return answer("200 OK", file->type, resource.readAll());
    }

    QByteArray songAnswer(const ShareRequest& request) const
    {
        // A song number holds only within its set. A follower still on set 3 that asks n=1&v=3
        // when the set is 4 gets 404, not song 1 of the new set.
        if (!m_set || request.setVersion != m_setVersion)
            return answer("404 Not Found", {}, {});
        try {
            const auto song = songMessage(*m_set, request.song, request.shift, request.spelling);
            if (song)
                return answer("200 OK", "application/json", *song);
        } catch (const std::exception&) {
            // A sheet that cannot be moved is no reason to stop serving the others.
            return answer("500 Internal Server Error", {}, {});
        }
        return answer("404 Not Found", {}, {});
    }

    void follow()
    {
        while (QWebSocket* socket = m_live.nextPendingConnection()) {
            // close() may have come during the handshake, or other followers may have taken the
            // last place.
            if (m_token.isEmpty() || m_followers.size() >= m_limits.followers) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            socket->setParent(this);
            socket->setMaxAllowedIncomingFrameSize(quint64(m_limits.messageBytes));
            socket->setMaxAllowedIncomingMessageSize(quint64(m_limits.messageBytes));
            Follower& follower = m_followers[socket];
            follower.window.start();
            connect(socket, &QWebSocket::textMessageReceived, this, [this, socket] { heard(socket); });
            connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] { heard(socket); });
            connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
            // Uses the present m_seq without raising it, as this goes to one follower alone: at 7
            // the newcomer gets 7, and the next move is 8. With no set yet, the first state comes
            // from setSet().
            if (m_set)
                socket->sendTextMessage(QString::fromUtf8(stateMessage(*m_set, m_setVersion, m_position, m_seq)));
            reportFollowers();
        }
    }

    // Followers have nothing to say: what they send is counted and thrown away, and one
    // that sends too much is cut off.
    void heard(QWebSocket* socket)
    {
        const auto it = m_followers.find(socket);
        if (it == m_followers.end())
            return;
        // The first message after a second has passed opens a new window; no timer does. With a
        // limit of 5, the sixth message in one window cuts the follower off.
        if (it->window.elapsed() >= 1000) {
            it->window.restart();
            it->messages = 0;
        }
        if (++it->messages > m_limits.messagesPerSecond)
            cut(socket);
    }

    void cut(QWebSocket* socket)
    {
        // With its signals off, abort() cannot reach drop(), so that is called by hand below.
        socket->disconnect(this);
        socket->abort();
        drop(socket);
    }

    void drop(QWebSocket* socket)
    {
        if (m_followers.remove(socket)) {
            socket->deleteLater();
            reportFollowers();
        }
    }

    void broadcast(const QByteArray& message)
    {
        const QString text = QString::fromUtf8(message);
        // Gathered first and cut after the loop, because cut() removes from m_followers and would
        // upset the iterator.
        QList<QWebSocket*> stuck;
        for (auto it = m_followers.begin(); it != m_followers.end(); ++it) {
            QWebSocket* socket = it.key();
            // One that has not read what it was sent long ago only costs memory now.
            if (socket->bytesToWrite() > m_limits.queuedBytes)
                stuck.append(socket);
            else
                socket->sendTextMessage(text);
        }
        for (QWebSocket* socket : stuck)
            cut(socket);
    }

    void reportFollowers()
    {
        const int count = int(m_followers.size());
        // Passes on changes only, so a close() with nobody connected is silent. The callback runs
        // on the listener's thread.
        if (count != m_reported) {
            m_reported = count;
            m_followersChanged(count);
        }
    }

    ShareLimits m_limits;
    std::function<void(int)> m_followersChanged;
    QTcpServer m_tcp;
    QWebSocketServer m_live;
    QTimer m_alive;
    QByteArray m_token;
    // Sockets whose head is still coming or whose answer is still going out.
    QSet<QTcpSocket*> m_requests;
    QHash<QWebSocket*, Follower> m_followers;
    int m_reported = 0;
    // Shared with ShareServer and const, so both threads can read the set without a lock.
    std::shared_ptr<const ShareSet> m_set;
    int m_setVersion = 0;
    SharePosition m_position;
    qint64 m_seq = 0;
};

ShareServer::ShareServer(QObject* parent, ShareLimits limits)
    : QObject(parent)
    , m_limits(limits)
{
    initShareResources();
    m_thread.setObjectName(QStringLiteral("share"));
    QPointer<ShareServer> self(this);
    // Has no parent, since moveToThread refuses an object with one. The callback comes on the
    // listener's thread, so it posts the count to this object's thread and tests `self` again on
    // arrival.
    m_listener = new ShareListener(m_limits, [self](int count) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, count] {
                if (!self || self->m_followers == count)
                    return;
                self->m_followers = count;
                Q_EMIT self->followersChanged(count);
            },
            Qt::QueuedConnection);
    });
    m_listener->moveToThread(&m_thread);
    // The listener is deleted as its thread ends, so its sockets and timer go on the thread they
    // belong to.
    connect(&m_thread, &QThread::finished, m_listener, &QObject::deleteLater);
    m_thread.start();
}

ShareServer::~ShareServer()
{
    // Waited for, so the connections are gone before the thread is told to quit. wait() then holds
    // until the thread has ended, before m_thread itself is destroyed.
    QMetaObject::invokeMethod(
        m_listener, [listener = m_listener] { listener->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void ShareServer::start(const QHostAddress& address, quint16 port)
{
    stop();
    const QByteArray token = makeShareToken();
    QString failure;
    quint16 bound = 0;
    // Blocking keeps the locals taken by reference alive and holds this thread still while the
    // other reads m_set and m_position. Called from the listener's own thread, it would deadlock.
    QMetaObject::invokeMethod(
        m_listener,
        [&, listener = m_listener] {
            failure = listener->listen(address, port, token);
            bound = listener->port();
            // Goes before the set, so that the state message made by setSet() already has the
            // right place.
            if (failure.isEmpty())
                listener->setPosition(m_position);
            if (failure.isEmpty() && m_set)
                listener->setSet(m_set);
        },
        Qt::BlockingQueuedConnection);
    if (!failure.isEmpty())
        throw Error(
            QCoreApplication::translate("ShareServer", "Cannot share on %1: %2").arg(address.toString(), failure));
    m_sharing = true;
    m_token = token;
    m_port = bound;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    // The port really bound, which differs from `port` when that is 0 and the system picks one.
    url.setPort(bound);
    url.setPath(QStringLiteral("/%1/").arg(QString::fromLatin1(token)));
    m_address = url;
}

void ShareServer::stop()
{
    if (!m_sharing)
        return;
    // Waited for, so followers are cut off by the time this returns. m_set and m_position stay for
    // the next start().
    QMetaObject::invokeMethod(
        m_listener, [listener = m_listener] { listener->close(); }, Qt::BlockingQueuedConnection);
    m_sharing = false;
    m_address.clear();
    m_token.clear();
    m_port = 0;
}

void ShareServer::setSet(ShareSet set)
{
    // A new object, not a change to the old one, which the listener may be reading just now.
    // Outside a share it waits for start().
    m_set = std::make_shared<const ShareSet>(std::move(set));
    QMetaObject::invokeMethod(m_listener, [listener = m_listener, set = m_set] { listener->setSet(set); });
}

void ShareServer::setPosition(SharePosition at)
{
    if (at == m_position)
        return;
    m_position = at;
    QMetaObject::invokeMethod(m_listener, [listener = m_listener, at] { listener->setPosition(at); });
}

QList<QHostAddress> localNetworkAddresses()
{
    QList<QHostAddress> found;
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        const auto flags = face.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : face.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback() && !ip.isLinkLocal())
                found.append(ip);
        }
    }
    // 10/8, 172.16/12 and 192.168/16: a home's or a hall's network.
    const auto privateUse = [](const QHostAddress& ip) {
        // A 12-bit prefix lets the second number run from 16 to 31, so 172.31 counts as private
        // and 172.32 does not.
        return ip.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8)
            || ip.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12)
            || ip.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16);
    };
    // Stable, so the system's order holds within each group: public A, private B, private C comes
    // out as B, C, A.
    std::stable_sort(found.begin(), found.end(),
        [&](const QHostAddress& a, const QHostAddress& b) { return privateUse(a) && !privateUse(b); });
    return found;
}

} // namespace melodrix
