// The main window: creation, its message handling, the requests of other
// copies, the end of start-up and the close query.

#include "shell/mainwindow/TMainForm.h"

#include "dialogs/format/SymbolsForm.h"

#include "shell/mainwindow/PersonalizeHost.h"
#include "shell/update/UpdateCheck.h"
#include "platform/system/SystemHelpers.h"

#include "host/base/Exception.h"
#include "host/base/TickClock.h"
#include "host/base/Utf.h"
#include "docwindow/dnd/DragDrop.h"
#include "host/dnd/DragDrop.h"
#include "platform/settings/OptionRecords.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "model/TDoc.h"
#include "editing/Statistics.h"
#include "platform/dialogs/Menus.h"
#include "platform/system/CommandLine.h"
#include "platform/ui/TApp.h"
#include "panels/BoardPages.h"
#include "panels/FindWindow.h"
#include "shell/clipboard/ClipboardManager.h"
#include "shell/commands/Commands.h"
#include "shell/documents/DocProject.h"
#include "shell/ShellState.h"
#include "shell/galleries/FullListPreview.h"
#include "shell/tabbar/TDocBar.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/BoardHost.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/bars/BarContextMenus.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/TCommandManager.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/menus/MenuResources.h"
#include "shell/hotkeys/THotKeyManager.h"

#include "graphics/Canvas.h"
#include "layout/FontManager.h"
#include "layout/PanelPreview.h"
#include "layout/Services.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "platform/settings/ColorModes.h"
#include "platform/system/ProgramState.h"
#include "platform/settings/TOptionsHolder.h"

#include <future>
#include <memory>

