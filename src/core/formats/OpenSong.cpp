#include "OpenSong.h"

#include "core/base/Error.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("OpenSong", text);
    }

    constexpr qsizetype maxSongLines = 100000;

    using Line = QList<ChordProPiece>;

    struct Section {
        QString name;
        int verse = 0; // the number of a verse made of numbered lines; 0 for the section itself
        QList<Line> lines;
        qsizetype length = 0;
    };

    // The chords of a chord line by the column each begins at, the line's "." taken off.
    QList<std::pair<qsizetype, QString>> chordsOf(QStringView line)
    {
        QList<std::pair<qsizetype, QString>> chords;
        for (qsizetype i = 0; i < line.size();) {
            if (line[i].isSpace()) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < line.size() && !line[i].isSpace())
                ++i;
            chords.append({ start, line.sliced(start, i - start).toString() });
        }
        return chords;
    }

    // A lyric with the chords over it, split at its "|" marks into the lines the screen
    // shows; the "_" that hold syllables under wide chords go, joining their words again.
    QList<Line> lyricLines(QStringView lyric, const QList<std::pair<qsizetype, QString>>& chords)
    {
        Line pieces;
        qsizetype at = 0;
        const auto addText = [&pieces](QStringView text) {
            if (!text.isEmpty())
                pieces.append({ false, text.toString() });
        };
        for (const auto& [column, chord] : chords) {
            if (column > at && at < lyric.size())
                addText(lyric.sliced(at, std::min(column, lyric.size()) - at));
            if (column > lyric.size() && !pieces.isEmpty())
                addText(u" ");
            pieces.append({ true, chord });
            at = std::max(at, std::min(column, lyric.size()));
        }
        if (at < lyric.size())
            addText(lyric.sliced(at));

        QList<Line> lines { {} };
        for (const ChordProPiece& piece : pieces) {
            if (piece.chord) {
                lines.last().append(piece);
                continue;
            }
            const QStringList parts = QString(piece.text).remove(u'_').split(u'|');
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    lines.append(Line());
                if (!parts[i].isEmpty())
                    lines.last().append({ false, parts[i] });
            }
        }
        // Blanks at the ends of a line are the layout's, not the lyric's; "||" (a new
        // slide) leaves an empty line, which is dropped.
        QList<Line> out;
        for (Line& line : lines) {
            if (!line.isEmpty() && !line.first().chord) {
                QString& text = line.first().text;
                while (text.startsWith(u' '))
                    text.remove(0, 1);
            }
            if (!line.isEmpty() && !line.last().chord) {
                QString& text = line.last().text;
                while (text.endsWith(u' '))
                    text.chop(1);
            }
            line.removeIf([](const ChordProPiece& p) { return !p.chord && p.text.isEmpty(); });
            if (!line.isEmpty())
                out.append(line);
        }
        if (out.isEmpty() && lines.size() > 1)
            out.append(Line()); // a lone "|": an empty line
        return out;
    }

    // The sections of the lyrics, those with numbered lines made into one section a verse.
    QList<Section> sectionsOf(QString lyrics)
    {
        lyrics.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lyrics.replace(u'\r', u'\n');
        QList<Section> sections;
        qsizetype current = -1; // the section being read
        QHash<int, qsizetype> numbered; // verse number -> its section, in the current section
        QString base; // the name of the current section without its number
        QList<std::pair<qsizetype, QString>> chords;
        bool chordsUsed = true;
        const auto sectionFor = [&](int verse) -> Section& {
            if (verse == 0) {
                if (current < 0) {
                    sections.append({ QString(), 0, {}, 0 });
                    current = sections.size() - 1;
                }
                return sections[current];
            }
            if (!numbered.contains(verse)) {
                sections.append({ base + QString::number(verse), verse, {}, 0 });
                numbered.insert(verse, sections.size() - 1);
            }
            return sections[numbered.value(verse)];
        };
        const auto flushChords = [&]() {
            // A chord line with no lyric under it is a line of chords.
            if (!chordsUsed && !chords.isEmpty()) {
                Line line;
                for (const auto& chord : chords)
                    line.append({ true, chord.second });
                Section& section = sectionFor(0);
                section.lines.append(line);
                section.length += songLength({ line });
            }
            chords.clear();
            chordsUsed = true;
        };
        for (const QString& line : textLines(lyrics)) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
                flushChords();
                const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
                sections.append({ name, 0, {}, 0 });
                current = sections.size() - 1;
                numbered.clear();
                qsizetype digit = 0;
                while (digit < name.size() && !name[digit].isDigit())
                    ++digit;
                base = name.left(digit);
                continue;
            }
            if (line.startsWith(u';') || line.startsWith(QLatin1String("---")) || line.startsWith(QLatin1String("-!!")))
                continue; // comments, and page and column breaks that only paper and screen know
            if (line.startsWith(u'.')) {
                flushChords();
                chords = chordsOf(QStringView(line).sliced(1));
                chordsUsed = false;
                continue;
            }
            int verse = 0;
            QStringView lyric(line);
            if (!lyric.isEmpty() && lyric[0].isDigit()) {
                verse = lyric[0].digitValue();
                lyric = lyric.sliced(1);
            } else if (lyric.startsWith(u' ')) {
                lyric = lyric.sliced(1);
            }
            if (lyric.trimmed().isEmpty() && verse == 0) {
                flushChords();
                Section& section = sectionFor(0);
                if (!section.lines.isEmpty() && !section.lines.last().isEmpty())
                    section.lines.append(Line());
                continue;
            }
            // One chord line serves each numbered verse's line under it; a plain lyric line
            // takes it for itself.
            const QList<Line> lines = lyricLines(lyric, chords);
            chordsUsed = true;
            if (verse == 0)
                chords.clear();
            Section& section = sectionFor(verse);
            section.lines += lines;
            section.length += songLength(lines);
        }
        flushChords();
        // A section whose lines are all numbered is said by its verses; empty lines at the
        // ends of a section are layout.
        QList<Section> kept;
        for (Section& section : sections) {
            while (!section.lines.isEmpty() && section.lines.last().isEmpty())
                section.lines.removeLast();
            while (!section.lines.isEmpty() && section.lines.first().isEmpty())
                section.lines.removeFirst();
            if (!section.lines.isEmpty())
                kept.append(section);
        }
        return kept;
    }

    // A section's name as OpenSong's presentation order matches it: letter case aside, and
    // a name without a number ("C") the same as its first ("C1").
    QString matchKey(const QString& name)
    {
        QString key = name.toLower();
        if (!std::any_of(key.begin(), key.end(), [](QChar c) { return c.isDigit(); }))
            key += u'1';
        return key;
    }

    QList<const Section*> inPresentationOrder(const QList<Section>& sections, const QString& presentation,
        qsizetype fileSize)
    {
        QHash<QString, const Section*> byName;
        QHash<QString, const Section*> byKey;
        for (const Section& section : sections) {
            if (!byName.contains(section.name.toLower()))
                byName.insert(section.name.toLower(), &section);
            if (!byKey.contains(matchKey(section.name)))
                byKey.insert(matchKey(section.name), &section);
        }
        QList<const Section*> ordered;
        qsizetype lines = 0;
        qsizetype length = 0;
        const qsizetype maxLength = maxSongLength(fileSize);
        for (const QString& name : presentation.simplified().split(u' ', Qt::SkipEmptyParts)) {
            const Section* section = byName.value(name.toLower(), byKey.value(matchKey(name)));
            if (!section)
                continue;
            lines += section->lines.size() + 1;
            length += section->length;
            if (lines > maxSongLines)
                throw Error(tr("its presentation order makes it longer than %1 lines").arg(maxSongLines));
            if (length > maxLength)
                throw Error(tr("its presentation order repeats its sections to more than %1 characters, %2 times "
                               "the size of the file")
                                .arg(maxLength)
                                .arg(maxLength / std::max<qsizetype>(1, fileSize)));
            ordered.append(section);
        }
        if (ordered.isEmpty()) {
            for (const Section& section : sections)
                ordered.append(&section);
        }
        return ordered;
    }

    // The authors as OpenSong users write them in one field: "A, B & C".
    QStringList authorsOf(const QString& field)
    {
        QStringList authors;
        QSet<QString> seen; // a field may name thousands
        for (const QString& part : QString(field).replace(u'&', u',').replace(u';', u',').split(u',')) {
            const QString name = part.simplified();
            if (!name.isEmpty() && !seen.contains(name)) {
                seen.insert(name);
                authors.append(name);
            }
        }
        return authors;
    }

} // namespace

