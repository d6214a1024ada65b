#include "platform/system/SystemHelpers.h"

#include "host/base/Utf.h"
#include "host/locale/DateTimeFormat.h"
#include "host/shell/Folders.h"

#include <cstdlib>
#include <string>

namespace platform {

int32_t VersionStringToNumber(std::string_view text)
{
    static const int32_t Weights[] = {10000000, 100000, 1000, 1};
    int64_t total = 0;
    size_t index = 0;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string part(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        char* end = nullptr;
        const long value = part.empty() ? 0 : std::strtol(part.c_str(), &end, 10);
        const int64_t number = (part.empty() || *end != '\0') ? 0 : value;
        total += number * (index < 4 ? Weights[index] : 1);
        ++index;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (total > INT32_MAX)
        return INT32_MAX;
    return total < INT32_MIN ? INT32_MIN : int32_t(total);
}

int32_t DayNumber(const host::TLocalTime& date)
{
    return int32_t(host::DaysFromCivil(date.Year, date.Month, date.Day));
}

int32_t TodayDayNumber()
{
    return DayNumber(host::CurrentLocalTime());
}

int32_t DayNumberFromStored(int32_t stored)
{
    // The old form reaches 700,000 in the year 1918; real day counts stay far below.
    if (stored < 700000)
        return stored;
    // year × 365 + month × 31 + day, with month × 31 + day in 32..403. The form is
    // not one-to-one (31 December equals 7 January of the next year); either
    // reading is good enough for ages counted in days.
    const int32_t year = (stored - 32) / 365;
    const int32_t rest = stored - year * 365;
    const int32_t month = (rest - 1) / 31;
    const int32_t day = rest - month * 31;
    return int32_t(host::DaysFromCivil(year, month, day));
}

std::u16string GetUserName()
{
    return host::Utf8ToUtf16(host::UserFullName());
}

} // namespace platform
