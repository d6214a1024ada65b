// The editing and insertion commands (3000 to 5999).

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/CaseChange.h"
#include "editing/EditPositions.h"
#include "editing/paste/Paste.h"
#include "editing/Undo.h"
#include "model/TDoc.h"
#include "shell/ClipboardManager.h"
#include "shell/commands/CommandServices.h"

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
    switch (id) {
    case 3940:
    case 3960:
        return editing::CaseMode::Layout;
    case 3980:
        return editing::CaseMode::Upper;
    case 4000:
        return editing::CaseMode::Lower;
    case 4020:
        return editing::CaseMode::Invert;
    case 4025:
        return editing::CaseMode::Sentence;
    case 4030:
        return editing::CaseMode::Words;
    default:
        return std::nullopt;
    }
}

void ExecuteEditingGroup(TCommandManager& manager, int32_t id)
{
    if (ExecuteCollectorCommand(manager, id))
        return;
    if (id == 5205 || id == 5210 || id == 5212) {
        ExecuteInsertCommand(manager, id);
        return;
    }
    if (id == 5200 || id == 5213) {
        ExecuteInsertPlacement(manager, id);
        return;
    }
    if (id == 3640 || id == 3645) {
        CommandServices().Panels().ShowFindReplace(id == 3640 ? 0 : 1);
        return;
    }
    if (id == 3740 || (id >= 3760 && id <= 3810)) {
        ExecuteSelectionCommand(manager, id);
        return;
    }
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    if (id == 3200 || id == 3220) {
        ExecuteDeletionCommand(manager, id);
        AlignTableAfterDeletion(manager);
        return;
    }
    if (id == 3240 || id == 3260 || id == 3280 || id == 3300 || id == 3320) {
        ExecuteDeletionCommand(manager, id);
        return;
    }
    if (id == 3000 || id == 3001 || id == 3002 || id == 3022) {
        InsertBreak(manager, id);
        return;
    }
    if (id >= 3000 && id <= 3027) {
        const char16_t character = InsertedCharacters[id - 3000];
        editing::actions::TypeText(*doc, std::u16string_view(&character, 1));
        return;
    }
    if (const std::optional<editing::CaseMode> mode = CaseModeOf(id)) {
        editing::TLayoutChoice choice;
        choice.Kind = id == 3960 ? 1 : 0;
        editing::actions::ChangeCase(*doc, *mode, choice, true);
        return;
    }
    if (id >= 3920 && id <= 3931) {
        doc->NormaliseFragment(doc->Selection());
        if (id == 3920)
            editing::actions::JoinParagraphs(*doc);
        else if (id == 3925)
            editing::actions::SplitAtLineEnds(*doc);
        else if (id == 3930 || id == 3931)
            editing::actions::SortParagraphs(*doc, {}, id == 3931);
        return;
    }
    switch (id) {
    case 3340:
    case 3420: {
        manager.SetStateBits(ShellState::CopyingToClipboard, true);
        const bool copied = CopySelectionToClipboard(*doc);
        manager.SetStateBits(ShellState::CopyingToClipboard, false);
        if (copied && id == 3420)
            ExecuteDeletionCommand(manager, 3200);
        break;
    }
    case 3360:
    case 3380: {
        editing::TPasteData data;
        data.Command = id;
        editing::actions::Paste(*doc, data);
        break;
    }
    case 3840:
        editing::UndoLast(*doc);
        break;
    case 3880:
        editing::UndoEverything(*doc);
        break;
    case 3900:
        editing::RedoEverything(*doc);
        break;
    case 3860:
        editing::RedoNext(*doc);
        break;
    case 3820:
        editing::GoToPreviousEditPosition(*doc);
        break;
    default:
        ExecuteEditingToolCommand(manager, *doc, id);
        break;
    }
}

} // namespace shell
