#pragma once

#include <QString>

#include <functional>

namespace melodrix {

// Where the program finds its catalogues and keeps the user's files. Every folder ends
// with a separator.
//
// Portable: the program folder holds the catalogues and can be written, so everything
// stays beside the executable and exports go to the working folder, as they always have.
// Installed: the catalogues are read from the program folder, the install data folder
// or a folder named on the command line, and the user's folders live in the user's
// data folder, which is also the working folder that exports go to.
struct DataPaths {
    enum class Mode { Portable, Installed };

    Mode mode = Mode::Portable;
    QString programFolder; // the executable's folder
    QString catalogueFolder; // Lyric.db, Chord.db
    QString userFolder; // MyLyric/<Language>/, MyChord/<Language>/, MySong/
    QString outputBase; // the working folder; exports go to its Output/ folder
    QString cacheFolder; // what the program keeps to be quicker next time; may be deleted
};

// What the decision rests on; hostDataPathsInput() fills it from the running process.
struct DataPathsInput {
    QString programFolder;
    QString installDataFolder; // share/melodrix/ of the installation
    QString dataOption; // a catalogue folder named on the command line, or empty
    QString appDataFolder; // the user's data folder for the program
    QString currentFolder; // the working folder at start
    QString appCacheFolder; // the user's cache folder for the program
};

// Whether a file can be created in the folder. Permission bits don't tell: root writes
// through them, and a read-only mount refuses everyone.
bool folderIsWritable(const QString& folder);

using WritableCheck = std::function<bool(const QString& folder)>;

DataPaths resolveDataPaths(const DataPathsInput& input, const WritableCheck& writable = folderIsWritable);

// The running process's folders; `dataOption` as given on the command line.
DataPathsInput hostDataPathsInput(const QString& dataOption);

// Installed mode: creates the user's folders with one folder per language, and Output.
// Portable mode touches nothing. Throws Error naming the folder that cannot be created.
void createUserFolders(const DataPaths& paths);

} // namespace melodrix
