/*
 * Implements top-level and nested forms: reading their stored layouts, turning border, icon and
 * style settings into window styles, hosting multiple-document children, and keeping a menu and
 * timers tied to the window. A layout is read under the Reading flag, which holds back visibility;
 * client sizes are likewise kept until ReadState has scaled the children. Settings that shape the
 * window are stored in fields and take effect when CreateParams runs, so changing one destroys or
 * recreates the window. What CreateWnd attaches to a window must be attached again for the next
 * one.
 */
#include "platform/ui/TForm.h"

#include "platform/dialogs/Menus.h"

#include "host/base/Numeric.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Mdi.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"
#include "platform/ui/UiInternal.h"

#include <algorithm>
#include <cstdio>

namespace platform {
using namespace graphics;

using namespace host;

TFocusLabel::~TFocusLabel() = default;

// Shared by all forms. Zero means that the text height has not been measured or set yet.
static int32_t& PinnedTextHeight()
{
    static int32_t height = 0;
    return height;
}

int32_t TForm::ScreenTextHeight()
{
    return PinnedTextHeight();
}

void TForm::SetScreenTextHeight(int32_t height)
{
    PinnedTextHeight() = height;
}

// Adapts DefMDIChildProc to the window procedure signature that carries an object pointer;
// CreateParams installs it for document children.
static TLResult MdiChildDefault(void*, THwnd hwnd, uint32_t msg, TWParam wParam, TLParam lParam)
{
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TForm::TForm(TComponent* owner) : TScrollingWinControl(owner)
{
    InitControlFramework();
    SetBounds(0, 0, 320, 240);
    SetControlStyle(cstyle::AcceptsControls | cstyle::CaptureMouse | cstyle::ClickEvents |
                    cstyle::DoubleClicks);
    // A control starts out visible, so a form has to be hidden explicitly; it appears only when
    // its layout or a caller shows it.
    SetVisible(false);
    SetColor(SystemColor(15));
    SetParentColor(false);
    SetAutoScroll(false);
    m_canvas.SetControl(this);
    App().AddForm(this);
    App().SyncWindowVisibility();
}

TForm::~TForm()
{
    if (HasApp())
        App().RemoveForm(this);
    if (m_formStyle != fsMDIChild && Visible())
        SetVisible(false);
    // The windows go while the object is still a TForm, so virtual calls reach the overrides here.
    // From a base destructor they would no longer do so.
    DestroyWindowTree();
    if (HasApp())
        App().SyncWindowVisibility();
    m_canvas.FreeHandle();
}

const char* TForm::ClassName() const
{
    return "TForm";
}

bool TForm::WantChildKey(TControl*, TMessage&)
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// Stored layouts

host::TStatus TForm::LoadStoredLayout(std::initializer_list<std::string_view> classLevels)
{
    std::vector<std::string_view> levels(classLevels.begin(), classLevels.end());
    // ClassName is virtual, so without explicit levels the layout of the most derived class is
    // looked up.
    if (levels.empty())
        levels.push_back(ClassName());
    if (PinnedTextHeight() == 0) {
        // Measured once, in the font of the first form that reads a layout.
        TCanvas canvas;
        canvas.SetHandle(&ScreenDC());
        canvas.SetFont(Font());
        // At least 1, because 0 would count as not measured and the next form would measure again.
        PinnedTextHeight() = std::max(1, canvas.TextHeight());
        canvas.SetHandle(nullptr);
    }
    host::TStatus result = host::TStatus::Ok();
    // Levels are read in the order given, each with its own reader, so a later layout can change
    // what an earlier one set. A level without a stored layout is skipped.
    for (std::string_view level : levels) {
        std::string_view text = FindStoredLayout(level);
        if (text.empty())
            continue;
        m_formState |= formstate::Reading;
        TLayoutReader reader(text, this);
        host::TStatus status = reader.Read();
        m_formState &= uint8_t(~formstate::Reading);
        const auto& read = reader.ReadComponents();
        // Components are told in reverse order of reading and the form comes last, so its own
        // Loaded runs when the others are done. This also happens after a failed read, before the
        // error ends the loop.
        for (size_t i = read.size(); i-- > 0;)
            if (read[i] != this)
                read[i]->Loaded();
        Loaded();
        if (!status) {
            std::fprintf(stderr, "%s\n", status.Error().Message.c_str());
            result = status;
            break;
        }
    }
    // SetVisible only recorded the wish during reading. The form is shown once, after the last
    // level, rather than while it is half built.
    if (m_formState & formstate::VisibleWhileReading) {
        m_formState &= uint8_t(~formstate::VisibleWhileReading);
        SetVisible(true);
    }
    return result;
}

void TForm::ReadState(TLayoutReader& reader)
{
    // Alignment stays off until ResumeAlign at the end, so children are not realigned against
    // sizes that are still being scaled.
    SuspendAlign();
    // Zero stands for a size the layout did not give; SetClientWidth and SetClientHeight fill
    // these in while the base class reads.
    m_keptClientWidth = 0;
    m_keptClientHeight = 0;
    TScrollingWinControl::ReadState(reader);
    const int32_t height = ScreenTextHeight();
    // Scaling is needed only if the screen's text height differs from the one the layout was made
    // for. With a screen height of 16 and a LayoutTextHeight of 13, a client width of 400 would
    // become 400 * 16 / 13, rounded to 492.
    const bool scale = height > 0 && height != LayoutTextHeight;
    if (scale) {
        ScaleScrollRanges(height, LayoutTextHeight);
        for (size_t i = ControlCount(); i-- > 0;)
            Control(i)->ScaleBounds(height, LayoutTextHeight);
        if (ScalingFlags() & scaling::Width)
            m_keptClientWidth = MulDiv(m_keptClientWidth, height, LayoutTextHeight);
        if (ScalingFlags() & scaling::Height)
            m_keptClientHeight = MulDiv(m_keptClientHeight, height, LayoutTextHeight);
    }
    // The two sizes are applied one after the other, each with the current value of the other
    // side, so a layout that gives only one leaves the other alone.
    if (m_keptClientWidth > 0)
        SetClientSize(m_keptClientWidth, ClientHeight());
    if (m_keptClientHeight > 0)
        SetClientSize(ClientWidth(), m_keptClientHeight);
    SetScalingFlags(0);
    // A ratio of 1 to 1 changes no size. For a nested form, ScaleBounds then just clears the
    // scaling flags.
    if (!scale)
        for (size_t i = ControlCount(); i-- > 0;)
            Control(i)->ScaleBounds(1, 1);
    ResumeAlign();
}

void TForm::Loaded()
{
    TScrollingWinControl::Loaded();
    if (!m_pendingActiveControl.empty()) {
        // A name that is not found, or that belongs to a windowless component, leaves the form
        // without an active control.
        m_activeControl = dynamic_cast<TWinControl*>(FindComponent(m_pendingActiveControl));
        m_pendingActiveControl.clear();
    }
    AfterLoad();
}

void TForm::AfterLoad()
{
    if (m_activeControl) {
        TWinControl* control = m_activeControl;
        // Emptied first and set again through SetActiveControl, so a control that cannot take
        // focus is not left behind as the active one.
        m_activeControl = nullptr;
        if (control->CanTakeFocus())
            SetActiveControl(control);
    }
    // A label without a focus control gets the component that directly follows it, if that is
    // windowed and not a label itself, so the component order matters. Writing `i + 1 < count`
    // also keeps an empty form from wrapping below zero.
    for (size_t i = 0; i + 1 < ComponentCount(); ++i) {
        auto* label = dynamic_cast<TFocusLabel*>(Component(i));
        if (!label || label->FocusControl())
            continue;
        auto* next = dynamic_cast<TWinControl*>(Component(i + 1));
        if (next && !dynamic_cast<TFocusLabel*>(next))
            label->SetFocusControl(next);
    }
}

static bool SetBorderStyleProperty(TForm& form, const TLayoutValue& value)
{
    // The index is cast straight to TBorderStyle, so the names must stand in the order of the
    // enumerators: "bsDialog" gives 3.
    static constexpr std::string_view names[] = {"bsNone",   "bsSingle",     "bsSizeable",
                                                 "bsDialog", "bsToolWindow", "bsSizeToolWin"};
    size_t index = 0;
    if (!LayoutEnumIndex(value, names, index))
        return false;
    form.SetBorderStyle(TBorderStyle(index));
    return true;
}

static bool SetFormStyleProperty(TForm& form, const TLayoutValue& value)
{
    // Must follow the order of TFormStyle for the same reason; "fsMDIForm" gives 2.
    static constexpr std::string_view names[] = {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
    size_t index = 0;
    if (!LayoutEnumIndex(value, names, index))
        return false;
    form.SetFormStyle(TFormStyle(index));
    return true;
}

static bool SetBorderIconsProperty(TForm& form, const TLayoutValue& value)
{
    static const TSetItem icons[] = {{"biSystemMenu", bordericon::biSystemMenu},
                                     {"biMinimize", bordericon::biMinimize},
                                     {"biMaximize", bordericon::biMaximize},
                                     {"biHelp", bordericon::biHelp}};
    uint32_t bits = 0;
    if (!LayoutSetBits(value, icons, bits))
        return false;
    form.SetBorderIcons(uint8_t(bits));
    return true;
}

static constexpr std::string_view FormEvents[] = {"OnActivate", "OnDeactivate", "OnClose", "OnCloseQuery",
                                                  "OnPaint"};

bool TForm::SetProperty(std::string_view name, const TLayoutValue& value)
{
    static const TPublishedProperty<TForm> properties[] = {
        {"ClientWidth", SetSizeProperty<TForm, &TForm::SetClientWidth>},
        {"ClientHeight", SetSizeProperty<TForm, &TForm::SetClientHeight>},
        {"KeyPreview", SetBoolProperty<TForm, &TForm::SetKeyPreview>},
        {"BorderStyle", SetBorderStyleProperty},
        {"FormStyle", SetFormStyleProperty},
        {"BorderIcons", SetBorderIconsProperty},
        // Resolved once the whole layout is read (Loaded): the control may come later in the text.
        {"ActiveControl",
         [](TForm& form, const TLayoutValue& v) {
             if (v.Kind != TLayoutValue::TKind::Identifier)
                 return false;
             form.m_pendingActiveControl = v.Text;
             return true;
         }},
    };
    // An empty result means the name is not in the table, and the search goes on. A false inside
    // it means the value was refused, and the base class is not asked.
    if (std::optional<bool> done = SetPublishedProperty<TForm>(properties, *this, name, value))
        return *done;
    if (IsOneOf(name, FormEvents))
        return BindLayoutEvent(this, name, value);
    return TScrollingWinControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// Properties

void TForm::SetClientWidth(int32_t value)
{
    // The size is only noted here, because the children and the text height scale are not settled
    // yet. The flag tells ReadState that the layout gave this size and that it must be scaled.
    if (ControlState() & cstate::ReadingState) {
        m_keptClientWidth = value;
        SetScalingFlags(uint8_t(ScalingFlags() | scaling::Width));
        return;
    }
    SetClientSize(value, ClientHeight());
}

void TForm::SetClientHeight(int32_t value)
{
    if (ControlState() & cstate::ReadingState) {
        m_keptClientHeight = value;
        SetScalingFlags(uint8_t(ScalingFlags() | scaling::Height));
        return;
    }
    SetClientSize(ClientWidth(), value);
}

void TForm::SetVisible(bool value)
{
    // The last value set during reading wins: a later false takes back an earlier true.
    if (m_formState & formstate::Reading) {
        if (value)
            m_formState |= formstate::VisibleWhileReading;
        else
            m_formState &= uint8_t(~formstate::VisibleWhileReading);
        return;
    }
    TScrollingWinControl::SetVisible(value);
}

void TForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TForm::SetBorderIcons(uint8_t icons)
{
    if (icons == m_borderIcons)
        return;
    m_borderIcons = icons;
    RecreateWindow();
}

void TForm::SetBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    // Automatic scrolling follows the border: on for the two sizeable styles, off for the rest. A
    // value set earlier with SetAutoScroll is overwritten.
    SetAutoScroll(style == bsSizeable || style == bsSizeToolWin);
    RecreateWindow();
}

void TForm::SetFormStyle(TFormStyle style)
{
    if (style == m_formStyle)
        return;
    // The old window is taken down before the field changes, since creation reads m_formStyle to
    // choose the styles, the window procedure and the way the window is made.
    DestroyWindowTree();
    m_formStyle = style;
    if (style == fsMDIChild)
        SetVisible(true);
    RefreshShowingFromTop();
}

void TForm::SetWindowState(TWindowState state)
{
    // Stored even without a window; CreateParams later turns it into the initial minimized or
    // maximized style.
    m_windowState = state;
    if (Showing() && HasWindow())
        ShowWindow(Handle(), state == wsNormal      ? SW_SHOWNORMAL
                             : state == wsMinimized ? SW_MINIMIZE
                                                    : SW_SHOWMAXIMIZED);
}

void TForm::SetKeepPosition(bool keep)
{
    if (keep)
        m_formState |= formstate::KeepPosition;
    else
        m_formState &= uint8_t(~formstate::KeepPosition);
}

// ---------------------------------------------------------------------------------------------
// Windows

void TForm::CreateParams(TCreateParams& params)
{
    TScrollingWinControl::CreateParams(params);
    // Without any parent the form is a top-level window: the application's window becomes its
    // owner, and the child-only style bits are removed.
    if (!Parent() && ForeignParent() == NullHwnd) {
        params.OwnerWindow = App().Handle();
        params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    }
    params.WindowClass.Style = CS_DBLCLKS;
    TBorderStyle style = m_borderStyle;
    // A document child cannot go without a frame, so these two styles are treated as sizeable.
    // Only the local copy changes; m_borderStyle keeps what was set.
    if (m_formStyle == fsMDIChild && (style == bsNone || style == bsDialog))
        style = bsSizeable;
    uint8_t icons = m_borderIcons;
    switch (style) {
    case bsNone:
        if (!Parent() && ForeignParent() == NullHwnd)
            params.Style |= WS_POPUP;
        icons = 0;
        break;
    case bsSingle:
    case bsToolWindow:
        params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        params.Style |= WS_POPUP | WS_CAPTION;
        params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        params.WindowClass.Style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
        // The mask works on the local copy, so minimize and maximize are dropped for this window
        // while m_borderIcons still holds them for a later change of style.
        icons &= bordericon::biSystemMenu | bordericon::biHelp;
        break;
    }
    if (style == bsToolWindow || style == bsSizeToolWin) {
        params.ExStyle |= WS_EX_TOOLWINDOW;
        icons &= bordericon::biSystemMenu;
    }
    if (style == bsDialog || style == bsToolWindow || style == bsSizeToolWin) {
        // These styles never start minimized or maximized. The stored state itself is reset, so it
        // does not come back when the border style changes later.
        m_windowState = wsNormal;
    } else if (!(m_formStyle == fsMDIChild && !(icons & bordericon::biSystemMenu))) {
        // A document child without a system menu does not get here, so it has neither size boxes
        // nor an initial minimized or maximized state.
        if (icons & bordericon::biMinimize)
            params.Style |= WS_MINIMIZEBOX;
        if (icons & bordericon::biMaximize)
            params.Style |= WS_MAXIMIZEBOX;
        if (m_windowState == wsMinimized)
            params.Style |= WS_MINIMIZE;
        else if (m_windowState == wsMaximized)
            params.Style |= WS_MAXIMIZE;
    }
    if (icons & bordericon::biSystemMenu)
        params.Style |= WS_SYSMENU;
    if (icons & bordericon::biHelp)
        params.ExStyle |= WS_EX_CONTEXTHELP;
    if (m_formStyle == fsMDIChild) {
        params.Style &= ~WS_POPUP;
        params.WindowClass.Proc = {&MdiChildDefault, nullptr};
    }
}

void TForm::CreateWindowHandle(const TCreateParams& params)
{
    TForm* main = HasApp() ? App().MainForm() : nullptr;
    // The document area must exist already to create a child in it. Without a main form that has
    // one, the form is created like any other window.
    if (m_formStyle == fsMDIChild && main && main->ClientWindow() != NullHwnd) {
        TMdiCreateStruct create;
        create.ClassName = params.ClassName;
        create.Title = params.Caption;
        create.X = params.X;
        create.Y = params.Y;
        create.Width = params.Width;
        create.Height = params.Height;
        create.Style = params.Style;
        create.Param = reinterpret_cast<TLParam>(params.CreateData);
        // SendMessage returns only after the child has been created, so passing a pointer to the
        // local structure is enough.
        SendMessage(main->ClientWindow(), WM_MDICREATE, 0, reinterpret_cast<TLParam>(&create));
        // Remembered because the window must be destroyed the way it was made, and m_formStyle may
        // have changed by then.
        m_formState |= formstate::CreatedAsMdiChild;
        return;
    }
    TScrollingWinControl::CreateWindowHandle(params);
}

TLResult TForm::ClientEntry(void* object, THwnd hwnd, uint32_t msg, TWParam wParam, TLParam lParam)
{
    auto* form = static_cast<TForm*>(object);
    // The document area is filled with the form's own brush; returning 1 tells the system that the
    // background is done.
    if (msg == WM_ERASEBKGND) {
        if (auto* dc = reinterpret_cast<TDeviceContext*>(wParam)) {
            TRect client;
            host::GetClientRect(hwnd, client);
            dc->FillRect(client, form->Brush().Handle());
        }
        return 1;
    }
    TLResult result = CallWindowProc(form->m_clientPreviousProc, hwnd, msg, wParam, lParam);
    // The empty client area lets the mouse through to the frame.
    if (msg == WM_NCHITTEST && result == HTCLIENT)
        result = HTTRANSPARENT;
    return result;
}

void TForm::SetMenu(TMainMenu* menu)
{
    if (m_menu == menu)
        return;
    // The old menu is fully released before the pointer changes: no free notification, no window
    // and no entry in the popup list.
    if (m_menu) {
        RemoveFreeNotification(m_menu);
        if (HasWindow())
            m_menu->AttachTo(NullHwnd);
        PopupList().Remove(m_menu);
    }
    m_menu = menu;
    if (!menu)
        return;
    FreeNotification(menu);
    PopupList().Add(menu);
    // Without a window the menu waits for CreateWnd to attach it. A document child does not attach
    // its menu in either place.
    if (HasWindow() && m_formStyle != fsMDIChild)
        menu->AttachTo(Handle());
}

void TForm::Notification(TComponent* component, TOperation operation)
{
    TScrollingWinControl::Notification(component, operation);
    // The menu is not owned, so the pointer is dropped when the menu is freed; otherwise the next
    // CreateWnd would use a dead object.
    if (operation == TOperation::Remove && component == static_cast<TComponent*>(m_menu))
        m_menu = nullptr;
}

void TForm::CreateWnd()
{
    TScrollingWinControl::CreateWnd();
    if (!HasWindow())
        return;
    ApplyAcceleratorOption(*this);
    if (m_menu && m_formStyle != fsMDIChild)
        m_menu->AttachTo(Handle());
    // The zeros for position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the
    // stacking order changes.
    if (m_formStyle == fsStayOnTop)
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (m_formStyle == fsMDIForm) {
        TClientCreateStruct create;
        create.FirstChildId = 0xFF00;
        TRect client = GetClientRect();
        m_clientWindow = CreateWindowEx(WS_EX_CLIENTEDGE, u"MDICLIENT", u"", 0x56030001, 0, 0, client.Width(),
                                        client.Height(), Handle(), 0, &create);
        if (m_clientWindow != NullHwnd) {
            // ClientEntry takes over the document area's messages with this form as its object,
            // and the previous procedure is kept to handle the rest.
            m_clientPreviousProc = SetWindowProc(m_clientWindow, {&TForm::ClientEntry, this});
            // The children were aligned while the window was made, before the document area
            // existed: it takes the room they leave now, not the whole client area.
            Realign();
        }
    }
}

void TForm::DestroyWindowHandle()
{
    // Timers are killed while the handle is still valid. Their ids are forgotten too, so a later
    // StopTimer does nothing for them.
    for (uintptr_t id : m_timers)
        KillTimer(Handle(), id);
    m_timers.clear();
    TForm* main = HasApp() ? App().MainForm() : nullptr;
    // The document area destroys a child it created, but only while that area still exists. In
    // other cases, including the main form itself, the window is destroyed directly.
    if ((m_formState & formstate::CreatedAsMdiChild) && main && main != this &&
        main->ClientWindow() != NullHwnd && IsWindow(main->ClientWindow())) {
        SendMessage(main->ClientWindow(), WM_MDIDESTROY, TWParam(uint32_t(Handle())), 0);
    } else {
        DestroyWindow(Handle());
    }
    m_formState &= uint8_t(~formstate::CreatedAsMdiChild);
    // The document area is a child window and goes with the form; clearing the handle sends
    // DefaultHandler back to the base class.
    m_clientWindow = NullHwnd;
}

void TForm::DefaultHandler(TMessage& message)
{
    const uint32_t msg = message.Msg;
    const bool colour = (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) ||
                        (msg >= XN_BASE + WM_CTLCOLORMSGBOX && msg <= XN_BASE + WM_CTLCOLORSTATIC);
    // DefFrameProc would answer WM_SIZE by stretching the document area over the whole client
    // area, while AlignControls gives it only what the aligned children leave. Colour messages,
    // plain or offset by XN_BASE, also go to the base class.
    if (HasWindow() && m_clientWindow != NullHwnd && msg != WM_SIZE && !colour) {
        message.Result = DefFrameProc(Handle(), m_clientWindow, msg, message.WParam, message.LParam);
        return;
    }
    TScrollingWinControl::DefaultHandler(message);
}

void TForm::AlignControls(TControl* changed, TRect& rect)
{
    // The base class must run first: it places the children and reduces the rectangle to the room
    // left over, which the document area then fills.
    TScrollingWinControl::AlignControls(changed, rect);
    if (m_clientWindow != NullHwnd)
        SetWindowPos(m_clientWindow, HWND_BOTTOM, rect.Left, rect.Top, rect.Width(), rect.Height(),
                     SWP_NOCOPYBITS | SWP_NOACTIVATE);
}

void TForm::SetParent(TWinControl* parent)
{
    TWinControl* old = Parent();
    if (parent == old)
        return;
    // A top-level window and a child window are created with different styles, so the old one is
    // destroyed before the form gets its first parent.
    if (parent && !old)
        DestroyWindowTree();
    TScrollingWinControl::SetParent(parent);
    // On the way back to top level the window is rebuilt at once if the form is showing. A move
    // from one parent to another needs neither step.
    if (!parent && old && Showing()) {
        DestroyWindowTree();
        RefreshShowingFromTop();
    }
}

void TForm::ScaleBounds(int32_t multiplier, int32_t divisor)
{
    if (multiplier == divisor) {
        SetScalingFlags(0);
        return;
    }
    SuspendAlign();
    ScaleScrollRanges(multiplier, divisor);
    for (size_t i = ControlCount(); i-- > 0;)
        Control(i)->ScaleBounds(multiplier, divisor);
    // The client area is scaled, not the outer bounds, so the frame keeps its thickness. At 3 to
    // 2, a client area of 320 by 240 becomes 480 by 360.
    SetClientSize(MulDiv(ClientWidth(), multiplier, divisor), MulDiv(ClientHeight(), multiplier, divisor));
    Font().SetSize(MulDiv(Font().Size(), multiplier, divisor));
    SetScalingFlags(0);
    ResumeAlign();
}

void TForm::PaintWindow(TDeviceContext* dc)
{
    m_canvas.SetHandle(dc);
    // OnPaint may free the form, and the canvas is a member of it, so the context is taken off
    // only if the form survived.
    TControlWatch watch(this);
    Paint();
    if (watch.Alive())
        m_canvas.SetHandle(nullptr);
}

void TForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

// ---------------------------------------------------------------------------------------------
// Multiple documents

TForm* TForm::GetActiveMDIChild() const
{
    if (m_formStyle != fsMDIForm || m_clientWindow == NullHwnd)
        return nullptr;
    // With no active child the window is null, and the cast then yields null as well.
    THwnd active = ParamToHwnd(SendMessage(m_clientWindow, WM_MDIGETACTIVE, 0, 0));
    return dynamic_cast<TForm*>(ControlOfWindow(active));
}

size_t TForm::GetMDIChildCount() const
{
    if (m_formStyle != fsMDIForm || !HasApp())
        return 0;
    size_t count = 0;
    // Counts the document children of the whole application, since they are found by style and not
    // by parent.
    for (TForm* form : App().Forms())
        count += form->FormStyle() == fsMDIChild ? 1 : 0;
    return count;
}

TForm* TForm::GetMDIChild(size_t index) const
{
    if (m_formStyle != fsMDIForm || !HasApp())
        return nullptr;
    for (TForm* form : App().Forms()) {
        if (form->FormStyle() != fsMDIChild)
            continue;
        // The index counts down over document children only: with a normal form, child A and child
        // B in the list, index 1 passes A and returns B.
        if (index == 0)
            return form;
        --index;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Timers

void TForm::StartTimer(uintptr_t id, uint32_t intervalMs)
{
    // A timer that could not be started is not recorded.
    if (SetTimer(GetHandle(), id, intervalMs) == 0)
        return;
    // Starting an id again replaces the running timer on the same window, so the id is listed
    // once.
    if (std::find(m_timers.begin(), m_timers.end(), id) == m_timers.end())
        m_timers.push_back(id);
}

void TForm::StopTimer(uintptr_t id)
{
    // Only ids started through StartTimer are stopped; an unknown id is ignored.
    auto it = std::find(m_timers.begin(), m_timers.end(), id);
    if (it == m_timers.end())
        return;
    m_timers.erase(it);
    if (HasWindow())
        KillTimer(Handle(), id);
}

} // namespace platform
