#include "host/locale/Language.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace host {

// Windows language identifiers, their tags and ANSI code pages. Languages whose
// script has no 8-bit Windows code page carry 0.
static const TLanguageInfo Languages[] = {
    {0x0401, "ar-SA", 1256}, {0x0801, "ar-IQ", 1256}, {0x0C01, "ar-EG", 1256}, {0x1401, "ar-DZ", 1256},
    {0x1801, "ar-MA", 1256}, {0x1C01, "ar-TN", 1256},
    {0x0402, "bg-BG", 1251},
    {0x0403, "ca-ES", 1252},
    {0x0404, "zh-TW", 950},  {0x0804, "zh-CN", 936},  {0x0C04, "zh-HK", 950},  {0x1004, "zh-SG", 936},
    {0x0405, "cs-CZ", 1250},
    {0x0406, "da-DK", 1252},
    {0x0407, "de-DE", 1252}, {0x0807, "de-CH", 1252}, {0x0C07, "de-AT", 1252}, {0x1007, "de-LU", 1252},
    {0x1407, "de-LI", 1252},
    {0x0408, "el-GR", 1253},
    {0x0409, "en-US", 1252}, {0x0809, "en-GB", 1252}, {0x0C09, "en-AU", 1252}, {0x1009, "en-CA", 1252},
    {0x1409, "en-NZ", 1252}, {0x1809, "en-IE", 1252}, {0x1C09, "en-ZA", 1252}, {0x4009, "en-IN", 1252},
    {0x040A, "es-ES-u-co-trad", 1252}, {0x080A, "es-MX", 1252}, {0x0C0A, "es-ES", 1252},
    {0x2C0A, "es-AR", 1252}, {0x340A, "es-CL", 1252}, {0x240A, "es-CO", 1252},
    {0x040B, "fi-FI", 1252},
    {0x040C, "fr-FR", 1252}, {0x080C, "fr-BE", 1252}, {0x0C0C, "fr-CA", 1252}, {0x100C, "fr-CH", 1252},
    {0x140C, "fr-LU", 1252}, {0x180C, "fr-MC", 1252},
    {0x040D, "he-IL", 1255},
    {0x040E, "hu-HU", 1250},
    {0x040F, "is-IS", 1252},
    {0x0410, "it-IT", 1252}, {0x0810, "it-CH", 1252},
    {0x0411, "ja-JP", 932},
    {0x0412, "ko-KR", 949},
    {0x0413, "nl-NL", 1252}, {0x0813, "nl-BE", 1252},
    {0x0414, "nb-NO", 1252}, {0x0814, "nn-NO", 1252},
    {0x0415, "pl-PL", 1250},
    {0x0416, "pt-BR", 1252}, {0x0816, "pt-PT", 1252},
    {0x0417, "rm-CH", 1252},
    {0x0418, "ro-RO", 1250},
    {0x0419, "ru-RU", 1251},
    {0x041A, "hr-HR", 1250}, {0x081A, "sr-Latn-CS", 1250}, {0x0C1A, "sr-Cyrl-CS", 1251},
    {0x141A, "bs-Latn-BA", 1250},
    {0x041B, "sk-SK", 1250},
    {0x041C, "sq-AL", 1250},
    {0x041D, "sv-SE", 1252}, {0x081D, "sv-FI", 1252},
    {0x041E, "th-TH", 874},
    {0x041F, "tr-TR", 1254},
    {0x0420, "ur-PK", 1256},
    {0x0421, "id-ID", 1252},
    {0x0422, "uk-UA", 1251},
    {0x0423, "be-BY", 1251},
    {0x0424, "sl-SI", 1250},
    {0x0425, "et-EE", 1257},
    {0x0426, "lv-LV", 1257},
    {0x0427, "lt-LT", 1257},
    {0x0429, "fa-IR", 1256},
    {0x042A, "vi-VN", 1258},
    {0x042B, "hy-AM", 0},
    {0x042D, "eu-ES", 1252},
    {0x042F, "mk-MK", 1251},
    {0x0436, "af-ZA", 1252},
    {0x0437, "ka-GE", 0},
    {0x0438, "fo-FO", 1252},
    {0x0439, "hi-IN", 0},
    {0x043A, "mt-MT", 0},
    {0x043E, "ms-MY", 1252},
    {0x043F, "kk-KZ", 1251},
    {0x0441, "sw-KE", 1252},
    {0x0443, "uz-Latn-UZ", 1254},
    {0x0444, "tt-RU", 1251},
    {0x0452, "cy-GB", 1252},
    {0x0456, "gl-ES", 1252},
    {0x046E, "lb-LU", 1252},
    {0x083C, "ga-IE", 1252},
    {0x0462, "fy-NL", 1252},
    {0x0491, "gd-GB", 1252},
    {0x0485, "sah-RU", 1251},
    {0x0482, "oc-FR", 1252},
    {0x047E, "br-FR", 1252},
    {0x0483, "co-FR", 1252},
};

