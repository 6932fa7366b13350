#pragma once

#include "core/formats/ImportItems.h"

#include <QList>

#include <limits>

namespace melodrix {

// One ZIP of the user's own songs: MyLyric/<Language>/ and MyChord/<Language>/ with their
// sheets, MySong/<Language>.dat, laid out as on disk, each sheet again as an OpenLyrics song
// under OpenLyrics/ (OpenLyrics/MyLyric/<Language>/<Title>.xml), for other programs, and a
// contents list naming every file ("Contents.lst"), so that `melodrix-pack --verify`
// accepts it.

inline constexpr QLatin1StringView backupContentsList { "Contents.lst" };

// Writes the backup: beside its place first, renamed into it when whole. Returns the
// number of the user's files in it (the OpenLyrics copies aside). Throws Error when a folder or file cannot be read or
// the archive cannot be written.
int writeSongBackup(const SongFolders& folders, const QString& archivePath);

// What a backup holds: the files to restore, and the entries refused (a name that leads
// out of its folder, an entry too large or damaged, a file that is no text) or skipped
// (a file that is no part of a backup's layout).
struct BackupContents {
    QList<ImportItem> items;
    QList<ImportProblem> failed;
    QList<ImportProblem> skipped;
};

// Reads a backup, its entries in name order. Each entry is checked and let go again once
// `holdBytes` have been read: such items are not `held` and are read again when written.
// Throws Error when the file is no ZIP archive.
BackupContents readSongBackup(const QString& archivePath, const SongFolders& folders,
    qint64 holdBytes = std::numeric_limits<qint64>::max());
// The same for archive bytes in memory (fuzzing); `shownName` names it.
BackupContents readSongBackupBytes(const QByteArray& bytes, const QString& shownName, const SongFolders& folders);

} // namespace melodrix
