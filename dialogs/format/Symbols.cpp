/*
 * Turns typed codes, font coverage and settings lines into the state a symbol picker needs, with
 * no window involved. TSymbolChooser holds a code list, a current code and the code box's text; a
 * new font or a restriction ends in SelectCode, which brings the current code back into the list.
 * Lookups are binary searches, so the list has to stay ascending. The text may name a code that is
 * not current, and CheckInsert tells those cases apart. The free functions convert codes and
 * favourites to text and back, and build file names and paths.
 */
#include "dialogs/format/Symbols.h"

#include "host/base/Utf.h"
#include "host/fonts/FontFile.h"
#include "host/fonts/FontMatch.h"
#include "model/NumberText.h"
#include "platform/CommandIds.h"
#include "platform/system/FileUtils.h"

#include <algorithm>
#include <filesystem>

namespace dialogs {

static bool IsCharacterCode(uint64_t code)
{
    // D800..DFFF are halves of UTF-16 pairs and stand for no character alone.
    return code <= 0xFFFF && (code < 0xD800 || code > 0xDFFF);
}

uint32_t ParseCharCode(std::u16string_view text, bool hexadecimal)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    // Eight characters at most keep the sum within 64 bits (FFFFFFFF is the largest), so one range
    // test at the end is enough. Leading zeros count towards the eight.
    if (text.empty() || text.size() > 8)
        return InvalidCharCode;
    uint64_t value = 0;
    for (char16_t c : text) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hexadecimal && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hexadecimal && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        // A letter in decimal mode, a sign or an inner blank leaves -1 and rejects the whole text.
        if (digit < 0)
            return InvalidCharCode;
        value = value * (hexadecimal ? 16 : 10) + uint64_t(digit);
    }
    return IsCharacterCode(value) ? uint32_t(value) : InvalidCharCode;
}

std::u16string CharCodeText(uint32_t code, bool hexadecimal)
{
    if (!hexadecimal)
        return host::Utf8ToUtf16(std::to_string(code));
    static const char16_t Digits[] = u"0123456789abcdef";
    std::u16string text;
    // The test comes last so that code 0 still yields a digit. 0x41 gives "1", then "41", and the
    // padding below makes it "0041".
    do {
        text.insert(text.begin(), Digits[code & 15]);
        code >>= 4;
    } while (code != 0);
    while (text.size() < 4)
        text.insert(text.begin(), u'0');
    return text;
}

std::vector<uint16_t> FontCharacters(std::u16string_view family, bool* fromMap)
{
    bool found = false;
    std::vector<uint16_t> codes;
    const host::TFontMatch match = host::MatchFont(family, 400, false);
    if (match.FamilyFound && !match.Path.empty())
        if (auto file = host::TFontFile::Load(match.Path, match.FaceIndex); file.IsOk())
            codes = host::CmapCoverage(*file.Value(), found);
    // A missing family, a file that fails to load and a file without a usable map all end here,
    // with 192 codes in ascending order.
    if (!found) {
        codes.clear();
        for (uint16_t code = 32; code <= 255; ++code)
            if (code < 128 || code > 159)
                codes.push_back(code);
    }
    if (fromMap)
        *fromMap = found;
    return codes;
}

std::vector<TFavouriteSymbol> ReadFavouriteSymbols(const std::vector<std::u16string>& lines)
{
    std::vector<TFavouriteSymbol> favourites;
    for (const std::u16string& line : lines) {
        const size_t tab = line.find(u'\t');
        if (tab == 0 || tab == std::u16string::npos || line.find(u'\t', tab + 1) != std::u16string::npos)
            continue;
        // Decimal whatever base the dialog shows, because WriteFavouriteSymbols writes decimal.
        const uint32_t code = ParseCharCode(std::u16string_view(line).substr(tab + 1), false);
        if (code == InvalidCharCode || code < 32)
            continue;
        favourites.push_back({line.substr(0, tab), uint16_t(code)});
    }
    return favourites;
}

std::vector<std::u16string> WriteFavouriteSymbols(const std::vector<TFavouriteSymbol>& favourites)
{
    std::vector<std::u16string> lines;
    for (const TFavouriteSymbol& favourite : favourites)
        lines.push_back(favourite.Font + u'\t' + CharCodeText(favourite.Code, false));
    return lines;
}

/// A name a file may carry: no character a file name may not hold, no control character, no
/// leading "." (nor blank), never empty.
static std::u16string CleanFileName(std::u16string_view name)
{
    std::u16string clean = platform::RemoveInvalidFileNameChars(name);
    std::erase_if(clean, [](char16_t c) { return c < 32; });
    const size_t start = clean.find_first_not_of(u". ");
    // A name of nothing but dots and blanks comes back empty; SpecialInsertFileName then falls
    // back to "Symbole".
    clean.erase(0, start == std::u16string::npos ? clean.size() : start);
    return clean;
}

