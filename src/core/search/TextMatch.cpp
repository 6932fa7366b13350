#include "TextMatch.h"

#include "core/text/AsciiCase.h"
#include "core/text/CodePage.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace melodrix {

namespace {

    inline bool isTrimmed(char16_t c)
    {
        return c <= u' ';
    }

    QStringView trimmed(QStringView s)
    {
        qsizetype begin = 0;
        qsizetype end = s.size();
        while (begin < end && isTrimmed(s[begin].unicode()))
            ++begin;
        while (end > begin && isTrimmed(s[end - 1].unicode()))
            --end;
        return s.sliced(begin, end - begin);
    }

    // How the code page's bytes compare once folded: every byte maps to one byte standing for
    // all whose characters fold alike. In a code page where each byte is its own character
    // (the usual case) only A to Z map elsewhere, onto a to z; the classes keep byte matching
    // exact even where two bytes decode to one character.
    struct CodePageClasses {
        bool singleByte = true;
        bool asciiFolding = true; // only A to Z map elsewhere, onto a to z
        std::array<std::uint8_t, 256> fold {};
        QHash<char16_t, std::uint8_t> byCharacter;

        CodePageClasses()
        {
            std::array<char16_t, 256> characters {};
            for (int b = 0; b < 256; ++b) {
                const char byte = char(b);
                const QString s = CodePage::decode(QByteArrayView(&byte, 1));
                if (s.size() != 1) {
                    singleByte = false;
                    return;
                }
                characters[size_t(b)] = s[0].unicode();
            }
            // A byte that is its own folded character stands for its class (a for A).
            for (int b = 0; b < 256; ++b) {
                const char16_t c = characters[size_t(b)];
                if (foldAscii(c) == c && !byCharacter.contains(c))
                    byCharacter.insert(c, std::uint8_t(b));
            }
            for (int b = 0; b < 256; ++b) {
                const char16_t c = foldAscii(characters[size_t(b)]);
                const auto it = byCharacter.constFind(c);
                if (it != byCharacter.constEnd()) {
                    fold[size_t(b)] = it.value();
                } else {
                    byCharacter.insert(c, std::uint8_t(b));
                    fold[size_t(b)] = std::uint8_t(b);
                }
            }
            for (int b = 0; b < 256; ++b)
                asciiFolding = asciiFolding && fold[size_t(b)] == foldAscii(char16_t(b));
        }
    };

    const CodePageClasses& codePageClasses()
    {
        static const CodePageClasses classes;
        return classes;
    }

    // Horspool's search over a folded text. The shift table is indexed by the low byte of a
    // folded character, so characters sharing a low byte share the smaller shift.
    template <typename Char, typename Fold>
    qsizetype findFolded(const Char* text, qsizetype n, const Char* pattern, qsizetype m,
        const std::array<std::uint8_t, 256>& skip, Fold foldOf)
    {
        if (m > n)
            return -1;
        if (m == 1) {
            const Char p = pattern[0];
            for (qsizetype i = 0; i < n; ++i) {
                if (foldOf(text[i]) == p)
                    return i;
            }
            return -1;
        }
        const Char last = pattern[m - 1];
        for (qsizetype i = m - 1; i < n;) {
            const Char c = foldOf(text[i]);
            if (c == last) {
                const Char* start = text + i - m + 1;
                qsizetype j = m - 2;
                while (j >= 0 && foldOf(start[j]) == pattern[j])
                    --j;
                if (j < 0)
                    return i - m + 1;
            }
            i += skip[std::uint8_t(c)];
        }
        return -1;
    }

#if defined(__SSE2__)
    // For code pages that fold A to Z only: sixteen positions at a time are tested on the
    // first and the last byte of the pattern (a letter compared with its case bit set, which
    // takes in exactly its two cases), and only those candidates are compared whole.
    // Without `foldCase` the same finds the pattern as it is (`fold` then maps every byte to itself).
    qsizetype findAsciiFolded(const std::uint8_t* text, qsizetype n, const std::uint8_t* pattern, qsizetype m,
        const std::array<std::uint8_t, 256>& fold, bool foldCase = true)
    {
        const auto caseBit = [foldCase](std::uint8_t p) { return char(foldCase && p >= 'a' && p <= 'z' ? 0x20 : 0); };
        const auto equalAt = [&](qsizetype at) {
            for (qsizetype j = 0; j < m; ++j) {
                if (fold[text[at + j]] != pattern[j])
                    return false;
            }
            return true;
        };
        const __m128i first = _mm_set1_epi8(char(pattern[0]));
        const __m128i last = _mm_set1_epi8(char(pattern[m - 1]));
        const __m128i firstCase = _mm_set1_epi8(caseBit(pattern[0]));
        const __m128i lastCase = _mm_set1_epi8(caseBit(pattern[m - 1]));
        qsizetype at = 0;
        for (; at + m - 1 + 16 <= n; at += 16) {
            const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), firstCase);
            const __m128i b
                = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m - 1)), lastCase);
            unsigned candidates
                = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (candidates) {
                const qsizetype found = at + std::countr_zero(candidates);
                if (equalAt(found))
                    return found;
                candidates &= candidates - 1;
            }
        }
        for (; at + m <= n; ++at) {
            if (equalAt(at))
                return at;
        }
        return -1;
    }
