// The real program: the environment, the libraries and the windows of one run.

#include "app/RealProgram.h"
#include "dialogs/format/SymbolsForm.h"
#include "dialogs/tools/BatchWorkers.h"
#include "dialogs/tools/GoToDialog.h"
#include "dialogs/tools/StringListPopup.h"
#include "platform/system/SystemHelpers.h"
#include "language/spell/CompletionSource.h"
#include "panels/search/FindReplaceForm.h"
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
#include "shell/clipboard/ClipboardManager.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/documents/DocProject.h"
#include "docwindow/TDocForm.h"
#include "shell/commands/Commands.h"
#include "dialogs/format/ListGallery.h"
#include "shell/mainwindow/ShellOptionsPeer.h"
#include "app/ShellServices.h"
#include "app/Startup.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/documents/Backups.h"
#include "shell/sound/SoundManager.h"
#include "shell/update/PostUpdate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace app {

namespace {

// The steps, answers and notices that shell::RunProgram asks of the program. The order of the
// steps is RunProgram's; Run only maps each one to its work. The members are filled along the way:
// m_main is null before CreateMainForm and again after FreeMainForm, and the steps between that
// use it, such as CreateMenus, LoadOptions and ShowMainForm, do not test it. A step moved outside
// that span would dereference null.
class TRealProgramParts final : public shell::TProgramParts {
public:
    void Run(shell::TStep step) override;
    platform::TSettingsStorage& Settings() override { return platform::GetOptionsHolder().GetStorage(); }
    void ReadHotKeys(platform::TSettingsStorage& settings) override
    {
        shell::GetHotKeyManager().ReadSettings(settings);
    }
    platform::THandOverResult HandOver(const platform::TStartupCommandLine& commandLine) override
    {
        return platform::HandOverToRunningInstance(commandLine);
    }
    // The files and the mode are only stored here; OfferRecoveryCopies hands them to the
    // dispatcher later. The printing flag is set at once, because CollectOpenDocuments and the
    // exit code in RunCorvalen both read it.
    void SetFilesToOpen(const std::vector<std::u16string>& files,
                        platform::TStartupOpenMode openMode) override
    {
        m_files = files;
        m_openMode = openMode;
        shell::SetPrintingCommandLine(openMode == platform::TStartupOpenMode::Print);
    }
    // Either source is enough: recovery copies known to the dispatcher, or the reopen option
    // together with a stored list. The option with an empty list gives false, and so does a list
    // kept while the option is off. A missing dispatcher leaves only the second test.
    bool HasDocumentsToBringBack() override
    {
        shell::TDocDispatcher* dispatcher = shell::GetDocDispatcher();
        const platform::TLoadSaveOptions& loadSave = platform::LoadSaveOptions();
        return (dispatcher && dispatcher->HasRecoveryCopies()) ||
               ((loadSave.Flags & platform::LoadSaveFlags::ReopenDocuments) &&
                !loadSave.DocsToReload.empty());
    }
    // Before the main window is made and after it is freed the answer is false.
    bool IsMainFormMinimised() override { return m_main && m_main->WindowState() == platform::wsMinimized; }
    bool DriveRemoved() override { return shell::DriveRemoved(); }
    bool ClosingForDriveRemoval() override { return shell::ClosingForDriveRemoval(); }
    bool SettingsReplaced() override { return false; }
    void ReportFatalError(const std::string& message) override { platform::ShowError(message); }

private:
    void PlaceMainForm();
    void CollectOpenDocuments();

