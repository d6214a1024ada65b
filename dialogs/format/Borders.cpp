/*
 * Keeps the working copy of five borders and a background while a dialog edits them, and turns it
 * back into a shared border set at the end. The constructor unpacks a set into an array indexed by
 * TBorderSide, the editing methods change that array with the chosen width and colour, and Result
 * packs it again. Copying and pasting go through one static clipboard that all editors share, so
 * borders copied in one dialog can be pasted in a later one.
 */
#include "dialogs/format/Borders.h"

#include "model/TCharFormat.h"

#include <algorithm>

namespace dialogs {

using model::Unset;

namespace {

/// Five borders and whether they were copied one alone (in the first record) or all together.
struct TBorderClipboard {
    std::array<model::TBorder, 5> Borders{};
    bool Single = true;
};

TBorderClipboard& Clipboard()
{
    static TBorderClipboard clipboard = [] {
        TBorderClipboard empty;
        // A negative style is an empty record.
        for (model::TBorder& border : empty.Borders)
            border.Style = -1;
        return empty;
    }();
    return clipboard;
}

bool HasLine(const model::TBorder& border)
{
    return border.Style >= 1 && border.Style <= 254;
}

bool IsSet(const model::TBorder& border)
{
    return border.Style != Unset && border.Style >= 0;
}

} // namespace

void ResetBorderClipboard()
{
    // Assigning a fresh record also sets Single back to true, so neither kind of paste is possible
    // until the next copy.
    Clipboard() = TBorderClipboard{};
    for (model::TBorder& border : Clipboard().Borders)
        border.Style = -1;
}

TBordersEditor::TBordersEditor(int32_t borderSet, int32_t background, bool mayStayUnset)
    : m_background(background), m_mayStayUnset(mayStayUnset)
{
    model::TBorderSet set;
    if (borderSet == Unset) {
        model::InitBorderSet(set);
    } else {
        set = model::BorderSetAt(borderSet);
    }
    m_borders = {set.Left, set.Top, set.Right, set.Bottom, set.Between};
    // Each border is marked as not set one by one, so that a click, a paste or Result can tell an
    // untouched border from one without a line.
    if (borderSet == Unset)
        for (model::TBorder& border : m_borders)
            border.Style = Unset;
    const model::TBorder& left = m_borders[0];
    // The left border alone supplies the starting line. A width that the list does not offer
    // leaves the default of 10 twips, but the colour is taken all the same.
    if (HasLine(left)) {
        if (std::find(std::begin(BorderWidths), std::end(BorderWidths), left.Width) != std::end(BorderWidths))
            m_width = left.Width;
        m_colour = left.Color;
    }
}

void TBordersEditor::SetLine(TBorderSide side)
{
    model::TBorder& border = m_borders[size_t(side)];
    border.Style = 1;
    border.Width = m_width;
    border.Color = m_colour;
    // Only a missing distance gets the default of 80 twips (4 points). ClearLine leaves Spacing
    // alone, so a line removed and drawn again keeps its distance.
    if (border.Spacing == Unset)
        border.Spacing = 80;
}

void TBordersEditor::ClearLine(TBorderSide side)
{
    model::TBorder& border = m_borders[size_t(side)];
    border.Style = model::NoBorderStyle;
    border.Width = 0;
    border.Color = int32_t(0xFF000000);
}

void TBordersEditor::Toggle(TBorderSide side)
{
    const model::TBorder& border = m_borders[size_t(side)];
    // Style, width and colour must all match for a click to remove the line. With 10 twips chosen,
    // a click on a 20 twip line first makes it 10 and the next click removes it.
    if (border.Style == 1 && border.Width == m_width && border.Color == m_colour) {
        ClearLine(side);
    } else if (border.Style == Unset) {
        for (size_t i = 0; i < m_borders.size(); ++i)
            SetLine(TBorderSide(i));
    } else {
        SetLine(side);
    }
}

void TBordersEditor::PickUp(TBorderSide side)
{
    const model::TBorder& border = m_borders[size_t(side)];
    if (!HasLine(border))
        return;
    if (std::find(std::begin(BorderWidths), std::end(BorderWidths), border.Width) != std::end(BorderWidths))
        m_width = border.Width;
    m_colour = border.Color;
}

void TBordersEditor::RemoveAll()
{
    for (size_t i = 0; i < m_borders.size(); ++i)
        ClearLine(TBorderSide(i));
}

void TBordersEditor::InnerOnly()
{
    for (size_t i = 0; i < 4; ++i)
        ClearLine(TBorderSide(i));
    SetLine(TBorderSide::Between);
}

void TBordersEditor::OuterOnly()
{
    for (size_t i = 0; i < 4; ++i)
        SetLine(TBorderSide(i));
    ClearLine(TBorderSide::Between);
}

void TBordersEditor::All()
{
    for (size_t i = 0; i < m_borders.size(); ++i)
        SetLine(TBorderSide(i));
}

void TBordersEditor::SetSpacings(const std::array<int32_t, 4>& spacings)
{
    for (size_t i = 0; i < 4; ++i)
        m_borders[i].Spacing = spacings[i];
    // Index 1 is the top spacing; the array has no value of its own for the border between
    // paragraphs.
    m_borders[4].Spacing = spacings[1];
}

bool TBordersEditor::CanEditSpacing() const
{
    if (m_borders[0].Style == Unset)
        return false;
    return std::any_of(m_borders.begin(), m_borders.end(),
                       [](const model::TBorder& b) { return HasLine(b); });
}

void TBordersEditor::CopyBorder(TBorderSide side) const
{
    // Only the first record is replaced and the other four keep what an earlier CopyAll left
    // there, so Single must be set to keep PasteAll away from them.
    Clipboard().Borders[0] = m_borders[size_t(side)];
    Clipboard().Single = true;
}

void TBordersEditor::CopyAll() const
{
    Clipboard().Borders = m_borders;
    Clipboard().Single = false;
}

bool TBordersEditor::CanPasteBorder() const
{
    // A copied border without a line still counts as set, so pasting it removes the line of the
    // target.
    return Clipboard().Single && IsSet(Clipboard().Borders[0]);
}

bool TBordersEditor::CanPasteAll() const
{
    return !Clipboard().Single && std::any_of(Clipboard().Borders.begin(), Clipboard().Borders.end(),
                                              [](const model::TBorder& b) { return IsSet(b); });
}

void TBordersEditor::PasteBorder(TBorderSide side)
{
    if (CanPasteBorder())
        m_borders[size_t(side)] = Clipboard().Borders[0];
}

void TBordersEditor::PasteAll()
{
    if (!CanPasteAll())
        return;
    for (size_t i = 0; i < m_borders.size(); ++i) {
        const model::TBorder& copied = Clipboard().Borders[i];
        // A record with no line takes the line away; one that is not set leaves the border.
        if (!IsSet(copied))
            continue;
        // A record with a line brings its own spacing along, while ClearLine keeps the spacing the
        // target already has.
        if (HasLine(copied))
            m_borders[i] = copied;
        else
            ClearLine(TBorderSide(i));
    }
}

bool TBordersEditor::Result(int32_t& borderSet, int32_t& background) const
{
    // Any of the five borders counts, not only the left one: a set with only a top line is kept.
    const bool bordersSet = std::any_of(m_borders.begin(), m_borders.end(),
                                        [](const model::TBorder& b) { return b.Style != Unset; });
    // Unset alone means that no choice was made; a negative colour other than Unset is the choice
    // of no background and is reported.
    const bool backgroundSet = m_background != Unset;
    if (!bordersSet && !backgroundSet)
        return false;
    // With no border set, `borderSet` keeps the value the caller passed in, and likewise
    // `background` below.
    if (bordersSet) {
        model::TBorderSet set;
        model::InitBorderSet(set);
        set.Left = m_borders[0];
        set.Top = m_borders[1];
        set.Right = m_borders[2];
        set.Bottom = m_borders[3];
        set.Between = m_borders[4];
        borderSet = model::InternBorderSet(set);
    }
    if (backgroundSet)
        background = m_background;
    return true;
}

} // namespace dialogs
