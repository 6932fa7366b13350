#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace melodrix {

// One row of a song list: the file's name with its extension, and its folder, which
// ends with a path delimiter when the program wrote it.
struct SongRow {
    QString name;
    QString location;

    friend bool operator==(const SongRow&, const SongRow&) = default;
};

// The path delimiter of this system, the one a Location ends with.
QChar pathDelimiter();

// The folder part of a chosen file as a Location: its absolute folder with the delimiter.
QString locationOf(const QString& file);

// The song's file: Location, with the delimiter appended when missing, then Song Name.
// Play, Find Target, the selection handling and the clean-up all use this one rule.
QString songFile(const SongRow& row);

// The song's title, by which it is matched to lyrics and chord sheets: Song Name
// without its last extension.
QString songTitle(const SongRow& row);

// The list file of a song language: <program folder>/MySong/<language>.dat.
QString songListFolder(const QString& programFolder);
QString songListFile(const QString& programFolder, const QString& languageName);

// The two column orders. Song Name: ASCII capitals folded to small letters, then code
// units compared; Location: code units compared, letter case counts.
enum class SongColumn { Name = 0, Location = 1 };
// The rows' positions in sorted order. Stable in both directions: equal texts keep
// their order.
std::vector<int> songOrder(const std::vector<SongRow>& rows, SongColumn column, Qt::SortOrder order);

// Song list files: table text with ":" as separator and "|" as line-break marker,
// UTF-16LE with its mark, no header line. Both throw melodrix::Error on file errors.
std::vector<SongRow> readSongList(const QString& file);
void writeSongList(const QString& file, const std::vector<SongRow>& rows);

} // namespace melodrix
