#pragma once

// One run of the program: start-up in a fixed order, the message loop, shutdown
// in a fixed order and the final steps, with the early ends of a second copy.

#include "platform/system/CommandLine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class TSettingsStorage;
struct TStartupCommandLine;
struct THandOverResult;
} // namespace platform

namespace shell {

/// The steps of a run that take and give nothing, in the order the run takes them.
enum class TStep : uint8_t {
    ApplyUserFolderChange,
    CreateSoundManager,
    CreateClipboardManager,
    CreateInlinePreviewCache,
    CreateAutocorrectManager,
    DistributeUpdatedFiles,
    SetTitleAndIcon,
    PlayStartSound,
    CreateSharedManagers,
    CreateToolbarManager,
    CreateMainForm,
    CreateMenus,
    CreateToolbarMenus,
    CreateFindReplaceForm,
    CreateDocDispatcher,
    LoadOptions,
    ApplyToolbarMetrics,
    SetMainCaption,
    MinimiseForPrintTo,
    ShowMainFormEarly,
    EnterFullScreen,
    OfferRecoveryCopies,
    PostEndOfStartup,
    ShowMainForm,
    RequestUIUpdate,
    RegisterGlobalHotKeys,
    RunLoop,
    // Shutdown
    UnregisterGlobalHotKeys,
    SaveOptions,
    FreeDocDispatcher,
    FreeFindReplaceForm,
    FreeToolWindows,
    FreeInlinePreviewCache,
    FreeClipboardManager,
    FreeMainForm,
    FreeToolbarManager,
    FreeSharedManagers,
    PlayEndSound,
    FreeAutocorrectManager,
    FreeSoundManager,
    FreeFormatPalette,
    // Final steps
    RunPendingProgram,
    CleanTempFolder,
    PruneBackups,
    FinishModules,
};
const char* StepName(TStep step);

/// What a run is made of: the real program's objects, or a test's fakes that
/// record the steps.
class TProgramParts {
public:
    virtual ~TProgramParts();
    virtual void Run(TStep step) = 0;
    /// The settings store, opened on first use.
    virtual platform::TSettingsStorage& Settings() = 0;
    /// Reads the hot keys of the settings into the hot-key manager.
    virtual void ReadHotKeys(platform::TSettingsStorage& store) = 0;
    /// Offers the command line's files to a running copy.
    virtual platform::THandOverResult HandOver(const platform::TStartupCommandLine& commandLine) = 0;
    /// The files this copy opens (or prints) once its windows exist.
    virtual void SetFilesToOpen(const std::vector<std::u16string>& files,
                                platform::TStartupOpenMode openMode) = 0;
    /// Recovery copies were found or documents of the previous run wait to be reopened.
    virtual bool HasDocumentsToBringBack() = 0;
    virtual bool IsMainFormMinimised() = 0;
    /// The program's drive went away during the run (no options, no cleaning).
    virtual bool DriveRemoved() = 0;
    /// The run closes because its drive is being removed.
    virtual bool ClosingForDriveRemoval() = 0;
    /// A settings file was imported during the run: the options are not written over it.
    virtual bool SettingsReplaced() = 0;
    /// Reports an error that ended the run (an error box without a caption).
    virtual void ReportFatalError(const std::string& message) = 0;
};

/// The packed version that last ran with the settings: "LastRunVer" of
/// "General", else of "Internal"; 10310001 when neither holds one.
int32_t ReadLastRunVersion(platform::TSettingsStorage& store);

/// One run of the program with its parts; the files to open come from the
/// command line, the switches from the platform layer. Returns the exit code.
int RunProgram(TProgramParts& parts, const platform::TStartupCommandLine& commandLine);

} // namespace shell
