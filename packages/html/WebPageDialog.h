#pragma once

// The dialog "Enregistrer comme page Web": the page's title, keywords and
// author, the pictures folder and the page background, with a preview in the
// browser.

#include "packages/html/WebPage.h"

#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>

namespace model {
class TDoc;
}

namespace packages {

class TSaveAsWebForm : public platform::TFormEx {
public:
    explicit TSaveAsWebForm(platform::TComponent* owner);
    ~TSaveAsWebForm() override;
    const char* ClassName() const override { return "TSaveAsWebForm"; }
    host::TStatus LayoutStatus = host::TStatus::Ok();

    /// Fills the dialog for a document (its web information filled from its
    /// properties when never set) and the program's web-page options.
    void InitControls(model::TDoc& doc);
    /// Shows the options in the controls, their events muted.
    void RefreshControls();
    /// True when the page may be saved: the three edits go into the document's
    /// web information. A background picture that is gone: the error, false.
    bool Validate();
    /// Writes the page; the writer's result (0 written).
    host::TStatus SavePage(const std::u16string& fileName);

    void SepFldrChkBxClick();
    void BkColorCmbBxChange();
    void BrowsePictBtnClick();
    void ClearPictBtnClick();
    void PagePreviewBtnClick();
    void SaveBtnClick();

    /// The options the dialog edits (copied back by the command on OK).
    TSaveAsWebOptions Options;
    /// The page's file name (its name serves the preview).
    std::u16string FileName;
    /// Asks a picture file starting at the current one; empty when cancelled.
    std::function<std::u16string(const std::u16string& current)> AskPictureFile;
    /// Opens a previewed page.
    std::function<void(const std::u16string& file)> OpenPreview;

private:
    template <typename T> T* Find(const char* name) const;
    void PaintBackgroundPreview();

    model::TDoc* m_doc = nullptr;
    bool m_muted = false;
};

/// Registers the stored layouts of the package dialogs (once).
void RegisterPackageLayouts();

} // namespace packages
