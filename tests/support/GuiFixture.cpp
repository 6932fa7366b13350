#include "GuiFixture.h"

#include "gui/common/Dialogs.h"

#include <QDir>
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
    portable.outputBase = QDir::toNativeSeparators(QDir::currentPath()) + QDir::separator();
    return portable;
}

void prepareGuiTest()
{
    static QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    Dialogs::setTestMode(true);
}

void presetSetting(const QString& key, const QString& value)
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro")).setValue(key, value);
}

} // namespace melodrix::test
