/*
 * Opens XML song files, collects the text of their elements and turns a filled XmlSong into an
 * ImportedSong. The caller's QXmlStreamReader carries the position: startXml() brings it to the
 * root before childTexts() or elementText() read on, and in well-formed XML each of those leaves
 * it on the end of the element it read. Lines of a song are lists of ChordProPiece, which
 * importedSong() joins into ChordPro when the song has chords and into a plain text sheet when it
 * has none.
 */
#include "SongXml.h"

#include "core/base/Error.h"
#include "core/formats/SongText.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace melodrix {

namespace {

    // ChordPro's \uXXXX escapes, which chordProLine() writes for brackets and braces.
    QString unescaped(QString text)
    {
        static const QRegularExpression escape(QStringLiteral("\\\\u([0-9A-Fa-f]{4})"));
        QRegularExpressionMatch m;
        qsizetype from = 0;
        while ((m = escape.match(text, from)).hasMatch()) {
            text.replace(m.capturedStart(), m.capturedLength(), QChar(char16_t(m.captured(1).toUShort(nullptr, 16))));
            from = m.capturedStart() + 1;
        }
        return text;
    }

} // namespace

void startXml(QXmlStreamReader& xml, QByteArrayView bytes)
{
    // The reader gets its own copy, so it does not depend on the caller's bytes staying alive.
    xml.addData(bytes.toByteArray());
    xml.setNamespaceProcessing(true);
    // Even if a declaration slipped through, nothing would expand far.
    xml.setEntityExpansionLimit(0);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        // A document type can stand only before the root element, so refusing it on the way there
        // covers the whole document.
        case QXmlStreamReader::DTD:
            throw Error(QCoreApplication::translate("SongXml",
                "it declares a document type (entities are not accepted in song files)"));
        case QXmlStreamReader::StartElement:
            return;
        default:
            break;
        }
    }
    // atEnd() is also true after an error, so the parser's own message, with its line, is thrown
    // first if there is one.
    checkXml(xml);
    throw Error(QCoreApplication::translate("SongXml", "it holds no XML element"));
}

void checkXml(const QXmlStreamReader& xml)
{
    if (xml.hasError())
        throw Error(QCoreApplication::translate("SongXml", "it is no well-formed XML (line %1: %2)")
                        .arg(xml.lineNumber())
                        .arg(xml.errorString()));
}

// Turns the exception of startXml() into the error field. Reading stops at the root, so damage
// further down does not show here.
XmlRoot xmlRootOf(QByteArrayView bytes)
{
    QXmlStreamReader xml;
    try {
        startXml(xml, bytes);
    } catch (const Error& e) {
        return { QString(), QString(), e.message() };
    }
    return { xml.name().toString(), xml.namespaceUri().toString(), QString() };
}

QString elementText(QXmlStreamReader& xml)
{
    QString text;
    // Counts the open elements, starting with the one the reader stands on: "<a>x<b>y</b>z</a>"
    // goes 1, 2, 1, 0 and gives "xyz". An XML error ends the loop as well and returns the text so
    // far, so the caller has to call checkXml(), as childTexts() does.
    qsizetype depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return text;
}

QHash<QString, QString> childTexts(QXmlStreamReader& xml)
{
    QHash<QString, QString> texts;
    while (xml.readNextStartElement()) {
        // Copied before elementText() moves the reader on, since name() is only a view into the
        // reader's data.
        const QString name = xml.name().toString();
        const QString text = elementText(xml);
        if (!texts.contains(name))
            texts.insert(name, text);
    }
    // readNextStartElement() returns false both at the parent's end and on an error; this tells
    // the two apart.
    checkXml(xml);
    return texts;
}

qsizetype maxSongLength(qsizetype fileSize)
{
    // A song's order sings its chorus after each verse and a verse again at the end: its
    // text a few times over, while the file holds that text once with its markup around it
    // (a third to a half of an OpenLyrics or OpenSong file). Sixteen times the file's size
    // leaves room for any real song and for <lines repeat="..."> besides; the floor lets a
    // short file repeat a short chorus as often as it likes. An order that names one long
    // verse a thousand times comes to hundreds of times its file and is refused before
    // anything is copied.
    constexpr qsizetype factor = 16;
    // The floor decides for files up to 16 KiB (16384 * 16 = 262144); a file of 100000 bytes may
    // come to 1600000 characters.
    constexpr qsizetype floor = 256 * 1024;
    return std::max(floor, fileSize * factor);
}

