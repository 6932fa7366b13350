/*
 * Turns an EasySlides XML file into imported songs in two passes. readEasySlides first gathers the
 * child elements of each <Item> into a hash of name to text, and only then does songOf build a
 * song from each hash, so fields may stand in any order in the file. songOf cuts the lyrics into
 * named sections, lays them out as the sequence asks and hands the result to importedSong. One
 * running length is passed through the songs of a file, and an Error in one song ends the reading
 * of the whole file.
 */
#include "EasySlides.h"

#include "core/base/Error.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>
#include <QHash>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("EasySlides", text);
    }

    using Line = QList<ChordProPiece>;

    struct Section {
        QString name; // lower case: "1", "chorus", "chorus 2", ...
        QList<Line> lines;
    };

    // Splits the lyrics at lines wholly in square brackets: "[Chorus 2]" opens a section named
    // "chorus 2", in lower case so that it matches what sectionNamed returns.
    QList<Section> sectionsOf(const QString& contents)
    {
        QList<Section> sections;
        for (const QString& raw : textLines(QString(contents).replace(QLatin1String("\r\n"), QLatin1String("\n")))) {
            const QString line = raw.trimmed();
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                sections.append({ line.mid(1, line.size() - 2).trimmed().toLower(), {} });
                continue;
            }
            // Words before the first heading count as verse 1, so lyrics without headings still
            // give a section.
            if (sections.isEmpty())
                sections.append({ QStringLiteral("1"), {} });
            // A blank line is kept as an empty Line, which preserves gaps inside a section; those
            // at its end are dropped below.
            sections.last().lines.append(line.isEmpty() ? Line() : Line { { false, line } });
        }
        for (Section& section : sections) {
            while (!section.lines.isEmpty() && section.lines.last().isEmpty())
                section.lines.removeLast();
        }
        sections.removeIf([](const Section& s) { return s.lines.isEmpty(); });
        return sections;
    }

    // The section a letter of <Sequence> names: a number a verse, c and t the first and
    // second chorus, b and w the bridges, p and q the pre-choruses, e the ending.
    QString sectionNamed(const QString& code)
    {
        static const QHash<QString, QString> names { { QStringLiteral("c"), QStringLiteral("chorus") },
            { QStringLiteral("t"), QStringLiteral("chorus 2") }, { QStringLiteral("b"), QStringLiteral("bridge") },
            { QStringLiteral("w"), QStringLiteral("bridge 2") }, { QStringLiteral("p"), QStringLiteral("prechorus") },
            { QStringLiteral("q"), QStringLiteral("prechorus 2") }, { QStringLiteral("e"), QStringLiteral("ending") } };
        // A code outside the table stands for itself, so "2" finds the section "[2]".
        return names.value(code.toLower(), code.toLower());
    }

    // One <Item>, by its fields. `length` counts what the file's songs come to so far, so
    // that an export of many songs is bounded by the file's size as a whole.
    ImportedSong songOf(const QHash<QString, QString>& item, qsizetype fileSize, qsizetype& length,
        const QString& fallbackTitle)
    {
        // simplified() folds line breaks into blanks, so Contents is read from the item directly
        // and not through this.
        const auto field = [&item](const char* name) { return item.value(QString::fromLatin1(name)).simplified(); };

        XmlSong song;
        song.title = field("Title1").isEmpty() ? fallbackTitle : field("Title1");
        if (!field("Writer").isEmpty())
            song.authors.append(field("Writer"));
        song.key = field("MusicKey");
        // toInt() gives 0 for empty or non-numeric text, which leaves the capo out.
        if (field("Capo").toInt() > 0)
            song.capo = field("Capo");
        const std::pair<const char*, QString> about[]
            = { { "Other titles", field("Title2") }, { "Copyright", field("Copyright") },
                  { "Licence", QStringList { field("LicenceAdmin1"), field("LicenceAdmin2") }.join(u' ').simplified() },
                  { "Songbook", field("BookReference") },
                  { "Hymn number", field("SongNumber").toInt() > 0 ? field("SongNumber") : QString() } };
        for (const auto& [label, value] : about) {
            if (!value.isEmpty())
                song.about.append({ QString::fromLatin1(label), value });
        }

        const QList<Section> sections = sectionsOf(item.value(QStringLiteral("Contents")));
        const qsizetype maxLength = maxSongLength(fileSize);
        // "1,c,2,c" gives four blocks with the chorus twice; a code that names no section is
        // passed over.
        for (const QString& code : field("Sequence").split(u',', Qt::SkipEmptyParts)) {
            const QString name = sectionNamed(code.trimmed());
            for (const Section& section : sections) {
                if (section.name != name)
                    continue;
                length += songLength(section.lines);
                // Checked before the block is added, so a long sequence stops at the limit and not
                // after growing past it.
                if (length > maxLength)
                    throw Error(tr("its sequence repeats its verses to more than %1 characters").arg(maxLength));
                // "chorus 2" is marked as a chorus too, "prechorus" is not.
                song.blocks.append({ name.startsWith(QLatin1String("chorus")), section.lines });
                // Where two sections share a name, the first one is used.
                break;
            }
        }
        // Reached without a sequence, and also when none of its codes matches a section.
        if (song.blocks.isEmpty()) {
            for (const Section& section : sections) {
                length += songLength(section.lines);
                song.blocks.append({ section.name.startsWith(QLatin1String("chorus")), section.lines });
            }
        }
        if (song.blocks.isEmpty())
            throw Error(tr("it holds no lyrics"));
        return importedSong(song, SongFormat::EasySlides);
    }

} // namespace

QList<ImportedSong> readEasySlides(QByteArrayView bytes, const QString& fallbackTitle)
{
    QXmlStreamReader xml;
    startXml(xml, bytes);
    if (xml.name() != u"EasiSlides")
        throw Error(tr("it is no EasySlides song (its root element is not <EasiSlides>)"));
    QList<QHash<QString, QString>> items;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"Item") {
            xml.skipCurrentElement();
            continue;
        }
        items.append(QHash<QString, QString>());
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            // The name is copied beforehand because name() is only a view that changes as the
            // reader moves on. A field that comes twice keeps its last text.
            items.last().insert(name, elementText(xml));
        }
    }
    // The loops above also end on malformed XML, so the reader is checked before the items are
    // used.
    checkXml(xml);
    if (items.isEmpty())
        throw Error(tr("it holds no song"));
    QList<ImportedSong> songs;
    qsizetype length = 0;
    for (const QHash<QString, QString>& item : items)
        songs.append(songOf(item, bytes.size(), length, fallbackTitle));
    return songs;
}

} // namespace melodrix
