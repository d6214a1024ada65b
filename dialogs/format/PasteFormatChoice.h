#pragma once

// The dialog "Collage spécial": the clipboard format a paste takes, chosen among those the clipboard
// offers, the list following the clipboard while the dialog is open.

#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace editing {
class TClipboardManager;
}

namespace dialogs {

/// One row of the list: its text and the clipboard format it pastes.
struct TPasteFormatRow {
    std::u16string_view Caption;
    int32_t Format = 0;
};

/// What the list shows for one reading of the clipboard.
struct TPasteFormatChoice {
    std::vector<TPasteFormatRow> Rows;
    /// The row selected at first: the remembered format's, else the first; -1 when there are no rows.
    int32_t Selected = -1;
    /// The clipboard holds something a paste can take (OK is enabled).
    bool CanPaste = false;
};

/// The rows for the formats a clipboard offers, in the list's fixed order: plain text, RTF, HTML,
/// picture (a BMP, else a PNG), files. `remembered` is the format last chosen (0: none).
TPasteFormatChoice PasteFormatChoice(const std::vector<int32_t>& formats, bool canPaste, int32_t remembered);
/// The same for what a clipboard holds now (opened and closed around the reading).
TPasteFormatChoice PasteFormatChoice(editing::TClipboardManager& clipboard, int32_t remembered);

/// The format chosen the last time the dialog was accepted, for the rest of the run (0: none yet).
/// Stays a global: the session's memory of the dialog, not a service of another layer.
int32_t& RememberedPasteFormat();

/// Tells of clipboard changes: the shell's side, passed in so that the dialog follows the clipboard
/// without a second watcher of its own.
class TClipboardChangeSource {
public:
    virtual ~TClipboardChangeSource();
    /// Calls `listener` after each change of the clipboard until it is set again (nullptr: no calls).
    virtual void SetClipboardListener(std::function<void()> listener) = 0;
};

/// The list of formats; owned by ShowPasteSpecialDialog.
class TPasteSpecialForm : public platform::TStdDlgForm {
public:
    TPasteSpecialForm(platform::TComponent* owner, editing::TClipboardManager& clipboard);
    const char* ClassName() const override { return "TPasteSpecialForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// Fills the list again from what the clipboard holds now, selecting the remembered format's row
    /// or the first; OK follows whether the clipboard can be pasted.
    void RefreshFormats();
    /// The format of the selected row; 0 when none is selected.
    int32_t SelectedFormat();
    /// A double click on a row accepts it.
    void LstBxDblClick(platform::TComponent* sender);
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    editing::TClipboardManager& m_clipboard;
    std::vector<TPasteFormatRow> m_rows;
    bool m_canPaste = false;
};

/// Asks the format in which to paste; true on OK, `format` then holding it (0 when no row was
/// selected: the paste chooses). `changes`, when given, keeps the list in step with the clipboard.
bool ShowPasteSpecialDialog(int32_t& format, TClipboardChangeSource* changes);

} // namespace dialogs
