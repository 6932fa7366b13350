#include "Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QProcess>
#else
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

namespace melodrix {

void SystemDesktop::openUrl(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void SystemDesktop::openPath(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SystemDesktop::showInFileManager(const QString& file)
{
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("explorer.exe"), { QStringLiteral("/select,\"%1\"").arg(file) });
#else
    // The freedesktop file manager interface selects the file; without it, open the folder.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value()) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
            service, QStringLiteral("ShowItems"));
        call << QStringList { QUrl::fromLocalFile(file).toString() } << QString();
        if (bus.send(call))
            return;
    }
    openPath(QFileInfo(file).absolutePath());
#endif
}

} // namespace melodrix
