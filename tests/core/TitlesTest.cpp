/*
 * Tests the functions that read title lists, merge in the user's titles, list and find title
 * files, and sort and search. They share one rule of equality that ignores case, also for letters
 * that take two UTF-16 units. The later tests run one set of awkward titles through keys, sorting,
 * insertion and look-up, and demand that all of them agree.
 */
#include "core/Titles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace melodrix;

TEST(ParseTitleList, SplitsAtEveryLineEndAndStopsAtZero)
{
    EXPECT_EQ(parseTitleList("A\r\nB\rC\nD"), (QStringList { "A", "B", "C", "D" }));
    // A line end closes a title: the blank line in the middle counts as an empty one, while the
    // final line end adds nothing.
    EXPECT_EQ(parseTitleList("A\r\n\r\nB\r\n"), (QStringList { "A", "", "B" }));
    // The length is given because the array would otherwise end at the zero byte. "B" before the
    // zero is kept, and everything after it is dropped.
    EXPECT_EQ(parseTitleList(QByteArray("A\r\nB\0C\r\nD", 10)), (QStringList { "A", "B" }));
    EXPECT_EQ(parseTitleList(""), QStringList());
    EXPECT_EQ(parseTitleList("\r\n"), (QStringList { "" }));
}

TEST(ParseTitleList, DecodesEscapesAndTheCodePage)
{
    // Only the upper-case escape is decoded: %3f stays as it is, and so does a percent sign with
    // no digits after it.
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
    // Equal data pointers show that the merge did not detach the implicitly shared list.
    // constData() is used because data() on a non-const list would itself detach it.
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

    // "hello" already stands for Hello.txt, so that file adds nothing. Loud.TXT matches the
    // pattern despite its case, the escape in What%3F is kept, and the folder named Folder.txt is
    // passed over.
    QStringList list { "hello", "Existing" };
    ListTitleFiles(folder, "*.txt", list);
    // Sorting makes the check independent of the order in which the folder is read.
    list.sort();
    EXPECT_EQ(list, (QStringList { ".Hidden", "Existing", "Loud", "What%3F", "hello" }));

    QStringList untouched;
    // A blank folder name must list nothing, just like a missing folder.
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
    // When no file matches, the answer is the path with the name as asked, so a result does not
    // prove that the file exists.
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "Other.txt"), dir.path() + "/Other.txt");
}

// Letters outside the Basic Multilingual Plane have cases too: Deseret capital and small
// long I (U+10400, U+10428) are one letter, as are Adlam capital and small alif (U+1E900,
// U+1E922). Fullwidth A (U+FF21) and Greek capital sigma sit between the surrogates in
// code unit order, so a rule that folds only the BMP or compares code points would put
// them elsewhere.
class SupplementaryTitles : public testing::Test
{
protected:
    // In UTF-16 the capital is D801 DC00 and the small letter D801 DC28. They differ only in the
    // second half, so folding one unit at a time would miss that they are a pair.
    const QString deseretCapital = QString::fromUcs4(U"\U00010400 Song");
    const QString deseretSmall = QString::fromUcs4(U"\U00010428 song");
    const QString adlamCapital = QString::fromUcs4(U"\U0001E900");
    const QString adlamSmall = QString::fromUcs4(U"\U0001E922");
    // Fullwidth A is FF21: above D801 as a code unit, yet below U+10400 as a code point, so the
    // two orders place it differently.
    const QStringList titles { QString::fromUcs4(U"\uFF21 wide"), deseretCapital, "zebra",
        QString::fromUcs4(U"\u03A3 sigma"), adlamSmall, "Apple", QString::fromUcs4(U"\uFF41 WIDE"),
        deseretSmall, QString::fromUcs4(U"\u03C3 SIGMA"), "apple" };
};

TEST_F(SupplementaryTitles, EqualityAndKeysAgree)
{
    EXPECT_TRUE(sameTitle(deseretCapital, deseretSmall));
    EXPECT_TRUE(sameTitle(adlamCapital, adlamSmall));
    EXPECT_EQ(titleKey(deseretCapital), titleKey(deseretSmall));
    EXPECT_EQ(titleKey(deseretCapital).size(), deseretCapital.size());
    EXPECT_FALSE(sameTitle(deseretCapital, adlamCapital));
    EXPECT_FALSE(sameTitle(QString(QChar(0xD801)), QString(QChar(0xD802)))); // lone halves stay themselves
    for (const QString& a : titles) {
        for (const QString& b : titles) {
            EXPECT_EQ(sameTitle(a, b), titleKey(a) == titleKey(b));
            // compareTitleKeys() takes the titles themselves, and its sign must match a comparison
            // of the finished keys.
            EXPECT_EQ(compareTitleKeys(a, b) < 0, titleKey(a) < titleKey(b));
        }
    }
}

TEST_F(SupplementaryTitles, SortedListInsertionAndLookUpsAgree)
{
    QStringList sorted = titles;
    sortTitles(sorted);
    // Strictly less is demanded even of neighbours that are equal without case, such as the two
    // Deseret titles. titleLess() must therefore settle such ties, which leaves just one possible
    // sorted order.
    for (qsizetype i = 1; i < sorted.size(); ++i)
        EXPECT_TRUE(titleLess(sorted.at(i - 1), sorted.at(i))) << i;

    // Inserting one by one at the found place gives the same list.
    QStringList built;
    for (const QString& t : titles)
        built.insert(sortedInsertPosition(built, t), t);
    EXPECT_EQ(built, sorted);

    // The binary search and the linear search find the same first equal title.
    for (const QString& t : titles) {
        // The upper-case query is often spelled unlike the stored title, so both searches have to
        // go by title equality rather than by exact text.
        const qsizetype at = indexOfSortedTitle(sorted, t.toUpper());
        ASSERT_GE(at, 0) << t.toStdString();
        EXPECT_EQ(at, indexOfTitle(sorted, t.toUpper()));
    }
    // The list holds only the small Adlam letter; either case must lead to it.
    EXPECT_EQ(indexOfSortedTitle(sorted, adlamCapital), indexOfTitle(sorted, adlamSmall));
    EXPECT_EQ(indexOfSortedTitle(sorted, u"missing"), -1);
}

TEST_F(SupplementaryTitles, MergeAndFolderListingUseTheSameEquality)
{
    QStringList all { deseretCapital, adlamCapital, "Other" };
    // Each small-letter title replaces its capital twin, so the user's spelling is the one that
    // remains.
    mergeUserTitles(all, { deseretSmall, adlamSmall });
    EXPECT_EQ(all, (QStringList { "Other", deseretSmall, adlamSmall }));

    QTemporaryDir dir;
    test::writeFile(dir.path() + "/" + deseretSmall + ".txt", "x");
    QStringList listed { deseretCapital };
    ListTitleFiles(dir.path(), "*.txt", listed);
    EXPECT_EQ(listed, QStringList { deseretCapital });
    // The path comes back in the spelling on disk, with the small letter and ".txt", not as it was
    // asked for.
    EXPECT_EQ(
        findFileIgnoringCase(dir.path(), deseretCapital + ".TXT"), dir.path() + "/" + deseretSmall + ".txt");
}
