/*
 * Folds titles into keys that ignore letter case and compares them, as UTF-16 text or as CESU-8
 * bytes. A reader of code units is wrapped in FoldedUnits, which yields one folded unit at a time.
 * The key writers store these units, while compareFolded() walks two such streams and stops at the
 * first difference, so a comparison builds no key. ASCII bytes take shorter loops that give the
 * same result.
 */
#include "Titles.h"

#include "core/text/AsciiCase.h"
#include "core/text/Cesu8.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace melodrix {

namespace {

    // Code units of a title held as UTF-16.
    class Utf16Units {
    public:
        explicit Utf16Units(QStringView text)
            : m_text(text)
        {
        }
        bool atEnd() const { return m_at >= m_text.size(); }
        char16_t peek() const { return m_text[m_at].unicode(); }
        char16_t next() { return m_text[m_at++].unicode(); }

    private:
        QStringView m_text;
        qsizetype m_at = 0;
    };

    // Reads a title one character at a time and hands out the code units of its folded form.
    template <class Units> class FoldedUnits {
    public:
        explicit FoldedUnits(Units units)
            : m_units(units)
        {
        }

        bool atEnd() const { return m_pending == 0 && m_units.atEnd(); }

        char16_t next()
        {
            // The second half of a pair begun by the last call. Zero can stand for "nothing
            // pending" because a low surrogate is never zero.
            if (m_pending != 0)
                return std::exchange(m_pending, char16_t(0));
            const char16_t u = m_units.next();
            // One test covers both ends of the range: 'A' gives 0 and 'Z' 25, while '@', just
            // below, wraps to 65535.
            if (u < 0x80)
                return char16_t(u - u'A') < 26u ? char16_t(u + 32) : u;
            if (QChar::isHighSurrogate(u) && !m_units.atEnd() && QChar::isLowSurrogate(m_units.peek())) {
                const char16_t low = m_units.next();
                const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(u, low));
                if (!QChar::requiresSurrogates(folded)) { // would change the key's length
                    m_pending = low;
                    return u;
                }
                m_pending = QChar::lowSurrogate(folded);
                return QChar::highSurrogate(folded);
            }
            if (QChar::isSurrogate(u))
                return u; // a lone half stays as it is
            const char32_t folded = QChar::toCaseFolded(char32_t(u));
            // A folding that needs two units would make the key longer than its title, so the unit
            // stays as it is.
            return QChar::requiresSurrogates(folded) ? u : char16_t(folded);
        }

    private:
        Units m_units;
        char16_t m_pending = 0;
    };

    template <class Units> int compareFolded(Units a, Units b)
    {
        FoldedUnits<Units> x(a);
        FoldedUnits<Units> y(b);
        while (!x.atEnd() && !y.atEnd()) {
            const char16_t p = x.next();
            const char16_t q = y.next();
            if (p != q)
                return p < q ? -1 : 1;
        }
        // All units so far were equal, so the stream that ran out first sorts first: "ab" comes
        // before "abc".
        return x.atEnd() == y.atEnd() ? 0 : (x.atEnd() ? -1 : 1);
    }

    inline uchar foldAsciiByte(uchar c)
    {
        return uchar(c - 'A') < 26u ? uchar(c + 32) : c;
    }

    // Negative, zero or positive as ASCII `a` folded sorts before, with or after `b` folded.
    int compareAsciiFolded(QByteArrayView a, QByteArrayView b)
    {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            const uchar x = foldAsciiByte(uchar(a[i]));
            const uchar y = foldAsciiByte(uchar(b[i]));
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }

} // namespace

QString titleKey(QStringView title)
{
    // The buffer starts uninitialized and is filled exactly, which holds only while FoldedUnits
    // gives one unit for each unit read.
    QString key(title.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (FoldedUnits units { Utf16Units(title) }; !units.atEnd();)
        *out++ = QChar(units.next());
    return key;
}

int compareTitleKeys(QStringView a, QStringView b)
{
    return compareFolded(Utf16Units(a), Utf16Units(b));
}

bool sameTitle(QStringView a, QStringView b)
{
    // Folding keeps the number of units, so titles of different lengths are told apart without
    // folding.
    return a.size() == b.size() && compareTitleKeys(a, b) == 0;
}

bool titleLess(QStringView a, QStringView b)
{
    const int c = compareTitleKeys(a, b);
    // "Abc" and "abc" have one key; their own units then decide, and 'A' (65) goes before 'a'
    // (97).
    return c != 0 ? c < 0 : a < b;
}

void appendTitleKey(QByteArrayView title, QByteArray& key)
{
    if (isAsciiBytes(title)) {
        const qsizetype at = key.size();
        key.resize(at + title.size());
        char* out = key.data() + at;
        for (char c : title)
            *out++ = char(foldAsciiByte(uchar(c)));
        return;
    }
    for (FoldedUnits units { Cesu8Units(title) }; !units.atEnd();)
        appendCesu8Unit(units.next(), key);
}

void appendTitleKey(QStringView title, QByteArray& key)
{
    const qsizetype at = key.size();
    key.resize(at + 3 * title.size()); // a folded code unit takes at most three bytes
    // Taken after the resize, which may move the storage.
    char* out = key.data() + at;
    for (FoldedUnits units { Utf16Units(title) }; !units.atEnd();)
        out = putCesu8Unit(units.next(), out);
    // Drops the room that was not needed: four ASCII letters reserve 12 bytes and use 4.
    key.truncate(out - key.constData());
}

QByteArray titleKeyBytes(QByteArrayView title)
{
    QByteArray key;
    appendTitleKey(title, key);
    return key;
}

int compareTitleKeyBytes(QByteArrayView a, QByteArrayView b)
{
    // A single title outside ASCII sends both through the unit reader, so that the two sides are
    // folded by the same rules.
    return isAsciiBytes(a) && isAsciiBytes(b) ? compareAsciiFolded(a, b) : compareFolded(Cesu8Units(a), Cesu8Units(b));
}

int compareTitleBytes(QByteArrayView a, QByteArrayView b)
{
    const int c = compareTitleKeyBytes(a, b);
    if (c != 0)
        return c;
    // Bytes of CESU-8 sort as their UTF-16 code units do, so this tie-break agrees with the one
    // for text.
    const int raw = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    if (raw != 0)
        return raw < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool sameTitleBytes(QByteArrayView a, QByteArrayView b)
{
    // Sizes are no short cut here, unlike in sameTitle(): the Kelvin sign takes three bytes and
    // folds to "k", which takes one.
    return compareTitleKeyBytes(a, b) == 0;
}

} // namespace melodrix
