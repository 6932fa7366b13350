// The XML formats of the field's other programs: EasySlides, PowerPraise, Presentation
// Manager, Datasoul and ProPresenter. Read with the safe reader of SongXml.h: no document
// type, no entities, text gathered in a loop.
#include "core/base/Error.h"
#include "core/formats/OtherSongParts.h"
#include "core/formats/RtfText.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <functional>

namespace melodrix {

namespace {

    // Walks the document's elements in order. `visit` gets the reader on each start element
    // with the names of the elements around it, and returns true when it read the element
    // to its end (with elementText()).
    // With `cutShortIsWhole`, a document that ends before its root element closes is read as
    // far as it goes.
    void walkXml(QByteArrayView bytes, const std::function<bool(QXmlStreamReader&, const QStringList&)>& visit,
        bool cutShortIsWhole = false)
    {
        QXmlStreamReader xml;
        startXml(xml, bytes);
        QStringList path;
        bool first = true;
        while (!xml.atEnd()) {
            if (!first)
                xml.readNext();
            first = false;
            if (xml.isStartElement()) {
                if (!visit(xml, path))
                    path.append(xml.name().toString());
            } else if (xml.isEndElement() && !path.isEmpty()) {
                path.removeLast();
            }
        }
        if (!(cutShortIsWhole && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError))
            checkXml(xml);
    }

