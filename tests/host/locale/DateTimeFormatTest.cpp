/*
 * Checks date pictures, locale separators, the built-in format lists and the calendar arithmetic
 * beneath them. Moment builds one fixed date with a variable hour, which the picture cases turn
 * into text. The last tests convert between civil dates and day counts, and from Unix time to
 * local time.
 */
#include "host/locale/DateTimeFormat.h"

#include <gtest/gtest.h>

static host::TLocalTime Moment(int hour)
{
    host::TLocalTime time;
    time.Year = 2024;
    time.Month = 3;
    time.Day = 5;
    time.Hour = hour;
    time.Minute = 7;
    time.Second = 9;
    // Computed rather than written in, so the day names expected below also depend on DayOfWeekOf.
    time.DayOfWeek = host::DayOfWeekOf(2024, 3, 5);
    return time;
}

TEST(DateTimeFormatTest, PicturesFormatInTheLanguage)
{
    struct TCase {
        const char* Picture;
        uint16_t Language;
        int Hour;
        const char* Text;
    };
    // Hour 14 becomes 02 with hh, and 21 becomes 9 with a single h. Five d letters stand for the
    // language's short date.
    const TCase cases[] = {
        {"dd/MM/yyyy HH:mm:ss", 0x040C, 14, "05/03/2024 14:07:09"},
        {"d M yy", 0x040C, 14, "5 3 24"},
        {"dddd d MMMM yyyy", 0x040C, 14, "mardi 5 mars 2024"},
        {"dddd, MMMM dd, yyyy", 0x0409, 14, "Tuesday, March 05, 2024"},
        {"'le' d MMMM", 0x040C, 14, "le 5 mars"},
        {"hh 'h' mm", 0x040C, 14, "02 h 07"},
        {"h:mm tt", 0x0409, 9, "9:07 AM"},
        {"h:mm t", 0x0409, 21, "9:07 P"},
        {"H:m:s", 0x040C, 0, "0:7:9"},
        {"'it''s' yy", 0x0409, 1, "it's 24"},
        {"ddddd", 0x040C, 14, "05/03/2024"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Picture);
        EXPECT_EQ(host::FormatDatePicture(c.Picture, Moment(c.Hour), c.Language), c.Text);
    }
}

TEST(DateTimeFormatTest, TheLocaleDatesAreDatePictures)
{
    EXPECT_EQ(host::ShortDatePicture(0x040C), "dd/MM/yyyy");
    EXPECT_EQ(host::LongDatePicture(0x040C), "dddd d MMMM yyyy");
    EXPECT_EQ(host::TimePicture(0x040C), "HH:mm:ss");
    EXPECT_EQ(host::TimePicture(0x0409), "h:mm:ss\xE2\x80\xAFtt"); // ICU puts a narrow no-break space
    EXPECT_EQ(host::DateSeparator(0x040C), "/");
    EXPECT_EQ(host::DateSeparator(0x0407), ".");
    EXPECT_EQ(host::TimeSeparator(0x040C), ":");
}

TEST(DateTimeFormatTest, BuiltInListsPerLanguageGroup)
{
    EXPECT_EQ(host::DateTimeFormatGroupOf(0x040C), 2);
    EXPECT_EQ(host::DateTimeFormatGroupOf(0x0C0C), 2);
    EXPECT_EQ(host::DateTimeFormatGroupOf(0x0409), 1);
    EXPECT_EQ(host::DateTimeFormatGroupOf(0x0809), 0);
    const host::TBuiltInDateTimeFormats& french = host::BuiltInDateTimeFormats(2);
    EXPECT_EQ(french.SlotCount, 31);
    EXPECT_EQ(french.DateSlots, 28);
    // With 31 slots, 30 is the last index; it lies past the 28 date slots and holds a time
    // picture.
    EXPECT_STREQ(french.Formats[30], "hh 'h' mm");
    EXPECT_STREQ(host::BuiltInDateTimeFormats(1).Formats[2], "MMMM dd, yyyy");
}

TEST(DateTimeFormatTest, DayCounts)
{
    EXPECT_EQ(host::DaysFromCivil(1970, 1, 1), 0);
    // 2000 is a leap year, being divisible by 400, so 29 February lies between the two dates.
    EXPECT_EQ(host::DaysFromCivil(2000, 3, 1) - host::DaysFromCivil(2000, 2, 28), 2);
    EXPECT_EQ(host::DayOfWeekOf(2024, 3, 5), 2);
    struct TDate {
        int Year, Month, Day;
    };
    // The dates before 1970 have negative day counts, so the round trip covers both sides of the
    // epoch.
    for (const TDate& d : {TDate{1970, 1, 1}, TDate{1899, 12, 30}, TDate{2000, 2, 29}, TDate{2024, 3, 1},
                           TDate{1600, 1, 1}, TDate{9999, 12, 31}}) {
        TDate back{};
        host::CivilFromDays(host::DaysFromCivil(d.Year, d.Month, d.Day), back.Year, back.Month, back.Day);
        EXPECT_EQ(back.Year, d.Year);
        EXPECT_EQ(back.Month, d.Month);
        EXPECT_EQ(back.Day, d.Day);
    }
    const host::TLocalTime epoch = host::LocalTimeFromUnix(0);
    EXPECT_EQ(epoch.Year, 1970);
    // The expected hour holds only when the tests run in the Paris time zone.
    EXPECT_EQ(epoch.Hour, 1) << "Paris was one hour ahead";
}
