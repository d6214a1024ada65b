// The real program: the environment, the libraries and the windows of one run.

#include "shell/Program.h"

#include "host/base/Utf.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "graphics/Environment.h"
#include "graphics/Canvas.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/UserFolder.h"
#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/PortablePaths.h"
#include "platform/settings/SharedManagers.h"
#include "shell/hotkeys/THotKeyManager.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/AppFolders.h"
#include "platform/system/CommandLine.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/RunningInstances.h"
#include "platform/system/TempFiles.h"
#include "platform/ui/TApp.h"
#include "shell/ClipboardManager.h"
#include "shell/DocProject.h"
#include "docwindow/TDocForm.h"
#include "shell/Commands.h"
#include "shell/ShellOptionsPeer.h"
#include "shell/ShellServices.h"
#include "shell/Startup.h"
#include "shell/TDocDispatcher.h"
#include "shell/TMainForm.h"
#include "shell/Backups.h"
#include "shell/sound/SoundManager.h"
#include "shell/update/PostUpdate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace shell {

namespace {

// Carries out the steps of a run on the real objects. RunCorvalen prepares the command line,
// graphics, options and services, then gives this class to RunProgram, which calls Run for one
// step after another. The steps share m_main, which exists from CreateMainForm to FreeMainForm,
// and the file list stored by SetFilesToOpen for OfferRecoveryCopies. Before the options are
// saved, CollectOpenDocuments copies the state of documents and window into the options holder, so
// it needs both still alive.
class TRealProgramParts final : public TProgramParts {
public:
    void Run(TStep step) override;
    // The options holder must exist already; RunCorvalen creates it before the run starts.
    platform::TSettingsStorage& Settings() override { return platform::GetOptionsHolder().GetStorage(); }
    void ReadHotKeys(platform::TSettingsStorage& settings) override
    {
        GetHotKeyManager().ReadSettings(settings);
    }
    platform::THandOverResult HandOver(const platform::TStartupCommandLine& commandLine) override
    {
        return platform::HandOverToRunningInstance(commandLine);
    }
    void SetFilesToOpen(const std::vector<std::u16string>& files, uint8_t openMode) override
    {
        m_files = files;
        m_openMode = openMode;
        // Mode 2 marks a printing run: CollectOpenDocuments then leaves the reopen list alone, and
        // RunCorvalen checks at the end whether a print failed.
        SetPrintingCommandLine(openMode == 2);
    }
    // Gives a full answer only after CreateDocDispatcher and LoadOptions, since it reads the
    // dispatcher's recovery copies and the loaded reopen list. The list counts only when the
    // ReopenDocuments flag is set.
    bool HasDocumentsToBringBack() override
    {
        TDocDispatcher* dispatcher = GetDocDispatcher();
        const platform::TLoadSaveOptions& loadSave = platform::LoadSaveOptions();
        return (dispatcher && dispatcher->HasRecoveryCopies()) ||
               ((loadSave.Flags & platform::LoadSaveFlags::ReopenDocuments) &&
                !loadSave.DocsToReload.empty());
    }
    // Also false while no main form exists.
    bool IsMainFormMinimised() override { return m_main && m_main->WindowState() == platform::wsMinimized; }
    // The shell:: prefix reaches the free function; without it the method would call itself.
    bool DriveRemoved() override { return shell::DriveRemoved(); }
    bool ClosingForDriveRemoval() override { return shell::ClosingForDriveRemoval(); }
    bool SettingsReplaced() override { return false; }
    void ReportFatalError(const std::string& message) override { platform::ShowError(message); }

private:
    void PlaceMainForm();
    void CollectOpenDocuments();

