// The clip collector's commands: copying and cutting into it, pasting and emptying it, the switch
// that makes it take everything copied, its window; and emptying the clipboard history.

#include "shell/commands/CommandsInternal.h"

#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "shell/ClipBanks.h"
#include "shell/ClipboardManager.h"
#include "shell/TDocDispatcher.h"
#include "shell/TMainForm.h"
#include "shell/sound/SoundManager.h"

namespace shell {

namespace {

void ShowOrHideCollector(TClipboardManager& clipboard)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    if (clipboard.HasClippyBank() && dispatcher->IsOpen(clipboard.GetClippyBank().Doc()))
        dispatcher->CloseDocument(&clipboard.GetClippyBank().Doc(), true);
    else
        dispatcher->OpenDocument(CollectorPseudoPath(), model::DocFormat::Detect, OpenFlag::NotRecent);
    RequestUIUpdate();
}

} // namespace

bool ExecuteCollectorCommand(TCommandManager& manager, int32_t id)
{
    if (id != 355 && id != 6400 && (id < 3440 || id > 3486))
        return false;
    TClipboardManager* clipboard = GetClipboardManager();
    if (!clipboard)
        return true;
    model::TDoc* doc = GetTargetDoc();
    switch (id) {
    case 355:
        clipboard->TrimHistory(0);
        RequestUIUpdate();
        break;
    case 6400:
        ShowOrHideCollector(*clipboard);
        break;
    case 3440:
    case 3445:
        if (!doc || doc == &clipboard->GetClippyBank().Doc())
            break;
        if (!clipboard->GetClippyBank().AppendSelection(*doc))
            break;
        if (id == 3440) {
            PlaySoundEvent(2380);
        } else {
            {
                TQuietSounds muted;
                DeleteSelectionCommand(manager, *doc, true);
            }
            if (!doc->HasSelection())
                PlaySoundEvent(2385);
        }
        RequestUIUpdate();
        break;
    case 3460:
        if (clipboard->HasClippyBank() && clipboard->GetClippyBank().Clear()) {
            PlaySoundEvent(2400);
            RequestUIUpdate();
        }
        break;
    case 3480:
        if (doc && clipboard->HasClippyBank() && clipboard->GetClippyBank().PasteInto(*doc))
            PlaySoundEvent(2420);
        break;
    case 3485:
        clipboard->SetCollectsEverything(!clipboard->CollectsEverything());
        if (TDocDispatcher* dispatcher = GetDocDispatcher())
            dispatcher->RequestBarRebuild();
        RequestUIUpdate();
        break;
    case 3486:
        platform::EditOptions().Flags ^= platform::EditFlags::CollectorPlainText;
        RequestUIUpdate();
        break;
    default:
        break;
    }
    return true;
}

} // namespace shell
