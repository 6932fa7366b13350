#pragma once

#include "core/search/TextMatch.h"

#include <QList>
#include <QString>

namespace melodrix {

// A run of a shown text to highlight, in the text's UTF-16 positions.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Where a search's query occurs in a shown text, under the search's own rules: every
// occurrence (overlapping ones included) of each word of the query (AllWords; a word is highlighted whether or not
// the others occur) or of the whole untrimmed query (Phrase), letters compared under
// `folding`. Ranges are in order and never overlap: finds that overlap are joined, finds
// that only touch stay apart. Where folding changes lengths ("ß" is "ss", an accent
// written as a mark of its own folds to nothing) a range covers whole characters of the
// text, marks after its last letter included. The text ends at its first zero character.
QList<TextRange> searchHits(QStringView text, QStringView query, TextQuery::Mode mode,
    Folding folding = Folding::AsciiCase);

// The find bar's hits: each occurrence of `needle` as typed, letter case ignored,
// searched from the start and from the end of each hit. None for an empty needle.
QList<TextRange> findHits(QStringView text, QStringView needle);

// The hit that F3 (forward) or Shift+F3 (backward) moves to: forward, the first hit
// starting at or after `from` (the end of the selection); backward, the last hit ending
// at or before `from` (the start of the selection); past either end it wraps around.
// -1 when there are no hits.
qsizetype nextHit(const QList<TextRange>& hits, qsizetype from, bool backward);

} // namespace melodrix
