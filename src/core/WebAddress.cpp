/*
 * Trims the search text by moving two indexes inward, encodes what is left, and only then fills
 * the template.
 */
#include "WebAddress.h"

namespace melodrix {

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
    // Each character is looked at once, so the "%" of an escape is not escaped again: "a&b c"
    // gives "a%26b+c". Other characters, non-ASCII too, pass unchanged.
    for (QChar c : text.sliced(begin, end - begin)) {
        switch (c.unicode()) {
        case u'%': query += QLatin1String("%25"); break;
        case u'&': query += QLatin1String("%26"); break;
        case u'#': query += QLatin1String("%23"); break;
        case u'+': query += QLatin1String("%2B"); break;
        case u' ': query += u'+'; break;
        default: query += c;
        }
    }
    QString address = addressTemplate.toString();
    // A template without "%s" comes back as it is.
    address.replace(QLatin1String("%s"), query);
    return address;
}

} // namespace melodrix
