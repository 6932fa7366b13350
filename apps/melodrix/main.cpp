#include "core/Identity.h"
#include "gui/common/Style.h"
#include "gui/shell/TMyLibFrm.h"
#include "platform/Platform.h"

#include <melodrix/BuildConfig.h>

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(melodrix::productName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(melodrix::build::versionText));
    melodrix::applyStyle(app);

    melodrix::NativeSettingsStore settings;
    melodrix::SystemDesktop desktop;
    melodrix::HostSystemStatus status;
    melodrix::NetworkDownloader downloader;
    melodrix::HostConnectivity connectivity;
    melodrix::Platform platform { settings, desktop, status, downloader, connectivity };

    // The program is portable: its catalogues and the user's folders sit beside it.
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();

    melodrix::TMyLibFrm window(platform, folder);
    QObject::connect(&window, &melodrix::TMyLibFrm::closed, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}
