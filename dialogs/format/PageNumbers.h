#pragma once

// The dialog "Numérotation des pages": where page numbers go when they are put into every header or
// footer, with a picture of the page at the caret showing the number in its place.

#include "editing/sections/Sections.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>

namespace graphics {
class TCanvas;
}
namespace model {
class TDoc;
}

namespace dialogs {

/// The page numbers dialog on a copy of the options; owned by ShowPageNumbersDialog.
class TPageNumForm : public platform::TStdDlgForm {
public:
    /// `doc`: the document whose page setup at the caret the picture shows, and that "F&ormat..."
    /// changes; may be null (the picture shows the default page).
    TPageNumForm(platform::TComponent* owner, const editing::TPageNumberOptions& options, model::TDoc* doc);
    const char* ClassName() const override { return "TPageNumForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// The choice as the controls show it.
    editing::TPageNumberOptions Options() const;
    /// Inside and outside numbers show two facing pages.
    bool ShowsFacingPages() const { return Options().Alignment >= layout::TPageNumberAlign::Inside; }
    /// "F&ormat...": the number format of the document; once it changed the document, the cancel
    /// button reads "Fermer".
    void EditFormat();
    void PaintPreview(graphics::TCanvas& canvas, int32_t width, int32_t height);

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void Changed();

    model::TDoc* m_doc;
};

/// Asks where page numbers go, starting from `options`; on OK they take the choice.
bool ShowPageNumbersDialog(editing::TPageNumberOptions& options, model::TDoc* doc);

/// What "F&ormat..." runs on the document (the number format dialog by default); true when it
/// changed the document. Tests replace it.
/// Stays a global: a dialog of this library opening another, replaced only by tests.
std::function<bool(model::TDoc& doc)>& PageNumberFormatRunner();

/// The dialog as the page-number command asks for it.
editing::TPageNumberDialog& PageNumberDialogService();

} // namespace dialogs
