#pragma once

// The dialog "Paragraphe" on its stored layout: indents and spacing, line spacing, the flow flags,
// and "Par défaut...", "Copier" and "Coller".

#include "dialogs/format/ParFormat.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>

namespace platform {
class TControl;
class TPopupMenu;
class TValEdit;
} // namespace platform

namespace dialogs {

class TFormatDialogHost;

/// The paragraph dialog; owned by whoever runs it (ShowParagraphFormatDialog).
class TParFormatForm : public platform::TStdDlgForm {
public:
    TParFormatForm(platform::TComponent* owner, const model::TParFormat& format, uint32_t flags,
                   TFormatDialogHost& host);
    ~TParFormatForm() override;
    const char* ClassName() const override { return "TParFormatForm"; }

    /// Whether the stored layout was read.
    host::TStatus LayoutStatus = host::TStatus::Ok();
    TParFormatEditor& Editor() { return m_editor; }
    /// Writes every control from the record, except the edit being typed into.
    void Refresh();
    /// The check of OK: every number box, and the indents the record can keep.
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;
    void CopyFormat();
    void PasteFormat();
    void ApplyAsDefault();
    /// "Tabulations..." of "Plus": the format's own stops, the default spacing hidden.
    void EditTabs();
    /// "Bordures && Arrière-plan..." of "Plus": the format's border set and background.
    void EditBorders();
    /// "Valeur non définie" on a control (where values may stay not set): its slot becomes not set.
    void MakeUnsetFrom(platform::TControl* control);
    int32_t PageIndex() const;
    void SetPageIndex(int32_t index);

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void FillLists();
    void SetupNumberBoxes();
    void WireEvents();
    void Changed(platform::TComponent* typing);
    void ShowNumber(platform::TValEdit* box, int32_t value, bool empty);
    TLineSpacingKind ChosenLineSpacing() const;
    TFirstLineKind ChosenFirstLine() const;
    void SetLineEditMode(bool multiple);

    TParFormatEditor m_editor;
    TFormatDialogHost& m_host;
    bool m_refreshing = false;
    platform::TComponent* m_typing = nullptr;
    /// The box whose value the record could not keep (an indent past its range), else nullptr.
    platform::TValEdit* m_refused = nullptr;
    int m_lineEditMode = -1;
    platform::TPopupMenu* m_plusMenu = nullptr;
    platform::TPopupMenu* m_unsetMenu = nullptr;
};

/// Runs the dialog on a paragraph format; on OK the format is overwritten and the result is true.
bool ShowParagraphFormatDialog(model::TParFormat& format, uint32_t flags, uint32_t help,
                               TFormatDialogHost& host);

} // namespace dialogs
