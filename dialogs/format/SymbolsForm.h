#pragma once

// The dialog "Symboles et caractères" on its stored layout: the character map of a font, the code
// box in decimal or hexadecimal, the favourite characters; "Insérer" puts the character in its font
// into the document and leaves the dialog open.

#include "dialogs/format/Symbols.h"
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

/// The symbols dialog; owned by ShowInsertSpecialCharacterDialog.
class TInsertSymbolForm : public platform::TStdDlgForm {
public:
    /// The map's grid; its cells share the paint box's size (30 × 32 pixels at 96 dots per inch).
    static constexpr int32_t Columns = 16, VisibleRows = 5;

    TInsertSymbolForm(platform::TComponent* owner, model::TDoc* doc);
    const char* ClassName() const override { return "TInsertSymbolForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TSymbolChooser& Chooser() { return *m_chooser; }
    /// Fills the controls from the chooser.
    void Refresh();
    /// "Insérer": the character typed in its font, or the message of why not; true when inserted.
    bool InsertCurrent();
    /// The first row of the map shown.
    int32_t FirstRow() const { return m_firstRow; }
    /// The index of the map's cell under a point, -1 for none.
    int32_t CellAt(int32_t x, int32_t y) const;
    void PaintMap(graphics::TCanvas& canvas, int32_t width, int32_t height);
    void PaintFavourites(graphics::TCanvas& canvas, int32_t width, int32_t height);
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void WireEvents();
    void ScrollToCurrent();
    model::TDoc* m_doc = nullptr;
    std::unique_ptr<TSymbolChooser> m_chooser;
    int32_t m_firstRow = 0;
    int32_t m_favourite = -1;
    bool m_refreshing = false;
};

/// The character inserted by "Insérer", in the document of the dialog (tests replace it).
std::function<void(model::TDoc& doc, char16_t code, std::u16string_view font)>& SymbolInserter();
/// What runs the dialog once it is filled: by default it shows modally. Tests replace it.
std::function<bool(TInsertSymbolForm& form)>& InsertSymbolDialogRunner();

} // namespace dialogs
