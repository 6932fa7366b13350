// ProPresenter's XML songs (versions 4 to 6), read with the safe reader of SongXml.h: no
// document type, no entities, text gathered in a loop.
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
    void walkXml(QByteArrayView bytes, const std::function<bool(QXmlStreamReader&, const QStringList&)>& visit)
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
        checkXml(xml);
    }

    QStringList lyricLines(const QString& text)
    {
        QString normal = text;
        normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        return normal.split(u'\n');
    }

} // namespace

SongDraft readProPresenter(QByteArrayView bytes)
{
    // A slide a verse; its words as RTF, in base64, in an attribute (versions 4 and 5) or an
    // element (version 6) of its text element.
    SongDraft draft;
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
