#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// A calendar moment with the fields a picture can show.
struct TPictureMoment {
    int Year = 1900;
    int Month = 1;     // 1..12
    int Day = 1;       // 1..31
    int DayOfWeek = 1; // 0 Sunday .. 6 Saturday
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

/// Formats a moment with a picture of the system's date and time letters:
/// d dd (day), ddd dddd (day name), M MM (month), MMM MMMM (month name), y yy
/// (year in the century), yyy and longer (the whole year), g gg (era), h hh
/// (12-hour clock), H HH (24-hour clock), m mm, s ss, t (first letter of the
/// morning or afternoon mark) and tt (the whole mark). Text in single quotes is
/// kept as it stands ('' inside it is one quote); any other character is
/// copied. Names come from the locale of `languageId`, or of the user when the
/// language is unknown.
std::u16string FormatDateTimePicture(std::u16string_view picture, const TPictureMoment& moment, uint16_t languageId);

/// The pictures and separators a locale writes dates and times with, in the
/// letters above.
struct TLocaleDatePictures {
    std::u16string ShortDate; // "dd/MM/yyyy" in French
    std::u16string LongDate;  // "dddd d MMMM yyyy" in French
    std::u16string Time;      // "HH:mm:ss" in French
    std::u16string DateSeparator;
    std::u16string TimeSeparator;
};

/// The pictures of a language's locale; the user's locale when the language is unknown.
const TLocaleDatePictures& LocaleDatePictures(uint16_t languageId);
/// The pictures of the user's locale.
const TLocaleDatePictures& UserDatePictures();

/// True when ICU knows a locale for the language (a language the system's date
/// formatting would accept).
bool IsDateLanguageKnown(uint16_t languageId);

} // namespace host