    shell::TMainForm* m_main = nullptr;
    std::vector<std::u16string> m_files;
    platform::TStartupOpenMode m_openMode = platform::TStartupOpenMode::NoFiles;
};

/// The main window's stored place, kept on the screen, and its state from the switches.
void TRealProgramParts::PlaceMainForm()
{
    // The placement comes from the options holder, so the options must be loaded and m_main made
    // before this runs.
    const platform::TMainWindowPlacement& placement = platform::GetOptionsHolder().MainWindow;
    host::TRect rect = placement.Normal;
    // The floors of 640 and 480 keep the upper limits of the clamps below above 370, since
    // std::clamp is undefined when its upper limit is under the lower one.
    const int32_t screenWidth = std::max(640, graphics::ScreenWidth());
    const int32_t screenHeight = std::max(480, graphics::ScreenHeight());
    // An empty rectangle means that no place is stored: the window keeps the bounds it was created
    // with, and only its state is set below.
    if (!rect.IsEmpty()) {
        // The size is settled before the position, because the position's limits depend on it. On
        // a 1920 by 1080 screen, a stored left of 1800 with a width of 800 becomes 1120, so that
        // the whole window fits.
        const int32_t width = std::clamp(rect.Width(), 370, screenWidth);
        const int32_t height = std::clamp(rect.Height(), 370, screenHeight);
        const int32_t left = std::clamp(rect.Left, 0, screenWidth - width);
        const int32_t top = std::clamp(rect.Top, 0, screenHeight - height);
        m_main->SetBounds(left, top, width, height);
    }
    // The Maximized switch wins over everything. The Restored switch only cancels a stored
    // maximised state, and whatever else is stored gives a normal window.
    if (platform::HasCommandLineSwitch(platform::TSwitch::Maximized))
        m_main->SetWindowState(platform::wsMaximized);
    else if (placement.State == platform::wsMaximized &&
             !platform::HasCommandLineSwitch(platform::TSwitch::Restored))
        m_main->SetWindowState(platform::wsMaximized);
    else
        m_main->SetWindowState(platform::wsNormal);
}

/// The open documents as the settings keep them at exit, and the documents to reopen.
void TRealProgramParts::CollectOpenDocuments()
{
    platform::TOptionsHolder& holder = platform::GetOptionsHolder();
    // Cleared before the dispatcher is looked up: without one the list ends empty, while the
    // reopen string, the view flags and the window placement keep their values.
    holder.OpenDocuments.clear();
    shell::TDocDispatcher* dispatcher = shell::GetDocDispatcher();
    if (!dispatcher)
        return;
    model::TDoc* active = dispatcher->ActiveDoc();
    // Each file name is added with a semicolon in front of it, so two documents give
    // ";first;second" and no document gives an empty string.
    std::u16string reload;
    for (model::TDoc* doc : dispatcher->OpenDocuments()) {
        // The writing time and typed count of every document are kept, as when it closes.
        shell::StoreWritingData(*doc);
        // These documents are left out of both lists: one never saved, the clip collector and a
        // recovered copy are not reopened from a file name. Their writing data has already been
        // stored above.
        if (doc->GetStateFlag(model::TStateFlag::NeverSaved) ||
            doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument) || dispatcher->IsRecoveredCopy(*doc))
            continue;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 misreads a literal added to a fresh string as an overlapping copy of 2^63 bytes.
        reload += u";" + platform::EncodePortablePath(doc->FileName);
#pragma GCC diagnostic pop
        // Stays an empty rectangle when the document has no window form.
        host::TRect window{};
        if (const docwindow::TDocForm* form = docwindow::DocFormOf(*doc))
            window = {form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()};
        // The entry of the active document carries true. If the active document was skipped above,
        // no entry does.
        holder.OpenDocuments.push_back({doc->FileName, window, doc == active});
    }
    // Whether the clip collector shows, so that the next start shows it again.
    const bool collectorShown = std::any_of(
        dispatcher->OpenDocuments().begin(), dispatcher->OpenDocuments().end(),
        [](model::TDoc* doc) { return doc->GetStateFlag(model::TStateFlag::ClipCollectorDocument); });
    // A reference into the live options, so the assignment below is what SaveOptions writes. The
    // bit is cleared as well as set; otherwise a collector closed during this run would come back
    // at the next start.
    uint32_t& viewFlags = platform::ViewOptions().Flags;
    viewFlags = collectorShown ? viewFlags | shell::CollectorShownViewFlag
                               : viewFlags & ~shell::CollectorShownViewFlag;
    // A copy started to print leaves the stored reopen list alone, so printing a file does not
    // replace the documents of the last ordinary session.
    if (!shell::PrintingCommandLine()) {
        platform::LoadSaveOptions().DocsToReload = reload;
        platform::LoadSaveOptions().ReloadDocToActivate =
            active && !active->GetStateFlag(model::TStateFlag::NeverSaved) ? active->FileName : u"";
    }
    // A minimised window changes nothing in the stored placement, so the next start does not come
    // up minimised.
    if (m_main && m_main->WindowState() != platform::wsMinimized) {
        holder.MainWindow.State =
            m_main->WindowState() == platform::wsMaximized ? platform::wsMaximized : platform::wsNormal;
        // Only a normal window gives its bounds. A maximised one stores its state alone and keeps
        // the earlier normal rectangle, which PlaceMainForm applies before maximising.
        if (m_main->WindowState() == platform::wsNormal)
            holder.MainWindow.Normal = {m_main->Left(), m_main->Top(), m_main->Left() + m_main->Width(),
                                        m_main->Top() + m_main->Height()};
    }
}

