/*
 * Holds one section format as a working copy and keeps its columns consistent while single values
 * change. Lengths are in twips and are measured against the text width left between the page
 * margins. Equal columns are described by count and spacing, individual ones by a width and gap
 * each; ResetToEqual fills the individual entries from the equal layout so that editing starts
 * from there. Counts and columns out of range are ignored by the setters, and Result makes the
 * adjusted copy to apply.
 */
#include "dialogs/format/Columns.h"

#include "layout/PagePreview.h"
#include "model/TCharFormat.h"

#include <algorithm>

namespace dialogs {

TColumnsEditor::TColumnsEditor(const model::TSectionFormat& format, const model::TPageParams& page)
    : m_format(format), m_page(page),
      m_textWidth(std::max(0, page.PaperWidth - page.LeftMargin - page.RightMargin))
{
}

model::TSectionFormat TColumnsEditor::Preset(int index, int32_t textWidth)
{
    model::TSectionFormat preset;
    model::DefaultSectionFormat(preset);
    preset.Spacing = PresetSpacing;
    preset.LineBetween = 0;
    if (index <= 2) {
        preset.ColumnCount = index + 1;
        preset.EqualColumns = 1;
        return preset;
    }
    const int32_t room = std::max(0, textWidth - PresetSpacing);
    // Over a text width of 9000 the room is 8280, giving 2760 and 5520; rounding down can lose one
    // twip.
    const int32_t narrow = room / 3, wide = room * 2 / 3;
    preset.ColumnCount = 2;
    preset.EqualColumns = 0;
    preset.Columns[0].Width = index == 3 ? narrow : wide;
    preset.Columns[0].SpaceAfter = PresetSpacing;
    preset.Columns[1].Width = index == 3 ? wide : narrow;
    preset.Columns[1].SpaceAfter = 0;
    return preset;
}

void TColumnsEditor::ApplyPreset(int index)
{
    if (index < 0 || index >= ColumnPresetCount)
        return;
    // Preset builds a fresh format with the line off, so these two values have to be carried
    // across.
    const int32_t lineBetween = m_format.LineBetween;
    const model::TBreakKind breakKind = m_format.BreakKind;
    m_format = Preset(index, m_textWidth);
    m_format.LineBetween = lineBetween;
    m_format.BreakKind = breakKind;
}

bool TColumnsEditor::MatchesPreset(int index) const
{
    // Compares twips exactly and leaves out LineBetween, so turning the line on keeps the preset
    // marked.
    const model::TSectionFormat preset = Preset(index, m_textWidth);
    if (m_format.ColumnCount != preset.ColumnCount || m_format.EqualColumns != preset.EqualColumns)
        return false;
    if (preset.EqualColumns)
        return m_format.Spacing == preset.Spacing;
    for (int32_t c = 0; c < preset.ColumnCount; ++c) {
        if (m_format.Columns[size_t(c)].Width != preset.Columns[size_t(c)].Width)
            return false;
        if (c + 1 < preset.ColumnCount &&
            m_format.Columns[size_t(c)].SpaceAfter != preset.Columns[size_t(c)].SpaceAfter)
            return false;
    }
    return true;
}

void TColumnsEditor::ResetToEqual()
{
    if (CountMixed())
        return;
    // The geometry is read from a copy marked equal, so the loop doesn't read the widths it is
    // overwriting, and the flag in m_format stays as it was set.
    model::TSectionFormat equal = m_format;
    equal.EqualColumns = 1;
    for (int32_t c = 0; c < m_format.ColumnCount; ++c) {
        model::TColumnGeometry geometry;
        model::GetColumnGeometry(equal, m_page, c, geometry);
        m_format.Columns[size_t(c)].Width = geometry.Width;
        m_format.Columns[size_t(c)].SpaceAfter = c + 1 < m_format.ColumnCount ? geometry.Gap : 0;
    }
}

void TColumnsEditor::SetCount(int32_t count)
{
    if (count < 1 || count > model::MaxColumns)
        return;
    if (count == 1) {
        ApplyPreset(0);
        return;
    }
    // Worked out before the count is overwritten. Going from 2 to 4 makes four equal columns;
    // going from 3 to 2 keeps the first two entries.
    const bool more = CountMixed() || count > m_format.ColumnCount;
    m_format.ColumnCount = count;
    if (more)
        ResetToEqual();
}

void TColumnsEditor::SetLineBetween(int32_t value)
{
    m_format.LineBetween = value == model::Unset ? model::Unset : value ? 1 : 0;
}

void TColumnsEditor::SetEqual(int32_t value)
{
    m_format.EqualColumns = value == model::Unset ? model::Unset : value ? 1 : 0;
    ResetToEqual();
}

void TColumnsEditor::SetWidth(int32_t column, int32_t twips)
{
    if (CountMixed() || column < 0 || column >= m_format.ColumnCount)
        return;
    if (Equal()) {
        // With a text width of 9000 and three columns, a width of 2500 leaves 1500 for two gaps,
        // so 750 each; 3200 leaves nothing and gives 0. A single column has no gap and would
        // divide by zero.
        if (m_format.ColumnCount > 1)
            m_format.Spacing =
                int32_t(std::max<int64_t>(int64_t(m_textWidth) - int64_t(twips) * m_format.ColumnCount, 0) /
                        (m_format.ColumnCount - 1));
        return;
    }
    m_format.Columns[size_t(column)].Width = twips;
}

void TColumnsEditor::SetSpacing(int32_t column, int32_t twips)
{
    if (CountMixed() || column < 0 || column >= m_format.ColumnCount)
        return;
    if (Equal())
        m_format.Spacing = twips;
    else
        m_format.Columns[size_t(column)].SpaceAfter = twips;
}

model::TColumnGeometry TColumnsEditor::Geometry(int32_t column) const
{
    model::TColumnGeometry geometry{};
    model::GetColumnGeometry(m_format, m_page, column, geometry);
    if (m_format.ColumnCount == 1)
        geometry.Width = m_textWidth;
    return geometry;
}

model::TSectionFormat TColumnsEditor::Result() const
{
    model::TSectionFormat result = m_format;
    // Each section keeps its own break kind.
    result.BreakKind = model::TBreakKind(model::Unset);
    // Individual widths are fitted on the copy, so the editor keeps what was typed. An Unset flag
    // is passed over just like equal columns.
    if (!CountMixed() && m_format.EqualColumns == 0) {
        int64_t gaps = 0;
        for (int32_t c = 0; c + 1 < result.ColumnCount; ++c)
            gaps += result.Columns[size_t(c)].SpaceAfter;
        // Gaps wider than the text leave no room to share out: the widths stay as typed.
        if (gaps < m_textWidth)
            layout::FitColumnWidths(result, m_textWidth);
    }
    return result;
}

} // namespace dialogs
