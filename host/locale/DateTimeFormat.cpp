/*
 * Converts between Unix seconds and local calendar fields, computes with plain civil dates, and
 * formats moments from UTF-8 picture strings. The pictures of a language come from ICU patterns
 * translated letter by letter, with fixed pictures where ICU offers none, and separators are cut
 * out of the result. The formatter calls itself with the language's short or long picture when it
 * meets five or more d in a row. ICU objects are created anew for each request and not cached. The
 * built-in picture lists are chosen by a group number derived from the language id.
 */
#include "host/locale/DateTimeFormat.h"

#include "host/base/Utf.h"
#include "host/locale/Language.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <ctime>
#include <memory>
#include <string>

namespace host {

// A tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2. Milliseconds
// have no place in a tm; CurrentLocalTime adds them afterwards.
static TLocalTime FromTm(const std::tm& tm)
{
    TLocalTime time;
    time.Year = tm.tm_year + 1900;
    time.Month = tm.tm_mon + 1;
    time.Day = tm.tm_mday;
    time.Hour = tm.tm_hour;
    time.Minute = tm.tm_min;
    // A leap second can arrive as 60 and is shown as 59, which keeps the field within 0 to 59.
    time.Second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    time.DayOfWeek = tm.tm_wday;
    return time;
}

TLocalTime LocalTimeFromUnix(int64_t unixSeconds)
{
    const std::time_t seconds = std::time_t(unixSeconds);
    std::tm tm{};
    ::localtime_r(&seconds, &tm);
    return FromTm(tm);
}

int64_t UnixFromLocalTime(const TLocalTime& time)
{
    std::tm tm{};
    tm.tm_year = time.Year - 1900;
    tm.tm_mon = time.Month - 1;
    tm.tm_mday = time.Day;
    tm.tm_hour = time.Hour;
    tm.tm_min = time.Minute;
    tm.tm_sec = time.Second;
    // Leaves it to mktime to find out whether daylight saving applies on that date; a fixed 0
    // would shift summer times. Fields beyond their range are carried over, so 32 January counts
    // as 1 February. DayOfWeek and Millisecond of the input play no part.
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm));
}

int64_t CurrentUnixTime()
{
    return int64_t(std::time(nullptr));
}

TLocalTime CurrentLocalTime()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    TLocalTime time = LocalTimeFromUnix(now.tv_sec);
    // Seconds and milliseconds come from the same clock reading, so they cannot disagree around a
    // change of second. The division cuts instead of rounding: 999999999 nanoseconds give 999.
    time.Millisecond = int(now.tv_nsec / 1000000);
    return time;
}

// Howard Hinnant's days-from-civil algorithm.
int64_t DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the very end. January and February
    // therefore belong to the year before.
    const int64_t y = int64_t(year) - (month <= 2 ? 1 : 0);
    // An era is 400 years, after which the calendar repeats. Integer division cuts towards zero,
    // so 399 is subtracted first for negative years: year -1 gives -400 / 400 = -1, where plain
    // division would give 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // The fraction counts the days before a month in a year that starts in March: 0 for March,
    // (153 + 2) / 5 = 31 for April, (306 + 2) / 5 = 61 for May.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Shifts the count so that 1970-01-01 is day 0. For that date y is 1969, era 4, yearOfEra 369
    // and dayOfYear 306, so dayOfEra is 134685 + 92 - 3 + 306 = 135080, and 4 * 146097 + 135080 -
    // 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// The same algorithm run backwards.
