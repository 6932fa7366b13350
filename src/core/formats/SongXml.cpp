#include "SongXml.h"

#include "core/base/Error.h"

#include <QCoreApplication>

namespace melodrix {

void startXml(QXmlStreamReader& xml, QByteArrayView bytes)
{
    xml.addData(bytes.toByteArray());
    xml.setNamespaceProcessing(true);
    // Even if a declaration slipped through, nothing would expand far.
    xml.setEntityExpansionLimit(0);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            throw Error(QCoreApplication::translate("SongXml",
                "it declares a document type (entities are not accepted in song files)"));
        case QXmlStreamReader::StartElement:
            return;
        default:
            break;
        }
    }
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

} // namespace melodrix
