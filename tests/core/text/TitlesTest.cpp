#include "core/catalogue/TitleArena.h"
#include "core/catalogue/TitleFiles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>

using namespace melodrix;

static QStringList parsed(const QByteArray& list)
{
    return parseTitleList(list).toStringList();
}

TEST(ParseTitleList, SplitsAtEveryLineEndAndStopsAtZero)
{
    EXPECT_EQ(parsed("A\r\nB\rC\nD"), (QStringList { "A", "B", "C", "D" }));
    EXPECT_EQ(parsed("A\r\n\r\nB\r\n"), (QStringList { "A", "", "B" }));
    EXPECT_EQ(parsed(QByteArray("A\r\nB\0C\r\nD", 10)), (QStringList { "A", "B" }));
    EXPECT_EQ(parsed(""), QStringList());
    EXPECT_EQ(parsed("\r\n"), (QStringList { "" }));
}

TEST(ParseTitleList, DecodesEscapesAndTheCodePage)
{
    EXPECT_EQ(parsed("What%3F\r\nAC%2FDC\r\n100%\r\n%3f\r\n\xC9lan\r\n%%3A%2A%\r\n50%2"),
        (QStringList { "What?", "AC/DC", "100%", "%3f", QStringLiteral("Élan"), "%:*%", "50%2" }));
}

// The list arrives as it is inflated: cut anywhere, even inside an escape or a CR LF, it
// reads the same.
TEST(ParseTitleList, PiecesCutAnywhereReadAsTheWhole)
{
    const QByteArray list("Caf\xE9%3F\r\n\r\nAC%2FDC\r%\n%2\rx%3A\r\nEnd\0After\r\n");
    const QStringList whole = parsed(list);
    ASSERT_EQ(whole, (QStringList { QStringLiteral("Café?"), "", "AC/DC", "%", "%2", "x:", "End" }));
    for (qsizetype cut = 0; cut <= list.size(); ++cut) {
        for (qsizetype second = cut; second <= list.size(); ++second) {
            TitleListReader reader;
            reader.add(QByteArrayView(list).first(cut));
            reader.add(QByteArrayView(list).sliced(cut, second - cut));
            reader.add(QByteArrayView(list).sliced(second));
            EXPECT_EQ(reader.finish().toStringList(), whole) << cut << " " << second;
        }
    }
}

TEST(TitleArena, KeepsAnyTextAsItIs)
{
    const QStringList titles { "plain", QStringLiteral("Élan"), QString::fromUcs4(U"\U00010400 Song"),
        QString(QChar(0xD801)) + "half", QString(QChar(0xDC00)), "", QStringLiteral("さくら") };
    const TitleArena arena(titles);
    EXPECT_EQ(arena.toStringList(), titles);
    EXPECT_TRUE(arena.isAscii(0));
    EXPECT_FALSE(arena.isAscii(1));
    EXPECT_TRUE(arena.isAscii(5));
    EXPECT_EQ(arena.titleAt(arena.start(1)), 1);
    EXPECT_EQ(arena.titleAt(arena.start(2) - 1), 1); // its line feed
    // Stepping out from any title at or before the offset finds the same title, empty
    // titles and the last one included.
    for (qsizetype offset = 0; offset < arena.text().size(); ++offset) {
        for (qsizetype from = 0; from <= arena.titleAt(offset); ++from)
            EXPECT_EQ(arena.titleAt(offset, from), arena.titleAt(offset)) << offset << " from " << from;
    }
}

// Catalogue titles in a shared arena, the user's in another.
static TitleList merged(const QStringList& catalogue, const QStringList& user)
{
    TitleList all(std::make_shared<const TitleArena>(catalogue));
    mergeUserTitles(all, std::make_shared<const TitleArena>(user));
    return all;
}

TEST(MergeUserTitles, UserTitleReplacesTheFirstEqualCatalogueTitle)
{
    const TitleList all = merged({ "Hello", "World", "hello", "What?", "Zebra" }, { "HELLO", "What%3F", "New" });
    // Only the first of two equal titles goes; an escaped user title replaces nothing.
    EXPECT_EQ(all.toStringList(), (QStringList { "World", "hello", "What?", "Zebra", "HELLO", "What%3F", "New" }));
}

TEST(MergeUserTitles, LettersBeyondAsciiCompareWithoutCase)
{
    EXPECT_EQ(merged({ QStringLiteral("Élan"), "Other" }, { QStringLiteral("élan") }).toStringList(),
        (QStringList { "Other", QStringLiteral("élan") }));
}

