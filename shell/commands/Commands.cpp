// The shell's own entry into the command manager.

#include "shell/commands/Commands.h"

#include "files/SaveCommands.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/commands/TCommandManager.h"

namespace shell {

// Settles whether a document may close, asking and saving if it is modified but leaving the
// closing to the caller, and passes commands to the command manager under a target scope.
bool MayCloseDocument(model::TDoc& doc)
{
    if (!doc.IsModified())
        return true;
    const platform::ModalResult answer = platform::ShowMessageBoxFmtW(
        "Voulez-vous enregistrer les modifications apportées à \"%s\" ?",
        GetDocDispatcher() ? GetDocDispatcher()->DocumentCaption(doc) : doc.FileName,
        platform::TMessageKind::Confirmation,
        platform::MessageButtons::Yes | platform::MessageButtons::No | platform::MessageButtons::Cancel);
    // A save that ends in anything but Saved answers false, so the document stays open with its
    // changes.
    if (answer == platform::ModalResult::Yes)
        return files::SaveCommand(doc) == files::CommandResult::Saved;
    return answer == platform::ModalResult::No;
}

bool ExecuteCommand(TCommandId command, model::TDoc* target)
{
    // Named so that it lives until the return: a temporary would be destroyed before Execute runs.
    TTargetDocScope scope(target ? target : GetTargetDoc());
    return GetCommandManager().Execute(command);
}

bool ExecuteCommandParam(TCommandId command, int32_t argument, model::TDoc* target)
{
    TTargetDocScope scope(target ? target : GetTargetDoc());
    // ZoomTo travels as a TZoomArg: 150 becomes {150, None}, while other ids pass the plain
    // integer.
    if (command == TCommandId::ZoomTo)
        return GetCommandManager().ExecuteParam(command, TZoomArg{argument, model::TZoomMode::None});
    return GetCommandManager().ExecuteParam(command, argument);
}

} // namespace shell
