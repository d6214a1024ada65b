#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {
struct TLocalTime;
}

namespace model {

// Date-time values of documents and fields: days since 30 December 1899 with
// the time of day as the fraction, local time unless said otherwise.

double NowAsDays();
/// A date of the calendar the values cover: years 1 to 9999.
bool IsPossibleDate(int year, int month, int day);
/// The value of a date, 0 when the date is impossible (0 is also 1899-12-30: ask
/// IsPossibleDate where the difference matters).
double EncodeDateDays(int year, int month, int day);
/// The fraction of a day of a time, -1 when the time is impossible.
double EncodeTimeDays(int hour, int minute, int second, int millisecond);
/// The fields of a value, rounded to the second (milliseconds 0); a value outside
/// the years 1 to 9999 is taken as the nearest end.
void DecodeDays(double value, host::TLocalTime& out);
/// Between the user's local time and UTC at that moment.
double LocalDaysToUtc(double local);
double UtcDaysToLocal(double utc);

/// Reads "2024-03-05T14:07:09Z", "20240305T140709" or "2024-03-05T14:07:09+01:00"
/// (a fraction of seconds is dropped). A text with "Z" or an offset is a UTC
/// moment and comes back as local time; one without is taken as local. False
/// when refused: an impossible date or time, a bad offset, or a moment whose
/// local date falls outside the years 1 to 9999.
bool ParseIsoDateTime(std::string_view text, double& out);
/// "2024-03-05T13:07:09Z": the local value converted to UTC; the year always has
/// four digits.
std::string FormatIsoDateTime(double local);

} // namespace model
