/*
 * Checks the status texts: an uptime split into days, hours, minutes and seconds, the temporary
 * folder, and the figures read from the kernel's memory and power supply files. The parsers take
 * file contents as bytes, so the tests feed them sample files, read through sample, or short
 * literals for the edge cases. The memory and battery results therefore do not depend on the
 * machine that runs them.
 */
#include "core/status/SystemText.h"

#include "support/Fixtures.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace melodrix;

TEST(UptimeText, ShowsEveryPartAlsoWhenZero)
{
    // 90 061 s is 86 400 + 3 600 + 60 + 1: one of each unit.
    EXPECT_EQ(UptimeText(90'061'000), QStringLiteral("1 Day(s) 1 Hour(s) 1 Minute(s) 1 Second(s)"));
    EXPECT_EQ(UptimeText(999), QStringLiteral("0 Day(s) 0 Hour(s) 0 Minute(s) 0 Second(s)"));
    EXPECT_EQ(UptimeText(11'109'000), QStringLiteral("0 Day(s) 3 Hour(s) 5 Minute(s) 9 Second(s)"));
}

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

namespace {

QByteArray sample(const QString& name)
{
    return test::readFile(QStringLiteral(MELODRIX_TEST_SAMPLES "/") + name);
}

} // namespace

TEST(SystemFiles, MemoryLoadIsTheShareNotAvailable)
{
    EXPECT_EQ(memoryLoadFromMeminfo(sample("meminfo")), 75); // 4079689 of 16318756 kB available
    // Kernels before 3.14 have no MemAvailable: nothing sensible to show.
    EXPECT_EQ(memoryLoadFromMeminfo(sample("meminfo-without-available")), 0);
    EXPECT_EQ(memoryLoadFromMeminfo(""), 0);
    // A total of zero has to give 0 instead of reaching a division by it.
    EXPECT_EQ(memoryLoadFromMeminfo("MemTotal: 0 kB\nMemAvailable: 0 kB\n"), 0);
    EXPECT_EQ(memoryLoadFromMeminfo("MemAvailable: 25 kB\nMemTotal: 100 kB\n"), 75); // any order
    EXPECT_EQ(memoryLoadFromMeminfo("MemTotal: 10 kB\nMemAvailable: 20 kB\n"), 0); // never below 0
}

TEST(SystemFiles, OnlyABatteryWithANumericCapacityHasACharge)
{
    const auto charge = [](const QString& supply) {
        return batteryChargeFromSupply(sample("power_supply/" + supply + "/type"),
            sample("power_supply/" + supply + "/capacity"));
    };
    EXPECT_EQ(charge("BAT0"), 87);
    EXPECT_EQ(charge("AC"), std::nullopt); // mains, no capacity file
    EXPECT_EQ(charge("hidpp_battery_0"), std::nullopt); // a mouse that tells only a level
    // The line feed that ends a value is accepted, and a number outside 0 to 100 is brought to the
    // nearer end.
    EXPECT_EQ(batteryChargeFromSupply("Battery\n", "120\n"), 100);
    EXPECT_EQ(batteryChargeFromSupply("Battery", "-3"), 0);
    EXPECT_EQ(batteryChargeFromSupply("battery", "50"), std::nullopt); // the kernel writes it capitalised
}