ImportedSong readOpenSong(QByteArrayView bytes, const QString& fallbackTitle)
{
    QXmlStreamReader xml;
    startXml(xml, bytes);
    if (xml.name() != u"song" || !xml.namespaceUri().isEmpty())
        throw Error(tr("it is no OpenSong song (its root element is not <song>)"));
    const QHash<QString, QString> fields = childTexts(xml);
    const auto field = [&fields](const char* name) { return fields.value(QString::fromLatin1(name)).simplified(); };

    XmlSong song;
    song.title = field("title");
    if (song.title.isEmpty())
        song.title = fallbackTitle;
    song.authors = authorsOf(field("author"));
    song.key = field("key");
    song.capo = field("capo");
    song.tempo = field("tempo");
    const std::pair<const char*, const char*> about[] = { { "Other titles", "aka" }, { "Time", "time_sig" },
        { "Copyright", "copyright" }, { "Hymn number", "hymn_number" }, { "CCLI", "ccli" } };
    for (const auto& [label, name] : about) {
        if (!field(name).isEmpty())
            song.about.append({ QString::fromLatin1(label), field(name) });
    }

    const QList<Section> sections = sectionsOf(fields.value(QStringLiteral("lyrics")));
    for (const Section* section : inPresentationOrder(sections, field("presentation"), bytes.size())) {
        song.blocks.append({ section->name.startsWith(u'C', Qt::CaseInsensitive), section->lines });
        for (const Line& line : section->lines) {
            song.hasChords = song.hasChords
                || std::any_of(line.begin(), line.end(), [](const ChordProPiece& p) { return p.chord; });
        }
    }
    if (song.blocks.isEmpty())
        throw Error(tr("it holds no lyrics"));
    return importedSong(song, SongFormat::OpenSong);
}

} // namespace melodrix
