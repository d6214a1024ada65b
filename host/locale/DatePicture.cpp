/*
 * Writes dates and times from picture strings and works out the pictures each locale uses. A
 * language id is resolved to an ICU locale, whose names and pictures are read on first use and
 * kept in static maps, so the references handed out stay valid. ICU patterns are translated into
 * picture letters, and the separators are then cut out of the translated pictures. The formatter
 * takes its picture from the caller and looks up only names itself.
 */
#include "host/locale/DatePicture.h"

#include "host/locale/Language.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <memory>

namespace host {

// Resolves in three steps: the tag from the language table, the user's tag for an id the table
// lacks, and the root locale for a tag ICU cannot parse.
static icu::Locale LocaleOf(uint16_t languageId)
{
    const TLanguageInfo* info = FindLanguage(languageId);
    const std::string tag = info ? std::string(info->Tag) : UserLocaleTag();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status))
        return icu::Locale::getRoot();
    return locale;
}

bool IsDateLanguageKnown(uint16_t languageId)
{
    // Asks the language table alone, not ICU. The formatter still accepts an id that fails this
    // test and then uses the names of the user's locale.
    return FindLanguage(languageId) != nullptr;
}

static std::u16string ToU16(const icu::UnicodeString& s)
{
    // The length is passed because the buffer of a UnicodeString need not end in a zero.
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), size_t(s.length()));
}

namespace {
/// Names of one locale, read from ICU once.
struct TNames {
    std::u16string Months[12];
    std::u16string ShortMonths[12];
    std::u16string Days[7];
    std::u16string ShortDays[7];
    std::u16string AmPm[2];
    std::u16string Eras[2];
};
}

static const TNames& NamesOf(uint16_t languageId)
{
    static std::map<std::string, std::unique_ptr<TNames>> cache;
    const icu::Locale locale = LocaleOf(languageId);
    // Keyed by locale name and not by language id: an unknown id means the user's locale, which
    // can change between calls, and ids that resolve to one locale share an entry.
    std::unique_ptr<TNames>& slot = cache[locale.getName()];
    if (slot)
        return *slot;
    slot = std::make_unique<TNames>();
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    // The slot is already filled at this point, so a failure leaves a cached set of empty names.
    // Formatting then writes nothing for names, and later calls do not ask ICU again.
    if (U_FAILURE(status))
        return *slot;
    int32_t count = 0;
    const icu::UnicodeString* months = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT,
                                                         icu::DateFormatSymbols::WIDE);
    // The second bound protects the fixed array, whatever count ICU reports.
    for (int32_t i = 0; i < count && i < 12; ++i)
        slot->Months[i] = ToU16(months[i]);
    months = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    for (int32_t i = 0; i < count && i < 12; ++i)
        slot->ShortMonths[i] = ToU16(months[i]);
    // ICU's weekday arrays start at index 1 with Sunday.
    const icu::UnicodeString* days = symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT,
                                                         icu::DateFormatSymbols::WIDE);
    // Entry 1, Sunday, lands in Days[0] and entry 7, Saturday, in Days[6], matching the 0 to 6 of
    // DayOfWeek.
    for (int32_t i = 1; i < count && i <= 7; ++i)
        slot->Days[i - 1] = ToU16(days[i]);
    days = symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    for (int32_t i = 1; i < count && i <= 7; ++i)
        slot->ShortDays[i - 1] = ToU16(days[i]);
    const icu::UnicodeString* ampm = symbols.getAmPmStrings(count);
    for (int32_t i = 0; i < count && i < 2; ++i)
        slot->AmPm[i] = ToU16(ampm[i]);
    const icu::UnicodeString* eras = symbols.getEras(count);
    for (int32_t i = 0; i < count && i < 2; ++i)
        slot->Eras[i] = ToU16(eras[i]);
    return *slot;
}

// Pads the magnitude and puts the sign in front, so -5 with two digits gives "-05" and not "0-5".
// Numbers longer than minDigits are not cut.
static void AppendNumber(std::u16string& out, int value, int minDigits)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    while (int(digits.size()) < minDigits)
        digits.insert(digits.begin(), '0');
    if (value < 0)
        out.push_back(u'-');
    for (char c : digits)
        out.push_back(char16_t(c));
}