namespace shell {

using namespace host;
using platform::TInstanceRequest;

namespace {
/// A request of another copy on its way from the channel's thread to the user-interface thread.
struct TInstanceCall {
    TInstanceRequest Request = TInstanceRequest::Restore;
    std::u16string Path;
    std::promise<int32_t> Answer;
};
} // namespace

static TMainForm*& MainFormInstance()
{
    static TMainForm* form = nullptr;
    return form;
}

TMainForm* GetMainForm()
{
    return MainFormInstance();
}

/// Files dropped on the main window open as documents, while the drag-and-drop option is on. Only
/// the types are looked at while the drag runs; the addresses are read at the drop.
class TMainForm::TFileDrops final : public host::TDropTarget {
public:
    uint32_t DragEnter(const host::TDragInfo& drag) override
    {
        m_files = (platform::EditOptions().Flags & platform::EditFlags::DragAndDrop) &&
                  std::find(drag.Types.begin(), drag.Types.end(), "text/uri-list") != drag.Types.end();
        return Effect(drag.Allowed);
    }
    uint32_t DragOver(const host::TDragInfo& drag) override { return Effect(drag.Allowed); }
    void DragLeave() override { m_files = false; }
    uint32_t Drop(const host::TDragInfo& drag, host::TDropData& data) override
    {
        DragEnter(drag);
        const uint32_t effect = Effect(drag.Allowed);
        std::string list;
        if (effect != host::DropEffect::None && data.Read("text/uri-list", docwindow::MaxDropBytes, list))
            if (TDocDispatcher* dispatcher = GetDocDispatcher())
                dispatcher->OpenDroppedFiles(docwindow::DroppedFilePaths(list), 0);
        m_files = false;
        return effect;
    }

private:
    uint32_t Effect(uint32_t allowed) const
    {
        return m_files && (allowed & host::DropEffect::Copy) ? host::DropEffect::Copy
                                                             : host::DropEffect::None;
    }
    bool m_files = false;
};

host::TDropTarget& TMainForm::FileDrops()
{
    return *m_fileDrops;
}

TMainForm::TMainForm(platform::TComponent* owner)
    : platform::TForm(owner), m_fileDrops(std::make_unique<TFileDrops>())
{
    MainFormInstance() = this;
    SetDocumentsWindow(this);
    GetCommandManager().SetClipboardDeferred(true);
    SetName("MainForm");
    SetFormStyle(platform::fsMDIForm);
    SetBorderStyle(platform::bsSizeable);
    SetClientWidth(592);
    SetClientHeight(434);
    SetCaption(ApplicationTitle);
    // With no document open the main window itself has the keyboard: the program's keys work there.
    SetHotKeysEnabled(true);
    OnCloseQuery = [this](platform::TComponent*, bool& canClose) {
        FormCloseQuery(canClose);
    };

    m_band = new TCommandBarBand(this);
    m_band->SetParent(this);
    const TToolbarSettings& toolbars = GetToolbarManager().Settings(TToolbarStyle::Banded);
    m_band->Fill(toolbars, BandVisibleMask(toolbars, 0), ClientWidth());
    m_docBar = new TDocBar(this);
    m_docBar->SetParent(this);
    m_statusBar = new TStatusBar(this);
    m_statusBar->SetParent(this);

    platform::TApp& app = platform::App();
    app.OnIdle = [this] {
        OnIdle();
    };
    app.OnException = [this](platform::TComponent*, const host::Exception& error) {
        HandleException(error);
    };
    app.OnMessage = [this](host::TMsg& msg, bool& handled) {
        handled = HandleAppMessage(msg);
    };
    m_lastRecoveryTime = int64_t(host::TickCount64());
    platform::SetSystemDarkModeProbe(&host::DesktopPrefersDark);
}

TMainForm::~TMainForm()
{
    m_closing = true;
    FreeBoards();
    GetCommandManager().SetClipboardDeferred(false);
    platform::StopInstanceChannel();
    FreeFullListPreviews();
    if (platform::HasApp()) {
        platform::TApp& app = platform::App();
        app.OnIdle = nullptr;
        app.OnException = nullptr;
        app.OnMessage = nullptr;
    }
    if (MainFormInstance() == this) {
        MainFormInstance() = nullptr;
        SetDocumentsWindow(nullptr);
    }
}

void TMainForm::TakeKeyboardWithoutDocuments()
{
    if (!HasWindow() || host::GetActiveWindow() != Handle())
        return;
    const host::THwnd focus = host::GetFocus();
    if (focus != host::NullHwnd && focus != Handle() && !host::IsChild(Handle(), focus))
        return;
    SetActiveControl(nullptr);
    // The main window hands the focus on to its document area.
    host::SetFocus(Handle());
}

const char* TMainForm::ClassName() const
{
    return "TMainForm";
}

void TMainForm::CreateMenus()
{
    auto* menu = new platform::TMainMenu(this);
    LoadMenuResource(*menu, "MAIN");
    BindMenu(GetCommandManager(), *menu->Items());
    // A menu of the bar is brought up to date as it opens: its lists put in again when they
    // changed, its items' states and captions read from the commands.
    for (int32_t i = 0; i < menu->Items()->GetCount(); ++i)
        menu->Items()->GetItem(i)->OnClick = [menu](platform::TMenuItem* head) {
            TCommandManager& manager = GetCommandManager();
            RebuildFavoritesMenu(manager, *menu->Items());
            RebuildRecentFilesMenu(manager, *menu->Items());
            RebuildWindowListMenu(manager, *menu->Items());
            panels::RebuildSearchListItems(*head);
            RefreshMainMenuHead(manager, *menu->Items(), *head);
        };
    GetCommandManager().SetStateBits(
        ShellState::RebuildFavorites | ShellState::RebuildRecentFiles | ShellState::RebuildWindowList, true);
    // The bar's own captions: a letter two heads share moves to a free one.
    RefreshMenu(GetCommandManager(), *menu->Items(), true);
    SetMenu(menu);
}

platform::TPopupMenu* TMainForm::NamedPopupMenu(std::string_view name)
{
    auto found = m_namedMenus.find(name);
    if (found == m_namedMenus.end())
        found = m_namedMenus.emplace(std::string(name), MakeBarContextMenu(this, name)).first;
    platform::TPopupMenu* menu = found->second;
    // Callers copy the items as they stand: their states are read now.
    if (menu->OnBeforePopup)
        menu->OnBeforePopup(menu);
    return menu;
}

void TMainForm::CreateWnd()
{
    platform::TForm::CreateWnd();
    if (!HasWindow())
        return;
    StartTimers();
    const int32_t minimum = graphics::ScaleFrom96DPI(MainFormMinimumSize);
    host::SetWindowMinimumSize(Handle(), {minimum, minimum});
    host::RegisterDropTarget(Handle(), m_fileDrops.get());
    platform::StartInstanceChannel(this);
}

void TMainForm::DestroyWindowHandle()
{
    platform::StopInstanceChannel();
    host::RegisterDropTarget(Handle(), nullptr);
    platform::TForm::DestroyWindowHandle();
}

void TMainForm::AlignControls(platform::TControl* changed, host::TRect& rect)
{
    // The control that changed goes first among those of its side; the tab bar never goes before
    // the command bars, whichever of the two showed last. Among equals the order follows the
    // positions, so the bar is moved just inside the band first (its bounds may be left over from
    // another place).
    if (m_docBar && m_band && m_docBar->Visible() && m_band->Visible() &&
        m_docBar->Align() == m_band->Align()) {
        if (changed == m_docBar)
            changed = nullptr;
        const int32_t left = m_docBar->Left(), top = m_docBar->Top();
        const int32_t width = m_docBar->Width(), height = m_docBar->Height();
        switch (m_band->Align()) {
        case platform::alTop:
            if (top <= m_band->Top())
                m_docBar->SetBounds(left, m_band->Top() + m_band->Height(), width, height);
            break;
        case platform::alLeft:
            if (left <= m_band->Left())
                m_docBar->SetBounds(m_band->Left() + m_band->Width(), top, width, height);
            break;
        case platform::alRight:
            if (left + width >= m_band->Left() + m_band->Width())
                m_docBar->SetBounds(m_band->Left() - width, top, width, height);
            break;
        default:
            break;
        }
    }
    platform::TForm::AlignControls(changed, rect);
}

void TMainForm::StartTimers()
{
    using namespace MainTimer;
    // The 1-ms auto-scroll timer runs only while a document window scrolls by itself: ticking all
    // the time, it would leave the loop no empty queue, and so no idle work.
    static constexpr std::pair<uintptr_t, uint32_t> timers[] = {
        {Document, 100},       {FontCache, 10000}, {SpellCheck, 10},
        {SpellIndicator, 300}, {Callback, 150},    {Periodic, 100},
    };
    for (const auto& [id, period] : timers)
        StartTimer(id, period);
}

void TMainForm::SetAutoScrolling(bool on)
{
    if (on)
        StartTimer(MainTimer::AutoScroll, 1);
    else
        StopTimer(MainTimer::AutoScroll);
}

bool TMainForm::Silenced() const
{
    return IsTerminating() || IsHandlingEmergency() || !m_startupFinished;
}

void TMainForm::UpdateMainCaption()
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (dispatcher && dispatcher->Project())
        SetWideCaption(host::Utf8ToUtf16(ApplicationTitle) + u" - [Projet \"" +
                       dispatcher->Project()->DisplayName() + u"\"]");
    else
        SetCaption(ApplicationTitle);
}

