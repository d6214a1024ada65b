#pragma once

// The dialog "Police" on its stored layout: two pages of controls over one character format, a
// preview of the sample in that format, and "Par défaut...", "Copier" and "Coller".

#include "dialogs/format/FontFormat.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace graphics {
class TCanvas;
}
namespace model {
class TDoc;
}
namespace platform {
class TCheckBox;
class TColorPalComboBox;
class TComboBox;
class TEdit;
class TListBox;
class TControl;
class TPageControl;
class TPopupMenu;
class TValEdit;
} // namespace platform

namespace dialogs {

class TFormatDialogHost;

/// The font dialog; owned by whoever runs it (ShowFontFormatDialog).
class TFontFormatForm : public platform::TStdDlgForm {
public:
    TFontFormatForm(platform::TComponent* owner, const model::TCharFormat& format, uint32_t flags,
                    TFontNameAsker& asker, TFormatDialogHost& host);
    ~TFontFormatForm() override;
    const char* ClassName() const override { return "TFontFormatForm"; }

    /// Whether the stored layout was read.
    host::TStatus LayoutStatus = host::TStatus::Ok();
    TFontFormatEditor& Editor() { return m_editor; }
    /// Writes every control from the record, except the edit being typed into.
    void Refresh();
    /// The check of OK: the font name, then every number box; false keeps the dialog open.
    bool Accept();
    void DlgButtonClick(platform::TComponent* sender) override;
    void CopyFormat();
    void PasteFormat();
    void ApplyAsDefault();
    /// The page showing, from 0.
    int32_t PageIndex() const;
    void SetPageIndex(int32_t index);
    /// The text the preview shows in the format.
    std::u16string PreviewSample() const;
    /// Paints the preview on a canvas of that size.
    void PaintPreview(graphics::TCanvas& canvas, int32_t width, int32_t height);

    /// A control of the layout by name, nullptr when absent.
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
    platform::TColorPalComboBox* ColorCombo(int attribute) const;
    /// "Valeur non définie" on a control (where values may stay not set): its attribute becomes not set.
    void MakeUnsetFrom(platform::TControl* control);

private:
    void FillLists();
    void WireEvents();
    void SetupNumberBoxes();
    void Changed(platform::TComponent* typing);
    void ShowNumber(platform::TValEdit* box, int32_t value, bool empty);
    void AttachUnsetMenu();

    TFontFormatEditor m_editor;
    TFormatDialogHost& m_host;
    platform::TColorPalComboBox* m_colour = nullptr;
    platform::TColorPalComboBox* m_highlight = nullptr;
    platform::TColorPalComboBox* m_underlineColour = nullptr;
    bool m_refreshing = false;
    platform::TComponent* m_typing = nullptr;
    platform::TPopupMenu* m_unsetMenu = nullptr;
};

/// The sample text a caller sets for the next run only (the list label, a note number).
std::u16string& FontDialogPreviewText();
/// The selection's sample for the preview, set by the caller of the next run only.
std::u16string& FontDialogSelectionText();

/// Runs the dialog on a character format; on OK the format is overwritten (the language not set) and
/// the result is true. `help` is the help topic, 0 for none.
bool ShowFontFormatDialog(model::TCharFormat& format, uint32_t flags, uint32_t help, TFormatDialogHost& host);

/// The program's answers about font names: the font manager, message boxes.
TFontNameAsker& ProgramFontNameAsker();
/// Replaces the program's answers (tests); nullptr restores them.
void SetFontNameAsker(TFontNameAsker* asker);

/// Registers the stored layouts of the formatting dialogs (once).
void RegisterFormatLayouts();

} // namespace dialogs
