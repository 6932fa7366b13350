/*
 * Turns the bytes of a SongBeamer file into an ImportedSong. readSongBeamer splits the text into
 * header fields and a body, decodes the chord field into a table by line and column, and merges
 * that table into the lyric lines as text and chord pieces. The verses are then arranged by the
 * header's verse order and handed to importedSong as an XmlSong. The chord table counts body
 * lines, so the header must be consumed before that count starts. Limits on chords, lines and
 * total length keep a small file from growing into a huge song.
 */
#include "SongBeamer.h"

#include "core/base/Error.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("SongBeamer", text);
    }

    constexpr qsizetype maxSongLines = 100000;

    using Line = QList<ChordProPiece>;

    // `name` stays empty for a verse without a heading. A line with neither text nor chords is an
    // empty list of pieces, which is how blank lines are recognised later.
    struct Verse {
        QString name;
        QList<Line> lines;
    };

    // The names SongBeamer heads its verses with, English and German.
    bool isVerseName(const QString& line)
    {
        // The whole line must match: a name, then at most one number with an optional letter.
        // "Verse 1" and "Refrain 2a" are headings, "Bridge over water" is a lyric.
        static const QRegularExpression names(
            QStringLiteral("^(verse|vers|strophe|chorus|refrain|pre-chorus|pre-refrain|bridge|pre-bridge|intro|outro|"
                           "ending|schluss|coda|pre-coda|interlude|zwischenspiel|instrumental|misc|teil|part|"
                           "unbenannt|unknown)( ?\\d+[a-z]?)?$"),
            QRegularExpression::CaseInsensitiveOption);
        return names.match(line.trimmed()).hasMatch();
    }

    // A chord as SongBeamer writes it, in letters: "<" a flat, "=" after a letter a natural.
    QString chordName(QString chord)
    {
        chord.replace(u'<', u'b');
        chord.replace(u'>', u'#');
        chord.remove(u'=');
        return chord.trimmed();
    }

    // The chords by line (counted from the first line after the header) and column.
    QHash<int, QMap<int, QString>> chordsOf(const QString& encoded)
    {
        QHash<int, QMap<int, QString>> chords;
        QHash<int, int> counts;
        const QString list = QString::fromUtf8(QByteArray::fromBase64(encoded.trimmed().toLatin1()));
        for (const QString& entry : list.split(u'\r', Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(u',');
            if (parts.size() < 3)
                continue;
            bool columnOk = false;
            bool lineOk = false;
            const double column = parts[0].toDouble(&columnOk);
            const int line = parts[1].toInt(&lineOk);
            const QString chord = chordName(parts.mid(2).join(u','));
            // A malformed entry is dropped on its own and the other chords are kept. This comes
            // before the count below, so dropped entries do not use up the line's allowance.
            if (!columnOk || !lineOk || line < 0 || column < 0 || column > 10000 || chord.isEmpty())
                continue;
            // the most a ChordPro line may hold, which the song becomes
            if (++counts[line] > chordProMaxChordsPerLine)
                throw Error(tr("its chord list puts more than %1 chords on line %2")
                                .arg(chordProMaxChordsPerLine)
                                .arg(line + 1));
            // appended in place: a list may name one place many times
            QString& at = chords[line][int(std::lround(column))];
            // Chords at one place are joined by a space, which withChords splits again: G and then
            // D at the same column become "G D" and end as two chord pieces.
            if (!at.isEmpty())
                at += u' ';
            at += chord;
        }
        return chords;
    }

    Line withChords(const QString& text, const QMap<int, QString>& chords)
    {
        Line line;
        qsizetype at = 0;
        // QMap iterates in ascending column order, so the text can be cut from left to right in
        // one pass, with `at` marking what has been used.
        for (auto it = chords.begin(); it != chords.end(); ++it) {
            // A column past the end of the text is pulled back to its end, with a space set before
            // the chord. "Amazing" with G at 0 and D at 10 gives the pieces G, "Amazing", " ", D.
            const qsizetype column = std::min<qsizetype>(it.key(), text.size());
            if (column > at)
                line.append({ false, text.sliced(at, column - at) });
            if (it.key() > text.size() && !line.isEmpty())
                line.append({ false, QStringLiteral(" ") });
            for (const QString& chord : it.value().split(u' '))
                line.append({ true, chord });
            at = std::max(at, column);
        }
        if (at < text.size())
            line.append({ false, text.sliced(at) });
        return line;
    }

} // namespace

bool looksLikeSongBeamer(QByteArrayView bytes)
{
    // Only the first 64 bytes after a byte order mark are examined, as Latin-1, so any bytes can
    // be tested without decoding the file. The parentheses in the pattern admit the key "(c)".
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    static const QRegularExpression header(QStringLiteral("^#[A-Za-z()]+="));
    return header.match(QString::fromLatin1(bytes.sliced(i, std::min<qsizetype>(64, bytes.size() - i)))).hasMatch();
}

