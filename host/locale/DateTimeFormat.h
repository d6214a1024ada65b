#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// A moment of the local calendar, as the clock of the user's time zone shows it.
struct TLocalTime {
    int Year = 1970;
    int Month = 1; ///< 1..12
    int Day = 1;   ///< 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    int DayOfWeek = 4; ///< 0 Sunday .. 6 Saturday
    friend bool operator==(const TLocalTime&, const TLocalTime&) = default;
};

/// The current local time.
TLocalTime CurrentLocalTime();
/// The local time of seconds since 1970-01-01 UTC.
TLocalTime LocalTimeFromUnix(int64_t unixSeconds);
/// Seconds since 1970-01-01 UTC of a local time (milliseconds ignored); a time
/// that a clock change skips or repeats is read as the system reads it.
int64_t UnixFromLocalTime(const TLocalTime& time);
/// Seconds since 1970-01-01 UTC now.
int64_t CurrentUnixTime();
/// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (negative before).
int64_t DaysFromCivil(int year, int month, int day);
/// The date `days` after 1970-01-01 (before it when negative); the inverse of DaysFromCivil.
void CivilFromDays(int64_t days, int& year, int& month, int& day);
/// The day of the week of a date, 0 Sunday .. 6 Saturday.
int DayOfWeekOf(int year, int month, int day);

/// The built-in date and time formats of one language group: date formats
/// (some with a time) in slots 0..DateSlots-1, time formats after them.
/// Slots 0 and 1 ("ddddd", "dddddd") stand for the locale's short and long date.
struct TBuiltInDateTimeFormats {
    int SlotCount;
    int DateSlots;
    int DefaultDateSlot;
    int DefaultTimeSlot;
    const char* const* Formats;
};

/// The language group of a language: 2 French (any region), 1 US English, 0 every other.
int DateTimeFormatGroupOf(uint16_t languageId);
/// The formats of a language group (0..2).
const TBuiltInDateTimeFormats& BuiltInDateTimeFormats(int group);

/// The locale's short and long date formats as date pictures ("dd/MM/yyyy",
/// "dddd d MMMM yyyy" for French).
std::string ShortDatePicture(uint16_t languageId);
std::string LongDatePicture(uint16_t languageId);
/// The locale's time format as a picture ("HH:mm:ss" for French).
std::string TimePicture(uint16_t languageId);
/// What the locale writes between the fields of a short date ("/") and of a time (":").
std::string DateSeparator(uint16_t languageId);
std::string TimeSeparator(uint16_t languageId);

/// Formats a moment with a date picture: d dd ddd dddd (day, names), M MM MMM MMMM
/// (month, names), y yy yyyy (year), H HH h hh (24- and 12-hour), m mm, s ss,
/// t tt (first letter or whole of the morning or afternoon mark), ddddd and
/// dddddd (the language's short and long date), text in single quotes kept as it
/// stands ('' is a quote); any other character is copied. Names are those of the
/// language. UTF-8 in and out.
std::string FormatDatePicture(std::string_view picture, const TLocalTime& time, uint16_t languageId);

} // namespace host