std::u16string FormatDateTimePicture(std::u16string_view picture, const TPictureMoment& moment, uint16_t languageId)
{
    const TNames& names = NamesOf(languageId);
    std::u16string out;
    size_t i = 0;
    while (i < picture.size()) {
        const char16_t c = picture[i];
        // Quoted text is copied without its outer quotes, and a quote that is not closed runs to
        // the end of the picture. At 15 hours, "h 'o''clock'" gives "3 o'clock".
        if (c == u'\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == u'\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
                        out.push_back(u'\'');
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
        // The length of a run of equal characters selects the form of a field, so "ddd" is one
        // field and not three.
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        const int n = int(run);
        // Out-of-range values fall back to the first name to keep the array index valid. Only
        // names are affected: the numeric forms print the value as it was given.
        const int month = (moment.Month >= 1 && moment.Month <= 12) ? moment.Month - 1 : 0;
        const int weekday = (moment.DayOfWeek >= 0 && moment.DayOfWeek <= 6) ? moment.DayOfWeek : 0;
        // Midnight and noon both show as 12, and 15 becomes 3.
        const int hour12 = moment.Hour % 12 == 0 ? 12 : moment.Hour % 12;
        const std::u16string& mark = names.AmPm[moment.Hour >= 12 ? 1 : 0];
        switch (c) {
        case u'd':
            if (n <= 2)
                AppendNumber(out, moment.Day, n);
            else
                out += n == 3 ? names.ShortDays[weekday] : names.Days[weekday];
            break;
        case u'M':
            if (n <= 2)
                AppendNumber(out, moment.Month, n);
            else
                out += n == 3 ? names.ShortMonths[month] : names.Months[month];
            break;
        case u'y':
            // The century is cut off for one or two letters: 2005 gives "5" for y and "05" for yy.
            // Three letters or more write 2005 in full.
            if (n <= 2)
                AppendNumber(out, moment.Year % 100, n);
            else
                AppendNumber(out, moment.Year, 1);
            break;
        case u'g':
            // ICU lists the era before year 1 first, so year 0 and negative years take entry 0.
            // The run length makes no difference here.
            out += names.Eras[moment.Year > 0 ? 1 : 0];
            break;
        case u'h':
            AppendNumber(out, hour12, n >= 2 ? 2 : 1);
            break;
        case u'H':
            AppendNumber(out, moment.Hour, n >= 2 ? 2 : 1);
            break;
        case u'm':
            AppendNumber(out, moment.Minute, n >= 2 ? 2 : 1);
            break;
        case u's':
            AppendNumber(out, moment.Second, n >= 2 ? 2 : 1);
            break;
        case u't':
            if (n == 1) {
                // The mark is empty when the names could not be loaded, and taking its first unit
                // would then be invalid.
                if (!mark.empty())
                    out.push_back(mark[0]);
            } else {
                out += mark;
            }
            break;
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

// ICU patterns use other letters than the system's pictures: y is the whole
// year, E the day name, a the morning or afternoon mark, L a stand-alone month.
static std::u16string PictureFromIcuPattern(const icu::UnicodeString& pattern)
{
    const std::u16string p = ToU16(pattern);
    std::u16string out;
    size_t i = 0;
    while (i < p.size()) {
        const char16_t c = p[i];
        // Quoted text passes through with its quotes, since pictures quote in the same way. In "d
        // 'de' MMMM" the quote opens at 2 and closes at 5, so four characters are copied and
        // reading goes on at 6. The min keeps an unclosed quote inside the string.
        if (c == u'\'') {
            size_t end = i + 1;
            while (end < p.size()) {
                if (p[end] == u'\'') {
                    if (end + 1 < p.size() && p[end + 1] == u'\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            out.append(p, i, std::min(end + 1, p.size()) - i);
            i = end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < p.size() && p[i + run] == c)
            ++run;
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        switch (c) {
        case u'y':
        case u'u':
        case u'Y':
            // A single ICU y is the whole year, while a single picture y would show only the year
            // in the century. Every run length except two therefore becomes "yyyy".
            out += run == 2 ? u"yy" : u"yyyy";
            break;
        case u'M':
        case u'L':
            // Pictures have no form longer than MMMM, so ICU's five-letter narrow month becomes
            // the full name.
            out.append(std::min<size_t>(run, 4), u'M');
            break;
        case u'd':
            out.append(std::min<size_t>(run, 2), u'd');
            break;
        case u'E':
        case u'c':
        case u'e':
            // One to three letters mean the short day name in ICU, so a single E must widen to
            // "ddd"; a shorter run of d would print the day number.
            out += run >= 4 ? u"dddd" : u"ddd";
            break;
        case u'a':
        case u'b':
        case u'B':
            out += u"tt";
            break;
        case u'h':
        case u'K':
            out.append(std::min<size_t>(run, 2), u'h');
            break;
        case u'H':
        case u'k':
            out.append(std::min<size_t>(run, 2), u'H');
            break;
        case u'm':
        case u's':
            out.append(std::min<size_t>(run, 2), c);
            break;
        default:
            // Characters outside a to z and A to Z are kept, so "y年M月d日" becomes "yyyy年M月d日". A
            // dropped letter takes the blank before it along: "d MMMM y G" becomes "d MMMM yyyy".
            if (!letter)
                out.append(run, c);
            else if (!out.empty() && out.back() == u' ')
                out.pop_back(); // a field the pictures cannot show, such as a time zone
            break;
        }
        i += run;
    }
    while (!out.empty() && out.back() == u' ')
        out.pop_back();
    return out;
}

static std::u16string PatternOf(icu::DateFormat* format)
{
    // Only SimpleDateFormat can give out its pattern. Other formats yield an empty picture, for
    // which SeparatorOf returns its fallback.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format);
    if (!simple)
        return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return PictureFromIcuPattern(pattern);
}

// The first run of characters between two date letters of a short date.
static std::u16string SeparatorOf(const std::u16string& picture, const std::u16string& letters,
                                  const char16_t* fallback)
{
    // Skips the first field, then collects up to the next one. In "dd/MM/yyyy" the first field
    // ends at 2 and the next letter is at 3, which leaves "/". The fallback is used when there is
    // no second field or when the text between holds a quote.
    size_t i = picture.find_first_of(letters);
    if (i == std::u16string::npos)
        return fallback;
    while (i < picture.size() && letters.find(picture[i]) != std::u16string::npos)
        ++i;
    const size_t start = i;
    while (i < picture.size() && letters.find(picture[i]) == std::u16string::npos)
        ++i;
    if (i >= picture.size() || i == start)
        return fallback;
    std::u16string separator = picture.substr(start, i - start);
    if (separator.find(u'\'') != std::u16string::npos)
        return fallback;
    return separator;
}

const TLocaleDatePictures& LocaleDatePictures(uint16_t languageId)
{
    static std::map<std::string, std::unique_ptr<TLocaleDatePictures>> cache;
    const icu::Locale locale = LocaleOf(languageId);
    std::unique_ptr<TLocaleDatePictures>& slot = cache[locale.getName()];
    if (slot)
        return *slot;
    slot = std::make_unique<TLocaleDatePictures>();
    std::unique_ptr<icu::DateFormat> shortDate(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    std::unique_ptr<icu::DateFormat> longDate(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
    // The literal pictures stand in only when ICU creates no format object at all.
    slot->ShortDate = shortDate ? PatternOf(shortDate.get()) : u"dd/MM/yyyy";
    slot->LongDate = longDate ? PatternOf(longDate.get()) : u"dddd d MMMM yyyy";
    slot->Time = time ? PatternOf(time.get()) : u"HH:mm:ss";
    // Both separators are read from the pictures just stored, so these two lines must stay after
    // the assignments above.
    slot->DateSeparator = SeparatorOf(slot->ShortDate, u"dMy", u"/");
    slot->TimeSeparator = SeparatorOf(slot->Time, u"hHms", u":");
    return *slot;
}

const TLocaleDatePictures& UserDatePictures()
{
    // The user's language is asked for on each call, so a change shows up at the next one. A
    // reference obtained earlier still describes the old locale.
    return LocaleDatePictures(UserDefaultLanguageId());
}

} // namespace host