QList<ChordProPiece> chordProPieces(QStringView line)
{
    QList<ChordProPiece> pieces;
    qsizetype i = 0;
    while (i < line.size()) {
        // Brackets are looked for before escapes are read, so an escaped "[" in the words never
        // opens a chord. "[C]Hello [G]world" gives the chord C, "Hello ", the chord G and "world";
        // a "[" that is never closed stays in the words with the rest of its line.
        const qsizetype open = line.indexOf(u'[', i);
        const qsizetype close = open < 0 ? -1 : line.indexOf(u']', open);
        if (close < 0) {
            pieces.append({ false, unescaped(line.sliced(i).toString()) });
            break;
        }
        if (open > i)
            pieces.append({ false, unescaped(line.sliced(i, open - i).toString()) });
        pieces.append({ true, line.sliced(open + 1, close - open - 1).trimmed().toString() });
        i = close + 1;
    }
    return pieces;
}

qsizetype songLength(const QList<QList<ChordProPiece>>& lines)
{
    qsizetype length = 0;
    for (const QList<ChordProPiece>& line : lines) {
        // The line break counts as one and the brackets of a chord do not count: "[C]Hi" comes to
        // 4.
        length += 1;
        for (const ChordProPiece& piece : line)
            length += piece.text.size();
    }
    return length;
}

ImportedSong importedSong(const XmlSong& song, SongFormat format)
{
    ImportedSong imported;
    imported.format = format;
    imported.title = song.title;
    imported.authors = song.authors;
    imported.hasChords = song.hasChords;
    const QString authors = song.authors.join(QStringLiteral(", "));

    if (song.hasChords) {
        QStringList lines { QStringLiteral("{title: %1}").arg(song.title) };
        // Both values go in with one arg() call, so a "%2" inside a label stays as it is.
        for (const auto& [label, value] : song.about)
            lines.append(QStringLiteral("{subtitle: %1: %2}").arg(label, value));
        const std::pair<const char*, QString> directives[]
            = { { "artist", authors }, { "key", song.key }, { "capo", song.capo }, { "tempo", song.tempo } };
        for (const auto& [name, value] : directives) {
            if (!value.isEmpty())
                lines.append(QStringLiteral("{%1: %2}").arg(QLatin1String(name), value));
        }
        for (const XmlSong::Block& block : song.blocks) {
            lines.append(QString());
            if (block.chorus)
                lines.append(QStringLiteral("{start_of_chorus}"));
            for (const QList<ChordProPiece>& line : block.lines)
                lines.append(chordProLine(line));
            if (block.chorus)
                lines.append(QStringLiteral("{end_of_chorus}"));
        }
        imported.chordPro = lines.join(u'\n') + u'\n';
        // Has to come before the text sheet is made, which then shows the moved chords. Without a
        // shift the chords keep the spelling of the file.
        if (song.transpose != 0)
            imported.chordPro = transposeChordPro(imported.chordPro, song.transpose, ChordSpelling::Auto);
        // Read back from the finished ChordPro, so that the two forms cannot drift apart.
        imported.text = readChordPro(imported.chordPro, song.title).text;
        return imported;
    }

    // Laid out here and not by withSheetHeader(), which would put an empty line between the header
    // and the facts. Each block brings its own empty line before it.
    const QString separator = sheetSeparator();
    QStringList lines { separator, song.title, separator };
    const std::pair<const char*, QString> facts[]
        = { { "Artist", authors }, { "Key", song.key }, { "Capo", song.capo }, { "Tempo", song.tempo } };
    for (const auto& [label, value] : facts) {
        if (!value.isEmpty())
            lines.append(QStringLiteral("%1: %2").arg(QLatin1String(label), value));
    }
    for (const auto& [label, value] : song.about)
        lines.append(QStringLiteral("%1: %2").arg(label, value));
    for (const XmlSong::Block& block : song.blocks) {
        lines.append(QString());
        for (const QList<ChordProPiece>& line : block.lines) {
            QString text;
            for (const ChordProPiece& piece : line) {
                // A chord piece can still turn up in a song not marked as having chords; it is
                // left out of the words.
                if (!piece.chord)
                    text += piece.text;
            }
            lines.append(text);
        }
    }
    imported.text = lines.join(u'\n') + u'\n';
    return imported;
}

QStringList namesIn(const QString& field, const QRegularExpression& separators)
{
    QStringList names;
    for (const QString& name : field.split(separators)) {
        // Folding comes before the test, so a name of blanks alone is dropped: parted at commas,
        // "A, , B" gives two names. Order and repeated names are kept.
        if (const QString folded = name.simplified(); !folded.isEmpty())
            names.append(folded);
    }
    return names;
}

} // namespace melodrix