#endif

    template <typename Char> void fillSkip(std::array<std::uint8_t, 256>& skip, const Char* pattern, qsizetype m)
    {
        skip.fill(std::uint8_t(std::min<qsizetype>(m, 255)));
        for (qsizetype j = 0; j + 1 < m; ++j)
            skip[std::uint8_t(pattern[j])] = std::uint8_t(std::min<qsizetype>(m - 1 - j, 255));
    }

} // namespace

QList<QStringView> searchWords(QStringView query)
{
    QList<QStringView> out;
    const QStringView words = trimmed(query);
    if (words.isEmpty())
        return out;
    // Each blank ends a word, as does a line break (CR LF counting as one).
    qsizetype start = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const char16_t c = words[i].unicode();
        if (c == u' ' || c == u'\r' || c == u'\n') {
            out.append(words.sliced(start, i - start));
            if (c == u'\r' && i + 1 < words.size() && words[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    out.append(words.sliced(start));
    return out;
}

TextQuery::TextQuery(QStringView query, Mode mode, Folding folding)
    : m_folding(folding)
{
    if (mode == Mode::Phrase) {
        if (query.isEmpty())
            m_never = true;
        else
            addPattern(query);
        return;
    }

    const QList<QStringView> words = searchWords(query);
    if (words.isEmpty())
        m_never = true;
    for (QStringView word : words)
        addPattern(word);
}

void TextQuery::addPattern(QStringView text)
{
    // An empty word is never found, and no text holds a zero before its end.
    if (text.isEmpty() || text.contains(QChar(0))) {
        m_never = true;
        return;
    }
    if (m_folding == Folding::IgnoreAccents) {
        addAccentPattern(text);
        return;
    }
    Pattern p;
    p.folded.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        p.folded[i] = QChar(foldAscii(text[i].unicode()));
    fillSkip(p.skip, QStringView(p.folded).utf16(), p.folded.size());

    const CodePageClasses& classes = codePageClasses();
    p.inCodePage = classes.singleByte;
    if (p.inCodePage) {
        p.bytes.resize(p.folded.size());
        for (qsizetype i = 0; i < p.folded.size(); ++i) {
            const auto it = classes.byCharacter.constFind(p.folded[i].unicode());
            if (it == classes.byCharacter.constEnd()) {
                p.inCodePage = false;
                break;
            }
            p.bytes[i] = char(it.value());
        }
        if (p.inCodePage)
            fillSkip(p.byteSkip, reinterpret_cast<const std::uint8_t*>(p.bytes.constData()), p.bytes.size());
    }
    m_patterns.append(std::move(p));
}

bool TextQuery::matches(QStringView text) const
{
    if (m_never || m_patterns.isEmpty())
        return false;
    if (m_folding == Folding::IgnoreAccents)
        return matchesAccents(text);
    const char16_t* t = text.utf16();
    qsizetype n = text.size();
    bool endKnown = false;
    for (const Pattern& p : m_patterns) {
        const char16_t* pattern = QStringView(p.folded).utf16();
        const qsizetype m = p.folded.size();
        qsizetype at = findFolded(t, n, pattern, m, p.skip, foldAscii);
        if (at < 0)
            return false;
        if (!endKnown) {
            // Titles and texts hardly ever hold a zero; look for one only on a find.
            endKnown = true;
            const qsizetype zero = QStringView(t, n).indexOf(QChar(0));
            if (zero >= 0) {
                n = zero;
                if (at + m > n && findFolded(t, n, pattern, m, p.skip, foldAscii) < 0)
                    return false;
            }
        }
    }
    return true;
}

bool TextQuery::matchesCodePage(QByteArrayView text) const
{
    if (m_never || m_patterns.isEmpty())
        return false;
    if (m_folding == Folding::IgnoreAccents)
        return matchesAccentsCodePage(text);
    const CodePageClasses& classes = codePageClasses();
    if (!classes.singleByte)
        return matches(CodePage::decode(untilFirstZero(text)));

    text = untilFirstZero(text);
    const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto foldByte = [&classes](std::uint8_t b) { return classes.fold[b]; };
    for (const Pattern& p : m_patterns) {
        if (!p.inCodePage)
            return false;
        const auto* pattern = reinterpret_cast<const std::uint8_t*>(p.bytes.constData());
#if defined(__SSE2__)
        if (classes.asciiFolding) {
            if (findAsciiFolded(t, text.size(), pattern, p.bytes.size(), classes.fold) < 0)
                return false;
            continue;
        }
#endif
        if (findFolded(t, text.size(), pattern, p.bytes.size(), p.byteSkip, foldByte) < 0)
            return false;
    }
    return true;
}

// Accent-blind matching. A text that is all ASCII folds as A to Z folding has it, so it is
// searched in place; any other text is folded into a buffer of the thread (the search
// runs on a worker while the page may match titles) and the folded patterns are found in
// it as they are.
void TextQuery::addAccentPattern(QStringView text)
{
    Pattern p;
    p.folded = foldAccents(text);
    if (p.folded.isEmpty()) {
        m_never = true; // only accents: a word that folds to nothing is never found
        return;
    }
    p.ascii = std::all_of(p.folded.begin(), p.folded.end(), [](QChar c) { return c.unicode() < 0x80; });
    fillSkip(p.skip, QStringView(p.folded).utf16(), p.folded.size());
    const CodePageAccentFold& codes = CodePageAccentFold::instance();
    p.inCodePage = codes.usable() && codes.encode(p.folded, p.bytes);
    if (p.inCodePage) {
        fillSkip(p.byteSkip, reinterpret_cast<const std::uint8_t*>(p.bytes.constData()), p.bytes.size());
        QByteArray folded;
        for (int b = 0x80; b < 256; ++b) {
            codes.codesOf(std::uint8_t(b), folded);
            p.nearBytes[size_t(b)]
                = std::any_of(folded.begin(), folded.end(), [&p](char c) { return p.bytes.contains(c); });
        }
    }
    m_patterns.append(std::move(p));
}

namespace {

    // Folds a text a block at a time into a buffer and looks for patterns in it, so that the
    // buffer stays small whatever the text: a thread keeps it from text to text. Each block
    // follows the last `overlap` folded units of the one before it (the longest pattern less
    // one), so a find across the seam is seen. `fold(from, length, buffer)` appends the fold
    // of those units of the text; `find(i, buffer)` says whether pattern i occurs in it.
    // True once every pattern is found.
    template <class Buffer, class Fold, class Find>
    bool foundInBlocks(qsizetype textSize, qsizetype patterns, qsizetype overlap, Buffer& buffer, Fold fold, Find find)
    {
        constexpr qsizetype blockSize = 16 * 1024;
        QVarLengthArray<bool, 8> found(patterns, false);
        qsizetype missing = patterns;
        buffer.resize(0); // keeps the buffer, where clear() would free it
        for (qsizetype at = 0; at < textSize && missing > 0; at += blockSize) {
            if (buffer.size() > overlap)
                buffer.remove(0, buffer.size() - overlap);
            fold(at, std::min(blockSize, textSize - at), buffer);
            for (qsizetype i = 0; i < patterns; ++i) {
                if (!found[i] && find(i, buffer)) {
                    found[i] = true;
                    --missing;
                }
            }
        }
        return missing == 0;
    }

    template <class Patterns> qsizetype longestFolded(const Patterns& patterns, bool codes)
    {
        qsizetype longest = 0;
        for (const auto& p : patterns)
            longest = std::max(longest, codes ? p.bytes.size() : p.folded.size());
        return longest;
    }

    bool isAscii(QStringView text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    bool isAscii(QByteArrayView text)
    {
        const char* p = text.data();
        qsizetype n = text.size();
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                return false;
        }
        for (; n > 0; ++p, --n) {
            if (std::uint8_t(*p) & 0x80)
                return false;
        }
        return true;
    }

} // namespace

bool TextQuery::matchesAccents(QStringView text) const
{
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text = text.first(zero);
    if (isAscii(text)) {
        for (const Pattern& p : m_patterns) {
            if (!p.ascii
                || findFolded(text.utf16(), text.size(), QStringView(p.folded).utf16(), p.folded.size(), p.skip,
                       foldAscii)
                    < 0)
                return false;
        }
        return true;
    }
    thread_local QString folded;
    const auto same = [](char16_t c) { return c; };
    return foundInBlocks(
        text.size(), m_patterns.size(), longestFolded(m_patterns, false) - 1, folded,
        [text](qsizetype from, qsizetype length, QString& out) { appendFoldedAccents(text.sliced(from, length), out); },
        [this, &same](qsizetype i, const QString& in) {
            const Pattern& p = m_patterns[i];
            return findFolded(QStringView(in).utf16(), in.size(), QStringView(p.folded).utf16(), p.folded.size(),
                       p.skip, same)
                >= 0;
        });
}

namespace {

    std::array<std::uint8_t, 256> byteTable(bool lowerAToZ)
    {
        std::array<std::uint8_t, 256> table {};
        for (int b = 0; b < 256; ++b)
            table[size_t(b)] = std::uint8_t(lowerAToZ ? foldAscii(char16_t(b)) : b);
        return table;
    }

    // Finds codes in codes, or (with `foldCase`) ASCII codes in a text folded A to Z only.
    qsizetype findCodes(QByteArrayView text, const QByteArray& pattern, const std::array<std::uint8_t, 256>& skip,
        bool foldCase)
    {
        static const std::array<std::uint8_t, 256> same = byteTable(false);
        static const std::array<std::uint8_t, 256> lower = byteTable(true);
        const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
        const auto* p = reinterpret_cast<const std::uint8_t*>(pattern.constData());
#if defined(__SSE2__)
        Q_UNUSED(skip);
        return findAsciiFolded(t, text.size(), p, pattern.size(), foldCase ? lower : same, foldCase);
#else
        const auto& table = foldCase ? lower : same;
        return findFolded(t, text.size(), p, pattern.size(), skip, [&table](std::uint8_t b) { return table[b]; });
#endif
    }

    // Calls `visit` with the position of each byte beyond ASCII, in order, until it says stop.
    template <typename Visit> void forEachHighByte(QByteArrayView text, Visit visit)
    {
        const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
        qsizetype at = 0;
#if defined(__SSE2__)
        for (; at + 16 <= text.size(); at += 16) {
            unsigned high = unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at))));
            for (; high; high &= high - 1) {
                if (!visit(at + std::countr_zero(high)))
                    return;
            }
        }
#endif
        for (; at < text.size(); ++at) {
            if ((t[at] & 0x80) && !visit(at))
                return;
        }
    }

} // namespace