    // Created without an owner, so the FreeMainForm step has to delete it.
    TMainForm* m_main = nullptr;
    std::vector<std::u16string> m_files;
    uint8_t m_openMode = 0;
};

/// The main window's stored place, kept on the screen, and its state from the switches.
void TRealProgramParts::PlaceMainForm()
{
    const platform::TMainWindowPlacement& placement = platform::GetOptionsHolder().MainWindow;
    host::TRect rect = placement.Normal;
    // The floors of 640 and 480 keep the upper limits below above the minimum of 370, because
    // std::clamp is undefined when its lower bound exceeds the upper one.
    const int32_t screenWidth = std::max(640, graphics::ScreenWidth());
    const int32_t screenHeight = std::max(480, graphics::ScreenHeight());
    // An empty rectangle means no stored place, and the form keeps the bounds it has.
    if (!rect.IsEmpty()) {
        // Size is limited before position, so the ranges for left and top cannot become negative.
        // On a screen 1920 wide, a stored left of 1800 with width 800 keeps the width and moves
        // left to 1120.
        const int32_t width = std::clamp(rect.Width(), 370, screenWidth);
        const int32_t height = std::clamp(rect.Height(), 370, screenHeight);
        const int32_t left = std::clamp(rect.Left, 0, screenWidth - width);
        const int32_t top = std::clamp(rect.Top, 0, screenHeight - height);
        m_main->SetBounds(left, top, width, height);
    }
    // The Maximized switch wins over everything. A stored state of 2, written by
    // CollectOpenDocuments for a maximised window, applies unless the Restored switch is given.
    if (platform::HasCommandLineSwitch(platform::TSwitch::Maximized))
        m_main->SetWindowState(platform::wsMaximized);
    else if (placement.State == 2 && !platform::HasCommandLineSwitch(platform::TSwitch::Restored))
        m_main->SetWindowState(platform::wsMaximized);
    else
        m_main->SetWindowState(platform::wsNormal);
}

/// The open documents as the settings keep them at exit, and the documents to reopen.
void TRealProgramParts::CollectOpenDocuments()
{
    platform::TOptionsHolder& holder = platform::GetOptionsHolder();
    // Emptied before the dispatcher test, so a run without a dispatcher does not keep the previous
    // list.
    holder.OpenDocuments.clear();
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (!dispatcher)
        return;
    model::TDoc* active = dispatcher->ActiveDoc();
    std::u16string reload;
    for (model::TDoc* doc : dispatcher->OpenDocuments()) {
        // The writing time and typed count of every document are kept, as when it closes.
        StoreWritingData(*doc);
        // Documents without a saved file, the clip collector and recovered copies are not
        // reopened. The test stands after StoreWritingData, so their writing data is still kept.
        if (doc->GetStateFlag(model::TStateFlag::NeverSaved) ||
            doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument) || dispatcher->IsRecoveredCopy(*doc))
            continue;
        // Each path is preceded by a semicolon, so two documents give ";a;b" with a leading
        // separator. Paths are in portable form here, while OpenDocuments below takes the plain
        // file name.
        reload += u";" + platform::EncodePortablePath(doc->FileName);
        // Stays empty for a document that has no TDocForm.
        host::TRect window{};
        if (const docwindow::TDocForm* form = docwindow::DocFormOf(*doc))
            window = {form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()};
        holder.OpenDocuments.push_back({doc->FileName, window, doc == active});
    }
    // Whether the clip collector shows, so that the next start shows it again.
    const bool collectorShown = std::any_of(
        dispatcher->OpenDocuments().begin(), dispatcher->OpenDocuments().end(),
        [](model::TDoc* doc) { return doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument); });
    // A reference, so the assignment changes the live view options; only the collector bit is set
    // or cleared.
    uint32_t& viewFlags = platform::ViewOptions().Flags;
    viewFlags = collectorShown ? viewFlags | CollectorShownViewFlag : viewFlags & ~CollectorShownViewFlag;
    // A printing run must not replace the documents remembered from the user's last normal
    // session.
    if (!PrintingCommandLine()) {
        platform::LoadSaveOptions().DocsToReload = reload;
        // The name is empty when no document is active or the active one was never saved.
        platform::LoadSaveOptions().ReloadDocToActivate =
            active && !active->GetStateFlag(model::TStateFlag::NeverSaved) ? active->FileName : u"";
    }
    // A minimised window changes neither the stored state nor the stored place, so the next start
    // does not come up minimised.
    if (m_main && m_main->WindowState() != platform::wsMinimized) {
        holder.MainWindow.State = m_main->WindowState() == platform::wsMaximized ? 2 : 0;
        // Only a normal window updates the rectangle. After a maximised run the earlier normal
        // size remains for a later restore.
        if (m_main->WindowState() == platform::wsNormal)
            holder.MainWindow.Normal = {m_main->Left(), m_main->Top(), m_main->Left() + m_main->Width(),
                                        m_main->Top() + m_main->Height()};
    }
}

