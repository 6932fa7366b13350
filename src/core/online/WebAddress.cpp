#include "WebAddress.h"

#include "core/text/EntryNames.h"

#include <QUrl>
#include <QUrlQuery>

namespace melodrix {

namespace {

    void appendEscape(QString& out, unsigned char byte)
    {
        static const char hex[] = "0123456789ABCDEF";
        out += u'%';
        out += QLatin1Char(hex[byte >> 4]);
        out += QLatin1Char(hex[byte & 0xF]);
    }

    // "%", "&", "#" and "+" would end the value, start a fragment, or read as an escape or a
    // blank on the site's side: they go into a query percent-encoded.
    bool appendQueryBreaker(QString& out, QChar c)
    {
        if (c != u'%' && c != u'&' && c != u'#' && c != u'+')
            return false;
        appendEscape(out, static_cast<unsigned char>(c.unicode()));
        return true;
    }

} // namespace

QString searchAddress(QStringView addressTemplate, QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    if (begin == end)
        return QString();

    QString query;
    query.reserve(end - begin + 8);
    for (QChar c : text.sliced(begin, end - begin)) {
        if (appendQueryBreaker(query, c))
            continue;
        query += c == u' ' ? QChar(u'+') : c;
    }
    QString address = addressTemplate.toString();
    address.replace(QLatin1String("%s"), query);
    return address;
}

QString percentEncodeAll(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
        if (plain)
            out += QLatin1Char(c);
        else
            appendEscape(out, byte);
    }
    return out;
}

QString facebookShareUrl(const QString& facebookBase, const QString& programUrl)
{
    return facebookBase + QStringLiteral("/sharer.php?u=") + percentEncodeAll(programUrl)
        + QStringLiteral("&t=Download%20FREE%20Software");
}

QString twitterShareUrl(const QString& twitterBase, const QString& programUrl)
{
    return twitterBase + QStringLiteral("/home?status=Download%20FREE%20Software%20at%20")
        + percentEncodeAll(programUrl);
}

QString encodeSearchText(QStringView text)
{
    // The query breakers are escaped first, so that the entry-name escapes added after
    // them stay as they are.
    QString escaped;
    escaped.reserve(text.size() + 16);
    for (QChar c : text) {
        if (!appendQueryBreaker(escaped, c))
            escaped += c;
    }
    return EncodeEntryName(escaped);
}

QString fillAddressTemplate(QString addressTemplate, const QString& text)
{
    return addressTemplate.replace(QStringLiteral("%s"), text);
}

QString encodedQuery(const QList<std::pair<QString, QString>>& items)
{
    // QUrlQuery takes values in their decoded form, but it leaves "+" and an escape it
    // finds in them as they are: those two are escaped first, so the value is literal text.
    QUrlQuery query;
    for (const auto& [key, value] : items) {
        QString literal = value;
        literal.replace(u'%', QStringLiteral("%25")).replace(u'+', QStringLiteral("%2B"));
        query.addQueryItem(key, literal);
    }
    return query.toString(QUrl::FullyEncoded);
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

} // namespace melodrix