// A find of an ASCII pattern that the text's ASCII bytes alone do not give must fold from
// at least one byte beyond ASCII that folds to one of the pattern's codes; as no byte folds
// to nothing, the find spans at most as many bytes as the pattern has codes. So only the
// bytes around such bytes are folded and searched.
bool TextQuery::foundNearBytes(QByteArrayView text, const Pattern& p)
{
    const CodePageAccentFold& codes = CodePageAccentFold::instance();
    const qsizetype m = p.bytes.size();
    qsizetype from = 0;
    qsizetype to = -1; // the bytes [from, to) wait to be searched
    const auto search = [&] {
        const QByteArrayView bytes = text.sliced(from, to - from);
        std::array<std::uint8_t, 1024> small;
        if (bytes.size() * codes.maxLength() <= qsizetype(small.size())) {
            const qsizetype n = codes.fold(bytes, small.data());
            return findCodes(QByteArrayView(small.data(), n), p.bytes, p.byteSkip, false) >= 0;
        }
        thread_local QByteArray window;
        return foundInBlocks(
            bytes.size(), 1, m - 1, window,
            [bytes, &codes](qsizetype at, qsizetype length, QByteArray& out) {
                codes.fold(bytes.sliced(at, length), out);
            },
            [&p](qsizetype, const QByteArray& in) { return findCodes(in, p.bytes, p.byteSkip, false) >= 0; });
    };
    bool found = false;
    forEachHighByte(text, [&](qsizetype at) {
        if (!p.nearBytes[std::uint8_t(text[at])])
            return true;
        const qsizetype start = std::max<qsizetype>(0, at - m + 1);
        const qsizetype end = std::min(text.size(), at + m);
        if (to >= 0 && start > to) {
            found = search();
            if (found)
                return false;
            from = start;
        } else if (to < 0) {
            from = start;
        }
        to = end;
        return true;
    });
    return found || (to >= 0 && search());
}

