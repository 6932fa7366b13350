#include "Cesu8.h"

namespace melodrix {

void appendCesu8Unit(char16_t u, QByteArray& out)
{
    if (u < 0x80) {
        out.append(char(u));
    } else if (u < 0x800) {
        const char bytes[] = { char(0xC0 | u >> 6), char(0x80 | (u & 0x3F)) };
        out.append(bytes, 2);
    } else {
        const char bytes[] = { char(0xE0 | u >> 12), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F)) };
        out.append(bytes, 3);
    }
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
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (Cesu8Units units(bytes); !units.atEnd();)
        *out++ = QChar(units.next());
    text.truncate(out - text.constData());
    return text;
}

} // namespace melodrix
