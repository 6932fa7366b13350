// Accent folding and the matchers, against plain references:
// - folding is idempotent, sized by its result, and its origins lie in the text, in order;
// - a needle cut from the text is always found, in both modes and both foldings, in the
//   text and in its 8-bit form;
// - the marks of a search are exactly the occurrences a naive search of the folded text
//   finds (overlapping ones included), mapped back and joined;
// - folding, matching and marking take memory in proportion to the text (and to the query,
//   which a search holds folded and split into words).
//
// Input: a flags byte (bit 0: phrase, bit 1: ignore accents), two bytes that pick where the
// needle starts and how long it is, a query ended by a zero byte (used when the needle is
// empty), then the text. Each byte of query and text is a character: ASCII below 0x80,
// above it one of the characters of `wide`, or after 0xFF the next two bytes as a UTF-16
// code unit.
#include "core/search/TextHits.h"
#include "core/search/TextMatch.h"
#include "core/text/CodePage.h"
#include "core/text/TextFold.h"
#include "FuzzSupport.h"

#include <QStringEncoder>

namespace {

using namespace melodrix;

// Letters with accents precomposed or as marks of their own, ligatures and characters that
// fold to several, Hangul, kana, Indic signs, halves of surrogate pairs, odd spacing.
const QString wide
    = QStringLiteral("éÉèÈêëàÀâäÄçÇîïôöÖùûüÜÿñÑßẞæÆœŒøØåÅ\u0301\u0300\u0308\u0327\u20D7\uFE20ﬁﬂﬃ\uFDFA\u01C5\u0130"
                     "\u0131\u03A3\u03C3\u03C2\u212A\u00B5\u2026\u2122\u00BD\uFF21\uFF41가각がか\u0928\u093F\u3000"
                     "\u00A0\u1E9E\u0587\u0149\u1F80\u1FB3\u2163\u24B6")
    + QString::fromUcs4(U"\U0001D11E") + QChar(char16_t(0xD800)) + QChar(char16_t(0xDC00));

QString readText(QByteArrayView bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        if (b < 0x80) {
            out += QChar(b);
        } else if (b == 0xFF && i + 2 < bytes.size()) {
            out += QChar(char16_t(uint8_t(bytes[i + 1]) | uint8_t(bytes[i + 2]) << 8));
            i += 2;
        } else {
            out += wide[b % wide.size()];
        }
    }
    return out;
}

QString show(QStringView s)
{
    return s.left(80).toString();
}

