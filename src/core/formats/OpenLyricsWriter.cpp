/*
 * Converts a chord sheet into an OpenLyrics XML document in two passes. Text sheets are first
 * rewritten as ChordPro, so both entry points meet in songOf, which gathers the whole song, and
 * written, which puts it out as XML. The gathering has to finish first because the titles, facts
 * and verse order stand before the verses in the output. Blocks are held once and the order refers
 * to them by index, so repeating a chorus adds an index and no lines.
 */
#include "OpenLyricsWriter.h"

#include "core/formats/ChordPro.h"
#include "core/formats/OpenLyricsChords.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace melodrix {

namespace {

    using Line = QList<ChordProPiece>;

    struct Block {
        QChar kind = u'v'; // v, c (chorus) or b (bridge): the format's verse names
        QList<Line> lines;
    };

    // The key, tempo and CCLI number are kept as the sheet gave them; written decides whether they
    // fit the format. A single string holds the last value met, while the lists grow.
    struct Song {
        QStringList titles;
        QList<std::pair<QString, QString>> authors; // name, type ("" or words, music, translation)
        QString copyright;
        QString ccli;
        QString key;
        QString tempo;
        QStringList songbooks;
        QStringList themes;
        QStringList comments;
        QList<Block> blocks;
        QList<qsizetype> order; // blocks by index, a repeated chorus again
    };

    QStringList listOf(const QString& value)
    {
        QStringList items;
        for (const QString& item : value.split(u';')) {
            if (!item.trimmed().isEmpty())
                items.append(item.trimmed());
        }
        return items;
    }

    void addAuthors(Song& song, const QString& names, const QString& type)
    {
        for (const QString& name : names.split(u',')) {
            if (!name.trimmed().isEmpty())
                song.authors.append({ name.trimmed(), type });
        }
    }

    // A fact of the sheet's header ("Key: D", "Copyright: ...") put where the format keeps it.
    void addFact(Song& song, const QString& label, const QString& value)
    {
        // Labels match exactly, letter case included. One that is not listed, as in "Time: 3/4",
        // is put together again and goes to the comments, so the fact survives.
        if (label == u"Artist")
            addAuthors(song, value, QString());
        else if (label == u"Translated by")
            addAuthors(song, value, QStringLiteral("translation"));
        else if (label == u"Key")
            song.key = value;
        else if (label == u"Tempo")
            song.tempo = value;
        else if (label == u"Copyright")
            song.copyright = value;
        else if (label == u"CCLI")
            song.ccli = value;
        else if (label == u"Other titles")
            song.titles += listOf(value);
        else if (label == u"Songbook")
            song.songbooks += listOf(value);
        else if (label == u"Themes")
            song.themes += listOf(value);
        else
            song.comments.append(label + QStringLiteral(": ") + value);
    }

