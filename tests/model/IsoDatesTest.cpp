#include "model/IsoDates.h"

#include "host/locale/DateTimeFormat.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(f.DayOfWeek, 2);

    ASSERT_TRUE(ParseIsoDateTime("2024-07-01T10:00:00+02:00", value));
    DecodeDays(value, f);
    EXPECT_EQ(f.Hour, 10); // Paris is UTC+2 in July
    ASSERT_TRUE(ParseIsoDateTime("20240701T100000-0500", value));
    DecodeDays(value, f);
    EXPECT_EQ(f.Hour, 17);
    ASSERT_TRUE(ParseIsoDateTime("2024-03-05T14:07:09.250", value));
    DecodeDays(value, f);
    EXPECT_EQ(f.Hour, 14); // no zone: local time

    for (const char* bad : {"", "2024-03-05", "2024-03-05T1407", "2024-02-30T10:00:00Z", "2024-0a-05T10:00:00"})
        EXPECT_FALSE(ParseIsoDateTime(bad, value)) << bad;
}

TEST(IsoDatesTest, WritesUtcWithZ)
{
    const double local = EncodeDateDays(2024, 3, 5) + EncodeTimeDays(15, 7, 9, 0);
    EXPECT_EQ(FormatIsoDateTime(local), "2024-03-05T14:07:09Z");
    double back = 0;
    ASSERT_TRUE(ParseIsoDateTime(FormatIsoDateTime(local), back));
    EXPECT_NEAR(back, local, 1e-8);
    const double summer = EncodeDateDays(2024, 7, 1) + EncodeTimeDays(0, 30, 0, 0);
    EXPECT_EQ(FormatIsoDateTime(summer), "2024-06-30T22:30:00Z");
}

TEST(IsoDatesTest, Calendar)
{
    EXPECT_EQ(EncodeDateDays(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDateDays(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDateDays(2023, 2, 29), 0);
    EXPECT_GT(EncodeDateDays(2024, 2, 29), 0);
    EXPECT_LT(EncodeTimeDays(24, 0, 0, 0), 0);
}
