#pragma once

// The index entry dialog ("Marquage des entrées d'index", "Modifier l'entrée d'index"): the entry
// text with its sub-entries, identifier, reference (the page, a cross-reference or a page range over
// a bookmark) and bold or italic page numbers, read from and written to an XE instruction; and the
// commands that mark new entries with it.

#include "host/base/TResult.h"
#include "platform/dialogs/DialogForms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// What an index entry refers to.
enum class TXEReference : uint8_t { CurrentPage = 0, CrossReference = 1, PageRange = 2 };

/// The choices of the dialog; texts as typed.
struct TXEChoice {
    std::u16string Entry, Identifier, CrossReference = u"Voir ", Bookmark;
    TXEReference Reference = TXEReference::CurrentPage;
    bool Bold = false, Italic = false;

    static TXEChoice FromInstruction(std::u16string_view instruction);
    /// "XE" and every argument quoted and escaped; the identifier and the bookmark trimmed, the
    /// identifier left out when empty.
    std::u16string BuildInstruction() const;
};

/// A refusal of the mark buttons: the message, the control to focus, and whether it is the
/// question about a bookmark that does not exist (Oui goes on).
struct TXERefusal {
    std::u16string Message;
    const char* Control = nullptr;
    bool Question = false;
};
/// The checks of "Marquer" (markAll false) or "Marquer tout", in order; an empty message passes.
TXERefusal CheckXEChoice(const TXEChoice& choice, bool markAll, const std::vector<std::u16string>& bookmarks);

/// Whether the index entry dialog marks a new entry or modifies one (its help topics follow this order).
enum class TXEMode : uint8_t { Mark = 0, Modify = 1 };

class TXEForm : public platform::TStdDlgForm {
public:
    /// `identifiers` and `bookmarks` fill their lists.
    TXEForm(platform::TComponent* owner, const TXEChoice& choice, TXEMode mode,
            std::vector<std::u16string> identifiers, std::vector<std::u16string> bookmarks);
    const char* ClassName() const override { return "TXEForm"; }

    host::TStatus LayoutStatus = host::TStatus::Ok();
    /// The controls' values.
    TXEChoice Choice() const;
    /// Both mark buttons: the checks, then modal result Ok ("Marquer", "OK") or All ("Marquer tout").
    void MarkBtnClick(platform::TComponent* sender);
    void DlgButtonClick(platform::TComponent* sender) override;

    template <typename T> T* Find(const char* name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    std::vector<std::u16string> m_bookmarks;
};

/// Runs the dialog on an instruction; Ok (mark, or OK when modifying), All (mark all) or Cancel. After
/// Ok or All the instruction is rebuilt from the dialog.
platform::ModalResult ShowIndexEntryDialog(model::TDoc* doc, std::u16string& instruction, TXEMode mode);
/// "Nouvelle entrée d'index": the selection's text (or the word at the caret) offered; the entry
/// inserted at the selection, or every occurrence of the text marked, each one undo step.
bool ShowNewIndexEntryDialog(model::TDoc& doc);

} // namespace dialogs