    // Reads the sheet line by line with a small state: the block being filled, its kind, whether
    // lines are being skipped, and the index of the last chorus that "{chorus}" can repeat.
    Song songOf(QStringView chordPro)
    {
        // The value is matched lazily but must reach the brace that ends the line, so "{title: A
        // {live}}" gives "A {live}". The colon part is optional, which lets "{soc}" match with an
        // empty value.
        static const QRegularExpression directive(QStringLiteral("^\\{\\s*([A-Za-z_-]+)\\s*(?::\\s*(.*?))?\\s*\\}$"));
        static const QRegularExpression fact(QStringLiteral("^([A-Z][A-Za-z ]{1,20}): (.+)$"));
        Song song;
        Block current;
        bool skipping = false; // inside tablature, a grid or a block of markup
        qsizetype lastChorus = -1;
        // Closes the block if it has lines; a second call in a row, as when "{soc}" follows an
        // empty line, adds nothing. The kind stays, so an empty line inside a chorus starts a
        // second chorus block, and "{chorus}" then repeats the later one.
        const auto endBlock = [&]() {
            if (current.lines.isEmpty())
                return;
            song.order.append(song.blocks.size());
            if (current.kind == u'c')
                lastChorus = song.blocks.size();
            song.blocks.append(current);
            current.lines.clear();
        };
        QString source = chordPro.toString();
        source.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& raw : textLines(source)) {
            const QString line = raw.trimmed();
            const QRegularExpressionMatch m = directive.match(line);
            if (m.hasMatch()) {
                const QString name = m.captured(1).toLower();
                const QString value = m.captured(2).trimmed();
                if (name.startsWith(QLatin1String("end_of_")) || name.startsWith(QLatin1String("eo"))) {
                    if (!skipping)
                        endBlock();
                    skipping = false;
                    current.kind = u'v';
                } else if (name == u"soc" || name == u"start_of_chorus") {
                    endBlock();
                    current.kind = u'c';
                } else if (name == u"sob" || name == u"start_of_bridge") {
                    endBlock();
                    current.kind = u'b';
                } else if (name == u"sov" || name == u"start_of_verse") {
                    endBlock();
                    current.kind = u'v';
                } else if (name.startsWith(QLatin1String("start_of_")) || name == u"sot" || name == u"sog") {
                    // Chorus, bridge and verse starts are tested above this wider prefix, which
                    // would otherwise skip them too.
                    endBlock();
                    skipping = true;
                } else if (name == u"chorus") {
                    // The open block goes into the order first, so the repeat follows it. A
                    // "{chorus}" before any chorus has been read adds nothing.
                    endBlock();
                    if (lastChorus >= 0)
                        song.order.append(lastChorus);
                } else if ((name == u"title" || name == u"t") && !value.isEmpty()) {
                    // Prepending keeps the title ahead of other titles that an earlier subtitle
                    // added; with two title directives the later one leads.
                    song.titles.prepend(value);
                } else if ((name == u"subtitle" || name == u"st") && !value.isEmpty()) {
                    const QRegularExpressionMatch f = fact.match(value);
                    if (f.hasMatch())
                        addFact(song, f.captured(1), f.captured(2).trimmed());
                    else
                        song.comments.append(value);
                } else if (name == u"artist") {
                    addAuthors(song, value, QString());
                } else if (name == u"lyricist") {
                    addAuthors(song, value, QStringLiteral("words"));
                } else if (name == u"composer") {
                    addAuthors(song, value, QStringLiteral("music"));
                } else if (name == u"key") {
                    song.key = value;
                } else if (name == u"tempo") {
                    song.tempo = value;
                } else if (name == u"copyright") {
                    song.copyright = value;
                } else if (name == u"ccli") {
                    song.ccli = value;
                }
                // Directives not named above are passed over here without closing the block, so a
                // remark in the middle of a verse does not split it.
                continue;
            }
            if (skipping || line.startsWith(u'#'))
                continue;
            if (line.isEmpty()) {
                endBlock();
                continue;
            }
            current.lines.append(chordProPieces(line));
        }
        endBlock();
        return song;
    }

    // The keys the format's schema names.
    bool isKey(const QString& key)
    {
        static const QRegularExpression keys(
            QStringLiteral("^(A#|Fxm|D#|B#m|G#|E#m|C#|A#m|F#|D#m|B|G#m|E|C#m|A|F#m|D|Bm|G|Em|C|Am|F|Dm|Bb|Gm|Eb|"
                           "Cm|Ab|Fm|Db|Bbm|Gb|Ebm|Cb|Abm)$"));
        return keys.match(key).hasMatch();
    }

    // Writes the chord at the writer's current place, before the text it sounds on. "D/F#" gets
    // root D and bass F#; "Dm7" gets root D and structure "m3-5-m7"; "C7alt" gets root C followed
    // by a comment "C7alt"; "N.C." gets the comment alone.
    void writeChord(QXmlStreamWriter& xml, const QString& name)
    {
        const auto chord = openLyricsChord(name);
        if (chord) {
            xml.writeEmptyElement(QStringLiteral("chord"));
            xml.writeAttribute(QStringLiteral("root"), chord->root);
            if (!chord->structure.isEmpty())
                xml.writeAttribute(QStringLiteral("structure"), chord->structure);
            if (!chord->bass.isEmpty())
                xml.writeAttribute(QStringLiteral("bass"), chord->bass);
            return;
        }
        // A chord the format cannot name keeps its root where it has one, and its name.
        static const QRegularExpression root(QStringLiteral("^([A-G][#b]?)"));
        const QRegularExpressionMatch m = root.match(name);
        if (m.hasMatch() && openLyricsChord(m.captured(1))) {
            xml.writeEmptyElement(QStringLiteral("chord"));
            xml.writeAttribute(QStringLiteral("root"), m.captured(1));
        }
        if (!name.trimmed().isEmpty())
            xml.writeTextElement(QStringLiteral("comment"), name.trimmed());
    }

    void writeList(QXmlStreamWriter& xml, const char* list, const char* item, const QStringList& values)
    {
        if (values.isEmpty())
            return;
        xml.writeStartElement(QLatin1String(list));
        for (const QString& value : values)
            xml.writeTextElement(QLatin1String(item), value);
        xml.writeEndElement();
    }

    QByteArray written(const Song& song, const QString& fallbackTitle)
    {
        QByteArray out;
        QXmlStreamWriter xml(&out);
        // Blanks inside the lines belong to the lyrics, so the writer must add none of its own;
        // the few line breaks and indents are written by hand between the outer elements.
        xml.setAutoFormatting(false);
        xml.writeStartDocument();
        xml.writeCharacters(QStringLiteral("\n"));
        xml.writeDefaultNamespace(openLyricsNamespace.toString());
        xml.writeStartElement(QStringLiteral("song"));
        xml.writeAttribute(QStringLiteral("version"), QStringLiteral("0.9"));
        xml.writeCharacters(QStringLiteral("\n  "));
        xml.writeStartElement(QStringLiteral("properties"));

        QStringList titles;
        // The fallback is used when the sheet gave no title. Titles are compared after their
        // blanks are simplified, so two that differ just in spacing give one.
        for (const QString& title : song.titles.isEmpty() ? QStringList { fallbackTitle } : song.titles) {
            if (!title.simplified().isEmpty() && !titles.contains(title.simplified()))
                titles.append(title.simplified());
        }
        if (titles.isEmpty())
            titles.append(QStringLiteral("Untitled"));
        writeList(xml, "titles", "title", titles);
        if (!song.authors.isEmpty()) {
            xml.writeStartElement(QStringLiteral("authors"));
            for (const auto& [name, type] : song.authors) {
                xml.writeStartElement(QStringLiteral("author"));
                if (!type.isEmpty())
                    xml.writeAttribute(QStringLiteral("type"), type);
                xml.writeCharacters(name);
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        if (!song.copyright.isEmpty())
            xml.writeTextElement(QStringLiteral("copyright"), song.copyright);
        // Leading zeros may precede a nonzero digit and up to 17 more digits: "0042" passes as it
        // stands, while "0", "12a" or an empty value gives no element.
        static const QRegularExpression number(QStringLiteral("^0*[1-9][0-9]{0,17}$"));
        if (number.match(song.ccli).hasMatch())
            xml.writeTextElement(QStringLiteral("ccliNo"), song.ccli);
        bool bpm = false;
        const int beats = song.tempo.toInt(&bpm);
        // A whole number from 30 to 250 goes out as beats per minute; "Slow", "72.5" and "300"
        // keep their wording as a text tempo, and a blank one is left out.
        if (bpm && beats >= 30 && beats <= 250) {
            xml.writeStartElement(QStringLiteral("tempo"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("bpm"));
            xml.writeCharacters(QString::number(beats));
            xml.writeEndElement();
        } else if (!song.tempo.trimmed().isEmpty()) {
            xml.writeStartElement(QStringLiteral("tempo"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
            xml.writeCharacters(song.tempo.trimmed());
            xml.writeEndElement();
        }
        if (isKey(song.key))
            xml.writeTextElement(QStringLiteral("key"), song.key);

        // The verses by the names the format gives them: v1, v2 ..., c1 ..., b1 ...
        QStringList names;
        QHash<QChar, int> counts;
        // Each kind has its own counter, starting at 0 and raised before use: blocks v, c, v
        // become v1, c1, v2. The names run parallel to the blocks, so one index serves both lists.
        for (const Block& block : song.blocks)
            names.append(block.kind + QString::number(++counts[block.kind]));
        QStringList order;
        for (qsizetype index : song.order)
            order.append(names[index]);
        // An order equal to the names says nothing new and is omitted. With the chorus recalled
        // after the second verse, the order holds 0, 1, 2, 1, which is written as "v1 c1 v2 c1".
        if (order != names)
            xml.writeTextElement(QStringLiteral("verseOrder"), order.join(u' '));
        if (!song.songbooks.isEmpty()) {
            xml.writeStartElement(QStringLiteral("songbooks"));
            // The last word counts as the entry if it holds a digit: "Hymns 12a" splits into
            // "Hymns" and "12a", while "Evening Songs" is a name alone. A single word such as "12"
            // stays a name, because the pattern needs something before the entry.
            static const QRegularExpression entry(QStringLiteral("^(.*\\S)\\s+(\\S*\\d\\S*)$"));
            for (const QString& book : song.songbooks) {
                const QRegularExpressionMatch m = entry.match(book);
                xml.writeEmptyElement(QStringLiteral("songbook"));
                xml.writeAttribute(QStringLiteral("name"), m.hasMatch() ? m.captured(1) : book);
                if (m.hasMatch())
                    xml.writeAttribute(QStringLiteral("entry"), m.captured(2));
            }
            xml.writeEndElement();
        }
        writeList(xml, "themes", "theme", song.themes);
        writeList(xml, "comments", "comment", song.comments);
        xml.writeEndElement(); // properties

        xml.writeCharacters(QStringLiteral("\n  "));
        xml.writeStartElement(QStringLiteral("lyrics"));
        for (qsizetype b = 0; b < song.blocks.size(); ++b) {
            xml.writeCharacters(QStringLiteral("\n    "));
            xml.writeStartElement(QStringLiteral("verse"));
            xml.writeAttribute(QStringLiteral("name"), names[b]);
            xml.writeStartElement(QStringLiteral("lines"));
            const QList<Line>& lines = song.blocks[b].lines;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    xml.writeEmptyElement(QStringLiteral("br"));
                for (const ChordProPiece& piece : lines[i]) {
                    if (piece.chord)
                        writeChord(xml, piece.text);
                    else
                        xml.writeCharacters(piece.text);
                }
            }
            xml.writeEndElement(); // lines
            xml.writeEndElement(); // verse
        }
        if (song.blocks.isEmpty()) {
            // The schema asks for a verse: an empty one for a sheet of no lines.
            xml.writeStartElement(QStringLiteral("verse"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("v1"));
            xml.writeEmptyElement(QStringLiteral("lines"));
            xml.writeEndElement();
        }
        xml.writeCharacters(QStringLiteral("\n  "));
        xml.writeEndElement(); // lyrics
        xml.writeCharacters(QStringLiteral("\n"));
        xml.writeEndElement(); // song
        xml.writeEndDocument();
        return out;
    }

} // namespace

QByteArray openLyricsOfChordPro(QStringView chordPro, const QString& fallbackTitle)
{
    return written(songOf(chordPro), fallbackTitle);
}

// Rewrites the sheet as ChordPro so that songOf can read it. A recognised header becomes title and
// subtitle directives; without one, the whole text goes to toChordPro.
QByteArray openLyricsOfSheet(QStringView text, const QString& fallbackTitle)
{
    // The header's facts ("Copyright: ...") go with the title; the rest is the song.
    const QStringList lines = textLines(text);
    const QString title = sheetHeaderTitle(lines);
    if (title.isEmpty())
        return openLyricsOfChordPro(toChordPro(text, fallbackTitle), fallbackTitle);
    // As a subtitle each fact meets the pattern in songOf and from there addFact, so the labels
    // are known in one place. The two patterns have to agree, or a line taken here would end up as
    // a plain comment.
    static const QRegularExpression fact(QStringLiteral("^[A-Z][A-Za-z ]{1,20}: .+$"));
    QStringList chordPro { QStringLiteral("{title: %1}").arg(title) };
    // Facts are looked for from the fourth line on, up to the first line that does not fit, where
    // the song begins. A shorter sheet gives an empty body, since mid accepts a start past the
    // end.
    qsizetype i = 3;
    for (; i < lines.size() && fact.match(lines[i]).hasMatch(); ++i)
        chordPro.append(QStringLiteral("{subtitle: %1}").arg(lines[i]));
    const QString body = lines.mid(i).join(u'\n');
    chordPro.append(toChordPro(body, QString()));
    return openLyricsOfChordPro(chordPro.join(u'\n'), fallbackTitle);
}

} // namespace melodrix