std::u16string SymbolInsertFileName(std::u16string_view font, uint32_t code)
{
    std::u16string digits = CharCodeText(code, false);
    // 65535 has five digits, so all codes of the list take the same width and the names of one
    // font sort by code.
    while (digits.size() < 5)
        digits.insert(digits.begin(), u'0');
    std::u16string name = CleanFileName(std::u16string(font) + u" (#" + digits + u").rtf");
    return name;
}

std::u16string SpecialInsertFileName(std::u16string_view name)
{
    std::u16string text(name);
    // Done before the cleaning so that the slash leaves a trace: "Espace 1/2 cadratin" becomes
    // "Espace 1_2 cadratin".
    std::replace(text.begin(), text.end(), u'/', u'_');
    std::u16string clean = CleanFileName(text);
    return (clean.empty() ? std::u16string(u"Symbole") : clean) + u".rtf";
}

std::u16string InsertPathInside(std::u16string_view folder, std::u16string_view fileName)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::path(host::Utf16ToUtf8(folder)).lexically_normal();
    // Normalising works on the text alone, so the folder need not exist. In "/a/b", "x.rtf" has
    // the parent "/a/b" and passes, while "../x.rtf" becomes "/a/x.rtf" and is refused.
    const fs::path full = (base / host::Utf16ToUtf8(fileName)).lexically_normal();
    const fs::path parent = full.parent_path();
    // A folder written with a closing separator has an empty last part; dropping it makes "/a/b/"
    // compare equal to the parent "/a/b".
    const fs::path baseDir = base.has_filename() ? base : base.parent_path();
    if (fileName.empty() || parent != baseDir || full.filename().empty() || full.filename() == ".." ||
        full.filename() == ".")
        return {};
    return host::Utf8ToUtf16(full.string());
}

std::span<const TSpecialCharacter> SpecialCharacters()
{
    using platform::TCommandId;
    // Static storage keeps the returned span valid. Glyph and Typed can differ: the non-breaking
    // hyphen shows "-" but types U+2011.
    static const TSpecialCharacter rows[] = {
        {0x2014, u"Tiret cadratin (long)", Id(TCommandId::InsertEmDash), 0x2014},
        {0x2013, u"Tiret demi-cadratin (court)", Id(TCommandId::InsertEnDash), 0x2013},
        {u'-', u"Trait d'union insécable", Id(TCommandId::InsertNoBreakHyphen), 0x2011},
        {u'-', u"Trait d'union conditionnel", Id(TCommandId::InsertOptionalHyphen), 0x00AD},
        {0, u"Espace insécable", Id(TCommandId::InsertNoBreakSpace), 0x00A0},
        {0, u"Espace cadratin", Id(TCommandId::InsertEmSpace), 0x2003},
        {0, u"Espace 1/2 cadratin", Id(TCommandId::InsertEnSpace), 0x2002},
        {0, u"Espace 1/4 cadratin", Id(TCommandId::InsertQuarterEmSpace), 0x2005},
        {0x00A9, u"Copyright", Id(TCommandId::InsertCopyright), 0x00A9},
        {0x00AE, u"Marque déposée", Id(TCommandId::InsertRegistered), 0x00AE},
        {0x2122, u"Marque", Id(TCommandId::InsertTrademark), 0x2122},
        {0x00A7, u"Section", Id(TCommandId::InsertSectionSign), 0x00A7},
        {0x00B6, u"Paragraphe", Id(TCommandId::InsertPilcrow), 0x00B6},
        {0x2026, u"Points de suspension", Id(TCommandId::InsertEllipsis), 0x2026},
        {0x00AB, u"Guillemet français ouvrant", Id(TCommandId::InsertFrenchQuoteOpen), 0x00AB},
        {0x00BB, u"Guillemet français fermant", Id(TCommandId::InsertFrenchQuoteClose), 0x00BB},
        {0x2018, u"Guillemet anglais ouvrant", Id(TCommandId::InsertEnglishSingleQuoteOpen), 0x2018},
        {0x2019, u"Guillemet anglais fermant", Id(TCommandId::InsertEnglishSingleQuoteClose), 0x2019},
        {0x201C, u"Guillemet américain ouvrant", Id(TCommandId::InsertEnglishDoubleQuoteOpen), 0x201C},
        {0x201D, u"Guillemet américain fermant", Id(TCommandId::InsertEnglishDoubleQuoteClose), 0x201D},
        {0x201E, u"Guillemet allemand ouvrant", Id(TCommandId::InsertGermanQuoteOpen), 0x201E},
        {0x201C, u"Guillemet allemand fermant", Id(TCommandId::InsertGermanQuoteClose), 0x201C},
    };
    return rows;
}

