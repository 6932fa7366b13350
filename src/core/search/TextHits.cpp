#include "TextHits.h"

#include "core/text/AsciiCase.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace melodrix {

namespace {

    // A text as a search compares it. Letters A to Z are compared in place; a text folded
    // without accents is held folded, and folded positions are mapped back to the text by
    // walking both from the start (no table of origins, which would cost four times the
    // text).
    class FoldedText {
    public:
        FoldedText(QStringView text, Folding folding)
            : m_folding(folding)
        {
            const qsizetype zero = text.indexOf(QChar(0));
            m_text = zero < 0 ? text : text.first(zero);
            if (folding == Folding::IgnoreAccents)
                m_folded = foldAccents(m_text);
        }

        qsizetype size() const { return m_folding == Folding::IgnoreAccents ? m_folded.size() : m_text.size(); }
        char16_t at(qsizetype i) const
        {
            return m_folding == Folding::IgnoreAccents ? m_folded[i].unicode() : foldAscii(m_text[i].unicode());
        }

        // Where in the text the folded characters come from, asked in increasing order.
        class Origins {
        public:
            explicit Origins(const FoldedText& text)
                : m_text(text)
            {
            }
            // The character that folded position `p` comes from; the end of the text for
            // the end of the fold. Characters that fold to nothing before it are passed.
            qsizetype of(qsizetype p)
            {
                if (m_text.m_folding != Folding::IgnoreAccents)
                    return p;
                const QStringView text = m_text.m_text;
                while (m_at < text.size()) {
                    const qsizetype n = foldedAccentLength(text[m_at]);
                    if (m_folded + n > p)
                        break;
                    m_folded += n;
                    ++m_at;
                }
                return m_at;
            }

        private:
            const FoldedText& m_text;
            qsizetype m_at = 0; // a character of the text
            qsizetype m_folded = 0; // where its fold starts
        };

    private:
        Folding m_folding;
        QStringView m_text;
        QString m_folded;
    };

    // Calls `found` with the start of every occurrence of `pattern` in the folded text,
    // overlapping ones included, in order (Knuth-Morris-Pratt: linear whatever the text
    // and pattern, where searching again after each find can take their product).
    template <class Found> void forEachOccurrence(const FoldedText& text, QStringView pattern, Found found)
    {
        const qsizetype m = pattern.size();
        std::vector<qsizetype> border(size_t(m), 0); // longest proper border of pattern[0, i]
        for (qsizetype i = 1, k = 0; i < m; ++i) {
            while (k > 0 && pattern[i] != pattern[k])
                k = border[size_t(k - 1)];
            if (pattern[i] == pattern[k])
                ++k;
            border[size_t(i)] = k;
        }
        for (qsizetype i = 0, k = 0, n = text.size(); i < n; ++i) {
            const char16_t c = text.at(i);
            while (k > 0 && c != pattern[k].unicode())
                k = border[size_t(k - 1)];
            if (c == pattern[k].unicode())
                ++k;
            if (k == m) {
                found(i + 1 - m);
                k = border[size_t(k - 1)];
            }
        }
    }

    // Adds a range to ranges in order of their starts, joined with the last when they overlap.
    void addJoined(QList<TextRange>& ranges, const TextRange& range)
    {
        if (!ranges.isEmpty() && range.start < ranges.back().end())
            ranges.back().length = std::max(ranges.back().end(), range.end()) - ranges.back().start;
        else
            ranges.append(range);
    }

    // The finds of one pattern, as ranges of the text: in order, overlapping ones joined
    // as they come, so that a pattern found at every character costs no more than the
    // joined ranges.
    QList<TextRange> finds(const FoldedText& text, QStringView pattern)
    {
        QList<TextRange> ranges;
        if (pattern.isEmpty())
            return ranges;
        // Starts and ends both increase from find to find, each mapped by its own walk.
        FoldedText::Origins starts(text);
        FoldedText::Origins ends(text);
        forEachOccurrence(text, pattern, [&](qsizetype at) {
            const qsizetype start = starts.of(at);
            // The last character found, and any that fold to nothing after it (an accent
            // written as a mark of its own), up to the next one.
            const qsizetype last = ends.of(at + pattern.size() - 1);
            const qsizetype stop = std::max(last + 1, ends.of(at + pattern.size()));
            addJoined(ranges, { start, stop - start });
        });
        return ranges;
    }

    // Two lists of ranges, each in order and joined, as one such list. A query's words are
    // merged in one at a time, so its marks never cost more than the joined result and
    // one word's finds, however many words it has.
    QList<TextRange> merged(const QList<TextRange>& a, const QList<TextRange>& b)
    {
        QList<TextRange> out;
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < a.size() || j < b.size()) {
            const bool fromA = j == b.size() || (i < a.size() && a[i].start <= b[j].start);
            addJoined(out, fromA ? a[i++] : b[j++]);
        }
        return out;
    }

} // namespace

QList<TextRange> searchHits(QStringView text, QStringView query, TextQuery::Mode mode, Folding folding)
{
    const FoldedText folded(text, folding);
    // A part of the query as the text is compared: up to its first zero, folded.
    const auto fold = [folding](QStringView part) {
        if (folding == Folding::IgnoreAccents)
            return foldAccents(part);
        const qsizetype zero = part.indexOf(QChar(0));
        QString out = (zero < 0 ? part : part.first(zero)).toString();
        std::transform(out.begin(), out.end(), out.begin(), [](QChar c) { return QChar(foldAscii(c.unicode())); });
        return out;
    };
    if (mode == TextQuery::Mode::Phrase)
        return finds(folded, fold(query));
    // A word given twice marks nothing more than once.
    QList<TextRange> hits;
    QSet<QString> seen;
    for (QStringView word : searchWords(query)) {
        const QString pattern = fold(word);
        if (!seen.contains(pattern)) {
            seen.insert(pattern);
            hits = merged(hits, finds(folded, pattern));
        }
    }
    return hits;
}

QList<TextRange> findHits(QStringView text, QStringView needle)
{
    QList<TextRange> hits;
    if (needle.isEmpty())
        return hits;
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
        hits.append({ at, needle.size() });
    return hits;
}

qsizetype nextHit(const QList<TextRange>& hits, qsizetype from, bool backward)
{
    if (hits.isEmpty())
        return -1;
    if (backward) {
        for (qsizetype i = hits.size() - 1; i >= 0; --i) {
            if (hits[i].end() <= from)
                return i;
        }
        return hits.size() - 1;
    }
    for (qsizetype i = 0; i < hits.size(); ++i) {
        if (hits[i].start >= from)
            return i;
    }
    return 0;
}

} // namespace melodrix
