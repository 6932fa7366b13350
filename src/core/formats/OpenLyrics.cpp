#include "OpenLyrics.h"

#include "core/base/Error.h"
#include "core/chords/ChordNotation.h"
#include "core/formats/ChordPro.h"
#include "core/formats/OpenLyricsChords.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <optional>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("OpenLyrics", text);
    }

    // Bounds what a verse order may add up to. Verses taken in file order are not counted against
    // it.
    constexpr qsizetype maxSongLines = 100000;

    // A chord's name. Its root and bass are notes in English names by the format's rules; a
    // name given whole is written in the song's notation.
    QString chordNameOf(const QXmlStreamAttributes& attributes, std::optional<NoteNames> notation)
    {
        const QString name = attributes.value(QStringLiteral("name")).toString().trimmed();
        if (!name.isEmpty())
            return notation ? chordInLetters(name, *notation).value_or(name) : name;
        const QString root = attributes.value(QStringLiteral("root")).toString().trimmed();
        if (root.isEmpty())
            return root;
        QString chord = letterNote(root) + openLyricsSuffix(attributes.value(QStringLiteral("structure")).trimmed());
        const QString bass = attributes.value(QStringLiteral("bass")).toString().trimmed();
        if (!bass.isEmpty())
            chord += u'/' + letterNote(bass);
        return chord;
    }

    using Line = QList<ChordProPiece>;

    // A verse in one language (or transliteration) of the song.
    struct Part {
        QString language;
        QList<Line> lines;
    };

    // A verse under its name, with its translations.
    struct Verse {
        QString name;
        QList<Part> parts;
        qsizetype length = 0; // characters and line breaks of all its parts

        // Each line's languages together when every language has as many lines of words
        // (the empty lines between them left out), else one language after the other.
        QList<Line> lines() const
        {
            if (parts.size() == 1)
                return parts.first().lines;
            QList<QList<Line>> worded;
            for (const Part& part : parts) {
                worded.append(part.lines);
                worded.last().removeIf([](const Line& line) { return line.isEmpty(); });
            }
            const qsizetype count = worded.first().size();
            const bool parallel = std::all_of(worded.begin(), worded.end(),
                [count](const QList<Line>& lines) { return lines.size() == count; });
            QList<Line> out;
            if (parallel) {
                for (qsizetype i = 0; i < count; ++i) {
                    for (const QList<Line>& lines : worded)
                        out.append(lines[i]);
                }
            } else {
                for (const Part& part : parts)
                    out += part.lines;
            }
            return out;
        }
    };

    // Collects the lines of a <lines> element: text and chords, <br/> ending a line, and
    // the line breaks and indents of the XML itself read as a blank.
    class LinesReader {
    public:
        LinesReader(QXmlStreamReader& xml, bool& hasChords, std::optional<NoteNames> notation)
            : m_xml(xml)
            , m_hasChords(hasChords)
            , m_notation(notation)
        {
        }

        QList<Line> read()
        {
            // The reader must stand on the start tag of <lines>. The endLine() after it picks up
            // the text behind the last <br/>, and adds nothing when there is none.
            readInline();
            endLine();
            return m_lines;
        }

    private:
        // What an open element inside <lines> does when it ends.
        enum class Open : quint8 { Inline, Line, Beat, Tag };

        // Reads up to the end of the <lines> element, with the open elements on a stack of
        // their own rather than the call stack, so that any depth of nesting reads.
        void readInline()
        {
            QList<Open> open;
            while (!m_xml.atEnd()) {
                switch (m_xml.readNext()) {
                case QXmlStreamReader::Characters:
                    addText(m_xml.text());
                    break;
                case QXmlStreamReader::StartElement:
                    if (const auto element = startElement())
                        open.append(*element);
                    break;
                case QXmlStreamReader::EndElement:
                    if (open.isEmpty())
                        return;
                    switch (open.takeLast()) {
                    case Open::Tag:
                        --m_inTags;
                        break;
                    case Open::Line:
                        endLine(true);
                        break;
                    case Open::Beat:
                        addText(u" ");
                        break;
                    case Open::Inline:
                        break;
                    }
                    break;
                default:
                    break;
                }
            }
        }

        // Nothing for an element read whole here.
        std::optional<Open> startElement()
        {
            const QStringView name = m_xml.name();
            if (name == u"br") {
                m_xml.skipCurrentElement();
                endLine(true);
                return std::nullopt;
            }
            if (name == u"comment") {
                m_xml.skipCurrentElement();
                return std::nullopt;
            }
            if (name == u"chord") {
                const QString chord = chordNameOf(m_xml.attributes(), m_notation);
                if (!chord.isEmpty()) {
                    m_current.append({ true, chord });
                    m_hasChords = true;
                }
                return Open::Inline;
            }
            if (name == u"line")
                return Open::Line; // the lines of the format's early versions
            if (name == u"beat")
                return Open::Beat;
            if (name == u"tag") {
                ++m_inTags;
                return Open::Tag;
            }
            return Open::Inline; // formatting: its text counts
        }

        // Text as it stands, but a line break of the XML with the indent around it reads as
        // one blank, and none at the start of a line or after a blank.
        void addText(QStringView text)
        {
            // A chord in brackets inside a formatting tag is how one projection program
            // writes chords into files of the format's early versions.
            if (m_inTags > 0) {
                const QStringView chord = text.trimmed();
                if (chord.size() > 2 && chord.startsWith(u'[') && chord.endsWith(u']')
                    && !chord.sliced(1, chord.size() - 2).contains(u'[')) {
                    m_current.append({ true, chord.sliced(1, chord.size() - 2).trimmed().toString() });
                    m_hasChords = true;
                    return;
                }
            }
            QString plain;
            plain.reserve(text.size());
            bool atBlank = endsWithBlank();
            bool soft = false;
            for (QChar c : text) {
                if (c == u'\n' || c == u'\r') {
                    soft = true;
                    continue;
                }
                if (soft && (c == u' ' || c == u'\t'))
                    continue;
                if (soft && !atBlank)
                    plain += u' ';
                soft = false;
                plain += c;
                atBlank = c == u' ';
            }
            if (soft && !atBlank)
                plain += u' ';
            if (plain.isEmpty())
                return;
            if (!m_current.isEmpty() && !m_current.last().chord)
                m_current.last().text += plain;
            else
                m_current.append({ false, plain });
        }

        bool endsWithBlank() const
        {
            // The start of a line counts as a blank, which drops the indent there. A chord does
            // not, so a break right after a chord still gives one.
            if (m_current.isEmpty())
                return true;
            const ChordProPiece& last = m_current.last();
            return !last.chord && last.text.endsWith(u' ');
        }

        // Ends the line; an empty one counts only where a <br/> ends it.
        void endLine(bool broken = false)
        {
            Line line = m_current;
            m_current.clear();
            // Only blanks before the first chord or word go. Those behind a leading chord stay, as
            // they hold the next chord away from it.
            if (!line.isEmpty() && !line.first().chord) {
                QString& first = line.first().text;
                qsizetype blanks = 0;
                while (blanks < first.size() && first[blanks] == u' ')
                    ++blanks;
                first.remove(0, blanks);
            }
            if (!line.isEmpty() && !line.last().chord) {
                QString& last = line.last().text;
                while (last.endsWith(u' '))
                    last.chop(1);
            }
            // Trimming can leave a piece of nothing but blanks empty. Removing it lets the test
            // below see such a line as empty.
            line.removeIf([](const ChordProPiece& p) { return !p.chord && p.text.isEmpty(); });
            if (!line.isEmpty() || broken)
                m_lines.append(line);
        }

        QXmlStreamReader& m_xml;
        bool& m_hasChords;
        std::optional<NoteNames> m_notation;
        Line m_current;
        QList<Line> m_lines;
        int m_inTags = 0;
    };

    class SongReader {
    public:
        SongReader(QXmlStreamReader& xml, std::optional<NoteNames> notation)
            : m_xml(xml)
            , m_notation(notation)
        {
        }

        void read()
        {
            // readNextStartElement() returns false at the parent's end tag, so each branch must
            // use up its child entirely or the loop would stop too early.
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"properties")
                    readProperties();
                else if (m_xml.name() == u"lyrics")
                    readLyrics();
                else
                    m_xml.skipCurrentElement();
            }
            // The loop ends at an XML error just as it does at the end of the song, so the reader
            // is checked before the fields are used.
            checkXml(m_xml);
        }

        QStringList titles;
        QStringList authors;
        QStringList translators;
        QString copyright;
        QString ccli;
        QStringList songbooks;
        QStringList themes;
        QStringList comments;
        QString key;
        QString tempo;
        int transpose = 0;
        QStringList order;
        QList<Verse> verses;
        bool hasChords = false;

    private:
        // The texts of the children of a list element (<titles>, <themes>, <comments>), each
        // once.
        QStringList readList()
        {
            QStringList texts;
            QSet<QString> seen; // a file may list thousands
            while (m_xml.readNextStartElement()) {
                const QString text = elementText(m_xml).simplified();
                if (!text.isEmpty() && !seen.contains(text)) {
                    seen.insert(text);
                    texts.append(text);
                }
            }
            return texts;
        }

        void readProperties()
        {
            while (m_xml.readNextStartElement()) {
                const QStringView name = m_xml.name();
                if (name == u"titles") {
                    titles = readList();
                } else if (name == u"authors") {
                    QSet<QString> seen[2];
                    while (m_xml.readNextStartElement()) {
                        // "translator" is how the format's own guide spells it, "translation"
                        // how its schema and the programs that write it do.
                        const QStringView type = m_xml.attributes().value(QStringLiteral("type"));
                        const bool translator = type == u"translation" || type == u"translator";
                        const QString text = elementText(m_xml).simplified();
                        QStringList& list = translator ? translators : authors;
                        if (!text.isEmpty() && !seen[translator].contains(text)) {
                            seen[translator].insert(text);
                            list.append(text);
                        }
                    }
                } else if (name == u"songbooks") {
                    while (m_xml.readNextStartElement()) {
                        const QXmlStreamAttributes attributes = m_xml.attributes();
                        const QString book = (attributes.value(QStringLiteral("name")).toString() + u' '
                            + attributes.value(QStringLiteral("entry")).toString())
                                                 .simplified();
                        m_xml.skipCurrentElement();
                        if (!book.isEmpty())
                            songbooks.append(book);
                    }
                } else if (name == u"themes") {
                    themes = readList();
                } else if (name == u"comments") {
                    comments = readList();
                } else if (name == u"verseOrder") {
                    order = elementText(m_xml).simplified().split(u' ', Qt::SkipEmptyParts);
                } else if (name == u"copyright") {
                    copyright = elementText(m_xml).simplified();
                } else if (name == u"ccliNo") {
                    ccli = elementText(m_xml).simplified();
                } else if (name == u"key") {
                    key = elementText(m_xml).simplified();
                } else if (name == u"tempo") {
                    tempo = elementText(m_xml).simplified(); // beats a minute, or words
                } else if (name == u"transposition") {
                    transpose = std::clamp(elementText(m_xml).trimmed().toInt(), -11, 11);
                } else {
                    m_xml.skipCurrentElement();
                }
            }
        }

        void readLyrics()
        {
            while (m_xml.readNextStartElement()) {
                const QStringView element = m_xml.name();
                if (element != u"verse" && element != u"instrument") {
                    m_xml.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes attributes = m_xml.attributes();
                const QString name = attributes.value(QStringLiteral("name")).toString().trimmed();
                const QString language = attributes.value(QStringLiteral("lang")).toString() + u'/'
                    + attributes.value(QStringLiteral("translit")).toString();
                // A verse repeated under its name in another language is a translation of it.
                // Both are looked up by key: a file may hold thousands of verses or languages.
                const QString nameKey = name.toCaseFolded();
                if (!m_verseAt.contains(nameKey)) {
                    m_verseAt.insert(nameKey, verses.size());
                    verses.append({ name, {}, 0 });
                }
                const qsizetype verseAt = m_verseAt.value(nameKey);
                Verse* const verse = &verses[verseAt];
                const QString partKey = QString::number(verseAt) + u'\n' + language;
                if (!m_partAt.contains(partKey)) {
                    m_partAt.insert(partKey, verse->parts.size());
                    verse->parts.append({ language, {} });
                }
                Part* const part = &verse->parts[m_partAt.value(partKey)];
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() != u"lines") {
                        m_xml.skipCurrentElement();
                        continue;
                    }
                    const int repeat = std::clamp(m_xml.attributes().value(QStringLiteral("repeat")).toInt(), 1, 16);
                    const QList<Line> lines = LinesReader(m_xml, hasChords, m_notation).read();
                    for (int i = 0; i < repeat; ++i) {
                        part->lines += lines;
                        verse->length += songLength(lines);
                    }
                }
            }
        }

        QXmlStreamReader& m_xml;
        std::optional<NoteNames> m_notation;
        QHash<QString, qsizetype> m_verseAt; // by name, letter case folded
        QHash<QString, qsizetype> m_partAt; // by verse and language
    };

    bool isChorus(const QString& name)
    {
        // Matches "c", "C2" and "Chorus" alike; the ChordPro source marks these verses as
        // choruses.
        return name.startsWith(u'c', Qt::CaseInsensitive);
    }

    // The verses in the song's order: as its verse order names them (a verse may come more
    // than once), or as they stand when it has none. A file whose order would take it past
    // maxSongLength() is refused before anything is copied.
    QList<const Verse*> versesInOrder(const SongReader& song, qsizetype fileSize)
    {
        // A name without a number stands for the first of its kind ("c" for "c1") where
        // the song has no verse of that very name, as the format's programs read it.
        const auto numbered = [](const QString& name) {
            QString key = name.toLower();
            if (!std::any_of(key.begin(), key.end(), [](QChar c) { return c.isDigit(); }))
                key += u'1';
            return key;
        };
        QHash<QString, const Verse*> byName;
        QHash<QString, const Verse*> byNumbered;
        for (const Verse& verse : song.verses) {
            byName.insert(verse.name.toLower(), &verse);
            if (!byNumbered.contains(numbered(verse.name)))
                byNumbered.insert(numbered(verse.name), &verse);
        }
        QList<const Verse*> ordered;
        qsizetype lines = 0;
        qsizetype length = 0;
        const qsizetype maxLength = maxSongLength(fileSize);
        for (const QString& name : song.order) {
            const Verse* verse = byName.value(name.toLower(), byNumbered.value(numbered(name)));
            if (!verse)
                continue;
            for (const Part& part : verse->parts)
                lines += part.lines.size();
            lines += 1;
            length += verse->length;
            if (lines > maxSongLines)
                throw Error(tr("its verse order makes it longer than %1 lines").arg(maxSongLines));
            if (length > maxLength)
                throw Error(tr("its verse order repeats its verses to more than %1 characters, %2 times the "
                               "size of the file")
                                .arg(maxLength)
                                .arg(maxLength / std::max<qsizetype>(1, fileSize)));
            ordered.append(verse);
        }
        if (ordered.isEmpty()) {
            for (const Verse& verse : song.verses)
                ordered.append(&verse);
        }
        return ordered;
    }

} // namespace

