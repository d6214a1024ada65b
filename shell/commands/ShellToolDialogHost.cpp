/*
 * Connects the tool dialogs and the page setup dialog to the shell through two host objects that
 * hold no data of their own. A dialog calls the abstract host interface, and the override passes
 * the call on to the zoom, command, refresh, settings or running-instance code. Both classes stay
 * private here; callers get them only as base-class references from the two accessor functions at
 * the end.
 */
#include "shell/commands/ShellToolDialogHost.h"

#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/tools/OptionDialogs.h"
#include "dialogs/tools/ToolDialogHost.h"
#include "host/base/Utf.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/RunningInstances.h"
#include "platform/system/SystemHelpers.h"
#include "shell/UiRefresh.h"
#include "shell/commands/CommandArgs.h"
#include "shell/commands/CommandsInternal.h"
#include "shell/commands/TCommandManager.h"
#include "shell/documents/DocumentResources.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/statusbar/TStatusBar.h"

namespace shell {

namespace {

class TShellToolDialogHost final : public dialogs::TToolDialogHost {
public:
    void ZoomTo(model::TDoc& doc, int32_t percent, model::TZoomMode kind) override
    {
        SetZoom(doc, TZoomArg{percent, kind});
    }
    bool EditDefaultZoom() override
    {
        // The zoom new windows take, in the live options (written with them at exit).
        return dialogs::ShowDefaultZoomDialog(platform::ViewOptions().DefZoom);
    }
    void RefreshDocumentWindows() override { RefreshAllDocWindows(); }
    // Without a main form or status bar the field update is skipped, but the interface update
    // still runs.
    void RefreshInterface() override
    {
        // The status bar shows the elements the options now choose.
        if (TMainForm* main = GetMainForm(); main && main->StatusBar())
            main->StatusBar()->SetShownFields(uint32_t(platform::ViewOptions().SBarPanels3));
        UpdateUINow();
    }
    // The number is cast without a range check, so the caller must pass a valid TCommandId value.
    void RunCommand(int32_t id) override { GetCommandManager().Execute(TCommandId(id)); }
    int32_t RunningInstances() override { return platform::CountRunningInstances(); }
    bool InstanceWithoutSettingsRunning() override
    {
        // Only whether an instance was found is reported; the search result itself is dropped.
        return platform::FindRunningInstance(platform::TInstanceSearch::WithoutSettings).has_value();
    }
    bool StartProgramCopy(const std::vector<std::u16string>& arguments) override
    {
        return platform::StartProgramCopy(arguments);
    }
};

// The three character-format methods forward to the local format dialog host, so a format copied
// through either host is seen by both. Only ApplyToTemplate brings in the shell, by supplying the
// templates folder.
class TPageSetupHost final : public dialogs::TFormatDialogHost {
public:
    bool HasCopiedCharFormat() const override
    {
        return dialogs::LocalFormatDialogHost().HasCopiedCharFormat();
    }
    model::TCharFormat CopiedCharFormat() const override
    {
        return dialogs::LocalFormatDialogHost().CopiedCharFormat();
    }
    void CopyCharFormat(const model::TCharFormat& format) override
    {
        dialogs::LocalFormatDialogHost().CopyCharFormat(format);
    }
    bool ApplyToTemplate(std::string_view message, const std::function<void(model::TDoc&)>& apply) override
    {
        // The folder is looked up on each call rather than stored in the host.
        return ApplyToDefaultTemplate(message, apply, TemplatesFolder());
    }
};

} // namespace

dialogs::TFormatDialogHost& ShellPageSetupHost()
{
    // Built on the first call and kept until program exit, so the returned reference stays valid
    // between dialogs.
    static TPageSetupHost host;
    return host;
}

dialogs::TToolDialogHost& ShellToolDialogHost()
{
    static TShellToolDialogHost host;
    return host;
}

} // namespace shell
