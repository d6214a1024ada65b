/*
 * Checks the date and time formats kept per language: which slot is the default, which formats a
 * list offers and how user overrides change both. A language's info is built from overrides and
 * default slots, and its lists pair each format with its slot number. A container creates these
 * infos on request and copies them deeply.
 */
#include "platform/settings/DateTimeFormats.h"

#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"

#include <gtest/gtest.h>
using namespace platform;

// A fixed moment keeps the lists repeatable, since dropping equal formats depends on the text
// shown. An afternoon hour makes 12-hour and 24-hour formats differ.
static host::TLocalTime Moment()
{
    host::TLocalTime time;
    time.Year = 2024;
    time.Month = 3;
    time.Day = 5;
    time.Hour = 14;
    time.Minute = 7;
    time.Second = 9;
    time.DayOfWeek = host::DayOfWeekOf(2024, 3, 5);
    return time;
}

TEST(DateTimeFormatsTest, SlotsOutOfRangeTakeTheDefaults)
{
    const TLangDateTimeFormatInfo french(0x040C, {}, -1, 5, 35);
    // Neither 5 nor 35 is accepted as given: the time default becomes 28, the first time slot. The
    // empty override list is filled up to 31 slots.
    EXPECT_EQ(french.DefDateFmt(), 0);
    EXPECT_EQ(french.DefTimeFmt(), 28);
    EXPECT_EQ(french.DefDateTimeFmt(), 0);
    EXPECT_EQ(french.Overrides().size(), 31u);
    EXPECT_FALSE(french.IsCustomized());

    const TLangDateTimeFormatInfo german(0x0407, {}, -1, -1, 0);
    // The fallback depends on the language: slot 2 for German where French has slot 0.
    EXPECT_EQ(german.DefDateFmt(), 2);
    EXPECT_EQ(german.DefDateTimeFmt(), 2);
    EXPECT_FALSE(german.IsCustomized());

    const TLangDateTimeFormatInfo changed(0x0409, {}, -1, 20, 4);
    EXPECT_TRUE(changed.IsCustomized());
    // One override that is not empty is enough to count as customized, even with all defaults
    // unset.
    const TLangDateTimeFormatInfo overridden(0x0409, {u"", u"", u"yyyy"}, -1, -1, -1);
    EXPECT_TRUE(overridden.IsCustomized());
}

TEST(DateTimeFormatsTest, FormatListsFollowTheKindsAndTheOverrides)
{
    const TLangDateTimeFormatInfo french(0x040C, {u"", u"", u"d.M.yyyy"}, -1, -1, -1);
    // Kind 2 gives the three time slots from 28 on and kind 1 the 28 date slots before them, 31 in
    // all.
    const auto times = french.BuildFormatList(2, false, Moment());
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[0], (std::pair<std::u16string, int>{u"HH:mm", 28}));
    const auto dates = french.BuildFormatList(1, false, Moment());
    ASSERT_EQ(dates.size(), 28u);
    EXPECT_EQ(dates[0].first, u"ddddd"); // the locale's own formats come first
    EXPECT_EQ(dates[2].first, u"d.M.yyyy");

    const TLangDateTimeFormatInfo german(0x0407, {}, -1, -1, -1);
    const auto germanDates = german.BuildFormatList(1, false, Moment());
    // The default slot is moved to the front of the list, so German dates start with slot 2.
    EXPECT_EQ(germanDates.front().second, 2);
}

TEST(DateTimeFormatsTest, FormatsThatShowTheSameTextAreDroppedOnRequest)
{
    // At 14:07 "HH:mm" and the override "H:mm" show the same.
    const TLangDateTimeFormatInfo french(0x040C, std::vector<std::u16string>(31), -1, -1, -1);
    std::vector<std::u16string> overrides(31);
    // The two agree only because 14 has two digits; at nine o'clock they would show 09 and 9 and
    // both would stay.
    overrides[29] = u"H:mm";
    const TLangDateTimeFormatInfo same(0x040C, overrides, -1, -1, -1);
    EXPECT_EQ(same.BuildFormatList(2, false, Moment()).size(), 3u);
    const auto kept = same.BuildFormatList(2, true, Moment());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].first, u"hh 'h' mm");
}

TEST(DateTimeFormatsTest, EntriesAreMadeOnDemandAndCopied)
{
    TDateTimeFormatInfo info;
    TLangDateTimeFormatInfo& german = info.GetLangInfo(model::LanguageIdOf(0x0407));
    // The same address shows that a second request finds the first entry instead of adding
    // another.
    EXPECT_EQ(&german, &info.GetLangInfo(model::LanguageIdOf(0x0407)));
    EXPECT_EQ(info.Entries().size(), 1u);
    info.Flags[0] = 3;
    TDateTimeFormatInfo copy;
    copy.Assign(info);
    EXPECT_EQ(copy.Entries().size(), 1u);
    EXPECT_EQ(copy.Flags[0], 3);
    // Each copied entry is an object of its own, so editing the copy leaves the source alone.
    EXPECT_NE(copy.Entries()[0].get(), info.Entries()[0].get());
}