TEST(MergeUserTitles, NoUserTitlesLeavesTheListAsItIs)
{
    const TitleList all = merged({ "A", "B" }, {});
    EXPECT_EQ(all.toStringList(), (QStringList { "A", "B" }));
    EXPECT_EQ(all.userArena(), nullptr);
}

TEST(MergeUserTitles, AListThatHoldsUserTitlesAlreadyKeepsThem)
{
    TitleList all = merged({ "A", "B" }, { "Mine" });
    mergeUserTitles(all, std::make_shared<const TitleArena>(QStringList { "b", "Other" }));
    EXPECT_EQ(all.toStringList(), (QStringList { "A", "Mine", "b", "Other" }));
}

TEST(TitleList, TitlesFromAnotherListAreCopiedIn)
{
    TitleList visible = merged({ "A", "C" }, {});
    const TitleList elsewhere(QStringList { "B", "D" });
    visible.insert(1, elsewhere, 0);
    visible.insert(3, visible, 0); // a title of its own arena again
    EXPECT_EQ(visible.toStringList(), (QStringList { "A", "B", "C", "A" }));
    EXPECT_EQ(elsewhere.toStringList(), (QStringList { "B", "D" }));

    TitleList empty;
    empty.insert(0, elsewhere, 1); // an empty list takes the other's arenas
    EXPECT_EQ(empty.catalogueArena(), elsewhere.catalogueArena());
    EXPECT_EQ(empty.toStringList(), QStringList { "D" });
}

TEST(TitleLookUps, FindTheFirstEqualTitle)
{
    const QStringList titles { "Hello", "hello", QStringLiteral("Élan"), "What?", "" };
    const TitleArena arena(titles);
    const struct {
        QString title;
        qsizetype at;
    } cases[] = { { "HELLO", 0 }, { QStringLiteral("éLAN"), 2 }, { "what?", 3 }, { "", 4 }, { "Hell", -1 },
        { "Hello ", -1 }, { "Elan", -1 } };
    const TitleList list = merged(titles, {});
    for (const auto& c : cases) {
        EXPECT_EQ(arena.indexOf(c.title), c.at) << c.title.toStdString();
        EXPECT_EQ(list.indexOf(c.title), c.at) << c.title.toStdString();
    }
}

// The sort reads keys eight bytes at a time: titles that share long beginnings, differ
// only in case, hold letters beyond ASCII or end where others go on must still come in
// the order of titleLess.
TEST(SortTitles, AgreesWithTheTitleOrderOnManyTitles)
{
    const QStringList stems { "The Love Hearts - ", "the love hearts - ", "The Love Heart", QStringLiteral("Él"),
        QStringLiteral("él"), "A", "a", QStringLiteral("ÉLAN "), "Zebra", QString::fromUcs4(U"\U00010428 x") };
    QStringList titles;
    for (int i = 0; i < 600; ++i) {
        QString t = stems[i % stems.size()];
        if (i % 3)
            t += QString::number(i % 37);
        if (i % 5 == 0)
            t += QStringLiteral(" Song");
        titles.append(t);
    }
    TitleList list(titles);
    sortTitles(list);
    QStringList expected = titles;
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return titleLess(a, b); });
    EXPECT_EQ(list.toStringList(), expected);
}

