/*
 * Checks the conversion between ISO 8601 text and local time held as a count of days in a double.
 * ParseIsoDateTime turns text into such a value or refuses it by returning false, DecodeDays
 * splits a value into calendar fields, and FormatIsoDateTime goes back to text in UTC. The
 * expected hours hold only when the process runs in the Europe/Paris time zone.
 */
#include "model/IsoDates.h"

#include "host/locale/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace model;

TEST(IsoDatesTest, ReadsUtcAndOffsetsAsLocalTime)
{
    double value = 0;
    ASSERT_TRUE(ParseIsoDateTime("2024-03-05T14:07:09Z", value));
    host::TLocalTime f;
    DecodeDays(value, f);
    // The tests run in Europe/Paris: UTC+1 in March.
    EXPECT_EQ(f.Year, 2024);
    EXPECT_EQ(f.Month, 3);
    EXPECT_EQ(f.Day, 5);
    EXPECT_EQ(f.Hour, 15);
    EXPECT_EQ(f.Minute, 7);
    EXPECT_EQ(f.Second, 9);
    // 5 March 2024 was a Tuesday, which is day 2.
    EXPECT_EQ(f.DayOfWeek, 2);

    ASSERT_TRUE(ParseIsoDateTime("2024-07-01T10:00:00+02:00", value));
    DecodeDays(value, f);
    EXPECT_EQ(f.Hour, 10); // Paris is UTC+2 in July
    // The compact form needs no separators, not even in the offset. 10:00 at five hours behind UTC
    // is 15:00 UTC, or 17:00 in Paris in summer.
    ASSERT_TRUE(ParseIsoDateTime("20240701T100000-0500", value));
    DecodeDays(value, f);
    EXPECT_EQ(f.Hour, 17);
    ASSERT_TRUE(ParseIsoDateTime("2024-03-05T14:07:09.250", value));
    DecodeDays(value, f);
    EXPECT_EQ(f.Hour, 14); // no zone: local time

    // In turn: empty text, a date without a time, a time with no seconds, a day February lacks,
    // and a letter among the digits.
    for (const char* bad :
         {"", "2024-03-05", "2024-03-05T1407", "2024-02-30T10:00:00Z", "2024-0a-05T10:00:00"})
        EXPECT_FALSE(ParseIsoDateTime(bad, value)) << bad;
}

TEST(IsoDatesTest, WritesUtcWithZ)
{
    const double local = EncodeDateDays(2024, 3, 5) + EncodeTimeDays(15, 7, 9, 0);
    EXPECT_EQ(FormatIsoDateTime(local), "2024-03-05T14:07:09Z");
    double back = 0;
    ASSERT_TRUE(ParseIsoDateTime(FormatIsoDateTime(local), back));
    // The tolerance of 1e-8 day is a little under a millisecond.
    EXPECT_NEAR(back, local, 1e-8);
    // Half past midnight in summer is 22:30 UTC the evening before, so the conversion has to carry
    // into both the day and the month.
    const double summer = EncodeDateDays(2024, 7, 1) + EncodeTimeDays(0, 30, 0, 0);
    EXPECT_EQ(FormatIsoDateTime(summer), "2024-06-30T22:30:00Z");
}

TEST(IsoDatesTest, Calendar)
{
    // Day 0 is 30 December 1899, which makes 1 January 1900 day 2. An impossible date also encodes
    // to 0, so 0 alone does not tell a failure; an impossible time gives a negative value.
    EXPECT_EQ(EncodeDateDays(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDateDays(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDateDays(2023, 2, 29), 0);
    EXPECT_GT(EncodeDateDays(2024, 2, 29), 0);
    EXPECT_LT(EncodeTimeDays(24, 0, 0, 0), 0);
}

TEST(IsoDatesTest, EveryYearIsWrittenWithFourDigitsAndReadsBack)
{
    struct TCase {
        int Year;
        const char* Written;
    };
    // Noon in Paris: before 1911 the zone is local mean time, 9 min 21 s ahead of UTC.
    const TCase cases[] = {
        {1, "0001-06-15T11:50:39Z"},    {87, "0087-06-15T11:50:39Z"},   {999, "0999-06-15T11:50:39Z"},
        {1000, "1000-06-15T11:50:39Z"}, {9999, "9999-06-15T10:00:00Z"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Year);
        const double local = EncodeDateDays(c.Year, 6, 15) + EncodeTimeDays(12, 0, 0, 0);
        EXPECT_EQ(FormatIsoDateTime(local), c.Written);
        double back = 0;
        ASSERT_TRUE(ParseIsoDateTime(FormatIsoDateTime(local), back));
        EXPECT_NEAR(back, local, 1e-8);
    }
}

TEST(IsoDatesTest, MomentsOutsideTheCalendarAreRefused)
{
    struct TCase {
        const char* Name;
        const char* Text;
    };
    // The limit applies after conversion as well: 23:30 at one hour behind UTC is already 00:30 on
    // the first day of year 10000, and 23:30 UTC is that same moment in Paris time.
    const TCase cases[] = {
        {"an offset past the last year", "9999-12-31T23:30:00-01:00"},
        {"UTC that is past the last year in Paris", "9999-12-31T23:30:00Z"},
        {"an offset before the first year", "0001-01-01T00:05:00+01:00"},
        {"year 0", "0000-06-01T12:00:00Z"},
        {"an offset of more than 23 hours", "2024-03-05T14:07:09+24:00"},
        {"offset minutes past 59", "2024-03-05T14:07:09+01:60"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        double value = 123;
        EXPECT_FALSE(ParseIsoDateTime(c.Text, value));
    }
    // The last moments of the calendar still read.
    double value = 0;
    // Paris is one hour ahead in December, so this is 23:30 local time, still inside the last day.
    EXPECT_TRUE(ParseIsoDateTime("9999-12-31T22:30:00Z", value));
    EXPECT_TRUE(ParseIsoDateTime("9999-12-31T23:59:59", value));
}

TEST(IsoDatesTest, TheDayOfValueZeroIsADate)
{
    // 1899-12-30 at midnight local time is the value 0, not an impossible date.
    double value = 1;
    // The value starts at 1 so that the 0 below must have been written by the call. A parser that
    // took an encoded 0 for failure would refuse this date.
    ASSERT_TRUE(ParseIsoDateTime("1899-12-30T00:00:00", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(IsPossibleDate(1899, 12, 30));
    EXPECT_FALSE(IsPossibleDate(1899, 12, 32));
    EXPECT_FALSE(ParseIsoDateTime("1899-12-32T00:00:00", value));
}

TEST(IsoDatesTest, ValuesOutsideTheCalendarDecodeToItsEnds)
{
    host::TLocalTime f;
    // Values too large for any calendar are clamped to its first or last day; a NaN decodes as the
    // value 0, 30 December 1899.
    DecodeDays(1e300, f);
    EXPECT_EQ(f.Year, 9999);
    EXPECT_EQ(f.Month, 12);
    EXPECT_EQ(f.Day, 31);
    DecodeDays(-1e300, f);
    EXPECT_EQ(f.Year, 1);
    EXPECT_EQ(f.Month, 1);
    EXPECT_EQ(f.Day, 1);
    DecodeDays(std::nan(""), f);
    EXPECT_EQ(f.Year, 1899);
    EXPECT_EQ(f.Day, 30);
}
