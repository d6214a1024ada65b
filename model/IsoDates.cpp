#include "model/IsoDates.h"

#include "host/locale/DateTimeFormat.h"

#include <cmath>
#include <cstdio>

namespace model {

// 1899-12-30 is 25569 days before 1970-01-01.
constexpr int64_t UnixEpochDays = 25569;

static bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

double EncodeDateDays(int year, int month, int day)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return 0;
    const int length = lengths[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    if (day > length)
        return 0;
    return double(host::DaysFromCivil(year, month, day) + UnixEpochDays);
}

double EncodeTimeDays(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return -1;
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

void DecodeDays(double value, host::TLocalTime& out)
{
    // Rounded to the second so that 14:07:09 does not read back as 14:07:08.999.
    const int64_t totalSeconds = int64_t(std::llround(value * 86400.0));
    int64_t days = totalSeconds / 86400;
    int64_t seconds = totalSeconds % 86400;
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
    host::TLocalTime time;
    DecodeDays(local, time);
    const int64_t t = host::UnixFromLocalTime(time);
    // DecodeDays rounded to the second; what it rounded off is added back.
    const double rest = local * 86400.0 - double(std::llround(local * 86400.0));
    return FromSeconds(t) + rest / 86400.0;
}

double UtcDaysToLocal(double utc)
{
    const host::TLocalTime t = host::LocalTimeFromUnix(ToSeconds(utc));
    return EncodeDateDays(t.Year, t.Month, t.Day) + EncodeTimeDays(t.Hour, t.Minute, t.Second, 0);
}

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
            if (digits.size() != 4 || !ReadDigits(digits, hhmm))
                return false;
            offsetMinutes = int(hhmm / 100 * 60 + hhmm % 100) * (body[sign] == '-' ? -1 : 1);
            utc = true;
            body = body.substr(0, sign);
        }
    }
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
    const double date = EncodeDateDays(int(d / 10000), int(d % 10000 / 100), int(d % 100));
    const double time = EncodeTimeDays(int(tm / 10000), int(tm % 10000 / 100), int(tm % 100), 0);
    if (date == 0 || time < 0)
        return false;
    double value = date + time;
    if (utc)
        value = UtcDaysToLocal(value - offsetMinutes / 1440.0);
    out = value;
    return value != 0;
}

std::string FormatIsoDateTime(double local)
{
    host::TLocalTime f;
    DecodeDays(LocalDaysToUtc(local), f);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d-%.2d-%.2dT%.2d:%.2d:%.2dZ", f.Year, f.Month, f.Day, f.Hour, f.Minute,
                  f.Second);
    return buffer;
}

} // namespace model
