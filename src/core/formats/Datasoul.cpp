/*
 * Reads one song from an XML document whose root element is Song. The texts of the root's child
 * elements are gathered by name first, so their order does not matter. The lyrics come from
 * ChordsComplete when chords are found there, otherwise from Text; versesOf() splits either into
 * verses, which become the song's blocks.
 */
#include "Datasoul.h"

#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>
#include <QHash>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("Datasoul", text);
    }

    using Line = QList<ChordProPiece>;

    // The verses of a text, "===" between them; each verse's chord lines over lyric lines
    // joined with their lyrics as ChordPro does.
    QList<QList<Line>> versesOf(const QString& text)
    {
        QList<QList<Line>> verses { QList<Line>() };
        QStringList verse;
        // Converts the lines gathered so far together, since toChordPro() needs a chord line and
        // the lyric line under it to join them. Lines that begin with a brace are directives it
        // writes, such as the title, and are no lyrics.
        const auto endVerse = [&]() {
            for (const QString& line : textLines(toChordPro(verse.join(u'\n'), QString()))) {
                if (!line.startsWith(u'{') && !line.trimmed().isEmpty())
                    verses.last().append(chordProPieces(line.trimmed()));
            }
            verse.clear();
            verses.append(QList<Line>());
        };
        for (const QString& line : textLines(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")))) {
            const QString trimmed = line.trimmed();
            // A line "==" is dropped without ending the verse.
            if (trimmed == u"===")
                endVerse();
            else if (trimmed != u"==")
                verse.append(line);
        }
        // The last verse has no "===" after it. Each call also opens a new verse, so an empty one
        // is left to remove.
        endVerse();
        verses.removeIf([](const QList<Line>& lines) { return lines.isEmpty(); });
        return verses;
    }

    bool anyChord(const QList<QList<Line>>& verses)
    {
        for (const QList<Line>& verse : verses) {
            for (const Line& line : verse) {
                if (std::any_of(line.begin(), line.end(), [](const ChordProPiece& p) { return p.chord; }))
                    return true;
            }
        }
        return false;
    }

} // namespace

ImportedSong readDatasoul(QByteArrayView bytes, const QString& fallbackTitle)
{
    QXmlStreamReader xml;
    startXml(xml, bytes);
    if (xml.name() != u"Song")
        throw Error(tr("it is no Datasoul song (its root element is not <Song>)"));
    const QHash<QString, QString> fields = childTexts(xml);
    const auto field = [&fields](const char* name) { return fields.value(QString::fromLatin1(name)).simplified(); };

    XmlSong song;
    song.title = field("Title").isEmpty() ? fallbackTitle : field("Title");
    static const QRegularExpression commas(QStringLiteral(","));
    song.authors = namesIn(field("SongAuthor"), commas);
    if (!field("Copyright").isEmpty())
        song.about.append({ QStringLiteral("Copyright"), field("Copyright") });
    // Taken from the table directly, as `field` would simplify the line breaks away.
    QList<QList<Line>> verses = versesOf(fields.value(QStringLiteral("ChordsComplete")));
    // A ChordsComplete without a single chord is given up entirely, even when it holds lyrics.
    if (!anyChord(verses))
        verses = versesOf(fields.value(QStringLiteral("Text")));
    for (const QList<Line>& verse : verses)
        song.blocks.append({ false, verse });
    song.hasChords = anyChord(verses);
    if (song.blocks.isEmpty())
        throw Error(tr("it holds no lyrics"));
    return importedSong(song, SongFormat::Datasoul);
}

} // namespace melodrix
