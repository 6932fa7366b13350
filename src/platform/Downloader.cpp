/*
 * Fetches an http or https address into memory and writes the file only once the whole body has
 * arrived within the limits. begin() sends the request and watch() ties the reply and a timer to
 * the handlers; success, an error, a timeout and an oversized body all end in finish(), which
 * reports a single yes or no. The caller owns the transfer, and destroying it early cancels the
 * download without a report.
 */
#include "Downloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace melodrix {

namespace {

    // The network objects go through deleteLater: a transfer may be dropped from inside a
    // signal of its own reply.
    struct DeleteLater {
        void operator()(QObject* object) const { object->deleteLater(); }
    };

    class NetworkTransfer final : public Downloader::Transfer {
    public:
        NetworkTransfer(const QString& file, const Downloader::Limits& limits, Downloader::Done done)
            : m_file(file)
            , m_limits(limits)
            , m_done(std::move(done))
            , m_manager(new QNetworkAccessManager)
        {
        }

        // The connections are cut first because abort() can emit finished, which would call `done`
        // from an object being destroyed. The manager, with its reply and timers, lives on until
        // the event loop deletes it, so no handler may still point here.
        ~NetworkTransfer() override
        {
            for (const QMetaObject::Connection& c : m_connections)
                QObject::disconnect(c);
            if (m_reply && !m_reply->isFinished())
                m_reply->abort();
        }

        NetworkTransfer(const NetworkTransfer&) = delete;
        NetworkTransfer& operator=(const NetworkTransfer&) = delete;

        void begin(const QString& address)
        {
            const QUrl url(address, QUrl::TolerantMode);
            const QString scheme = url.scheme().toLower();
            if (!url.isValid() || (scheme != u"http" && scheme != u"https")) {
                // The refusal is reported from the event loop, so start() has returned the
                // transfer to its caller before `done` runs, just as with a real download.
                auto* later = new QTimer(m_manager.get());
                later->setSingleShot(true);
                m_connections.append(QObject::connect(later, &QTimer::timeout, later, [this] { finish(false); }));
                later->start(0);
                return;
            }
            QNetworkRequest request(url);
            // Follows redirects, but not from https down to http.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            request.setMaximumRedirectsAllowed(5);
            m_reply = m_manager->get(request);
            watch();
        }

    private:
        void watch()
        {
            // Started once and not restarted when data arrives, so the limit covers the whole
            // transfer and not just a pause in it.
            auto* timer = new QTimer(m_manager.get());
            timer->setSingleShot(true);
            m_connections = {
                QObject::connect(timer, &QTimer::timeout, m_reply, [this] { fail(); }),
                QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply,
                    [this] {
                        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
                        // Stops an oversized download before its body is collected. A server may
                        // leave the length out or state it wrongly, so take() counts the real
                        // bytes as well.
                        if (length.isValid() && length.toLongLong() > m_limits.maxBytes)
                            fail();
                    }),
                QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [this] { take(); }),
                QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] { finish(written()); }),
            };
            timer->start(m_limits.timeoutMs);
        }

        // A body of exactly maxBytes passes: with a limit of 65536, 65536 bytes are accepted and
        // 65537 fail.
        void take()
        {
            m_body += m_reply->readAll();
            if (m_body.size() > m_limits.maxBytes)
                fail();
        }

        void fail()
        {
            // Set before abort(), which can emit finished at once and so reach written(), where
            // this flag is read.
            m_failed = true;
            m_reply->abort(); // finished follows
        }

        bool written()
        {
            if (m_failed || m_reply->error() != QNetworkReply::NoError)
                return false;
            // Collects what is still unread when the reply finishes. That can push the body over
            // the limit, so the flag is checked again before anything is written.
            take();
            if (m_failed)
                return false;
            // Written aside and renamed into place: no half-written file, and an existing
            // file or link of that name is replaced, never written through.
            QSaveFile out(m_file);
            return out.open(QIODevice::WriteOnly) && out.write(m_body) == m_body.size() && out.commit();
        }

        // The last thing the transfer does: `done` may drop it.
        void finish(bool ok)
        {
            // With the connections gone, a late timeout or signal can't start a second ending.
            for (const QMetaObject::Connection& c : std::exchange(m_connections, {}))
                QObject::disconnect(c);
            if (m_done)
                std::exchange(m_done, {})(ok);
        }

        QString m_file;
        Downloader::Limits m_limits;
        Downloader::Done m_done;
        // Owns the reply and the timers as its children; m_reply only refers to the reply, and is
        // null when the address was refused.
        std::unique_ptr<QNetworkAccessManager, DeleteLater> m_manager;
        QPointer<QNetworkReply> m_reply;
        QByteArray m_body;
        bool m_failed = false;
        QList<QMetaObject::Connection> m_connections;
    };

} // namespace

std::unique_ptr<Downloader::Transfer> NetworkDownloader::start(const QString& address, const QString& file,
    const Limits& limits, Done done)
{
    auto transfer = std::make_unique<NetworkTransfer>(file, limits, std::move(done));
    transfer->begin(address);
    return transfer;
}

} // namespace melodrix
