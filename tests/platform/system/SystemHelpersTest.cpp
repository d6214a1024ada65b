#include "platform/system/SystemHelpers.h"

#include "host/locale/DateTimeFormat.h"

#include <gtest/gtest.h>
using namespace platform;

TEST(SystemHelpersTest, VersionTextsPackIntoOneNumber)
{
    EXPECT_EQ(VersionStringToNumber("1.3.10.1"), 10310001);
    EXPECT_EQ(VersionStringToNumber("1.2.0.3"), 10200003);
    EXPECT_EQ(VersionStringToNumber("1.3"), 10300000);
    EXPECT_EQ(VersionStringToNumber("1.3.x.1"), 10300001);
    EXPECT_EQ(VersionStringToNumber(""), 0);
}

static host::TLocalTime Date(int year, int month, int day)
{
    host::TLocalTime time;
    time.Year = year;
    time.Month = month;
    time.Day = day;
    return time;
}

TEST(SystemHelpersTest, DayNumbersCountRealDays)
{
    EXPECT_EQ(DayNumber(Date(2024, 2, 1)) - DayNumber(Date(2024, 1, 31)), 1);
    EXPECT_EQ(DayNumber(Date(2024, 3, 1)) - DayNumber(Date(2024, 2, 28)), 2);
    // New Year moves forward by one day, not backwards.
    EXPECT_EQ(DayNumber(Date(2025, 1, 1)) - DayNumber(Date(2024, 12, 31)), 1);
    EXPECT_EQ(DayNumber(Date(1970, 1, 1)), 0);
    EXPECT_GT(TodayDayNumber(), DayNumber(Date(2024, 1, 1)));
}

TEST(SystemHelpersTest, StoredDayNumbersOfOlderVersionsAreConverted)
{
    const int32_t today = DayNumber(Date(2024, 6, 15));
    EXPECT_EQ(DayNumberFromStored(today), today);
    EXPECT_EQ(DayNumberFromStored(2024 * 365 + 6 * 31 + 15), today);
    EXPECT_EQ(DayNumberFromStored(2025 * 365 + 1 * 31 + 3) - DayNumberFromStored(2024 * 365 + 12 * 31 + 20),
              14);
}
