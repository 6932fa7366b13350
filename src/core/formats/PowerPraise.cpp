/*
 * Turns a PowerPraise XML file into an ImportedSong in two stages. The reader first walks the
 * sections in whatever order they stand and gathers title, parts, order names and facts. Once
 * checkXml has looked at the reader, blank lines and empty parts are dropped and the parts are
 * laid out as blocks. The layout has to wait for the end because the order may name parts that
 * stand after it in the file.
 */
#include "PowerPraise.h"

#include "core/base/Error.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("PowerPraise", text);
    }

    using Line = QList<ChordProPiece>;

    // A caption with the lines of all its slides run together; the borders between slides are not
    // kept.
    struct Part {
        QString caption;
        QList<Line> lines;
    };

    // White space inside the text shrinks to single spaces. Text of nothing but spaces gives an
    // empty Line, which readPowerPraise removes later.
    Line lineOf(const QString& text)
    {
        const QString line = text.simplified();
        return line.isEmpty() ? Line() : Line { { false, line } };
    }

    // The lines of one slide: each line with its translation under it when the slide has as
    // many of both, else the lines and then the translations.
    QList<Line> slideLines(const QStringList& lines, const QStringList& translations)
    {
        QList<Line> out;
        // Lines A, B with translations a, b give A, a, B, b; with the one translation a they give
        // A, B, a. A slide without translations takes the second path and keeps its lines as they
        // are.
        if (lines.size() == translations.size()) {
            for (qsizetype i = 0; i < lines.size(); ++i) {
                out.append(lineOf(lines[i]));
                out.append(lineOf(translations[i]));
            }
            return out;
        }
        for (const QString& line : lines + translations)
            out.append(lineOf(line));
        return out;
    }

    // The texts of the <line>s of a <text> (copyright, source).
    QString textOf(QXmlStreamReader& xml)
    {
        QStringList lines;
        // Starts on the enclosing element and returns at its end tag, so the caller's loop goes on
        // with the next sibling.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"text") {
                while (xml.readNextStartElement())
                    lines.append(elementText(xml).simplified());
            } else {
                xml.skipCurrentElement();
            }
        }
        // Empty lines would otherwise leave double spaces in the joined text.
        lines.removeAll(QString());
        return lines.join(QStringLiteral(" "));
    }

} // namespace

ImportedSong readPowerPraise(QByteArrayView bytes, const QString& fallbackTitle)
{
    QXmlStreamReader xml;
    startXml(xml, bytes);
    if (xml.name() != u"ppl")
        throw Error(tr("it is no PowerPraise song (its root element is not <ppl>)"));
    XmlSong song;
    QList<Part> parts;
    QStringList order;
    QString copyright;
    QString source;
    // Each branch, here and in the loops below, must read its element to the end tag, by
    // elementText, a loop of its own or skipCurrentElement. Otherwise the next
    // readNextStartElement would step into the children instead of on to the sibling.
    while (xml.readNextStartElement()) {
        const QStringView section = xml.name();
        if (section == u"general") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"title")
                    song.title = elementText(xml).simplified();
                else
                    xml.skipCurrentElement();
            }
        } else if (section == u"songtext") {
            while (xml.readNextStartElement()) {
                if (xml.name() != u"part") {
                    xml.skipCurrentElement();
                    continue;
                }
                // Appended before its slides are read, so that parts.last() below is this part. A
                // missing caption is stored as an empty string.
                parts.append({ xml.attributes().value(QStringLiteral("caption")).toString().simplified(), {} });
                while (xml.readNextStartElement()) {
                    if (xml.name() != u"slide") {
                        xml.skipCurrentElement();
                        continue;
                    }
                    QStringList lines;
                    QStringList translations;
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"line")
                            lines.append(elementText(xml));
                        else if (xml.name() == u"translation")
                            translations.append(elementText(xml));
                        else
                            xml.skipCurrentElement();
                    }
                    parts.last().lines += slideLines(lines, translations);
                }
            }
        } else if (section == u"order") {
            while (xml.readNextStartElement())
                order.append(elementText(xml).simplified());
        } else if (section == u"information") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"copyright")
                    copyright = textOf(xml);
                else if (xml.name() == u"source")
                    source = textOf(xml);
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement returns false on an XML error too, so the loops above end quietly and
    // the error has to be looked for here.
    checkXml(xml);
    // Lines go before parts: a part of blank lines alone becomes empty here and is then removed by
    // the next step.
    for (Part& part : parts)
        part.lines.removeIf([](const Line& line) { return line.isEmpty(); });
    parts.removeIf([](const Part& part) { return part.lines.isEmpty(); });

    if (song.title.isEmpty())
        song.title = fallbackTitle;
    if (!copyright.isEmpty())
        song.about.append({ QStringLiteral("Copyright"), copyright });
    if (!source.isEmpty())
        song.about.append({ QStringLiteral("Songbook"), source });
    // "Refrain 2" and "CHORUS" are choruses, "Strophe 1" is not.
    const auto isChorus = [](const QString& caption) {
        return caption.startsWith(QLatin1String("refrain"), Qt::CaseInsensitive)
            || caption.startsWith(QLatin1String("chorus"), Qt::CaseInsensitive);
    };
    // The order can name one part any number of times, so a small file could grow into a huge
    // song. The limit comes from the file's size, and the running length is tested before each
    // block is added.
    const qsizetype maxLength = maxSongLength(bytes.size());
    qsizetype length = 0;
    for (const QString& caption : order) {
        // The first part with the caption is taken, in any case of letters; a name that no part
        // bears adds nothing.
        for (const Part& part : parts) {
            if (part.caption.compare(caption, Qt::CaseInsensitive) != 0)
                continue;
            length += songLength(part.lines);
            if (length > maxLength)
                throw Error(tr("its order repeats its parts to more than %1 characters").arg(maxLength));
            song.blocks.append({ isChorus(part.caption), part.lines });
            break;
        }
    }
    // Without an order, or when none of its names fits a part, the parts stand once each in file
    // order.
    if (song.blocks.isEmpty()) {
        for (const Part& part : parts)
            song.blocks.append({ isChorus(part.caption), part.lines });
    }
    if (song.blocks.isEmpty())
        throw Error(tr("it holds no lyrics"));
    return importedSong(song, SongFormat::PowerPraise);
}

} // namespace melodrix
