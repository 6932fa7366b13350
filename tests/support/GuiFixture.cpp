/*
 * Sets up the surroundings of a GUI test: a throwaway program folder, settings apart from the
 * user's own, and a headless screen of a chosen size. The environment carries most of it, so order
 * matters: the screen size must be set before the QApplication exists, and the config home before
 * a setting is written. The temporary folders behind both are static and last until the process
 * ends.
 */
#include "GuiFixture.h"

#include "gui/common/Dialogs.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace melodrix::test {

ProgramFolder::ProgramFolder()
{
    for (const char* language : { "English", "Indian", "Indonesian", "Japanese", "Korean" })
        QDir().mkpath(file(QStringLiteral("MyLyric/") + QLatin1String(language)));
    for (const char* language : { "English", "Indonesian" })
        QDir().mkpath(file(QStringLiteral("MyChord/") + QLatin1String(language)));
}

QString ProgramFolder::path() const
{
    // The trailing separator is part of the contract: paths() appends "Cache" to it directly.
    return QDir::toNativeSeparators(m_dir.path()) + QDir::separator();
}

QString ProgramFolder::file(const QString& relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

DataPaths ProgramFolder::paths() const
{
    DataPaths portable;
    portable.mode = DataPaths::Mode::Portable;
    portable.programFolder = portable.catalogueFolder = portable.userFolder = path();
    // Taken from the working folder at the time of the call, not from the program folder, so a
    // test that changes folder must do so first.
    portable.outputBase = QDir::toNativeSeparators(QDir::currentPath()) + QDir::separator();
    portable.cacheFolder = path() + QStringLiteral("Cache") + QDir::separator();
    return portable;
}

void prepareGuiTest()
{
    static QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    Dialogs::setTestMode(true);
    // A test that shares the set (the band view's keys among every key pressed) shares it
    // on this machine alone.
    presetSetting(QStringLiteral("Share/Address"), QStringLiteral("127.0.0.1"));
}

void presetSetting(const QString& key, const QString& value)
{
    // The temporary QSettings is destroyed at the end of the statement, which writes the value out
    // for a window opened later.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro")).setValue(key, value);
}

void useOffscreenScreenOf(int width, int height)
{
    // Exact match: another platform keeps its real screen, and a second call does nothing, since
    // the variable then reads "offscreen:configfile=...".
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screens.json"));
    const QJsonObject screen { { QStringLiteral("name"), QStringLiteral("OffscreenScreen") },
        { QStringLiteral("x"), 0 }, { QStringLiteral("y"), 0 }, { QStringLiteral("width"), width },
        { QStringLiteral("height"), height }, { QStringLiteral("logicalDpi"), 96 },
        { QStringLiteral("logicalBaseDpi"), 96 }, { QStringLiteral("dpr"), 1 } };
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(QJsonDocument(QJsonObject { { QStringLiteral("screens"), QJsonArray { screen } } }).toJson()) < 0)
        qFatal("cannot write %s", qPrintable(file));
    // Closing flushes the buffered JSON before the plugin is pointed at the file.
    out.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file));
}

} // namespace melodrix::test
