// The DOC writer's property lists (character, paragraph, tabs, borders), text
// output, the 512-byte formatting pages with their bin tables, and the sections.

#include "wordbinary/DocWriterInternal.h"

#include "wordbinary/EscherRecord.h"
#include "wordbinary/Sprms.h"
#include "wordbinary/WordBinaryTables.h"

#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "model/TabStops.h"
#include "model/Units.h"

#include <algorithm>
#include <cstring>

namespace wordbinary {

using namespace model;

/// A paragraph list this long or longer moves to "Data".
static constexpr size_t HugePapx = 481;

// A property is its 16-bit code and then its operand, with no padding. Here the operand is one
// byte, so only the low 8 bits of the value are kept: 300 would go out as 44. Use the helper whose
// operand size belongs to the code, because a reader finds the next property by that size.
static void AddSprm8(std::vector<uint8_t>& out, uint16_t sprm, int32_t value)
{
    AppendU16(out, sprm);
    AppendU8(out, uint8_t(value));
}

// The two-byte form keeps the low 16 bits, so a negative value goes out in two's complement: an
// indent of -360 becomes 0xFE98.
static void AddSprm16(std::vector<uint8_t>& out, uint16_t sprm, int32_t value)
{
    AppendU16(out, sprm);
    AppendU16(out, uint16_t(value));
}

static void AddSprm32(std::vector<uint8_t>& out, uint16_t sprm, uint32_t value)
{
    AppendU16(out, sprm);
    AppendU32(out, value);
}

/// A 10-byte SHD of automatic foreground, the colour as background, clear pattern.
static void AddShading(std::vector<uint8_t>& out, uint16_t sprm, int32_t color)
{
    AppendU16(out, sprm);
    // The length byte counts what follows it: two 4-byte colours and a 2-byte pattern, 4 + 4 + 2 =
    // 10.
    AppendU8(out, 10);
    AppendU32(out, uint32_t(AutoColor));
    AppendU32(out, uint32_t(color));
    AppendU16(out, 0);
}

// Matches exactly or not at all: 0 for the automatic colour, 1 to 16 for a standard one, -1 for
// the rest. Callers take -1 as the sign that the colour needs a property with its full 32-bit
// value, so a nearest match must not be returned here.
int ExactStandardColor(int32_t color)
{
    if (color == AutoColor)
        return 0;
    for (int i = 1; i <= 16; ++i)
        if (int32_t(StandardColor(i)) == color)
            return i;
    return -1;
}

// Adds a property for each set attribute that has one, in the order of the attribute numbers; an
// Unset one adds nothing and is left to the styles. The result also depends on m_inNoteReference,
// so that member must still hold the value of the run being encoded.
void TDocWriter::EncodeCharProps(const TCharFormat& format, std::vector<uint8_t>& out) const
{
    // The character style comes first: the properties after it change it.
    const int32_t charStyle = format[CharAttr::CharStyle];
    // Inside a note reference the built-in reference style takes the place of the run's own: style
    // 42 when the member is 1 (endnotes), 38 when it is 0 (footnotes). If the document has no such
    // style, no character style is written at all.
    if (m_inNoteReference >= 0) {
        const int32_t style = m_doc.Styles().IndexOfBuiltIn(m_inNoteReference == 1 ? 42 : 38);
        if (style >= 0)
            AddSprm16(out, SprmCode::CharStyle, StyleNumber(style));
    } else if (charStyle != Unset && charStyle >= 0 && charStyle < m_doc.Styles().Count() &&
               m_doc.Styles().At(charStyle).Kind == model::StyleKind::Character) {
        AddSprm16(out, SprmCode::CharStyle, StyleNumber(charStyle));
    }
    // Indexed by attribute number, so the entries must stay in the order of CharAttr. Zero marks
    // an attribute that has its own case below or no property; the entries after the last one
    // listed are zero too.
    static constexpr uint16_t Toggles[CharAttr::Count] = {
        0,
        0,
        SprmCode::CharBold,
        SprmCode::CharItalic,
        SprmCode::CharStrike,
        SprmCode::CharDoubleStrike,
        0,
        0,
        0,
        SprmCode::CharSmallCaps,
        SprmCode::CharAllCaps,
        SprmCode::CharShadow,
        SprmCode::CharOutline,
        SprmCode::CharEmboss,
        SprmCode::CharEngrave,
    };
    for (int a = 0; a < CharAttr::Count; ++a) {
        const int32_t value = format[a];
        if (value == Unset)
            continue;
        switch (a) {
        case CharAttr::Font:
            // Both font properties get the same number, so the run's ASCII characters and its
            // other characters share one font.
            AddSprm16(out, SprmCode::CharFontAscii, FontNumber(value));
            AddSprm16(out, SprmCode::CharFontOther, FontNumber(value));
            break;
        case CharAttr::Size:
            AddSprm16(out, SprmCode::CharFontSize, value);
            break;
        case CharAttr::Underline:
            AddSprm8(out, SprmCode::CharUnderline, value);
            break;
        case CharAttr::UnderlineColor:
            AddSprm32(out, SprmCode::CharUnderlineColor, uint32_t(value));
            break;
        case CharAttr::CharStyle:
            break;
        case CharAttr::Color:
            // The palette index is only the nearest match, the value after it is exact. Later
            // properties win, so a reader that knows both ends with the exact colour; swapping the
            // two would let the approximation win.
            AddSprm8(out, SprmCode::CharColorIndex, NearestStdColorIndex(uint32_t(value), 0xFFFFFFFFu));
            AddSprm32(out, SprmCode::CharColor, uint32_t(value));
            break;
        case CharAttr::Highlight: {
            // The highlight property holds only a palette index. A colour outside the palette is
            // written as the background of a shading instead, so its exact value is kept.
            const int index = ExactStandardColor(value);
            if (index >= 0)
                AddSprm8(out, SprmCode::CharHighlight, index);
            else
                AddShading(out, SprmCode::CharShading, value);
            break;
        }
        case CharAttr::VerticalPosition:
            AddSprm8(out, SprmCode::CharVerticalPosition, value);
            break;
        case CharAttr::Scale:
            AddSprm16(out, SprmCode::CharScale, value);
            break;
        case CharAttr::Spacing:
            AddSprm16(out, SprmCode::CharSpacing, value);
            break;
        case CharAttr::Raise:
            // The file's unit is half the model's: a raise of 3 is written as 6, a lowering of -3
            // as -6.
            AddSprm16(out, SprmCode::CharRaise, value * 2);
            break;
        case CharAttr::KerningThreshold:
            AddSprm16(out, SprmCode::CharKerning, value);
            break;
        case CharAttr::Language:
            AddSprm16(out, SprmCode::CharLanguage80, value);
            AddSprm16(out, SprmCode::CharLanguage, value);
            break;
        default:
            if (Toggles[a] != 0)
                AddSprm8(out, Toggles[a], value);
            break;
        }
    }
}

// ---- paragraphs

static uint32_t Brc80(const TBorder& border)
{
    // All bits set says "no border" outright. That differs from a style that is Unset, which goes
    // on below with kind 0.
    if (border.Style == NoBorderStyle)
        return 0xFFFFFFFF;
    // Widths and spacings beyond what the fields hold are clamped, so that they never
    // run into the next field.
    const uint32_t width = uint32_t(std::clamp(border.Width * 8 / 20, 0, 255));
    // This short form writes 14 and 15 in place of styles 26 and 27. For table cells
    // AppendRowProps adds the real style numbers in a property of their own.
    int32_t kind = border.Style == Unset ? 0 : border.Style;
    if (kind == 26)
        kind = 14;
    else if (kind == 27)
        kind = 15;
    const uint32_t color = uint32_t(NearestStdColorIndex(uint32_t(border.Color), 0xFFFFFFFFu));
    const uint32_t spacing = uint32_t(std::clamp(border.Spacing / 20, 0, 31));
    // One byte per field, from the low end: width, kind, colour index, spacing. Width 10, style 1,
    // colour index 1 and spacing 20 give 10 * 8 / 20 = 4 and 20 / 20 = 1, so the result is
    // 0x01010104.
    return width | uint32_t(kind & 0xFF) << 8 | color << 16 | spacing << 24;
}

// Writes the five borders in the short form with palette colours, and a second time with full
// colours if at least one visible border has a colour outside the palette. The full form comes
// later in the list, so it wins for readers that know it.
void TDocWriter::EncodeBorders(int32_t borderSet, std::vector<uint8_t>& out) const
{
    const TBorderSet& set = BorderSetAt(borderSet);
    const TBorder* borders[5] = {&set.Top, &set.Left, &set.Bottom, &set.Right, &set.Between};
    bool exact = true;
    for (int i = 0; i < 5; ++i) {
        // The property codes are reached by adding the index, so the order top, left, bottom,
        // right, between in the array must match the order of the codes.
        AddSprm32(out, uint16_t(SprmCode::ParaBorderTop80 + i), Brc80(*borders[i]));
        if (borders[i]->Style != NoBorderStyle && ExactStandardColor(borders[i]->Color) < 0)
            exact = false;
    }
    if (exact)
        return;
    for (int i = 0; i < 5; ++i) {
        const TBorder& border = *borders[i];
        if (border.Style == NoBorderStyle)
            continue;
        AppendU16(out, uint16_t(SprmCode::ParaBorderTop + i));
        // The operand has 8 bytes: 4 of colour, 2 for width and style, 2 for spacing. Width and
        // spacing are scaled and clamped as in the short form.
        AppendU8(out, 8);
        AppendU32(out, uint32_t(border.Color));
        AppendU16(out, uint16_t(std::clamp(border.Width * 8 / 20, 0, 255) | (border.Style & 0xFF) << 8));
        AppendU16(out, uint16_t(std::clamp(border.Spacing / 20, 0, 31)));
    }
}

/// sprmPChgTabsPapx operands, split so that no length byte passes 255.
static void AddTabChanges(std::vector<uint8_t>& out, const std::vector<int32_t>& deleted,
                          const std::vector<uint32_t>& added)
{
    size_t d = 0, a = 0;
    // The last condition lets the loop run once when both lists are empty, which writes a property
    // with two zero counts. That happens for a style with no stops of its own and none to delete;
    // EncodeTabs returns earlier for a paragraph without changes.
    while (d < deleted.size() || a < added.size() || (deleted.empty() && added.empty() && d == 0 && a == 0)) {
        // A deletion takes 2 bytes, an addition 3, and the two counts 2. With 126 deletions the
        // length is 2 + 252 = 254 and the 1 byte of room holds no addition. For 130 deletions and
        // 10 additions, the first pass takes 126 and 0, the second 4 and 10, with length 2 + 8 +
        // 30 = 40.
        const size_t dels = std::min<size_t>(deleted.size() - d, 126);
        const size_t room = 255 - 2 - 2 * dels;
        const size_t adds = std::min<size_t>(added.size() - a, room / 3);
        AppendU16(out, SprmCode::ParaChangeTabsPapx);
        AppendU8(out, uint8_t(2 + 2 * dels + 3 * adds));
        AppendU8(out, uint8_t(dels));
        for (size_t i = 0; i < dels; ++i)
            AppendU16(out, uint16_t(std::min(deleted[d + i], 0x7FFF)));
        AppendU8(out, uint8_t(adds));
        for (size_t i = 0; i < adds; ++i)
            AppendU16(out, uint16_t(std::min(TabStopPosition(added[a + i]), 0x7FFF)));
        for (size_t i = 0; i < adds; ++i) {
            const TTabStop stop = UnpackTabStop(added[a + i]);
            // Kind in the low three bits, leader in the next three: kind 2 with leader 3 gives 2 +
            // 24 = 26. The loop above has already written all positions, so both loops must go
            // through the stops in the same order.
            AppendU8(out, uint8_t((int(stop.Kind) & 7) + (stop.Leader & 7) * 8));
        }
        d += dels;
        a += adds;
        if (deleted.empty() && added.empty())
            break;
    }
}

// A style deletes every stop set along its based-on chain and then adds its complete own table. A
// paragraph writes only the difference from its style's effective table, and nothing at all if the
// two agree.
void TDocWriter::EncodeTabs(const TParFormat& format, std::vector<uint8_t>& out, bool styleMode,
                            int32_t styleIndex) const
{
    const TStyleList& styles = m_doc.Styles();
    const TTabTable& own =
        TabManager().Table(IsParAttrUnset(format, ParAttr::TabTable) ? 0 : format.TabTable);
    std::vector<int32_t> deleted;
    std::vector<uint32_t> added;
    if (styleMode) {
        std::vector<int32_t> chain;
        if (styleIndex >= 0 && styleIndex < styles.Count())
            styles.CollectBasedOnChain(styleIndex, chain);
        for (int32_t ancestor : chain) {
            const TParFormat& par = styles.At(ancestor).ParFormat;
            if (IsParAttrUnset(par, ParAttr::TabTable))
                continue;
            // Two ancestors can have a stop at the same position; it is put in the deletion list
            // only once.
            for (uint32_t stop : TabManager().Table(par.TabTable))
                if (std::find(deleted.begin(), deleted.end(), TabStopPosition(stop)) == deleted.end())
                    deleted.push_back(TabStopPosition(stop));
        }
        added.assign(own.begin(), own.end());
    } else {
        TParFormat styleFormat;
        DefaultParFormat(styleFormat);
        if (const TStyle* style = styles.Find(styleIndex))
            style->ResolveFormat(nullptr, &styleFormat, 0);
        const TTabTable& base = TabManager().Table(styleFormat.TabTable);
        // Deletion compares positions, addition the whole packed stop. With style stops at 720,
        // 1440 (left) and 2160, and own stops at 720 and 1440 (right), only 2160 is deleted and
        // 1440 (right) is added, which replaces the stop at that position.
        for (uint32_t stop : base)
            if (!HasTabStopAt(own, TabStopPosition(stop)))
                deleted.push_back(TabStopPosition(stop));
        for (uint32_t stop : own)
            if (std::find(base.begin(), base.end(), stop) == base.end())
                added.push_back(stop);
        if (deleted.empty() && added.empty())
            return;
    }
    AddTabChanges(out, deleted, added);
}

// The list begins with the two-byte style number when the format has a style; MoveHugeParProps
// relies on that, so its callers set the style first. The list properties come next, before the
// indents and other attributes, so that these can override what the list brings along.
void TDocWriter::EncodeParProps(const TParFormat& format, std::vector<uint8_t>& out, bool styleMode,
                                int32_t styleIndex) const
{
    if (!IsParAttrUnset(format, ParAttr::Style))
        AppendU16(out, uint16_t(StyleNumber(format.Style)));
    const bool hasList = !IsParAttrUnset(format, ParAttr::List);
    if (hasList && format.List != 0 && !IsParAttrUnset(format, ParAttr::ListLevel))
        AddSprm8(out, SprmCode::ParaListLevel, std::clamp<int>(format.ListLevel, 0, 8));
    // List 0 is written as override 0 and not skipped: it takes the paragraph out of a list that
    // its style would give it. The level is written only with a real list.
    if (hasList)
        AddSprm16(out, SprmCode::ParaListOverride, format.List != 0 ? ListNumber(format.List) : 0);
    const TStyle* style = m_doc.Styles().Find(styleIndex);
    for (int a = 0; a < ParAttr::Count; ++a) {
        if (IsParAttrUnset(format, a))
            continue;
        const int32_t value = GetParAttr(format, a);
        switch (a) {
        case ParAttr::FirstIndent:
            AddSprm16(out, SprmCode::ParaFirstIndent80, value);
            AddSprm16(out, SprmCode::ParaFirstIndent, value);
            break;
        case ParAttr::LeftIndent:
            AddSprm16(out, SprmCode::ParaLeftIndent80, value);
            AddSprm16(out, SprmCode::ParaLeftIndent, value);
            break;
        case ParAttr::LineSpacing:
            AppendU16(out, SprmCode::ParaLineSpacing);
            AppendU16(out, uint16_t(value));
            // The operand is a pair, the spacing and the multiple flag, so a spacing without a
            // flag of its own goes out with 1.
            AppendU16(out, uint16_t(IsParAttrUnset(format, ParAttr::LineSpacingMultiple)
                                        ? 1
                                        : format.LineSpacingMultiple));
            break;
        case ParAttr::RightIndent:
            AddSprm16(out, SprmCode::ParaRightIndent80, value);
            AddSprm16(out, SprmCode::ParaRightIndent, value);
            break;
        case ParAttr::Alignment:
            AddSprm8(out, SprmCode::ParaJustify80, value);
            AddSprm8(out, SprmCode::ParaJustify, value);
            break;
        case ParAttr::KeepWithNext:
            AddSprm8(out, SprmCode::ParaKeepWithNext, value);
            break;
        case ParAttr::KeepTogether:
            AddSprm8(out, SprmCode::ParaKeepTogether, value);
            break;
        case ParAttr::PageBreakBefore:
            AddSprm8(out, SprmCode::ParaPageBreakBefore, value);
            break;
        case ParAttr::WidowControl:
            AddSprm8(out, SprmCode::ParaWidowControl, value);
            break;
        case ParAttr::NoHyphenation:
            AddSprm8(out, SprmCode::ParaNoHyphenation, value);
            break;
        case ParAttr::SpaceBefore:
        case ParAttr::SpaceAfter: {
            // Automatic spacing is a special value in the model but a flag in the file. The number
            // 280 goes with it for readers that ignore the flag. The flag is written as 0 too,
            // because a fixed spacing must switch off an automatic one inherited from the style.
            const bool automatic = value == AutoParagraphSpacing;
            AddSprm16(out, a == ParAttr::SpaceBefore ? SprmCode::ParaSpaceBefore : SprmCode::ParaSpaceAfter,
                      automatic ? 280 : value);
            AddSprm8(out,
                     a == ParAttr::SpaceBefore ? SprmCode::ParaSpaceBeforeAuto : SprmCode::ParaSpaceAfterAuto,
                     automatic ? 1 : 0);
            break;
        }
        case ParAttr::ContextualSpacing:
            AddSprm8(out, SprmCode::ParaContextualSpacing, value);
            break;
        case ParAttr::NoLineNumbers:
            AddSprm8(out, SprmCode::ParaNoLineNumbers, value);
            break;
        case ParAttr::OutlineLevel:
            // Under a heading style the level is left out, since the style itself stands for it.
            if (!style || !style->IsHeading())
                AddSprm8(out, SprmCode::ParaOutlineLevel, value);
            break;
        case ParAttr::TabTable:
            EncodeTabs(format, out, styleMode, styleIndex);
            break;
        case ParAttr::InTable:
            // Only paragraphs in tables carry the property, as other writers do: some
            // readers end every table at the first paragraph that says "not in a table".
            if (m_rangeHoldsTables && value != 0)
                AddSprm8(out, SprmCode::ParaInTable, value);
            break;
        case ParAttr::BorderSet:
            EncodeBorders(value, out);
            break;
        case ParAttr::Background:
            AddShading(out, SprmCode::ParaShading, value);
            break;
        default:
            break;
        }
    }
}

// A page of paragraph runs has 510 bytes for its runs and lists. The longest list that stays has
// 480 bytes and needs 480 + 2 + 21 = 503, so it fits even on an empty page. A longer one is moved
// to m_data and replaced by a reference, so this must run after the last property is appended and
// before AddParRun.
void TDocWriter::MoveHugeParProps(std::vector<uint8_t>& grpprl)
{
    if (grpprl.size() < HugePapx)
        return;
    // The first two bytes are the style number, which stays with the paragraph; only the
    // properties after it move.
    const std::vector<uint8_t> tail(grpprl.begin() + 2, grpprl.end());
    uint32_t offset = 0;
    // Equal lists share one copy in m_data, so a table of many identical long rows stores their
    // properties once.
    const auto known = std::find_if(m_hugeProps.begin(), m_hugeProps.end(),
                                    [&](const auto& entry) { return entry.first == tail; });
    if (known != m_hugeProps.end()) {
        offset = known->second;
    } else {
        offset = uint32_t(m_data.size());
        m_dataUsed = true;
        AppendU16(m_data, uint16_t(tail.size()));
        m_data.insert(m_data.end(), tail.begin(), tail.end());
        m_hugeProps.emplace_back(tail, offset);
    }
    grpprl.resize(2);
    // What is left has 8 bytes: the style number, the property code and the 4-byte offset of the
    // stored count in m_data.
    AddSprm32(grpprl, SprmCode::ParaHugePapx, offset);
}

// ---- text

/// The byte of a character in code page 1252; the text is 8-bit only when every
/// character has one.
static int Cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The lowest character above 0xFF in the table is 0x0152, so everything between can be turned
    // down without a search.
    if (c >= 0x100 && c < 0x152)
        return -1;
    static constexpr std::pair<char16_t, uint8_t> High[] = {
        {0x20AC, 0x80}, {0x0081, 0x81}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
        {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B},
        {0x0152, 0x8C}, {0x008D, 0x8D}, {0x017D, 0x8E}, {0x008F, 0x8F}, {0x0090, 0x90}, {0x2018, 0x91},
        {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
        {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C}, {0x009D, 0x9D},
        {0x017E, 0x9E}, {0x0178, 0x9F}};
    for (auto [character, byte] : High)
        if (character == c)
            return byte;
    return -1;
}

bool IsCp1252Char(char16_t c)
{
    return Cp1252Byte(c) >= 0;
}

// Appends to m_word and moves m_fc on by the same number of bytes; Cp and the run limits are
// worked out from m_fc, so the two must advance together. In 8-bit mode a character without a byte
// becomes a question mark and still takes one place, which keeps the positions right.
void TDocWriter::WriteChars(const char16_t* text, size_t count)
{
    if (m_eightBit) {
        for (size_t i = 0; i < count; ++i) {
            const int byte = Cp1252Byte(text[i]);
            m_word.push_back(uint8_t(byte < 0 ? '?' : byte));
        }
        m_fc += uint32_t(count);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        AppendU16(m_word, text[i]);
    m_fc += uint32_t(2 * count);
}

void TDocWriter::WriteChar(char16_t c)
{
    WriteChars(&c, 1);
}

// Copies text straight from a content stream until the count is reached or a zero word marks a
// code, and returns how many characters it wrote.
size_t TDocWriter::WriteContentChars(const uint8_t* words, size_t count)
{
    const size_t at = m_word.size();
    const size_t unit = m_eightBit ? 1 : 2;
    // Grows the stream to the most it can need, so the loop writes through a plain pointer; once
    // it has stopped, the stream is cut back to what was written.
    m_word.resize(at + unit * count);
    uint8_t* out = m_word.data() + at;
    size_t i = 0;
    for (; i < count; ++i) {
        const uint16_t c = ReadWord(words + i * CharBytes);
        if (c == 0)
            break; // a code
        if (m_eightBit) {
            const int byte = c < 0x80 ? c : Cp1252Byte(char16_t(c));
            out[i] = uint8_t(byte < 0 ? '?' : byte);
        } else {
            out[2 * i] = uint8_t(c);
            out[2 * i + 1] = uint8_t(c >> 8);
        }
    }
    m_word.resize(at + unit * i);
    m_fc += uint32_t(unit * i);
    return i;
}

// ---- formatting pages

void TDocWriter::AddCharRun(uint32_t start, uint32_t end, const std::vector<uint8_t>& grpprl)
{
    // The list's length is kept in one byte, so it is cut at 255. A page holds Runs + 1 file
    // positions, then one offset byte per run, while the lists fill it from the other end; byte
    // 511 is the count of runs.
    const size_t length = std::min<size_t>(grpprl.size(), 255);
    TFkpPage* page = &m_charPage;
    uint8_t offset = 0;
    bool found = false;
    auto offsetsAt = [](const TFkpPage& p) {
        return 4 * (p.Runs + 1);
    };
    // A run with the properties of the one before it lengthens that one: runs the document
    // splits where the written properties stay the same are read back as one.
    if (page->Runs > 0) {
        const size_t at = offsetsAt(*page);
        const uint8_t last = page->Bytes[at + page->Runs - 1];
        const bool same = last == 0 ? length == 0
                                    : length > 0 && page->Bytes[2 * size_t(last)] == length &&
                                          std::memcmp(page->Bytes.data() + 2 * size_t(last) + 1,
                                                      grpprl.data(), length) == 0;
        if (same && LoadU32(page->Bytes.data() + at - 4) == start) {
            // The last position on the page is the end of the last run, so moving it is all that
            // lengthening takes. This works only if the new run starts exactly there.
            PutU32Array(page->Bytes, at - 4, end);
            return;
        }
    }
    if (page->Runs > 0 && page->Free >= 5 && length > 0) {
        for (size_t r = page->Runs; r-- > 0;) {
            // Looks for the same list on this page, newest run first, so that runs can share it.
            // The 5 free bytes asked for above are what a run costs without a list, so a run that
            // finds one also fits on the page.
            const uint8_t b = page->Bytes[offsetsAt(*page) + r];
            if (b != 0 && page->Bytes[2 * size_t(b)] == length &&
                std::memcmp(page->Bytes.data() + 2 * size_t(b) + 1, grpprl.data(), length) == 0) {
                offset = b;
                found = true;
                break;
            }
        }
    }
    size_t need = 0;
    if (!found && length > 0) {
        need = length + 1;
        // Offsets are stored halved in one byte, so a list must begin at an even place. From 511,
        // a list of 3 bytes would start at 507; one more byte of padding makes it 506, stored as
        // 253.
        if ((page->Low - need) % 2)
            ++need;
    }
    if (!found && page->Runs > 0 && page->Free < 5 + need) {
        m_charPages.push_back(page->Bytes);
        m_charPage = TFkpPage{};
        // On the fresh page the lists grow down from 511 again, so the padding has to be worked
        // out anew.
        need = length > 0 ? ((511 - (length + 1)) % 2 ? length + 2 : length + 1) : 0;
    }
    if (!found && length > 0) {
        page->Low -= need;
        page->Free -= need;
        page->Bytes[page->Low] = uint8_t(length);
        std::memcpy(page->Bytes.data() + page->Low + 1, grpprl.data(), length);
        offset = uint8_t(page->Low / 2);
    }
    if (page->Runs == 0) {
        PutU32Array(page->Bytes, 0, start);
        PutU32Array(page->Bytes, 4, end);
        page->Bytes[8] = offset;
        page->Free -= 9;
    } else {
        // One more position goes in front of the offset bytes, which move up by 4. With two runs
        // the offsets are at 12 and 13; they move to 16 and 17, the new end goes to 12 and the new
        // offset to 18. The start is not stored here, so it must equal the end of the run before.
        const size_t at = offsetsAt(*page);
        std::memmove(page->Bytes.data() + at + 4, page->Bytes.data() + at, page->Runs);
        PutU32Array(page->Bytes, at, end);
        page->Bytes[at + 4 + page->Runs] = offset;
        page->Free -= 5;
    }
    ++page->Runs;
    page->Bytes[511] = uint8_t(page->Runs);
}

void TDocWriter::AddParRun(uint32_t start, uint32_t end, const std::vector<uint8_t>& grpprlIn)
{
    // Stored as a zero byte, the count of words, and the list padded to whole words.
    std::vector<uint8_t> grpprl(grpprlIn.begin(),
                                grpprlIn.begin() + std::ptrdiff_t(std::min<size_t>(grpprlIn.size(), 510)));
    if (grpprl.size() % 2)
        grpprl.push_back(0);
    const size_t length = grpprl.size();
    TFkpPage* page = &m_parPage;
    auto bxAt = [](const TFkpPage& p) {
        return 4 * (p.Runs + 1);
    };
    uint8_t offset = 0;
    bool found = false;
    // A further run costs 17 bytes, a 4-byte position and a 13-byte entry; the first costs 21
    // because it also brings its start. Unlike character runs, equal neighbours are not joined:
    // each run is a paragraph. Only their lists are shared.
    if (page->Runs > 0 && page->Free >= 17 && length > 0) {
        for (size_t r = page->Runs; r-- > 0;) {
            const uint8_t b = page->Bytes[bxAt(*page) + 13 * r];
            if (b != 0 && page->Bytes[2 * size_t(b)] == 0 &&
                2 * size_t(page->Bytes[2 * size_t(b) + 1]) == length &&
                std::memcmp(page->Bytes.data() + 2 * size_t(b) + 2, grpprl.data(), length) == 0) {
                offset = b;
                found = true;
                break;
            }
        }
    }
    const size_t need = length > 0 ? length + 2 : 0; // even already
    // The page is closed when the entry and its list no longer fit. The new one starts its lists
    // at 510, an even place; as each takes an even number of bytes, no padding is needed.
    if (!found && page->Runs > 0 && page->Free < 17 + need) {
        m_parPages.push_back(page->Bytes);
        m_parPage = TFkpPage{};
        m_parPage.Low = m_parPage.Free = 510;
    }
    if (!found && length > 0) {
        page->Low -= need;
        page->Free -= need;
        page->Bytes[page->Low] = 0;
        page->Bytes[page->Low + 1] = uint8_t(length / 2);
        std::memcpy(page->Bytes.data() + page->Low + 2, grpprl.data(), length);
        offset = uint8_t(page->Low / 2);
    }
    if (page->Runs == 0) {
        PutU32Array(page->Bytes, 0, start);
        PutU32Array(page->Bytes, 4, end);
        page->Bytes[8] = offset;
        page->Free -= 21;
    } else {
        const size_t at = bxAt(*page);
        std::memmove(page->Bytes.data() + at + 4, page->Bytes.data() + at, 13 * page->Runs);
        PutU32Array(page->Bytes, at, end);
        const size_t bx = at + 4 + 13 * page->Runs;
        std::memset(page->Bytes.data() + bx, 0, 13);
        page->Bytes[bx] = offset;
        page->Free -= 17;
    }
    ++page->Runs;
    page->Bytes[511] = uint8_t(page->Runs);
}

// Stores the two pages still being filled. Call it once the last run is closed, and before
// WriteBinTables, which sees only the stored pages.
void TDocWriter::FinishPages()
{
    if (m_charPage.Runs > 0)
        m_charPages.push_back(m_charPage.Bytes);
    if (m_parPage.Runs > 0)
        m_parPages.push_back(m_parPage.Bytes);
    m_charPage = TFkpPage{};
    m_parPage = TFkpPage{};
    m_parPage.Low = m_parPage.Free = 510;
}

void TDocWriter::PadWordDocument()
{
    if (m_word.size() % 512)
        m_word.resize((m_word.size() + 511) / 512 * 512, 0);
}

// Puts the pages behind the text and writes an index for each kind. A page is referred to by its
// offset divided by 512, so the stream is padded to a whole page first. m_fc must be the end of
// the text here.
void TDocWriter::WriteBinTables()
{
    const uint32_t textEnd = m_fc;
    // The pages follow the text: room for all of them at once.
    m_word.reserve(m_word.size() + 512 * (m_charPages.size() + m_parPages.size() + 4));
    auto write = [&](const std::vector<std::array<uint8_t, 512>>& pages, uint16_t plcOffset,
                     uint16_t countOffset) {
        PadWordDocument();
        const uint32_t first = uint32_t(m_word.size() / 512);
        std::vector<uint8_t> plc;
        for (size_t i = 0; i < pages.size(); ++i) {
            const auto& page = pages[i];
            if (i == 0)
                AppendU32(plc, uint32_t(page[0] | page[1] << 8 | page[2] << 16 | uint32_t(page[3]) << 24));
            // The run count at byte 511 leads to the page's last position at 4 * runs. The index
            // takes the first start and then the end of each page, so two pages numbered 5 and 6
            // give three positions followed by 5 and 6.
            const size_t runs = page[511];
            const uint8_t* last = page.data() + 4 * runs;
            AppendU32(plc, uint32_t(last[0] | last[1] << 8 | last[2] << 16 | uint32_t(last[3]) << 24));
            m_word.insert(m_word.end(), page.begin(), page.end());
        }
        for (size_t i = 0; i < pages.size(); ++i)
            AppendU32(plc, first + uint32_t(i));
        PutTable(plcOffset, plc);
        SetFib32(countOffset, uint32_t(pages.size()));
    };
    write(m_charPages, 0xFA, 0x74);
    write(m_parPages, 0x102, 0x80);
    // A page made by hand with one run from 0x600 to the end of the text. Its count at byte 511
    // must be 1, because the function above reads the run's end through it.
    std::array<uint8_t, 512> lvc{};
    PutU32Array(lvc, 0, 0x600);
    PutU32Array(lvc, 4, textEnd);
    lvc[8] = 0xFE;
    lvc[508] = 2;
    lvc[509] = lvc[510] = lvc[511] = 1;
    write({lvc}, 0x34A, 0x8C);
}

// ---- sections

void TDocWriter::EncodeSection(const TSection& section, const TSection& breakSource,
                               std::vector<uint8_t>& out) const
{
    const TPageParams& page = section.PageParams;
    if (page.Orientation == 1)
        AddSprm8(out, SprmCode::SectOrientation, 2);
    AddSprm16(out, SprmCode::SectPageWidth, page.PaperWidth);
    AddSprm16(out, SprmCode::SectPageHeight, page.PaperHeight);
    AddSprm16(out, SprmCode::SectLeftMargin, page.LeftMargin);
    AddSprm16(out, SprmCode::SectRightMargin, page.RightMargin);
    AddSprm16(out, SprmCode::SectTopMargin, page.TopMargin);
    AddSprm16(out, SprmCode::SectBottomMargin, page.BottomMargin);
    const TWordSectProps& defaults = DefaultSectionProps();
    if (page.HeaderDistance != defaults.Words[SectWord::HeaderDistance])
        AddSprm16(out, SprmCode::SectHeaderDistance, page.HeaderDistance);
    if (page.FooterDistance != defaults.Words[SectWord::FooterDistance])
        AddSprm16(out, SprmCode::SectFooterDistance, page.FooterDistance);
    if (page.TitlePage)
        AddSprm8(out, SprmCode::SectTitlePage, 1);
    if (page.EndnotesNotAtEnd)
        AddSprm8(out, SprmCode::SectEndnotesAtEnd, 0);
    const TSectionFormat& format = section.Format;
    // The file stores the count less one, and one column is its default: three columns go out as
    // 2, a single one is not written.
    const int32_t columns = std::clamp(format.ColumnCount, 1, MaxColumns);
    if (columns != 1)
        AddSprm16(out, SprmCode::SectColumns, columns - 1);
    // The kind is taken from breakSource and not from the section itself; WriteSections passes the
    // section before it. Kind 2, a new page, is what a reader assumes, so it is left out.
    int32_t kind = 4;
    switch (breakSource.Format.BreakKind) {
    case TBreakKind::Continuous:
        kind = 0;
        break;
    case TBreakKind::NewPage:
        kind = 2;
        break;
    case TBreakKind::EvenPage:
        kind = 3;
        break;
    default:
        break;
    }
    if (kind != 2)
        AddSprm8(out, SprmCode::SectBreakKind, kind);
    if (columns > 1) {
        if (format.EqualColumns != 1)
            AddSprm8(out, SprmCode::SectEvenlySpaced, format.EqualColumns ? 1 : 0);
        if (format.Spacing != 720)
            AddSprm16(out, SprmCode::SectColumnSpacing, format.Spacing);
        // Each column gets its width and the space after it, each with the column's index, also
        // when the columns are equal.
        for (int32_t c = 0; c < columns; ++c) {
            AppendU16(out, SprmCode::SectColumnWidthAt);
            AppendU8(out, uint8_t(c));
            AppendU16(out, uint16_t(format.Columns[size_t(c)].Width));
            AppendU16(out, SprmCode::SectColumnSpacingAt);
            AppendU8(out, uint8_t(c));
            AppendU16(out, uint16_t(format.Columns[size_t(c)].SpaceAfter));
        }
        if (format.LineBetween != 0)
            AddSprm8(out, SprmCode::SectLineBetween, 1);
    }
    AddSprm8(out, SprmCode::SectPageNumberFormat, PageNumberFormatToNfc(section.PageNumberFormat));
    // A start of -1 means that the numbering goes on from the section before; any other value
    // needs both the restart flag and the number.
    if (section.PageNumberStart != -1) {
        AddSprm8(out, SprmCode::SectPageNumberRestart, 1);
        AddSprm16(out, SprmCode::SectPageNumberStart, section.PageNumberStart);
    }
    AddSprm8(out, SprmCode::SectFootnotePosition, section.Footnotes.Position);
    AddSprm16(out, SprmCode::SectFootnoteFormat, section.Footnotes.NumberFormat);
    AddSprm16(out, SprmCode::SectFootnoteStart, section.Footnotes.Start);
    AddSprm8(out, SprmCode::SectFootnoteRestart, section.Footnotes.Restart);
    AddSprm16(out, SprmCode::SectEndnoteFormat, section.Endnotes.NumberFormat);
    AddSprm16(out, SprmCode::SectEndnoteStart, section.Endnotes.Start);
    AddSprm8(out, SprmCode::SectEndnoteRestart, section.Endnotes.Restart);
    if (page.LineNumberCountBy > 0) {
        AddSprm16(out, SprmCode::SectLineNumberCountBy, page.LineNumberCountBy);
        AddSprm8(out, SprmCode::SectLineNumberRestart, page.LineNumberRestart);
        AddSprm16(out, SprmCode::SectLineNumberDistance, page.LineNumberDistance);
        // Stored less one, so numbering from 1 is written as 0.
        AddSprm16(out, SprmCode::SectLineNumberStart, page.LineNumberStart - 1);
    }
}

// Appends each section's properties, preceded by their length, to m_word and builds the table of
// sections: 0, the end position of each section, then one 12-byte entry each with the offset of
// its properties. Two sections make 3 * 4 + 2 * 12 = 36 bytes.
void TDocWriter::WriteSections()
{
    std::vector<uint8_t> seds;
    std::vector<uint8_t> plc;
    AppendU32(plc, 0);
    const TSection* previous = nullptr;
    for (const auto& [cp, section] : m_sections) {
        AppendU32(plc, uint32_t(cp));
        std::vector<uint8_t> sprms;
        // The model keeps the kind of a break with the section before it, the file with the
        // section that follows. The first section has none before it and uses its own.
        EncodeSection(*section, previous ? *previous : *section, sprms);
        const uint32_t at = uint32_t(m_word.size());
        AppendU16(m_word, uint16_t(sprms.size()));
        m_word.insert(m_word.end(), sprms.begin(), sprms.end());
        AppendU16(seds, 0);
        AppendU32(seds, at);
        AppendU16(seds, 0);
        AppendU32(seds, 0);
        previous = section;
    }
    plc.insert(plc.end(), seds.begin(), seds.end());
    PutTable(0xCA, plc);
}

} // namespace wordbinary
