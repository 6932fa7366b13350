/*
 * Turns the CSV exports of two song projection programs into imported songs. Both readers take
 * their rows from rowsOf(), which decodes the bytes, parses them with csvRows() and drops blank
 * rows; each row left then fills an XmlSong that importedSong() converts. The Worship Assistant
 * reader finds its fields by the names in the header row, the Zion Worx reader by position. A row
 * that cannot be read throws, so a caller gets the songs of the whole file or none.
 */
#include "CsvSongs.h"

#include "core/base/Error.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("CsvSongs", text);
    }

    using Line = QList<ChordProPiece>;

    // A part of the LYRICS2 lyrics. Its name is kept in upper case because ROADMAP entries are put
    // in upper case before they are compared with it.
    struct Section {
        QString name; // upper case: "1", "C", "B", ...
        QList<Line> lines;
    };

    // Each line becomes one piece of lyric without chords, trimmed. A blank line stays in the list
    // as an empty Line, since versesOf() needs it to see where a verse ends.
    QList<Line> linesOf(QStringView text)
    {
        QList<Line> lines;
        for (const QString& raw : textLines(text.toString().replace(QLatin1String("\r\n"), QLatin1String("\n")))) {
            const QString line = raw.trimmed();
            lines.append(line.isEmpty() ? Line() : Line { { false, line } });
        }
        return lines;
    }

    // The verses of lyrics whose verses stand between empty lines.
    QList<QList<Line>> versesOf(QStringView text)
    {
        // Starts with one empty verse so that last() is valid from the first line on.
        QList<QList<Line>> verses { QList<Line>() };
        for (const Line& line : linesOf(text)) {
            if (line.isEmpty()) {
                // Several blank lines in a row end a verse once: a new one is begun only when the
                // last holds something.
                if (!verses.last().isEmpty())
                    verses.append(QList<Line>());
                continue;
            }
            verses.last().append(line);
        }
        // Blank lines at the end, or a text with no lyrics, leave an empty verse behind. Without
        // it the callers can take an empty list to mean that there are no lyrics.
        verses.removeIf([](const QList<Line>& verse) { return verse.isEmpty(); });
        return verses;
    }

    QStringList namesOf(const QString& field)
    {
        static const QRegularExpression separators(QStringLiteral("[/;]"));
        return namesIn(field, separators);
    }

    QList<QStringList> rowsOf(QByteArrayView bytes)
    {
        QList<QStringList> rows = csvRows(decodeSongText(bytes));
        // A row such as ",,," has fields but no content. It must go before the readers count rows,
        // or it would pass for the header or for a song.
        rows.removeIf([](const QStringList& row) {
            return std::all_of(row.begin(), row.end(), [](const QString& field) { return field.trimmed().isEmpty(); });
        });
        return rows;
    }

} // namespace

