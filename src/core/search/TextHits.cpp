#include "TextHits.h"

#include <algorithm>

namespace melodrix {

namespace {

    // A text as a search compares it, with the position in the text of each character.
    struct FoldedText {
        QString folded;
        QList<qsizetype> origins;
        qsizetype end = 0; // where the text ends: its length or its first zero

        FoldedText(QStringView text, Folding folding)
        {
            end = text.indexOf(QChar(0));
            if (end < 0)
                end = text.size();
            if (folding == Folding::IgnoreAccents) {
                appendFoldedAccents(text.first(end), folded, &origins);
                return;
            }
            folded = text.first(end).toString();
            origins.resize(end);
            for (qsizetype i = 0; i < end; ++i) {
                const char16_t c = folded[i].unicode();
                if (c >= u'A' && c <= u'Z')
                    folded[i] = QChar(char16_t(c + 32));
                origins[i] = i;
            }
        }

        // The text's range behind folded characters [from, to).
        TextRange range(qsizetype from, qsizetype to) const
        {
            const qsizetype start = origins[from];
            const qsizetype stop = std::max(origins[to - 1] + 1, to < origins.size() ? origins[to] : end);
            return { start, stop - start };
        }
    };

    QString foldQuery(QStringView query, Folding folding)
    {
        return FoldedText(query, folding).folded;
    }

    void addFinds(const FoldedText& text, QStringView pattern, QList<TextRange>& hits)
    {
        if (pattern.isEmpty())
            return;
        for (qsizetype at = text.folded.indexOf(pattern); at >= 0;
             at = text.folded.indexOf(pattern, at + pattern.size()))
            hits.append(text.range(at, at + pattern.size()));
    }

    QList<TextRange> joined(QList<TextRange> hits)
    {
        std::sort(hits.begin(), hits.end(), [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
        QList<TextRange> out;
        for (const TextRange& hit : std::as_const(hits)) {
            if (!out.isEmpty() && hit.start < out.back().end())
                out.back().length = std::max(out.back().end(), hit.end()) - out.back().start;
            else
                out.append(hit);
        }
        return out;
    }

} // namespace

QList<TextRange> searchHits(QStringView text, QStringView query, TextQuery::Mode mode, Folding folding)
{
    const FoldedText folded(text, folding);
    QList<TextRange> hits;
    if (mode == TextQuery::Mode::Phrase) {
        addFinds(folded, foldQuery(query, folding), hits);
    } else {
        for (QStringView word : searchWords(query))
            addFinds(folded, foldQuery(word, folding), hits);
    }
    return joined(hits);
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
