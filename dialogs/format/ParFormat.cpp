/*
 * Holds the rules by which the paragraph dialog's entries become stored attributes, and by which
 * those attributes are shown again. Setters change one working record, and the display methods
 * read it back. A hanging first line is stored as a negative first indent with the left indent
 * enlarged by the same amount, so changes to either must keep the pair in step. Line spacing is
 * also a pair, a number and a multiple marker, and the sign of the number separates exact from
 * minimum spacing.
 */
#include "dialogs/format/ParFormat.h"

#include "model/TCharFormat.h"

#include <cstdlib>

namespace dialogs {

using namespace model::ParAttr;
using model::Unset;

// A multiple is counted in 240ths of a line, so 360 is one and a half lines and 720 is three.
// Without the multiple marker the number is in twips: 240 is at least 12 points, and -240 is
// exactly 12 points. Other kinds fall back to single spacing.
void LineSpacingOfKind(TLineSpacingKind kind, int32_t& spacing, int32_t& multiple)
{
    switch (kind) {
    case TLineSpacingKind::OneAndHalf:
        spacing = 360, multiple = 1;
        return;
    case TLineSpacingKind::Double:
        spacing = 480, multiple = 1;
        return;
    case TLineSpacingKind::AtLeast:
        spacing = 240, multiple = 0;
        return;
    case TLineSpacingKind::Exactly:
        spacing = -240, multiple = 0;
        return;
    case TLineSpacingKind::Multiple:
        spacing = 720, multiple = 1;
        return;
    default:
        spacing = 240, multiple = 1;
        return;
    }
}

TParFormatEditor::TParFormatEditor(const model::TParFormat& format, uint32_t flags)
    : m_format(format), m_entry(format), m_flags(flags)
{
}

bool TParFormatEditor::IsThreeState(int slot) const
{
    // Looks at the format as it was on entry, so a box that began unset keeps its third state
    // after the user has given it a value.
    return MayStayUnset() || model::IsParAttrUnset(m_entry, slot);
}

void TParFormatEditor::SetAlignment(int32_t index)
{
    model::SetParAttr(m_format, Alignment, index);
}

void TParFormatEditor::SetOutlineLevel(int32_t level)
{
    model::SetParAttr(m_format, OutlineLevel, level);
}

// Turns a stored left indent of 720 with a first indent of -360 into 360, the position shown to
// the user. The first indent itself is not changed, so the caller must replace or unset it next; a
// second call would subtract it again.
void TParFormatEditor::UnhangLeft()
{
    if (IsSet(FirstIndent) && IsSet(LeftIndent) && Get(FirstIndent) < 0)
        model::SetParAttr(m_format, LeftIndent, Get(LeftIndent) + Get(FirstIndent));
}

/// Stores both indents when the record can keep them; a value past the range would wrap in its 16 bits.
bool TParFormatEditor::StoreIndents(int32_t first, int32_t left)
{
    // Both values are tested before either is written, so a refusal leaves the record untouched.
    // Unset is exempt from the range test.
    for (int32_t value : {first, left})
        if (value != Unset && (value < -MaxIndentTwips || value > MaxIndentTwips))
            return false;
    model::SetParAttr(m_format, FirstIndent, first);
    model::SetParAttr(m_format, LeftIndent, left);
    return true;
}

bool TParFormatEditor::SetLeftShown(int32_t twips)
{
    const int32_t first = Get(FirstIndent);
    // The inverse of LeftShown: with a first indent of -360, a shown position of 360 is stored as
    // 720.
    const int32_t left = first != Unset && first < 0 ? twips - first : twips;
    return StoreIndents(first, left);
}

void TParFormatEditor::SetRight(int32_t twips)
{
    model::SetParAttr(m_format, RightIndent, twips);
}

bool TParFormatEditor::ChooseFirstLine(TFirstLineKind kind, int32_t by)
{
    // UnhangLeft writes to the record before the range is tested, so a refused change needs this
    // copy to restore the original.
    const model::TParFormat saved = m_format;
    UnhangLeft();
    int32_t first = 0;
    int32_t left = Get(LeftIndent);
    if (kind == TFirstLineKind::Positive) {
        first = by >= 0 ? by : 720;
    } else if (kind == TFirstLineKind::Negative) {
        // With a shown left of 360 and an amount of 500, the first indent becomes -500 and the
        // left 860, so the first line stays at 360. A negative amount means there is no valid
        // entry, and 720 is used.
        first = -(by >= 0 ? by : 720);
        if (left != Unset)
            left -= first;
    } else if (kind != TFirstLineKind::Zero) {
        return true;
    }
    if (StoreIndents(first, left))
        return true;
    m_format = saved;
    return false;
}

bool TParFormatEditor::SetFirstLineBy(int32_t twips, TFirstLineKind chosen)
{
    const model::TParFormat saved = m_format;
    UnhangLeft();
    int32_t left = Get(LeftIndent);
    int32_t first = twips;
    // The typed amount is positive even for a hanging line: 300 with a shown left of 360 stores
    // -300 and 660.
    if (chosen == TFirstLineKind::Negative) {
        first = -twips;
        if (left != Unset)
            left += twips;
    }
    if (StoreIndents(first, left))
        return true;
    m_format = saved;
    return false;
}

void TParFormatEditor::SetSpaceHundredths(int slot, int32_t hundredths)
{
    if (hundredths == Unset) {
        model::UnsetParAttr(m_format, slot);
        return;
    }
    // One twip is five hundredths of a point, so 600, or 6 points, becomes 120. Negative results
    // between AutoParagraphSpacing and zero are set to that constant.
    int32_t twips = hundredths / 5;
    if (twips < 0 && twips > model::AutoParagraphSpacing)
        twips = model::AutoParagraphSpacing;
    model::SetParAttr(m_format, slot, twips);
}

void TParFormatEditor::ChooseLineSpacing(TLineSpacingKind kind)
{
    if (kind == TLineSpacingKind::None)
        return;
    int32_t spacing = 0, multiple = 0;
    LineSpacingOfKind(kind, spacing, multiple);
    model::SetParAttr(m_format, LineSpacing, spacing);
    model::SetParAttr(m_format, LineSpacingMultiple, multiple);
}

bool TParFormatEditor::IsMultipleMode(TLineSpacingKind kind)
{
    return kind != TLineSpacingKind::AtLeast && kind != TLineSpacingKind::Exactly;
}

void TParFormatEditor::SetLineSpacingValue(int32_t value, TLineSpacingKind chosen)
{
    if (value == Unset) {
        model::UnsetParAttr(m_format, LineSpacing);
        return;
    }
    if (IsMultipleMode(chosen)) {
        // Hundredths of a line become 240ths, rounded to the nearest: 150 gives 360 and 133 gives
        // 319. The product is formed in 64 bits so that a large entry cannot overflow it.
        model::SetParAttr(m_format, LineSpacing, int32_t((int64_t(value) * 240 + 50) / 100));
        model::SetParAttr(m_format, LineSpacingMultiple, 1);
        return;
    }
    const int32_t twips = value / 5;
    // The sign carries the kind: 1200 hundredths of a point is stored as 240 for a minimum and as
    // -240 for an exact height.
    model::SetParAttr(m_format, LineSpacing, chosen == TLineSpacingKind::AtLeast ? twips : -twips);
    model::SetParAttr(m_format, LineSpacingMultiple, 0);
}

void TParFormatEditor::SetCheck(int slot, int32_t state)
{
    model::SetParAttr(m_format, slot, state);
}

void TParFormatEditor::SetTabTable(int32_t index)
{
    model::SetParAttr(m_format, TabTable, index);
}

void TParFormatEditor::SetBorders(int32_t borderSet, int32_t background)
{
    model::SetParAttr(m_format, BorderSet, borderSet);
    model::SetParAttr(m_format, Background, background);
}

void TParFormatEditor::MakeUnset(int slot)
{
    // The left indent is brought back to its shown position first; once the first indent is unset,
    // the hanging part could no longer be subtracted.
    if (slot == FirstIndent)
        UnhangLeft();
    // The number has no meaning without its multiple marker, so both are unset together.
    if (slot == LineSpacingMultiple)
        model::UnsetParAttr(m_format, LineSpacing);
    model::UnsetParAttr(m_format, slot);
}

void TParFormatEditor::Paste(const model::TParFormat& clipboard)
{
    for (int slot = 0; slot < model::ParAttr::Count; ++slot) {
        // The range test relies on the list's slots being numbered consecutively from List to
        // Collapsed.
        if (slot == Style || slot == OutlineLevel || (slot >= List && slot <= Collapsed))
            continue;
        model::CopyParAttr(m_format, slot, clipboard);
    }
}

int32_t TParFormatEditor::LeftShown() const
{
    const int32_t left = Get(LeftIndent);
    const int32_t first = Get(FirstIndent);
    if (left == Unset)
        return Unset;
    return first != Unset && first < 0 ? left + first : left;
}

TFirstLineKind TParFormatEditor::FirstLineKind() const
{
    const int32_t first = Get(FirstIndent);
    if (first == Unset)
        return TFirstLineKind::None;
    return first == 0  ? TFirstLineKind::Zero
           : first > 0 ? TFirstLineKind::Positive
                       : TFirstLineKind::Negative;
}

TLineSpacingKind TParFormatEditor::LineSpacingShown(TLineSpacingKind current, int32_t& value) const
{
    value = Unset;
    const int32_t spacing = Get(LineSpacing);
    const int32_t multiple = Get(LineSpacingMultiple);
    if (spacing == Unset || multiple == Unset)
        return TLineSpacingKind::None;
    if (multiple == 1) {
        // Rounds to the nearest hundredth by adding half the divisor with the sign of the spacing:
        // 276 gives 115, and 319 gives 133 again.
        const int32_t lines = int32_t((int64_t(spacing) * 100 + (spacing < 0 ? -120 : 120)) / 240);
        // While the list stands on Multiple, a typed 1.5 stays a multiple and does not jump to the
        // matching preset. For presets, value stays Unset and the edit is empty.
        if (current != TLineSpacingKind::Multiple) {
            if (spacing == 240)
                return TLineSpacingKind::Single;
            if (spacing == 360)
                return TLineSpacingKind::OneAndHalf;
            if (spacing == 480)
                return TLineSpacingKind::Double;
        }
        value = lines;
        return TLineSpacingKind::Multiple;
    }
    value = std::abs(spacing) * 5;
    // Zero counts as exact. A stored -240 is shown as 1200, which is 12 points.
    return spacing <= 0 ? TLineSpacingKind::Exactly : TLineSpacingKind::AtLeast;
}

} // namespace dialogs
