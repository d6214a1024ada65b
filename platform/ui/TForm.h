#pragma once

#include "host/base/TResult.h"
#include "model/MessageResults.h"
#include "platform/ui/TControlCanvas.h"
#include "platform/ui/TScrollingWinControl.h"
#include "platform/ui/WindowState.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace platform {

enum class TBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TBorderStyle;
enum class TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using enum TFormStyle;
enum class TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

/// The border icons, a set.
namespace bordericon {
constexpr uint8_t biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;
}

/// The result of a modal run: the model's, shared with the message boxes. Inside form classes the member
/// function ModalResult() hides the type's plain name: declarations there spell it platform::ModalResult.
using model::ModalResult;

/// FormState bits.
namespace formstate {
constexpr uint8_t Reading = 1, VisibleWhileReading = 2, ShowingChange = 4, Modal = 8,
                  CreatedAsMdiChild = 0x10, KeepPosition = 0x20, CentreOnShow = 0x40, Closing = 0x80;
}

using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;

/// A label that hands the focus of its mnemonic to another control (the labels implement it).
class TMainMenu;

class TFocusLabel {
public:
    virtual ~TFocusLabel();
    virtual TWinControl* FocusControl() const = 0;
    virtual void SetFocusControl(TWinControl* control) = 0;
};

/// A top-level window of the program: the main window, the document windows, every dialog and floating
/// panel. It reads its stored layout, scaled to the screen's text height; turns its border style into
/// window styles; runs modal loops; decides what closing does; tracks its active control and moves the
/// focus with enter and exit notifications; and keeps window timers.
class TForm : public TScrollingWinControl {
public:
    /// A form without stored layout (the base of every form); derived classes read theirs with
    /// LoadStoredLayout at the end of their constructor.
    explicit TForm(TComponent* owner);
    ~TForm() override;
    const char* ClassName() const override;

    /// Asked before a child handles a key message; true consumes it.
    virtual bool WantChildKey(TControl* control, TMessage& message);
    virtual void AfterLoad();

    TWinControl* ActiveControl() const { return m_activeControl; }
    void SetActiveControl(TWinControl* control);
    uint8_t BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(uint8_t icons);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style);
    /// The form's own menu bar (not owned; forgotten when it is freed). The form hands the bar's
    /// messages to the menus and its menu key opens it.
    TMainMenu* Menu() const { return m_menu; }
    void SetMenu(TMainMenu* menu);
    void Notification(TComponent* component, TOperation operation) override;
    TWindowState WindowState() const { return m_windowState; }
    void SetWindowState(TWindowState state);
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool value) { m_keyPreview = value; }
    bool Active() const { return m_active; }
    platform::ModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(platform::ModalResult value) { m_modalResult = value; }
    uint8_t FormState() const { return m_formState; }
    void SetKeepPosition(bool keep);
    bool ShowTopMostInactive() const { return m_showTopMostInactive; }
    void SetShowTopMostInactive(bool value) { m_showTopMostInactive = value; }
    host::THwnd ClientWindow() const { return m_clientWindow; }
    TControlCanvas& Canvas() { return m_canvas; }

    void SetClientWidth(int32_t value);
    void SetClientHeight(int32_t value);
    void SetVisible(bool value) override;
    void Show();
    /// Where a top-level window of client rectangle `bounds` goes so that it and the frame the
    /// desktop draws around it (`frame`: left, top, right, bottom widths) lie inside `area`: moved
    /// up or left (then down or right when it is larger than the area, so its title stays in
    /// sight), and, when `shrink`, made smaller to fit.
    static host::TRect FitIntoArea(host::TRect bounds, host::TRect frame, host::TRect area, bool shrink);

    // Focus
    void FocusWindow();
    void SetActive(bool active);
    void FocusChild(TWinControl* control);
    void SetFocus() override;
    void ForgetFocus(TWinControl* control, bool removing);
    /// The focus change of the form: exit and enter notifications along the path; false refuses it.
    bool MoveFocusTo(TWinControl* control);
    void CancelModes(TControl* sender);
    TWinControl* FocusedControl() const { return m_focusedControl; }
    /// Tab and arrow navigation of XM_DIALOGKEY; true when the key moved the focus.
    bool NavigationKey(TMessage& message);
    /// The first editable tab stop (else the first tab stop) becomes the active control.
    void FocusFirstField();

    // Multiple documents
    TForm* GetActiveMDIChild() const;
    size_t GetMDIChildCount() const;
    TForm* GetMDIChild(size_t index) const;

    // Timers
    void StartTimer(uintptr_t id, uint32_t intervalMs);
    void StopTimer(uintptr_t id);

    // Modal runs and closing
    platform::ModalResult ShowModal();
    void Close();
    bool CloseQuery();
    /// Posts XM_RELEASE: the form frees itself once the message arrives.
    void Release();

    virtual void Activate();
    virtual void Deactivate();
    virtual void Paint();
    void ScaleBounds(int32_t multiplier, int32_t divisor) override;
    void SetParent(TWinControl* parent) override;
    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    void AlignControls(TControl* changed, host::TRect& rect) override;
    void PaintWindow(host::TDeviceContext* dc) override;
    bool PaintsItself() const override { return true; }
    void ReadState(TLayoutReader& reader) override;
    void Loaded() override;
    bool SetProperty(std::string_view name, const TLayoutValue& value) override;

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnPaint;

    /// The screen's text height: the height of "A" in the first form's canvas font, measured when the
    /// first stored layout is read; layouts are written for 13.
    static int32_t ScreenTextHeight();
    /// Pins the screen text height (0 measures it again), for tests.
    static void SetScreenTextHeight(int32_t height);
    static constexpr int32_t LayoutTextHeight = 13;

protected:
    /// Reads the stored layouts of the class levels named (base first; empty: this class's name).
    host::TStatus LoadStoredLayout(std::initializer_list<std::string_view> classLevels = {});
    void CreateParams(TCreateParams& params) override;
    void CreateWindowHandle(const TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWindowHandle() override;

private:
    void CloseModal();
    void ShowingChanged();
    /// Before the form shows: it and its desktop frame are kept inside the work area.
    void FitIntoWorkArea();
    void OnSize(TMessage& message);
    static host::TLResult ClientEntry(void* object, host::THwnd hwnd, uint32_t msg, host::TWParam wParam,
                                      host::TLParam lParam);

    TWinControl* m_activeControl = nullptr;
    TWinControl* m_focusedControl = nullptr;
    uint8_t m_borderIcons = bordericon::biSystemMenu | bordericon::biMinimize | bordericon::biMaximize;
    TBorderStyle m_borderStyle = bsDialog;
    TWindowState m_windowState = wsNormal;
    uint8_t m_restoreState = 0;
    bool m_keyPreview = false;
    bool m_active = false;
    TFormStyle m_formStyle = fsNormal;
    TMainMenu* m_menu = nullptr;
    TControlCanvas m_canvas;
    platform::ModalResult m_modalResult = platform::ModalResult::None;
    host::THwnd m_clientWindow{};
    int32_t m_keptClientWidth = 0;
    int32_t m_keptClientHeight = 0;
    host::TWndProc m_clientPreviousProc;
    std::vector<uintptr_t> m_timers;
    bool m_showTopMostInactive = false;
    uint8_t m_formState = 0;
    std::string m_pendingActiveControl;
};

/// Registers the framework's own classes with the stored-layout reader.
void RegisterFrameworkClasses();

} // namespace platform
