/*
 * Checks small helpers that need neither a window nor stored settings: packed version numbers, day
 * and second counts, menu captions, GUID texts and the trimming of picture margins. Each test
 * calls the functions directly and compares the results with values worked out by hand, so no
 * fixture or order of calls is involved.
 */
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
    // 2024 is a leap year, so 29 February lies between the two dates.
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
    // The older form is year * 365 + month * 31 + day, here 738961. The real day number is 19889,
    // so the two forms lie far enough apart to be told from each other.
    EXPECT_EQ(DayNumberFromStored(2024 * 365 + 6 * 31 + 15), today);
    // From 20 December to 3 January is 14 days. Subtracting the two stored values directly would
    // give only 7.
    EXPECT_EQ(DayNumberFromStored(2025 * 365 + 1 * 31 + 3) - DayNumberFromStored(2024 * 365 + 12 * 31 + 20),
              14);
}

TEST(SystemHelpersTest, MenuCaptionsAreShownLiterally)
{
    EXPECT_EQ(EscapeMenuCaption("A&B"), "A&&B");
    // A lone dash is the usual sign for a separator line in a menu, so it gets a space to remain a
    // caption. Two dashes need no change.
    EXPECT_EQ(EscapeMenuCaption("-"), "- ");
    EXPECT_EQ(EscapeMenuCaption("--"), "--");
    int32_t values[3] = {1, 2, 3};
    // The count of 2 stops the filling before the third value. The marker 0x80000000 is the lowest
    // int32_t, hence the casts to unsigned.
    FillUndefined(values, 2);
    EXPECT_EQ(uint32_t(values[0]), 0x80000000u);
    EXPECT_EQ(uint32_t(values[1]), 0x80000000u);
    EXPECT_EQ(values[2], 3);
}

TEST(SystemHelpersTest, SecondsCountFromTheStartOfTheYearOne)
{
    host::TLocalTime first;
    first.Year = 1;
    first.Month = 1;
    first.Day = 1;
    first.Hour = 1;
    first.Second = 5;
    // One hour and five seconds are 3600 + 5, so midnight on the first day of year 1 counts as
    // zero.
    EXPECT_EQ(DateTimeToSeconds(first), 3605);
    host::TLocalTime later = first;
    later.Day = 2;
    EXPECT_EQ(DateTimeToSeconds(later) - DateTimeToSeconds(first), 86400);
}

TEST(SystemHelpersTest, GuidsAreFreshAndInRegistryForm)
{
    const std::string a = NewGuidString();
    const std::string b = NewGuidString();
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a[8], '-');
    // This position holds the version digit of a GUID, and 4 marks a randomly generated one.
    EXPECT_EQ(a[14], '4');
    for (char c : a)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '-') << c;
}

TEST(SystemHelpersTest, TrimmingKeepsAFivePixelMarginRoundTheContent)
{
    // A white 100 × 60 picture with one black pixel at (40, 30).
    auto pixel = [](int32_t x, int32_t y) {
        return x == 40 && y == 30 ? 0u : 0xFFFFFFu;
    };
    // Left and top are 40 - 5 and 30 - 5. Right and bottom lie one past the edge, so they are 40 +
    // 1 + 5 and 30 + 1 + 5.
    EXPECT_EQ(TrimBitmapMargins(100, 60, pixel, 0xFFFFFF), (host::TRect{35, 25, 46, 36}));
    auto blank = [](int32_t, int32_t) {
        return 0xFFFFFFu;
    };
    const host::TRect empty = TrimBitmapMargins(100, 60, blank, 0xFFFFFF);
    EXPECT_GE(empty.Width(), 5) << "a blank picture keeps a small rectangle";
}