// Carries out one step and returns. Steps without a case fall to the default and do nothing, so a
// step added to shell::TStep is silently ignored until it gets a case here.
void TRealProgramParts::Run(shell::TStep step)
{
    switch (step) {
    case shell::TStep::ApplyUserFolderChange:
        model::RelocateUserFolder();
        break;
    case shell::TStep::CreateClipboardManager:
        shell::CreateClipboardManager();
        break;
    case shell::TStep::SetTitleAndIcon:
        platform::App().SetTitle(shell::ApplicationTitle);
        break;
    case shell::TStep::CreateSoundManager:
        shell::StartSoundManager(Settings());
        // Hot keys and sounds are written with the options at exit.
        InstallShellOptionsPeer();
        break;
    // The braces give the two locals a scope of their own; without them the later case labels
    // would jump past their initialisation, which C++ rejects.
    case shell::TStep::DistributeUpdatedFiles: {
        shell::TQuietSounds quiet;
        const shell::TPostUpdateFolders folders{
            shell::InstalledDataFolder(),
            std::filesystem::path(host::Utf16ToUtf8(platform::GetAppFolder(platform::TAppFolder::UserData))),
            std::filesystem::path(host::Utf16ToUtf8(platform::GetAppFolder(platform::TAppFolder::User)))};
        (void)shell::DistributeUpdatedFiles(folders, shell::ReadLastRunVersion(Settings()));
        break;
    }
    case shell::TStep::PlayStartSound:
        shell::PlaySoundEvent(editing::TSoundId::ProgramStart);
        break;
    case shell::TStep::PlayEndSound:
        shell::StopSoundManager();
        break;
    case shell::TStep::CreateSharedManagers:
        platform::CreateSharedManagers();
        break;
    case shell::TStep::CreateMainForm:
        // Owned by this class through a plain pointer and deleted in FreeMainForm. The application
        // object is only told of it.
        m_main = new shell::TMainForm(nullptr);
        platform::App().SetMainForm(m_main);
        break;
    case shell::TStep::CreateMenus:
        m_main->CreateMenus();
        break;
    case shell::TStep::CreateDocDispatcher:
        shell::CreateDocDispatcher();
        break;
    case shell::TStep::LoadOptions:
        platform::GetOptionsHolder().LoadOptions();
        // The status bar was made before the settings were read: it takes the fields the user chose.
        if (shell::TStatusBar* status = m_main->StatusBar())
            status->SetShownFields(uint32_t(platform::ViewOptions().SBarPanels3));
        // Must follow LoadOptions, which fills the placement it reads.
        PlaceMainForm();
        break;
    case shell::TStep::SetMainCaption:
        m_main->UpdateMainCaption();
        break;
    case shell::TStep::MinimiseForPrintTo:
        m_main->SetWindowState(platform::wsMinimized);
        break;
    // Both steps share one body. A run that shows the window early may come here again, which only
    // refreshes the interface and calls Show once more.
    case shell::TStep::ShowMainFormEarly:
    case shell::TStep::ShowMainForm:
        shell::UpdateUINow();
        m_main->Show();
        break;
    case shell::TStep::EnterFullScreen:
        shell::ExecuteCommand(platform::TCommandId::FullScreen);
        break;
    case shell::TStep::OfferRecoveryCopies:
        // The dispatcher is used without a test, so CreateDocDispatcher must have run before this
        // step.
        shell::GetDocDispatcher()->OfferRecoveryCopies(m_files, m_openMode);
        break;
    case shell::TStep::PostEndOfStartup:
        // Posted rather than sent: the message waits in the queue until messages are handled, so
        // the start-up steps are not interrupted by its handling.
        host::PostMessage(m_main->GetHandle(), shell::WM_ENDOFSTARTUP, 0, 0);
        break;
    case shell::TStep::RequestUIUpdate:
        shell::RequestUIUpdate();
        break;
    case shell::TStep::RunLoop:
        // Handles messages until a quit has been received. The terminating flag is set right
        // after, and from then on the model's IsApplicationClosing answers true during the closing
        // steps.
        while (!platform::App().QuitReceived())
            platform::App().HandleMessage();
        shell::SetTerminating(true);
        break;
    case shell::TStep::SaveOptions:
        // Fills the holder that SaveOptions then writes, so it has to come first. It also needs
        // the dispatcher and the main window alive: run after FreeDocDispatcher, it would store an
        // empty list of open documents.
        CollectOpenDocuments();
        (void)platform::GetOptionsHolder().SaveOptions();
        // The list gallery is written with the options; its document goes now.
        dialogs::ListGallery().Reset();
        // The words learnt for completion are kept for the next run.
        language::SaveCompletionSources();
        break;
    case shell::TStep::FreeDocDispatcher:
        shell::FreeDocDispatcher();
        break;
    case shell::TStep::FreeFindReplaceForm:
        panels::search::FreeFindReplaceForm();
        break;
    case shell::TStep::FreeToolWindows:
        dialogs::FreeSymbolToolWindow();
        dialogs::CloseStringListPopup();
        dialogs::FreeToolWindows();
        break;
    case shell::TStep::FreeClipboardManager:
        shell::FreeClipboardManager();
        break;
    case shell::TStep::FreeMainForm:
        // The application object lets go of the window before it is deleted, and m_main is then
        // reset so that IsMainFormMinimised can still be asked.
        platform::App().SetMainForm(nullptr);
        delete m_main;
        m_main = nullptr;
        break;
    case shell::TStep::FreeSharedManagers:
        platform::FreeSharedManagers();
        break;
    case shell::TStep::CleanTempFolder:
        platform::CleanTempFolder(platform::TTempCleanup::AtExit);
        break;
    case shell::TStep::PruneBackups:
        shell::PruneBackupFolder();
        break;
    default:
        // The other steps have nothing to do here: the toolbar, autocorrection and preview managers
        // are made on first use and live until the process ends, no hot key is grabbed from the
        // desktop and no installer waits to run at exit.
        break;
    }
}

