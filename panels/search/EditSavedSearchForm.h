#pragma once

// The saved-search editor dialog: the names, rename and delete, the description of the selected
// search; or, in choose mode, a list to pick one search from.

#include "host/base/TResult.h"
#include "panels/search/SavedSearches.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>

namespace panels::search {

class TEditSavedSearchForm : public platform::TStdDlgForm {
public:
    TEditSavedSearchForm(platform::TComponent* owner, std::vector<TSavedSearch>& searches,
                         TSavedSearchEditor::TMode mode);
    ~TEditSavedSearchForm() override;
    const char* ClassName() const override { return "TEditSavedSearchForm"; }

    host::TStatus LayoutStatus;
    /// The one-line entry of a new name with its caption; the check refuses a name (and said why)
    /// by answering false. False when cancelled.
    std::function<bool(std::u16string_view caption, std::u16string& name,
                       const std::function<bool(std::u16string_view)>& check)>
        AskName;

    TSavedSearchEditor& Editor() { return m_editor; }
    /// The controls show the editor's list, selection and description.
    void ShowList();
    void CtrlClick(platform::TComponent* sender);

private:
    TSavedSearchEditor m_editor;
    bool m_ready = false;
};

/// Asks for a name in the one-line entry dialog under a caption, the check refusing a name (and
/// saying why) by answering false. False when cancelled.
bool AskNameInDialog(std::u16string_view caption, std::u16string& name,
                     const std::function<bool(std::u16string_view)>& check);

/// Runs the editor on the program's list; true when closed with OK. Mode 0 edits (the list is
/// stored on OK), mode 1 chooses one search, whose index `chosen` receives.
bool EditSavedSearches(TSavedSearchEditor::TMode mode, size_t* chosen);

} // namespace panels::search
