#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace melodrix {

// The letters A to Z lowered, every other code unit as it is: the caseless rule of the
// searches and of the Song Name column, where accented letters must match exactly.
constexpr char16_t foldAscii(char16_t c)
{
    return char16_t(c - u'A') < 26u ? char16_t(c + 32) : c;
}

// Negative, zero or positive as `a` sorts before, with or after `b`: code units compared
// after foldAscii, a shorter text before a longer one that begins with it.
inline int compareAsciiCaseless(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldAscii(a[i].unicode());
        const char16_t y = foldAscii(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The same on eight ASCII bytes at once, a byte to each eighth of a word.
constexpr quint64 asciiByteOnes = 0x0101010101010101ull;
constexpr quint64 foldAsciiWord(quint64 w)
{
    const quint64 atLeastA = w + asciiByteOnes * (0x80 - 'A');
    const quint64 beyondZ = w + asciiByteOnes * (0x80 - 'Z' - 1);
    return w | ((atLeastA & ~beyondZ & asciiByteOnes * 0x80) >> 2);
}

// The high bit of each byte of `w` (all ASCII) that equals `c`.
constexpr quint64 asciiBytesEqual(quint64 w, char c)
{
    constexpr quint64 low7 = asciiByteOnes * 0x7F;
    const quint64 t = w ^ (asciiByteOnes * quint8(c));
    return ~(((t & low7) + low7) | t | low7);
}

// True when every byte is ASCII: then a title's key is the title with A to Z lowered.
inline bool isAsciiBytes(QByteArrayView bytes)
{
    const char* p = bytes.data();
    qsizetype n = bytes.size();
    for (; n >= 8; p += 8, n -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; n > 0; ++p, --n) {
        if (uchar(*p) & 0x80)
            return false;
    }
    return true;
}

} // namespace melodrix
