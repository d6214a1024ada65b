#pragma once

// The dialog "Champ" on its stored layout: the field list, the switch lists each entry shows, and
// the commands that insert a field or change the fields of the selection with it.

#include "dialogs/format/FieldChoice.h"
#include "host/base/Geometry.h"
#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>
#include <string>
#include <vector>

namespace model {
class TDoc;
class TField;
} // namespace model

namespace dialogs {

/// The field dialog's controls over a TFieldChoice; owned by ShowFieldDialog.
class TFieldForm : public platform::TStdDlgForm {
public:
    /// `dates` are the creation, last save and last print dates (days, 0 unknown) and the moment now.
    TFieldForm(platform::TComponent* owner, TFieldChoice choice, size_t fieldCount, const double dates[4]);
    const char* ClassName() const override { return "TFieldForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    TFieldChoice& Choice() { return m_choice; }
    /// The controls' values become the choice, then the controls show it again.
    void FieldLstBxClick(platform::TComponent* sender);
    void NumFmtLstBxClick(platform::TComponent* sender);
    /// The choice as set by code (tests, loading) goes to the controls.
    void UpdateControls();
    bool OkEnabled() const;
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    void ReadControls();
    void FillLists();
    void FillNoteLists();
    TFieldChoice m_choice;
    size_t m_fieldCount;
    double m_dates[4];
    bool m_updating = false;
    /// The number list's place in the layout (left, top, width, height), while it is not moved up.
    host::TRect m_numbersHome{};
};

/// What the dialog offers of a document: the caret language's date and time formats, the styles,
/// the bookmarks and the notes (the document is paginated fully for their pages).
TFieldDialogSources FieldDialogSourcesOf(model::TDoc& doc);

/// Runs the dialog on a field code (255 none) and the whole instructions of the fields edited (one
/// empty one for a new field). On OK the code is the chosen one and each instruction its new switch
/// part; a note chosen for a reference may have got a bookmark.
bool ShowFieldDialog(model::TDoc& doc, uint8_t& code, std::vector<std::u16string>& instructions);

/// The name of a bookmark covering exactly a note's reference mark; without one, a bookmark
/// "_Ref<n>" (the lowest n free) is made around it as one undo step, the caret kept.
std::u16string BookmarkForNoteReference(model::TDoc& doc, model::TField& mark);

/// "Insérer un champ": the chosen field at the caret, with a bookmark made for a note reference,
/// one undo step.
bool ShowInsertFieldDialog(model::TDoc& doc);
/// "Modifier" on the fields of the selection: each gets the chosen code and its new instruction,
/// with a bookmark made for a note reference, one undo step.
bool ShowEditFieldDialog(model::TDoc& doc, const std::vector<model::TField*>& fields);

} // namespace dialogs