// Every title of a large catalogue is sorted eight bytes at a time, not twenty-four.
TEST(SortTitles, SortsAListOfEveryTitleInTheSameOrder)
{
    QStringList titles;
    for (int i = 0; i < 300'000; ++i) {
        const int n = int(qint64(i) * 7919 % 300'000);
        titles.append((n % 3 ? QStringLiteral("The Love Hearts - Song ") : QStringLiteral("the love hearts - song "))
            + QString::number(n % 1000) + (n % 7 ? QString() : QStringLiteral(" Él")));
    }
    TitleList list(titles);
    sortTitles(list);
    ASSERT_EQ(list.size(), titles.size());
    std::vector<bool> seen(titles.size(), false);
    for (qsizetype i = 0; i < list.size(); ++i) {
        seen[list.ref(i)] = true;
        if (i > 0) {
            ASSERT_LE(compareTitleBytes(list.bytes(i - 1), list.bytes(i)), 0) << i;
        }
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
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

    TitleArena list(QStringList { "hello", "Existing" });
    ListTitleFiles(folder, "*.txt", list);
    QStringList titles = list.toStringList();
    titles.sort();
    EXPECT_EQ(titles, (QStringList { ".Hidden", "Existing", "Loud", "What%3F", "hello" }));

    TitleArena untouched;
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

// Letters outside the Basic Multilingual Plane have cases too: Deseret capital and small
// long I (U+10400, U+10428) are one letter, as are Adlam capital and small alif (U+1E900,
// U+1E922). Fullwidth A (U+FF21) and Greek capital sigma sit between the surrogates in
// code unit order, so a rule that folds only the BMP or compares code points would put
// them elsewhere.
class SupplementaryTitles : public testing::Test {
protected:
    const QString deseretCapital = QString::fromUcs4(U"\U00010400 Song");
    const QString deseretSmall = QString::fromUcs4(U"\U00010428 song");
    const QString adlamCapital = QString::fromUcs4(U"\U0001E900");
    const QString adlamSmall = QString::fromUcs4(U"\U0001E922");
    const QStringList titles { QString::fromUcs4(U"\uFF21 wide"), deseretCapital, "zebra",
        QString::fromUcs4(U"\u03A3 sigma"), adlamSmall, "Apple", QString::fromUcs4(U"\uFF41 WIDE"), deseretSmall,
        QString::fromUcs4(U"\u03C3 SIGMA"), "apple" };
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
            EXPECT_EQ(compareTitleKeys(a, b) < 0, titleKey(a) < titleKey(b));
            // Titles held as bytes follow the same rules.
            EXPECT_EQ(sameTitleBytes(toCesu8(a), toCesu8(b)), sameTitle(a, b));
            EXPECT_EQ(compareTitleBytes(toCesu8(a), toCesu8(b)) < 0, titleLess(a, b));
            EXPECT_EQ(titleKeyBytes(toCesu8(a)), toCesu8(titleKey(a)));
        }
    }
    // The key made from the text is the key made from its bytes, appended after what the
    // key held (archive names are keyed from text, title lists from bytes).
    QStringList more = titles;
    more << QString(QChar(0xD801)) + QStringLiteral("half") << QString(QChar(0xDC00))
         << QString::fromUcs4(U"\u212A\u00DF\u0130 ABC");
    for (const QString& title : std::as_const(more)) {
        QByteArray fromText = "x";
        QByteArray fromBytes = "x";
        appendTitleKey(QStringView(title), fromText);
        appendTitleKey(QByteArrayView(toCesu8(title)), fromBytes);
        EXPECT_EQ(fromText, fromBytes) << title.toStdString();
    }
}

TEST_F(SupplementaryTitles, SortedListInsertionAndLookUpsAgree)
{
    TitleList sorted(titles);
    sortTitles(sorted);
    const QStringList order = sorted.toStringList();
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_TRUE(titleLess(order.at(i - 1), order.at(i))) << i;

    // Inserting one by one at the found place gives the same list.
    const TitleList source(titles);
    TitleList built;
    for (qsizetype i = 0; i < source.size(); ++i)
        built.insert(sortedInsertPosition(built, source.bytes(i)), source, i);
    EXPECT_EQ(built.toStringList(), order);

    // The binary search and the linear search find the same first equal title.
    for (const QString& t : titles) {
        const qsizetype at = indexOfSortedTitle(sorted, t.toUpper());
        ASSERT_GE(at, 0) << t.toStdString();
        EXPECT_EQ(at, sorted.indexOf(t.toUpper()));
    }
    EXPECT_EQ(indexOfSortedTitle(sorted, adlamCapital), sorted.indexOf(adlamSmall));
    EXPECT_EQ(indexOfSortedTitle(sorted, u"missing"), -1);
}

TEST_F(SupplementaryTitles, MergeAndFolderListingUseTheSameEquality)
{
    EXPECT_EQ(merged({ deseretCapital, adlamCapital, "Other" }, { deseretSmall, adlamSmall }).toStringList(),
        (QStringList { "Other", deseretSmall, adlamSmall }));

    QTemporaryDir dir;
    test::writeFile(dir.path() + "/" + deseretSmall + ".txt", "x");
    TitleArena listed(QStringList { deseretCapital });
    ListTitleFiles(dir.path(), "*.txt", listed);
    EXPECT_EQ(listed.toStringList(), QStringList { deseretCapital });
    EXPECT_EQ(findFileIgnoringCase(dir.path(), deseretCapital + ".TXT"), dir.path() + "/" + deseretSmall + ".txt");
}
