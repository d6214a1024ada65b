/*
 * Translates between Windows language identifiers, locale tags, document tags and code pages, and
 * derives the user's locale conventions from them. One static table is searched in row order, with
 * a forgiving lookup for locales (unknown regions fall back to the language's first row) and a
 * stricter one for the tags of documents. The user's language comes from a pinned tag or else the
 * environment, is resolved through the forgiving lookup and is cached per thread until the next
 * pinning. The measurement system and number separators then come from ICU, asked with the tag of
 * the row that was found.
 */
#include "host/locale/Language.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

namespace host {

// Windows language identifiers with their BCP-47 tags (for the locale services),
// their ANSI code pages and the tags that document formats write (nullptr: the
// formats know no tag for the identifier). Languages whose script has no 8-bit
// Windows code page carry 0. Rows are in identifier order within each primary
// language, so that a primary language's first row is its default.
// clang-format off
static const TLanguageInfo Languages[] = {
    {0x0401, "ar-SA", 1256, "ar-SA"}, {0x0801, "ar-IQ", 1256, "ar-IQ"}, {0x0C01, "ar-EG", 1256, "ar-EG"},
    {0x1001, "ar-LY", 1256, "ar-LY"}, {0x1401, "ar-DZ", 1256, "ar-DZ"}, {0x1801, "ar-MA", 1256, "ar-MA"},
    {0x1C01, "ar-TN", 1256, "ar-TN"}, {0x2001, "ar-OM", 1256, "ar-OM"}, {0x2401, "ar-YE", 1256, "ar-YE"},
    {0x2801, "ar-SY", 1256, "ar-SY"}, {0x2C01, "ar-JO", 1256, "ar-JO"}, {0x3001, "ar-LB", 1256, "ar-LB"},
    {0x3401, "ar-KW", 1256, "ar-KW"}, {0x3801, "ar-AE", 1256, "ar-AE"}, {0x3C01, "ar-BH", 1256, "ar-BH"},
    {0x4001, "ar-QA", 1256, "ar-QA"},
    {0x0402, "bg-BG", 1251, "bg-BG"},
    {0x0403, "ca-ES", 1252, "ca-AD"},
    {0x0404, "zh-TW", 950, "zh-TW"}, {0x0804, "zh-CN", 936, "zh-CN"}, {0x0C04, "zh-HK", 950, "zh-HK"},
    {0x1004, "zh-SG", 936, "zh-SG"}, {0x1404, "zh-MO", 950, "zh-MO"},
    {0x0405, "cs-CZ", 1250, "cs-CZ"},
    {0x0406, "da-DK", 1252, "da-DK"},
    {0x0407, "de-DE", 1252, "de-DE"}, {0x0807, "de-CH", 1252, "de-CH"}, {0x0C07, "de-AT", 1252, "de-AT"},
    {0x1007, "de-LU", 1252, "de-LU"}, {0x1407, "de-LI", 1252, "de-LI"},
    {0x0408, "el-GR", 1253, "el-GR"},
    {0x0409, "en-US", 1252, "en-US"}, {0x0809, "en-GB", 1252, "en-GB"}, {0x0C09, "en-AU", 1252, "en-AU"},
    {0x1009, "en-CA", 1252, "en-CA"}, {0x1409, "en-NZ", 1252, "en-NZ"}, {0x1809, "en-IE", 1252, "en-IE"},
    {0x1C09, "en-ZA", 1252, "en-ZA"}, {0x2009, "en-JM", 1252, "en-JA"}, {0x2409, "en-029", 1252, "en-CB"},
    {0x2809, "en-BZ", 1252, "en-BZ"}, {0x2C09, "en-TT", 1252, "en-TT"}, {0x3009, "en-ZW", 1252, "en-ZW"},
    {0x3409, "en-PH", 1252, "en-PH"}, {0x4009, "en-IN", 1252, "en-IN"}, {0x4409, "en-MY", 1252, "en-MY"},
    {0x4809, "en-SG", 1252, "en-SG"},
    {0x040A, "es-ES-u-co-trad", 1252, "es-ES-ts"}, {0x080A, "es-MX", 1252, "es-MX"},
    {0x0C0A, "es-ES", 1252, "es-ES"}, {0x100A, "es-GT", 1252, "es-GT"}, {0x140A, "es-CR", 1252, "es-CR"},
    {0x180A, "es-PA", 1252, "es-PA"}, {0x1C0A, "es-DO", 1252, "es-DO"}, {0x200A, "es-VE", 1252, "es-VE"},
    {0x240A, "es-CO", 1252, "es-CO"}, {0x280A, "es-PE", 1252, "es-PE"}, {0x2C0A, "es-AR", 1252, "es-AR"},
    {0x300A, "es-EC", 1252, "es-EC"}, {0x340A, "es-CL", 1252, "es-CL"}, {0x380A, "es-UY", 1252, "es-UR"},
    {0x3C0A, "es-PY", 1252, "es-PY"}, {0x400A, "es-BO", 1252, "es-BO"}, {0x440A, "es-SV", 1252, "es-SV"},
    {0x480A, "es-HN", 1252, "es-HN"}, {0x4C0A, "es-NI", 1252, "es-NI"}, {0x500A, "es-PR", 1252, "es-PR"},
    {0x540A, "es-US", 1252, "es-US"},
    {0x040B, "fi-FI", 1252, "fi-FI"},
    {0x040C, "fr-FR", 1252, "fr-FR"}, {0x080C, "fr-BE", 1252, "fr-BE"}, {0x0C0C, "fr-CA", 1252, "fr-CA"},
    {0x100C, "fr-CH", 1252, "fr-CH"}, {0x140C, "fr-LU", 1252, "fr-LU"}, {0x180C, "fr-MC", 1252, "fr-MC"},
    {0x040D, "he-IL", 1255, "he-IL"},
    {0x040E, "hu-HU", 1250, "hu-HU"},
    {0x040F, "is-IS", 1252, "is-IS"},
    {0x0410, "it-IT", 1252, "it-IT"}, {0x0810, "it-CH", 1252, "it-CH"},
    {0x0411, "ja-JP", 932, "ja-JP"},
    {0x0412, "ko-KR", 949, "ko-KR"},
    {0x0413, "nl-NL", 1252, "nl-NL"}, {0x0813, "nl-BE", 1252, "nl-BE"},
    {0x0414, "nb-NO", 1252, "nb-NO"}, {0x0814, "nn-NO", 1252, "nn-NO"},
    {0x0415, "pl-PL", 1250, "pl-PL"},
    {0x0416, "pt-BR", 1252, "pt-BR"}, {0x0816, "pt-PT", 1252, "pt-PT"},
    {0x0417, "rm-CH", 1252, nullptr},
    {0x0418, "ro-RO", 1250, "ro-RO"},
    {0x0419, "ru-RU", 1251, "ru-RU"},
    {0x041A, "hr-HR", 1250, "hr-HR"}, {0x081A, "sr-Latn-CS", 1250, "sr-SP-Latn"},
    {0x0C1A, "sr-Cyrl-CS", 1251, "sr-SP-Cyrl"}, {0x101A, "hr-BA", 1250, "hr-BA"},
    {0x141A, "bs-Latn-BA", 1250, nullptr},
    {0x041B, "sk-SK", 1250, "sk-SK"},
    {0x041C, "sq-AL", 1250, "sq-AL"},
    {0x041D, "sv-SE", 1252, "sv-SE"}, {0x081D, "sv-FI", 1252, "sv-FI"},
    {0x041E, "th-TH", 874, "th-TH"},
    {0x041F, "tr-TR", 1254, "tr-TR"},
    {0x0420, "ur-PK", 1256, "ur-PK"}, {0x0820, "ur-IN", 1256, "tr-IN"},
    {0x0421, "id-ID", 1252, "id-ID"},
    {0x0422, "uk-UA", 1251, "uk-UA"},
    {0x0423, "be-BY", 1251, "be-BY"},
    {0x0424, "sl-SI", 1250, "sl-SI"},
    {0x0425, "et-EE", 1257, "et-EE"},
    {0x0426, "lv-LV", 1257, "lv-LV"},
    {0x0427, "lt-LT", 1257, "lt-LT"},
    {0x0428, "tg-Cyrl-TJ", 1251, "tg-TJ-Cyrl"},
    {0x0429, "fa-IR", 1256, "fa-IR"},
    {0x042A, "vi-VN", 1258, "vi-VN"},
    {0x042B, "hy-AM", 0, "hy-AM"},
    {0x042C, "az-Latn-AZ", 1254, "az-AZ-Latn"}, {0x082C, "az-Cyrl-AZ", 1251, "az-AZ-Cyrl"},
    {0x042D, "eu-ES", 1252, "eu-ES"},
    {0x042F, "mk-MK", 1251, "mk-MK"},
    {0x0432, "tn-ZA", 1252, "tn-ZA"},
    {0x0434, "xh-ZA", 1252, "xh-ZA"},
    {0x0435, "zu-ZA", 1252, "zu-ZA"},
    {0x0436, "af-ZA", 1252, "af-ZA"},
    {0x0437, "ka-GE", 0, "ka-GE"},
    {0x0438, "fo-FO", 1252, "fo-FO"},
    {0x0439, "hi-IN", 0, "hi-IN"},
    {0x043A, "mt-MT", 0, "mt-MT"},
    {0x043B, "se-SE", 1252, "se-SE"},
    {0x083C, "ga-IE", 1252, "ga-IE"},
    {0x043E, "ms-MY", 1252, "ms-MY"}, {0x083E, "ms-BN", 1252, "ms-BN"},
    {0x043F, "kk-KZ", 1251, "kk-KZ"},
    {0x0440, "ky-KG", 1251, "ky-KG"},
    {0x0441, "sw-KE", 1252, "sw-KE"},
    {0x0442, "tk-TM", 1250, "tk-TM"},
    {0x0443, "uz-Latn-UZ", 1254, "uz-UZ-Latn"}, {0x0843, "uz-Cyrl-UZ", 1251, "uz-UZ-Cyrl"},
    {0x0444, "tt-RU", 1251, "tt-RU"},
    {0x0445, "bn-IN", 0, "bn-IN"},
    {0x0446, "pa-IN", 0, "pa-IN"},
    {0x0447, "gu-IN", 0, "gu-IN"},
    {0x0448, "or-IN", 0, "or-IN"},
    {0x0449, "ta-IN", 0, "ta-IN"},
    {0x044A, "te-IN", 0, "te-IN"},
    {0x044B, "kn-IN", 0, "kn-IN"},
    {0x044C, "ml-IN", 0, "ml-IN"},
    {0x044D, "as-IN", 0, "as-IN"},
    {0x044E, "mr-IN", 0, "mr-IN"},
    {0x044F, "sa-IN", 0, "sa-IN"},
    {0x0850, "mn-Mong-CN", 1251, "mn-MN"},
    {0x0451, "bo-CN", 0, "bo-CN"}, {0x0851, "dz-BT", 0, "bo-BT"},
    {0x0452, "cy-GB", 1252, "cy-GB"},
    {0x0453, "km-KH", 0, "km-KH"},
    {0x0454, "lo-LA", 0, "lo-LA"},
    {0x0456, "gl-ES", 1252, "gl-ES"},
    {0x0457, "kok-IN", 0, "kok-IN"},
    {0x045A, "syr-SY", 0, "syr-SY"},
    {0x045B, "si-LK", 0, "si-LK"},
    {0x045D, "iu-Cans-CA", 0, "iu-CA-Cans"},
    {0x045E, "am-ET", 0, "am-ET"},
    {0x085F, "tzm-Latn-DZ", 1252, "ber-DZ"},
    {0x0461, "ne-NP", 0, "ne-NP"},
    {0x0462, "fy-NL", 1252, "fy-NL"},
    {0x0463, "ps-AF", 0, "ps-AF"},
    {0x0464, "fil-PH", 1252, "fil-PH"},
    {0x0465, "dv-MV", 0, "div-MV"},
    {0x0468, "ha-Latn-NG", 1252, "ha-NG-Latn"},
    {0x046A, "yo-NG", 1252, "yo-NG"},
    {0x046B, "quz-BO", 1252, "quz-BO"}, {0x086B, "quz-EC", 1252, "quz-EC"},
    {0x0C6B, "quz-PE", 1252, "quz-PE"},
    {0x046E, "lb-LU", 1252, nullptr},
    {0x0476, "la", 1252, "la-Latn"},
    {0x0478, "ii-CN", 0, "ii-CN"},
    {0x047E, "br-FR", 1252, nullptr},
    {0x0480, "ug-CN", 1256, "ug-CN"},
    {0x0481, "mi-NZ", 1252, "mi-NZ"},
    {0x0482, "oc-FR", 1252, nullptr},
    {0x0483, "co-FR", 1252, nullptr},
    {0x0485, "sah-RU", 1251, nullptr},
    {0x0491, "gd-GB", 1252, nullptr},
};
// clang-format on

const TLanguageInfo* LanguageTable(size_t* count)
{
    *count = sizeof(Languages) / sizeof(Languages[0]);
    // The table is static, so the pointer stays valid for the whole run and is not to be freed.
    return Languages;
}

// Falls back from the exact identifier to the first row with the same primary language: an
// unlisted French region gives 0x040C, fr-FR. Null is returned only if no row shares the primary
// language.
const TLanguageInfo* FindLanguage(uint16_t languageId)
{
    // The exact pass has to finish before the looser one starts; in a single loop 0x080C would
    // stop at the fr-FR row, which stands before fr-BE.
    for (const TLanguageInfo& info : Languages)
        if (info.LanguageId == languageId)
            return &info;
    for (const TLanguageInfo& info : Languages)
        if (PrimaryLanguage(info.LanguageId) == PrimaryLanguage(languageId))
            return &info;
    return nullptr;
}

// Brings POSIX locale names and BCP-47 tags to one comparable form: "fr_FR.UTF-8" becomes "fr-fr".
static std::string NormaliseTag(std::string_view tag)
{
    std::string out;
    for (char c : tag) {
        if (c == '.' || c == '@')
            break; // "fr_FR.UTF-8@euro"
        // The cast keeps bytes above 0x7F from reaching tolower as negative values, for which its
        // behaviour is undefined.
        out.push_back(c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

// Ignores case and takes '_' for '-', unlike LanguageTagToId. A name with no matching language,
// such as "C", gives null, and the caller chooses the default.
const TLanguageInfo* FindLanguageByTag(std::string_view tag)
{
    const std::string wanted = NormaliseTag(tag);
    // Covers an unset environment as well as a name that is only an encoding suffix. Without it
    // the empty text would go on to the table search.
    if (wanted.empty())
        return nullptr;
    // The full tag is tried on all rows first, so that "fr-CA" finds its own row and not the fr-FR
    // row before it.
    for (const TLanguageInfo& info : Languages)
        if (NormaliseTag(info.Tag) == wanted)
            return &info;
    // A bare language ("fr") or an unknown region ("fr-XX"): the language's first row.
    const std::string language = wanted.substr(0, wanted.find('-'));
    // Row order decides the region here: "zh" alone gives zh-TW and "pt" gives pt-BR, so
    // reordering rows changes these defaults.
    for (const TLanguageInfo& info : Languages) {
        const std::string rowTag = NormaliseTag(info.Tag);
        // Compares the whole part before the dash, not a prefix, so "fi" does not match "fil-PH".
        if (rowTag.substr(0, rowTag.find('-')) == language)
            return &info;
    }
    return nullptr;
}

// Two-letter language codes and their primary language identifiers, for tags
// whose region the table does not know.
struct TPrimaryCode {
    // Two letters and the closing NUL; LanguageTagToId compares just the two letters.
    char Code[3];
    // The primary identifier alone. Adding 0x400 makes the full identifier of the default region:
    // 12 for "fr" gives 0x040C.
    uint8_t Primary;
};
// clang-format off
static const TPrimaryCode PrimaryCodes[] = {
    {"ca", 3},  {"da", 6},  {"fa", 41}, {"ja", 17}, {"ka", 55}, {"la", 118}, {"sa", 79}, {"ta", 73},
    {"id", 33}, {"sd", 89}, {"be", 35}, {"de", 7},  {"he", 13}, {"ne", 97},  {"te", 74}, {"af", 54},
    {"bg", 2},  {"sh", 26}, {"th", 30}, {"zh", 4},  {"fi", 11}, {"hi", 57},  {"vi", 42}, {"kk", 63},
    {"mk", 47}, {"sk", 27}, {"uk", 34}, {"el", 8},  {"gl", 86}, {"ml", 76},  {"nl", 19}, {"pl", 21},
    {"sl", 36}, {"bn", 69}, {"en", 9},  {"kn", 75}, {"mn", 80}, {"fo", 56},  {"ko", 18}, {"no", 20},
    {"ro", 24}, {"sq", 28}, {"ar", 1},  {"fr", 12}, {"hr", 26}, {"mr", 78},  {"or", 72}, {"tr", 31},
    {"ur", 32}, {"as", 77}, {"cs", 5},  {"es", 10}, {"is", 15}, {"ks", 96},  {"ms", 62}, {"et", 37},
    {"it", 16}, {"lt", 39}, {"pt", 22}, {"tt", 68}, {"eu", 45}, {"gu", 71},  {"hu", 14}, {"ru", 25},
    {"lv", 38}, {"sv", 29}, {"sw", 65}, {"hy", 43}, {"ky", 64}, {"az", 44},  {"uz", 67},
};
// clang-format on

uint16_t LanguageTagToId(std::string_view tag)
{
    // Reads a tag as documents write it, and returns 0 for one it cannot place. It tries a decimal
    // number, then an exact document tag, then the two-letter language.
    if (tag.empty())
        return 0;
    // Accepts the decimal form that LanguageIdToTag writes for identifiers without a tag: "1047"
    // gives 0x0417. A single character that is no digit rejects the whole text.
    if (tag.front() >= '0' && tag.front() <= '9') {
        uint32_t value = 0;
        for (char c : tag) {
            if (c < '0' || c > '9')
                return 0;
            value = value * 10 + uint32_t(c - '0');
            // Checked after each digit, so the sum cannot overflow however long the text is; 65535
            // is still accepted and 65536 is not.
            if (value > 0xFFFF)
                return 0;
        }
        return uint16_t(value);
    }
    // A region part is required: a bare "fr" gives 0 here, although FindLanguageByTag accepts it.
    const size_t dash = tag.find('-');
    if (dash == std::string_view::npos || dash < 2)
        return 0;
    // Matches the DocumentTag column, case included, which can differ from Tag: "en-CB" gives
    // 0x2409. Rows with a null tag must be skipped before the comparison, which would read through
    // the pointer.
    for (const TLanguageInfo& info : Languages)
        if (info.DocumentTag && tag == info.DocumentTag)
            return info.LanguageId;
    // Longer language codes such as "fil" count only as an exact document tag, because the table
    // below holds two-letter codes.
    if (dash != 2)
        return 0;
    // The region is ignored from here on: "fr-XX" gives 0x040C, and "en-029", which is not a
    // document tag, gives 0x0409.
    for (const TPrimaryCode& code : PrimaryCodes)
        if (tag[0] == code.Code[0] && tag[1] == code.Code[1])
            return uint16_t(code.Primary + 0x400);
    return 0;
}

// Looks for the exact identifier with no fallback to the primary language, so an unlisted region
// is not written as another one. What has no tag is written in decimal and can be read back by
// LanguageTagToId.
std::string LanguageIdToTag(uint16_t languageId)
{
    for (const TLanguageInfo& info : Languages)
        if (info.LanguageId == languageId && info.DocumentTag)
            return info.DocumentTag;
    return std::to_string(languageId);
}

uint16_t AnsiCodePageOf(uint16_t languageId)
{
    const TLanguageInfo* info = FindLanguage(languageId);
    // Both an unknown language and a row with 0 end at 1252, so callers always get a usable
    // number: Hindi (0x0439) gives 1252. An unlisted region takes the page of its language's first
    // row.
    return info && info->AnsiCodePage != 0 ? info->AnsiCodePage : 1252;
}

// Empty means that nothing is pinned and the environment decides.
static std::string& PinnedTag()
{
    static std::string tag;
    return tag;
}

/// Counts the pinnings, so that a cached answer knows when it is stale.
static std::atomic<uint32_t>& PinGeneration()
{
    // Starts at 1 while each thread's cached count starts at 0, so a thread's first query never
    // takes its empty cache for a current one.
    static std::atomic<uint32_t> generation{1};
    return generation;
}

// The environment is read once for the process: the locale is asked for by every
// comparison of text, and getenv walks the whole environment each time.
static const std::string& EnvironmentLocale()
{
    // The first variable that is set and not empty wins, in this order. A later change of the
    // environment has no effect; SetUserLocale is the way to switch while running.
    static const std::string locale = [] {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            if (value && *value)
                return std::string(value);
        }
        return std::string();
    }();
    return locale;
}

// Resolves the user's language and keeps the row per thread, so that repeated queries cost one
// atomic load and a comparison.
static const TLanguageInfo* UserLanguage()
{
    thread_local uint32_t cachedGeneration = 0;
    thread_local const TLanguageInfo* cached = nullptr;
    // Read before the tag and stored as read: if a pinning comes in between, the stored count is
    // already old and the next call resolves again.
    const uint32_t generation = PinGeneration().load(std::memory_order_acquire);
    if (!cached || generation != cachedGeneration) {
        const std::string& source = PinnedTag().empty() ? EnvironmentLocale() : PinnedTag();
        const TLanguageInfo* info = FindLanguageByTag(source);
        // The table holds 0x0409, so the result is never null, and the callers dereference it
        // without a check.
        cached = info ? info : FindLanguage(0x0409);
        cachedGeneration = generation;
    }
    return cached;
}

uint16_t UserDefaultLanguageId()
{
    // With "fr_CA.UTF-8" in the environment and nothing pinned, this is 0x0C0C.
    return UserLanguage()->LanguageId;
}

std::string UserLocaleTag()
{
    // Gives the tag of the row found, not the text that was pinned: "fr-XX" comes back as "fr-FR".
    // It is therefore never empty, which LocaleSymbol counts on.
    return UserLanguage()->Tag;
}

void SetUserLocale(std::string_view tag)
{
    // The tag is stored before the count goes up, so a thread that sees the new count also sees
    // the new tag. An empty tag hands the choice back to the environment.
    PinnedTag() = std::string(tag);
    PinGeneration().fetch_add(1, std::memory_order_acq_rel);
}

// Metric is the answer on each ICU failure. Only the US system gives false; a locale that ICU
// reports as using the UK system counts as metric.
bool LocaleUsesMetricSystem()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(UserLocaleTag(), status);
    if (U_FAILURE(status))
        return true;
    const UMeasurementSystem system = ulocdata_getMeasurementSystem(locale.getName(), &status);
    return U_FAILURE(status) || system != UMS_US;
}

// Gives the language's name in French, whatever the user's locale, with a capital first letter:
// 0x0409 gives "Anglais (États-Unis)". The result is empty for an identifier not in the table or
// if ICU has no answer.
std::u16string LanguageDisplayName(uint16_t languageId)
{
    size_t count = 0;
    const TLanguageInfo* table = LanguageTable(&count);
    for (size_t i = 0; i < count; ++i) {
        // Compared exactly and not through FindLanguage, which would give an unlisted region the
        // name of another one.
        if (table[i].LanguageId != languageId)
            continue;
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale = icu::Locale::forLanguageTag(table[i].Tag, status);
        if (U_FAILURE(status))
            return {};
        icu::UnicodeString name;
        locale.getDisplayName(icu::Locale::getFrench(), name);
        if (name.isEmpty())
            return {};
        // Steps by one code point, not one UTF-16 unit, so a first letter stored as a surrogate
        // pair would not be cut in half.
        icu::UnicodeString first = name.tempSubString(0, name.moveIndex32(0, 1));
        first.toUpper(icu::Locale::getFrench());
        name.replace(0, name.moveIndex32(0, 1), first);
        // The length is passed because the buffer need not end in a NUL.
        return std::u16string(name.getBuffer(), size_t(name.length()));
    }
    return {};
}

static char16_t LocaleSymbol(icu::DecimalFormatSymbols::ENumberFormatSymbol symbol, char16_t fallback)
{
    // Asked for on every number shown: keep the symbols of the last locale asked about.
    struct TCache {
        std::string Tag;
        char16_t Decimal = u'.';
        char16_t Group = u',';
    };
    static TCache cache;
    const std::string tag = UserLocaleTag();
    // The tag serves as the cache key, so a new pinning is noticed without looking at the
    // generation count. It starts empty, which no locale tag is, so the first call fills it.
    if (cache.Tag != tag) {
        // Stores the tag and resets both symbols to '.' and ',' before asking ICU, so a locale
        // that fails keeps these defaults and is not asked about again on each number.
        cache = TCache{tag};
        UErrorCode status = U_ZERO_ERROR;
        // A failure to parse the tag stays in status, and ICU calls do nothing when handed a
        // failed status, so one check afterwards covers both steps.
        icu::DecimalFormatSymbols symbols(icu::Locale::forLanguageTag(tag, status), status);
        if (U_SUCCESS(status)) {
            const icu::UnicodeString& decimal =
                symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
            const icu::UnicodeString& group =
                symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
            // Callers get a single UTF-16 unit, so a separator of another length is left at its
            // default.
            if (decimal.length() == 1)
                cache.Decimal = char16_t(decimal.charAt(0));
            if (group.length() == 1)
                cache.Group = char16_t(group.charAt(0));
        }
    }
    if (symbol == icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)
        return cache.Decimal;
    if (symbol == icu::DecimalFormatSymbols::kGroupingSeparatorSymbol)
        return cache.Group;
    // Reached for a symbol other than the two that the cache holds.
    return fallback;
}

char16_t DecimalSeparator()
{
    // With "de-DE" as the user's locale this gives ',' and ThousandSeparator gives '.'.
    return LocaleSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, u'.');
}

char16_t ThousandSeparator()
{
    return LocaleSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, u',');
}

} // namespace host
