/*
 * Turns titles into entry names and back, and tests whether a name can stand for a file in its
 * folder. isSafeFileTitle tests the encoded title, so a slash passes, as "%2F", while a backslash,
 * which the encoding leaves alone, does not.
 */
#include "EntryNames.h"

namespace melodrix {

QString EncodeEntryName(QStringView title)
{
    QString out;
    out.reserve(title.size() + 8);
    for (QChar c : title) {
        switch (c.unicode()) {
        case u'*':
            out += QLatin1String("%2A");
            break;
        case u'/':
            out += QLatin1String("%2F");
            break;
        case u':':
            out += QLatin1String("%3A");
            break;
        case u'?':
            out += QLatin1String("%3F");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString DecodeEntryNames(QStringView text)
{
    QString s = text.toString();
    // No pass puts in a percent sign or a hex digit, so none can make an escape for a later one.
    s.replace(QLatin1String("%3F"), QLatin1String("?"));
    s.replace(QLatin1String("%2F"), QLatin1String("/"));
    s.replace(QLatin1String("%2A"), QLatin1String("*"));
    s.replace(QLatin1String("%3A"), QLatin1String(":"));
    return s;
}

QByteArray DecodeEntryNames(QByteArray text)
{
    // Four plain replace-all passes; each pass never rescans what it produced.
    if (text.contains('%')) {
        text.replace("%3F", "?");
        text.replace("%2F", "/");
        text.replace("%2A", "*");
        text.replace("%3A", ":");
    }
    return text;
}

QString NameWithoutExt(const QString& name)
{
    // Searched from the end: "a.b.txt" gives "a.b", and "dir.x/song" stops at the slash and comes
    // back whole.
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const char16_t c = name.at(i).unicode();
        if (c == u'.')
            return name.left(i);
        if (c == u'\\' || c == u'/' || c == u':')
            break;
    }
    return name;
}

bool isSafeFileName(QStringView name)
{
    if (name.isEmpty() || name.contains(u'\\') || name.contains(u'/') || name.contains(QChar(0)))
        return false;
    // One other character is enough: "..a" passes, "." and ".." do not.
    for (QChar c : name) {
        if (c != u'.')
            return true;
    }
    return false;
}

bool isSafeFileTitle(QStringView title)
{
    return isSafeFileName(EncodeEntryName(title));
}

} // namespace melodrix
