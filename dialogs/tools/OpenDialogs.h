#pragma once

// The open and save dialogs of documents and pictures with the program's column at the right of the
// standard controls: the folder bar (the folders used last and a check box) over the preview.

#include "platform/dialogs/CommonDialogs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class TFileList;
}

namespace dialogs {

class TFolderBar;
class TFilePreviewPanel;

/// The width of the program's column: 280 pixels with a preview on a screen 1024 pixels wide or
/// more, else 160 (a narrow preview, or the folder bar alone).
int32_t OpenDialogAreaWidth(bool preview, int32_t screenWidth);
/// The check box's caption: opening read-only, or moving the document's file when saving.
const char* FolderBarCheckCaption(bool saveDialog);

/// The open dialog with the folder bar and, unless cleared, the preview.
class TExOpenDialog : public platform::TOpenDialog {
public:
    explicit TExOpenDialog(platform::TComponent* owner);
    ~TExOpenDialog() override;
    const char* ClassName() const override { return "TExOpenDialog"; }

    /// In: the check box shows; out: it was ticked.
    bool CheckBoxWanted = false;
    bool PreviewWanted = true;
    bool PictureMode = false;
    /// Set by the caller: the first selection does not load a preview (the document's own file).
    bool SkipNextSelectionPreview = false;
    /// Templates are chosen: the preview keeps its mode in the templates' options byte, not the
    /// documents'.
    bool ChoosingTemplates = false;

    bool Execute() override;
    void DoLayout() override;
    void DoSelectionChange() override;
    void DoFolderChange() override;
    void DoTypeChange(int32_t newIndex) override;

    /// The folder combo's choice, as a click on its entry `index`.
    void FolderComboClick(int32_t index);
    TFilePreviewPanel* Preview() const { return m_preview; }

protected:
    bool Run(bool save);

private:
    void FillFolderCombo();
    void PreviewCurrent();
    platform::TFileList& History() const;

    bool m_save = false;
    bool m_ticked = false;
    std::unique_ptr<TFolderBar> m_bar;
    TFilePreviewPanel* m_preview = nullptr;
};

/// The save dialog: the same with the save entry point.
class TExSaveDialog : public TExOpenDialog {
public:
    explicit TExSaveDialog(platform::TComponent* owner) : TExOpenDialog(owner) {}
    const char* ClassName() const override { return "TExSaveDialog"; }
    bool Execute() override;
};

/// What the document open dialog is asked and what it answers.
struct TOpenDocumentsRequest {
    std::string Title = "Ouvrir un document";
    std::string Filter;
    int32_t FilterIndex = 1;
    std::u16string FileName;
    std::u16string InitialDir;
    int8_t FolderSlot = 1;
    bool MultiSelect = true;
    /// Shows the box "Ouvrir en lecture seule"; out: it was ticked.
    bool OfferReadOnly = true;
    bool ReadOnly = false;
    /// The templates' preview mode is used.
    bool Templates = false;
    /// Out: the chosen files and type.
    std::vector<std::u16string> Files;
};
/// "Ouvrir un document" and the template dialogs: true when the user chose files.
bool OpenDocuments(TOpenDocumentsRequest& request);

} // namespace dialogs
