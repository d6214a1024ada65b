/*
 * Checks the formatting of dates and times from picture strings, with names in the requested
 * language, and the pictures that a locale supplies. The tests share one fixed moment, so expected
 * texts can be written out in full.
 */
#include "host/locale/DatePicture.h"

#include <gtest/gtest.h>

using host::FormatDateTimePicture;
using host::TPictureMoment;

static TPictureMoment Moment()
{
    // Tuesday 5 March 2024, 14:07:09.
    TPictureMoment m;
    m.Year = 2024;
    m.Month = 3;
    m.Day = 5;
    // Days count from Sunday as 0, so Tuesday is 2.
    m.DayOfWeek = 2;
    m.Hour = 14;
    m.Minute = 7;
    m.Second = 9;
    return m;
}

TEST(DatePictureTest, FormatsEveryLetter)
{
    struct TCase {
        const char* Name;
        std::u16string Picture;
        uint16_t Language;
        std::u16string Expected;
    };
    // In the quoted case, text between quotes is copied and a doubled quote inside it yields one
    // quote: 'h''m' gives h'm.
    const TCase cases[] = {
        {"numbers", u"d/dd/M/MM/y/yy/yyyy", 0x040C, u"5/05/3/03/24/24/2024"},
        {"french names", u"dddd d MMMM yyyy", 0x040C, u"mardi 5 mars 2024"},
        {"english names", u"ddd, MMM d", 0x0409, u"Tue, Mar 5"},
        {"time", u"H:mm:ss h hh", 0x040C, u"14:07:09 2 02"},
        {"quoted text", u"'le' d 'h''m' dd", 0x040C, u"le 5 h'm 05"},
        {"other characters copied", u"[d]", 0x040C, u"[5]"},
        {"am/pm", u"h:mm tt", 0x0409, u"2:07 PM"},
        {"first letter of the mark", u"t", 0x0409, u"P"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FormatDateTimePicture(c.Picture, Moment(), c.Language), c.Expected);
    }
}

TEST(DatePictureTest, LocalePicturesUseTheSameLetters)
{
    const host::TLocaleDatePictures& french = host::LocaleDatePictures(0x040C);
    EXPECT_EQ(french.ShortDate, u"dd/MM/yyyy");
    EXPECT_EQ(french.LongDate, u"dddd d MMMM yyyy");
    EXPECT_EQ(french.Time, u"HH:mm:ss");
    EXPECT_EQ(french.DateSeparator, u"/");
    EXPECT_EQ(french.TimeSeparator, u":");
    // Compares addresses: the user's pictures must be the very object kept for French, not an
    // equal copy.
    EXPECT_EQ(&host::UserDatePictures(), &french);
    EXPECT_EQ(FormatDateTimePicture(french.LongDate, Moment(), 0x040C), u"mardi 5 mars 2024");
}
