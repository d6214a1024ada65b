// The editing and insertion commands (3000 to 5999).

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/CaseChange.h"
#include "editing/EditPositions.h"
#include "editing/paste/Paste.h"
#include "editing/Undo.h"
#include "model/TDoc.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/commands/CommandServices.h"
#include "panels/FindWindow.h"

#include <optional>

namespace shell {

/// The characters of commands 3000 to 3027, by id - 3000.
static constexpr char16_t InsertedCharacters[] = {0x000D, 0x000B, 0x000C, 0x0009, 0x00A9, 0x00AE, 0x2122,
                                                  0x00A0, 0x2011, 0x00AD, 0x2026, 0x2014, 0x2013, 0x0027,
                                                  0x2018, 0x2019, 0x201C, 0x201D, 0x00AB, 0x00BB, 0x201E,
                                                  0x201C, 0x000F, 0x00A7, 0x00B6, 0x2003, 0x2002, 0x2005};

/// The case-change mode of commands 3940 to 4030; none for other ids.
static std::optional<editing::CaseMode> CaseModeOf(int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::ConvertToNextKeyboardLayout:
    case TCommandId::ConvertKeyboardLayout:
        return editing::CaseMode::Layout;
    case TCommandId::UpperCase:
        return editing::CaseMode::Upper;
    case TCommandId::LowerCase:
        return editing::CaseMode::Lower;
    case TCommandId::ToggleCase:
        return editing::CaseMode::Invert;
    case TCommandId::SentenceCase:
        return editing::CaseMode::Sentence;
    case TCommandId::TitleCase:
        return editing::CaseMode::Words;
    default:
        return std::nullopt;
    }
}

void ExecuteEditingGroup(TCommandManager& manager, int32_t id)
{
    if (ExecuteCollectorCommand(manager, id))
        return;
    if (id == TCommandId::DeleteInsert || id == TCommandId::EditInsert || id == TCommandId::RenameInsert) {
        ExecuteInsertCommand(manager, id);
        return;
    }
    if (id == TCommandId::PlaceInsert || id == TCommandId::CopyInsert) {
        ExecuteInsertPlacement(manager, id);
        return;
    }
    if (id == TCommandId::Find) {
        panels::ShowFind(panels::TFindPage::Find);
        return;
    }
    if (id == TCommandId::FindNext) {
        panels::FindNext();
        return;
    }
    if (id == TCommandId::SelectAll || (id >= TCommandId::SelectWord && id <= TCommandId::SelectSection)) {
        ExecuteSelectionCommand(manager, id);
        return;
    }
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    if (id == TCommandId::EditClear || id == TCommandId::DeleteBackward) {
        ExecuteDeletionCommand(manager, id);
        AlignTableAfterDeletion(manager);
        return;
    }
    if (id == TCommandId::DeletePreviousWord || id == TCommandId::DeleteNextWord ||
        id == TCommandId::DeleteLine || id == TCommandId::DeleteToLineStart ||
        id == TCommandId::DeleteToLineEnd) {
        ExecuteDeletionCommand(manager, id);
        return;
    }
    if (id == TCommandId::InsertParagraphMark || id == TCommandId::InsertLineBreak ||
        id == TCommandId::InsertPageBreak || id == TCommandId::InsertColumnBreak) {
        InsertBreak(manager, id);
        return;
    }
    if (id >= TCommandId::InsertParagraphMark && id <= TCommandId::InsertQuarterEmSpace) {
        const char16_t character = InsertedCharacters[id - TCommandId::InsertParagraphMark];
        editing::actions::TypeText(*doc, std::u16string_view(&character, 1));
        return;
    }
    if (const std::optional<editing::CaseMode> mode = CaseModeOf(id)) {
        editing::TLayoutChoice choice;
        choice.Kind = id == TCommandId::ConvertKeyboardLayout ? 1 : 0;
        editing::actions::ChangeCase(*doc, *mode, choice, true);
        return;
    }
    if (id >= TCommandId::JoinParagraphs && id <= TCommandId::SortDescending) {
        doc->NormaliseFragment(doc->Selection());
        if (id == TCommandId::JoinParagraphs)
            editing::actions::JoinParagraphs(*doc);
        else if (id == TCommandId::SplitParagraphs)
            editing::actions::SplitAtLineEnds(*doc);
        else if (id == TCommandId::SortAscending || id == TCommandId::SortDescending)
            editing::actions::SortParagraphs(*doc, {}, id == TCommandId::SortDescending);
        return;
    }
    switch (TCommandId(id)) {
    case TCommandId::EditCopy:
    case TCommandId::EditCut: {
        manager.SetStateBits(ShellState::CopyingToClipboard, true);
        const bool copied = CopySelectionToClipboard(*doc);
        manager.SetStateBits(ShellState::CopyingToClipboard, false);
        if (copied && id == TCommandId::EditCut)
            ExecuteDeletionCommand(manager, Id(TCommandId::EditClear));
        break;
    }
    case TCommandId::EditPaste:
    case TCommandId::EditPastePlain: {
        editing::TPasteData data;
        data.Command = id;
        editing::actions::Paste(*doc, data);
        break;
    }
    case TCommandId::Undo:
        editing::UndoLast(*doc);
        break;
    case TCommandId::UndoAll:
        editing::UndoEverything(*doc);
        break;
    case TCommandId::RedoAll:
        editing::RedoEverything(*doc);
        break;
    case TCommandId::Redo:
        editing::RedoNext(*doc);
        break;
    case TCommandId::BrowseRecentPlaces:
        editing::GoToPreviousEditPosition(*doc);
        break;
    default:
        ExecuteEditingToolCommand(manager, *doc, id);
        break;
    }
}

} // namespace shell