const TLanguageInfo* LanguageTable(size_t* count)
{
    *count = sizeof(Languages) / sizeof(Languages[0]);
    return Languages;
}

const TLanguageInfo* FindLanguage(uint16_t languageId)
{
    for (const TLanguageInfo& info : Languages)
        if (info.LanguageId == languageId)
            return &info;
    for (const TLanguageInfo& info : Languages)
        if (PrimaryLanguage(info.LanguageId) == PrimaryLanguage(languageId))
            return &info;
    return nullptr;
}

static std::string NormaliseTag(std::string_view tag)
{
    std::string out;
    for (char c : tag) {
        if (c == '.' || c == '@')
            break; // "fr_FR.UTF-8@euro"
        out.push_back(c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

const TLanguageInfo* FindLanguageByTag(std::string_view tag)
{
    const std::string wanted = NormaliseTag(tag);
    if (wanted.empty())
        return nullptr;
    for (const TLanguageInfo& info : Languages)
        if (NormaliseTag(info.Tag) == wanted)
            return &info;
    // A bare language ("fr") or an unknown region ("fr-XX"): the language's first row.
    const std::string language = wanted.substr(0, wanted.find('-'));
    for (const TLanguageInfo& info : Languages) {
        const std::string rowTag = NormaliseTag(info.Tag);
        if (rowTag.substr(0, rowTag.find('-')) == language)
            return &info;
    }
    return nullptr;
}

uint16_t AnsiCodePageOf(uint16_t languageId)
{
    const TLanguageInfo* info = FindLanguage(languageId);
    return info && info->AnsiCodePage != 0 ? info->AnsiCodePage : 1252;
}

static std::string& PinnedTag()
{
    static std::string tag;
    return tag;
}

static std::string EnvironmentLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

static const TLanguageInfo* UserLanguage()
{
    const std::string source = PinnedTag().empty() ? EnvironmentLocale() : PinnedTag();
    const TLanguageInfo* info = FindLanguageByTag(source);
    return info ? info : FindLanguage(0x0409);
}

uint16_t UserDefaultLanguageId()
{
    return UserLanguage()->LanguageId;
}

std::string UserLocaleTag()
{
    return UserLanguage()->Tag;
}

void SetUserLocale(std::string_view tag)
{
    PinnedTag() = std::string(tag);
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
    if (cache.Tag != tag) {
        cache = TCache{tag};
        UErrorCode status = U_ZERO_ERROR;
        icu::DecimalFormatSymbols symbols(icu::Locale::forLanguageTag(tag, status), status);
        if (U_SUCCESS(status)) {
            const icu::UnicodeString& decimal = symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
            const icu::UnicodeString& group = symbols.getConstSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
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
    return fallback;
}

char16_t DecimalSeparator()
{
    return LocaleSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, u'.');
}

char16_t ThousandSeparator()
{
    return LocaleSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, u',');
}

} // namespace host
