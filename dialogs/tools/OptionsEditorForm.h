#pragma once

// The form of the options editor on its stored layout: a category list, one scrolling page per
// category, and the export and import buttons under them.

#include "dialogs/tools/OptionsEditor.h"

#include "platform/dialogs/DialogForms.h"

#include <functional>

namespace dialogs {

class TOptionsEditorForm : public platform::TStdDlgForm {
public:
    TOptionsEditorForm(platform::TComponent* owner, TOptionsEditor& editor);
    ~TOptionsEditorForm() override;
    const char* ClassName() const override { return "TOptionsEditorForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    TOptionsEditor& Editor() { return m_editor; }
    /// Shows the working copy again: only the selected page visible, every control set from the copy,
    /// the dependent ones enabled. The number edit being typed in is left alone.
    void FillControls();
    /// Any control changed: the editor takes its new value.
    void ControlChange(platform::TComponent* sender);
    /// OK only with valid numbers; the editor then applies the options.
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void ExportClick();
    void ImportClick();
    void BrowseClick();
    void FavoriteFontsClick();

    TOptionsEditor& m_editor;
    bool m_building = false;
    platform::TComponent* m_typing = nullptr;
};

} // namespace dialogs
