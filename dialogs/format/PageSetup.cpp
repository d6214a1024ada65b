/*
 * Holds the page setup record being edited and applies the paper, orientation, flag and margin
 * rules to it, without touching a control. Lengths and flags are addressed by enum value:
 * FieldSlot and FlagSlot map each one to its member of the record, and the getters and setters are
 * built on them. model::Unset and UnsetByte mark values that differ among sections, and the margin
 * checks let unset lengths pass instead of computing with them. The copy buffer is shared by all
 * editors of the process; the record and its grayable flags belong to one editor.
 */
#include "dialogs/format/PageSetup.h"

#include "model/TCharFormat.h"
#include "model/Units.h"

#include <optional>

namespace dialogs {

// The pointer leads into `params` and lives no longer than it. An enumerator without a case here
// gives null, so Field() would report it as unset and SetField() would silently drop the value.
static int32_t* FieldSlot(model::TPageParams& params, TPageField field)
{
    switch (field) {
    case TPageField::PaperWidth:
        return &params.PaperWidth;
    case TPageField::PaperHeight:
        return &params.PaperHeight;
    case TPageField::LeftMargin:
        return &params.LeftMargin;
    case TPageField::RightMargin:
        return &params.RightMargin;
    case TPageField::TopMargin:
        return &params.TopMargin;
    case TPageField::BottomMargin:
        return &params.BottomMargin;
    case TPageField::HeaderDistance:
        return &params.HeaderDistance;
    case TPageField::FooterDistance:
        return &params.FooterDistance;
    case TPageField::Count:
        break;
    }
    return nullptr;
}

static uint8_t* FlagSlot(model::TPageParams& params, TPageFlag flag)
{
    switch (flag) {
    case TPageFlag::Mirror:
        return &params.MirrorMargins;
    case TPageFlag::OddEven:
        return &params.OddEvenHeaders;
    case TPageFlag::FirstPage:
        return &params.TitlePage;
    case TPageFlag::HideEndnotes:
        return &params.EndnotesNotAtEnd;
    case TPageFlag::Count:
        break;
    }
    return nullptr;
}

/// The copy buffer: empty until "Copier" was used in this run.
static std::optional<model::TPageParams>& CopyBuffer()
{
    static std::optional<model::TPageParams> buffer;
    return buffer;
}

TPageSetupEditor::TPageSetupEditor(const model::TPageParams& params) : m_params(params)
{
    // This is noted at the start because SetFlag overwrites the byte; without it a box that opened
    // gray could not be set back to gray.
    for (size_t i = 0; i < size_t(TPageFlag::Count); ++i)
        m_grayable[i] = Flag(TPageFlag(i)) == UnsetByte;
}

int32_t TPageSetupEditor::Field(TPageField field) const
{
    // The cast lets one switch serve reading and writing; the slot is only read here.
    const int32_t* slot = FieldSlot(const_cast<model::TPageParams&>(m_params), field);
    return slot ? *slot : model::Unset;
}

void TPageSetupEditor::SetField(TPageField field, int32_t twips)
{
    if (int32_t* slot = FieldSlot(m_params, field))
        *slot = twips;
}

uint8_t TPageSetupEditor::Flag(TPageFlag flag) const
{
    const uint8_t* slot = FlagSlot(const_cast<model::TPageParams&>(m_params), flag);
    return slot ? *slot : UnsetByte;
}

void TPageSetupEditor::SetFlag(TPageFlag flag, uint8_t value)
{
    if (value == UnsetByte && !MayBeGrayed(flag))
        return;
    // Any other nonzero value is stored as 1, so the byte keeps to 0, 1 or UnsetByte.
    if (uint8_t* slot = FlagSlot(m_params, flag))
        *slot = value == UnsetByte ? UnsetByte : uint8_t(value != 0);
}

int32_t TPageSetupEditor::PaperIndex() const
{
    if (m_params.PaperWidth == model::Unset || m_params.PaperHeight == model::Unset)
        return -1;
    return model::PaperSizeIndex(m_params.PaperWidth, m_params.PaperHeight);
}

void TPageSetupEditor::ChoosePaper(int32_t index)
{
    // The custom entry and the -1 that PaperIndex gives for an unset size name no paper of the
    // table, so the present size stays.
    if (index < 0 || index >= model::CustomPaperSize)
        return;
    const model::TPaperSize& paper = model::PaperSize(index);
    if (m_params.Orientation == UnsetByte)
        m_params.Orientation = paper.Width > paper.Height ? 1 : 0;
    const bool landscape = m_params.Orientation == 1;
    // For example, a paper of 11906 by 16838 in the table is stored 16838 wide and 11906 high in
    // landscape.
    m_params.PaperWidth = landscape ? paper.Height : paper.Width;
    m_params.PaperHeight = landscape ? paper.Width : paper.Height;
}

void TPageSetupEditor::ChooseOrientation(uint8_t orientation)
{
    if (orientation == m_params.Orientation)
        return;
    const int32_t width = m_params.PaperWidth, height = m_params.PaperHeight;
    if (width != model::Unset && height != model::Unset) {
        // The sizes are exchanged only when they agree with the old orientation, so Orientation
        // must be assigned after this test. Portrait 11906 by 16838 turned to landscape becomes
        // 16838 by 11906, while a portrait record that is already wider than high keeps its sizes.
        // The margins are not moved.
        const bool standsOtherWay =
            (m_params.Orientation == 0 && width < height) || (m_params.Orientation == 1 && height < width);
        if (standsOtherWay) {
            m_params.PaperWidth = height;
            m_params.PaperHeight = width;
        }
    }
    m_params.Orientation = orientation ? 1 : 0;
}

bool TPageSetupEditor::HasCopy()
{
    // A copied record with a paper width of 0 counts as no copy. The buffer must be tested for a
    // value before it is read.
    return CopyBuffer().has_value() && CopyBuffer()->PaperWidth != 0;
}

void TPageSetupEditor::ClearCopy()
{
    CopyBuffer().reset();
}

void TPageSetupEditor::Copy() const
{
    // The whole record is copied by value, unset fields included, so later edits here do not reach
    // the buffer.
    CopyBuffer() = m_params;
}

void TPageSetupEditor::Paste()
{
    if (!HasCopy())
        return;
    m_params = *CopyBuffer();
    // Flags pasted as unset become grayable, or SetFlag would refuse to return to that state.
    // Flags that were grayable before stay so.
    for (size_t i = 0; i < size_t(TPageFlag::Count); ++i)
        if (Flag(TPageFlag(i)) == UnsetByte)
            m_grayable[i] = true;
}

bool TPageSetupEditor::CanPreview() const
{
    for (TPageField field : {TPageField::PaperWidth, TPageField::PaperHeight, TPageField::LeftMargin,
                             TPageField::RightMargin, TPageField::TopMargin, TPageField::BottomMargin})
        if (Field(field) == model::Unset)
            return false;
    return m_params.MirrorMargins != UnsetByte;
}

TMarginCheck TPageSetupEditor::CheckFit() const
{
    const auto leaves = [](int32_t paper, int32_t first, int32_t second) {
        if (paper == model::Unset || first == model::Unset || second == model::Unset)
            return true;
        // The subtraction is done in 64 bits so that extreme lengths cannot overflow. The limit
        // itself passes: 1440 with margins of 630 and 630 leaves 180 and fits, with 630 and 631 it
        // leaves 179 and does not.
        return int64_t(paper) - first - second >= MinTextExtent;
    };
    // The width is tested first, so when both directions fail only TooLargeAcross is reported.
    if (!leaves(m_params.PaperWidth, m_params.LeftMargin, m_params.RightMargin))
        return TMarginCheck::TooLargeAcross;
    if (!leaves(m_params.PaperHeight, m_params.TopMargin, m_params.BottomMargin))
        return TMarginCheck::TooLargeDown;
    return TMarginCheck::Ok;
}

/// Each set length of the list with the minimum its side asks.
template <typename F> static void ForEachPrintableSide(const host::TRect& minima, bool headersOrFooters, F f)
{
    f(TPageField::LeftMargin, minima.Left);
    f(TPageField::TopMargin, minima.Top);
    f(TPageField::RightMargin, minima.Right);
    f(TPageField::BottomMargin, minima.Bottom);
    if (headersOrFooters) {
        // The header distance shares the minimum of the top margin and the footer distance that of
        // the bottom one.
        f(TPageField::HeaderDistance, minima.Top);
        f(TPageField::FooterDistance, minima.Bottom);
    }
}

bool TPageSetupEditor::FitsPrintable(const host::TRect& minima, bool headersOrFooters) const
{
    bool fits = true;
    ForEachPrintableSide(minima, headersOrFooters, [&](TPageField field, int32_t minimum) {
        const int32_t value = Field(field);
        if (value != model::Unset && value < minimum)
            fits = false;
    });
    return fits;
}

// Walks the same list as FitsPrintable, so that check passes afterwards with the same arguments.
// With a left minimum of 240, a margin of 200 becomes 240, one of 300 stays and an unset one stays
// unset. Larger margins leave less text, so an earlier CheckFit result no longer holds.
void TPageSetupEditor::RaiseToPrintable(const host::TRect& minima, bool headersOrFooters)
{
    ForEachPrintableSide(minima, headersOrFooters, [&](TPageField field, int32_t minimum) {
        const int32_t value = Field(field);
        if (value != model::Unset && value < minimum)
            SetField(field, minimum);
    });
}

} // namespace dialogs
