#include "core/Titles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace melodrix;

TEST(ParseTitleList, SplitsAtEveryLineEndAndStopsAtZero)
{
    EXPECT_EQ(parseTitleList("A\r\nB\rC\nD"), (QStringList { "A", "B", "C", "D" }));
    EXPECT_EQ(parseTitleList("A\r\n\r\nB\r\n"), (QStringList { "A", "", "B" }));
    EXPECT_EQ(parseTitleList(QByteArray("A\r\nB\0C\r\nD", 10)), (QStringList { "A", "B" }));
    EXPECT_EQ(parseTitleList(""), QStringList());
    EXPECT_EQ(parseTitleList("\r\n"), (QStringList { "" }));
}

TEST(ParseTitleList, DecodesEscapesAndTheCodePage)
{
    EXPECT_EQ(parseTitleList("What%3F\r\nAC%2FDC\r\n100%\r\n%3f\r\n\xC9lan\r\n"),
        (QStringList { "What?", "AC/DC", "100%", "%3f", QStringLiteral("Élan") }));
}

TEST(MergeUserTitles, UserTitleReplacesTheFirstEqualCatalogueTitle)
{
    QStringList all { "Hello", "World", "hello", "What?", "Zebra" };
    mergeUserTitles(all, { "HELLO", "What%3F", "New" });
    // Only the first of two equal titles goes; an escaped user title replaces nothing.
    EXPECT_EQ(all, (QStringList { "World", "hello", "What?", "Zebra", "HELLO", "What%3F", "New" }));
}

TEST(MergeUserTitles, LettersBeyondAsciiCompareWithoutCase)
{
    QStringList all { QStringLiteral("Élan"), "Other" };
    mergeUserTitles(all, { QStringLiteral("élan") });
    EXPECT_EQ(all, (QStringList { "Other", QStringLiteral("élan") }));
}

TEST(MergeUserTitles, NoUserTitlesLeavesTheListShared)
{
    const QStringList catalogue { "A", "B" };
    QStringList all = catalogue;
    mergeUserTitles(all, {});
    EXPECT_EQ(all, catalogue);
    EXPECT_EQ(all.constData(), catalogue.constData());
}

TEST(ListTitleFiles, ListsFilesWithoutExtensionOnceEach)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    test::writeFile(folder + "/Hello.txt", "x");
    test::writeFile(folder + "/What%3F.txt", "x");
    test::writeFile(folder + "/.Hidden.txt", "x");
    test::writeFile(folder + "/Loud.TXT", "x");
    test::writeFile(folder + "/notes.doc", "x");
    QDir(folder).mkdir("Folder.txt");

    QStringList list { "hello", "Existing" };
    ListTitleFiles(folder, "*.txt", list);
    list.sort();
    EXPECT_EQ(list, (QStringList { ".Hidden", "Existing", "Loud", "What%3F", "hello" }));

    QStringList untouched;
    ListTitleFiles("  \t", "*.txt", untouched);
    ListTitleFiles(folder + "/missing", "*.txt", untouched);
    EXPECT_TRUE(untouched.isEmpty());
}

TEST(FindFileIgnoringCase, FindsTheFileWhateverTheCaseOfItsName)
{
    QTemporaryDir dir;
    test::writeFile(dir.path() + "/Hello World.txt", "x");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "hello world.TXT"), dir.path() + "/Hello World.txt");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "Hello World.txt"), dir.path() + "/Hello World.txt");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "Other.txt"), dir.path() + "/Other.txt");
}
