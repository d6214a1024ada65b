/*
 * Keeps a private copy of a tab table and applies the dialog's edits to it, so nothing outside
 * changes until a caller takes the result. Each edit preserves two rules: the stops stay sorted,
 * and the selection is a valid index, or -1 when the table is empty. Moves are done as erase and
 * re-add, after which the selection is found again by position, since sorting can shift indexes.
 */
#include "dialogs/format/TabStops.h"

#include "model/TCharFormat.h"

#include <algorithm>

namespace dialogs {

TTabsEditor::TTabsEditor(const model::TTabTable& table, std::function<bool(int32_t& twips)> askPosition,
                         std::function<void(std::u16string_view text)> tell)
    : m_table(table), m_askPosition(std::move(askPosition)), m_tell(std::move(tell))
{
    model::SortTabStops(m_table);
    m_selected = m_table.empty() ? -1 : 0;
}

void TTabsEditor::Select(int32_t index)
{
    // An index out of range, such as a list's -1 for no item, leaves the selection as it was.
    if (index >= 0 && index < int32_t(m_table.size()))
        m_selected = index;
}

int32_t TTabsEditor::SelectedKind() const
{
    return m_selected < 0 ? -1 : int32_t(model::TabStopKind(m_table[size_t(m_selected)]));
}

int32_t TTabsEditor::SelectedLeader() const
{
    return m_selected < 0 ? -1 : int32_t(model::UnpackTabStop(m_table[size_t(m_selected)]).Leader);
}

void TTabsEditor::SelectPosition(int32_t position)
{
    const int found = model::FindTabStopAt(m_table, position);
    // If nothing stands at the position, the first stop is selected, or -1 in an empty table.
    m_selected = found >= 0 ? found : (m_table.empty() ? -1 : 0);
}

bool TTabsEditor::Add()
{
    if (int32_t(m_table.size()) >= model::MaxTabStops()) {
        m_tell(TooManyTabStops);
        return false;
    }
    int32_t position = model::Unset;
    if (!m_askPosition(position))
        return false;
    // Raised to 15 before the lookup, so an answer of 0 is compared, stored and selected as 15.
    position = std::max(position, 15);
    const bool added = !model::HasTabStopAt(m_table, position);
    if (added) {
        model::AddTabStop(m_table, position, model::TabKind::Left, 0);
        model::SortTabStops(m_table);
    }
    SelectPosition(position);
    return added;
}

bool TTabsEditor::Modify()
{
    if (m_selected < 0)
        return false;
    const model::TTabStop old = model::UnpackTabStop(m_table[size_t(m_selected)]);
    int32_t position = old.Position;
    if (!m_askPosition(position))
        return false;
    position = std::max(position, 15);
    // Erased before the lookup so that the stop can't collide with itself: confirming an unchanged
    // position puts it back with its old kind and leader.
    m_table.erase(m_table.begin() + m_selected);
    // Onto another stop's place: the two merge and the other keeps its kind and leader.
    if (!model::HasTabStopAt(m_table, position)) {
        model::AddTabStop(m_table, position, old.Kind, old.Leader);
        model::SortTabStops(m_table);
    }
    SelectPosition(position);
    return true;
}

void TTabsEditor::Remove()
{
    if (m_selected < 0)
        return;
    m_table.erase(m_table.begin() + m_selected);
    m_selected = m_table.empty() ? -1 : 0;
}

void TTabsEditor::SetKind(model::TabKind kind)
{
    if (m_selected < 0)
        return;
    const model::TTabStop stop = model::UnpackTabStop(m_table[size_t(m_selected)]);
    // Position is unchanged, so the table stays sorted and the index stays valid.
    m_table[size_t(m_selected)] = model::PackTabStop(stop.Position, kind, stop.Leader);
}

void TTabsEditor::SetLeader(int leader)
{
    if (m_selected < 0)
        return;
    const model::TTabStop stop = model::UnpackTabStop(m_table[size_t(m_selected)]);
    // A bar stop shows no leader and keeps the one it had.
    if (stop.Kind == model::TabKind::Bar)
        return;
    m_table[size_t(m_selected)] = model::PackTabStop(stop.Position, stop.Kind, leader);
}

} // namespace dialogs
