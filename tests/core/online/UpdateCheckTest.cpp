/*
 * Checks two things: whether one version counts as newer than another, and what is read from an
 * update file's text. The comparison is a single parameterised test over a table of version pairs.
 * The file tests hand raw bytes to parseUpdateFile, or a path to readUpdateFile, and ask for
 * section 10. A version of "-" means that nothing usable was read. The table holds "-" as a latest
 * version too and expects false for it, so the result of a failed read can be compared without a
 * check beforehand.
 */
#include "core/online/UpdateCheck.h"

#include "support/Fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melodrix;

// The order of the two strings matters: newer is the expected answer to whether latest is above
// current, not the other way round.
struct VersionCase {
    const char* current;
    const char* latest;
    bool newer;
};

class IsNewerVersionTest : public testing::TestWithParam<VersionCase> { };

TEST_P(IsNewerVersionTest, ComparesTheFirstThreePartsAsNumbers)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.current), QString::fromLatin1(c.latest)), c.newer)
        << c.current << " -> " << c.latest;
}

// The generated names (case0, case1 and so on) follow the order of the rows, so a row put in the
// middle renumbers those after it. GoogleTest takes no dots or blanks in such names, which rules
// out using the versions themselves. An empty current version gives false even against 2017.
INSTANTIATE_TEST_SUITE_P(Versions, IsNewerVersionTest,
    testing::Values(VersionCase { "2016.8", "2016.8", false }, //
        VersionCase { "2016.8", "2016.10", true }, // numbers, not text
        VersionCase { "2016.8", "2017", true }, //
        VersionCase { "2016.8", "2015.12", false }, //
        VersionCase { "2016.8", "2016.8.1", true }, //
        VersionCase { "2016.8", "2016.8.0.5", false }, // a fourth part is ignored
        VersionCase { "2016.8", "v2017.1", false }, // "v2017" counts as 0
        VersionCase { "2016.8", "-", false }, //
        VersionCase { "2016.8", "", false }, //
        VersionCase { "", "2017", false }, //
        VersionCase { "2016.8", "2016.9.-5", true }, // the second part decides
        VersionCase { "2016.8", "2016..9", false }, // an empty part counts as 0: 2016.0.9
        VersionCase { "2016.8", "99999999999", false }, // too large for an integer: 0
        VersionCase { "2016.8.3", "2016.8.2", false }, //
        VersionCase { "1.9.9", "2.0.0", true }),
    [](const testing::TestParamInfo<VersionCase>& info) { return "case" + std::to_string(info.index); });

TEST(parseUpdateFile, ReadsVersionAndLinkOfTheProductSection)
{
    // Sections 9 and 11 are decoys on both sides of the wanted one. Section 10 has blanks inside
    // the brackets and around keys and values, a key in lower case, and a link with "=" in it, so
    // a line may be split at its first "=" only.
    const QByteArray text = "; published versions\r\n"
                            "[9]\r\nVersion=3000.1\r\nDLink=http://other.example.com\r\n"
                            "[ 10 ]\r\n  version =  2016.12  \r\ndlink= http://dl.example.com/get?a=1&b=2 \r\n"
                            "[11]\r\nVersion=1.0\r\n";
    const UpdateEntry entry = parseUpdateFile(text, 10);
    EXPECT_EQ(entry.version, QStringLiteral("2016.12"));
    EXPECT_EQ(entry.link, QStringLiteral("http://dl.example.com/get?a=1&b=2"));
}

TEST(parseUpdateFile, FallsBackToDefaultsOnAnythingElse)
{
    // The garbled case needs its explicit length because the bytes contain zeros: a plain char
    // pointer would end at the first one. The 20 bytes are the 19 written ones and the closing
    // zero of the literal.
    const std::pair<const char*, QByteArray> cases[] = {
        { "empty", QByteArray() },
        { "no section", "[11]\nVersion=2020.1\nDLink=http://x.example.com\n" },
        { "garbled", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[10", 20) + "<html><body>502 Bad Gateway</body></html>" },
        { "key outside a section", "Version=2020.1\n[10]\n" },
        { "section without keys", "[10]\nVersionX=1\n" },
    };
    for (const auto& [name, bytes] : cases) {
        const UpdateEntry entry = parseUpdateFile(bytes, 10);
        EXPECT_EQ(entry.version, QStringLiteral("-")) << name;
        EXPECT_TRUE(entry.link.isEmpty()) << name;
    }
}

TEST(parseUpdateFile, KeepsAnEmptyVersionAndTheFirstOfEachKey)
{
    // The text starts with a UTF-8 byte order mark, which must not hide the first section header.
    // "Version=" is present but empty, so the result is empty and neither "-" nor the later 2020.
    const UpdateEntry entry = parseUpdateFile("\xEF\xBB\xBF[10]\nVersion=\nVersion=2020\n[10]\nDLink=late\n", 10);
    EXPECT_EQ(entry.version, QString());
    EXPECT_TRUE(entry.link.isEmpty()); // only the first section of a name is read
}

TEST(readUpdateFile, MissingFileGivesTheDefaults)
{
    QTemporaryDir dir;
    // The same path is read before and after the file exists, so an answer remembered from the
    // first call would fail the second check.
    EXPECT_EQ(readUpdateFile(dir.filePath("update.ini"), 10).version, QStringLiteral("-"));
    test::writeFile(dir.filePath("update.ini"), "[10]\nVersion=2017.1\n");
    EXPECT_EQ(readUpdateFile(dir.filePath("update.ini"), 10).version, QStringLiteral("2017.1"));
}
