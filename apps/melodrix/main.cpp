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
#include <optional>

namespace {

// The options of Qt's own application objects (QGuiApplication, QApplication and the X11
// plugin). They pass the check here and the application object reads them later.
constexpr const char* qtFlags[] = { "reverse", "widgetcount", "nograb", "dograb", "sync" };
constexpr const char* qtOptionsWithValue[]
    = { "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry", "qwindowicon",
          "qwindowtitle", "session", "display", "geometry", "name", "title", "style", "stylesheet" };

// What is wrong, then how it is done right; the status of wrong usage.
int usageError(const QCommandLineParser& parser, const QString& error)
{
    std::fprintf(stderr, "%s: %s\n\n%s", qPrintable(QCoreApplication::applicationName()), qPrintable(error),
        qPrintable(parser.helpText()));
    return 2;
}

// Reads the command line before anything needs a display, with a plain core application:
// help, the version and wrong usage are answered without a window system. Returns the exit
// status when the program is to end here; otherwise sets the catalogue folder named with
// --data (empty when none).
std::optional<int> readCommandLine(int argc, char* argv[], QString& dataFolder)
{
    const QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // Qt's options have one dash: "-style fusion" is one option, not the letters s, t, y...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Browse song lyrics and guitar chord sheets offline."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption data(QStringLiteral("data"),
        QStringLiteral("Read the catalogues Lyric.db and Chord.db from <dir>."), QStringLiteral("dir"));
    parser.addOption(data);
    for (const char* name : qtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(app); // prints Qt's options as well, and exits
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return EXIT_SUCCESS;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(QCoreApplication::applicationVersion()));
        return EXIT_SUCCESS;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(parser,
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    dataFolder = parser.value(data);
    if (parser.isSet(data) && !QFileInfo(dataFolder).isDir()) {
        std::fprintf(stderr, "%s: --data: no folder '%s'\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(dataFolder));
        return EXIT_FAILURE;
    }
    return std::nullopt;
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
    QString dataOption;
    if (const std::optional<int> status = readCommandLine(argc, argv, dataOption))
        return *status;

    melodrix::keepLargeGlyphs();
    QApplication app(argc, argv);
    installTranslators(app);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(melodrix::build::appId));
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
