/*
 * Converts a moment between three forms: a day value with the time as its fraction, calendar
 * fields, and ISO text. Parsing checks the digits, builds a day value and, for a text with a zone,
 * passes it through UtcToLocal; formatting runs LocalDaysToUtc and then DecodeDays. Conversions
 * between local time and UTC go by way of whole Unix seconds and the host's time functions.
 */
#include "model/IsoDates.h"

#include "host/locale/DateTimeFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace model {

// 1899-12-30 is 25569 days before 1970-01-01.
constexpr int64_t UnixEpochDays = 25569;

// The calendar's range as day values: 0001-01-01, and the day after 9999-12-31.
constexpr int64_t FirstDay = -693593;
constexpr int64_t EndDay = 2958466;

static bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool IsPossibleDate(int year, int month, int day)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // The month was checked first, so the index stays within 0 to 11. February gains its 29th day
    // in 2000 and 2024 but not in 1900.
    return day <= lengths[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

double EncodeDateDays(int year, int month, int day)
{
    if (!IsPossibleDate(year, month, day))
        return 0;
    return double(host::DaysFromCivil(year, month, day) + UnixEpochDays);
}

double EncodeTimeDays(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return -1;
    // Valid times give 0 up to just below 1, so -1 cannot be mistaken for one: 18:00 gives 0.75.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

// A value held to the calendar's range; not-a-number counts as 0.
static double CalendarValue(double value)
{
    if (std::isnan(value))
        return 0;
    // The upper end is 23:59:59 on 9999-12-31, so rounding to the second cannot carry into year
    // 10000.
    return std::clamp(value, double(FirstDay), double(EndDay) - 1.0 / 86400.0);
}

void DecodeDays(double value, host::TLocalTime& out)
{
    // Rounded to the second so that 14:07:09 does not read back as 14:07:08.999.
    const int64_t totalSeconds = int64_t(std::llround(CalendarValue(value) * 86400.0));
    int64_t days = totalSeconds / 86400;
    int64_t seconds = totalSeconds % 86400;
    // Division truncates toward zero, so moments before day 0 need a borrowed day: -0.25 is -21600
    // seconds, which becomes day -1 with 64800 seconds, or 18:00 on 1899-12-29.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    host::CivilFromDays(days - UnixEpochDays, out.Year, out.Month, out.Day);
    out.DayOfWeek = host::DayOfWeekOf(out.Year, out.Month, out.Day);
    out.Hour = int(seconds / 3600);
    out.Minute = int(seconds / 60 % 60);
    out.Second = int(seconds % 60);
    out.Millisecond = 0;
}

static int64_t ToSeconds(double days)
{
    return int64_t(std::llround((days - double(UnixEpochDays)) * 86400.0));
}

static double FromSeconds(int64_t seconds)
{
    return double(seconds) / 86400.0 + double(UnixEpochDays);
}

double NowAsDays()
{
    return UtcDaysToLocal(FromSeconds(host::CurrentUnixTime()));
}

double LocalDaysToUtc(double local)
{
    local = CalendarValue(local);
    host::TLocalTime time;
    DecodeDays(local, time);
    // The host takes whole seconds only. For 9.7 seconds DecodeDays gives 10, so the rest added
    // below is -0.3.
    const int64_t t = host::UnixFromLocalTime(time);
    // DecodeDays rounded to the second; what it rounded off is added back.
    const double rest = local * 86400.0 - double(std::llround(local * 86400.0));
    return FromSeconds(t) + rest / 86400.0;
}

// The local value of a UTC moment; false when the local date lies outside the calendar.
static bool UtcToLocal(double utc, double& local)
{
    // A day's margin at each end lets through moments whose offset brings the local date back into
    // the calendar. The negated test also refuses not-a-number.
    if (!(utc >= double(FirstDay - 1) && utc <= double(EndDay + 1)))
        return false;
    const host::TLocalTime t = host::LocalTimeFromUnix(ToSeconds(utc));
    if (!IsPossibleDate(t.Year, t.Month, t.Day))
        return false;
    local = EncodeDateDays(t.Year, t.Month, t.Day) + EncodeTimeDays(t.Hour, t.Minute, t.Second, 0);
    return true;
}

double UtcDaysToLocal(double utc)
{
    double local = 0;
    // When the local date leaves the calendar, the clamped UTC value is returned unshifted.
    return UtcToLocal(CalendarValue(utc), local) ? local : CalendarValue(utc);
}

// Takes digits only, no sign or space. Callers check the length first (4, 6 or 8), so the sum
// cannot overflow.
static bool ReadDigits(std::string_view text, int64_t& out)
{
    if (text.empty())
        return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool ParseIsoDateTime(std::string_view text, double& out)
{
    out = 0;
    const size_t t = text.find('T');
    bool utc = false;
    int offsetMinutes = 0;
    std::string_view body = text;
    if (!body.empty() && (body.back() == 'Z' || body.back() == 'z')) {
        utc = true;
        body.remove_suffix(1);
    } else if (t != std::string_view::npos) {
        // A sign after the time starts an offset from UTC: "+01:00", "-0500".
        const size_t sign = body.find_first_of("+-", t);
        if (sign != std::string_view::npos) {
            std::string digits;
            for (char c : body.substr(sign + 1))
                if (c != ':')
                    digits.push_back(c);
            int64_t hhmm = 0;
            if (digits.size() != 4 || !ReadDigits(digits, hhmm) || hhmm / 100 > 23 || hhmm % 100 > 59)
                return false;
            offsetMinutes = int(hhmm / 100 * 60 + hhmm % 100) * (body[sign] == '-' ? -1 : 1);
            utc = true;
            body = body.substr(0, sign);
        }
    }
    // Both spellings reduce to one: "2024-03-05T14:07:09" becomes "20240305T140709".
    std::string clean;
    for (char c : body)
        if (c != ':' && c != '-')
            clean.push_back(c);
    if (clean.empty())
        return false;
    const size_t split = clean.find('T');
    if (split == std::string::npos)
        return false;
    std::string datePart = clean.substr(0, split);
    std::string timePart = clean.substr(split + 1);
    const size_t dot = timePart.find('.');
    if (dot != std::string::npos)
        timePart.resize(dot);
    int64_t d = 0;
    int64_t tm = 0;
    if (datePart.size() != 8 || timePart.size() != 6 || !ReadDigits(datePart, d) || !ReadDigits(timePart, tm))
        return false;
    // 20240305 splits into 2024, 3 and 5, and 140709 into 14, 7 and 9.
    const int year = int(d / 10000), month = int(d % 10000 / 100), day = int(d % 100);
    const double time = EncodeTimeDays(int(tm / 10000), int(tm % 10000 / 100), int(tm % 100), 0);
    if (!IsPossibleDate(year, month, day) || time < 0)
        return false;
    // 1899-12-30 is day 0: a real date, which only the refusal above tells from an impossible one.
    double value = EncodeDateDays(year, month, day) + time;
    // The offset is subtracted to reach UTC: 14:07:09+01:00 is 13:07:09 UTC.
    if (utc && !UtcToLocal(value - offsetMinutes / 1440.0, value))
        return false;
    out = value;
    return true;
}

std::string FormatIsoDateTime(double local)
{
    host::TLocalTime f;
    // The shift to UTC may pass the calendar's end; DecodeDays clamps again, which keeps the year
    // to four digits.
    DecodeDays(LocalDaysToUtc(local), f);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2dZ", f.Year, f.Month, f.Day, f.Hour,
                  f.Minute, f.Second);
    return buffer;
}

} // namespace model
