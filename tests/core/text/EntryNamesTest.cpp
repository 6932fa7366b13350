/*
 * Checks how titles become entry names and back, how an extension is cut off, and which titles may
 * name a file. Encoding replaces ? / : * with percent escapes but leaves % itself alone, so
 * decoding is not an exact inverse for titles that already contain such an escape.
 */
#include "core/text/EntryNames.h"

#include <gtest/gtest.h>

using namespace melodrix;

struct EncodeCase {
    const char16_t* title;
    const char16_t* encoded;
};

class EncodeEntryNameTest : public testing::TestWithParam<EncodeCase> { };

TEST_P(EncodeEntryNameTest, EncodesTheFourCharactersOnly)
{
    EXPECT_EQ(EncodeEntryName(QString::fromUtf16(GetParam().title)), QString::fromUtf16(GetParam().encoded));
}

// The index gives each case a unique name made of letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Titles, EncodeEntryNameTest,
    testing::Values(EncodeCase { u"What? Who/Me: 5*5", u"What%3F Who%2FMe%3A 5%2A5" },
        EncodeCase { u"100% Love", u"100% Love" }, EncodeCase { u"%3F", u"%3F" },
        EncodeCase { u"a\\b\"c<d>e|f", u"a\\b\"c<d>e|f" }, EncodeCase { u"", u"" }),
    [](const testing::TestParamInfo<EncodeCase>& info) { return "case" + std::to_string(info.index); });

TEST(DecodeEntryNames, UndoesUpperCaseEscapesOnly)
{
    EXPECT_EQ(DecodeEntryNames(QStringView(u"What%3F Who%2FMe%3A 5%2A5")), QStringLiteral("What? Who/Me: 5*5"));
    // Lower-case hex is left alone, and so is %41, since "A" is not among the four escaped
    // characters.
    EXPECT_EQ(DecodeEntryNames(QStringView(u"%3f %2a %41 100%")), QStringLiteral("%3f %2a %41 100%"));
    // A title that already held an escape does not come back unchanged.
    EXPECT_EQ(DecodeEntryNames(EncodeEntryName(u"%3F")), QStringLiteral("?"));
    // Replaced parts are not scanned again: "%3%3FF" gives "%3?F", not "?".
    EXPECT_EQ(DecodeEntryNames(QStringView(u"%3%3FF")), QStringLiteral("%3?F"));
    EXPECT_EQ(DecodeEntryNames(QByteArray("a%3Fb%3Ac")), QByteArray("a?b:c"));
}

TEST(NameWithoutExt, StripsTheLastExtensionOfTheName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "C:\\Music\\My.Song.mp3", "C:\\Music\\My.Song" },
        { "C:\\My.Music\\Song", "C:\\My.Music\\Song" },
        { "/home/me/My.Music/Song", "/home/me/My.Music/Song" },
        { "Song.", "Song" },
        { ".txt", "" },
        { "Artist - Title.mp3", "Artist - Title" },
        { "What%3F.txt", "What%3F" },
        { "Song", "Song" },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(NameWithoutExt(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

TEST(IsSafeFileTitle, RefusesTitlesThatLeaveTheirFolder)
{
    EXPECT_TRUE(isSafeFileTitle(u"Hello"));
    EXPECT_TRUE(isSafeFileTitle(u"What? / Why*")); // escaped, stays in its folder
    EXPECT_TRUE(isSafeFileTitle(u"...And Justice"));
    EXPECT_FALSE(isSafeFileTitle(u".."));
    EXPECT_FALSE(isSafeFileTitle(u"."));
    // Encoding leaves backslashes as they are, so unlike "/" they could still act as separators
    // around "..".
    EXPECT_FALSE(isSafeFileTitle(u"a\\..\\b"));
    EXPECT_FALSE(isSafeFileTitle(u""));
}