TSymbolChooser::TSymbolChooser(std::u16string font, uint32_t code, bool hexadecimal,
                               std::vector<TFavouriteSymbol> favourites)
    : m_hexadecimal(hexadecimal), m_favourites(std::move(favourites))
{
    // SetFont reselects m_current, so it has to be set first; with an empty list SelectCode
    // changes nothing and this value stays.
    m_current = code;
    SetFont(std::move(font));
    SelectCode(code);
}

void TSymbolChooser::SetFont(std::u16string font)
{
    m_font = std::move(font);
    // A restricted list survives a change of font.
    if (!m_restricted)
        m_codes = FontCharacters(m_font, &m_fromMap);
    SelectCode(m_current);
}

void TSymbolChooser::RestrictCodes(std::vector<uint16_t> codes)
{
    // CurrentIndex and SelectCode search by halves and need this order; duplicates would show one
    // character in two cells.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    m_restricted = true;
    m_fromMap = false;
    m_codes = std::move(codes);
    SelectCode(m_current);
}

int32_t TSymbolChooser::CurrentIndex() const
{
    const auto at = std::lower_bound(m_codes.begin(), m_codes.end(), m_current);
    // lower_bound stops at the first code not below the current one, so equality has to be checked
    // as well.
    return at != m_codes.end() && *at == m_current ? int32_t(at - m_codes.begin()) : -1;
}

void TSymbolChooser::SelectCode(uint32_t code)
{
    // front() needs an element; an empty list leaves both the current code and the text alone.
    if (m_codes.empty())
        return;
    m_current = std::binary_search(m_codes.begin(), m_codes.end(), code) ? code : m_codes.front();
    m_codeText = CharCodeText(m_current, m_hexadecimal);
}

void TSymbolChooser::SelectIndex(int32_t index)
{
    if (index >= 0 && size_t(index) < m_codes.size())
        SelectCode(m_codes[size_t(index)]);
}

void TSymbolChooser::SetCodeText(std::u16string text)
{
    // The text is kept as typed even when it names nothing, so a half-typed code is not
    // overwritten. The current code then stays where it was.
    m_codeText = std::move(text);
    const uint32_t code = ParseCharCode(m_codeText, m_hexadecimal);
    if (code != InvalidCharCode && std::binary_search(m_codes.begin(), m_codes.end(), code))
        m_current = code;
}

void TSymbolChooser::SetHexadecimal(bool hexadecimal)
{
    if (hexadecimal == m_hexadecimal)
        return;
    // Read in the old base before the switch: "0041" in hexadecimal is 65 and becomes "65". Text
    // that does not convert is read again in the new base, so "00e9" typed in decimal mode selects
    // 233 once hexadecimal is on.
    const uint32_t code = ParseCharCode(m_codeText, m_hexadecimal);
    m_hexadecimal = hexadecimal;
    if (code != InvalidCharCode && code >= 32)
        m_codeText = CharCodeText(code, hexadecimal);
    else
        SetCodeText(m_codeText);
}

TSymbolInsert TSymbolChooser::CheckInsert(uint32_t& code) const
{
    if (m_codes.empty())
        return TSymbolInsert::Nothing;
    code = ParseCharCode(m_codeText, m_hexadecimal);
    if (code == InvalidCharCode)
        return TSymbolInsert::Invalid;
    // SetCodeText makes a listed code current, so a valid code that differs from m_current is one
    // the list lacks.
    return code == m_current && CurrentIndex() >= 0 ? TSymbolInsert::Insert : TSymbolInsert::NotInFont;
}

int32_t TSymbolChooser::AddFavourite()
{
    if (CurrentIndex() < 0)
        return -1;
    const TFavouriteSymbol entry{m_font, uint16_t(m_current)};
    const auto at = std::find(m_favourites.begin(), m_favourites.end(), entry);
    if (at != m_favourites.end())
        return int32_t(at - m_favourites.begin());
    m_favourites.push_back(entry);
    return int32_t(m_favourites.size() - 1);
}

int32_t TSymbolChooser::RemoveFavourite(int32_t index)
{
    if (index < 0 || size_t(index) >= m_favourites.size())
        return m_favourites.empty() ? -1 : 0;
    m_favourites.erase(m_favourites.begin() + index);
    if (m_favourites.empty())
        return -1;
    // The entry that moved into the gap is selected, or the new last one: of three entries,
    // removing index 2 gives 1.
    return std::min(index, int32_t(m_favourites.size()) - 1);
}

} // namespace dialogs
