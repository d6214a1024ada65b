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

/// The characters of commands InsertParagraphMark to InsertQuarterEmSpace, by id - InsertParagraphMark.
static constexpr char16_t InsertedCharacters[] = {0x000D, 0x000B, 0x000C, 0x0009, 0x00A9, 0x00AE, 0x2122,
                                                  0x00A0, 0x2011, 0x00AD, 0x2026, 0x2014, 0x2013, 0x0027,
                                                  0x2018, 0x2019, 0x201C, 0x201D, 0x00AB, 0x00BB, 0x201E,
                                                  0x201C, 0x000F, 0x00A7, 0x00B6, 0x2003, 0x2002, 0x2005};

/// The case-change mode of commands ConvertToNextKeyboardLayout to TitleCase; none for other ids.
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

void RunCollectorCommand(TCommandManager& manager, TCommandId id)
{
    (void)ExecuteCollectorCommand(manager, Id(id));
}

void ShowFindCommand(TCommandManager&, TCommandId)
{
    panels::ShowFind(panels::TFindPage::Find);
}

void FindNextCommand(TCommandManager&, TCommandId)
{
    panels::FindNext();
}

void ClearOrDeleteBackward(TCommandManager& manager, TCommandId id)
{
    if (!GetTargetDoc())
        return;
    ExecuteDeletionCommand(manager, Id(id));
    AlignTableAfterDeletion(manager);
}

void DeleteWordOrLine(TCommandManager& manager, TCommandId id)
{
    if (GetTargetDoc())
        ExecuteDeletionCommand(manager, Id(id));
}

void TypeCharacterCommand(TCommandManager&, TCommandId id)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc || id < TCommandId::InsertParagraphMark || id > TCommandId::InsertQuarterEmSpace)
        return;
    const char16_t character = InsertedCharacters[id - TCommandId::InsertParagraphMark];
    editing::actions::TypeText(*doc, std::u16string_view(&character, 1));
}

void ChangeCaseCommand(TCommandManager&, TCommandId id)
{
    model::TDoc* doc = GetTargetDoc();
    const std::optional<editing::CaseMode> mode = CaseModeOf(Id(id));
    if (!doc || !mode)
        return;
    editing::TLayoutChoice choice;
    choice.Kind = id == TCommandId::ConvertKeyboardLayout ? 1 : 0;
    editing::actions::ChangeCase(*doc, *mode, choice, true);
}

void RearrangeParagraphs(TCommandManager&, TCommandId id)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    doc->NormaliseFragment(doc->Select().Ranges());
    if (id == TCommandId::JoinParagraphs)
        editing::actions::JoinParagraphs(*doc);
    else if (id == TCommandId::SplitParagraphs)
        editing::actions::SplitAtLineEnds(*doc);
    else if (id == TCommandId::SortAscending || id == TCommandId::SortDescending)
        editing::actions::SortParagraphs(*doc, {}, id == TCommandId::SortDescending);
}

void CopyOrCutCommand(TCommandManager& manager, TCommandId id)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    manager.SetStateBits(ShellState::CopyingToClipboard, true);
    const bool copied = CopySelectionToClipboard(*doc);
    manager.SetStateBits(ShellState::CopyingToClipboard, false);
    if (copied && id == TCommandId::EditCut)
        ExecuteDeletionCommand(manager, Id(TCommandId::EditClear));
}

// The paste commands hand their id to editing as the mode the paste runs in.
static_assert(editing::PasteMode::Ordinary == TCommandId::EditPaste &&
              editing::PasteMode::PlainText == TCommandId::EditPastePlain &&
              editing::PasteMode::NewRows == TCommandId::PasteAsNewRows &&
              editing::PasteMode::NewColumns == TCommandId::PasteAsNewColumns &&
              editing::PasteMode::Cells == TCommandId::PasteCells &&
              editing::PasteMode::CellContents == TCommandId::PasteAsCellContents);

void PasteCommand(TCommandManager&, TCommandId id)
{
    if (model::TDoc* doc = GetTargetDoc()) {
        editing::TPasteData data;
        data.Command = Id(id);
        editing::actions::Paste(*doc, data);
    }
}

void UndoLastCommand(TCommandManager&, TCommandId)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::UndoLast(*doc);
}

void RedoNextCommand(TCommandManager&, TCommandId)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::RedoNext(*doc);
}

void UndoEverythingCommand(TCommandManager&, TCommandId)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::UndoEverything(*doc);
}

void RedoEverythingCommand(TCommandManager&, TCommandId)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::RedoEverything(*doc);
}

void GoToPreviousEditPlace(TCommandManager&, TCommandId)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::GoToPreviousEditPosition(*doc);
}

void RunEditingTool(TCommandManager& manager, TCommandId id)
{
    if (model::TDoc* doc = GetTargetDoc())
        (void)ExecuteEditingToolCommand(manager, *doc, Id(id));
}

} // namespace shell
