#pragma once

// The dialogs "Tabulations" and "Position du taquet" on their stored layouts.

#include "dialogs/format/TabStops.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>

namespace model {
class TDoc;
}

namespace dialogs {

/// The tab stops dialog; owned by whoever runs it (ShowTabsDialog).
class TEditTabsForm : public platform::TStdDlgForm {
public:
    TEditTabsForm(platform::TComponent* owner, const TTabsDialogRecord& record, int32_t select,
                  bool hideDefault);
    const char* ClassName() const override { return "TEditTabsForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TTabsEditor& Editor() { return m_editor; }
    void Refresh();
    /// OK's check: the default spacing when shown; then the record is filled.
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;
    /// The record as OK leaves it: the default spacing and the interned table.
    const TTabsDialogRecord& Record() const { return m_record; }

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void WireEvents();
    TTabsDialogRecord m_record;
    TTabsEditor m_editor;
    bool m_hideDefault;
    bool m_refreshing = false;
};

/// Runs the tab stops dialog: `select` is the stop to select (negative: the first), `hideDefault` hides
/// the default spacing (paragraph and style callers). True on OK with the record filled.
bool ShowTabsDialog(TTabsDialogRecord& record, int32_t select, bool hideDefault);
/// Asks a stop's position in twips (model::Unset on entry: a new stop). True on OK.
bool ShowTabStopPositionDialog(int32_t& twips);

/// The tab stops dialog on the document: its default spacing and the selection's stops, applied on OK.
bool ShowTabStopsDialog(model::TDoc& doc, int32_t select);

/// Stays a global: a dialog of this library asking another for a result, replaced only by tests.
std::function<bool(int32_t& twips)>& TabStopPositionAsker();

} // namespace dialogs
