#pragma once

// The symbols dialog's state without its window: the characters a font's Unicode map lists, the code
// typed in decimal or hexadecimal, the favourite characters and the names of symbol inserts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

/// A code box's text that names no character of the BMP.
inline constexpr uint32_t InvalidCharCode = 0x80000000u;

/// The code a code box's text names: 1 to 8 hexadecimal digits or a decimal number. A text that is
/// no number, a code past U+FFFF or a surrogate (U+D800..U+DFFF) gives InvalidCharCode.
uint32_t ParseCharCode(std::u16string_view text, bool hexadecimal);
/// The text of a code in the base shown: four hexadecimal digits or decimal.
std::u16string CharCodeText(uint32_t code, bool hexadecimal);

/// The codes a family's format-4 map lists (see host::CmapCoverage), from the file fontconfig resolves
/// for it. A family that is not installed, or a file without such a map, gives 32..255 without
/// 128..159; `fromMap` tells which.
std::vector<uint16_t> FontCharacters(std::u16string_view family, bool* fromMap = nullptr);

/// The subset of the codes that lie in no Unicode block: "Caractères spéciaux".
inline constexpr uint32_t NoUnicodeBlock = 0x80000000u;
/// The French name of a block of layout::UnicodeBlockOf ("Latin de base"); empty for another index.
std::u16string_view UnicodeBlockName(uint32_t block);
/// A subset of a font's map: the block's name and the font's first code in it.
struct TSymbolSubset {
    std::u16string_view Name;
    uint16_t FirstCode = 0;
    uint32_t Block = NoUnicodeBlock;
};
/// The blocks that sorted codes fall in, in code order, then "Caractères spéciaux" when some code
/// lies in no block.
std::vector<TSymbolSubset> SymbolSubsets(const std::vector<uint16_t>& codes);

/// A favourite character: a code in a font.
struct TFavouriteSymbol {
    std::u16string Font;
    uint16_t Code = 0;
    bool operator==(const TFavouriteSymbol&) const = default;
};
/// The favourites of the settings' lines "font, tab, decimal code"; lines without a font, with
/// other than two fields or a code outside 32..65535 (or a surrogate) are skipped.
std::vector<TFavouriteSymbol> ReadFavouriteSymbols(const std::vector<std::u16string>& lines);
std::vector<std::u16string> WriteFavouriteSymbols(const std::vector<TFavouriteSymbol>& favourites);

/// The name of the insert file of a character: "font (#00065).rtf", without the characters a file
/// name may not hold and without a leading "." (a name with nothing left is "Symbole").
std::u16string SymbolInsertFileName(std::u16string_view font, uint32_t code);
/// The name of the insert file of a special character: its name with "/" as "_", cleaned likewise.
std::u16string SpecialInsertFileName(std::u16string_view name);
/// `folder` + `fileName` when the result lies directly inside `folder`, else an empty path.
std::u16string InsertPathInside(std::u16string_view folder, std::u16string_view fileName);

/// A row of the page "Caractères spéciaux": the glyph shown (0 for a blank), the name, the command
/// that inserts it and the character that command types.
struct TSpecialCharacter {
    char16_t Glyph;
    std::u16string_view Name;
    int32_t Command;
    char16_t Typed;
};
/// The 22 rows in their order.
std::span<const TSpecialCharacter> SpecialCharacters();

/// What "Insérer" does with the code typed.
enum class TSymbolInsert : uint8_t {
    Insert,    ///< the code is in the map: insert it in the font
    Nothing,   ///< the map that would hold it is empty
    Invalid,   ///< "Le nombre spécifié n'est pas valide."
    NotInFont, ///< the font has no such character
};

/// The dialog's character map, code box and favourites.
class TSymbolChooser {
public:
    TSymbolChooser(std::u16string font, uint32_t code, bool hexadecimal,
                   std::vector<TFavouriteSymbol> favourites = {});

    const std::u16string& Font() const { return m_font; }
    /// Another font: its characters, the current code kept when it has it, else its first code.
    void SetFont(std::u16string font);
    /// The map shows exactly these codes (sorted), whatever the font covers.
    void RestrictCodes(std::vector<uint16_t> codes);
    const std::vector<uint16_t>& Codes() const { return m_codes; }
    bool CoverageFromMap() const { return m_fromMap; }

    /// The main map's current code and its index in Codes() (-1 when the map is empty).
    uint32_t CurrentCode() const { return m_current; }
    int32_t CurrentIndex() const;
    /// Makes a code of the map current (a code it does not have makes its first code current) and
    /// writes it in the code box.
    void SelectCode(uint32_t code);
    void SelectIndex(int32_t index);

    const std::u16string& CodeText() const { return m_codeText; }
    /// A change in the code box: the code it names becomes current when the map has it.
    void SetCodeText(std::u16string text);
    bool Hexadecimal() const { return m_hexadecimal; }
    /// Switching the base rewrites a code of 32..65535 in the other base, else keeps the text.
    void SetHexadecimal(bool hexadecimal);

    /// What inserting the code typed does; `code` is the code typed when it is valid.
    TSymbolInsert CheckInsert(uint32_t& code) const;

    const std::vector<TFavouriteSymbol>& Favourites() const { return m_favourites; }
    /// Adds the main map's current code in its font unless that pair is a favourite already; the
    /// index of the entry either way, -1 when the map is empty.
    int32_t AddFavourite();
    /// Removes an entry; the index of the entry to select afterwards, -1 when none are left.
    int32_t RemoveFavourite(int32_t index);

private:
    std::u16string m_font;
    std::vector<uint16_t> m_codes;
    bool m_fromMap = false;
    uint32_t m_current = 0;
    std::u16string m_codeText;
    bool m_hexadecimal = false;
    std::vector<TFavouriteSymbol> m_favourites;
    bool m_restricted = false;
};

} // namespace dialogs
