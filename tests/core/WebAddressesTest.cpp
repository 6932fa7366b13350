/*
 * Pins the exact text of the share links and of the two steps of a search address: escaping what
 * was typed, then putting it into a template.
 */
#include "core/WebAddresses.h"

#include <gtest/gtest.h>

using namespace melodrix;

TEST(ShareLinks, EncodeTheProgramAddressDotsIncluded)
{
    EXPECT_EQ(FacebookShareUrl(QStringLiteral("https://www.facebook.com"), QStringLiteral("http://a.example.com/p-1")),
        QStringLiteral("https://www.facebook.com/sharer.php?u=http%3A%2F%2Fa%2Eexample%2Ecom%2Fp%2D1"
                       "&t=Download%20FREE%20Software"));
    EXPECT_EQ(TwitterShareUrl(QStringLiteral("https://twitter.com"), QStringLiteral("http://a.example.com")),
        QStringLiteral("https://twitter.com/home?status=Download%20FREE%20Software%20at%20http%3A%2F%2Fa%2Eexample%2Ecom"));
    // Escapes stand for UTF-8 bytes, so the single letter é (C3 A9) gives two of them.
    EXPECT_EQ(PercentEncodeAll(u"\u00e9 x"), QStringLiteral("%C3%A9%20x"));
}

TEST(EncodeSearchText, KeepsEntryEscapesAndEscapesAddressBreakers)
{
    // Unlike in the share links, blanks and é pass through unescaped here.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"Rain/Snow: Why?", u"Rain%2FSnow%3A Why%3F" },
        { u"Rock & Roll", u"Rock %26 Roll" },
        { u"100% #1 C++", u"100%25 %231 C%2B%2B" },
        { u"%3F", u"%253F" }, // a typed escape is sent as typed
        { u"   ", u"   " },
        { u"Caf\u00e9 *", u"Caf\u00e9 %2A" },
    };
    for (const auto& [typed, sent] : cases)
        EXPECT_EQ(EncodeSearchText(QString::fromUtf16(typed)), QString::fromUtf16(sent));
}

TEST(FillAddressTemplate, ReplacesEveryMark)
{
    // The value comes in already escaped and must go in unchanged: escaping a%2Fb again would give
    // a%252Fb.
    EXPECT_EQ(FillAddressTemplate(QStringLiteral("http://s.example.com/?q=%s&again=%s"), QStringLiteral("a%2Fb")),
        QStringLiteral("http://s.example.com/?q=a%2Fb&again=a%2Fb"));
}
