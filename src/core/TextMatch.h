#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace melodrix {

// Search queries against titles and texts. Only the letters A to Z are compared without
// regard to case; every other character, accented letters included, must be equal. A
// text ends at its first zero character.

// True when every word of the query occurs in the text. The query is trimmed of blanks
// and control characters and split at every single blank (and line break), so two
// blanks in a row make an empty word, which is never found. A query without words
// matches nothing.
bool MatchAllWords(QStringView query, QStringView text);

// True when the whole query, untrimmed, occurs in the text. An empty query matches
// nothing.
bool MatchPhrase(QStringView query, QStringView text);

// A query prepared once and matched against many texts.
class TextQuery final
{
public:
    enum class Mode { AllWords, Phrase };

    TextQuery(QStringView query, Mode mode);

    bool matches(QStringView text) const;

    // The same answer as matches() on the text decoded from the 8-bit code page (up to
    // its first zero byte), found without decoding it.
    bool matchesCodePage(QByteArrayView text) const;

private:
    struct Pattern
    {
        QString folded; // letters A to Z lowered
        std::array<std::uint8_t, 256> skip {}; // by low byte of a folded character
        QByteArray bytes; // the folded pattern in code page classes
        std::array<std::uint8_t, 256> byteSkip {};
        bool inCodePage = false; // false: no 8-bit text can hold it
    };

    void addPattern(QStringView text);

    QList<Pattern> m_patterns;
    bool m_never = false;
};

// The titles that hold every word of the query, in their order.
QStringList filterTitles(const QStringList& titles, QStringView query);

} // namespace melodrix
