#pragma once

// The batch dialog: batches created, renamed, duplicated and deleted, the saved searches each one
// runs added, moved and removed; it refuses to close while a batch has no search or names a
// missing one.

#include "host/base/TResult.h"
#include "panels/search/BatchFindReplace.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>

namespace panels::search {

class TBFRForm : public platform::TStdDlgForm {
public:
    TBFRForm(platform::TComponent* owner, std::vector<std::u16string> lines,
             const std::vector<TSavedSearch>& searches);
    ~TBFRForm() override;
    const char* ClassName() const override { return "TBFRForm"; }

    host::TStatus LayoutStatus;
    /// The one-line entry of a name with its caption; false when cancelled (the check refuses a
    /// name and has said why by answering false).
    std::function<bool(std::u16string_view caption, std::u16string& name,
                       const std::function<bool(std::u16string_view)>& check)>
        AskName;
    /// Chooses a saved search; false when cancelled.
    std::function<bool(size_t* chosen)> ChooseSearch;

    TBatchEditor& Editor() { return m_editor; }
    void ShowLists();
    void ControlChange(platform::TComponent* sender);
    void CtrlClick(platform::TComponent* sender) { ControlChange(sender); }
    void DlgButtonClick(platform::TComponent* sender) override;

private:
    TBatchEditor m_editor;
    const std::vector<TSavedSearch>& m_searches;
    bool m_ready = false;
};

/// Runs the dialog on the program's batches, with a batch and an entry of it selected; the
/// batches are stored on OK.
bool EditBatchFindReplace(std::u16string_view batch, int32_t search);

} // namespace panels::search