ImportedSong readSongBeamer(QByteArrayView bytes, const QString& fallbackTitle)
{
    const QStringList lines = textLines(decodeSongText(bytes));
    QHash<QString, QString> fields;
    qsizetype i = 0;
    for (; i < lines.size() && lines[i].startsWith(u'#'); ++i) {
        // Split at the first "=" only, since base64 chords may end in "=" themselves. An index of
        // 1 would mean an empty key, and such lines are ignored. Keys are lowercased here, so
        // every lookup below uses lower case; a repeated key keeps its last value.
        const qsizetype equals = lines[i].indexOf(u'=');
        if (equals > 1)
            fields.insert(lines[i].mid(1, equals - 1).toLower(), lines[i].mid(equals + 1).trimmed());
    }
    // The line that closes the header is not part of the body: the line after it is number 0 in
    // the chord list.
    if (i < lines.size() && lines[i].trimmed() == u"---")
        ++i;
    const QHash<int, QMap<int, QString>> chords = chordsOf(fields.value(QStringLiteral("chords")));

    // Begins with one empty verse, so that `verses.last()` exists before the first separator.
    QList<Verse> verses { {} };
    qsizetype length = 0;
    // `n` also advances over separators, slide breaks and headings. The chord list counts those
    // lines too, so skipping them in the count would shift the chords that follow.
    for (qsizetype n = 0; i + n < lines.size(); ++n) {
        const QString& text = lines[i + n];
        const QString trimmed = text.trimmed();
        if (trimmed == u"---") {
            verses.append(Verse());
            continue;
        }
        if (trimmed == u"--")
            continue; // a slide breaks here
        // A heading counts only while the verse has neither a name nor lines; further down, a line
        // that reads "Bridge" is sung text.
        if (verses.last().lines.isEmpty() && verses.last().name.isEmpty() && isVerseName(trimmed)) {
            verses.last().name = trimmed;
            continue;
        }
        QString lyric = text;
        if (lyric.startsWith(QLatin1String("##")))
            lyric.remove(0, 2); // a line in the song's second language
        verses.last().lines.append(withChords(lyric, chords.value(int(n))));
        length += lyric.size() + 1;
        // Checked while the verses are built, so an oversized file stops early. The one added per
        // line stands for its line break, and the number of verses counts too, so a file of bare
        // separators is also limited.
        if (verses.size() + length > maxSongLength(bytes.size()) || verses.last().lines.size() > maxSongLines)
            throw Error(tr("it is longer than a song"));
    }
    for (Verse& verse : verses) {
        // Blank lines at a verse's end go first, so that a verse made only of them becomes empty
        // and is removed below.
        while (!verse.lines.isEmpty() && verse.lines.last().isEmpty())
            verse.lines.removeLast();
    }
    verses.removeIf([](const Verse& verse) { return verse.lines.isEmpty(); });
    if (verses.isEmpty())
        throw Error(tr("it holds no verse"));

    XmlSong song;
    song.title = fields.value(QStringLiteral("title")).simplified();
    if (song.title.isEmpty())
        song.title = fallbackTitle;
    static const QRegularExpression nameBreaks(QStringLiteral("[/,;]"));
    song.authors = namesIn(fields.value(QStringLiteral("author")), nameBreaks);
    const QSet<QString> authors(song.authors.begin(), song.authors.end()); // a line may name thousands
    for (const QString& composer : namesIn(fields.value(QStringLiteral("melody")), nameBreaks)) {
        // Someone who wrote both words and melody is named once.
        if (!authors.contains(composer))
            song.authors.append(composer);
    }
    song.key = fields.value(QStringLiteral("key"));
    const std::pair<const char*, const char*> about[]
        = { { "Other titles", "otitle" }, { "Copyright", "(c)" }, { "CCLI", "ccli" }, { "Songbook", "songbook" } };
    for (const auto& [label, name] : about) {
        const QString value = fields.value(QString::fromLatin1(name)).simplified();
        // Another title equal to the song's own title would say nothing new and is left out.
        if (!value.isEmpty() && value != song.title)
            song.about.append({ QString::fromLatin1(label), value });
    }

    // In the verse order when it names the verses, else as they stand.
    // The first verse of each name, looked up by key: an order may name thousands.
    QHash<QString, const Verse*> byName;
    for (const Verse& verse : verses) {
        // The first verse of a name wins. The map holds pointers into `verses`, so that list must
        // not change from here on.
        if (!byName.contains(verse.name.toCaseFolded()))
            byName.insert(verse.name.toCaseFolded(), &verse);
    }
    QList<const Verse*> ordered;
    qsizetype orderedLength = 0;
    // An order "Verse 1,Chorus,Verse 2,Chorus" adds the chorus twice, by pointer. Each repeat
    // counts towards the length limit before it is added, as a short order could otherwise
    // multiply a long verse. Names that match no verse are passed over.
    for (const QString& name : fields.value(QStringLiteral("verseorder")).split(u',', Qt::SkipEmptyParts)) {
        if (const Verse* verse = byName.value(name.trimmed().toCaseFolded())) {
            orderedLength += songLength(verse->lines);
            if (orderedLength > maxSongLength(bytes.size()))
                throw Error(tr("its verse order repeats its verses to more than %1 characters")
                                .arg(maxSongLength(bytes.size())));
            ordered.append(verse);
        }
    }
    // Reached when there is no order or none of its names match. If even one matches, verses the
    // order does not name are left out of the song.
    if (ordered.isEmpty()) {
        for (const Verse& verse : verses)
            ordered.append(&verse);
    }
    for (const Verse* verse : ordered) {
        // Tested by prefix, so "Chorus 2" is a chorus while "Pre-Chorus" is not.
        const bool chorus = verse->name.startsWith(QLatin1String("chorus"), Qt::CaseInsensitive)
            || verse->name.startsWith(QLatin1String("refrain"), Qt::CaseInsensitive);
        song.blocks.append({ chorus, verse->lines });
        for (const Line& line : verse->lines) {
            song.hasChords = song.hasChords
                || std::any_of(line.begin(), line.end(), [](const ChordProPiece& p) { return p.chord; });
        }
    }
    return importedSong(song, SongFormat::SongBeamer);
}

} // namespace melodrix
