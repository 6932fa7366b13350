#include "TextMatch.h"

#include "CodePage.h"

#include <QHash>
#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace melodrix {

namespace {

inline char16_t fold(char16_t c)
{
    return char16_t(c - u'A') < 26u ? char16_t(c + 32) : c;
}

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
struct CodePageClasses
{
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
            if (melodrix::fold(c) == c && !byCharacter.contains(c))
                byCharacter.insert(c, std::uint8_t(b));
        }
        for (int b = 0; b < 256; ++b) {
            const char16_t c = melodrix::fold(characters[size_t(b)]);
            const auto it = byCharacter.constFind(c);
            if (it != byCharacter.constEnd()) {
                fold[size_t(b)] = it.value();
            } else {
                byCharacter.insert(c, std::uint8_t(b));
                fold[size_t(b)] = std::uint8_t(b);
            }
        }
        for (int b = 0; b < 256; ++b)
            asciiFolding = asciiFolding && fold[size_t(b)] == (b >= 'A' && b <= 'Z' ? b + 32 : b);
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
qsizetype findAsciiFolded(const std::uint8_t* text, qsizetype n, const std::uint8_t* pattern, qsizetype m,
    const std::array<std::uint8_t, 256>& fold)
{
    const auto caseBit = [](std::uint8_t p) { return char(p >= 'a' && p <= 'z' ? 0x20 : 0); };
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
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m - 1)), lastCase);
        unsigned candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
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

template <typename Char>
void fillSkip(std::array<std::uint8_t, 256>& skip, const Char* pattern, qsizetype m)
{
    skip.fill(std::uint8_t(std::min<qsizetype>(m, 255)));
    for (qsizetype j = 0; j + 1 < m; ++j)
        skip[std::uint8_t(pattern[j])] = std::uint8_t(std::min<qsizetype>(m - 1 - j, 255));
}

} // namespace

TextQuery::TextQuery(QStringView query, Mode mode)
{
    if (mode == Mode::Phrase) {
        if (query.isEmpty())
            m_never = true;
        else
            addPattern(query);
        return;
    }

    const QStringView words = trimmed(query);
    if (words.isEmpty()) {
        m_never = true;
        return;
    }
    // Each blank ends a word, as does a line break (CR LF counting as one).
    qsizetype start = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const char16_t c = words[i].unicode();
        if (c == u' ' || c == u'\r' || c == u'\n') {
            addPattern(words.sliced(start, i - start));
            if (c == u'\r' && i + 1 < words.size() && words[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    addPattern(words.sliced(start));
}

void TextQuery::addPattern(QStringView text)
{
    // An empty word is never found, and no text holds a zero before its end.
    if (text.isEmpty() || text.contains(QChar(0))) {
        m_never = true;
        return;
    }
    Pattern p;
    p.folded.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        p.folded[i] = QChar(fold(text[i].unicode()));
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
    const char16_t* t = text.utf16();
    qsizetype n = text.size();
    bool endKnown = false;
    for (const Pattern& p : m_patterns) {
        const char16_t* pattern = QStringView(p.folded).utf16();
        const qsizetype m = p.folded.size();
        qsizetype at = findFolded(t, n, pattern, m, p.skip, fold);
        if (at < 0)
            return false;
        if (!endKnown) {
            // Titles and texts hardly ever hold a zero; look for one only on a find.
            endKnown = true;
            const qsizetype zero = QStringView(t, n).indexOf(QChar(0));
            if (zero >= 0) {
                n = zero;
                if (at + m > n && findFolded(t, n, pattern, m, p.skip, fold) < 0)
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

bool MatchAllWords(QStringView query, QStringView text)
{
    return TextQuery(query, TextQuery::Mode::AllWords).matches(text);
}

bool MatchPhrase(QStringView query, QStringView text)
{
    return TextQuery(query, TextQuery::Mode::Phrase).matches(text);
}

QStringList filterTitles(const QStringList& titles, QStringView query)
{
    QStringList found;
    const TextQuery q(query, TextQuery::Mode::AllWords);
    for (const QString& title : titles) {
        if (q.matches(title))
            found.append(title);
    }
    return found;
}

} // namespace melodrix
