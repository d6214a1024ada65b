// Paragraph and table-row properties of Word binary files: sprm lengths, the
// paragraph and row interpreters, tabs, lists and borders.

#include "wordbinary/DocReader.h"
#include "wordbinary/LittleEndian.h"
#include "wordbinary/Sprms.h"

#include "files/CodePages.h"
#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "host/base/Utf.h"
#include "model/ModelHelpers.h"
#include "model/TAutoList.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TStyle.h"
#include "model/TTableRow.h"
#include "model/Units.h"

#include <algorithm>
#include <cstring>

namespace wordbinary {

using namespace model;

// ---- records

static void ClearBorder(TBorder& border)
{
    // A default TBorder counts as a written border: ConvertBrc returns one for a zero value.
    // Putting NotSet in the four fields marks a border that no sprm has touched, which
    // BuildTableRow later fills with its own fallbacks.
    border = TBorder{};
    border.Width = NotSet;
    border.Style = NotSet;
    border.Color = NotSet;
    border.Spacing = NotSet;
}

// Used for a full reset of the row and also for single cells: TableInsertCells calls it on each
// new cell, so that a cell moved away from that slot leaves no merge flags, borders or shading
// behind.
static void ClearCell(TWordCell& cell)
{
    cell.HorizMerge = cell.VertMerge = cell.MergeStart = cell.VertAlign = cell.HideMark = cell.Shading =
        NotSet;
    for (TBorder& border : cell.Borders)
        ClearBorder(border);
    std::fill(std::begin(cell.Padding), std::end(cell.Padding), NotSet);
}

void ClearParProps(TWordParProps& props)
{
    ClearParFormat(props.Par);
    props.Dcs = props.DxaFromText = NotSet;
    // Most paragraphs are outside tables: their row stays cleared and is not cleared again.
    TWordRow& row = props.Row;
    // Row.Touched is the dirty flag that makes this early return valid. Code that writes to the
    // row has to set it, as ApplyTableSprm and the ParaRowEnd case do. A write without it would
    // survive into the next paragraph read into the same record.
    if (!row.Touched)
        return;
    row.Touched = false;
    row.RowEnd = row.Alignment = row.GapHalf = row.Height = row.CantSplit = row.HeaderRow = NotSet;
    row.TableShading = row.Width = row.CellCount = NotSet;
    std::fill(std::begin(row.Edges), std::end(row.Edges), NotSet);
    for (TWordCell& cell : row.Cells)
        ClearCell(cell);
    for (TBorder& border : row.TableBorders)
        ClearBorder(border);
    std::fill(std::begin(row.DefaultPadding), std::end(row.DefaultPadding), NotSet);
}

// ---- sprm lengths

/// Operand sizes of the Word 6 sprms by opcode: 255 a length byte follows, 0 unknown.
static const uint8_t* Word6SprmSizes()
{
    // The table is filled on the first call and reused afterwards. Opcodes that no entry covers
    // keep the initial 0, which SprmLength treats as unknown.
    static uint8_t sizes[256] = {};
    static bool made = false;
    if (made)
        return sizes;
    made = true;
    struct TEntry {
        uint8_t First, Last, Size;
    };
    // Each entry is an inclusive opcode range and one size: {16, 19, 2} gives opcodes 16 to 19 two
    // operand bytes each. Besides 255 there is a second marker, 0xFE, for an opcode without any
    // operand. It has to differ from 0, because 0 ends the walk through the list.
    static constexpr TEntry entries[] = {
        {2, 2, 2},       {3, 3, 255},     {4, 11, 1},      {12, 12, 255},   {13, 14, 1},     {15, 15, 255},
        {16, 19, 2},     {20, 20, 4},     {21, 22, 2},     {23, 23, 255},   {24, 25, 1},     {26, 28, 2},
        {29, 29, 1},     {30, 36, 2},     {37, 37, 1},     {38, 43, 2},     {44, 44, 1},     {45, 49, 2},
        {50, 51, 1},     {65, 67, 1},     {68, 68, 255},   {69, 69, 2},     {70, 70, 4},     {71, 71, 1},
        {72, 72, 2},     {73, 73, 3},     {74, 74, 255},   {75, 75, 1},     {80, 80, 2},     {81, 82, 255},
        {83, 83, 0xFE},  {85, 92, 1},     {93, 93, 2},     {94, 94, 1},     {95, 95, 3},     {96, 97, 2},
        {98, 98, 1},     {99, 99, 2},     {100, 102, 1},   {103, 103, 255}, {104, 104, 1},   {105, 106, 255},
        {107, 107, 2},   {108, 108, 255}, {109, 109, 2},   {117, 119, 1},   {120, 120, 255}, {121, 124, 2},
        {131, 132, 1},   {133, 133, 255}, {136, 137, 3},   {138, 139, 1},   {140, 141, 2},   {142, 143, 1},
        {144, 145, 2},   {146, 147, 1},   {148, 149, 2},   {150, 153, 1},   {154, 157, 2},   {158, 159, 1},
        {160, 161, 2},   {162, 163, 1},   {164, 171, 2},   {182, 184, 2},   {185, 186, 1},   {187, 187, 12},
        {188, 188, 255}, {189, 189, 2},   {190, 191, 255}, {192, 192, 4},   {193, 193, 5},   {194, 194, 4},
        {195, 195, 2},   {196, 196, 4},   {197, 198, 2},   {199, 199, 5},   {200, 200, 4},
    };
    for (const TEntry& e : entries)
        for (int op = e.First; op <= e.Last; ++op)
            sizes[op] = e.Size;
    return sizes;
}

/// The operand bytes of sprmPChgTabs with its special length 255: the deleted stops
/// with their tolerances, then the added stops with their descriptors.
static size_t SpecialTabsOperand(const uint8_t* operand, size_t available)
{
    // The length byte is 255 here, so the size comes from the two counts. Deleted stops take 4
    // bytes each (position and tolerance), added ones 3 (position and descriptor). With 2 deleted
    // and 1 added, the second count is at 2 + 8 = 10 and the operand has 10 + 1 + 3 = 14 bytes.
    // The result may exceed the available bytes; SprmLength checks that at its end.
    if (available < 2)
        return 0;
    const size_t deleted = operand[1];
    const size_t addAt = 2 + 4 * deleted;
    if (addAt >= available)
        return 0;
    return addAt + 1 + 3 * size_t(operand[addAt]);
}

// Returns the length of a whole sprm, opcode included, or 0 if it is unknown or does not fit. Each
// read of a length byte is preceded by a test of the available bytes, so a list cut off in the
// middle of a sprm gives 0 as well.
size_t SprmLength(const uint8_t* p, size_t available, bool word97)
{
    size_t total = 0;
    if (word97) {
        if (available < 2)
            return 0;
        const uint16_t opcode = LoadU16(p);
        // In Word 97 the top three bits of the opcode give the operand size, so opcodes this
        // reader does not know can still be skipped. For example 0x2403 >> 13 is 1: one operand
        // byte, 3 bytes in total. The value 6 means a variable length and ends in the default
        // branch.
        switch (opcode >> 13) {
        case 0:
        case 1:
            total = 3;
            break;
        case 2:
        case 4:
        case 5:
            total = 4;
            break;
        case 3:
            total = 6;
            break;
        case 7:
            total = 5;
            break;
        default:
            if (opcode == SprmCode::TableDefTable10 || opcode == SprmCode::TableDefTable) {
                if (available < 4)
                    return 0;
                // These two sprms have a 16-bit length that is one more than the number of bytes
                // after it. A stored 50 gives 4 + 49 = 53 bytes. The max with 1 keeps a stored 0
                // from wrapping around in the unsigned subtraction.
                total = 4 + std::max<size_t>(LoadU16(p + 2), 1) - 1;
            } else if (available < 3) {
                return 0;
            } else if (opcode == SprmCode::ParaChangeTabs && p[2] == 255) {
                // 255 is not a real length for this sprm but the sign that the counts inside the
                // operand decide. The operand starts at the length byte, so only the two opcode
                // bytes are added.
                const size_t operand = SpecialTabsOperand(p + 2, available - 2);
                if (operand == 0)
                    return 0;
                total = 2 + operand;
            } else {
                total = 3 + size_t(p[2]);
            }
            break;
        }
    } else {
        if (available < 1)
            return 0;
        const uint8_t opcode = p[0];
        const uint8_t size = Word6SprmSizes()[opcode];
        // This test has to come before the one for 255. The size table marks both opcodes as
        // variable, but their length takes two bytes and is one too high, as for the Word 97 table
        // definition: a stored 30 gives 3 + 29 = 32 bytes.
        if (opcode == 188 || opcode == 190) {
            if (available < 3)
                return 0;
            total = 3 + std::max<size_t>(LoadU16(p + 1), 1) - 1;
        } else if (size == 255) {
            if (available < 2)
                return 0;
            if (opcode == 23 && p[1] == 255) {
                const size_t operand = SpecialTabsOperand(p + 1, available - 1);
                if (operand == 0)
                    return 0;
                total = 1 + operand;
            } else {
                total = 2 + size_t(p[1]);
            }
        } else if (size == 0xFE) {
            total = 1; // no operand
        } else if (size == 0) {
            return 0; // unknown: the rest of the list cannot be walked
        } else {
            total = 1 + size_t(size);
        }
    }
    // A sprm that runs past the end is reported as 0 and not shortened, so callers get either a
    // complete sprm or none.
    return total <= available ? total : 0;
}

// Sprms are applied in stored order, so a later one overrides an earlier one. The operand passed
// to apply still begins with its length byte or word where the sprm has one, which is why many
// handlers start reading at o + 1 or o + 2. The walk ends at the first sprm without a known
// length, since the start of the next one cannot be found; what was applied before it stays.
void TDocReader::WalkGrpprl(const uint8_t* bytes, size_t length,
                            const std::function<void(uint16_t, const uint8_t*, size_t)>& apply) const
{
    const size_t opcodeBytes = m_word97 ? 2 : 1;
    size_t p = 0;
    // A lone last byte never starts a sprm: the opcode must fit.
    while (p + opcodeBytes <= length) {
        const size_t total = SprmLength(bytes + p, length - p, m_word97);
        if (total == 0)
            break;
        const uint16_t opcode = m_word97 ? LoadU16(bytes + p) : bytes[p];
        apply(opcode, bytes + p + opcodeBytes, total - opcodeBytes);
        p += total;
    }
}

// ---- borders and colours

int32_t IcoColor(int32_t ico)
{
    // Index 0 and indexes above 16 both give the automatic colour, so callers can pass a raw 5-bit
    // field, which reaches 31, without a range test.
    if (ico <= 0 || ico > 16)
        return AutoColor;
    return int32_t(StandardColor(ico));
}

// Reads one of three border layouts, chosen by size: 8 bytes with a full colour, 4 bytes with a
// colour index, and otherwise a packed 16-bit word. The caller must provide that many bytes. In
// all three, all bits set means an explicit absence of a border (NoBorderStyle), while zero gives
// a default border.
TBorder ConvertBrc(const uint8_t* p, int size)
{
    TBorder border{};
    if (size == 8) {
        // Only the second half is tested for the two special values, because the first four bytes
        // are the colour and may hold any value.
        const uint32_t second = LoadU32(p + 4);
        if (second == 0xFFFFFFFF) {
            border.Style = NoBorderStyle;
            border.Color = AutoColor;
            return border;
        }
        if (second == 0)
            return border;
        border.Color = int32_t(LoadU32(p));
        // The width is stored in eighths of a point and kept in twentieths: a stored 4 becomes 4 *
        // 20 / 8 = 10, half a point. Styles above 27 are reduced to style 1. The spacing is in
        // whole points in the low five bits; the upper bits of that byte are masked off.
        border.Width = p[4] * 20 / 8;
        border.Style = p[5] > 27 ? 1 : p[5];
        border.Spacing = (p[6] & 31) * 20;
        return border;
    }
    if (size == 4) {
        const uint32_t value = LoadU32(p);
        if (value == 0xFFFFFFFF) {
            border.Style = NoBorderStyle;
            border.Color = AutoColor;
            return border;
        }
        if (value == 0)
            return border;
        border.Width = p[0] * 20 / 8;
        border.Style = p[1] > 27 ? 1 : p[1];
        border.Color = IcoColor(p[2]);
        border.Spacing = (p[3] & 31) * 20;
        return border;
    }
    const uint16_t value = LoadU16(p);
    if (value == 0xFFFF) {
        border.Style = NoBorderStyle;
        border.Color = AutoColor;
        return border;
    }
    if (value == 0)
        return border;
    // The 16-bit word packs width (bits 0 to 2), style (3 and 4), colour index (6 to 10) and
    // spacing (11 to 15). For 0x084A that is width 2, style 1, colour 1 and spacing 1, stored as
    // 30, 1, IcoColor(1) and 20. Widths 6 and 7 are not widths but codes for two further styles,
    // both drawn 15 wide.
    const int width = value & 7;
    if (width == 6) {
        border.Width = 15;
        border.Style = 6;
    } else if (width == 7) {
        border.Width = 15;
        border.Style = 22;
    } else {
        border.Width = width * 15;
        border.Style = value >> 3 & 3;
    }
    border.Color = IcoColor(value >> 6 & 31);
    border.Spacing = (value >> 11 & 31) * 20;
    return border;
}

/// A 10-byte SHD: the foreground colour for a solid pattern, else the background.
static int32_t ShadingColor(const uint8_t* shd, bool solidTakesForeground)
{
    const int32_t fore = int32_t(LoadU32(shd));
    const int32_t back = int32_t(LoadU32(shd + 4));
    const uint16_t pattern = LoadU16(shd + 8);
    return solidTakesForeground && pattern == 1 ? fore : back;
}

/// A 16-bit SHD80: the colour of icoFore for a solid pattern, else of icoBack.
static int32_t Shading80Color(uint16_t shd)
{
    // Bits 0 to 4 are the foreground index, 5 to 9 the background and 10 to 15 the pattern. The
    // value 0x0407 has pattern 1 and foreground 7, so it yields colour 7; with pattern 0 the same
    // indexes would yield the background, index 0, which is automatic.
    const int fore = shd & 31;
    const int back = shd >> 5 & 31;
    const int pattern = shd >> 10 & 63;
    return IcoColor(pattern == 1 ? fore : back);
}

/// A paragraph's background from a 16-bit shading: a clear pattern on an automatic foreground.
static void ApplyShading80(uint16_t shd, TParFormat& par)
{
    const int fore = shd & 31, back = shd >> 5 & 31, pattern = shd >> 10 & 63;
    // Other patterns leave the background inherited from the style as it is. A background index of
    // 0 passes the test and stores the automatic colour, which is how a paragraph removes the
    // shading of its style.
    if (fore == 0 && pattern == 0 && back <= 16)
        par.Background = IcoColor(back);
}

// ---- paragraph properties

void TDocReader::ReadPapx(const uint8_t* bytes, size_t length, TWordParProps& out, bool styleContext,
                          int32_t baseTabTable)
{
    // The order matters throughout: clear the record and the shared border state, lay down the
    // base formatting, apply the sprms over it, then derive what depends on the final result. The
    // border members have to be reset here because they belong to the reader and outlive a
    // paragraph.
    ClearParProps(out);
    InitBorderSet(m_borders);
    m_bordersSeen = false;
    // The style number takes the first two bytes (Word 6 files use the first alone).
    const size_t istdBytes = 2;
    // For a style, attributes stay unset unless its own sprms write them, so the result shows what
    // the style itself defines. The tab table is the exception: the base style's table is put in
    // first, because tab sprms are edits to an existing set. A negative baseTabTable means there
    // is no base, and widow control then starts switched on.
    if (styleContext) {
        ClearParFormat(out.Par);
        if (baseTabTable >= 0)
            out.Par.TabTable = int16_t(baseTabTable);
        else
            out.Par.WidowControl = 1;
    } else {
        // An empty PAPX counts as style 0. Word 97 files use both bytes when both are there;
        // otherwise the first byte alone is the style number.
        const int32_t istd = length >= 1 ? (m_word97 && length >= 2 ? LoadU16(bytes) : bytes[0]) : 0;
        const int32_t index = files::StyleIndexOfId(m_doc.Styles(), istd);
        if (index >= 0 && index < m_doc.Styles().Count()) {
            // The style's resolved format is copied whole, so Style has to be set after it or the
            // copy would overwrite it. If the number matches no style, the paragraph keeps its
            // cleared attributes.
            out.Par = m_doc.Styles().At(index).ResolvedPar;
            out.Par.Style = int16_t(index);
        }
    }
    if (length > istdBytes)
        ApplyGrpprlToPar(bytes + istdBytes, length - istdBytes, out, styleContext);
    // A first-line indent without any left indent gets an explicit left indent of 0. This can be
    // decided only after the whole list has been applied, since the left indent may come later in
    // it than the first-line indent.
    if (!styleContext && !IsParAttrUnset(out.Par, ParAttr::FirstIndent) &&
        IsParAttrUnset(out.Par, ParAttr::LeftIndent))
        out.Par.LeftIndent = 0;
    FinishParBorders(out);
}

void TDocReader::FinishParBorders(TWordParProps& out)
{
    // Border sprms only fill m_borders side by side; the set is interned once here, after the last
    // of them, and not once per side. Without a border sprm the paragraph keeps the BorderSet it
    // took from its style.
    if (!m_bordersSeen)
        return;
    out.Par.BorderSet = m_borders.Left.Style == 0 ? int16_t(0) : int16_t(InternBorderSet(m_borders));
    m_bordersSeen = false;
}

// Neither clears the record nor finishes the borders, so it can be entered again for a list kept
// in "Data": the nested sprms continue on the same record and the same m_borders.
void TDocReader::ApplyGrpprlToPar(const uint8_t* bytes, size_t length, TWordParProps& out, bool styleContext)
{
    WalkGrpprl(bytes, length, [&](uint16_t sprm, const uint8_t* operand, size_t size) {
        ApplyParSprm(sprm, operand, size, out, styleContext);
    });
}

/// A byte operand of a toggle: 0x81 (the opposite of the style) is kept as 127.
static int8_t ToggleByte(uint8_t value)
{
    return int8_t(files::ToggleValueForByte(value));
}

// Word 6 opcodes are first translated to their Word 97 equivalents, so that one switch serves both
// formats. Opcodes whose operand has a different layout in Word 6 are handled completely before
// the switch, because its cases would read too many bytes or the wrong ones.
void TDocReader::ApplyParSprm(uint16_t sprm, const uint8_t* o, size_t size, TWordParProps& out,
                              bool styleContext)
{
    TParFormat& par = out.Par;
    if (!m_word97) {
        // The Word 6 opcodes that share an effect with a Word 97 one.
        static constexpr std::pair<uint8_t, uint16_t> map[] = {
            {2, SprmCode::ParaStyle},
            {5, SprmCode::ParaJustify80},
            {7, SprmCode::ParaKeepTogether},
            {8, SprmCode::ParaKeepWithNext},
            {9, SprmCode::ParaPageBreakBefore},
            {14, SprmCode::ParaNoLineNumbers},
            {15, SprmCode::ParaChangeTabsPapx},
            {16, SprmCode::ParaRightIndent80},
            {17, SprmCode::ParaLeftIndent80},
            {19, SprmCode::ParaFirstIndent80},
            {20, SprmCode::ParaLineSpacing},
            {21, SprmCode::ParaSpaceBefore},
            {22, SprmCode::ParaSpaceAfter},
            {23, SprmCode::ParaChangeTabs},
            {24, SprmCode::ParaInTable},
            {25, SprmCode::ParaRowEnd},
            {38, SprmCode::ParaBorderTop80},
            {39, SprmCode::ParaBorderLeft80},
            {40, SprmCode::ParaBorderBottom80},
            {41, SprmCode::ParaBorderRight80},
            {42, SprmCode::ParaBorderBetween80},
            {44, SprmCode::ParaNoHyphenation},
            {46, SprmCode::ParaDropCap},
            {47, SprmCode::ParaShading},
            {49, SprmCode::ParaDistanceFromText},
            {51, SprmCode::ParaWidowControl},
        };
        if (sprm == 12) {
            ApplyAnld(o, size, out);
            return;
        }
        if (sprm == 13) {
            if (size < 1)
                return;
            // Values 1 to 9 are the levels 0 to 8, and other values give level 0. The value 12
            // also makes ApplyAnld return without creating a list, and any other value lifts that
            // again. This affects only a sprm 12 that is applied after this one.
            const int n = o[0];
            if (n >= 1 && n <= 9)
                par.ListLevel = int8_t(n - 1);
            else
                par.ListLevel = 0;
            m_anldSuppressed = n == 12;
            return;
        }
        // Table opcodes are passed on untranslated, since ApplyTableSprm has its own Word 6 map
        // and expects the original opcode.
        if (sprm >= 182 && sprm <= 200) {
            ApplyTableSprm(sprm, o, size, out.Row);
            return;
        }
        uint16_t word97 = 0;
        for (auto [word6, code] : map)
            if (word6 == sprm)
                word97 = code;
        if (word97 == 0)
            return;
        // Word 6 borders are 16 bits and the shading a 16-bit SHD; the rest reads alike.
        if (word97 >= SprmCode::ParaBorderTop80 && word97 <= SprmCode::ParaBorderBetween80) {
            if (size < 2)
                return;
            // The target is found by the distance from the top code, so the array must keep the
            // order of the codes: top, left, bottom, right, between. Setting m_bordersSeen is what
            // makes FinishParBorders store the result.
            TBorder* targets[] = {&m_borders.Top, &m_borders.Left, &m_borders.Bottom, &m_borders.Right,
                                  &m_borders.Between};
            *targets[word97 - SprmCode::ParaBorderTop80] = ConvertBrc(o, 2);
            m_bordersSeen = true;
            return;
        }
        // Has to leave before the switch: the ParaShading case there expects an 11-byte operand
        // with full colours and would ignore this 2-byte one.
        if (word97 == SprmCode::ParaShading) {
            if (size >= 2)
                ApplyShading80(LoadU16(o), par);
            return;
        }
        if (word97 == SprmCode::ParaChangeTabsPapx || word97 == SprmCode::ParaChangeTabs) {
            ApplyTabs(o, size, out, styleContext, word97 == SprmCode::ParaChangeTabs);
            return;
        }
        sprm = word97;
    }

    switch (sprm) {
    case SprmCode::ParaStyle: {
        if (size < 2)
            return;
        // The same field receives two kinds of value: within a style the raw number from the file,
        // within a paragraph the index in the document's style list. Only the reference changes
        // here; the formatting of the newly named style is not copied.
        const int32_t istd = LoadU16(o);
        if (styleContext)
            par.Style = int16_t(istd);
        else
            par.Style = int16_t(files::StyleIndexOfId(m_doc.Styles(), istd));
        return;
    }
    case SprmCode::ParaJustify80:
    case SprmCode::ParaJustify:
        par.Alignment = ParAlignFromCode(o[0]);
        return;
    case SprmCode::ParaKeepTogether:
        par.KeepTogether = ToggleByte(o[0]);
        return;
    case SprmCode::ParaKeepWithNext:
        par.KeepWithNext = ToggleByte(o[0]);
        return;
    case SprmCode::ParaPageBreakBefore:
        par.PageBreakBefore = ToggleByte(o[0]);
        return;
    case SprmCode::ParaNoLineNumbers:
        par.NoLineNumbers = ToggleByte(o[0]);
        return;
    case SprmCode::ParaNoHyphenation:
        par.NoHyphenation = ToggleByte(o[0]);
        return;
    case SprmCode::ParaWidowControl:
        par.WidowControl = int8_t(o[0]);
        return;
    case SprmCode::ParaContextualSpacing:
        par.ContextualSpacing = ToggleByte(o[0]);
        return;
    case SprmCode::ParaLeftIndent80:
    case SprmCode::ParaLeftIndent:
        par.LeftIndent = LoadI16(o);
        return;
    case SprmCode::ParaRightIndent80:
    case SprmCode::ParaRightIndent:
        par.RightIndent = LoadI16(o);
        return;
    case SprmCode::ParaFirstIndent80:
    case SprmCode::ParaFirstIndent:
        par.FirstIndent = LoadI16(o);
        return;
    case SprmCode::ParaLineSpacing:
        // The operand is two words: a signed amount, then a word that is non-zero when the amount
        // is a multiple of a line and not a distance.
        par.LineSpacing = LoadI16(o);
        par.LineSpacingMultiple = int16_t(LoadI16(o + 2) != 0 ? 1 : 0);
        return;
    case SprmCode::ParaSpaceBefore:
        // The file value is unsigned but the field is a signed 16-bit number. A stored 40000 would
        // turn into -25536 if it were just cast, so it is limited to 32767.
        par.SpaceBefore = int16_t(std::min<int32_t>(LoadU16(o), 0x7FFF));
        return;
    case SprmCode::ParaSpaceAfter:
        par.SpaceAfter = int16_t(std::min<int32_t>(LoadU16(o), 0x7FFF));
        return;
    case SprmCode::ParaSpaceBeforeAuto:
        // Automatic spacing shares the field with the amount, as a special value. Switching it off
        // therefore replaces only that special value by 0, and an explicit amount set earlier
        // stays. An amount that comes later in the list replaces the automatic setting.
        if (o[0] == 1)
            par.SpaceBefore = AutoParagraphSpacing;
        else if (par.SpaceBefore == AutoParagraphSpacing)
            par.SpaceBefore = 0;
        return;
    case SprmCode::ParaSpaceAfterAuto:
        if (o[0] == 1)
            par.SpaceAfter = AutoParagraphSpacing;
        else if (par.SpaceAfter == AutoParagraphSpacing)
            par.SpaceAfter = 0;
        return;
    case SprmCode::ParaOutlineLevel:
        par.OutlineLevel = int8_t(std::min<int>(o[0], 9));
        return;
    case SprmCode::ParaInTable:
        // In a document that does not allow tables the sprm is dropped, so the paragraph stays
        // ordinary text and HasTables is not raised.
        if (m_doc.GetStateFlag(TStateFlag::TablesNotAllowed))
            return;
        par.InTable = int8_t(o[0]);
        if (o[0])
            m_doc.Settings.HasTables = true;
        return;
    case SprmCode::ParaRowEnd:
        // Touched is set by hand because this case writes to the row without going through
        // ApplyTableSprm. Otherwise the row-end mark would still be there for the next paragraph.
        out.Row.Touched = true;
        out.Row.RowEnd = o[0];
        return;
    case SprmCode::ParaListLevel:
        par.ListLevel = int8_t(o[0] > 8 ? 0 : o[0]);
        return;
    case SprmCode::ParaListOverride:
        // The list level has to be known by now: ApplyListOverride picks the level format by
        // par.ListLevel. If no level sprm came earlier and the style gave none, level 0 is used.
        ApplyListOverride(LoadI16(o), out);
        return;
    case SprmCode::ParaChangeTabsPapx:
    case SprmCode::ParaChangeTabs:
        ApplyTabs(o, size, out, styleContext, sprm == SprmCode::ParaChangeTabs);
        return;
    case SprmCode::ParaBorderTop80:
    case SprmCode::ParaBorderLeft80:
    case SprmCode::ParaBorderBottom80:
    case SprmCode::ParaBorderRight80:
    case SprmCode::ParaBorderBetween80: {
        TBorder* targets[] = {&m_borders.Top, &m_borders.Left, &m_borders.Bottom, &m_borders.Right,
                              &m_borders.Between};
        *targets[sprm - SprmCode::ParaBorderTop80] = ConvertBrc(o, 4);
        m_bordersSeen = true;
        return;
    }
    case SprmCode::ParaBorderTop:
    case SprmCode::ParaBorderLeft:
    case SprmCode::ParaBorderBottom:
    case SprmCode::ParaBorderRight:
    case SprmCode::ParaBorderBetween: {
        // The operand is a length byte and an 8-byte border, 9 bytes in all, so the border itself
        // starts at o + 1.
        if (size < 9)
            return;
        TBorder* targets[] = {&m_borders.Top, &m_borders.Left, &m_borders.Bottom, &m_borders.Right,
                              &m_borders.Between};
        *targets[sprm - SprmCode::ParaBorderTop] = ConvertBrc(o + 1, 8);
        m_bordersSeen = true;
        return;
    }
    case SprmCode::ParaShading80:
        // Word 97 to 2000 write only this form; later versions write both.
        if (size >= 2)
            ApplyShading80(LoadU16(o), par);
        return;
    case SprmCode::ParaShading:
        // A length byte plus a 10-byte shading: foreground at 1, background at 5, pattern at 9. As
        // in ApplyShading80, only a clear pattern on an automatic foreground can be expressed as
        // one background colour; anything else leaves the earlier background in place.
        if (size >= 11) {
            const int32_t fore = int32_t(LoadU32(o + 1));
            if (fore == AutoColor && LoadU16(o + 9) == 0)
                par.Background = int32_t(LoadU32(o + 5));
        }
        return;
    case SprmCode::ParaDropCap:
        out.Dcs = LoadU16(o);
        return;
    case SprmCode::ParaDistanceFromText:
        out.DxaFromText = LoadI16(o);
        return;
    case SprmCode::ParaHugePapxOld:
    case SprmCode::ParaHugePapx: {
        // Lists kept in "Data" may not lead to "Data" again.
        if (m_inHugePapx || !m_hasData)
            return;
        // The operand is an offset into m_data, where a 2-byte length is followed by that many
        // bytes of sprms. If either read fails, the sprm has no effect. The flag is set only
        // around the nested walk, so that a later sprm of this kind in the outer list still works.
        const uint32_t fc = LoadU32(o);
        uint8_t lengthBytes[2];
        if (!ReadAt(m_data, fc, lengthBytes, 2))
            return;
        std::vector<uint8_t> grpprl(LoadU16(lengthBytes));
        if (!ReadAt(m_data, uint64_t(fc) + 2, grpprl.data(), grpprl.size()))
            return;
        m_inHugePapx = true;
        ApplyGrpprlToPar(grpprl.data(), grpprl.size(), out, styleContext);
        m_inHugePapx = false;
        return;
    }
    default:
        // Bits 10 to 12 of a Word 97 opcode name the kind of property it changes, and 5 stands for
        // tables: 0xD608 >> 10 & 7 is 5. Row properties thus arrive in a paragraph's list and are
        // collected in its Row. Unknown sprms of other kinds are ignored.
        if ((sprm >> 10 & 7) == 5)
            ApplyTableSprm(sprm, o, size, out.Row);
        return;
    }
}

// ---- lists

void TDocReader::ApplyListOverride(int32_t number, TWordParProps& out)
{
    TParFormat& par = out.Par;
    // Numbers in the file count from 1, while OverrideNumbers counts from 0, hence the number - 1
    // in the search. Zero and negative numbers take the paragraph out of any list inherited from
    // its style.
    if (number <= 0) {
        par.List = 0;
        return;
    }
    const auto& lists = m_doc.Lists();
    // The search runs from the newest list to the oldest, so the one added last wins if several
    // carry the same override number. If none does, the paragraph is left unchanged.
    for (size_t i = lists.size(); i-- > 0;) {
        TAutoList& list = *lists[i];
        if (std::find(list.OverrideNumbers.begin(), list.OverrideNumbers.end(), number - 1) ==
            list.OverrideNumbers.end())
            continue;
        const int level = std::clamp<int>(par.ListLevel == UnsetByte ? 0 : par.ListLevel, 0, 8);
        const TParFormat& levelFormat = list.Level(level).LevelParFormat;
        // What the level sets replaces the paragraph's current value, including the one from its
        // style; sprms further on in the list can still override it. Left out are the attributes
        // that say where the paragraph belongs (style, list, level, table) and the tab table,
        // which is merged below instead of replaced.
        for (int a = 0; a < ParAttr::Count; ++a) {
            if (a == ParAttr::ListLevel || a == ParAttr::InTable || a == ParAttr::TabTable ||
                a == ParAttr::Style || a == ParAttr::List || IsParAttrUnset(levelFormat, a))
                continue;
            CopyParAttr(par, a, levelFormat);
        }
        if (!IsParAttrUnset(levelFormat, ParAttr::TabTable) && levelFormat.TabTable > 0) {
            // Works on a copy of the table, because tables are referred to by number and another
            // paragraph or style may use the same one. The merged stops are interned under a
            // number of their own.
            TTabTable tabs = TabManager().Table(IsParAttrUnset(par, ParAttr::TabTable) ? 0 : par.TabTable);
            for (uint32_t stop : TabManager().Table(levelFormat.TabTable))
                AddPackedTabStop(tabs, stop);
            SortTabStops(tabs);
            par.TabTable = int16_t(TabManager().InternTable(tabs));
        }
        par.List = uint32_t(list.Handle());
        return;
    }
}

// Word 6 keeps the numbering in the paragraph itself, while the model wants a list to refer to.
// Each call therefore creates a new list with a single filled level, built from the paragraph's
// ANLD.
void TDocReader::ApplyAnld(const uint8_t* o, size_t size, TWordParProps& out)
{
    if (m_anldSuppressed || size < 1)
        return;
    // The operand: a length byte, then the 52-byte ANLD.
    const size_t length = std::min<size_t>(o[0], size - 1);
    if (length < 20)
        return;
    const uint8_t* anld = o + 1;
    TParFormat& par = out.Par;
    TListLevel level;
    level.NumberFormat = NearestNumberFormat(anld[0]);
    // The texts before and after the number share 32 characters.
    const size_t textBytes = length - 20;
    // The text before the number takes its share first and the text after gets what remains. With
    // 32 text bytes, counts of 30 and 10 give 30 and 2, so the two loops below stay within the
    // operand.
    const size_t before = std::min<size_t>(anld[1], std::min<size_t>(32, textBytes));
    const size_t after = std::min<size_t>(anld[2], std::min<size_t>(32, textBytes) - before);
    const uint8_t flags = anld[3];
    const uint8_t set = anld[4];
    level.Alignment = uint8_t(std::min(flags & 3, 2));
    const std::array<char16_t, 256>& table = files::SingleByteTable(m_codePage);
    std::u16string textBefore, textAfter;
    for (size_t i = 0; i < before; ++i)
        textBefore.push_back(table[anld[20 + i]]);
    for (size_t i = 0; i < after; ++i)
        textAfter.push_back(table[anld[20 + before + i]]);
    if (textAfter == std::u16string(1, u'\0'))
        textAfter = u".";
    level.FileText1 = host::Utf16ToUtf8(textBefore);
    level.FileText2 = host::Utf16ToUtf8(textAfter);
    level.LevelText = textBefore + textAfter;
    TCharFormat& format = level.NumberCharFormat;
    ClearCharFormat(format);
    // Two bits work together: one in flags says whether the property is set at all, one in set
    // holds its value. Flags 0x10 with set 0x08 gives bold, flags 0x10 with set 0 gives explicitly
    // not bold, and without the flag the attribute stays unset. Strike and underline have their
    // first bit in set itself.
    if (flags & 0x10)
        format[CharAttr::Bold] = set >> 3 & 1;
    if (flags & 0x20)
        format[CharAttr::Italic] = set >> 4 & 1;
    if (flags & 0x40)
        format[CharAttr::SmallCaps] = set >> 5 & 1;
    if (flags & 0x80)
        format[CharAttr::AllCaps] = set >> 6 & 1;
    if (set & 1)
        format[CharAttr::Strike] = set >> 7 & 1;
    if (set & 2)
        format[CharAttr::Underline] = anld[5] & 7;
    // The upper five bits of the byte that also holds the underline kind. The colour is written
    // without any flag, and index 0 gives the automatic one.
    format[CharAttr::Color] = IcoColor(anld[5] >> 3);
    const int32_t ftc = LoadU16(anld + 6);
    if (ftc >= 0 && size_t(ftc) < m_fonts.size())
        format[CharAttr::Font] = m_fonts[size_t(ftc)];
    // A size of 0 means that none is given, so the attribute stays unset; other sizes are brought
    // into the range 2 to 2000.
    if (const uint16_t hps = LoadU16(anld + 8); hps != 0)
        format[CharAttr::Size] = std::clamp<int32_t>(hps, 2, 2000);
    level.StartValue = LoadU16(anld + 10);
    level.LevelParFormat = par;
    ClearParFormat(level.LevelParFormat);
    // Only the two indents pass from the paragraph to the level, with the values they have at this
    // point. An indent sprm that comes after the numbering changes the paragraph but not the
    // level.
    level.LevelParFormat.FirstIndent = par.FirstIndent;
    level.LevelParFormat.LeftIndent = par.LeftIndent;
    TAutoList* list = NewAutoList(m_doc);
    list->SimpleList = 1;
    list->Levels[0] = level;
    par.List = uint32_t(list->Handle());
}

// ---- tabs

void TDocReader::StartTabList(TWordParProps& out, bool styleContext)
{
    // Loads m_tabs, the working set shared with ApplyTabs, with the stops that the sprm is going
    // to edit. For a style that is the table already in the record, which ReadPapx took from the
    // base style. For a paragraph the resolved table of its style comes first, and its own table
    // is used only if the style has none.
    m_tabs.clear();
    const TParFormat& par = out.Par;
    if (styleContext) {
        if (!IsParAttrUnset(par, ParAttr::TabTable) && par.TabTable > 0)
            m_tabs = TabManager().Table(par.TabTable);
        return;
    }
    const TStyle* style = IsParAttrUnset(par, ParAttr::Style) ? nullptr : m_doc.Styles().Find(par.Style);
    if (!style)
        return;
    const int32_t styleTabs =
        IsParAttrUnset(style->ResolvedPar, ParAttr::TabTable) ? 0 : style->ResolvedPar.TabTable;
    if (styleTabs > 0)
        m_tabs = TabManager().Table(styleTabs);
    else if (!IsParAttrUnset(par, ParAttr::TabTable) && par.TabTable > 0)
        m_tabs = TabManager().Table(par.TabTable);
}

// With tolerance each deleted stop takes 4 bytes, without it 2. Without tolerance, 1 deleted and 2
// added stops make 1 + 1 + 2 + 1 + 6 = 11 bytes, the length byte included. All positions of a
// group come first, followed by all its tolerances or descriptors.
void TDocReader::ApplyTabs(const uint8_t* o, size_t size, TWordParProps& out, bool styleContext,
                           bool tolerance)
{
    if (size < 1)
        return;
    // The operand: a length byte (255 for the form whose length its counts give), the
    // deleted stops, then the added ones.
    const uint8_t* p = o + 1;
    const uint8_t* end = o + size;
    StartTabList(out, styleContext);
    if (p >= end)
        return;
    const size_t deleted = *p++;
    const size_t deleteBytes = deleted * (tolerance ? 4 : 2);
    if (size_t(end - p) < deleteBytes)
        return;
    for (size_t i = 0; i < deleted; ++i) {
        const int32_t position = LoadI16(p + 2 * i);
        if (!tolerance) {
            RemoveTabStopAt(m_tabs, position);
            continue;
        }
        // Removes each stop within the tolerance on either side, limits included: position 1440
        // with a range of 20 clears stops from 1420 to 1460.
        const int32_t range = LoadI16(p + 2 * deleted + 2 * i);
        std::erase_if(m_tabs, [&](uint32_t stop) {
            return std::abs(TabStopPosition(stop) - position) <= std::abs(range);
        });
    }
    p += deleteBytes;
    if (p < end) {
        const size_t added = *p++;
        // If the added stops are cut off, none of them is taken, but the deletions made above
        // still count and are stored at the end.
        if (size_t(end - p) >= added * 3) {
            for (size_t i = 0; i < added; ++i) {
                const int32_t position = LoadI16(p + 2 * i);
                const uint8_t descriptor = p[2 * added + i];
                const int kind = descriptor & 7;
                // Kind 6 adds nothing, and the test stands before the removal so that an existing
                // stop at that position survives. Kinds 5 and 7 become left tabs, and leader codes
                // 4 to 7 are all reduced to 3.
                if (kind == 6)
                    continue;
                int leader = descriptor >> 3 & 7;
                if (leader & 4)
                    leader = 3;
                // The old stop at the same position goes first, so that the new kind and leader
                // replace it and do not stand beside it.
                RemoveTabStopAt(m_tabs, position);
                AddTabStop(m_tabs, position, kind > 4 ? TabKind::Left : TabKindFromCode(kind), leader);
            }
        }
    }
    SortTabStops(m_tabs);
    out.Par.TabTable = int16_t(TabManager().InternTable(m_tabs));
}

// ---- tables

/// A range of cells of a row, clamped into its cells.
static bool CellRange(const TWordRow& row, int first, int last, int& from, int& to)
{
    // The range is half open, and last is the index after its final cell. In a row of 4 cells, 2
    // to 9 becomes 2 to 4. A row whose definition has not been read has no cells, so the result is
    // false and the sprm has no effect.
    const int count = row.CellCount == NotSet ? 0 : row.CellCount;
    from = std::clamp(first, 0, count);
    to = std::clamp(last, from, count);
    return from < to;
}

// The row is built up step by step. TableDefTable sets the cell count and the edges; inserting,
// deleting, resizing and range sprms work on them and do nothing while they are missing. A row of
// n cells has n + 1 edges, cell i lying between edges i and i + 1.
void TDocReader::ApplyTableSprm(uint16_t sprm, const uint8_t* o, size_t size, TWordRow& row)
{
    row.Touched = true;
    if (!m_word97) {
        static constexpr std::pair<uint8_t, uint16_t> map[] = {
            {182, SprmCode::TableJustify90},     {183, SprmCode::TableLeft},
            {184, SprmCode::TableGapHalf},       {185, SprmCode::TableCantSplit},
            {186, SprmCode::TableHeaderRow},     {187, SprmCode::TableBorders80},
            {189, SprmCode::TableRowHeight},     {190, SprmCode::TableDefTable},
            {191, SprmCode::TableCellShading80}, {194, SprmCode::TableInsertCells},
            {195, SprmCode::TableDeleteCells},   {196, SprmCode::TableCellWidth},
        };
        uint16_t word97 = 0;
        for (auto [word6, code] : map)
            if (word6 == sprm)
                word97 = code;
        if (word97 == 0)
            return;
        sprm = word97;
    }
    const int count = row.CellCount == NotSet ? 0 : row.CellCount;
    switch (sprm) {
    case SprmCode::TableJustify90:
    case SprmCode::TableJustify:
        row.Alignment = LoadU16(o);
        return;
    case SprmCode::TableLeft: {
        if (row.CellCount == NotSet || row.Edges[0] == NotSet)
            return;
        // The operand gives the position of the text, which lies half the gap to the right of the
        // first edge. With edge 0 at -108, a half gap of 108 and an operand of 720, the shift is
        // 720 and the first edge lands at 612. All edges move alike, so the cell widths stay the
        // same.
        const int32_t shift = LoadI16(o) - (row.Edges[0] + (row.GapHalf == NotSet ? 0 : row.GapHalf));
        for (int i = 0; i <= count; ++i)
            if (row.Edges[i] != NotSet)
                row.Edges[i] += shift;
        return;
    }
    case SprmCode::TableGapHalf: {
        const int32_t old = row.GapHalf == NotSet ? 0 : row.GapHalf;
        row.GapHalf = LoadI16(o);
        // Keeps the sum of first edge and half gap constant, so the text does not move when the
        // gap changes. Going from 0 to 108 moves an edge at 0 to -108. The other edges stay, so
        // only the first cell becomes wider.
        if (row.Edges[0] != NotSet)
            row.Edges[0] += old - row.GapHalf;
        return;
    }
    case SprmCode::TableCantSplit:
        row.CantSplit = o[0];
        return;
    case SprmCode::TableHeaderRow:
        row.HeaderRow = o[0];
        return;
    case SprmCode::TableRowHeight:
        row.Height = LoadI16(o);
        return;
    case SprmCode::TableDefTable: {
        // Word 97: a 2-byte length, then itcMac, the edges and 20-byte cells; Word 6: 10-byte cells.
        if (size < 3)
            return;
        const uint8_t* p = o + 2;
        const uint8_t* end = o + size;
        const int declared = *p++;
        // The stored cells are limited to the arrays, but the declared count still decides how
        // many edges are skipped; with the limited count the cell records would be read from the
        // wrong place. A row of 3 cells has 4 edges, 8 bytes. If the edges are incomplete, the
        // whole definition is ignored.
        const int cells = std::min(declared, MaxRowCells);
        if (size_t(end - p) < size_t(declared + 1) * 2)
            return;
        row.CellCount = cells;
        for (int i = 0; i <= cells; ++i)
            row.Edges[i] = LoadI16(p + 2 * i);
        p += size_t(declared + 1) * 2;
        const size_t tcBytes = m_word97 ? 20 : 10;
        // Cell records may be fewer than the cells. The loop then stops early, and the remaining
        // cells keep what they had before.
        for (int i = 0; i < cells && size_t(end - p) >= tcBytes; ++i, p += tcBytes) {
            TWordCell& cell = row.Cells[i];
            // fFirstMerged (bit 0) and fMerged (bit 1) in both layouts.
            const uint16_t flags = LoadU16(p);
            cell.HorizMerge = flags & 1 ? 1 : flags & 2 ? 2 : 0;
            if (m_word97) {
                cell.VertMerge = flags >> 5 & 1;
                cell.MergeStart = flags >> 6 & 1;
                cell.VertAlign = flags >> 7 & 3;
                cell.HideMark = (flags >> 14 & 3) == 1;
                // The borders fill the rest of the record: 4 + 4 * 4 = 20 bytes in Word 97 and 2 +
                // 4 * 2 = 10 in Word 6. They are stored top, left, bottom, right, the order that
                // the border colour and style sprms below also use.
                for (int b = 0; b < 4; ++b)
                    cell.Borders[b] = ConvertBrc(p + 4 + 4 * b, 4);
            } else {
                for (int b = 0; b < 4; ++b)
                    cell.Borders[b] = ConvertBrc(p + 2 + 2 * b, 2);
            }
        }
        return;
    }
    case SprmCode::TableBorders80:
        // Word 97 has a length byte before six 4-byte borders, 25 bytes; Word 6 has just six
        // 2-byte borders, 12 bytes.
        if (m_word97 ? size >= 25 : size >= 12) {
            const int brcSize = m_word97 ? 4 : 2;
            for (int b = 0; b < 6; ++b)
                row.TableBorders[b] = ConvertBrc(o + (m_word97 ? 1 : 0) + brcSize * b, brcSize);
        }
        return;
    case SprmCode::TableBorders:
        if (size >= 49)
            for (int b = 0; b < 6; ++b)
                row.TableBorders[b] = ConvertBrc(o + 1 + 8 * b, 8);
        return;
    case SprmCode::TableCellShading80: {
        // The length byte is limited to the bytes that follow it. Shading may be given for more
        // cells than the row has so far, so the limit is MaxRowCells and not the cell count.
        const size_t length = std::min<size_t>(o[0], size - 1);
        for (size_t i = 0; i < length / 2 && i < size_t(MaxRowCells); ++i)
            row.Cells[i].Shading = Shading80Color(LoadU16(o + 1 + 2 * i));
        return;
    }
    case SprmCode::TableCellShading:
    case SprmCode::TableCellShading2nd:
    case SprmCode::TableCellShading3rd:
    case SprmCode::TableCellShadingRaw:
    case SprmCode::TableCellShadingRaw2nd:
    case SprmCode::TableCellShadingRaw3rd: {
        // The first, second and third groups of 22 cells.
        const size_t first =
            (sprm == SprmCode::TableCellShading || sprm == SprmCode::TableCellShadingRaw)         ? 0
            : (sprm == SprmCode::TableCellShading2nd || sprm == SprmCode::TableCellShadingRaw2nd) ? 22
                                                                                                  : 44;
        // Each shading takes 10 bytes, so a length of 30 covers three cells, which are cells 22 to
        // 24 in the second group. The raw variants write to the same field, so whichever comes
        // later in the list wins.
        const size_t length = std::min<size_t>(o[0], size - 1);
        for (size_t i = 0; i < length / 10 && first + i < size_t(MaxRowCells); ++i)
            row.Cells[first + i].Shading = ShadingColor(o + 1 + 10 * i, true);
        return;
    }
    case SprmCode::TableShading:
        if (size >= 11)
            row.TableShading = ShadingColor(o + 1, true);
        return;
    case SprmCode::TableCellBorderColorTop:
    case SprmCode::TableCellBorderColorLeft:
    case SprmCode::TableCellBorderColorBottom:
    case SprmCode::TableCellBorderColorRight: {
        // The side is the distance from the top code, so the four codes must be consecutive and in
        // the order of Borders. Only the colour changes; width and style come from the table
        // definition, which replaces whole borders and would undo this if it came later.
        const int side = sprm - SprmCode::TableCellBorderColorTop; // top, left, bottom, right
        const size_t length = std::min<size_t>(o[0], size - 1);
        for (size_t i = 0; i < length / 4 && i < size_t(MaxRowCells); ++i)
            row.Cells[i].Borders[side].Color = int32_t(LoadU32(o + 1 + 4 * i));
        return;
    }
    case SprmCode::TableCellBorderStyle: {
        const size_t length = std::min<size_t>(o[0], size - 1);
        for (size_t i = 0; i < length / 4 && i < size_t(MaxRowCells); ++i)
            for (int side = 0; side < 4; ++side)
                row.Cells[i].Borders[side].Style = o[1 + 4 * i + size_t(side)];
        return;
    }
    case SprmCode::TableVertMerge:
        if (size >= 3 && o[1] < MaxRowCells) {
            TWordCell& cell = row.Cells[o[1]];
            // The byte after the cell index is 0 for no merge, 1 for a cell that continues one and
            // 3 for the cell that starts it. Other values change nothing.
            if (o[2] == 0)
                cell.VertMerge = cell.MergeStart = 0;
            else if (o[2] == 1)
                cell.VertMerge = 1, cell.MergeStart = 0;
            else if (o[2] == 3)
                cell.VertMerge = cell.MergeStart = 1;
        }
        return;
    case SprmCode::TableVertAlign: {
        int from = 0, to = 0;
        if (size >= 4 && CellRange(row, o[1], o[2], from, to))
            for (int i = from; i < to; ++i)
                row.Cells[i].VertAlign = o[3];
        return;
    }
    case SprmCode::TableCellPadding:
    case SprmCode::TableCellPaddingDefault: {
        if (size < 7)
            return;
        const uint8_t sides = o[3];
        const int32_t width = LoadU16(o + 5);
        // Sides: 1 top, 2 left, 4 bottom, 8 right; paddings are kept left, top, right, bottom.
        auto apply = [&](int32_t* padding) {
            if (sides & 1)
                padding[1] = width;
            if (sides & 2)
                padding[0] = width;
            if (sides & 4)
                padding[3] = width;
            if (sides & 8)
                padding[2] = width;
        };
        if (sprm == SprmCode::TableCellPaddingDefault) {
            apply(row.DefaultPadding);
            return;
        }
        int from = 0, to = 0;
        if (CellRange(row, o[1], o[2], from, to))
            for (int i = from; i < to; ++i)
                apply(row.Cells[i].Padding);
        return;
    }
    case SprmCode::TableWidth:
        // The width is taken only for width type 2. Other types store 0, which also replaces a
        // width set earlier.
        row.Width = o[0] == 2 ? LoadU16(o + 1) : 0;
        return;
    case SprmCode::TableInsertCells: {
        // Insert ctc cells of width dxaCol before itcInsert.
        if (row.CellCount == NotSet)
            return;
        const int at = std::min<int>(o[0], count);
        // The number of new cells is limited to the room left, so that the count does not pass
        // MaxRowCells.
        const int ctc = std::min<int>(o[1], MaxRowCells - count);
        const int32_t width = LoadI16(o + 2);
        if (ctc <= 0)
            return;
        // Runs from the end so that no edge is overwritten before it has been moved. Inserting one
        // cell of width 50 at index 1 into the edges 0, 100, 200 moves 200 and 100 to 250 and 150.
        // The loop below then writes 100 for the new left edge, giving 0, 100, 150, 250.
        for (int i = count; i >= at; --i)
            row.Edges[i + ctc] = (row.Edges[i] == NotSet ? 0 : row.Edges[i]) + ctc * width;
        for (int i = count - 1; i >= at; --i)
            row.Cells[i + ctc] = row.Cells[i];
        const int32_t base = row.Edges[at] == NotSet ? 0 : row.Edges[at];
        for (int k = 0; k < ctc; ++k) {
            row.Edges[at + k] = base + k * width;
            ClearCell(row.Cells[at + k]);
        }
        row.CellCount = count + ctc;
        return;
    }
    case SprmCode::TableDeleteCells: {
        int from = 0, to = 0;
        if (!CellRange(row, o[0], o[1], from, to))
            return;
        const int removed = to - from;
        // The width of the removed cells is taken before any edge moves. Deleting cell 1 from the
        // edges 0, 100, 250, 400 gives a width of 150 and leaves 0, 100, 250. Edges and cells move
        // down, so both loops can run forwards.
        const int32_t width =
            (row.Edges[to] == NotSet ? 0 : row.Edges[to]) - (row.Edges[from] == NotSet ? 0 : row.Edges[from]);
        for (int i = to; i <= count; ++i)
            row.Edges[i - removed] = (row.Edges[i] == NotSet ? 0 : row.Edges[i]) - width;
        for (int i = to; i < count; ++i)
            row.Cells[i - removed] = row.Cells[i];
        row.CellCount = count - removed;
        return;
    }
    case SprmCode::TableCellWidth: {
        int from = 0, to = 0;
        if (!CellRange(row, o[0], o[1], from, to))
            return;
        const int32_t width = LoadI16(o + 2);
        int32_t shift = 0;
        for (int i = from; i < to; ++i) {
            const int32_t left = row.Edges[i] == NotSet ? 0 : row.Edges[i];
            const int32_t oldRight = row.Edges[i + 1] == NotSet ? 0 : row.Edges[i + 1];
            row.Edges[i] = left;
            row.Edges[i + 1] = left + width;
            // Each left edge has already been moved by the cells before it, so shift holds the
            // total so far and is not added up. With edges 0, 100, 200, 300 and width 150 for the
            // first two cells, it is 50 and then 100. The edges become 0, 150, 300, and the last
            // one moves to 400.
            shift = left + width - oldRight;
        }
        for (int i = to + 1; i <= count; ++i)
            if (row.Edges[i] != NotSet)
                row.Edges[i] += shift;
        return;
    }
    default:
        return;
    }
}

// Turns the collected row properties into a model row obtained from m_doc. Up to here NotSet has
// meant that no sprm gave a value; here most fields get a concrete fallback. The properties
// themselves are not changed.
model::TTableRow* TDocReader::BuildTableRow(const TWordParProps& props)
{
    const TWordRow& w = props.Row;
    TTableRow* record = m_doc.NewTableRow();
    TTableRowRecord& row = record->Record;
    auto value = [](int32_t v, int32_t fallback) {
        return v == NotSet ? fallback : v;
    };
    row.Alignment = static_cast<model::TRowAlign>(std::clamp(value(w.Alignment, 0), 0, 2));
    row.Left = value(w.Edges[0], 0);
    row.Height = value(w.Height, 0);
    row.KeepTogether = uint8_t(value(w.CantSplit, 0) != 0);
    row.HeaderRow = uint8_t(value(w.HeaderRow, 0) != 0);
    // Table borders are kept top, left, bottom, right, inside horizontal, inside vertical;
    // the row's are left, top, right, bottom, inside horizontal, inside vertical.
    static constexpr int RowBorderOf[6] = {1, 0, 3, 2, 4, 5};
    for (int b = 0; b < 6; ++b) {
        // Works on a copy because the fallbacks are filled in field by field: a border may be
        // partly set, for instance when just its colour was given.
        TBorder border = w.TableBorders[RowBorderOf[b]];
        border.Width = value(border.Width, 0);
        border.Style = value(border.Style, 0);
        border.Color = value(border.Color, AutoColor);
        border.Spacing = value(border.Spacing, 0);
        row.Borders[b] = border;
    }
    row.Shading.BackColor = value(w.TableShading, AutoColor);
    row.Shading.PatternColor = AutoColor;
    row.PreferredWidth = value(w.Width, 0);
    const int32_t gap = value(w.GapHalf, 0);
    // Half the gap serves as left and right padding first, and a default padding given by its own
    // sprm then replaces it side by side. The order of the two steps decides which one wins.
    row.Padding[0] = row.Padding[2] = gap;
    for (int side = 0; side < 4; ++side)
        if (w.DefaultPadding[side] != NotSet)
            row.Padding[side] = w.DefaultPadding[side];
    const int cells = std::clamp(value(w.CellCount, 0), 0, MaxRowCells);
    row.CellCount = cells;
    static constexpr int CellBorderOf[4] = {
        1, 0, 3, 2}; // model left, top, right, bottom from top, left, bottom, right
    for (int i = 0; i < cells; ++i) {
        const TWordCell& c = w.Cells[i];
        TTableCell& cell = row.Cells[size_t(i)];
        files::InitImportedCell(cell);
        // A missing edge is replaced by steps of 720 from the left side of the row, so the second
        // cell of a row starting at 0 ends at 1440.
        cell.Right = value(w.Edges[i + 1], row.Left + 720 * (i + 1));
        // Cell paddings are passed on without a fallback, so NotSet remains visible in the model
        // cell for a side on which the cell has no padding of its own.
        for (int side = 0; side < 4; ++side)
            cell.Padding[side] = c.Padding[side];
        cell.VerticalAlignment = static_cast<model::TCellVAlign>(std::clamp(value(c.VertAlign, 0), 0, 2));
        cell.Merged = uint8_t(value(c.VertMerge, 0) != 0);
        cell.MergeStart = uint8_t(value(c.MergeStart, 0) != 0);
        for (int b = 0; b < 4; ++b) {
            TBorder border = c.Borders[CellBorderOf[b]];
            border.Width = value(border.Width, 0);
            border.Style = value(border.Style, 0);
            border.Color = value(border.Color, 0);
            border.Spacing = value(border.Spacing, 0);
            cell.Borders[b] = border;
        }
        cell.Shading.BackColor = value(c.Shading, AutoColor);
    }
    return record;
}

} // namespace wordbinary
