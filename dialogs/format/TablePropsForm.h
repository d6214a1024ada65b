#pragma once

// The form of "Propriétés du tableau" on its stored layout: six pages over a TTablePropsEditor, the
// border preview, "Par défaut..." that saves the table as the default for new tables, and the command
// that applies the copies as one step.

#include "dialogs/format/TableProps.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace graphics {
class TCanvas;
}
namespace host {
struct TPoint;
struct TRect;
} // namespace host
namespace model {
class TDoc;
}

namespace dialogs {

/// The table properties dialog; owned by ShowTablePropertiesDialog.
class TTablePropsForm : public platform::TStdDlgForm {
public:
    /// `cellsItem` false leaves "tout le tableau" alone in the scope boxes (a whole table, row ends);
    /// `selection` names the cells item "cellules sélectionnées" rather than "cellule active".
    TTablePropsForm(platform::TComponent* owner, TTablePropsEditor& editor, bool cellsItem, bool selection,
                    bool editingDefaultFile);
    ~TTablePropsForm() override;
    const char* ClassName() const override { return "TTablePropsForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TTablePropsEditor& Editor() { return m_editor; }
    /// Shows the copies; `sender` is not rewritten.
    void UpdateControls(platform::TComponent* sender);
    /// A control changed: the held-back width first, then the change.
    void ControlChange(platform::TComponent* sender);
    /// A width edit's change waits until another control changes, OK or "Par défaut...".
    void ApplyHeldWidth();
    /// A click on a border element of the preview (a long press picks its border up instead).
    void ClickElement(int element, bool longPress);
    void ApplyPreset(TBorderPreset preset);
    /// The preview's right-click menu: copy and paste one border or all six.
    void ShowBorderMenu(int element, host::TPoint at);
    /// The chosen width and colour of the border boxes.
    int32_t ChosenWidth() const;
    int32_t ChosenColour() const;
    /// OK: the held width applied, every changed edit valid or empty.
    bool Accept();
    /// "Par défaut...": after the question, the table becomes the default for new tables.
    void SaveAsDefault();
    void DlgButtonClick(platform::TComponent* sender) override;

    /// Moves the document's selection to the cells the row and column buttons chose.
    std::function<void(const std::vector<TCellRef>& cells)> OnSelectionMoved;
    /// Writes the default table file from the copies; false when it failed (said by the writer).
    std::function<bool(const std::vector<model::TTableRowRecord>& rows)> OnSaveDefault;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void SetupEdits();
    void WireEvents();
    void ApplyChange(platform::TComponent* sender);
    void ShowWidth(const char* edit, const char* unit, bool columns);
    void PaintPreview();

    TTablePropsEditor& m_editor;
    bool m_ready = false;
    platform::TComponent* m_heldWidth = nullptr;
    std::vector<platform::TComponent*> m_changed;
    int m_hot = -1;
    int32_t m_chosenWidth = 0;
    int32_t m_chosenColour = 0;
    uint64_t m_pressedAt = 0;
};

/// What "Par défaut..." writes: the rows as a table of empty cells, in RTF, through a temporary file
/// renamed over the default table file, so that a failure keeps the old file; false on a failure.
bool WriteDefaultTableFile(const std::vector<model::TTableRowRecord>& rows, const std::u16string& path);

/// "Propriétés du tableau" on the table at the caret; on OK the rows take the copies as one step.
bool ShowTablePropertiesDialog(model::TDoc& doc);
/// The selected cells, or the caret's cell, take `colour` as their shading (model::AutoColor: none), as
/// the dialog's shading page gives it; one undo step. False when neither lies in a table.
bool ShadeSelectedCells(model::TDoc& doc, int32_t colour);

} // namespace dialogs
