/*
 * Pins the exact text of addresses built from titles, search words and the program's own address,
 * and which strings pass as web addresses. The functions escape to different degrees.
 * searchAddress trims the title, joins words with plus signs and fills the template itself;
 * encodeSearchText escapes but leaves blanks alone, and fillAddressTemplate inserts text that is
 * already escaped. The share links escape even dots and hyphens.
 */
#include "core/online/WebAddress.h"

#include <gtest/gtest.h>

using namespace melodrix;
using namespace Qt::StringLiterals;

TEST(SearchAddress, BlanksBecomePlusAndCharactersThatWouldCutTheQueryAreEncoded)
{
    const QString site = u"https://video.example/results?search_query=%s"_s;
    // Since a blank turns into "+", a typed plus has to become %2B or the two could not be told
    // apart. A typed percent sign is escaped as well, so "What%3F" is sent as "What%253F".
    // Accented letters stay as they are.
    const struct {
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
    // A title of nothing but blanks gives an empty address, not a search for nothing.
    EXPECT_TRUE(searchAddress(site, u" \t "_s).isEmpty());
    EXPECT_TRUE(searchAddress(site, u""_s).isEmpty());
}

TEST(ShareLinks, EncodeTheProgramAddressDotsIncluded)
{
    // Only the address carried in the parameter is escaped; the dots of the site itself stay. Qt's
    // percent encoding leaves "." and "-" alone unless told otherwise, so %2E and %2D have to be
    // asked for.
    EXPECT_EQ(facebookShareUrl(QStringLiteral("https://www.facebook.com"), QStringLiteral("http://a.example.com/p-1")),
        QStringLiteral("https://www.facebook.com/sharer.php?u=http%3A%2F%2Fa%2Eexample%2Ecom%2Fp%2D1"
                       "&t=Download%20FREE%20Software"));
    EXPECT_EQ(twitterShareUrl(QStringLiteral("https://twitter.com"), QStringLiteral("http://a.example.com")),
        QStringLiteral(
            "https://twitter.com/home?status=Download%20FREE%20Software%20at%20http%3A%2F%2Fa%2Eexample%2Ecom"));
    // Letters beyond ASCII are escaped as UTF-8 bytes: U+00E9 gives C3 A9. A blank is %20 here,
    // not a plus.
    EXPECT_EQ(percentEncodeAll(u"\u00e9 x"), QStringLiteral("%C3%A9%20x"));
}

TEST(encodeSearchText, KeepsEntryEscapesAndEscapesAddressBreakers)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"Rain/Snow: Why?", u"Rain%2FSnow%3A Why%3F" },
        { u"Rock & Roll", u"Rock %26 Roll" },
        { u"100% #1 C++", u"100%25 %231 C%2B%2B" },
        { u"%3F", u"%253F" }, // a typed escape is sent as typed
        { u"   ", u"   " },
        { u"Caf\u00e9 *", u"Caf\u00e9 %2A" },
    };
    for (const auto& [typed, sent] : cases)
        EXPECT_EQ(encodeSearchText(QString::fromUtf16(typed)), QString::fromUtf16(sent));
}

TEST(fillAddressTemplate, ReplacesEveryMark)
{
    // The "%2F" goes in unchanged and does not become "%252F", so the text has to be encoded
    // before it is filled in.
    EXPECT_EQ(fillAddressTemplate(QStringLiteral("http://s.example.com/?q=%s&again=%s"), QStringLiteral("a%2Fb")),
        QStringLiteral("http://s.example.com/?q=a%2Fb&again=a%2Fb"));
}

TEST(isWebAddress, AcceptsHttpAndHttpsOnly)
{
    // The scheme may be in capitals, and a blank in the path does not disqualify an address.
    for (const char* yes : { "http://dl.example.com/x", "HTTPS://dl.example.com", "https://dl.example.com/a b" })
        EXPECT_TRUE(isWebAddress(QString::fromLatin1(yes))) << yes;
    // A scheme without a host is refused, and so is a host without a scheme.
    for (const char* no : { "", "file:///etc/passwd", "javascript:alert(1)", "ftp://dl.example.com", "dl.example.com",
             "http://", "C:\\Windows\\calc.exe", "mailto:a@example.com" })
        EXPECT_FALSE(isWebAddress(QString::fromLatin1(no))) << no;
}
