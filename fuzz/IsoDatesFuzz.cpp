// Reads any bytes as an ISO 8601 date-time text. What is accepted is written back with a
// four-digit year, and that text reads again as the same moment; the same bytes taken as a
// day value decode to a date of the calendar.

#include "host/locale/DateTimeFormat.h"
#include "model/IsoDates.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

static bool InitOnce()
{
    // The tests' zone: summer time and the local mean time of old dates both apply.
    ::setenv("TZ", "Europe/Paris", 1);
    ::tzset();
    return true;
}

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Day values of 0001-01-02 and 9999-12-30: within a day of the calendar's ends a moment's
// UTC form may fall outside it.
constexpr double SafeFirst = -693592;
constexpr double SafeLast = 2958464;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = InitOnce();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    double value = 0;
    if (model::ParseIsoDateTime(text, value) && value > SafeFirst && value < SafeLast) {
        const std::string written = model::FormatIsoDateTime(value);
        Check(written.size() == 20 && written[4] == '-' && written[19] == 'Z');
        double back = 0;
        Check(model::ParseIsoDateTime(written, back));
        // A local time that summer time skips comes back an hour away, then stays.
        Check(std::fabs(back - value) <= 3601.0 / 86400.0);
        Check(model::FormatIsoDateTime(back) == written);
    }
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        host::TLocalTime fields;
        model::DecodeDays(raw, fields);
        Check(model::IsPossibleDate(fields.Year, fields.Month, fields.Day));
        Check(fields.Hour >= 0 && fields.Hour < 24 && fields.Minute >= 0 && fields.Minute < 60);
        Check(model::FormatIsoDateTime(raw).size() == 20);
    }
    return 0;
}
