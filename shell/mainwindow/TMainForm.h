#pragma once

// The program's main window: the frame of the document windows with the
// document tab bar and the status bar; its timers, idle work, exception
// handler, message hook, interface refresh, and the requests of other copies.

#include "host/window/Messages.h"
#include "platform/system/RunningInstances.h"
#include "platform/ui/TForm.h"
#include "shell/ShellState.h"
#include "shell/UiRefresh.h"
#include "shell/documents/DocumentsWindow.h"

#include <atomic>
#include <map>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {
class Exception;
class TDropTarget;
struct TMsg;
} // namespace host
namespace model {
class TDoc;
}
namespace platform {
class TPopupMenu;
}

namespace shell {

class TDocBar;
class TCommandBarBand;
class TStatusBar;
enum class TStatusMessage : uint8_t;

/// A request of another copy (second copy hand-over), answered on the user-interface thread.
constexpr uint32_t WM_INSTANCEREQUEST = host::WM_USER + 1000;
/// Posted by the start-up once the documents are open: the timers and idle work may start.
constexpr uint32_t WM_ENDOFSTARTUP = host::WM_USER + 1020;
/// Posted once for the font-change messages of one change of the installed fonts.
constexpr uint32_t WM_FONTSCHANGED = host::WM_USER + 1021;
/// The smallest size of the main window at 96 dots per inch.
constexpr int32_t MainFormMinimumSize = 370;

/// The main window's timers.
namespace MainTimer {
constexpr uintptr_t Document = 1, FontCache = 2, SpellCheck = 9, SpellIndicator = 10, AutoScroll = 11,
                    Callback = 12, TabHover = 13, Periodic = 100;
}

/// The one main window, made at start-up and reached through `GetMainForm`.
class TMainForm final : public platform::TForm,
                        public platform::TInstanceRequestHandler,
                        public TDocumentsWindow {
public:
    explicit TMainForm(platform::TComponent* owner);
    ~TMainForm() override;
    const char* ClassName() const override;

    /// Builds the main menu and the popup menus of the bars.
    void CreateMenus();
    /// The installed fonts changed and every font was made again: the open documents are laid out
    /// again and the bars follow (the font manager tells it through the start-up's listener).
    void FontsChanged();
    /// The popup menu of a stored menu (CLIPBRD, TXTFMT, TABLE ...), made on first use, kept by the
    /// window and bound to the commands; its items' states are brought up to date on every call.
    platform::TPopupMenu* NamedPopupMenu(std::string_view name);
    /// Closes the window unless it is already closing; a refused close forgets the pending program.
    void CloseMainWindow();
    /// The caption: the application title, with the current project's name while one is open.
    void UpdateMainCaption() override;

    /// The requests of other copies (WM_INSTANCEREQUEST), on the user-interface thread.
    int32_t AnswerRequest(platform::TInstanceRequest request, const std::u16string& path);
    /// The same from the single-instance channel's thread: handed to the user-interface thread.
    int32_t AnswerInstanceRequest(platform::TInstanceRequest request,
                                  const std::u16string& fileName) override;

    /// The idle work (the application's OnIdle).
    void OnIdle();
    /// One tick of a main-window timer.
    void TimerTick(uintptr_t id);
    /// The application's exception handler.
    void HandleException(const host::Exception& error);
    /// The application's message hook: the edit messages become commands; true when handled.
    bool HandleAppMessage(host::TMsg& msg);

    /// Refreshes the status bar, the document bar and the caption from the active document.
    void UpdateUI();
    /// The nested save of the status message; only the outermost call saves and restores.
    void SaveStatusMessage();
    void RestoreStatusMessage();
    void BeginProgress(int32_t maximum, const std::u16string& text) override;
    void SetProgress(int32_t position) override;
    void EndProgress(bool fill) override;
    bool ProgressShown() const { return m_progressShown; }

    TStatusBar* StatusBar() const { return m_statusBar; }
    TDocBar* DocBar() const { return m_docBar; }
    TCommandBarBand* Band() const { return m_band; }
    /// Until WM_ENDOFSTARTUP the timers and the idle work do nothing.
    bool StartupFinished() const { return m_startupFinished; }
    /// The program's medium went away: the modified documents get recovery copies on this computer,
    /// then the program closes without asking and without writing its options.
    void ProgramMediumGone();
    /// What files dropped on the main window do.
    host::TDropTarget& FileDrops();
    /// The auto-scroll timer runs while a document window scrolls by itself.
    void SetAutoScrolling(bool on);
    /// The idle work's look at the desktop's light or dark setting after it changed: with the
    /// automatic colour mode, the mode follows it (not while the bars are customised).
    void FollowDesktopColorMode();
    /// Another document becomes active at the next idle pass.
    void ActivateLater(model::TDoc* doc) { m_docToActivate = doc; }
    /// With no document left, the keyboard goes to the document area when it was in the main window
    /// (a bar's box included) or nowhere, so that the program's keys start from there.
    void TakeKeyboardWithoutDocuments() override;
    platform::TForm* ActiveDocumentForm() const override { return GetActiveMDIChild(); }
    platform::TForm& Form() override { return *this; }

    void WndProc(platform::TMessage& message) override;

protected:
    void CreateWnd() override;
    void DestroyWindowHandle() override;
    /// The docked order: a tab bar on the command bars' side stands between them and the documents.
    void AlignControls(platform::TControl* changed, host::TRect& rect) override;

private:
    void LoadWordGroupsWhenIdle();
    void EndOfStartup();
    void FormCloseQuery(bool& canClose);
    void ApplicationActivated();
    void ApplicationDeactivated();
    void RunRecoveryCopies();
    void RefreshDocumentInBackground();
    void CountInBackground();
    /// The marking of identical text in the active document goes on, and the status bar says how
    /// many occurrences it found.
    void MarkOccurrencesInBackground();
    void ShowOccurrenceMessage(model::TDoc* doc);
    void CheckProgramMedium();
    void ShowHiddenCaret();
    void StartTimers();
    bool Silenced() const;

    class TFileDrops;
    std::unique_ptr<TFileDrops> m_fileDrops;
    bool m_fontChangePosted = false;
    bool m_settingsChanged = false;
    TStatusBar* m_statusBar = nullptr;
    TDocBar* m_docBar = nullptr;
    TCommandBarBand* m_band = nullptr;
    std::map<std::string, platform::TPopupMenu*, std::less<>> m_namedMenus;
    bool m_startupFinished = false;
    bool m_closing = false;
    bool m_progressShown = false;
    /// The status bar's message is the count of the marked occurrences.
    bool m_occurrenceMessage = false;
    std::atomic<bool> m_answering{false};
    int32_t m_statusSaveCount = 0;
    std::string m_savedStatusText;
    TStatusMessage m_savedStatusFlag{};
    int64_t m_lastRecoveryTime = 0;
    bool m_recoveryRunning = false;
    int64_t m_lastMediumCheck = 0;
    /// When the last counting slice ended (ShellTicks).
    int64_t m_lastCountSlice = INT64_MIN / 2;
    model::TDoc* m_docToActivate = nullptr;
    /// When the idle work first found the active window's caret hidden; 0 while it shows.
    int64_t m_caretHiddenSince = 0;
};

/// The main window; nullptr before it is made and after it is freed.
TMainForm* GetMainForm();

} // namespace shell
