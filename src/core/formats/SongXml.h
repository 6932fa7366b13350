#pragma once

#include <QByteArrayView>
#include <QString>
#include <QXmlStreamReader>

namespace melodrix {

// XML song files read safely: with QXmlStreamReader, which neither fetches nor reads
// external entities, and with no document type declaration at all, so that no entity of
// any kind (an "entity bomb" that expands to gigabytes included) is ever expanded.

inline constexpr QLatin1StringView openLyricsNamespace { "http://openlyrics.info/namespace/2009/song" };

// A reader positioned on the root element. Throws Error when the document declares a
// document type, or is not well-formed before its root.
void startXml(QXmlStreamReader& xml, QByteArrayView bytes);

// Throws Error with the reader's message when it stopped on an error.
void checkXml(const QXmlStreamReader& xml);

// The root element's name and namespace; empty with the reason when the bytes hold no
// XML that startXml() accepts.
struct XmlRoot {
    QString name;
    QString namespaceUri;
    QString error;
};
XmlRoot xmlRootOf(QByteArrayView bytes);

// The text of the element the reader stands on with its children's text, as
// QXmlStreamReader::readElementText(IncludeChildElements) gives it but read in a loop, so
// that elements nested a million deep take no stack. The reader ends on its end element.
QString elementText(QXmlStreamReader& xml);

} // namespace melodrix
