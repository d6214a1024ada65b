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

// Runs the collector commands as short steps on the clipboard manager, each wrapped in
// OnClipboard, so that without a manager a command does nothing. Copy and cut share one path: the
// target document's selection is appended to the collector first, and only then, for a cut,
// deleted. Showing and hiding goes through the document dispatcher, because the collector's
// contents are a document too. A sound is asked for only after the step it stands for has worked.
void ShowOrHideCollector(TClipboardManager& clipboard)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    // The bank is asked for only once HasClippyBank confirms it. No bank yet, or one whose
    // document is not open, leads to the opening branch.
    if (clipboard.HasClippyBank() && dispatcher->IsOpen(clipboard.GetClippyBank().Doc()))
        dispatcher->CloseDocument(&clipboard.GetClippyBank().Doc(), true);
    else
        dispatcher->OpenDocument(CollectorPseudoPath(), model::DocFormat::Detect, OpenFlag::NotRecent);
    RequestUIUpdate();
}

} // namespace

/// A collector command on the clipboard manager (nothing without one).
template <typename TWork> static void OnClipboard(TWork work)
{
    if (TClipboardManager* clipboard = GetClipboardManager())
        work(*clipboard);
}

void RunClearClipboardHistory(TCommandManager&)
{
    OnClipboard([](TClipboardManager& clipboard) {
        clipboard.TrimHistory(0);
        RequestUIUpdate();
    });
}

void RunToggleClipCollector(TCommandManager&)
{
    OnClipboard([](TClipboardManager& clipboard) { ShowOrHideCollector(clipboard); });
}

/// The selection appended to the collector; a cut then deletes it.
static void CollectSelection(TCommandManager& manager, bool cut)
{
    OnClipboard([&manager, cut](TClipboardManager& clipboard) {
        model::TDoc* doc = GetTargetDoc();
        // The collector's own document is refused as a source, or it would be appended to itself.
        if (!doc || doc == &clipboard.GetClippyBank().Doc())
            return;
        // A failed append ends the command here, so a cut deletes nothing that was not stored
        // first.
        if (!clipboard.GetClippyBank().AppendSelection(*doc))
            return;
        if (!cut) {
            PlaySoundEvent(TSoundId::CollectorCopy);
        } else {
            {
                // The inner block ends this object's life before the move sound is asked for.
                TQuietSounds muted;
                DeleteSelectionCommand(manager, *doc, true);
            }
            // The move sound depends on the selection being gone, not on the deletion having been
            // asked for.
            if (!doc->Select().HasSelection())
                PlaySoundEvent(TSoundId::CollectorMove);
        }
        RequestUIUpdate();
    });
}

void RunCollectorCopy(TCommandManager& manager)
{
    CollectSelection(manager, false);
}

void RunCollectorCut(TCommandManager& manager)
{
    CollectSelection(manager, true);
}

void RunCollectorClear(TCommandManager&)
{
    OnClipboard([](TClipboardManager& clipboard) {
        if (clipboard.HasClippyBank() && clipboard.GetClippyBank().Clear()) {
            PlaySoundEvent(TSoundId::CollectorClear);
            RequestUIUpdate();
        }
    });
}

void RunCollectorPaste(TCommandManager&)
{
    OnClipboard([](TClipboardManager& clipboard) {
        model::TDoc* doc = GetTargetDoc();
        if (doc && clipboard.HasClippyBank() && clipboard.GetClippyBank().PasteInto(*doc))
            PlaySoundEvent(TSoundId::CollectorPaste);
    });
}

void RunCollectorStoresEverything(TCommandManager&)
{
    OnClipboard([](TClipboardManager& clipboard) {
        clipboard.SetCollectsEverything(!clipboard.CollectsEverything());
        if (TDocDispatcher* dispatcher = GetDocDispatcher())
            dispatcher->RequestBarRebuild();
        RequestUIUpdate();
    });
}

void RunCollectorStoresPlainText(TCommandManager&)
{
    // The manager is not used here, yet without one the flag stays as it is.
    OnClipboard([](TClipboardManager&) {
        platform::EditOptions().Flags ^= platform::EditFlags::CollectorPlainText;
        RequestUIUpdate();
    });
}

} // namespace shell