// One pass over the text. `quoted` tells whether commas and line breaks belong to the field, `any`
// whether the row has begun, which sets a row of one empty quoted field apart from an empty line.
// For example, a,"b ""c"", d" gives the two fields a and b "c", d.
QList<QStringList> csvRows(QStringView text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first of the pair
            // would end the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            // A carriage return with its line feed is one break. Inside quotes both are kept as
            // they stand, which is why linesOf() replaces the pair later.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (any || !field.isEmpty()) {
                row.append(field);
                rows.append(row);
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (quoted)
        throw Error(tr("a quoted field is not closed"));
    // The last row may end without a line break.
    if (any || !field.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

bool looksLikeWorshipAssistant(QByteArrayView bytes)
{
    // A UTF-8 byte order mark would otherwise cling to the first column's name and keep it from
    // matching.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype end = bytes.indexOf('\n', start);
    QString header = QString::fromLatin1(bytes.sliced(start, (end < 0 ? bytes.size() : end) - start)).toUpper();
    header.remove(u'"').remove(u'\r');
    const QStringList columns = header.split(u',');
    return columns.contains(QStringLiteral("TITLE"))
        && (columns.contains(QStringLiteral("LYRICS")) || columns.contains(QStringLiteral("LYRICS2")));
}

QList<ImportedSong> readWorshipAssistant(QByteArrayView bytes, const QString& fallbackTitle)
{
    const QList<QStringList> rows = rowsOf(bytes);
    if (rows.size() < 2)
        throw Error(tr("it holds no song"));
    // Column numbers by trimmed upper-case name; of two columns with the same name the later one
    // counts.
    QHash<QString, qsizetype> columns;
    for (qsizetype i = 0; i < rows.first().size(); ++i)
        columns.insert(rows.first()[i].trimmed().toUpper(), i);
    QList<ImportedSong> songs;
    // Counted over all songs of the file, not for each: a short ROADMAP can repeat a long section
    // many times, so the limit bounds the growth of the whole import.
    qsizetype length = 0;
    const qsizetype maxLength = maxSongLength(bytes.size());
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        // A column the header does not name gives -1, and a short row lacks its last columns;
        // value() returns empty text for both.
        const auto field = [&](const char* name) {
            const QString value = row.value(columns.value(QString::fromLatin1(name), -1)).trimmed();
            return value == u"NULL" ? QString() : value;
        };
        XmlSong song;
        song.title = field("TITLE").simplified().isEmpty() ? fallbackTitle : field("TITLE").simplified();
        song.authors = namesOf(field("AUTHOR"));
        song.key = field("PRIKEY");
        song.tempo = field("TEMPO");
        const std::pair<const char*, const char*> about[]
            = { { "Time", "TIMESIG" }, { "Copyright", "COPYRIGHT" }, { "CCLI", "CCLINR" }, { "Themes", "THEME" } };
        for (const auto& [label, name] : about) {
            if (!field(name).isEmpty())
                song.about.append({ QString::fromLatin1(label), field(name).simplified() });
        }
        // LYRICS2 holds the song in sections, "[1]" a verse, "[C]" the chorus.
        QList<Section> sections;
        for (const Line& line : linesOf(field("LYRICS2"))) {
            const QString text = line.isEmpty() ? QString() : line.first().text;
            if (text.startsWith(u'[') && text.endsWith(u']')) {
                sections.append({ text.mid(1, text.size() - 2).trimmed().toUpper(), {} });
                continue;
            }
            // Lines before the first marker go to a section "1", where a ROADMAP entry "1" finds
            // them.
            if (sections.isEmpty())
                sections.append({ QStringLiteral("1"), {} });
            if (!line.isEmpty())
                sections.last().lines.append(line);
        }
        // Must come before the road map is followed: a blank line ahead of the first "[1]" makes
        // an empty section "1", which would be found first and hide the real one.
        sections.removeIf([](const Section& s) { return s.lines.isEmpty(); });
        // "1,C,1" gives three blocks, the first and last alike. An entry that names no section is
        // passed over, and of sections with the same name the first is taken.
        for (const QString& name : field("ROADMAP").split(u',', Qt::SkipEmptyParts)) {
            for (const Section& section : sections) {
                if (section.name != name.trimmed().toUpper())
                    continue;
                length += songLength(section.lines);
                if (length > maxLength)
                    throw Error(tr("its road map repeats its verses to more than %1 characters").arg(maxLength));
                song.blocks.append({ section.name.startsWith(u'C'), section.lines });
                break;
            }
        }
        // Without a road map, or with one that matches nothing, each section is shown once in the
        // order written.
        if (song.blocks.isEmpty()) {
            for (const Section& section : sections)
                song.blocks.append({ section.name.startsWith(u'C'), section.lines });
        }
        if (song.blocks.isEmpty()) {
            // LYRICS: verses between empty lines, OpenSong's chord lines (".") left out
            QString lyrics;
            for (const QString& line : textLines(field("LYRICS"))) {
                if (!line.startsWith(u'.'))
                    lyrics += line + u'\n';
            }
            for (const QList<Line>& verse : versesOf(lyrics))
                song.blocks.append({ false, verse });
        }
        if (song.blocks.isEmpty())
            throw Error(tr("the song \"%1\" holds no lyrics").arg(song.title));
        songs.append(importedSong(song, SongFormat::WorshipAssistant));
    }
    return songs;
}

QList<ImportedSong> readZionWorx(QByteArrayView bytes, const QString& fallbackTitle)
{
    QList<ImportedSong> songs;
    for (const QStringList& row : rowsOf(bytes)) {
        if (row.size() < 4)
            throw Error(tr("a row has %1 columns, where Zion Worx writes eight").arg(row.size()));
        XmlSong song;
        song.title = row[1].simplified().isEmpty() ? fallbackTitle : row[1].simplified();
        song.authors = namesOf(row.value(4));
        const std::pair<const char*, QString> about[]
            = { { "Other titles", row[2].simplified() }, { "Copyright", row.value(5).simplified() } };
        for (const auto& [label, value] : about) {
            if (!value.isEmpty())
                song.about.append({ QString::fromLatin1(label), value });
        }
        for (const QList<Line>& verse : versesOf(row[3]))
            song.blocks.append({ false, verse });
        if (song.blocks.isEmpty())
            throw Error(tr("the song \"%1\" holds no lyrics").arg(song.title));
        songs.append(importedSong(song, SongFormat::ZionWorx));
    }
    if (songs.isEmpty())
        throw Error(tr("it holds no song"));
    return songs;
}

} // namespace melodrix
