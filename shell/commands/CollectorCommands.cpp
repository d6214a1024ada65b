// The clip collector's commands: copying and cutting into it, pasting and emptying it, the switch
// that makes it take everything copied, its window; and emptying the clipboard history.

#include "shell/commands/CommandsInternal.h"

#include "model/TDoc.h"
#include "platform/settings/OptionRecords.h"
#include "shell/clipboard/ClipBanks.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"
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
    if (id != TCommandId::ClearClipboardHistory && id != TCommandId::ToggleClipCollector &&
        (id < TCommandId::CollectorCopy || id > TCommandId::CollectorStoresPlainText))
        return false;
    TClipboardManager* clipboard = GetClipboardManager();
    if (!clipboard)
        return true;
    model::TDoc* doc = GetTargetDoc();
    switch (TCommandId(id)) {
    case TCommandId::ClearClipboardHistory:
        clipboard->TrimHistory(0);
        RequestUIUpdate();
        break;
    case TCommandId::ToggleClipCollector:
        ShowOrHideCollector(*clipboard);
        break;
    case TCommandId::CollectorCopy:
    case TCommandId::CollectorCut:
        if (!doc || doc == &clipboard->GetClippyBank().Doc())
            break;
        if (!clipboard->GetClippyBank().AppendSelection(*doc))
            break;
        if (id == TCommandId::CollectorCopy) {
            PlaySoundEvent(TSoundId::CollectorCopy);
        } else {
            {
                TQuietSounds muted;
                DeleteSelectionCommand(manager, *doc, true);
            }
            if (!doc->Select().HasSelection())
                PlaySoundEvent(TSoundId::CollectorMove);
        }
        RequestUIUpdate();
        break;
    case TCommandId::CollectorClear:
        if (clipboard->HasClippyBank() && clipboard->GetClippyBank().Clear()) {
            PlaySoundEvent(TSoundId::CollectorClear);
            RequestUIUpdate();
        }
        break;
    case TCommandId::CollectorPaste:
        if (doc && clipboard->HasClippyBank() && clipboard->GetClippyBank().PasteInto(*doc))
            PlaySoundEvent(TSoundId::CollectorPaste);
        break;
    case TCommandId::CollectorStoresEverything:
        clipboard->SetCollectsEverything(!clipboard->CollectsEverything());
        if (TDocDispatcher* dispatcher = GetDocDispatcher())
            dispatcher->RequestBarRebuild();
        RequestUIUpdate();
        break;
    case TCommandId::CollectorStoresPlainText:
        platform::EditOptions().Flags ^= platform::EditFlags::CollectorPlainText;
        RequestUIUpdate();
        break;
    default:
        break;
    }
    return true;
}

} // namespace shell