bool TextQuery::matchesAccentsCodePage(QByteArrayView text) const
{
    const CodePageAccentFold& codes = CodePageAccentFold::instance();
    if (!codes.usable())
        return matchesAccents(CodePage::decode(untilFirstZero(text)));
    text = untilFirstZero(text);
    for (const Pattern& p : m_patterns) {
        if (!p.inCodePage)
            return false;
    }
    const bool inPlace = codes.asciiAsAToZ();
    if (inPlace && isAscii(text)) {
        for (const Pattern& p : m_patterns) {
            if (!p.ascii || findCodes(text, p.bytes, p.byteSkip, true) < 0)
                return false;
        }
        return true;
    }
    // Patterns found in place first; the others in the folded text.
    QVarLengthArray<const Pattern*, 8> rest;
    for (const Pattern& p : m_patterns) {
        if (inPlace && p.ascii && !codes.hasEmpty()) {
            if (findCodes(text, p.bytes, p.byteSkip, true) >= 0 || foundNearBytes(text, p))
                continue;
            return false;
        }
        rest.append(&p);
    }
    if (rest.isEmpty())
        return true;
    thread_local QByteArray folded;
    return foundInBlocks(
        text.size(), rest.size(), longestFolded(m_patterns, true) - 1, folded,
        [text, &codes](qsizetype from, qsizetype length, QByteArray& out) {
            codes.fold(text.sliced(from, length), out);
        },
        [&rest](qsizetype i, const QByteArray& in) {
            return findCodes(in, rest[i]->bytes, rest[i]->byteSkip, false) >= 0;
        });
}

