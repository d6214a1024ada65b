#pragma once

#include "model/LanguageId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {

class TStyleList;

// The instruction language of fields: tokens, the instructions the program
// reads and writes, and the switches applied to results.

/// Tokens of an instruction without its keyword. Quoted parts are one token
/// (a closing quote always ends one); doubled backslashes are one backslash.
std::vector<std::u16string> SplitFieldInstruction(std::u16string_view instruction);
/// A backslash before every double quote and every backslash.
std::u16string EscapeFieldText(std::u16string_view text);

void ParseHyperlinkInstruction(std::u16string_view instruction, std::u16string& target,
                               std::u16string& location, std::u16string* tooltip);
/// A target with "@" and neither "//" nor "mailto:" gets "mailto:" in front.
std::u16string BuildHyperlinkInstruction(std::u16string_view target, std::u16string_view location,
                                         const std::u16string* tooltip);

/// The options of a table of contents.
struct TTOC_Options {
    std::u16string StyleList;
    uint8_t Levels = 3;
    bool UseOutlineLevels = true;
    bool PageNumbers = true;
    bool RightAlignedPageNumbers = false;
    uint8_t Leader = 0;
    bool TitleFlag = false;
    bool KeepExistingSettings = false; // not in the instruction
    std::u16string Bookmark;
    std::u16string TitleText;
    std::u16string TemplateName; // not in the instruction
};
void ParseTocInstruction(std::u16string_view instruction, TTOC_Options& options);
std::u16string BuildTocInstruction(const TTOC_Options& options);

/// The options of an index entry.
struct TXEOptions {
    std::u16string EntryText;
    std::u16string CrossReference;
    std::u16string PageRangeBookmark;
    bool Bold = false;
    bool Italic = false;
    std::u16string EntryType;
};
void ParseXeInstruction(std::u16string_view instruction, TXEOptions& options);

/// The options of an index.
struct TIndexOptions {
    int32_t Columns = 0;
    bool RunIn = false;
    bool RightAlignedPageNumbers = false;
    uint8_t Leader = 1;
    bool LetterHeadings = false;
    TLanguageId Language{}; // the user's language when absent or 0
    std::u16string EntryType;
    std::u16string Bookmark;
};
void ParseIndexInstruction(std::u16string_view instruction, TIndexOptions& options);

/// 0 arabic, 1 and 2 lower and upper letters, 3 and 4 lower and upper roman,
/// by the first of "Arabic", "alphabetic", "ALPHABETIC", "roman", "ROMAN";
/// else the default (255 gives 0).
uint8_t FieldNumberingKind(std::u16string_view instruction, uint8_t defaultKind);
/// The token after the last "\@" that has one; empty when none.
std::u16string FieldDatePicture(std::u16string_view instruction);

/// The character of a SYMBOL instruction (63 without a space); codes of a
/// registered symbol font above 0xEFFF lose 0xF000.
int32_t ParseSymbolInstruction(std::u16string_view instruction, std::u16string& fontName);
std::u16string BuildSymbolInstruction(int32_t code, std::u16string_view fontName);

/// The style of a STYLEREF instruction (-1 when not found) and its name;
/// returns whether the page is searched from its bottom.
bool ParseStyleRefInstruction(const TStyleList& styles, std::u16string_view instruction, int32_t& styleIndex,
                              bool& listNumber, std::u16string& styleName);
void ParsePageRefInstruction(std::u16string_view instruction, bool* hyperlink, bool* relativePosition,
                             std::u16string& bookmark);
void ParseNoteRefInstruction(std::u16string_view instruction, bool* hyperlink, bool* noteFormat,
                             std::u16string& bookmark);

/// 1 upper case, 2 lower case, 3 first letter upper, 4 each word's first letter upper.
std::u16string ApplyCaseFormat(std::u16string_view text, int kind);
/// 0 digits, 1/2 lower/upper letters, 3/4 lower/upper roman.
std::u16string NumberToTextByKind(int32_t n, uint8_t kind);
/// By a list number-format code; codes beyond 4 give the symbols * † ‡ §.
std::u16string NumberToTextByFormat(int32_t n, int32_t format);
/// A date-time value (days) through a picture of the system's date and time
/// letters; French pictures write the first of the month "1er".
std::u16string FormatDateByPicture(std::u16string_view picture, TLanguageId language, double value);

} // namespace model
