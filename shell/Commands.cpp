// The commands the shell runs before the command manager takes them over.

#include "shell/Commands.h"

#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "platform/system/MessageBoxes.h"
#include "shell/TDocDispatcher.h"
#include "shell/TMainForm.h"

#include <algorithm>

namespace shell {

// Runs a few commands directly on a document and reports whether each was carried out. Both entry
// points fall back to the active document when no target is given, and stamp the command time
// before they look at the command, so refused ones count too. Closing first goes through
// MayCloseDocument, which may save the document or stop the command.
bool MayCloseDocument(model::TDoc& doc)
{
    if (!doc.IsModified())
        return true;
    const int answer = platform::ShowMessageBoxFmtW(
        "Voulez-vous enregistrer les modifications apportées à \"%s\" ?",
        GetDocDispatcher() ? GetDocDispatcher()->DocumentCaption(doc) : doc.FileName,
        platform::TMessageKind::Confirmation,
        platform::MessageButtons::Yes | platform::MessageButtons::No | platform::MessageButtons::Cancel);
    // A save that fails or is abandoned keeps the document open.
    if (answer == platform::ModalResult::Yes)
        return files::SaveCommand(doc) == files::CommandResult::Saved;
    // Cancel, like any answer other than No, stops the closing.
    return answer == platform::ModalResult::No;
}

bool ExecuteCommand(int32_t command, model::TDoc* target)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!target)
        target = GetActiveDoc();
    StampCommandTime();
    switch (command) {
    case Command::NewDocument:
        return dispatcher && dispatcher->CreatePlainNewDocument();
    case Command::CloseDocument:
        // The question comes before CloseDocument, while a refusal can still leave the document as
        // it is.
        if (!dispatcher || !target || !MayCloseDocument(*target))
            return false;
        dispatcher->CloseDocument(target, true);
        return true;
    case Command::Save:
        return target && files::SaveCommand(*target) == files::CommandResult::Saved;
    default:
        // FIXME: printing, full screen, editing and clipboard commands run through the command manager.
        return false;
    }
}

bool ExecuteCommandParam(int32_t command, int32_t argument, model::TDoc* target)
{
    if (!target)
        target = GetActiveDoc();
    StampCommandTime();
    if (command == Command::ZoomTo && target) {
        // Out-of-range values are limited, not refused: 5 becomes 10 and 800 becomes 500.
        target->SetZoom(std::clamp(argument, 10, 500));
        RequestUIUpdate();
        return true;
    }
    return false;
}

} // namespace shell