void TMainForm::CloseMainWindow()
{
    if (m_closing)
        return;
    Close();
}

void TMainForm::WndProc(platform::TMessage& message)
{
    switch (message.Msg) {
    case WM_TIMER:
        if (!Silenced())
            TimerTick(uintptr_t(message.WParam));
        return;
    case WM_INSTANCEREQUEST: {
        // lParam holds the request record of the channel's thread.
        auto* held = reinterpret_cast<std::shared_ptr<TInstanceCall>*>(message.LParam);
        std::shared_ptr<TInstanceCall> call = std::move(*held);
        delete held;
        call->Answer.set_value(AnswerRequest(call->Request, call->Path));
        return;
    }
    case WM_ENDOFSTARTUP:
        EndOfStartup();
        return;
    case WM_ACTIVATEAPP:
        if (message.WParam)
            ApplicationActivated();
        else if (!IsTerminating())
            ApplicationDeactivated();
        break;
    case WM_FONTCHANGE:
        // The message comes to the main window and through the application's window: one change
        // is followed once.
        if (!m_fontChangePosted)
            m_fontChangePosted = host::PostMessage(Handle(), WM_FONTSCHANGED, 0, 0);
        break;
    case WM_FONTSCHANGED:
        m_fontChangePosted = false;
        if (layout::TFontManager* fonts = layout::TFontManager::Instance())
            fonts->RefreshFonts();
        else
            FontsChanged();
        return;
    case WM_SETTINGCHANGE:
        m_settingsChanged = true;
        break;
    case WM_MOVE:
    case WM_SIZE:
        // The menu bar and the bars move with the window: what reports their places is refreshed
        // once the window has settled.
        RequestUIUpdate();
        break;
    case WM_QUERYENDSESSION: {
        bool canClose = CloseQuery();
        if (canClose)
            if (TDocDispatcher* dispatcher = GetDocDispatcher())
                while (!dispatcher->OpenDocuments().empty())
                    dispatcher->CloseDocument(dispatcher->OpenDocuments().back(), true);
        message.Result = canClose ? 1 : 0;
        return;
    }
    default:
        break;
    }
    platform::TForm::WndProc(message);
}

