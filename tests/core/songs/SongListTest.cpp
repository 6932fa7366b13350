/*
 * Checks how a song's location and file name are joined and split, and the order songOrder gives
 * for either column. The order is judged twice: against short lists written out by hand, where
 * case and accents decide, and against a plain stable sort of 3000 random rows. The sort yields
 * row indices, which sortedNames turns back into names.
 */
#include "core/songs/SongList.h"

#include "core/text/AsciiCase.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <gtest/gtest.h>

using namespace melodrix;

namespace {

// The two column rules, plainly.
bool songLess(const SongRow& a, const SongRow& b, SongColumn column)
{
    if (column == SongColumn::Name)
        return compareAsciiCaseless(a.name, b.name) < 0;
    // QString compares by code unit here, so "/Z/" comes before "/a/".
    return a.location < b.location;
}

std::vector<int> referenceOrder(const std::vector<SongRow>& rows, SongColumn column, Qt::SortOrder order)
{
    std::vector<int> idx(rows.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = int(i);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
        // Descending swaps the two rows instead of reversing the finished order. Equal rows 4 and
        // 7 thus stay 4, 7, where a reversal would give 7, 4.
        return order == Qt::AscendingOrder ? songLess(rows[size_t(a)], rows[size_t(b)], column)
                                           : songLess(rows[size_t(b)], rows[size_t(a)], column);
    });
    return idx;
}

QStringList sortedNames(const std::vector<SongRow>& rows, SongColumn column)
{
    QStringList out;
    for (int r : songOrder(rows, column, Qt::AscendingOrder))
        out.append(rows[size_t(r)].name);
    return out;
}

TEST(SongList, SongFileAppendsTheDelimiterOnlyWhenMissing)
{
    EXPECT_EQ(songFile({ "a.mp3", "/music/" }), "/music/a.mp3");
    EXPECT_EQ(songFile({ "a.mp3", "/music" }), "/music/a.mp3");
    EXPECT_EQ(songFile({ "a.mp3", "" }), "/a.mp3");
    EXPECT_EQ(locationOf("/music/sub/a.mp3"), "/music/sub/");
    EXPECT_EQ(locationOf("/a.mp3"), "/");
    EXPECT_EQ(songTitle({ "Artist - Title.mp3", "/m/" }), "Artist - Title");
    // One ending is removed, not every repeat of it.
    EXPECT_EQ(songTitle({ "My.Song.mp3.mp3", "/m/" }), "My.Song.mp3");
}

TEST(SongList, SongNameFoldsOnlyAsciiCapitalsAndLocationKeepsCase)
{
    std::vector<SongRow> rows { { "b.mp3", "/b/" }, { "B2.mp3", "/B/" }, { "_x.mp3", "/a/" },
        { "\u00C9mile.mp3", "/\u00C9/" }, { "\u00E9mile.mp3", "/e/" }, { "Zeta.mp3", "/Z/" } };
    // The underscore (5F) comes before b (62) but after B (42), so this order holds only if
    // capitals fold to small letters, not the reverse. The accented capital is not folded and
    // stays ahead of its small form by code.
    EXPECT_EQ(sortedNames(rows, SongColumn::Name),
        (QStringList { "_x.mp3", "b.mp3", "B2.mp3", "Zeta.mp3", "\u00C9mile.mp3", "\u00E9mile.mp3" }));
    EXPECT_EQ(sortedNames(rows, SongColumn::Location),
        (QStringList { "B2.mp3", "Zeta.mp3", "_x.mp3", "b.mp3", "\u00E9mile.mp3", "\u00C9mile.mp3" }));
}

// The sort compares packed heads of the texts before the texts: it must still give
// exactly the order of the plain rule, ties in their old order, in both directions.
TEST(SongList, SortAgreesWithThePlainRuleOnTrickyTexts)
{
    const QString alphabet = QStringLiteral("aAbB _\u00C9\u00E9\u4E2D");
    QRandomGenerator random(11);
    std::vector<SongRow> rows;
    for (int i = 0; i < 3000; ++i) {
        // A shared start longer than the packed head, so many texts differ only late.
        QString text = random.bounded(2) ? QStringLiteral("Artist 0001 - Song ") : QString();
        // Length 0 comes up once in sixteen on average, which yields many empty texts and bare
        // prefixes: the ties that test stability.
        const int length = random.bounded(16);
        for (int k = 0; k < length; ++k)
            text.append(alphabet.at(random.bounded(alphabet.size())));
        // The same text fills both columns, so both rules meet the same hard cases.
        rows.push_back({ text, text });
    }
    for (SongColumn column : { SongColumn::Name, SongColumn::Location }) {
        for (Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder })
            EXPECT_EQ(songOrder(rows, column, order), referenceOrder(rows, column, order));
    }
}

} // namespace