// The marks as the header describes them, the slow way: every occurrence in the folded
// text, mapped back through the fold's origins, joined where they overlap.
QList<TextRange> referenceHits(QStringView text, QStringView query, TextQuery::Mode mode, Folding folding)
{
    const qsizetype zero = text.indexOf(QChar(0));
    const QStringView shown = zero < 0 ? text : text.first(zero);
    QString folded;
    QList<qsizetype> origins;
    if (folding == Folding::IgnoreAccents) {
        appendFoldedAccents(shown, folded, &origins);
    } else {
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const char16_t c = shown[i].unicode();
            folded += QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
            origins.append(i);
        }
    }
    const auto foldPart = [folding](QStringView part) {
        const qsizetype z = part.indexOf(QChar(0));
        part = z < 0 ? part : part.first(z);
        if (folding == Folding::IgnoreAccents)
            return foldAccents(part);
        QString out;
        for (const QChar c : part)
            out += QChar(c.unicode() >= u'A' && c.unicode() <= u'Z' ? char16_t(c.unicode() + 32) : c.unicode());
        return out;
    };
    QList<QString> patterns;
    if (mode == TextQuery::Mode::Phrase) {
        patterns.append(foldPart(query));
    } else {
        for (const QStringView word : searchWords(query))
            patterns.append(foldPart(word));
    }
    QList<TextRange> hits;
    for (const QString& p : std::as_const(patterns)) {
        if (p.isEmpty())
            continue;
        for (qsizetype at = 0; at + p.size() <= folded.size(); ++at) {
            if (QStringView(folded).sliced(at, p.size()) != p)
                continue;
            const qsizetype to = at + p.size();
            const qsizetype start = origins[at];
            const qsizetype stop = std::max(origins[to - 1] + 1, to < origins.size() ? origins[to] : shown.size());
            hits.append({ start, stop - start });
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
        [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
    QList<TextRange> joined;
    for (const TextRange& h : std::as_const(hits)) {
        if (!joined.isEmpty() && h.start < joined.back().end())
            joined.back().length = std::max(joined.back().end(), h.end()) - joined.back().start;
        else
            joined.append(h);
    }
    return joined;
}

void checkMemory(const char* what, qint64 allowed)
{
    if (fuzz::PeakMemory::peak() > allowed)
        fuzz::fail(QStringLiteral("%1 took %2 bytes, more than %3")
                       .arg(QString::fromLatin1(what))
                       .arg(fuzz::PeakMemory::peak())
                       .arg(allowed));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t flags = in.byte();
    const uint8_t from = in.byte();
    const uint8_t length = in.byte();
    const QString typed = readText(in.until('\0'));
    const QString text = readText(in.rest());
    const TextQuery::Mode mode = (flags & 1) ? TextQuery::Mode::Phrase : TextQuery::Mode::AllWords;
    const Folding folding = (flags & 2) ? Folding::IgnoreAccents : Folding::AsciiCase;
    const qsizetype zero = text.indexOf(QChar(0));
    const QStringView shown = zero < 0 ? QStringView(text) : QStringView(text).first(zero);
    const qint64 textBytes = text.size() * 2;
    // What every search builds once (the folding tables, a thread's buffers) is built
    // before memory is counted.
    static const bool warm = [] {
        TextQuery(u"\u00E9 x", TextQuery::Mode::AllWords, Folding::IgnoreAccents).matches(u"\u00E9 \uFDFA x");
        TextQuery(u"\u00E9", TextQuery::Mode::Phrase, Folding::IgnoreAccents).matchesCodePage("\xE9 x");
        return !searchHits(u"\u00E9", u"e", TextQuery::Mode::Phrase, Folding::IgnoreAccents).isEmpty();
    }();
    Q_UNUSED(warm);

    // Folding.
    fuzz::PeakMemory::start();
    const QString folded = foldAccents(text);
    checkMemory("folding", 2 * folded.size() * 2 + 4096);
    if (folded.capacity() > folded.size() + 16)
        fuzz::fail(
            QStringLiteral("folding keeps %1 characters of room for %2").arg(folded.capacity()).arg(folded.size()));
    if (foldAccents(folded) != folded)
        fuzz::fail(QStringLiteral("folding twice differs: %1").arg(show(text)));
    QString appended = QStringLiteral("ab");
    QList<qsizetype> origins { -5, -5 };
    appendFoldedAccents(text, appended, &origins);
    if (appended.sliced(2) != folded || origins.size() != appended.size())
        fuzz::fail(QStringLiteral("appending a fold differs from folding: %1").arg(show(text)));
    for (qsizetype i = 2; i < origins.size(); ++i) {
        if (origins[i] < 0 || origins[i] >= shown.size() || (i > 2 && origins[i] < origins[i - 1]))
            fuzz::fail(QStringLiteral("origin %1 of %2 out of place: %3").arg(origins[i]).arg(i).arg(show(text)));
    }

    // A needle cut from the text is found, whatever the mode and folding.
    const qsizetype start = shown.isEmpty() ? 0 : from % shown.size();
    QString needle = shown.sliced(start, std::min<qsizetype>(length % 40, shown.size() - start)).toString();
    // The same text in the code page, where it fits.
    QStringEncoder encoder(CodePage::name());
    const QByteArray bytes = encoder.encode(text);
    const bool inCodePage = !encoder.hasError() && CodePage::decode(bytes) == text;
    if (!needle.isEmpty()) {
        for (const Folding f : { Folding::AsciiCase, Folding::IgnoreAccents }) {
            for (const TextQuery::Mode m : { TextQuery::Mode::Phrase, TextQuery::Mode::AllWords }) {
                // A phrase that folds to nothing, a query without words and an empty word
                // (two blanks in a row) are never found; anything else cut from the text is.
                bool expected = true;
                if (m == TextQuery::Mode::Phrase) {
                    expected = f == Folding::AsciiCase || !foldAccents(needle).isEmpty();
                } else {
                    const QList<QStringView> words = searchWords(needle);
                    expected = !words.isEmpty();
                    for (const QStringView w : words)
                        expected = expected && !w.isEmpty() && (f == Folding::AsciiCase || !foldAccents(w).isEmpty());
                }
                const TextQuery query(needle, m, f);
                fuzz::PeakMemory::start();
                const bool found = query.matches(text);
                checkMemory("matching", (1 << 20) + 64 * needle.size());
                if (found != expected)
                    fuzz::fail(QStringLiteral("the needle %1 (mode %2, accents %3) is %4 in %5")
                                   .arg(show(needle))
                                   .arg(int(m))
                                   .arg(int(f))
                                   .arg(found ? QStringLiteral("found") : QStringLiteral("not found"), show(text)));
                if (inCodePage && query.matchesCodePage(bytes) != found)
                    fuzz::fail(QStringLiteral("8-bit matching differs for %1 in %2").arg(show(needle), show(text)));
            }
        }
    }

    // Marks against the naive search.
    const QString query = needle.isEmpty() ? typed : needle;
    if (text.size() <= 4096 && query.size() <= 64) {
        fuzz::PeakMemory::start();
        const QList<TextRange> hits = searchHits(text, query, mode, folding);
        checkMemory("marking", 40 * textBytes + 16 * query.size() + (1 << 16));
        const QList<TextRange> expected = referenceHits(text, query, mode, folding);
        if (hits != expected)
            fuzz::fail(QStringLiteral("marks of %1 in %2: %3 ranges where %4 are due")
                           .arg(show(query), show(text))
                           .arg(hits.size())
                           .arg(expected.size()));
    } else {
        fuzz::PeakMemory::start();
        const QList<TextRange> hits = searchHits(text, query, mode, folding);
        checkMemory("marking", 40 * textBytes + 16 * query.size() + (1 << 16));
        for (qsizetype i = 0; i < hits.size(); ++i) {
            if (hits[i].length <= 0 || hits[i].end() > shown.size() || (i > 0 && hits[i].start < hits[i - 1].end()))
                fuzz::fail(QStringLiteral("marks out of order in %1").arg(show(text)));
        }
    }
    return 0;
}