/// The user comes back: entries of files and folders that went meanwhile leave the histories, and
/// the clipboard history keeps the histories' length (nothing while it is switched off).
void TMainForm::ApplicationActivated()
{
    if (platform::GeneralOptions().FlagsDOff & platform::FlagsDOff::DropMissingFromHistories) {
        platform::GetOptionsHolder().ApplyHistoryLengths();
        if (TClipboardManager* clipboard = GetClipboardManager())
            clipboard->TrimHistory(platform::EditOptions().Flags & platform::EditFlags::ClipboardHistory
                                       ? platform::GeneralOptions().Histories
                                       : 0);
        if (platform::HasProgramState(platform::ProgramState::RecentFilesChanged))
            GetCommandManager().SetStateBits(ShellState::RebuildRecentFiles, true);
    }
    GetCommandManager().SetStateBits(ShellState::RebuildFavorites, true);
    // Another program may have changed the files of the collections of inserts.
    panels::InsertsChanged();
    RequestUIUpdate();
}

/// The user went to another program: a chord half typed here is forgotten, a hover preview ends.
void TMainForm::ApplicationDeactivated()
{
    GetHotKeyManager().ClearPendingKey();
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        if (model::TDoc* doc = dispatcher->ActiveDoc())
            if (layout::PanelPreviewStage(*doc) != 0)
                layout::EndPanelPreview(*doc);
}

void TMainForm::FontsChanged()
{
    if (TDocDispatcher* dispatcher = GetDocDispatcher())
        for (model::TDoc* doc : dispatcher->OpenDocuments())
            model::Services().View().RelayoutAll(*doc);
    if (m_band)
        RefillBand(*m_band);
    dialogs::RefreshSymbolFontLists();
    RequestUIUpdate();
}

void TMainForm::FollowDesktopColorMode()
{
    if (!m_settingsChanged || GetCommandManager().IsCustomizing() || !Enabled())
        return;
    m_settingsChanged = false;
    platform::TColorModeState& modes = platform::ColorModes();
    if (!modes.FollowSystem)
        return;
    const uint8_t wanted = platform::SystemUsesDarkApps() ? 1 : 0;
    if (wanted == modes.Current)
        return;
    modes.Current = wanted;
    platform::ApplyColorMode();
}

// ---------------------------------------------------------------------------------------------
// Requests of other copies

static bool UsableHandedOverPath(const std::u16string& path)
{
    return !path.empty() && path.front() == u'/' && path.size() <= 1024 &&
           path.find(u'\0') == std::u16string::npos;
}