    QStringList lyricLines(const QString& text)
    {
        QString normal = text;
        normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        return normal.split(u'\n');
    }

} // namespace

SongDraft readEasySlides(QByteArrayView bytes)
{
    SongDraft draft;
    QString contents;
    QString sequence;
    bool firstItem = true;
    walkXml(bytes, [&](QXmlStreamReader& xml, const QStringList& path) {
        if (xml.name() == u"Item") {
            if (!firstItem)
                throw Error(QStringLiteral("it holds several songs; only files of one song are read"));
            firstItem = false;
            return false;
        }
        if (path.size() != 2 || path.last() != u"Item")
            return false;
        const QString name = xml.name().toString();
        const QString text = elementText(xml);
        if (name == u"Title1")
            draft.title = text;
        else if (name == u"Writer")
            draft.authors = splitAuthors(text);
        else if (name == u"Copyright")
            draft.about.append({ QStringLiteral("Copyright"), text });
        else if (name == u"MusicKey")
            draft.key = text;
        else if (name == u"Contents")
            contents = text;
        else if (name == u"Sequence")
            sequence = text;
        return true;
    });
    // "[1]" a verse, "[chorus]", "[chorus 2]", "[bridge]", "[prechorus]", "[ending]"; the
    // sequence names them 1..9, c, t (chorus 2), b, w (bridge 2), p, q (prechorus 2), e.
    static const QRegularExpression mark(
        QStringLiteral("^\\[(\\d+|chorus|chorus 2|bridge|bridge 2|prechorus|prechorus 2|ending)\\]$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QHash<QString, QString> letters { { QStringLiteral("chorus"), QStringLiteral("c") },
        { QStringLiteral("chorus 2"), QStringLiteral("t") }, { QStringLiteral("bridge"), QStringLiteral("b") },
        { QStringLiteral("bridge 2"), QStringLiteral("w") }, { QStringLiteral("prechorus"), QStringLiteral("p") },
        { QStringLiteral("prechorus 2"), QStringLiteral("q") }, { QStringLiteral("ending"), QStringLiteral("e") } };
    SongDraft::Verse verse;
    for (const QString& line : lyricLines(contents)) {
        const QRegularExpressionMatch m = mark.match(line.trimmed());
        if (m.hasMatch()) {
            draft.verses.append(verse);
            verse = {};
            const QString name = m.captured(1).toLower();
            verse.label = letters.value(name, name);
        } else if (line.trimmed() != u"[reminder]") {
            verse.lines.append(line);
        }
    }
    draft.verses.append(verse);
    for (SongDraft::Verse& v : draft.verses) {
        if (v.label == u"c")
            v.label = QStringLiteral("chorus"); // sung as a chorus
    }
    for (const QString& item : sequence.split(u',', Qt::SkipEmptyParts))
        draft.order.append(item.trimmed() == u"c" ? QStringLiteral("chorus") : item.trimmed());
    return draft;
}

SongDraft readPowerPraise(QByteArrayView bytes)
{
    SongDraft draft;
    walkXml(bytes, [&](QXmlStreamReader& xml, const QStringList& path) {
        const QStringView name = xml.name();
        if (name == u"title" && path.endsWith(QStringLiteral("general"))) {
            draft.title = elementText(xml);
            return true;
        }
        if (name == u"part" && path.endsWith(QStringLiteral("songtext"))) {
            draft.verses.append({ xml.attributes().value(QLatin1String("caption")).toString(), {} });
            return false;
        }
        if (name == u"line" && path.endsWith(QStringLiteral("slide")) && !draft.verses.isEmpty()) {
            draft.verses.last().lines.append(elementText(xml));
            return true;
        }
        if (name == u"item" && path.endsWith(QStringLiteral("order"))) {
            draft.order.append(elementText(xml));
            return true;
        }
        if (name == u"line" && path.size() >= 3 && path[path.size() - 2] == u"copyright") {
            // Many songs give their authors where the copyright goes: "Text und Musik: ..."
            const QString text = elementText(xml).simplified();
            static const QRegularExpression byline(QStringLiteral("^(Text|Musik|Melodie|Words|Music)\\b"),
                QRegularExpression::CaseInsensitiveOption);
            if (byline.match(text).hasMatch())
                draft.authors.append(text);
            else
                draft.about.append({ QStringLiteral("Copyright"), text });
            return true;
        }
        return false;
    });
    return draft;
}

SongDraft readPresentationManager(QByteArrayView bytes)
{
    SongDraft draft;
    walkXml(
        bytes,
        [&](QXmlStreamReader& xml, const QStringList& path) {
            const QString name = xml.name().toString().toLower();
            if (path.endsWith(QStringLiteral("attributes"))) {
                const QString text = elementText(xml).trimmed();
                if (name == u"title")
                    draft.title = text;
                else if (name == u"author")
                    draft.authors = splitAuthors(text);
                else if (name == u"copyright")
                    draft.about.append({ QStringLiteral("Copyright"), text });
                else if (name == u"ccli_number")
                    draft.about.append({ QStringLiteral("CCLI"), text });
                return true;
            }
            if (name == u"verse" && path.endsWith(QStringLiteral("verses"))) {
                const QString label = xml.attributes().value(QLatin1String("id")).toString();
                draft.verses.append({ label, lyricLines(elementText(xml)) });
                return true;
            }
            return false;
        },
        // Presentation Manager files are met without their closing tags; what stands is whole.
        true);
    return draft;
}

SongDraft readDatasoul(QByteArrayView bytes)
{
    SongDraft draft;
    QString text;
    walkXml(bytes, [&](QXmlStreamReader& xml, const QStringList& path) {
        if (path.size() != 1)
            return false;
        const QStringView name = xml.name();
        if (name == u"Title")
            draft.title = elementText(xml);
        else if (name == u"SongAuthor")
            draft.authors = splitAuthors(elementText(xml));
        else if (name == u"Copyright")
            draft.about.append({ QStringLiteral("Copyright"), elementText(xml) });
        else if (name == u"Text")
            text = elementText(xml);
        else
            elementText(xml);
        return true;
    });
    // "===" ends a verse, "==" a slide within one.
    SongDraft::Verse verse;
    for (const QString& line : lyricLines(text)) {
        if (line.trimmed() == u"===") {
            draft.verses.append(verse);
            verse = {};
        } else if (line.trimmed() != u"==") {
            verse.lines.append(line);
        }
    }
    draft.verses.append(verse);
    return draft;
}

SongDraft readProPresenter(QByteArrayView bytes)
{
    // A slide a verse; its words as RTF, in base64, in an attribute (versions 4 and 5) or an
    // element (version 6) of its text element.
    SongDraft draft;
    QString artist;
    walkXml(bytes, [&](QXmlStreamReader& xml, const QStringList& path) {
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (path.isEmpty()) {
            draft.title = attributes.value(QLatin1String("CCLISongTitle")).toString();
            for (const char* key : { "CCLIAuthor", "author", "CCLIArtistCredits", "artist" }) {
                const QString value = attributes.value(QLatin1String(key)).toString();
                if (!value.trimmed().isEmpty())
                    draft.authors += splitAuthors(value);
            }
            const QString copyright = attributes.value(QLatin1String("CCLICopyrightInfo")).toString()
                + attributes.value(QLatin1String("CCLICopyrightYear")).toString();
            draft.about.append({ QStringLiteral("Copyright"), copyright });
            draft.about.append(
                { QStringLiteral("CCLI"), attributes.value(QLatin1String("CCLISongNumber")).toString() });
            return false;
        }
        if (name == u"RVDisplaySlide") {
            draft.verses.append({ QStringLiteral("v%1").arg(draft.verses.size() + 1), {} });
            return false;
        }
        if (draft.verses.isEmpty())
            return false;
        QString rtf;
        if (name == u"RVTextElement" && attributes.hasAttribute(QLatin1String("RTFData")))
            rtf = QString::fromUtf8(QByteArray::fromBase64(attributes.value(QLatin1String("RTFData")).toLatin1()));
        else if (name == u"NSString" && attributes.value(QLatin1String("rvXMLIvarName")) == u"RTFData")
            rtf = QString::fromUtf8(QByteArray::fromBase64(elementText(xml).toLatin1()));
        else
            return false;
        const QString text = rtfToText(rtf);
        draft.verses.last().lines += lyricLines(text);
        return name == u"NSString";
    });
    for (SongDraft::Verse& verse : draft.verses) {
        for (QString& line : verse.lines)
            line = line.trimmed();
    }
    return draft;
}

} // namespace melodrix
