/*
 * Compares, hashes and lists titles without regard to case, for titles held as UTF-16 or as CESU-8
 * bytes. Two small readers turn either form into UTF-16 code units, and FoldedUnits folds these on
 * the fly, so that both forms follow the same rules and comparing needs no temporary key. Pure
 * ASCII titles take shorter paths that must give the same results as the general one. The file
 * functions at the end use these rules to skip duplicate names and to find a file whose case
 * differs.
 */
#include "Titles.h"

#include "AsciiCase.h"
#include "EntryNames.h"
#include "TitleArena.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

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

    // Code units of a title held as CESU-8 (well formed: title lists write it themselves).
    class Cesu8Units {
    public:
        explicit Cesu8Units(QByteArrayView bytes)
            : m_at(reinterpret_cast<const uchar*>(bytes.data()))
            , m_end(m_at + bytes.size())
        {
        }
        bool atEnd() const { return m_at >= m_end; }
        // Decodes the unit at the current position without moving: C3 A9 gives 3 << 6 | 0x29,
        // which is U+00E9. A sequence cut off by the end gives U+FFFD, and next() then stops at
        // the end instead of stepping past it.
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

    // Reads a title one character at a time and hands out the code units of its folded form.
    template <class Units> class FoldedUnits {
    public:
        explicit FoldedUnits(Units units)
            : m_units(units)
        {
        }

        // The second half of a pair may still be waiting after the source has run out. Zero can
        // mean "nothing waiting" because a low surrogate is never zero.
        bool atEnd() const { return m_pending == 0 && m_units.atEnd(); }

        char16_t next()
        {
            if (m_pending != 0)
                return std::exchange(m_pending, char16_t(0));
            const char16_t u = m_units.next();
            if (u < 0x80)
                return char16_t(u - u'A') < 26u ? char16_t(u + 32) : u;
            // A pair is folded as one character and handed out in two calls: U+10400 folds to
            // U+10428, so D801 DC00 comes out as D801 DC28.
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
            // A fold that would need two units is refused, so the folded form has as many units as
            // the title. titleKey() and sameTitle() depend on this.
            return QChar::requiresSurrogates(folded) ? u : char16_t(folded);
        }

    private:
        Units m_units;
        char16_t m_pending = 0;
    };

    // Orders by folded code units, and a title that is the beginning of another sorts before it.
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
        return x.atEnd() == y.atEnd() ? 0 : (x.atEnd() ? -1 : 1);
    }

    inline uchar foldAsciiByte(uchar c)
    {
        // The subtraction wraps for bytes below A, so one comparison tests both ends of the range:
        // '@' becomes 255 and is left alone.
        return uchar(c - 'A') < 26u ? uchar(c + 32) : c;
    }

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
    // Folding keeps the number of units, so the loop fills this uninitialized buffer exactly.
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
    return a.size() == b.size() && compareTitleKeys(a, b) == 0;
}

bool titleLess(QStringView a, QStringView b)
{
    const int c = compareTitleKeys(a, b);
    // Titles that differ only in case are ordered by their raw units, "ABC" before "abc", so only
    // identical titles tie.
    return c != 0 ? c < 0 : a < b;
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
    // Each unit takes at least one byte, so the byte count is an upper bound, cut to the real
    // length afterwards.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (Cesu8Units units(bytes); !units.atEnd();)
        *out++ = QChar(units.next());
    text.truncate(out - text.constData());
    return text;
}

quint64 KeyHasher::value() const
{
    quint64 h = m_hash;
    // Shifts and odd multipliers are all reversible steps, so different states of m_hash cannot
    // end in the same value here.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

quint64 keyBytesHash(QByteArrayView key)
{
    KeyHasher hasher(key.size());
    qsizetype at = 0;
    quint64 w;
    for (; at + 8 <= key.size(); at += 8) {
        std::memcpy(&w, key.data() + at, 8);
        hasher.add(w);
    }
    // The last word is padded with zeros and added even when no bytes remain: 13 bytes make one
    // full word and one holding five bytes. titleKeyHash() must split its input in the same way.
    w = 0;
    std::memcpy(&w, key.data() + at, size_t(key.size() - at));
    hasher.add(w);
    return hasher.value();
}

// Gives the hash that keyBytesHash() gives for the title's key. An ASCII title is folded a word at
// a time, so no key has to be built for it.
quint64 titleKeyHash(QByteArrayView title)
{
    if (!isAsciiBytes(title)) {
        thread_local QByteArray key;
        // appendTitleKey() appends, so the buffer kept from the previous call must be emptied
        // first.
        key.resize(0);
        appendTitleKey(title, key);
        return keyBytesHash(key);
    }
    KeyHasher hasher(title.size());
    qsizetype at = 0;
    quint64 w;
    for (; at + 8 <= title.size(); at += 8) {
        std::memcpy(&w, title.data() + at, 8);
        hasher.add(foldAsciiWord(w));
    }
    w = 0;
    std::memcpy(&w, title.data() + at, size_t(title.size() - at));
    hasher.add(foldAsciiWord(w));
    return hasher.value();
}

bool isAsciiBytes(QByteArrayView bytes)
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

// Adds to what `key` already holds. The title must not be a view into `key`, whose storage may
// move as it grows.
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
    // The byte length can change here, so the key is not sized in advance: the Kelvin sign U+212A
    // takes three bytes and folds to a one-byte k.
    for (FoldedUnits units { Cesu8Units(title) }; !units.atEnd();)
        appendCesu8Unit(units.next(), key);
}

QByteArray titleKeyBytes(QByteArrayView title)
{
    QByteArray key;
    appendTitleKey(title, key);
    return key;
}

int compareTitleKeyBytes(QByteArrayView a, QByteArrayView b)
{
    // Both sides must be ASCII for the short path, since a title outside ASCII can still fold to
    // an ASCII key.
    return isAsciiBytes(a) && isAsciiBytes(b) ? compareAsciiFolded(a, b) : compareFolded(Cesu8Units(a), Cesu8Units(b));
}

int compareTitleBytes(QByteArrayView a, QByteArrayView b)
{
    const int c = compareTitleKeyBytes(a, b);
    if (c != 0)
        return c;
    // CESU-8 bytes sort in the same order as UTF-16 units, so this tie-break agrees with the one
    // in titleLess().
    const int raw = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    if (raw != 0)
        return raw < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool sameTitleBytes(QByteArrayView a, QByteArrayView b)
{
    // Unlike sameTitle(), this cannot rule out titles by size first, because equal titles may
    // differ in byte length.
    return compareTitleKeyBytes(a, b) == 0;
}

void ListTitleFiles(const QString& folder, const QString& mask, TitleArena& list)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return;

    TitleSet known(list);
    QDirIterator it(trimmed, { mask }, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QByteArray title;
    while (it.hasNext()) {
        it.next();
        title.resize(0);
        appendCesu8(NameWithoutExt(it.fileName()), title);
        if (known.contains(title))
            continue;
        list.append(title);
        // The set is given the title's index in the list, so the append has to come first.
        known.add(list.size() - 1);
    }
}

QString findFileIgnoringCase(const QString& folder, const QString& name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Only this folder is searched, not those below it. If several names differ only in case, the
    // first one met is returned.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (sameTitle(it.fileName(), name))
            return it.filePath();
    }
    // With no match the plain path is returned, so the result does not show that the file exists.
    return exact;
}

} // namespace melodrix
