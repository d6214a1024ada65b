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
/// The value of a date, 0 when the date is impossible.
double EncodeDateDays(int year, int month, int day);
/// The fraction of a day of a time, -1 when the time is impossible.
double EncodeTimeDays(int hour, int minute, int second, int millisecond);
/// The fields of a value, rounded to the second (milliseconds 0).
void DecodeDays(double value, host::TLocalTime& out);
/// Between the user's local time and UTC at that moment.
double LocalDaysToUtc(double local);
double UtcDaysToLocal(double utc);

/// Reads "2024-03-05T14:07:09Z", "20240305T140709" or "2024-03-05T14:07:09+01:00"
/// (a fraction of seconds is dropped). A text with "Z" or an offset is a UTC
/// moment and comes back as local time; one without is taken as local. False
/// when refused or when the value is 0.
bool ParseIsoDateTime(std::string_view text, double& out);
/// "2024-03-05T13:07:09Z": the local value converted to UTC.
std::string FormatIsoDateTime(double local);

} // namespace model
