#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

/// One row of the language table: a Windows language identifier with its
/// BCP-47 tag, the 8-bit code page that language's text uses (0: none) and the
/// tag that document formats write for it (nullptr: none).
struct TLanguageInfo {
    uint16_t LanguageId;
    const char* Tag;
    uint16_t AnsiCodePage;
    const char* DocumentTag;
};

/// The row of a language identifier; when only its primary language is known,
/// the row of that language's first entry; nullptr when nothing matches.
const TLanguageInfo* FindLanguage(uint16_t languageId);
/// The row of a BCP-47 tag ("fr-FR", "fr_FR", "fr"), case ignored; nullptr when unknown.
const TLanguageInfo* FindLanguageByTag(std::string_view tag);

/// Every row of the table, in identifier order within each primary language.
const TLanguageInfo* LanguageTable(size_t* count);

/// The primary language of an identifier (its low 10 bits): 12 French, 16 Italian.
inline uint16_t PrimaryLanguage(uint16_t languageId)
{
    return languageId & 0x3FF;
}

/// French and Italian: an elided article ("l'", "dell'") is a word of its own.
inline bool IsElisionLanguage(uint16_t languageId)
{
    const uint16_t primary = PrimaryLanguage(languageId);
    return primary == 12 || primary == 16;
}

/// The 8-bit code page for text of a language; 1252 when the language is unknown
/// or has no 8-bit code page of its own.
uint16_t AnsiCodePageOf(uint16_t languageId);

/// The language identifier of the user's locale, taken from the environment
/// (LC_ALL, then LC_MESSAGES, then LANG, read once for the process) unless
/// SetUserLocale pinned one; en-US (0x0409) when the locale is "C", "POSIX" or unknown.
uint16_t UserDefaultLanguageId();
/// The BCP-47 tag of the user's locale ("fr-FR").
std::string UserLocaleTag();
/// Pins the user's locale (tests, and the program after reading its settings);
/// an empty tag goes back to the environment.
void SetUserLocale(std::string_view tag);

/// The identifier of a document language tag ("fr-FR"), exact case: a text that
/// begins with a digit is a decimal identifier ("1036"; 0 when it is no number);
/// a tag missing from the table whose "-" stands third gives the primary
/// language of its two letters with the default sub-language ("fr-XX" 0x040C);
/// anything else gives 0.
uint16_t LanguageTagToId(std::string_view tag);
/// The document tag of an identifier, or the identifier in decimal when it has none.
std::string LanguageIdToTag(uint16_t languageId);

/// True when the user's locale measures in metric units (false for the US system).
bool LocaleUsesMetricSystem();

/// The French name of a language of the table, its first letter in capitals
/// ("Français (France)"); empty for an identifier the table lacks.
std::u16string LanguageDisplayName(uint16_t languageId);

/// The decimal separator of the user's locale (',' in French).
char16_t DecimalSeparator();
/// The digit-group separator of the user's locale.
char16_t ThousandSeparator();

} // namespace host