void CivilFromDays(int64_t days, int& year, int& month, int& day)
{
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365, which keeps the result within 0 to 399. On
    // the last day of an era, 146096, this is (146096 - 100 + 4 - 1) / 365 = 399, while plain
    // division would give 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula of DaysFromCivil. For day 0, dayOfYear is 306, so the month is
    // (1530 + 2) / 153 = 10, the day is 306 - 306 + 1 = 1, and 10 - 9 gives January. The year then
    // gains the 1 that was taken from January and February.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153; // 0 is March
    day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

int DayOfWeekOf(int year, int month, int day)
{
    // The remainder can be as low as -6, and adding 11 makes it positive while setting the
    // weekday. Day 0 gives 11 % 7 = 4, Thursday with Sunday as 0, and day -1 gives 10 % 7 = 3,
    // Wednesday.
    const int64_t days = DaysFromCivil(year, month, day);
    // 1970-01-01 was a Thursday.
    return int(((days % 7) + 11) % 7);
}

// The three built-in lists: every other language, US English, French.
// clang-format off
static const char* const OtherFormats[] = {
    "ddddd", "dddddd", "dd MMMM yyyy", "dd/MM/yy", "yyyy-MM-dd", "dd-MMM-yy", "dd.MM.yyyy", "dd MMM. yy",
    "MMMM yy", "MMM-yy", "dd/MM/yyyy HH:mm", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm tt",
    "dd/MM/yyyy HH:mm:ss tt", "dddd, dd MMMM yyyy, HH:mm", "dddd, dd MMMM yyyy, hh:mm tt",
    "dddd, dd MMMM yyyy, HH:mm:ss", "dddd, dd MMMM yyyy, hh:mm:ss tt", "HH:mm", "HH:mm:ss", "h:mm tt",
    "h:mm:ss tt"};
// clang-format on
// clang-format off
static const char* const UsFormats[] = {
    "ddddd", "dddddd", "MMMM dd, yyyy", "dd MMMM yyyy", "M/dd/yy", "yyyy-MM-dd", "dd-MMM-yy", "M.dd.yyyy",
    "MMM. dd, yy", "MMMM yy", "M/dd/yyyy HH:mm", "M/dd/yyyy HH:mm:ss", "M/dd/yyyy HH:mm tt",
    "M/dd/yyyy HH:mm:ss tt", "dddd, MMMM dd, yyyy, HH:mm", "dddd, MMMM dd, yyyy, hh:mm tt",
    "dddd, MMMM dd, yyyy, HH:mm:ss", "dddd, MMMM dd, yyyy, hh:mm:ss tt", "HH:mm", "HH:mm:ss", "h:mm tt",
    "h:mm:ss tt"};
// clang-format on
// clang-format off
static const char* const FrenchFormats[] = {
    "ddddd", "dddddd", "dd/MM/yy", "'le' dd/MM/yy", "dd/MM/yyyy", "'le' dd/MM/yyyy", "dd.MM.yyyy", "dd.MM.yy",
    "yy-MM-dd", "dddd d MMMM yyyy", "'le' d MMMM yyyy", "dddd, 'le' d MMMM yyyy", "'le' dddd d MMMM yyyy",
    "d MMMM, yyyy", "dd-MMM-yyyy", "dd-MMM-yy", "MMMM yyyy", "dd/MM/yyyy HH:mm:ss", "dddd, d MMMM yyyy HH:mm:ss",
    "dddd, d MMMM yyyy HH:mm", "dddd, hh:mm", "d MMMM yyyy, hh:mm", "dd-MMM-yy, hh:mm", "dddd, dd-MMM-yy hh:mm",
    "dd-MMM-yy, HH:mm", "dd-MMM-yy, HH:mm:ss", "dddd d MMMM yyyy, hh:mm", "dddd d MMMM yyyy, hh:mm:ss", "HH:mm",
    "HH:mm:ss", "hh 'h' mm"};
// clang-format on

static const TBuiltInDateTimeFormats FormatGroups[] = {
    {22, 18, 0, 18, OtherFormats},
    {22, 18, 0, 18, UsFormats},
    {31, 28, 0, 28, FrenchFormats},
};
// The rows of FormatGroups repeat the list lengths as plain numbers, so a picture added to a list
// means changing its row and its check together.
static_assert(sizeof(OtherFormats) / sizeof(OtherFormats[0]) == 22);
static_assert(sizeof(UsFormats) / sizeof(UsFormats[0]) == 22);
static_assert(sizeof(FrenchFormats) / sizeof(FrenchFormats[0]) == 31);

int DateTimeFormatGroupOf(uint16_t languageId)
{
    // Goes by the primary language, so regional variants of French share one list. US English is
    // matched by its exact id, and other kinds of English, such as 2057, get group 0.
    if (PrimaryLanguage(languageId) == 12)
        return 2;
    return languageId == 1033 ? 1 : 0;
}

const TBuiltInDateTimeFormats& BuiltInDateTimeFormats(int group)
{
    // A group outside 0 to 2 is treated as group 0, so the index stays inside the array.
    return FormatGroups[group >= 0 && group <= 2 ? group : 0];
}

// An id the table lacks, or a tag ICU rejects, gives US English here and not the user's locale.
static icu::Locale LocaleOf(uint16_t languageId)
{
    const TLanguageInfo* info = FindLanguage(languageId);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(info ? info->Tag : "en-US", status);
    return U_SUCCESS(status) ? locale : icu::Locale("en", "US");
}

// ICU pattern letters to the picture letters of date and time fields.
static std::string IcuPatternToPicture(const icu::UnicodeString& pattern)
{
    std::string utf8;
    pattern.toUTF8String(utf8);
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const char c = utf8[i];
        // Quoted text is copied with its quotes. A doubled quote needs no special case: 'o''clock'
        // is read as two quoted pieces side by side, and copying both reproduces the original
        // text.
        if (c == '\'') {
            const size_t end = utf8.find('\'', i + 1);
            const size_t stop = end == std::string::npos ? utf8.size() : end + 1;
            out.append(utf8, i, stop - i);
            i = stop;
            continue;
        }
        size_t run = 1;
        while (i + run < utf8.size() && utf8[i + run] == c)
            ++run;
        switch (c) {
        case 'd':
            out.append(run >= 2 ? "dd" : "d");
            break;
        case 'E':
        case 'c':
            out.append(run >= 4 ? "dddd" : "ddd");
            break;
        case 'M':
        case 'L':
            // Five letters mean a narrow month name in ICU. Pictures stop at MMMM, so the full
            // name is used instead.
            out.append(std::string(run > 4 ? 4 : run, 'M'));
            break;
        case 'y':
            // A single y is the whole year in ICU but only the year in the century in a picture,
            // so it must become "yyyy".
            out.append(run == 2 ? "yy" : "yyyy");
            break;
        case 'G':
            break; // no era in pictures
        case 'H':
        case 'k':
            out.append(run >= 2 ? "HH" : "H");
            break;
        case 'h':
        case 'K':
            out.append(run >= 2 ? "hh" : "h");
            break;
        case 'm':
        case 's':
            out.append(std::string(run >= 2 ? 2 : 1, c));
            break;
        case 'a':
        case 'b':
        case 'B':
            out.append("tt");
            break;
        default:
            // Letters without a picture counterpart, such as a time zone, are dropped, because the
            // formatter would copy them into the output as text. The bytes of non-ASCII characters
            // are not letters by this test and pass through unchanged.
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                break;
            out.append(utf8, i, run);
        }
        i += run;
    }
    // An era dropped from the end leaves a trailing blank or comma.
    while (!out.empty() && (out.back() == ' ' || out.back() == ','))
        out.pop_back();
    return out;
}

