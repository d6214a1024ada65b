#pragma once

// The tab stops dialog's rules on its working table, apart from its controls: adding, moving and
// removing stops, their kind and leader, and what the dialog shows of them.

#include "model/TabStops.h"

#include <cstdint>
#include <functional>
#include <string>

namespace dialogs {

/// What the tab stops dialog edits: the default spacing in twips and a shared table's index.
struct TTabsDialogRecord {
    int32_t DefaultTabWidth = 720;
    int32_t TabTable = 0;
};

/// The tab stops dialog's working table and the selected stop.
class TTabsEditor {
public:
    /// `askPosition` asks a stop's position in twips (model::Unset on entry for a new stop); false on
    /// cancel. `tell` shows an information message.
    TTabsEditor(const model::TTabTable& table, std::function<bool(int32_t& twips)> askPosition,
                std::function<void(std::u16string_view text)> tell);

    const model::TTabTable& Table() const { return m_table; }
    /// The selected stop's index, -1 without stops.
    int32_t Selected() const { return m_selected; }
    void Select(int32_t index);
    /// The selected stop's kind and leader (-1 without a selection; the leader also for a bar stop).
    int32_t SelectedKind() const;
    int32_t SelectedLeader() const;

    /// "Ajouter...": asks a position and adds a left stop there unless one stands there already;
    /// either way that stop is selected. False when nothing was added.
    bool Add();
    /// "Modifier...": moves the selected stop; onto another stop's place, the other one stays.
    bool Modify();
    /// "Supprimer": the first stop becomes selected.
    void Remove();
    /// The alignment buttons: a bar stop that becomes another kind keeps its former leader.
    void SetKind(model::TabKind kind);
    void SetLeader(int leader);

private:
    void SelectPosition(int32_t position);
    model::TTabTable m_table;
    int32_t m_selected = -1;
    std::function<bool(int32_t&)> m_askPosition;
    std::function<void(std::u16string_view)> m_tell;
};

/// "Taquets de tabulation trop nombreux.": a table holds no more stops.
inline constexpr char16_t TooManyTabStops[] = u"Taquets de tabulation trop nombreux.";

} // namespace dialogs