ImportedSong readOpenLyrics(QByteArrayView bytes, const QString& fallbackTitle)
{
    QXmlStreamReader xml;
    startXml(xml, bytes);
    if (xml.name() != u"song" || xml.namespaceUri() != openLyricsNamespace)
        throw Error(tr("it is no OpenLyrics song (its root element is not <song> in the OpenLyrics namespace)"));
    // Letters are the program's own names: a song in them needs no reading.
    std::optional<NoteNames> notation = openLyricsNoteNames(xml.attributes().value(QStringLiteral("chordNotation")));
    if (notation == NoteNames::Letters)
        notation.reset();
    SongReader song(xml, notation);
    song.read();

    XmlSong out;
    out.title = song.titles.isEmpty() ? fallbackTitle : song.titles.first();
    out.authors = song.authors;
    out.key = song.key;
    out.tempo = song.tempo;
    out.transpose = song.transpose;
    out.hasChords = song.hasChords;
    const auto about = [&out](const char* label, const QStringList& values) {
        if (!values.isEmpty())
            out.about.append({ QString::fromLatin1(label), values.join(QStringLiteral("; ")) });
    };
    about("Other titles", song.titles.mid(1));
    // The chords are shown moved, as the file asks; the line says they were.
    about("Transposition",
        song.transpose == 0 ? QStringList() : QStringList { QString::asprintf("%+d", song.transpose) });
    about("Translated by", song.translators);
    about("Copyright", song.copyright.isEmpty() ? QStringList() : QStringList { song.copyright });
    about("CCLI", song.ccli.isEmpty() ? QStringList() : QStringList { song.ccli });
    about("Songbook", song.songbooks);
    about("Themes", song.themes);
    about("Comments", song.comments);

    for (const Verse* verse : versesInOrder(song, bytes.size())) {
        QList<Line> lines = verse->lines();
        // A verse of chords alone means nothing on a lyric sheet.
        if (!song.hasChords && std::all_of(lines.begin(), lines.end(), [](const Line& l) { return l.isEmpty(); }))
            continue;
        out.blocks.append({ isChorus(verse->name), std::move(lines) });
    }
    if (out.blocks.isEmpty())
        throw Error(tr("it holds no verse"));
    return importedSong(out, SongFormat::OpenLyrics);
}

} // namespace melodrix