int32_t TMainForm::AnswerRequest(TInstanceRequest request, const std::u16string& path)
{
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (IsTerminating() || IsHandlingEmergency() || m_closing || PrintingCommandLine() || !dispatcher)
        return 0;
    switch (request) {
    case TInstanceRequest::Restore:
        if (WindowState() == platform::wsMinimized)
            SetWindowState(platform::wsNormal);
        platform::App().BringToFront();
        return 0;
    case TInstanceRequest::CanOpen: {
        // A document dropped in the middle of a selection drag or a ruler drag would end it half done.
        const model::TDoc* active = dispatcher->ActiveDoc();
        const bool tracking = active && editing::IsTrackingMouse(*active);
        return Enabled() && !tracking && dispatcher->OpenDocuments().size() < MaxOpenDocuments ? 1 : 0;
    }
    case TInstanceRequest::OpenFile:
    case TInstanceRequest::OpenAndPrint: {
        if (!UsableHandedOverPath(path))
            return 0;
        model::TDoc* before = dispatcher->FindOpenDocument(path, true);
        bool opened = dispatcher->OpenPath(path);
        model::TDoc* doc = dispatcher->FindOpenDocument(path, true);
        platform::App().BringToFront();
        if (request == TInstanceRequest::OpenAndPrint && doc) {
            // A document that was open already is printed too, and stays open.
            ExecuteCommand(TCommandId::FilePrint, doc);
            if (!before)
                ExecuteCommand(TCommandId::FileClose, doc);
            opened = true;
        }
        return opened || (doc && doc == before) ? 1 : 0;
    }
    case TInstanceRequest::IsMinimised:
        return WindowState() == platform::wsMinimized ? 1 : 0;
    case TInstanceRequest::Minimise:
        SetWindowState(platform::wsMinimized);
        return 0;
    case TInstanceRequest::RunsWithoutSettings:
        return platform::HasCommandLineSwitch(platform::TSwitch::DontLoadSettings) &&
                       platform::HasCommandLineSwitch(platform::TSwitch::DontSaveSettings)
                   ? 1
                   : 0;
    }
    return 0;
}

int32_t TMainForm::AnswerInstanceRequest(TInstanceRequest request, const std::u16string& fileName)
{
    if (m_closing || IsTerminating())
        return 0;
    auto call = std::make_shared<TInstanceCall>();
    call->Request = request;
    call->Path = fileName;
    std::future<int32_t> answer = call->Answer.get_future();
    auto* held = new std::shared_ptr<TInstanceCall>(call);
    if (!host::PostMessage(Handle(), WM_INSTANCEREQUEST, TWParam(request), reinterpret_cast<TLParam>(held))) {
        delete held;
        return 0;
    }
    const bool opening = request == TInstanceRequest::OpenFile || request == TInstanceRequest::OpenAndPrint;
    const int timeout = opening ? platform::InstanceOpenTimeoutMs : platform::InstanceQueryTimeoutMs;
    if (answer.wait_for(std::chrono::milliseconds(timeout)) != std::future_status::ready)
        return 0;
    return answer.get();
}

// ---------------------------------------------------------------------------------------------
// End of start-up and closing

void TMainForm::EndOfStartup()
{
    m_startupFinished = true;
    GetCommandManager().SetClipboardDeferred(false);
    if (platform::HasCommandLineSwitch(platform::TSwitch::ShutDown)) {
        CloseMainWindow();
        return;
    }
    if (m_docBar)
        m_docBar->Invalidate();
    RequestUIUpdate();
    OfferPersonalizationAtFirstRun();
}

void TMainForm::FormCloseQuery(bool& canClose)
{
    if (platform::HasCommandLineSwitch(platform::TSwitch::ShutDown) || ClosingForDriveRemoval()) {
        canClose = true;
        return;
    }
    if (GetCommandManager().IsCustomizing()) {
        canClose = false;
        return;
    }
    TDocDispatcher* dispatcher = GetDocDispatcher();
    if (dispatcher && dispatcher->Project() && !dispatcher->Project()->WriteFile(*dispatcher)) {
        canClose = false;
        return;
    }
    if (TClipboardManager* clipboard = GetClipboardManager())
        clipboard->Shutdown();
    // The monthly reminder, only with an update host.
    if (canClose && IsUpdateCheckDue(platform::TodayDayNumber()))
        RunUpdateCheck();
    if (canClose && GetCommandManager().IsFullScreen())
        ExecuteCommand(TCommandId::FullScreen);
    m_closing = canClose;
}

} // namespace shell
