#include "OpenSong.h"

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
        return QCoreApplication::translate("OpenSong", text);
    }

    constexpr qsizetype maxSongLines = 100000;

    struct Row {
        bool chords = false;
        int verse = 0; // the number of a numbered verse line; 0 for every verse
        QString text;
    };

    struct Section {
        QString name;
        QList<Row> rows;
    };

    // A lyric as shown: "|" and "||" (breaks between lines and slides on the screen) and
    // "_" (a syllable held under a chord) become blanks, which keeps the columns.
    QString lyricText(QStringView text)
    {
        QString out = text.toString();
        out.replace(u'|', u' ');
        out.replace(u'_', u' ');
        while (out.endsWith(u' '))
            out.chop(1);
        return out;
    }

    QList<Section> sectionsOf(QStringView lyrics)
    {
        QList<Section> sections;
        for (QString line : textLines(lyrics.toString().replace(QLatin1String("\r\n"), QLatin1String("\n")))) {
            line.replace(u'\r', QString());
            if (line.startsWith(u'[')) {
                const qsizetype close = line.indexOf(u']');
                sections.append({ line.mid(1, close < 0 ? -1 : close - 1).trimmed(), {} });
                continue;
            }
            if (line.startsWith(u';') || line.startsWith(u'-'))
                continue; // comments, and breaks that only the screen knows
            if (sections.isEmpty())
                sections.append({ QString(), {} });
            Row row;
            if (line.startsWith(u'.')) {
                row.chords = true;
                row.text = line.sliced(1);
                while (row.text.endsWith(u' '))
                    row.text.chop(1);
            } else if (!line.isEmpty() && line[0].isDigit()) {
                row.verse = line[0].digitValue();
                row.text = lyricText(QStringView(line).sliced(1));
            } else {
                row.text = lyricText(line.startsWith(u' ') ? QStringView(line).sliced(1) : QStringView(line));
            }
            sections.last().rows.append(row);
        }
        return sections;
    }

    // A section with numbered lines is several verses that share its chords: "[V]" with
    // lines "1 ..." and "2 ..." gives V1 and V2.
    QList<Section> expandVerses(const QList<Section>& sections)
    {
        QList<Section> expanded;
        for (const Section& section : sections) {
            int verses = 0;
            for (const Row& row : section.rows)
                verses = std::max(verses, row.verse);
            if (verses == 0) {
                expanded.append(section);
                continue;
            }
            for (int v = 1; v <= verses; ++v) {
                Section one { section.name + QString::number(v), {} };
                for (const Row& row : section.rows) {
                    if (row.verse == 0 || row.verse == v)
                        one.rows.append(row);
                }
                expanded.append(one);
            }
        }
        return expanded;
    }

    QList<const Section*> inPresentationOrder(const QList<Section>& sections, const QString& presentation)
    {
        QHash<QString, const Section*> byName;
        for (const Section& section : sections) {
            if (!byName.contains(section.name.toLower()))
                byName.insert(section.name.toLower(), &section);
        }
        QList<const Section*> ordered;
        qsizetype lines = 0;
        for (const QString& name : presentation.simplified().split(u' ', Qt::SkipEmptyParts)) {
            const Section* section = byName.value(name.toLower());
            if (!section)
                continue;
            // A short file whose order repeats a long section without end is no song.
            lines += section->rows.size() + 1;
            if (lines > maxSongLines)
                throw Error(tr("its presentation order makes it longer than %1 lines").arg(maxSongLines));
            ordered.append(section);
        }
        if (ordered.isEmpty()) {
            for (const Section& section : sections)
                ordered.append(&section);
        }
        return ordered;
    }

} // namespace

ImportedSong readOpenSong(QByteArrayView bytes, const QString& fallbackTitle)
{
    QXmlStreamReader xml;
    startXml(xml, bytes);
    if (xml.name() != u"song" || !xml.namespaceUri().isEmpty())
        throw Error(tr("it is no OpenSong song (its root element is not <song>)"));
    QHash<QString, QString> fields;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        const QString text = elementText(xml);
        if (!fields.contains(name))
            fields.insert(name, text);
    }
    checkXml(xml);
    const auto field = [&fields](const char* name) { return fields.value(QString::fromLatin1(name)); };

    ImportedSong song;
    song.format = SongFormat::OpenSong;
    song.title = field("title").simplified();
    if (song.title.isEmpty())
        song.title = fallbackTitle;
    const QList<Section> sections = expandVerses(sectionsOf(field("lyrics")));
    QStringList body;
    for (const Section* section : inPresentationOrder(sections, field("presentation"))) {
        if (!body.isEmpty())
            body.append(QString());
        for (const Row& row : section->rows) {
            body.append(row.text);
            song.hasChords = song.hasChords || (row.chords && isChordLine(row.text));
        }
    }
    while (!body.isEmpty() && body.last().isEmpty())
        body.removeLast();
    if (body.isEmpty())
        throw Error(tr("it holds no lyrics"));

    QStringList header;
    if (song.hasChords) {
        const std::pair<const char16_t*, QString> meta[] = { { u"Artist: ", field("author").simplified() },
            { u"Key: ", field("key").simplified() }, { u"Capo: ", field("capo").simplified() } };
        for (const auto& [prefix, value] : meta) {
            if (!value.isEmpty())
                header.append(QString::fromUtf16(prefix) + value);
        }
    }
    const QString separator = sheetSeparator();
    song.text
        = (QStringList { separator, song.title, separator } + header + QStringList { QString() } + body).join(u'\n')
        + u'\n';
    return song;
}

} // namespace melodrix