void TRealProgramParts::Run(TStep step)
{
    switch (step) {
    case TStep::ApplyUserFolderChange:
        // Runs before RunProgram first reads the settings, so that read comes after the
        // relocation.
        model::RelocateUserFolder();
        break;
    case TStep::CreateClipboardManager:
        CreateClipboardManager();
        break;
    case TStep::SetTitleAndIcon:
        platform::App().SetTitle(ApplicationTitle);
        break;
    case TStep::CreateSoundManager:
        // Settings() opens the store if nothing has done so yet.
        StartSoundManager(Settings());
        // Hot keys and sounds are written with the options at exit.
        InstallShellOptionsPeer();
        break;
    case TStep::DistributeUpdatedFiles: {
        // Lives to the end of this block and so spans the whole distribution call.
        TQuietSounds quiet;
        // Application folders come as UTF-16 and are converted to UTF-8 to build the filesystem
        // paths.
        const TPostUpdateFolders folders{
            InstalledDataFolder(),
            std::filesystem::path(host::Utf16ToUtf8(platform::GetAppFolder(platform::TAppFolder::UserData))),
            std::filesystem::path(host::Utf16ToUtf8(platform::GetAppFolder(platform::TAppFolder::User)))};
        (void)DistributeUpdatedFiles(folders, ReadLastRunVersion(Settings()));
        break;
    }
    case TStep::PlayStartSound:
        PlaySoundEvent(TSoundId::ProgramStart);
        break;
    case TStep::PlayEndSound:
        // The sound manager is stopped here already, which leaves the later FreeSoundManager step
        // to the default branch.
        StopSoundManager();
        break;
    case TStep::CreateSharedManagers:
        platform::CreateSharedManagers();
        break;
    case TStep::CreateMainForm:
        m_main = new TMainForm(nullptr);
        platform::App().SetMainForm(m_main);
        break;
    case TStep::CreateMenus:
        m_main->CreateMenus();
        break;
    case TStep::CreateDocDispatcher:
        CreateDocDispatcher();
        break;
    case TStep::LoadOptions:
        platform::GetOptionsHolder().LoadOptions();
        // Placing has to follow loading, since it reads the stored window placement from the
        // holder.
        PlaceMainForm();
        break;
    case TStep::SetMainCaption:
        m_main->UpdateMainCaption();
        break;
    case TStep::MinimiseForPrintTo:
        m_main->SetWindowState(platform::wsMinimized);
        break;
    // Both steps may occur in one run, early for waiting documents and again at the end of
    // start-up. The interface is updated first, so the window appears with current command states.
    case TStep::ShowMainFormEarly:
    case TStep::ShowMainForm:
        UpdateUINow();
        m_main->Show();
        break;
    case TStep::EnterFullScreen:
        ExecuteCommand(TCommandId::FullScreen);
        break;
    case TStep::OfferRecoveryCopies:
        GetDocDispatcher()->OfferRecoveryCopies(m_files, m_openMode);
        break;
    case TStep::PostEndOfStartup:
        // Posted rather than sent: the message waits in the queue while the remaining start-up
        // steps run.
        host::PostMessage(m_main->GetHandle(), WM_ENDOFSTARTUP, 0, 0);
        break;
    case TStep::RequestUIUpdate:
        RequestUIUpdate();
        break;
    case TStep::RunLoop:
        while (!platform::App().QuitReceived())
            platform::App().HandleMessage();
        // Set once the loop has ended, so windows closed during shutdown can skip the save
        // question.
        SetTerminating(true);
        break;
    case TStep::SaveOptions:
        // The holder must be filled before SaveOptions writes it.
        CollectOpenDocuments();
        (void)platform::GetOptionsHolder().SaveOptions();
        break;
    case TStep::FreeDocDispatcher:
        FreeDocDispatcher();
        break;
    case TStep::FreeClipboardManager:
        FreeClipboardManager();
        break;
    case TStep::FreeMainForm:
        // The application drops its pointer before the form is deleted, so it never refers to a
        // destroyed form.
        platform::App().SetMainForm(nullptr);
        delete m_main;
        m_main = nullptr;
        break;
    case TStep::FreeSharedManagers:
        platform::FreeSharedManagers();
        break;
    case TStep::CleanTempFolder:
        platform::CleanTempFolder(platform::TTempCleanup::AtExit);
        break;
    case TStep::PruneBackups:
        PruneBackupFolder();
        break;
    default:
        // The other steps have nothing to do here: the toolbar, autocorrection and preview managers
        // are made on first use and live until the process ends, no hot key is grabbed from the
        // desktop and no installer waits to run at exit.
        break;
    }
}

} // namespace

// Returns 0 after a normal run or a complete hand-over, and 1 when no display is available, an
// error ended the run or a command-line print failed.
int RunCorvalen(int argc, char** argv)
{
    MarkProgramStart();
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    // An empty variable is treated like an unset one. The choice must be made before graphics
    // start, because Qt reads the variable when its application object is created.
    if (!platformName || !*platformName) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        platformName = "xcb";
    }
    // Only xcb needs an X display; with another platform, such as offscreen, the run goes on
    // without DISPLAY.
    if (std::strcmp(platformName, "xcb") == 0 && !(std::getenv("DISPLAY") && *std::getenv("DISPLAY"))) {
        std::fprintf(stderr, "corvalen : aucun écran n'est disponible (la variable DISPLAY est vide).\n");
        return 1;
    }
    std::vector<std::u16string> arguments;
    // Starts at 1 to leave out the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(host::Utf8ToUtf16(argv[i]));
    // Must precede ParseStartupArguments, which takes no arguments itself and works on the stored
    // ones.
    platform::SetCommandLineArguments(std::move(arguments));
    const platform::TStartupCommandLine commandLine = platform::ParseStartupArguments();

    graphics::InitEnvironment(platform::PlatformEnvironmentSetup());
    graphics::InitGraphics();
    // Needed before RunProgram, whose first settings read goes through this holder.
    platform::CreateOptionsHolder();
    InstallServices();
    InstallShellServices();
    platform::InitControlFramework();
    // The environment's screen is the display's: boxes and dialogs are centred on it.
    if (const host::TRect screen = host::GetScreenRect(); !screen.IsEmpty())
        graphics::SetScreenSize(screen.Width(), screen.Height());
    InstallWindowServices();

    TRealProgramParts parts;
    int exitCode = RunProgram(parts, commandLine);
    // Comes after RunProgram has returned, when a normal shutdown has already freed the dispatcher
    // and main form.
    UninstallWindowServices();
    // A copy started to print says whether every file printed.
    if (exitCode == 0 && PrintingCommandLine() && CommandLinePrintFailed())
        exitCode = 1;
    return exitCode;
}

} // namespace shell
