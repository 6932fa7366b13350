/*
 * Checks the uptime text at its edges and the form of the temporary folder's path.
 */
#include "core/SystemText.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace melodrix;

TEST(UptimeText, ShowsEveryPartAlsoWhenZero)
{
    // 90,061 seconds are 86,400 + 3,600 + 60 + 1, one of each unit.
    EXPECT_EQ(UptimeText(90'061'000), QStringLiteral("1 Day(s) 1 Hour(s) 1 Minute(s) 1 Second(s)"));
    EXPECT_EQ(UptimeText(999), QStringLiteral("0 Day(s) 0 Hour(s) 0 Minute(s) 0 Second(s)"));
    EXPECT_EQ(UptimeText(11'109'000), QStringLiteral("0 Day(s) 3 Hour(s) 5 Minute(s) 9 Second(s)"));
}

// The first sum is 4,294,968 whole seconds: 49 days leave 61,368, which is 17 hours and 168
// seconds. After a 32-bit wrap it would read as 1 second.
TEST(UptimeText, DoesNotWrapAfterFortyNineDays)
{
    // A 32-bit millisecond count wraps at 4 294 967 296 ms (49 days 17 hours ...).
    EXPECT_EQ(UptimeText(4'294'967'296ULL + 1000), QStringLiteral("49 Day(s) 17 Hour(s) 2 Minute(s) 48 Second(s)"));
    EXPECT_EQ(UptimeText(100ULL * 86'400'000), QStringLiteral("100 Day(s) 0 Hour(s) 0 Minute(s) 0 Second(s)"));
}

TEST(TempFolder, EndsWithTheSeparator)
{
    const QString folder = TempFolder();
    EXPECT_TRUE(folder.endsWith(QDir::separator()));
    EXPECT_TRUE(QDir(folder).exists());
}
