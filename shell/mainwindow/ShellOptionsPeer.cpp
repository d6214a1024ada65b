/*
 * Carries the shell's own settings between the settings store and the objects that use them, and
 * refreshes windows after options change. Reading and writing are called once per place in the
 * store and act only on the places they know, ignoring the rest. The peer keeps no data itself:
 * values live in the toolbar, hot key and sound managers and in the update variables.
 */
#include "shell/mainwindow/ShellOptionsPeer.h"

#include "dialogs/format/ListGallery.h"

#include "host/window/Paint.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/hotkeys/THotKeyManager.h"
#include "shell/sound/SoundManager.h"
#include "shell/update/UpdateCheck.h"

#include "docwindow/TDocForm.h"
#include "model/TDoc.h"
#include "platform/settings/TSettingsStorage.h"
#include "shell/documents/TDocDispatcher.h"

namespace shell {

void TShellOptionsPeer::ReadSettings(platform::TSettingsStorage& store, platform::TSettingsPlace place)
{
    if (place == platform::TSettingsPlace::GeneralCommandBars) {
        GetToolbarManager().ReadSettings(store);
        // Settings may be read before the main window or its band exists; an existing band is
        // refilled to show what was read.
        if (TMainForm* main = GetMainForm(); main && main->Band())
            RefillBand(*main->Band());
        return;
    }
    if (place != platform::TSettingsPlace::GeneralHotKeys)
        return;
    const std::string host = store.ReadString("UpdateHost", "");
    // A host that fails the check is replaced by an empty string, which WriteSettings then leaves
    // out of the store.
    UpdateHost() = IsValidUpdateHost(host) ? host : std::string();
    MonthlyUpdateReminder() = store.ReadBool("ChkForUpdMonthly", true);
}

void TShellOptionsPeer::WriteSettings(platform::TSettingsStorage& store, platform::TSettingsPlace place)
{
    if (place == platform::TSettingsPlace::GeneralHotKeys) {
        GetHotKeyManager().WriteSettings(store);
        if (!UpdateHost().empty())
            store.WriteString("UpdateHost", UpdateHost());
        store.WriteBool("ChkForUpdMonthly", MonthlyUpdateReminder());
    } else if (place == platform::TSettingsPlace::GeneralCommandBars) {
        GetToolbarManager().WriteSettings(store);
    } else if (place == platform::TSettingsPlace::AfterDateTime) {
        if (TSoundManager* sounds = GetSoundManager())
            sounds->Settings().Save(store);
    }
}

void TShellOptionsPeer::CollectOptions(platform::TOptionsHolder&)
{
    dialogs::ListGallery().Collect();
}

TShellOptionsPeer& ShellOptionsPeer()
{
    static TShellOptionsPeer peer;
    return peer;
}

void TShellOptionsPeer::OptionsApplied(platform::TOptionsHolder&)
{
    RefreshCarets();
}

void RefreshCarets()
{
    // Documents without a window are skipped, and without a dispatcher there is nothing to
    // refresh.
    if (const TDocDispatcher* dispatcher = GetDocDispatcher())
        for (model::TDoc* open : dispatcher->OpenDocuments())
            if (docwindow::TDocForm* form = docwindow::DocFormOf(*open))
                form->Caret().Update();
}

void TShellOptionsPeer::ColorModeApplied()
{
    if (TMainForm* main = GetMainForm(); main && main->HasWindow())
        host::RedrawWindowTree(main->Handle());
}

} // namespace shell