bool MatchAllWords(QStringView query, QStringView text, Folding folding)
{
    return TextQuery(query, TextQuery::Mode::AllWords, folding).matches(text);
}

bool matchPhrase(QStringView query, QStringView text, Folding folding)
{
    return TextQuery(query, TextQuery::Mode::Phrase, folding).matches(text);
}

QStringList filterTitles(const QStringList& titles, QStringView query, Folding folding)
{
    QStringList found;
    const TextQuery q(query, TextQuery::Mode::AllWords, folding);
    for (const QString& title : titles) {
        if (q.matches(title))
            found.append(title);
    }
    return found;
}

namespace {

    // The words of a query as they are found in title text: CESU-8 with A to Z lowered.
    // Empty when some word can never be found.
    QList<QByteArray> titlePatterns(QStringView query)
    {
        QList<QByteArray> patterns;
        for (QStringView word : searchWords(query)) {
            if (word.isEmpty() || word.contains(QChar(0)))
                return {};
            QByteArray pattern = toCesu8(word);
            for (char& c : pattern)
                c = char(foldAscii(char16_t(uchar(c))));
            patterns.append(std::move(pattern));
        }
        return patterns;
    }

    const std::array<std::uint8_t, 256>& lowerTable()
    {
        static const std::array<std::uint8_t, 256> lower = [] {
            std::array<std::uint8_t, 256> table {};
            for (int b = 0; b < 256; ++b)
                table[size_t(b)] = std::uint8_t(b >= 'A' && b <= 'Z' ? b + 32 : b);
            return table;
        }();
        return lower;
    }

#if defined(__x86_64__) && defined(__GNUC__)
    // findAsciiFolded thirty-two positions at a time, for processors that have AVX2: a
    // million titles are one long text, and this loop is most of a title search.
    __attribute__((target("avx2"))) qsizetype findLoweredWide(const std::uint8_t* text, qsizetype n,
        const std::uint8_t* pattern, qsizetype m)
    {
        const auto caseBit = [](std::uint8_t p) { return char(p >= 'a' && p <= 'z' ? 0x20 : 0); };
        const __m256i first = _mm256_set1_epi8(char(pattern[0]));
        const __m256i last = _mm256_set1_epi8(char(pattern[m - 1]));
        const __m256i firstCase = _mm256_set1_epi8(caseBit(pattern[0]));
        const __m256i lastCase = _mm256_set1_epi8(caseBit(pattern[m - 1]));
        qsizetype at = 0;
        for (; at + m - 1 + 32 <= n; at += 32) {
            const __m256i a
                = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at)), firstCase);
            const __m256i b
                = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + m - 1)), lastCase);
            unsigned candidates = unsigned(
                _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
            for (; candidates; candidates &= candidates - 1) {
                const qsizetype found = at + std::countr_zero(candidates);
                if (std::equal(pattern, pattern + m, text + found,
                        [](std::uint8_t p, std::uint8_t t) { return lowerTable()[t] == p; }))
                    return found;
            }
        }
        const qsizetype rest = findAsciiFolded(text + at, n - at, pattern, m, lowerTable());
        return rest < 0 ? -1 : at + rest;
    }

    // MELODRIX_NO_AVX2 in the environment keeps the search on its SSE2 path, so that the
    // two can be compared on one machine.
    bool hasAvx2()
    {
        static const bool has = __builtin_cpu_supports("avx2") && qEnvironmentVariableIsEmpty("MELODRIX_NO_AVX2");
        return has;
    }
