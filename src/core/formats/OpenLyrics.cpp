#include "OpenLyrics.h"

#include "core/base/Error.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>
#include <QHash>

#include <optional>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("OpenLyrics", text);
    }

    constexpr qsizetype maxSongLines = 100000;

    // The chord names of the format's short codes for a chord's structure.
    QString structureSuffix(QStringView structure)
    {
        static const QHash<QString, QString> suffixes {
            { QStringLiteral("power"), QStringLiteral("5") },
            { QStringLiteral("min"), QStringLiteral("m") },
            { QStringLiteral("aug"), QStringLiteral("aug") },
            { QStringLiteral("dim"), QStringLiteral("dim") },
            { QStringLiteral("dom7"), QStringLiteral("7") },
            { QStringLiteral("maj7"), QStringLiteral("maj7") },
            { QStringLiteral("min7"), QStringLiteral("m7") },
            { QStringLiteral("dim7"), QStringLiteral("dim7") },
            { QStringLiteral("halfdim7"), QStringLiteral("m7b5") },
            { QStringLiteral("minmaj7"), QStringLiteral("m(maj7)") },
            { QStringLiteral("augmaj7"), QStringLiteral("maj7#5") },
            { QStringLiteral("aug7"), QStringLiteral("7#5") },
            { QStringLiteral("maj6"), QStringLiteral("6") },
            { QStringLiteral("min6"), QStringLiteral("m6") },
            { QStringLiteral("dom9"), QStringLiteral("9") },
            { QStringLiteral("dom9b"), QStringLiteral("7b9") },
            { QStringLiteral("maj9"), QStringLiteral("maj9") },
            { QStringLiteral("min9"), QStringLiteral("m9") },
            { QStringLiteral("minmaj9"), QStringLiteral("m(maj9)") },
            { QStringLiteral("aug9"), QStringLiteral("9#5") },
            { QStringLiteral("halfdim9"), QStringLiteral("m9b5") },
            { QStringLiteral("sus4"), QStringLiteral("sus4") },
            { QStringLiteral("sus2"), QStringLiteral("sus2") },
            { QStringLiteral("add9"), QStringLiteral("add9") },
        };
        // A chord formula ("3-5-m7-13") has no short name here: the root stands alone.
        return suffixes.value(structure.toString());
    }

    QString chordNameOf(const QXmlStreamAttributes& attributes)
    {
        const QString name = attributes.value(QStringLiteral("name")).toString().trimmed();
        if (!name.isEmpty())
            return name;
        QString chord = attributes.value(QStringLiteral("root")).toString().trimmed();
        if (chord.isEmpty())
            return chord;
        chord += structureSuffix(attributes.value(QStringLiteral("structure")).trimmed());
        const QString bass = attributes.value(QStringLiteral("bass")).toString().trimmed();
        if (!bass.isEmpty())
            chord += u'/' + bass;
        return chord;
    }

    using Line = QList<ChordProPiece>;

    struct Verse {
        QString name;
        QList<Line> lines;
    };

    // Collects the lines of a <lines> element: text and chords, <br/> ending a line, and
    // the line breaks and indents of the XML itself read as a blank.
    class LinesReader {
    public:
        LinesReader(QXmlStreamReader& xml, bool& hasChords)
            : m_xml(xml)
            , m_hasChords(hasChords)
        {
        }

        QList<Line> read()
        {
            readInline();
            endLine();
            return m_lines;
        }

    private:
        // What an open element inside <lines> does when it ends.
        enum class Open : quint8 { Inline, Line, Beat };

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
                const QString chord = chordNameOf(m_xml.attributes());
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
            return Open::Inline; // formatting tags: their text counts
        }

        // Text as it stands, but a line break of the XML with the indent around it reads as
        // one blank, and none at the start of a line or after a blank.
        void addText(QStringView text)
        {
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
            line.removeIf([](const ChordProPiece& p) { return !p.chord && p.text.isEmpty(); });
            if (!line.isEmpty() || broken)
                m_lines.append(line);
        }

        QXmlStreamReader& m_xml;
        bool& m_hasChords;
        Line m_current;
        QList<Line> m_lines;
    };

    class SongReader {
    public:
        explicit SongReader(QXmlStreamReader& xml)
            : m_xml(xml)
        {
        }

        void read()
        {
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"properties")
                    readProperties();
                else if (m_xml.name() == u"lyrics")
                    readLyrics();
                else
                    m_xml.skipCurrentElement();
            }
            checkXml(m_xml);
        }

        QString title;
        QStringList authors;
        QString key;
        QString tempo;
        QStringList order;
        QList<Verse> verses;
        bool hasChords = false;

    private:
        void readProperties()
        {
            while (m_xml.readNextStartElement()) {
                const QStringView name = m_xml.name();
                if (name == u"titles") {
                    while (m_xml.readNextStartElement()) {
                        const QString text = elementText(m_xml).simplified();
                        if (title.isEmpty())
                            title = text;
                    }
                } else if (name == u"authors") {
                    while (m_xml.readNextStartElement()) {
                        const bool translator = m_xml.attributes().value(QStringLiteral("type")) == u"translator";
                        const QString text = elementText(m_xml).simplified();
                        if (!translator && !text.isEmpty())
                            authors.append(text);
                    }
                } else if (name == u"verseOrder") {
                    order = elementText(m_xml).simplified().split(u' ', Qt::SkipEmptyParts);
                } else if (name == u"key") {
                    key = elementText(m_xml).simplified();
                } else if (name == u"tempo") {
                    tempo = elementText(m_xml).simplified();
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
                // Translations repeat a verse under its name in another language: the
                // first of a name is the song's.
                Verse verse { m_xml.attributes().value(QStringLiteral("name")).toString().trimmed(), {} };
                const bool translation = std::any_of(verses.begin(), verses.end(),
                    [&](const Verse& v) { return v.name.compare(verse.name, Qt::CaseInsensitive) == 0; });
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() != u"lines") {
                        m_xml.skipCurrentElement();
                        continue;
                    }
                    const int repeat = std::clamp(m_xml.attributes().value(QStringLiteral("repeat")).toInt(), 1, 16);
                    const QList<Line> lines = LinesReader(m_xml, hasChords).read();
                    for (int i = 0; i < repeat; ++i)
                        verse.lines += lines;
                }
                if (!translation)
                    verses.append(verse);
            }
        }

        QXmlStreamReader& m_xml;
    };

    bool isChorus(const QString& name)
    {
        return name.startsWith(u'c', Qt::CaseInsensitive);
    }

    QString plainLine(const Line& line)
    {
        QString text;
        for (const ChordProPiece& piece : line) {
            if (!piece.chord)
                text += piece.text;
        }
        return text;
    }

    // The verses in the song's order: as its verse order names them (a verse may come more
    // than once), or as they stand when it has none.
    QList<const Verse*> versesInOrder(const SongReader& song)
    {
        QHash<QString, const Verse*> byName;
        for (const Verse& verse : song.verses)
            byName.insert(verse.name.toLower(), &verse);
        QList<const Verse*> ordered;
        qsizetype lines = 0;
        for (const QString& name : song.order) {
            const Verse* verse = byName.value(name.toLower());
            if (!verse)
                continue;
            // A short file whose order repeats a long verse without end is no song.
            lines += verse->lines.size() + 1;
            if (lines > maxSongLines)
                throw Error(tr("its verse order makes it longer than %1 lines").arg(maxSongLines));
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
    SongReader song(xml);
    song.read();

    ImportedSong imported;
    imported.format = SongFormat::OpenLyrics;
    imported.title = song.title.isEmpty() ? fallbackTitle : song.title;
    imported.hasChords = song.hasChords;
    imported.authors = song.authors;
    const QList<const Verse*> verses = versesInOrder(song);
    if (verses.isEmpty())
        throw Error(tr("it holds no verse"));

    if (song.hasChords) {
        QStringList lines { QStringLiteral("{title: %1}").arg(imported.title) };
        if (!song.authors.isEmpty())
            lines.append(QStringLiteral("{artist: %1}").arg(song.authors.join(QStringLiteral(", "))));
        if (!song.key.isEmpty())
            lines.append(QStringLiteral("{key: %1}").arg(song.key));
        if (!song.tempo.isEmpty())
            lines.append(QStringLiteral("{tempo: %1}").arg(song.tempo));
        for (const Verse* verse : verses) {
            lines.append(QString());
            const bool chorus = isChorus(verse->name);
            if (chorus)
                lines.append(QStringLiteral("{start_of_chorus}"));
            for (const Line& line : verse->lines)
                lines.append(chordProLine(line));
            if (chorus)
                lines.append(QStringLiteral("{end_of_chorus}"));
        }
        imported.chordPro = lines.join(u'\n') + u'\n';
        imported.text = readChordPro(imported.chordPro, imported.title).text;
        return imported;
    }

    QStringList body;
    for (const Verse* verse : verses) {
        if (!body.isEmpty())
            body.append(QString());
        for (const Line& line : verse->lines)
            body.append(plainLine(line));
    }
    imported.text = withSheetHeader(imported.title, body.join(u'\n') + u'\n');
    return imported;
}

} // namespace melodrix
