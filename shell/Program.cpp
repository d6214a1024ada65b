// The order of one run: start-up, loop, shutdown and the final steps.

#include "shell/Program.h"

#include "host/base/Exception.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/RunningInstances.h"

namespace shell {

// Drives one run as a fixed sequence of steps; the order is decided here and the work of each step
// is left to the TProgramParts object. RunProgram goes through start-up and the message loop, then
// calls Shutdown and FinalSteps. A complete hand-over to a running copy or an error leaves the
// sequence by exception, which skips the rest up to FinalSteps. Shutdown is therefore reached only
// after the loop has returned normally.
TProgramParts::~TProgramParts() = default;

const char* StepName(TStep step)
{
    // The step's numeric value is the index, so the names must stand in exactly the order of
    // TStep.
    static constexpr const char* names[] = {
        "ApplyUserFolderChange",
        "CreateSoundManager",
        "CreateClipboardManager",
        "CreateInlinePreviewCache",
        "CreateAutocorrectManager",
        "DistributeUpdatedFiles",
        "SetTitleAndIcon",
        "PlayStartSound",
        "CreateSharedManagers",
        "CreateToolbarManager",
        "CreateMainForm",
        "CreateMenus",
        "CreateToolbarMenus",
        "CreateFindReplaceForm",
        "CreateDocDispatcher",
        "LoadOptions",
        "ApplyToolbarMetrics",
        "SetMainCaption",
        "MinimiseForPrintTo",
        "ShowMainFormEarly",
        "EnterFullScreen",
        "OfferRecoveryCopies",
        "PostEndOfStartup",
        "ShowMainForm",
        "RequestUIUpdate",
        "RegisterGlobalHotKeys",
        "RunLoop",
        "UnregisterGlobalHotKeys",
        "SaveOptions",
        "FreeDocDispatcher",
        "FreeFindReplaceForm",
        "FreeToolWindows",
        "FreeInlinePreviewCache",
        "FreeClipboardManager",
        "FreeMainForm",
        "FreeToolbarManager",
        "FreeSharedManagers",
        "PlayEndSound",
        "FreeAutocorrectManager",
        "FreeSoundManager",
        "FreeFormatPalette",
        "RunPendingProgram",
        "CleanTempFolder",
        "PruneBackups",
        "FinishModules",
    };
    // FinishModules is the last step with value 44, so 45 names are required. A missing or extra
    // name stops the build, but two swapped names pass.
    static_assert(std::size(names) == size_t(TStep::FinishModules) + 1);
    return names[size_t(step)];
}

// Zero counts as not recorded: 0 in "General" and 5 in "Internal" gives 5. The store is left on
// the last key opened, so callers must open their own key afterwards.
int32_t ReadLastRunVersion(platform::TSettingsStorage& store)
{
    constexpr int32_t NoneRecorded = 10310001;
    store.OpenKey("General");
    int32_t version = store.ReadIntegerDef("LastRunVer", 0);
    if (version == 0) {
        store.OpenKey("Internal");
        version = store.ReadIntegerDef("LastRunVer", 0);
    }
    return version != 0 ? version : NoneRecorded;
}

static void Shutdown(TProgramParts& parts)
{
    parts.Run(TStep::UnregisterGlobalHotKeys);
    // Saving has to precede the freeing steps, because the real program collects the open
    // documents and the window's place from objects that those steps destroy.
    if (!parts.DriveRemoved() && !parts.SettingsReplaced())
        parts.Run(TStep::SaveOptions);
    // The order matters: the dispatcher goes before the main form, and the end sound comes before
    // the sound manager is freed.
    for (TStep step : {TStep::FreeDocDispatcher, TStep::FreeFindReplaceForm, TStep::FreeToolWindows,
                       TStep::FreeInlinePreviewCache, TStep::FreeClipboardManager, TStep::FreeMainForm,
                       TStep::FreeToolbarManager, TStep::FreeSharedManagers, TStep::PlayEndSound,
                       TStep::FreeAutocorrectManager, TStep::FreeSoundManager, TStep::FreeFormatPalette})
        parts.Run(step);
}

static void FinalSteps(TProgramParts& parts)
{
    // The two drive tests differ: a removal in progress already holds back the pending program,
    // while cleaning is skipped only when the drive is gone.
    if (!parts.ClosingForDriveRemoval())
        parts.Run(TStep::RunPendingProgram);
    if (!parts.DriveRemoved()) {
        parts.Run(TStep::CleanTempFolder);
        parts.Run(TStep::PruneBackups);
    }
    parts.Run(TStep::FinishModules);
}

int RunProgram(TProgramParts& parts, const platform::TStartupCommandLine& commandLine)
{
    // There is no uninstaller: the package manager removes the program.
    if (platform::HasCommandLineSwitch(platform::TSwitch::Uninstall))
        return 0;
    parts.Run(TStep::ApplyUserFolderChange);
    (void)ReadLastRunVersion(parts.Settings());
    parts.Run(TStep::CreateSoundManager);
    parts.Run(TStep::CreateClipboardManager);
    parts.Run(TStep::CreateInlinePreviewCache);
    parts.Run(TStep::CreateAutocorrectManager);

    int exitCode = 0;
    try {
        if (!platform::IsPortableMode())
            parts.Run(TStep::DistributeUpdatedFiles);
        // Asked before any window step, so a copy that hands over all its files ends without
        // creating a main form.
        const platform::THandOverResult handOver = parts.HandOver(commandLine);
        // EAbort is caught silently below and leaves the exit code at 0. If one of three files is
        // left over, this copy continues and opens that one.
        if (handOver.HandedOver && handOver.FilesLeft.empty())
            throw host::EAbort();
        const std::vector<std::u16string>& files =
            handOver.HandedOver ? handOver.FilesLeft : commandLine.Files;
        // An empty list gives NoFiles even when the command line asked to print.
        const platform::TStartupOpenMode openMode =
            files.empty() ? platform::TStartupOpenMode::NoFiles
                          : (commandLine.OpenMode == platform::TStartupOpenMode::Print
                                 ? platform::TStartupOpenMode::Print
                                 : platform::TStartupOpenMode::Open);
        // Stored before the windows exist; the real program uses the list in OfferRecoveryCopies.
        parts.SetFilesToOpen(files, openMode);

        parts.ReadHotKeys(parts.Settings());
        // Later steps rely on earlier ones: menus need the main form, and LoadOptions also places
        // that form.
        for (TStep step :
             {TStep::SetTitleAndIcon, TStep::PlayStartSound, TStep::CreateSharedManagers,
              TStep::CreateToolbarManager, TStep::CreateMainForm, TStep::CreateMenus,
              TStep::CreateToolbarMenus, TStep::CreateFindReplaceForm, TStep::CreateDocDispatcher,
              TStep::LoadOptions, TStep::ApplyToolbarMetrics, TStep::SetMainCaption})
            parts.Run(step);
        // A PrintTo run is minimised here, so the ShowMainForm step further down is skipped for
        // it.
        if (commandLine.PrintTo)
            parts.Run(TStep::MinimiseForPrintTo);
        else if (openMode != platform::TStartupOpenMode::NoFiles || parts.HasDocumentsToBringBack())
            parts.Run(TStep::ShowMainFormEarly);
        if (platform::HasCommandLineSwitch(platform::TSwitch::FullScreen))
            parts.Run(TStep::EnterFullScreen);
        parts.Run(TStep::OfferRecoveryCopies);
        parts.Run(TStep::PostEndOfStartup);
        if (!parts.IsMainFormMinimised())
            parts.Run(TStep::ShowMainForm);
        parts.Run(TStep::RequestUIUpdate);
        parts.Run(TStep::RegisterGlobalHotKeys);
        parts.Run(TStep::RunLoop);
        // Inside the try, so an error during shutdown is reported like one from start-up.
        Shutdown(parts);
    } catch (const host::EAbort&) {
    } catch (const std::exception& error) {
        exitCode = 1;
        // With the drive gone no error box appears, but the exit code is still 1.
        if (!parts.DriveRemoved()) {
            const auto* own = dynamic_cast<const host::Exception*>(&error);
            parts.ReportFatalError(own ? own->Message() : std::string(error.what()));
        }
    }
    FinalSteps(parts);
    return exitCode;
}

} // namespace shell