static std::string DatePicture(uint16_t languageId, icu::DateFormat::EStyle style, const char* fallback)
{
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, LocaleOf(languageId)));
    // This also covers a format ICU could not create: casting a null pointer gives null, and the
    // fallback is returned.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple)
        return fallback;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    const std::string picture = IcuPatternToPicture(pattern);
    // A pattern made up only of dropped fields leaves an empty picture, which is replaced by the
    // fallback as well.
    return picture.empty() ? fallback : picture;
}

std::string ShortDatePicture(uint16_t languageId)
{
    return DatePicture(languageId, icu::DateFormat::kShort, "dd/MM/yyyy");
}

std::string LongDatePicture(uint16_t languageId)
{
    return DatePicture(languageId, icu::DateFormat::kFull, "dddd d MMMM yyyy");
}

std::string TimePicture(uint16_t languageId)
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, LocaleOf(languageId)));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple)
        return "HH:mm:ss";
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    const std::string picture = IcuPatternToPicture(pattern);
    return picture.empty() ? "HH:mm:ss" : picture;
}

// The first text between two fields of a picture, when it is not quoted.
static std::string SeparatorOf(const std::string& picture, std::string_view letters, const char* fallback)
{
    // In "M/d/yy" the first field ends at 1 and the next starts at 2, leaving "/". In "HH 'h' mm"
    // the search stops at the quoted h, so the text found is a blank and a quote, and the quote
    // test below selects the fallback.
    size_t i = picture.find_first_of(letters);
    if (i == std::string::npos)
        return fallback;
    while (i < picture.size() && letters.find(picture[i]) != std::string_view::npos)
        ++i;
    const size_t start = i;
    while (i < picture.size() && letters.find(picture[i]) == std::string_view::npos)
        ++i;
    if (i >= picture.size() || i == start)
        return fallback;
    const std::string separator = picture.substr(start, i - start);
    return separator.find('\'') == std::string::npos ? separator : fallback;
}

std::string DateSeparator(uint16_t languageId)
{
    return SeparatorOf(ShortDatePicture(languageId), "dMy", "/");
}

std::string TimeSeparator(uint16_t languageId)
{
    return SeparatorOf(TimePicture(languageId), "hHms", ":");
}

