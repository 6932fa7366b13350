#include "core/base/Identity.h"
#include "gui/art/Style.h"
#include "gui/common/Dialogs.h"
#include "gui/shell/TMyLibFrm.h"
#include "platform/DataPaths.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <melodrix/BuildConfig.h>
#include <string_view>

namespace {

// Options that only print an answer: a plain core application serves them, so they work
// without a display.
bool onlyPrints(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}

// Prints help or the version and leaves for those; otherwise returns the catalogue
// folder named with --data (empty when none). Wrong usage ends the program with a message.
QString parseCommandLine(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Browse song lyrics and guitar chord sheets offline."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption data(QStringLiteral("data"),
        QStringLiteral("Read the catalogues Lyric.db and Chord.db from <dir>."), QStringLiteral("dir"));
    parser.addOption(data);
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\n", qPrintable(app.applicationName()),
            qPrintable(parser.positionalArguments().constFirst()));
        std::exit(EXIT_FAILURE);
    }
    const QString folder = parser.value(data);
    if (parser.isSet(data) && !QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "%s: --data: no folder '%s'\n", qPrintable(app.applicationName()), qPrintable(folder));
        std::exit(EXIT_FAILURE);
    }
    return folder;
}

// Installed, the program works in the user's data folder: its folders are laid out at the
// first start, and it becomes the working folder so that exports land in its Output.
void settleIn(const melodrix::DataPaths& paths)
{
    if (paths.mode != melodrix::DataPaths::Mode::Installed)
        return;
    melodrix::guarded(nullptr, [&] {
        melodrix::createUserFolders(paths);
        QDir::setCurrent(paths.outputBase);
    });
}

// The program's texts in the user's language where a translation is built in, and Qt's
// own (standard buttons, file dialogs) where the system has them. English needs neither.
void installTranslators(QCoreApplication& app)
{
    static QTranslator qt;
    static QTranslator own;
    if (qt.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qt);
    if (own.load(QLocale(), QStringLiteral("melodrix"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        app.installTranslator(&own);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QString::fromLatin1(melodrix::productName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(melodrix::build::versionText));
    if (onlyPrints(argc, argv)) {
        QCoreApplication app(argc, argv);
        parseCommandLine(app);
        return EXIT_FAILURE; // only when a folder named --help or --version was given to --data
    }

    QApplication app(argc, argv);
    installTranslators(app);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(melodrix::build::appId));
    const QString dataOption = parseCommandLine(app);
    melodrix::applyStyle(app);

    melodrix::NativeSettingsStore settings;
    melodrix::SystemDesktop desktop;
    melodrix::HostSystemStatus status;
    melodrix::NetworkDownloader downloader;
    melodrix::HostConnectivity connectivity;
    melodrix::Platform platform { settings, desktop, status, downloader, connectivity };

    const melodrix::DataPaths paths = melodrix::resolveDataPaths(melodrix::hostDataPathsInput(dataOption));
    settleIn(paths);

    melodrix::TMyLibFrm window(platform, paths);
    QObject::connect(&window, &melodrix::TMyLibFrm::closed, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}
