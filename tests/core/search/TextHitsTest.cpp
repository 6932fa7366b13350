#include "core/search/TextHits.h"

#include <gtest/gtest.h>

using namespace melodrix;
using namespace Qt::StringLiterals;

namespace {

using Ranges = QList<TextRange>;

std::string show(const Ranges& ranges)
{
    std::string out;
    for (const TextRange& r : ranges)
        out += "(" + std::to_string(r.start) + "," + std::to_string(r.length) + ")";
    return out;
}

} // namespace

TEST(SearchHits, MarkEveryFindUnderTheSearchsRules)
{
    struct Case {
        TextQuery::Mode mode;
        Folding folding;
        const char16_t* query;
        QString text;
        Ranges expected;
    };
    using enum TextQuery::Mode;
    using enum Folding;
    const Case cases[] = {
        { AllWords, AsciiCase, u"love you", u"You Love Me, I love you"_s,
            { { 0, 3 }, { 4, 4 }, { 15, 4 }, { 20, 3 } } },
        { AllWords, AsciiCase, u"love hate", u"Love Story"_s, { { 0, 4 } } }, // a word shows without the others
        { AllWords, AsciiCase, u"ana nan", u"banana"_s, { { 1, 5 } } }, // overlapping finds join
        { AllWords, AsciiCase, u"love", u"lovelove"_s, { { 0, 4 }, { 4, 4 } } }, // touching finds stay apart
        { AllWords, AsciiCase, u"aa", u"aaaa"_s, { { 0, 4 } } }, // every occurrence, overlapping ones too
        { Phrase, AsciiCase, u"la la", u"la la la"_s, { { 0, 8 } } },
        { Phrase, AsciiCase, u"la la", u"la la, la la la"_s, { { 0, 5 }, { 7, 8 } } },
        { AllWords, AsciiCase, u"abab", u"ababab abab"_s, { { 0, 6 }, { 7, 4 } } },
        { AllWords, AsciiCase, u"élan", u"Élan élan"_s, { { 5, 4 } } }, // A to Z only
        { AllWords, AsciiCase, u"  love  ", u"love"_s, { { 0, 4 } } }, { AllWords, AsciiCase, u"", u"love"_s, {} },
        { Phrase, AsciiCase, u"i love you", u"I LOVE YOU, i love you"_s, { { 0, 10 }, { 12, 10 } } },
        { Phrase, AsciiCase, u" love", u"love me, love"_s, { { 8, 5 } } },
        { Phrase, AsciiCase, u"you love", u"you, I love"_s, {} },
        { AllWords, IgnoreAccents, u"frere", u"Frère Jacques, FRERE"_s, { { 0, 5 }, { 15, 5 } } },
        { AllWords, IgnoreAccents, u"ete", u"L'ÉTÉ"_s, { { 2, 3 } } },
        { AllWords, IgnoreAccents, u"cafe", u"un cafe\u0301!"_s, { { 3, 5 } } }, // the accent mark goes with it
        { AllWords, IgnoreAccents, u"strasse", u"Große Straße"_s, { { 6, 6 } } }, // ß counts once
        { AllWords, IgnoreAccents, u"s", u"ß"_s, { { 0, 1 } } }, // half of ß marks all of it
        { AllWords, IgnoreAccents, u"fin", u"la ﬁn"_s, { { 3, 2 } } },
        { AllWords, IgnoreAccents, u"𝄞", u"a 𝄞 b"_s, { { 2, 2 } } },
        { Phrase, IgnoreAccents, u"ete indien", u"Été indien"_s, { { 0, 10 } } },
        { Phrase, IgnoreAccents, u"la la", u"là LA là"_s, { { 0, 9 } } },
        { AllWords, IgnoreAccents, u"ss", u"ßß"_s, { { 0, 2 } } }, // "ssss": three finds, one range
        { AllWords, AsciiCase, u"la LA la", u"la la"_s, { { 0, 2 }, { 3, 2 } } }, // a word given twice marks once
        { AllWords, AsciiCase, u"bc ab", u"abc xbc ab"_s, { { 0, 3 }, { 5, 2 }, { 8, 2 } } }, // merged in order
        { AllWords, IgnoreAccents, u"ete ÉTÉ", u"été"_s, { { 0, 3 } } }, // the same word once folded
    };
    for (const Case& c : cases) {
        const Ranges hits = searchHits(c.text, c.query, c.mode, c.folding);
        EXPECT_EQ(hits, c.expected) << QString::fromUtf16(c.query).toStdString() << " in " << c.text.toStdString()
                                    << ": " << show(hits);
    }
}

TEST(FindHits, FindTheTypedTextIgnoringCase)
{
    EXPECT_EQ(findHits(u"Love, LOVE, glove", u"love"), (Ranges { { 0, 4 }, { 6, 4 }, { 13, 4 } }));
    EXPECT_EQ(findHits(u"Élan élan", u"élan"), (Ranges { { 0, 4 }, { 5, 4 } })); // beyond A to Z too
    EXPECT_EQ(findHits(u"aaaa", u"aa"), (Ranges { { 0, 2 }, { 2, 2 } }));
    EXPECT_EQ(findHits(u"love", u" love"), Ranges {});
    EXPECT_EQ(findHits(u"love", u""), Ranges {});
}

TEST(NextHit, MovesForwardAndBackwardAndWrapsAround)
{
    const Ranges hits { { 2, 3 }, { 10, 3 }, { 20, 3 } };
    struct Case {
        qsizetype from;
        bool backward;
        qsizetype expected;
    };
    const Case cases[] = {
        { 0, false, 0 },
        { 5, false, 1 }, // from the end of the first hit
        { 21, false, 0 }, // past the last: back to the first
        { 10, true, 0 }, // from the start of the second hit
        { 1, true, 2 }, // before the first: round to the last
        { 30, true, 2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextHit(hits, c.from, c.backward), c.expected) << c.from << (c.backward ? " back" : " forward");
    EXPECT_EQ(nextHit({}, 0, false), -1);
}
