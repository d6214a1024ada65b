#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {
struct TLocalTime;
}

namespace platform {

/// The program's own version, 1.3.10.1, packed as `VersionStringToNumber` packs it.
constexpr int32_t ProgramVersionNumber = 10310001;

/// A version text a.b.c.d as a × 10,000,000 + b × 100,000 + c × 1,000 + d; a part
/// that is no number counts 0, parts after the fourth are added as they are.
int32_t VersionStringToNumber(std::string_view text);

/// A real day count (days since 1970-01-01), so that the age of a stored day
/// number is a plain difference, also across New Year.
int32_t DayNumber(const host::TLocalTime& date);
/// Today's day number.
int32_t TodayDayNumber();
/// A stored day number as a real day count. Settings of older versions stored
/// year × 365 + month × 31 + day (700,000 and more); those are converted to the
/// day count they stand for, within the month.
int32_t DayNumberFromStored(int32_t stored);

/// The user's name as the system knows it (the full name, else the login name).
std::u16string GetUserName();

} // namespace platform
