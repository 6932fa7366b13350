/*
 * Reads a Presentation Manager song by decoding the bytes to text, dropping the XML declaration
 * and parsing the rest. The attributes are collected by name in a hash and the verses become
 * blocks directly, so the two sections may come in either order. Title, authors and facts are
 * looked up after the reader's error state has been judged.
 */
#include "PresentationManager.h"

#include "core/base/Error.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("PresentationManager", text);
    }

    using Line = QList<ChordProPiece>;

} // namespace

ImportedSong readPresentationManager(QByteArrayView bytes, const QString& fallbackTitle)
{
    // The program declares UTF-16 as "UNICODE", which no XML reader knows: the text is
    // decoded by its mark and read without its declaration.
    QString text = decodeSongText(bytes);
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    text.remove(declaration);
    QXmlStreamReader xml;
    // XML without a declaration or a mark is read as UTF-8, so the text is encoded that way again.
    const QByteArray utf8 = text.toUtf8();
    startXml(xml, utf8);
    // The namespace is tested too, since <song> is a root name that other song formats use as
    // well.
    if (xml.name() != u"song" || xml.namespaceUri() != presentationManagerNamespace)
        throw Error(tr("it is no Presentation Manager song (its root element is not <song> in its namespace)"));
    QHash<QString, QString> attributes;
    XmlSong song;
    // An XML error ends these loops like a closing tag does; what was read until then stays in
    // attributes and song.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"attributes") {
            while (xml.readNextStartElement()) {
                // Lower case lets <Title> and <title> meet the lookups below. The name is copied
                // before elementText moves the reader on, and a repeated element replaces the
                // earlier value.
                const QString name = xml.name().toString().toLower();
                attributes.insert(name, elementText(xml).simplified());
            }
        } else if (xml.name() == u"verses") {
            while (xml.readNextStartElement()) {
                if (xml.name() != u"verse") {
                    xml.skipCurrentElement();
                    continue;
                }
                // The id has to be read while the reader still stands on the start tag, before
                // elementText passes it.
                const bool chorus
                    = xml.attributes().value(QStringLiteral("id")).startsWith(u"Chorus", Qt::CaseInsensitive);
                QList<Line> lines;
                for (const QString& line :
                    textLines(elementText(xml).replace(QLatin1String("\r\n"), QLatin1String("\n")))) {
                    if (!line.trimmed().isEmpty())
                        lines.append(Line { { false, line.trimmed() } });
                }
                // A verse of blank lines adds no block, so it does not count as lyrics in the
                // tests below.
                if (!lines.isEmpty())
                    song.blocks.append({ chorus, lines });
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // The program leaves the song's closing tags out now and then: what came before counts.
    if (!(xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !song.blocks.isEmpty()))
        checkXml(xml);
    song.title = attributes.value(QStringLiteral("title"));
    if (song.title.isEmpty())
        song.title = fallbackTitle;
    static const QRegularExpression commas(QStringLiteral(","));
    song.authors = namesIn(attributes.value(QStringLiteral("author")), commas);
    const std::pair<const char*, const char*> about[]
        = { { "Copyright", "copyright" }, { "CCLI", "ccli_number" }, { "Comments", "comments" } };
    // Each pair is the label shown and the element's name in lower case. Empty or absent values
    // are left out, and the facts keep this table's order whatever the file's.
    for (const auto& [label, name] : about) {
        if (!attributes.value(QString::fromLatin1(name)).isEmpty())
            song.about.append({ QString::fromLatin1(label), attributes.value(QString::fromLatin1(name)) });
    }
    if (song.blocks.isEmpty())
        throw Error(tr("it holds no lyrics"));
    return importedSong(song, SongFormat::PresentationManager);
}

} // namespace melodrix
