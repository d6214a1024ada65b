// The editing and insertion commands (3000 to 5999).

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/Undo.h"
#include "model/TDoc.h"
#include "shell/commands/CommandServices.h"

namespace shell {

/// The characters of commands 3000 to 3027, by id - 3000.
static constexpr char16_t InsertedCharacters[] = {0x000D, 0x000B, 0x000C, 0x0009, 0x00A9, 0x00AE, 0x2122,
                                                  0x00A0, 0x2011, 0x00AD, 0x2026, 0x2014, 0x2013, 0x0027,
                                                  0x2018, 0x2019, 0x201C, 0x201D, 0x00AB, 0x00BB, 0x201E,
                                                  0x201C, 0x000F, 0x00A7, 0x00B6, 0x2003, 0x2002, 0x2005};

void ExecuteEditingGroup(TCommandManager& manager, int32_t id)
{
    if (id == 5205 || id == 5210 || id == 5212) {
        ExecuteInsertCommand(manager, id);
        return;
    }
    if (id == 3640 || id == 3645) {
        CommandServices().Panels().ShowFindReplace(id == 3640 ? 0 : 1);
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
    if (id == 3000 || id == 3001 || id == 3002 || id == 3022) {
        InsertBreak(manager, id);
        return;
    }
    if (id >= 3000 && id <= 3027) {
        const char16_t character = InsertedCharacters[id - 3000];
        editing::actions::TypeText(*doc, std::u16string_view(&character, 1));
        return;
    }
    switch (id) {
    case 3840:
    case 3880:
        editing::UndoLast(*doc);
        break;
    case 3860:
    case 3900:
        editing::RedoNext(*doc);
        break;
    default:
        break;
    }
}

} // namespace shell
