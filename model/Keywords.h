#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The program's constant vocabulary: built-in style names, field code names, the words of numbering switches,
// short lists of names, special-character kinds, shape property names, and the 8-bit tables of the spell
// checker and the RTF reader.

// ---- start-up

/// What the screen looks like at start-up.
struct TScreenFacts {
    int32_t WidthPx = 1024;
    int32_t PixelsPerInch = 96;
};

/// Start-up values derived from the screen.
struct TStartupState {
    /// Width, pixels, into which file paths are fitted for display.
    int32_t RecentPathWidth = 300;
    /// Bits added to the default status-bar panels on wide screens.
    uint32_t StatusBarPanelsWidening = 0;
};

/// Derives the start-up values from the screen. (The command-line switches and
/// the files named on the command line are read by the platform layer.)
void InitConstantTables(const TScreenFacts& screen);
const TStartupState& StartupState();

// ---- built-in styles

constexpr int BuiltInStyleCount = 92;
/// The stored (English) name and the French name shown to the user; empty out of range.
std::u16string_view BuiltInStyleName(int id);
std::u16string_view BuiltInStyleDisplayName(int id);
/// The id of a name or French name, letter case ignored; -1 when none.
int BuiltInStyleIdOfName(std::u16string_view name);
int BuiltInStyleIdOfDisplayName(std::u16string_view name);

// ---- fields

constexpr int FieldCodeCount = 96;
/// The keyword that begins an instruction of a field code, "?" when none.
std::u16string_view FieldCodeName(int code);
/// The code of a keyword (aliases "E" and "EX" included), letter case ignored; -1 when none.
int FieldCodeOfName(std::u16string_view name);

/// The group (0..5) of a French, German or Spanish numbering switch word,
/// letter case significant; -1 when none.
int NumberingWordGroup(std::u16string_view word);
/// The English word of a group, the form instructions keep.
std::u16string_view NumberingWordEnglish(int group);

// ---- short lists

std::span<const char16_t* const> WebSchemes();
std::span<const char16_t* const> PictureExtensions();
std::span<const char16_t* const> ReservedBookmarkNames();

// ---- characters

/// The special-character kind a character becomes in content (9 tab, 7 line
/// break, 8 page break, 6 column break, 12 non-breaking hyphen, 15 optional
/// hyphen, 11 non-breaking space); 0 for an ordinary character.
uint8_t SpecialCharKind(char16_t c);
/// Ideographic characters, after which a line may break.
bool IsCjkChar(char16_t c);
/// The 8-bit glyph shown for a formatting mark; a space for other characters.
uint8_t FormattingMarkGlyph(char16_t c);

/// 1 for the 8-bit codes that split words for the spell checker.
const uint8_t* AnsiDelimiterTable();
/// Makes the 8-bit apostrophes (39, 96, 145, 146) word delimiters or not.
void SetAnsiApostrophesAsDelimiters(bool delimiters);
/// 1 for the 8-bit codes the RTF reader takes as plain text.
const uint8_t* RtfPlainCharTable();
/// The lower-case letter of an ASCII letter, 0 for other codes.
const uint8_t* RtfKeywordLetterTable();

// ---- shape properties

/// The id of a shape property name, ASCII case ignored; -1 when unknown.
int ShapePropIdOfName(std::string_view name);
/// The name of an id, empty when it has none.
std::string_view ShapePropNameOfId(int id);
/// The default of a property, 0x80000000 when it has none.
int32_t ShapePropDefault(int id);

} // namespace model
