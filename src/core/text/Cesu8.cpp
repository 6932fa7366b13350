/*
 * Converts whole texts between UTF-16 and CESU-8, one code unit at a time, by way of putCesu8Unit
 * and Cesu8Units.
 */
#include "Cesu8.h"

namespace melodrix {

void appendCesu8Unit(char16_t u, QByteArray& out)
{
    char bytes[3];
    out.append(bytes, putCesu8Unit(u, bytes) - bytes);
}

void appendCesu8(QStringView text, QByteArray& out)
{
    out.reserve(out.size() + text.size());
    for (QChar c : text)
        appendCesu8Unit(c.unicode(), out);
}

QByteArray toCesu8(QStringView text)
{
    QByteArray out;
    appendCesu8(text, out);
    return out;
}

QString fromCesu8(QByteArrayView bytes)
{
    // Each unit takes at least one byte, so the byte count is room enough.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (Cesu8Units units(bytes); !units.atEnd();)
        *out++ = QChar(units.next());
    text.truncate(out - text.constData());
    return text;
}

} // namespace melodrix