/// A batch conversion worker: the libraries and the settings without a window, the run's files read
/// from descriptor 0 until it ends. Nothing asks a question and the settings are never written.
int RunBatchWorker(std::vector<std::u16string> arguments)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The set-up follows the order of RunCorvalen, with LoadOptions called directly, since no
    // RunProgram goes through the steps here. TRealProgramParts is not used, so neither a main
    // window nor a dispatcher is made.
    platform::SetCommandLineArguments(std::move(arguments));
    graphics::InitEnvironment(platform::PlatformEnvironmentSetup());
    graphics::InitGraphics();
    platform::CreateOptionsHolder();
    InstallServices();
    InstallShellServices();
    platform::InitControlFramework();
    InstallWindowServices();
    platform::GetOptionsHolder().LoadOptions();
    platform::SetMessageBoxesMuted(true);
    // Blocks until the jobs end; its result becomes the exit code of the worker process.
    const int result = dialogs::ServeBatchJobs(0);
    UninstallWindowServices();
    return result;
}

} // namespace

// There are three ways through: a batch worker, the usage text, or the full program. The first two
// return before the full program's set-up begins. The value returned is the exit code of the
// process.
int RunCorvalen(int argc, char** argv)
{
    // Recognised only as the first argument. The worker gets what follows it, from index 2: for
    // the worker argument followed by "a" and "b" it receives "a" and "b".
    if (argc > 1 && std::strcmp(argv[1], dialogs::BatchWorkerArgument) == 0) {
        std::vector<std::u16string> rest;
        for (int i = 2; i < argc; ++i)
            rest.push_back(host::Utf8ToUtf16(argv[i]));
        return RunBatchWorker(std::move(rest));
    }
    shell::MarkProgramStart();
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(host::Utf8ToUtf16(argv[i]));
    // The usage needs no display and opens no window.
    if (platform::AsksForUsage(arguments)) {
        const std::string usage = platform::UsageText();
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        // The flush is checked because fwrite may only have filled a buffer: a full disk or a
        // closed pipe then gives exit code 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // An unset or empty variable selects xcb. A value already set, such as offscreen, is kept and
    // also skips the display test below.
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    if (!platformName || !*platformName) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // Replaces a pointer that may be null, which strcmp below could not take.
        platformName = "xcb";
    }
    // Tested before the graphics start, so a run without a display ends with a readable message
    // and exit code 1.
    if (std::strcmp(platformName, "xcb") == 0 && !(std::getenv("DISPLAY") && *std::getenv("DISPLAY"))) {
        std::fprintf(stderr, "corvalen : aucun écran n'est disponible (la variable DISPLAY est vide).\n");
        return 1;
    }
    // ParseStartupArguments takes no parameter and reads the arguments stored here, so this call
    // comes first. The local vector is moved from and must not be used again.
    platform::SetCommandLineArguments(std::move(arguments));
    const platform::TStartupCommandLine commandLine = platform::ParseStartupArguments();

    graphics::InitEnvironment(platform::PlatformEnvironmentSetup());
    graphics::InitGraphics();
    platform::CreateOptionsHolder();
    InstallServices();
    InstallShellServices();
    platform::InitControlFramework();
    // The environment's screen is the display's: boxes and dialogs are centred on it.
    if (const host::TRect screen = host::GetScreenRect(); !screen.IsEmpty())
        graphics::SetScreenSize(screen.Width(), screen.Height());
    InstallWindowServices();

    TRealProgramParts parts;
    int exitCode = shell::RunProgram(parts, commandLine);
    UninstallWindowServices();
    // A restart asked for during the run (the factory options, a configuration change) starts the
    // next copy now, this one's settings written.
    platform::RunPreparedRestart();
    // A copy started to print says whether every file printed.
    if (exitCode == 0 && shell::PrintingCommandLine() && shell::CommandLinePrintFailed())
        exitCode = 1;
    // Only a 0 is turned into 1 by a failed print; any other code from RunProgram is returned as
    // it was.
    return exitCode;
}

} // namespace app