namespace {
// Month and day names of one language, asked once per call of the formatter.
class TNames {
public:
    explicit TNames(uint16_t languageId)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_symbols = std::make_unique<icu::DateFormatSymbols>(LocaleOf(languageId), status);
        // Without symbols the methods below still answer: months and weekdays come out as their
        // numbers, the day mark as "AM" or "PM".
        if (U_FAILURE(status))
            m_symbols.reset();
    }
    std::string Month(int month, bool abbreviated) const
    {
        if (!m_symbols)
            return std::to_string(month);
        int32_t count = 0;
        const icu::UnicodeString* names = m_symbols->getMonths(
            count, icu::DateFormatSymbols::FORMAT,
            abbreviated ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::WIDE);
        return Pick(names, count, month - 1);
    }
    std::string Weekday(int dayOfWeek, bool abbreviated) const
    {
        if (!m_symbols)
            return std::to_string(dayOfWeek);
        int32_t count = 0;
        const icu::UnicodeString* names = m_symbols->getWeekdays(
            count, icu::DateFormatSymbols::FORMAT,
            abbreviated ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::WIDE);
        return Pick(names, count, dayOfWeek + 1); // ICU counts Sunday as 1
    }
    std::string AmPm(bool afternoon) const
    {
        if (!m_symbols)
            return afternoon ? "PM" : "AM";
        int32_t count = 0;
        const icu::UnicodeString* names = m_symbols->getAmPmStrings(count);
        return Pick(names, count, afternoon ? 1 : 0);
    }

private:
    // Turns an index outside ICU's array into an empty string. Month 0 gives index -1 and month 13
    // gives 12, which is past the end of a twelve-month list.
    static std::string Pick(const icu::UnicodeString* names, int32_t count, int index)
    {
        std::string out;
        if (names && index >= 0 && index < count)
            names[index].toUTF8String(out);
        return out;
    }
    std::unique_ptr<icu::DateFormatSymbols> m_symbols;
};
} // namespace

// Adds a zero only to one-character text: 5 gives "05", while 12 stays as it is.
static std::string TwoDigits(int value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

static std::string FirstCharacter(const std::string& text)
{
    if (text.empty())
        return text;
    size_t length = 1;
    // Continuation bytes of UTF-8 have the form 10xxxxxx, which the mask tests, so a character is
    // not cut in half. For "午後" the first three bytes are returned, which are the whole of "午".
    while (length < text.size() && (uint8_t(text[length]) & 0xC0) == 0x80)
        ++length;
    return text.substr(0, length);
}

std::string FormatDatePicture(std::string_view picture, const TLocalTime& time, uint16_t languageId)
{
    const TNames names(languageId);
    std::string out;
    size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        // Quoted text is copied literally, and a quote left open extends to the end. At 14:05 the
        // picture "hh 'h' mm" gives "02 h 05".
        if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out.push_back('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out.push_back(picture[i++]);
            }
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        // Hours 0 and 12 both become 12, and 13 becomes 1.
        const int hour12 = time.Hour % 12 == 0 ? 12 : time.Hour % 12;
        switch (c) {
        case 'd':
            // The order of the tests matters, because each takes the runs not caught by a longer
            // one; seven d still count as one long date. The nested call can end because the ICU
            // translation writes at most four d for a field, and the fixed pictures keep to four
            // as well, so it does not ask for another whole picture.
            if (run >= 6)
                out += FormatDatePicture(LongDatePicture(languageId), time, languageId);
            else if (run == 5)
                out += FormatDatePicture(ShortDatePicture(languageId), time, languageId);
            else if (run == 4)
                out += names.Weekday(time.DayOfWeek, false);
            else if (run == 3)
                out += names.Weekday(time.DayOfWeek, true);
            else
                out += run == 2 ? TwoDigits(time.Day) : std::to_string(time.Day);
            break;
        case 'M':
            if (run >= 4)
                out += names.Month(time.Month, false);
            else if (run == 3)
                out += names.Month(time.Month, true);
            else
                out += run == 2 ? TwoDigits(time.Month) : std::to_string(time.Month);
            break;
        case 'y':
            // For 2005, y gives "5" and yy gives "05". Three letters or more give the whole year.
            if (run <= 2)
                out += run == 2 ? TwoDigits(time.Year % 100) : std::to_string(time.Year % 100);
            else
                out += std::to_string(time.Year);
            break;
        case 'H':
            out += run >= 2 ? TwoDigits(time.Hour) : std::to_string(time.Hour);
            break;
        case 'h':
            out += run >= 2 ? TwoDigits(hour12) : std::to_string(hour12);
            break;
        case 'm':
            out += run >= 2 ? TwoDigits(time.Minute) : std::to_string(time.Minute);
            break;
        case 's':
            out += run >= 2 ? TwoDigits(time.Second) : std::to_string(time.Second);
            break;
        case 't': {
            // Noon counts as afternoon. A single t shows the first whole character of the mark,
            // not its first byte.
            const std::string mark = names.AmPm(time.Hour >= 12);
            out += run >= 2 ? mark : FirstCharacter(mark);
            break;
        }
        default:
            // Separators and unknown letters are copied as they stand. That includes g, which has
            // no era meaning in this formatter.
            out.append(picture.substr(i, run));
        }
        i += run;
    }
    return out;
}

} // namespace host
