#pragma once

#include "core/catalogue/TitleArena.h"
#include "core/text/TextFold.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace melodrix {

// Search queries against titles and texts. By default only the letters A to Z are
// compared without regard to case; every other character, accented letters included,
// must be equal. With Folding::IgnoreAccents, query and text are compared as foldAccents()
// gives them. A text ends at its first zero character.

// The words of a query: trimmed of blanks and control characters, split at every single
// blank and line break (so two blanks in a row give an empty word). None for a query of
// blanks.
QList<QStringView> searchWords(QStringView query);

// True when every word of the query occurs in the text. The query is trimmed of blanks
// and control characters and split at every single blank (and line break), so two
// blanks in a row make an empty word, which is never found. A query without words
// matches nothing.
bool MatchAllWords(QStringView query, QStringView text, Folding folding = Folding::AsciiCase);

// True when the whole query, untrimmed, occurs in the text. An empty query matches
// nothing, and so does a query that folds to nothing.
bool matchPhrase(QStringView query, QStringView text, Folding folding = Folding::AsciiCase);

// A query prepared once and matched against many texts.
class TextQuery final {
public:
    enum class Mode { AllWords, Phrase };

    TextQuery(QStringView query, Mode mode, Folding folding = Folding::AsciiCase);

    bool matches(QStringView text) const;

    // The same answer as matches() on the text decoded from the 8-bit code page (up to
    // its first zero byte), found without decoding it.
    bool matchesCodePage(QByteArrayView text) const;

private:
    struct Pattern {
        QString folded; // letters A to Z lowered, or accents folded
        std::array<std::uint8_t, 256> skip {}; // by low byte of a folded character
        QByteArray bytes; // the folded pattern in code page classes, or accent codes
        std::array<std::uint8_t, 256> byteSkip {};
        bool inCodePage = false; // false: no 8-bit text can hold it
        bool ascii = false; // accents: the folded pattern is ASCII
        std::array<bool, 256> nearBytes {}; // accents: bytes beyond ASCII whose fold holds one of its codes
    };

    void addPattern(QStringView text);
    void addAccentPattern(QStringView text);
    bool matchesAccents(QStringView text) const;
    bool matchesAccentsCodePage(QByteArrayView text) const;
    static bool foundNearBytes(QByteArrayView text, const Pattern& p);

    QList<Pattern> m_patterns;
    Folding m_folding;
    bool m_never = false;
};

// The titles that hold every word of the query, in their order.
QStringList filterTitles(const QStringList& titles, QStringView query, Folding folding = Folding::AsciiCase);
// The same on a title list: the finds refer to the same titles. Letters compared A to Z
// are found in the text of the list's arenas at once, not title by title.
TitleList filterTitles(const TitleList& titles, QStringView query, Folding folding = Folding::AsciiCase);

} // namespace melodrix
