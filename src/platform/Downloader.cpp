#include "Downloader.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace melodrix {

bool NetworkDownloader::download(const QString& address, const QString& file, const Limits& limits)
{
    try {
        const QUrl url(address, QUrl::TolerantMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
            return false;

        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        QNetworkReply* reply = manager.get(request);

        QByteArray body;
        bool failed = false;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, reply, [&] {
            failed = true;
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > limits.maxBytes) {
                failed = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            body += reply->readAll();
            if (body.size() > limits.maxBytes) {
                failed = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(limits.timeoutMs);
        // The user waits for the answer as for any synchronous call: clicks and keys
        // are held back until it has come, painting and timers go on.
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        timer.stop();
        if (failed || reply->error() != QNetworkReply::NoError)
            return false;
        body += reply->readAll();
        if (body.size() > limits.maxBytes)
            return false;

        // Written aside and renamed into place: no half-written file, and an existing
        // file or link of that name is replaced, never written through.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        if (out.write(body) != body.size())
            return false;
        return out.commit();
    } catch (...) {
        return false;
    }
}

} // namespace melodrix
