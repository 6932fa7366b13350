#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>

namespace melodrix {

// Title lists keep their text in CESU-8: each UTF-16 code unit in one to three bytes, the
// way UTF-8 writes a character of the Basic Multilingual Plane (so a surrogate half is
// three bytes of its own). It keeps any text as it is, takes one byte for ASCII, and its
// bytes sort as the code units do, so keys made of it compare with memcmp.
void appendCesu8(QStringView text, QByteArray& out);
QByteArray toCesu8(QStringView text);
QString fromCesu8(QByteArrayView bytes);

// One UTF-16 code unit appended as CESU-8.
void appendCesu8Unit(char16_t unit, QByteArray& out);

// One UTF-16 code unit written as CESU-8 at `out`, which has room for three bytes; returns
// where the next goes.
inline char* putCesu8Unit(char16_t u, char* out)
{
    if (u < 0x80) {
        *out++ = char(u);
    } else if (u < 0x800) {
        *out++ = char(0xC0 | u >> 6);
        *out++ = char(0x80 | (u & 0x3F));
    } else {
        *out++ = char(0xE0 | u >> 12);
        *out++ = char(0x80 | ((u >> 6) & 0x3F));
        *out++ = char(0x80 | (u & 0x3F));
    }
    return out;
}

// Code units of a title held as CESU-8, one at a time (well formed: title lists write it themselves).
class Cesu8Units {
public:
    explicit Cesu8Units(QByteArrayView bytes)
        : m_at(reinterpret_cast<const uchar*>(bytes.data()))
        , m_end(m_at + bytes.size())
    {
    }
    bool atEnd() const { return m_at >= m_end; }
    char16_t peek() const
    {
        const uchar lead = m_at[0];
        if (lead < 0x80)
            return lead;
        if (lead < 0xE0)
            return m_end - m_at < 2 ? char16_t(0xFFFD) : char16_t((lead & 0x1F) << 6 | (m_at[1] & 0x3F));
        return m_end - m_at < 3 ? char16_t(0xFFFD)
                                : char16_t((lead & 0x0F) << 12 | (m_at[1] & 0x3F) << 6 | (m_at[2] & 0x3F));
    }
    char16_t next()
    {
        const char16_t unit = peek();
        const uchar lead = m_at[0];
        m_at = std::min(m_end, m_at + (lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3));
        return unit;
    }

private:
    const uchar* m_at;
    const uchar* m_end;
};

} // namespace melodrix
