#include "SongList.h"

#include "core/songs/TableText.h"
#include "core/text/AsciiCase.h"
#include "core/text/EntryNames.h"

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
    int compareColumn(QStringView a, QStringView b, bool caseless)
    {
        return caseless ? compareAsciiCaseless(a, b) : a.compare(b);
    }

} // namespace

QChar pathDelimiter()
{
    return QDir::separator();
}

QString locationOf(const QString& file)
{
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

std::vector<int> songOrder(const std::vector<SongRow>& rows, SongColumn column, Qt::SortOrder order)
{
    // The texts lie scattered over the heap, and following them is what a sort of long
    // lists spends its time on. Each key therefore carries the text's first twelve units
    // (folded for Song Name) packed so that integer order is text order; only keys equal
    // that far look at the texts.
    constexpr int packs = 3;
    struct Key {
        quint64 head[packs];
        const QString* text;
        int index;
    };
    const bool fold = column == SongColumn::Name;
    std::vector<Key> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString& text = fold ? rows[i].name : rows[i].location;
        const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        Key& key = keys[i];
        for (int k = 0; k < packs * 4; ++k) {
            char16_t c = k < n ? p[k] : 0;
            if (fold)
                c = foldAscii(c);
            key.head[k / 4] = key.head[k / 4] << 16 | c;
        }
        key.text = &text;
        key.index = int(i);
    }
    // Equal texts keep their order: the index breaks ties, in both directions.
    const bool ascending = order == Qt::AscendingOrder;
    std::sort(keys.begin(), keys.end(), [fold, ascending](const Key& a, const Key& b) {
        int c = 0;
        for (int k = 0; k < packs && c == 0; ++k)
            c = a.head[k] == b.head[k] ? 0 : (a.head[k] < b.head[k] ? -1 : 1);
        if (c == 0)
            c = compareColumn(*a.text, *b.text, fold);
        if (c == 0)
            return a.index < b.index;
        return ascending ? c < 0 : c > 0;
    });
    std::vector<int> permutation;
    permutation.reserve(keys.size());
    for (const Key& k : keys)
        permutation.push_back(k.index);
    return permutation;
}

std::vector<SongRow> readSongList(const QString& file)
{
    std::vector<SongRow> rows;
    ReadTableText(
        file, separator, marker, 0, 2, [&rows] { rows.emplace_back(); },
        [&rows](int column, QString text) {
            (column == 0 ? rows.back().name : rows.back().location) = std::move(text);
        });
    return rows;
}

void writeSongList(const QString& file, const std::vector<SongRow>& rows)
{
    WriteTableText(
        file, qsizetype(rows.size()), 2,
        [&rows](qsizetype r, qsizetype c) -> QStringView {
            const SongRow& row = rows[size_t(r)];
            return c == 0 ? row.name : row.location;
        },
        separator, marker);
}

} // namespace melodrix
