#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace melodrix {

// How the searches compare letters.
enum class Folding {
    AsciiCase, // only A to Z compared without case; every other character must be equal
    IgnoreAccents, // diacritics removed and case folded across Unicode ("frere" finds "Frère")
};

// Text as the accent-blind searches compare it. Each character is taken apart
// (compatibility decomposition), its combining diacritical marks are dropped and the rest
// is case folded: "Frère" -> "frere", "ÉTÉ" -> "ete", "Straße" -> "strasse", "ﬁ" -> "fi",
// full-width "Ａ" -> "a". Characters whose parts are letters of their own rather than
// accents stay whole: Hangul syllables, kana with voicing marks, Indic letters with
// their signs; otherwise a search for one syllable would find it inside another.
// Characters outside the Basic Multilingual Plane are kept as they are. The text ends at
// its first zero character.
QString foldAccents(QStringView text);

// The same, appending to `out`; `origins` (when given) receives, for each character
// appended, the position in `text` of the character it came from. Both grow by the length
// of the folded text, never by more.
void appendFoldedAccents(QStringView text, QString& out, QList<qsizetype>* origins = nullptr);

// How many characters `c` folds to in foldAccents(): most one, an accent none, a ligature
// several. Zero for the zero character, where a text ends.
qsizetype foldedAccentLength(QChar c);

// The 8-bit code page's bytes as the accent-blind search compares them, so that 8-bit
// texts are matched without decoding. Every character that a byte folds to has one
// "code" byte; a byte folds to a sequence of codes, most to one. Codes of ASCII letters
// are the lower-case letters; characters that no byte decodes to get codes from the
// upper half. Folding bytes to codes and comparing codes gives the answer that folding
// the decoded text would.
class CodePageAccentFold final {
public:
    static const CodePageAccentFold& instance();

    // False when the code page does not give one character per byte, or its folded
    // characters do not fit in 256 codes: then 8-bit texts must be decoded.
    bool usable() const { return m_usable; }

    // True when the ASCII bytes fold as A to Z folding does (a to z for A to Z, every other
    // byte to itself), so an ASCII-only text can be searched by A to Z folding.
    bool asciiAsAToZ() const { return m_asciiAsAToZ; }

    // The codes of a folded text; false when a character has no code (no 8-bit text
    // folds to it).
    bool encode(QStringView folded, QByteArray& codes) const;

    // The byte's single code, when it folds to exactly one.
    bool single(std::uint8_t byte) const { return m_length[byte] == 1; }
    std::uint8_t code(std::uint8_t byte) const { return m_code[byte]; }

    // True when some byte folds to nothing: then a find may span more bytes than codes.
    bool hasEmpty() const { return m_hasEmpty; }

    // The codes a byte folds to.
    void codesOf(std::uint8_t byte, QByteArray& codes) const;

    // Appends the codes of an 8-bit text (up to its first zero byte) to `out`.
    void fold(QByteArrayView text, QByteArray& out) const;

    // Writes them to `out`, which has room for maxLength() codes a byte; returns how many.
    qsizetype fold(QByteArrayView text, std::uint8_t* out) const;
    qsizetype maxLength() const { return m_maxLength; }

private:
    CodePageAccentFold();

    bool m_usable = false;
    bool m_asciiAsAToZ = false;
    bool m_hasEmpty = false;
    qsizetype m_maxLength = 1;
    std::array<std::uint8_t, 256> m_code {}; // the code of a byte that folds to one
    std::array<std::uint8_t, 256> m_length {};
    std::array<QByteArray, 256> m_expansion; // the codes of a byte that folds to several or none
    QHash<char16_t, std::uint8_t> m_codeOf;
};

} // namespace melodrix
