/*
 * Converts between UTF-16 text and the bytes of files, either in the 8-bit code page set by the
 * build or as UTF-16LE. encodeUserText chooses between the two: canEncode tests the text first,
 * and utf16LeWithMark takes what the 8-bit form cannot carry. The converters are kept one per
 * thread and are stateless, so no call affects the next.
 */
#include "CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <melodrix/BuildConfig.h>

namespace melodrix {

namespace CodePage {

    const char* name()
    {
        return build::codePage;
    }

    QString decode(QByteArrayView bytes)
    {
        thread_local QStringDecoder decoder(build::codePage, QStringConverter::Flag::Stateless);
        return decoder.decode(bytes);
    }

    QByteArray encode(QStringView text)
    {
        thread_local QStringEncoder encoder(build::codePage, QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }

    bool canEncode(QStringView text)
    {
        // A plain ASCII text always fits; everything else is checked by a round trip,
        // which also catches characters that the converter replaces silently.
        bool ascii = true;
        for (QChar c : text) {
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii)
            return true;
        // A character that was replaced by "?" comes back as "?", which makes the two texts
        // differ.
        return decode(encode(text)) == text;
    }

} // namespace CodePage

// The result is a view into the same bytes and holds only as long as they do.
QByteArrayView untilFirstZero(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return bytes; // memchr must not see the null data of an empty view
    const void* zero = std::memchr(bytes.data(), 0, size_t(bytes.size()));
    if (!zero)
        return bytes;
    return bytes.first(static_cast<const char*>(zero) - bytes.data());
}

QString decodeUtf16Le(QByteArrayView bytes)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (; n < units; ++n) {
        // The low byte comes first, whatever the machine's own order: 41 00 gives 0x0041, "A".
        const char16_t unit = char16_t(p[2 * n] | (p[2 * n + 1] << 8));
        if (unit == 0)
            break;
        out[n] = QChar(unit);
    }
    text.truncate(n);
    return text;
}

QByteArray encodeUserText(QStringView text)
{
    if (CodePage::canEncode(text)) {
        QByteArray bytes = CodePage::encode(text);
        if (!bytes.startsWith("\xFF\xFE"))
            return bytes;
    }
    return utf16LeWithMark(text);
}

QByteArray utf16LeWithMark(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes.append('\xFF').append('\xFE');
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace melodrix