#endif

    // Finds a pattern of lowered bytes in text whose letters A to Z may be of either case.
    qsizetype findLowered(const char* text, qsizetype n, const QByteArray& pattern)
    {
        const std::array<std::uint8_t, 256>& lower = lowerTable();
        const auto* t = reinterpret_cast<const std::uint8_t*>(text);
        const auto* p = reinterpret_cast<const std::uint8_t*>(pattern.constData());
#if defined(__x86_64__) && defined(__GNUC__)
        if (n >= 256 && hasAvx2())
            return findLoweredWide(t, n, p, pattern.size());
#endif
#if defined(__SSE2__)
        return findAsciiFolded(t, n, p, pattern.size(), lower);
#else
        std::array<std::uint8_t, 256> skip;
        fillSkip(skip, p, pattern.size());
        return findFolded(t, n, p, pattern.size(), skip, [](std::uint8_t b) { return lower[b]; });
#endif
    }

    bool holdsAll(QByteArrayView title, const QList<QByteArray>& patterns, qsizetype skip)
    {
        if (const void* zero = std::memchr(title.data(), 0, size_t(title.size()))) {
            title.truncate(static_cast<const char*>(zero) - title.data()); // a title ends at a zero
            skip = -1;
        }
        for (qsizetype i = 0; i < patterns.size(); ++i) {
            if (i != skip && findLowered(title.data(), title.size(), patterns.at(i)) < 0)
                return false;
        }
        return true;
    }

    // Marks the titles of an arena that hold every pattern: its whole text is searched for
    // the longest pattern (a line feed ends each title, and no pattern holds one), and only
    // the titles it is found in are looked at; with `asciiOnly`, only those of plain ASCII.
    std::vector<quint8> matchArena(const TitleArena& arena, const QList<QByteArray>& patterns, bool asciiOnly = false)
    {
        std::vector<quint8> marks(size_t(arena.size()), 0);
        const qsizetype longest = std::max_element(patterns.cbegin(), patterns.cend(),
                                      [](const QByteArray& a, const QByteArray& b) { return a.size() < b.size(); })
            - patterns.cbegin();
        const QByteArrayView text = arena.text();
        qsizetype at = 0;
        qsizetype title = 0;
        while (at < text.size()) {
            const qsizetype hit = findLowered(text.data() + at, text.size() - at, patterns.at(longest));
            if (hit < 0)
                break;
            title = arena.titleAt(at + hit, title);
            if ((!asciiOnly || arena.isAscii(title)) && holdsAll(arena.bytes(title), patterns, longest))
                marks[size_t(title)] = 1;
            at = arena.start(title + 1);
        }
        return marks;
    }

    // Whether an 8-bit text of ASCII bytes reads as the same ASCII text in the code page.
    bool codePageKeepsAscii()
    {
        static const bool keeps = [] {
            QByteArray ascii(128, Qt::Uninitialized);
            for (int b = 0; b < 128; ++b)
                ascii[b] = char(b);
            return CodePage::decode(ascii) == QString::fromLatin1(ascii);
        }();
        return keeps;
    }

    TitleList filterEachTitle(const TitleList& titles, QStringView query, Folding folding)
    {
        const TextQuery q(query, TextQuery::Mode::AllWords, folding);
        const bool asciiAsCodePage = codePageKeepsAscii();
        QList<TitleList::Ref> found;
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const TitleList::Ref ref = titles.ref(i);
            const QByteArrayView bytes = titles.bytesOf(ref);
            // ASCII titles are matched as the 8-bit text they are, without a decoded copy.
            if (asciiAsCodePage && titles.isAscii(ref) ? q.matchesCodePage(bytes) : q.matches(fromCesu8(bytes)))
                found.append(ref);
        }
        return titles.withRefs(std::move(found));
    }

} // namespace

