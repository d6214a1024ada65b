#pragma once

// The dialog "Mise en page" on its stored layout: margins, paper, the header and footer layout, the
// page's preview and the part of the document the setup applies to.

#include "dialogs/format/PageSetup.h"
#include "host/base/TResult.h"
#include "model/DocTypes.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <optional>
#include <vector>

namespace graphics {
class TCanvas;
}

namespace model {
class TDoc;
}

namespace dialogs {

class TFormatDialogHost;

/// The page setup dialog on a copy of the record; owned by ShowPageFormatDialog.
class TPageFormatForm : public platform::TStdDlgForm {
public:
    /// `fixedScope`: the one scope offered (the sections panel, the options editor); otherwise the
    /// choices valid at the document's caret or selection.
    TPageFormatForm(platform::TComponent* owner, model::TDoc* doc, const model::TPageParams& params,
                    std::optional<model::TApplyTo> fixedScope, TFormatDialogHost& host);
    const char* ClassName() const override { return "TPageFormatForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TPageSetupEditor& Editor() { return m_editor; }
    const model::TPageParams& Params() const { return m_editor.Params(); }
    /// The scope of the selected entry of "&Appliquer :".
    model::TApplyTo Scope();

    /// The one change handler of every control.
    void ControlChange(platform::TComponent* sender);
    /// Fills the controls from the record; `sender` keeps its text.
    void UpdateControls(platform::TComponent* sender = nullptr);
    /// OK: the boxes valid, the margins leave text on the paper, and the printable area check.
    void DlgButtonClick(platform::TComponent* sender) override;
    /// The preview of the page as the record stands; nothing while a length it needs is unset.
    void PaintPreview(graphics::TCanvas& canvas, int32_t width, int32_t height);

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    bool CheckMargins();
    bool CheckPrintableMargins();
    void PaintOrientation(graphics::TCanvas& canvas, int32_t width, int32_t height);
    model::TDoc* m_doc;
    TPageSetupEditor m_editor;
    TFormatDialogHost& m_host;
    std::vector<model::TApplyToChoice> m_scopes;
    bool m_updating = false;
};

/// Runs the dialog on `params`; on OK the record is written back whole, `scope` holds the choice
/// and the answer is true. The document is not changed.
bool ShowPageFormatDialog(model::TDoc& doc, model::TPageParams& params, model::TApplyTo& scope,
                          TFormatDialogHost& host, std::optional<model::TApplyTo> fixedScope = std::nullopt);

/// The page the dialog opens on, the one shown at the last OK for the program's run (0 "Marges", 1
/// "Format de page", 2 "Disposition"); a caller may set it before opening.
/// Stays a global: the session's memory of the dialog, not a service of another layer.
int32_t& PageFormatPageShown();
constexpr int32_t PageFormatMarginsPage = 0;
constexpr int32_t PageFormatPaperPage = 1;

} // namespace dialogs
