/*
 * Checks accent-blind matching from the fold itself up to the filtering of title lists.
 * foldAccents turns text into a plain lower-case form, and TextQuery with Folding::IgnoreAccents
 * compares in that form. Code page bytes have a second path, through CodePageAccentFold and
 * matchesCodePage, which must give the same answers as decoding the bytes and matching the text.
 * The last test compares the two paths on random input.
 */
#include "core/text/TextFold.h"

#include "core/search/TextMatch.h"
#include "core/text/CodePage.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace melodrix;

// Failures show texts as text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
using namespace Qt::StringLiterals;

TEST(FoldAccents, DropsDiacriticsAndFoldsCaseAcrossUnicode)
{
    // The folded text can be longer than its source, as with ß to "ss" or … to three dots, so
    // positions in one are not positions in the other.
    const std::pair<QString, QString> cases[] = {
        { u"Frère"_s, u"frere"_s }, { u"ÉTÉ"_s, u"ete"_s }, { u"Noël Señor Çà"_s, u"noel senor ca"_s },
        { u"Cafe\u0301"_s, u"cafe"_s }, // an accent written as a mark of its own
        { u"Straße ẞ"_s, u"strasse ss"_s }, { u"ﬁn"_s, u"fin"_s }, { u"Ａｂ１"_s, u"ab1"_s }, // full-width forms
        { u"İstanbul"_s, u"istanbul"_s }, { u"Ελλάδα Ёлка"_s, u"ελλαδα елка"_s },
        { u"ŒUVRE Æ Ø"_s, u"œuvre æ ø"_s }, // letters of their own, not accented ones
        { u"µ … ™"_s, u"μ ... tm"_s },
        { u"がか 가각 नि"_s, u"がか 가각 नि"_s }, // kana, Hangul and Indic letters stay whole
        { u"𝄞 Clef"_s, u"𝄞 clef"_s }, // beyond the Basic Multilingual Plane: kept
        { u"ab"_s + QChar(0) + u"CD"_s, u"ab"_s }, // the text ends at its first zero
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(foldAccents(text), folded) << text.toStdString();
}

TEST(FoldAccents, TellsWhereEachFoldedCharacterCameFrom)
{
    QString folded;
    QList<qsizetype> origins;
    // ß at 0 yields both "s", so 0 appears twice. The accent at 2 yields nothing, so the origins
    // go from 1 for "e" to 3 for "X".
    appendFoldedAccents(u"ße\u0301X", folded, &origins);
    EXPECT_EQ(folded, u"ssex"_s);
    EXPECT_EQ(origins, (QList<qsizetype> { 0, 0, 1, 3 }));
}

TEST(IgnoreAccents, MatchesWordsAndPhrasesAccentBlindAndLeavesTheDefaultAsItWas)
{
    struct Case {
        TextQuery::Mode mode;
        const char16_t* query;
        QString text;
        // The expected answer of the query that ignores accents; the next field is the answer
        // under the default folding.
        bool withAccents;
        bool without;
    };
    using enum TextQuery::Mode;
    const Case cases[] = {
        { AllWords, u"frere", u"Frère Jacques"_s, true, false },
        { AllWords, u"ÉTÉ", u"un été indien"_s, true, false },
        { AllWords, u"élan", u"Élan"_s, true, false },
        { AllWords, u"cafe noel", u"Noël au CAFE\u0301"_s, true, false },
        { AllWords, u"strasse", u"Straße"_s, true, false },
        { AllWords, u"straße", u"STRASSE"_s, true, false },
        { AllWords, u"fin", u"ﬁn"_s, true, false },
        { AllWords, u"love story", u"LOVE STORY"_s, true, true },
        { AllWords, u"  frere  ", u"Frère"_s, true, false }, // still trimmed
        { AllWords, u"frere  jacques", u"Frère Jacques"_s, false, false }, // still an empty word
        { AllWords, u"\u0301", u"é"_s, false, false }, // a word of accents alone folds to nothing
        { AllWords, u"o", u"Ø"_s, false, false },
        { AllWords, u"가", u"각"_s, false, false },
        { AllWords, u"frere", u"x"_s + QChar(0) + u"frere"_s, false, false },
        { Phrase, u"frere jacques", u"FRÈRE JACQUES"_s, true, false },
        { Phrase, u" ete", u"Été"_s, false, false }, // not trimmed
        { Phrase, u"love you", u"I Love You"_s, true, true },
        { Phrase, u"\u0301", u"é"_s, false, false },
    };
    for (const Case& c : cases) {
        // Both queries are built from the same text, so a row shows what the folding changes and
        // also that the default still tells accents apart.
        const TextQuery blind(c.query, c.mode, Folding::IgnoreAccents);
        const TextQuery plain(c.query, c.mode);
        EXPECT_EQ(blind.matches(c.text), c.withAccents)
            << QString::fromUtf16(c.query).toStdString() << " in " << c.text.toStdString();
        EXPECT_EQ(plain.matches(c.text), c.without)
            << QString::fromUtf16(c.query).toStdString() << " in " << c.text.toStdString();
    }
    EXPECT_TRUE(MatchAllWords(u"frere", u"Frère", Folding::IgnoreAccents));
    EXPECT_TRUE(matchPhrase(u"ete indien", u"ÉTÉ INDIEN", Folding::IgnoreAccents));
    const QStringList titles { u"Frère Jacques"_s, u"Freres"_s, u"Fr\u00E8re"_s, u"Other"_s };
    // The query matches inside words, so "Freres" stays as well, and the kept titles remain in
    // their list order.
    EXPECT_EQ(filterTitles(titles, u"frere", Folding::IgnoreAccents),
        (QStringList { u"Frère Jacques"_s, u"Freres"_s, u"Frère"_s }));
    EXPECT_EQ(filterTitles(titles, u"frere"), (QStringList { u"Freres"_s }));
}

TEST(IgnoreAccents, CodePageFoldIsUsableAndAsciiFoldsAsAToZ)
{
    const CodePageAccentFold& fold = CodePageAccentFold::instance();
    // Stops the test here, as the results of an unusable fold would mean nothing.
    ASSERT_TRUE(fold.usable());
    EXPECT_TRUE(fold.asciiAsAToZ());
    QByteArray codes;
    fold.fold("Fr\xC8re \xDF\x85", codes); // FrÈre ß…
    QByteArray expected;
    // The fold yields codes, so the expected text is put through the same fold's encode before
    // comparing. The 8 input bytes become 11 characters: ß gives two and … gives three.
    ASSERT_TRUE(fold.encode(u"frere ss...", expected));
    EXPECT_EQ(codes, expected);
}

TEST(IgnoreAccents, EightBitTextsGiveTheAnswerOfTheirDecodedText)
{
    // As for A to Z folding, over an alphabet of accented letters and of bytes that fold to
    // several characters (ß, …, ™, ¼) or to a character no byte decodes to (µ).
    QRandomGenerator random(20160802);
    // The plain characters are there to meet the folded ones: "s" for ß, "." for …, "t" and "m"
    // for ™, "1" and "4" for ¼. The size 14 keeps the zero byte in the alphabet, so some texts end
    // early.
    const QByteArray alphabet = QByteArray("eEsSmtT.14 \r\n\x00", 14)
        + QByteArray("\xC8\xE8\xE9\xC9\xDF\x85\x99\xBC\xB5\x8C\x9C\xA0\xA8\x81");
    // Starts of queries that are mostly not in the code page. Some can still match after folding,
    // as Greek μ does with the byte for µ, while さ matches no byte at all.
    const QString foreign[] = { u"μ"_s, u"\u2044"_s, u"ẞ"_s, u"e\u0301"_s, u"さ"_s, u"\u00E9"_s };
    int found = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes;
        const int size = random.bounded(0, 60);
        for (int i = 0; i < size; ++i)
            bytes.append(alphabet.at(random.bounded(alphabet.size())));
        // The decoded text is cut at the first zero, while matchesCodePage gets all the bytes and
        // has to stop there by itself.
        const QString decoded = CodePage::decode(untilFirstZero(bytes));
        QString query;
        // About three of four queries are cut from the text itself so that many of them match. An
        // empty text has nothing to cut from.
        if (!decoded.isEmpty() && random.bounded(4) != 0) {
            query = decoded.mid(random.bounded(decoded.size()), random.bounded(1, 6));
            for (QChar& c : query) {
                // Flips the case of about half the characters, so that a match also depends on
                // case folding.
                if (random.bounded(2))
                    c = c.isLower() ? c.toUpper() : c.toLower();
            }
        } else {
            // The bound 6 is the number of entries in foreign and must change with it.
            query = foreign[random.bounded(6)] + QStringLiteral("e");
        }
        for (auto mode : { TextQuery::Mode::AllWords, TextQuery::Mode::Phrase }) {
            const TextQuery q(query, mode, Folding::IgnoreAccents);
            // Stops at the first disagreement and prints the bytes as hex, since they may hold
            // control characters.
            ASSERT_EQ(q.matchesCodePage(bytes), q.matches(decoded))
                << "query " << query.toStdString() << " bytes " << bytes.toHex().toStdString();
            found += q.matches(decoded);
        }
    }
    // Two paths that always said no would agree as well. Of the 8000 comparisons, more than 1000
    // must therefore be real matches.
    EXPECT_GT(found, 1000);
}
