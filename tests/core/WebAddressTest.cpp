/*
 * Checks how searchAddress fills a site's address pattern with a title, from trimming and escaping
 * to the empty result for a blank title.
 */
#include "core/WebAddress.h"

#include <gtest/gtest.h>

using namespace melodrix;
using namespace Qt::StringLiterals;

TEST(SearchAddress, BlanksBecomePlusAndCharactersThatWouldCutTheQueryAreEncoded)
{
    const QString site = u"https://video.example/results?search_query=%s"_s;
    // Since a blank is sent as +, a plus in the title has to become %2B, and a typed %3F has its
    // percent sign escaped, giving %253F.
    const struct
    {
        QString title;
        QString query;
    } cases[] = {
        { u"Hello World"_s, u"Hello+World"_s },
        { u"  Hello World \t"_s, u"Hello+World"_s },
        { u"Rock & Roll"_s, u"Rock+%26+Roll"_s },
        { u"C# 100% + more"_s, u"C%23+100%25+%2B+more"_s },
        { u"What%3F"_s, u"What%253F"_s },
        { u"Frère Jacques"_s, u"Frère+Jacques"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchAddress(site, c.title), u"https://video.example/results?search_query="_s + c.query);
    EXPECT_EQ(searchAddress(u"a=%s&b=%s"_s, u"x y"_s), u"a=x+y&b=x+y"_s);
    EXPECT_TRUE(searchAddress(site, u" \t "_s).isEmpty());
    EXPECT_TRUE(searchAddress(site, u""_s).isEmpty());
}
