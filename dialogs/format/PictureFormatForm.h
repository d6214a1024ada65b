#pragma once

// The dialog "Image" on its stored layout: wrapping, position and size of the selected pictures over a
// TPictureFormatEditor, and the command that applies the changed copies as one step.

#include "dialogs/format/PictureFormat.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>

namespace model {
class TDoc;
}

namespace dialogs {

/// The picture format dialog; owned by ShowShapeFormatDialog.
class TShpFormatForm : public platform::TStdDlgForm {
public:
    TShpFormatForm(platform::TComponent* owner, TPictureFormatEditor& editor);
    const char* ClassName() const override { return "TShpFormatForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TPictureFormatEditor& Editor() { return m_editor; }
    /// Shows the common values; `sender` is not rewritten.
    void UpdateControls(platform::TComponent* sender);
    void ControlChange(platform::TComponent* sender);
    /// OK: every number box valid (or empty where the pictures differ).
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void PaintStyle(int32_t box);
    TPictureFormatEditor& m_editor;
    bool m_ready = false;
};

/// Runs the dialog on copies of the pictures' properties (edited in place); true on OK.
bool ShowShapeFormatDialog(TPictureFormatEditor& editor);
/// "Format de l'image" on the selected pictures, the one at the caret first; the changed ones are
/// applied as one step.
bool ShowPictureFormatDialog(model::TDoc& doc);

} // namespace dialogs
