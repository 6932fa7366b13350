/*
 * Chooses the folders for catalogues, user files, exports and cache from a set of input paths.
 * hostDataPathsInput() gathers these from the running process, resolveDataPaths() decides on them
 * without creating any of the chosen folders, and createUserFolders() then makes the user's
 * folders in installed mode. Since the inputs and the write check are passed in, the decision can
 * be run on made-up paths.
 */
#include "DataPaths.h"

#include "core/base/Error.h"
#include "core/catalogue/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace melodrix {

namespace {

    // cleanPath drops a trailing slash, so one is put back; other code here appends file names
    // directly to the result. An empty path would become "/", so callers must deal with an
    // optional folder that is empty first.
    QString asFolder(const QString& path)
    {
        return QDir::toNativeSeparators(QDir::cleanPath(path) + QLatin1Char('/'));
    }

    // Either archive will do: a folder that ships only one of them is still the catalogue folder.
    bool holdsCatalogues(const QString& folder)
    {
        return QFileInfo::exists(folder + QStringLiteral("Lyric.db"))
            || QFileInfo::exists(folder + QStringLiteral("Chord.db"));
    }

    void makeFolder(const QString& folder)
    {
        if (!QDir().mkpath(folder))
            throw Error(QCoreApplication::translate("DataPaths", "Cannot create folder \"%1\"")
                            .arg(QDir::toNativeSeparators(folder)));
    }

} // namespace

bool folderIsWritable(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // Opening creates a real file with a unique name, which QTemporaryFile removes again when it
    // goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".melodrix-probe-XXXXXX")));
    return probe.open();
}

DataPaths resolveDataPaths(const DataPathsInput& input, const WritableCheck& writable)
{
    DataPaths paths;
    paths.programFolder = asFolder(input.programFolder);
    const bool beside = holdsCatalogues(paths.programFolder);
    // The write check comes second, so a program folder without catalogues is not probed.
    if (beside && writable(paths.programFolder)) {
        paths.mode = DataPaths::Mode::Portable;
        paths.catalogueFolder = paths.programFolder;
        paths.userFolder = paths.programFolder;
        paths.outputBase = asFolder(input.currentFolder);
        paths.cacheFolder = asFolder(paths.programFolder + QStringLiteral("Cache"));
    } else {
        paths.mode = DataPaths::Mode::Installed;
        // Catalogues beside the program are still read from there when the folder is read-only;
        // only the user's files move elsewhere.
        paths.catalogueFolder = beside ? paths.programFolder : asFolder(input.installDataFolder);
        paths.userFolder = asFolder(input.appDataFolder);
        paths.outputBase = paths.userFolder;
        // An empty result means there is no cache folder; asFolder() would turn it into the root.
        paths.cacheFolder = input.appCacheFolder.isEmpty() ? QString() : asFolder(input.appCacheFolder);
    }
    // Replaces the catalogue folder alone: the mode and the user's folders stay as decided above.
    // A relative option counts from the working folder, so "data" given in /home/me becomes
    // /home/me/data/, while an absolute one is taken as it is.
    if (!input.dataOption.isEmpty())
        paths.catalogueFolder = asFolder(QDir(input.currentFolder).absoluteFilePath(input.dataOption));
    return paths;
}

DataPathsInput hostDataPathsInput(const QString& dataOption)
{
    DataPathsInput input;
    input.programFolder = QCoreApplication::applicationDirPath();
    // Relative to the program folder, which therefore has to be filled in first.
    input.installDataFolder = QDir(input.programFolder).filePath(QStringLiteral(MELODRIX_DATA_FROM_BIN));
    input.dataOption = dataOption;
    // Named after the application (and organisation, when one is set).
    input.appDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    input.appCacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    input.currentFolder = QDir::currentPath();
    return input;
}

// mkpath succeeds on folders that already exist, so this can run at every start. The first failure
// throws and leaves the folders made before it in place.
void createUserFolders(const DataPaths& paths)
{
    if (paths.mode != DataPaths::Mode::Installed)
        return;
    const QDir user(paths.userFolder);
    for (const Language& language : lyricLanguages())
        makeFolder(user.filePath(QStringLiteral("MyLyric/") + language.folderName));
    for (const Language& language : chordLanguages())
        makeFolder(user.filePath(QStringLiteral("MyChord/") + language.folderName));
    makeFolder(user.filePath(QStringLiteral("MySong")));
    makeFolder(QDir(paths.outputBase).filePath(QStringLiteral("Output")));
}

} // namespace melodrix
