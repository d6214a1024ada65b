// The editing and insertion commands (3000 to 5999).

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/CaseChange.h"
#include "editing/EditPositions.h"
#include "editing/paste/Paste.h"
#include "editing/Undo.h"
#include "model/TDoc.h"
#include "shell/clipboard/ClipboardManager.h"
#include "panels/FindWindow.h"

#include <optional>

namespace shell {

// Runs the find, typing, case, paragraph, clipboard and undo commands on the target document.
// Apart from the two find handlers, which go straight to the find window, each handler gets its
// document from GetTargetDoc, directly or through a helper, and does nothing when that returns
// null. Related commands share one static helper that takes a mode or a callback, so their
// handlers differ only in what they pass. The CopyingToClipboard bit of the command manager is on
// for the length of a copy, and a cut deletes only after that copy has reported success.
void ShowFindCommand(TCommandManager&)
{
    panels::ShowFind(panels::TFindPage::Find);
}

void FindNextCommand(TCommandManager&)
{
    panels::FindNext();
}

void TypeCharacterCommand(TCommandManager&, int32_t character)
{
    if (model::TDoc* doc = GetTargetDoc()) {
        // The view passed to TypeText points at this local, so it is valid only until the call
        // returns. The cast leaves exactly one UTF-16 unit.
        const auto typed = char16_t(character);
        editing::actions::TypeText(*doc, std::u16string_view(&typed, 1));
    }
}

/// The case change of the target's selection (`choice` 1: as typed on the other keyboard layout).
static void ChangeCase(editing::CaseMode mode, int32_t choice = 0)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    editing::TLayoutChoice layout;
    // The choice is filled in for each mode, but only RunConvertKeyboardLayout passes 1; the other
    // callers leave it at 0.
    layout.Kind = choice;
    editing::actions::ChangeCase(*doc, mode, layout, true);
}

void RunConvertToNextKeyboardLayout(TCommandManager&)
{
    ChangeCase(editing::CaseMode::Layout);
}

void RunConvertKeyboardLayout(TCommandManager&)
{
    ChangeCase(editing::CaseMode::Layout, 1);
}

void RunUpperCase(TCommandManager&)
{
    ChangeCase(editing::CaseMode::Upper);
}

void RunLowerCase(TCommandManager&)
{
    ChangeCase(editing::CaseMode::Lower);
}

void RunToggleCase(TCommandManager&)
{
    ChangeCase(editing::CaseMode::Invert);
}

void RunSentenceCase(TCommandManager&)
{
    ChangeCase(editing::CaseMode::Sentence);
}

void RunTitleCase(TCommandManager&)
{
    ChangeCase(editing::CaseMode::Words);
}

/// The target's selection, made whole paragraphs, handed to `work`.
static void OnSelectedParagraphs(void (*work)(model::TDoc& doc))
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // The selection's own ranges are widened, not a copy, because `work` receives nothing but the
    // document and has to find the whole paragraphs in its selection.
    doc->NormaliseFragment(doc->Select().Ranges());
    work(*doc);
}

void RunJoinParagraphs(TCommandManager&)
{
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // OnSelectedParagraphs takes; with a capture it would not compile.
    OnSelectedParagraphs([](model::TDoc& doc) { editing::actions::JoinParagraphs(doc); });
}

void RunSplitParagraphs(TCommandManager&)
{
    OnSelectedParagraphs([](model::TDoc& doc) { editing::actions::SplitAtLineEnds(doc); });
}

void RunSortAscending(TCommandManager&)
{
    // The last argument gives the direction: false here, true in RunSortDescending.
    OnSelectedParagraphs([](model::TDoc& doc) { editing::actions::SortParagraphs(doc, {}, false); });
}

void RunSortDescending(TCommandManager&)
{
    OnSelectedParagraphs([](model::TDoc& doc) { editing::actions::SortParagraphs(doc, {}, true); });
}

/// Copies the target's selection to the clipboard; true when it did.
static bool CopyTargetSelection(TCommandManager& manager, model::TDoc& doc)
{
    manager.SetStateBits(ShellState::CopyingToClipboard, true);
    // The result waits in a local so that the bit is cleared again whether the copy succeeded or
    // not.
    const bool copied = CopySelectionToClipboard(doc);
    manager.SetStateBits(ShellState::CopyingToClipboard, false);
    return copied;
}

void RunEditCopy(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        (void)CopyTargetSelection(manager, *doc);
}

void RunEditCut(TCommandManager& manager)
{
    // The order of the tests matters: the copy needs a document, and the deletion must follow a
    // successful copy. When the copy fails, the text stays where it is.
    if (model::TDoc* doc = GetTargetDoc(); doc && CopyTargetSelection(manager, *doc))
        DeleteSelectionOrCharacter(manager, *doc, true);
}

// The paste commands' ids are the modes editing runs the paste in.
static_assert(editing::PasteMode::Ordinary == TCommandId::EditPaste &&
              editing::PasteMode::PlainText == TCommandId::EditPastePlain &&
              editing::PasteMode::NewRows == TCommandId::PasteAsNewRows &&
              editing::PasteMode::NewColumns == TCommandId::PasteAsNewColumns &&
              editing::PasteMode::Cells == TCommandId::PasteCells &&
              editing::PasteMode::CellContents == TCommandId::PasteAsCellContents);

/// Pastes the clipboard into the target in a paste mode.
static void PasteInMode(int32_t mode)
{
    if (model::TDoc* doc = GetTargetDoc()) {
        editing::TPasteData data;
        // The command's number is used as the mode without translation; the static_assert above
        // stops the build if the two sets of numbers drift apart.
        data.Command = mode;
        editing::actions::Paste(*doc, data);
    }
}

void RunEditPaste(TCommandManager&)
{
    PasteInMode(editing::PasteMode::Ordinary);
}

void RunEditPastePlain(TCommandManager&)
{
    PasteInMode(editing::PasteMode::PlainText);
}

void UndoLastCommand(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::UndoLast(*doc);
}

void RedoNextCommand(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::RedoNext(*doc);
}

void UndoEverythingCommand(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::UndoEverything(*doc);
}

void RedoEverythingCommand(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::RedoEverything(*doc);
}

void GoToPreviousEditPlace(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::GoToPreviousEditPosition(*doc);
}

} // namespace shell
