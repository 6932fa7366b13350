/*
 * Passes addresses and paths to the desktop through QDesktopServices, and turns a refusal into an
 * Error whose text names what could not be opened. Selecting a file in its folder goes over the
 * D-Bus session bus instead, with openPath() on the folder as the way out.
 */
#include "Desktop.h"

#include "core/base/Error.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace melodrix {

void SystemDesktop::openUrl(const QString& address)
{
    if (!QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode)))
        throw Error(QStringLiteral("No web browser could be started to open %1").arg(address));
}

void SystemDesktop::openPath(const QString& path)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    // Only the wording depends on this: a folder needs a file manager, while a file needs some
    // program for its type.
    if (QFileInfo(path).isDir())
        throw Error(
            QStringLiteral("No file manager could be started to open \"%1\"").arg(QDir::toNativeSeparators(path)));
    throw Error(QStringLiteral("No program could be started to open \"%1\"").arg(QDir::toNativeSeparators(path)));
}

void SystemDesktop::showInFileManager(const QString& file)
{
    // The freedesktop file manager interface selects the file; without it, open the folder.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    // Without a session bus or a registered file manager service, control drops to the plain
    // folder below.
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value()) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
            service, QStringLiteral("ShowItems"));
        // ShowItems takes a list of URIs, not paths, and a startup id, which is left empty.
        call << QStringList { QUrl::fromLocalFile(file).toString() } << QString();
        // send() queues the message and doesn't wait for a reply, so true means it was sent, not
        // that a window opened.
        if (bus.send(call))
            return;
    }
    openPath(QFileInfo(file).absolutePath());
}

} // namespace melodrix
