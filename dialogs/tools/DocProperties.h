#pragma once

// "Propriétés du document": the descriptive properties of a document (title, subject, author,
// manager, company, category, keywords, comments), from the File menu and, when the options ask
// for it, before a document's first save.

#include "model/DocTypes.h"
#include "platform/dialogs/DialogForms.h"

#include <functional>

namespace model {
class TDoc;
}

namespace dialogs {

/// The properties' form: its boxes filled from a record and read back into it.
class TDocPropertiesForm : public platform::TStdDlgForm {
public:
    explicit TDocPropertiesForm(platform::TComponent* owner);
    const char* ClassName() const override { return "TDocPropertiesForm"; }
    void SetProperties(const model::TDocProperties& properties);
    /// The boxes' texts into the record (each at most 2,048 characters); the rest of it stays.
    void GetProperties(model::TDocProperties& properties) const;
    host::TStatus LayoutStatus = host::TStatus::Ok();
    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }
};

/// Edits a record; true on OK with the record changed.
bool EditDocProperties(model::TDocProperties& properties);
/// Before a save: when the options ask for the properties at the first save, the document is not plain
/// text and either it was never saved and not asked yet, or `insist` is set, the dialog edits its
/// properties directly (an empty title proposed from its first sentence). The document is then marked
/// as asked, whatever the answer, so a save cancelled later does not ask again. False when the user
/// cancelled: the save stops.
bool AskPropertiesBeforeFirstSave(model::TDoc& doc, bool insist = false);
/// Whether the document was asked for its properties before a first save (the mark lives as long as
/// the program; documents are told apart by their construction numbers).
bool WasAskedForProperties(const model::TDoc& doc);
void SetAskedForProperties(const model::TDoc& doc, bool asked);

} // namespace dialogs
