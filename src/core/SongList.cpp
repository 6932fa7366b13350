/*
 * Keeps a list of songs, each a file name and a folder, and orders, loads and saves it. A list is
 * stored through the table text functions with one row per song, and the reader and writer must
 * agree on the separator, the marker and the field order. Sorting goes through songLess(), which
 * compares plain code units rather than following a language's rules.
 */
#include "core/SongList.h"

#include "core/EntryNames.h"
#include "core/TableText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace melodrix {

namespace {

const QChar separator = QLatin1Char(':');
const QChar marker = QLatin1Char('|');

bool endsWithDelimiter(const QString& folder)
{
    return folder.endsWith(pathDelimiter()) || folder.endsWith(QLatin1Char('/'));
}

// Negative, zero or positive as a sorts before, with or after b.
int compareUnits(const QString& a, const QString& b, bool foldAscii)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = pa[i].unicode();
        char16_t cb = pb[i].unicode();
        if (ca == cb)
            continue;
        // Folding goes to lower case, which decides where the signs between Z and a fall: "_x"
        // sorts before "Ax", since 0x5F is below 0x61.
        if (foldAscii) {
            if (ca >= u'A' && ca <= u'Z')
                ca += 32;
            if (cb >= u'A' && cb <= u'Z')
                cb += 32;
            if (ca == cb)
                continue;
        }
        return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

QChar pathDelimiter()
{
    return QDir::separator();
}

QString locationOf(const QString& file)
{
    // A root folder already ends with a delimiter, so one is added only where it is missing.
    QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    if (!endsWithDelimiter(folder))
        folder += pathDelimiter();
    return folder;
}

QString songFile(const SongRow& row)
{
    if (endsWithDelimiter(row.location))
        return row.location + row.name;
    return row.location + pathDelimiter() + row.name;
}

QString songTitle(const SongRow& row)
{
    return NameWithoutExt(row.name);
}

QString songListFolder(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("MySong"));
}

QString songListFile(const QString& programFolder, const QString& languageName)
{
    return QDir(songListFolder(programFolder)).filePath(languageName + QStringLiteral(".dat"));
}

bool songLess(const SongRow& a, const SongRow& b, SongColumn column)
{
    if (column == SongColumn::Name)
        return compareUnits(a.name, b.name, true) < 0;
    return compareUnits(a.location, b.location, false) < 0;
}

void sortSongRows(std::vector<SongRow>& rows, SongColumn column, Qt::SortOrder order)
{
    // Descending order swaps the arguments instead of reversing the result, so rows that compare
    // equal keep their earlier order in both directions.
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), [column](const SongRow& a, const SongRow& b) {
            return songLess(a, b, column);
        });
    else
        std::stable_sort(rows.begin(), rows.end(), [column](const SongRow& a, const SongRow& b) {
            return songLess(b, a, column);
        });
}

std::vector<SongRow> readSongList(const QString& file)
{
    const QList<QStringList> table = ReadTableText(file, separator, marker, 0, 2);
    std::vector<SongRow> rows;
    rows.reserve(size_t(table.size()));
    // Asking for two columns makes both at() calls valid: a short line still gives two fields, the
    // missing one empty.
    for (const QStringList& fields : table)
        rows.push_back({ fields.at(0), fields.at(1) });
    return rows;
}

void writeSongList(const QString& file, const std::vector<SongRow>& rows)
{
    QList<QStringList> table;
    table.reserve(qsizetype(rows.size()));
    for (const SongRow& row : rows)
        table.append({ row.name, row.location });
    WriteTableText(file, table, separator, marker);
}

} // namespace melodrix