namespace {

    // The words of a query as the accent-blind search finds them in folded title text:
    // folded, in CESU-8. Empty when some word can never be found.
    QList<QByteArray> foldedTitlePatterns(QStringView query)
    {
        QList<QByteArray> patterns;
        for (QStringView word : searchWords(query)) {
            if (word.isEmpty() || word.contains(QChar(0)))
                return {};
            const QString folded = foldAccents(word);
            if (folded.isEmpty())
                return {}; // only accents: never found
            patterns.append(toCesu8(folded));
        }
        return patterns;
    }

    // matchArena() ignoring accents: the ASCII titles in the arena's own text (they fold
    // as A to Z folding has it, so only patterns of ASCII can be in them), the others in
    // their folded copy (TitleArena::foldedTitles()).
    std::vector<quint8> matchArenaFolded(const TitleArena& arena, const QList<QByteArray>& patterns)
    {
        const bool asciiPatterns = std::all_of(patterns.cbegin(), patterns.cend(),
            [](const QByteArray& p) { return isAscii(QByteArrayView(p)); });
        std::vector<quint8> marks = asciiPatterns ? matchArena(arena, patterns, true) : std::vector<quint8>();
        marks.resize(size_t(arena.size()), 0);
        const FoldedTitles& folded = arena.foldedTitles();
        const std::vector<quint8> inFolded = matchArena(folded.text, patterns);
        for (size_t j = 0; j < inFolded.size(); ++j) {
            if (inFolded[j])
                marks[folded.titles[j]] = 1;
        }
        return marks;
    }

} // namespace

TitleList filterTitles(const TitleList& titles, QStringView query, Folding folding)
{
    const TitleArena* catalogue = titles.catalogueArena();
    const TitleArena* user = titles.userArena();
    const qsizetype arenaTitles = (catalogue ? catalogue->size() : 0) + (user ? user->size() : 0);
    // A list much shorter than its arenas is quicker gone through title by title.
    if (titles.size() * 4 < arenaTitles)
        return filterEachTitle(titles, query, folding);

    const bool accents = folding == Folding::IgnoreAccents;
    const QList<QByteArray> patterns = accents ? foldedTitlePatterns(query) : titlePatterns(query);
    if (patterns.isEmpty())
        return titles.withRefs({});
    const auto match = [&](const TitleArena* arena) {
        if (!arena)
            return std::vector<quint8>();
        return accents ? matchArenaFolded(*arena, patterns) : matchArena(*arena, patterns);
    };
    const std::vector<quint8> inCatalogue = match(catalogue);
    const std::vector<quint8> inUser = match(user);
    QList<TitleList::Ref> found;
    for (const TitleList::Ref ref : titles.refs()) {
        if (ref & TitleList::userRef ? inUser[ref & ~TitleList::userRef] : inCatalogue[ref])
            found.append(ref);
    }
    return titles.withRefs(std::move(found));
}

} // namespace melodrix
