/*
 * Wraps the system's COMBOBOX window: items and selection live in that window while it exists and
 * in m_saved and m_pendingIndex while it does not. CreateWnd moves them in and hooks the edit and
 * list parts; DestroyWnd takes them out and unhooks. Messages of the parts arrive through EditHook
 * and ListHook and meet in ComboWndProc, which swallows them or passes them to the part's previous
 * procedure. The box's notifications come through Dispatch to Notification, where an open list's
 * life is followed from drop-down to choice or cancel. Handlers may destroy the box, so code that
 * runs them holds a TControlWatch and checks it before touching members again.
 */
#include "platform/controls/TComboBox.h"

#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "model/Units.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <algorithm>

namespace platform {
using namespace host;
using namespace graphics;

/// Set while a browsing cancelled with the keys is undone, so that the choice it reports is not taken
/// for a new one.
static bool& ResettingSelection()
{
    static bool resetting = false;
    return resetting;
}

// ---------------------------------------------------------------------------------------------
// The items

static constexpr TItemMessages ComboBoxMessages = {CB_GETCOUNT,     CB_GETLBTEXTLEN, CB_GETLBTEXT,
                                                   CB_INSERTSTRING, CB_ADDSTRING,    CB_DELETESTRING,
                                                   CB_GETITEMDATA,  CB_SETITEMDATA};

TComboBoxStrings::TComboBoxStrings(TComboBox& combo, TStringList& saved)
    : TWindowStrings(combo, saved, ComboBoxMessages), m_combo(combo)
{
}

void TComboBoxStrings::Clear()
{
    // Without a window the items are in the saved list, so that is what gets emptied.
    const THwnd hwnd = m_combo.GetHandle();
    if (hwnd == NullHwnd) {
        m_saved.Clear();
        return;
    }
    // CB_RESETCONTENT empties the edit field along with the list, so the text is read before it
    // and written back after.
    const std::u16string text = m_combo.GetWideCaption();
    SendMessage(hwnd, CB_RESETCONTENT, 0, 0);
    SetWindowText(hwnd, text);
    m_combo.Update();
}

// ---------------------------------------------------------------------------------------------
// The combo box

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner), m_items(std::make_unique<TComboBoxStrings>(*this, m_saved))
{
    SetBounds(0, 0, 145, 25);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(SystemColor(5));
    SetControlStyle(cstyle::CaptureMouse | cstyle::DoubleClicks | cstyle::FixedHeight);
    m_canvas.SetControl(this);
}

TComboBox::~TComboBox()
{
    // Both steps belong in this destructor: once it ends, the members and overrides of this class
    // are gone, and messages sent while the windows are destroyed could no longer reach them.
    m_canvas.FreeHandle();
    DestroyWindowTree();
}

const char* TComboBox::ClassName() const
{
    return "TComboBox";
}

void TComboBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    BaseOnSystemClass(params, ComboBoxClass);
    // CBS_HASSTRINGS makes the window store the item texts even for the owner-drawn styles, which
    // lets Items() read them back in any style.
    params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
    params.ExStyle |= WS_EX_CLIENTEDGE;
    switch (m_style) {
    case csDropDown:
        params.Style |= CBS_DROPDOWN;
        break;
    case csSimple:
        params.Style |= CBS_SIMPLE;
        break;
    case csDropDownList:
        params.Style |= CBS_DROPDOWNLIST;
        break;
    // The owner-drawn styles build on CBS_DROPDOWNLIST and so have no edit field; CreateWnd hooks
    // nothing for them.
    case csOwnerDrawFixed:
        params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
        break;
    case csOwnerDrawVariable:
        params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE;
        break;
    }
    if (m_sorted)
        params.Style |= CBS_SORT;
}

void TComboBox::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!HasWindow())
        return;
    // Items go in before the selection, because CB_SETCURSEL fails for an index the list does not
    // hold yet.
    m_items->RestoreItems();
    if (m_pendingIndex >= 0) {
        SendMessage(Handle(), CB_SETCURSEL, TWParam(m_pendingIndex), 0);
        // The index has been handed over; from here on the window holds the selection and
        // ItemIndex asks it.
        m_pendingIndex = -1;
    }
    m_editWindow = m_listWindow = NullHwnd;
    if (m_style == csDropDown || m_style == csSimple) {
        TComboBoxInfo info;
        if (SendMessage(Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<TLParam>(&info))) {
            // An Edit handle equal to the box's own means there is no separate field. Hooking it
            // would put EditHook on the box itself.
            m_editWindow = info.Edit != Handle() ? info.Edit : NullHwnd;
            m_listWindow = info.List;
        }
        if (m_editWindow != NullHwnd) {
            // The returned procedure must be kept: ComboWndProc forwards to it and DestroyWnd puts
            // it back.
            m_editPrevious = SetWindowProc(m_editWindow, {&TComboBox::EditHook, this});
            // The last argument carries both widths, so 0 removes the left and the right margin.
            SendMessage(m_editWindow, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        }
        if (m_listWindow != NullHwnd)
            m_listPrevious = SetWindowProc(m_listWindow, {&TComboBox::ListHook, this});
    }
}

void TComboBox::DestroyWnd()
{
    // Must come before the base call destroys the window that holds the items. With item 3
    // selected, m_pendingIndex becomes 3 and the next CreateWnd selects it again; with no items
    // there is no index worth keeping.
    if (m_items->SaveItems() > 0)
        m_pendingIndex = int32_t(SendMessage(Handle(), CB_GETCURSEL, 0, 0));
    // The parts may already be gone by now, hence the IsWindow test before the old procedure is
    // put back.
    if (m_editWindow != NullHwnd && IsWindow(m_editWindow))
        SetWindowProc(m_editWindow, m_editPrevious);
    if (m_listWindow != NullHwnd && IsWindow(m_listWindow))
        SetWindowProc(m_listWindow, m_listPrevious);
    m_editWindow = m_listWindow = NullHwnd;
    TWinControl::DestroyWnd();
}

void TComboBox::Loaded()
{
    TWinControl::Loaded();
    // Scales the stored height in place, so calling this twice would scale it twice. A height set
    // after loading is taken as it is.
    m_itemHeight = model::ScaleByUIFont(m_itemHeight);
}

void TComboBox::Clear()
{
    SetWideCaption(u"");
    Items().Clear();
}

int32_t TComboBox::ItemIndex()
{
    if (!HasWindow())
        return m_pendingIndex;
    return int32_t(SendMessage(Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int32_t index)
{
    if (GetHandle() == NullHwnd) {
        // Kept until CreateWnd can apply it; ItemIndex reports it in the meantime.
        m_pendingIndex = index;
        return;
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so a selection set from code runs neither Click nor
    // Change.
    if (ItemIndex() != index)
        SendMessage(Handle(), CB_SETCURSEL, TWParam(index), 0);
}

std::u16string TComboBox::SelectedTextW()
{
    return Items().SelectedTextW(ItemIndex());
}

std::string TComboBox::SelectedText()
{
    return Utf16ToUtf8(SelectedTextW());
}

uintptr_t TComboBox::GetSelectedObject()
{
    return Items().SelectedObject(ItemIndex());
}

void TComboBox::SetSelectedObject(uintptr_t object)
{
    SetItemIndex(Items().IndexOfObject(object));
}

bool TComboBox::DroppedDown()
{
    return HasWindow() && SendMessage(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TComboBox::SetDroppedDown(bool value)
{
    if (GetHandle() != NullHwnd)
        SendMessage(Handle(), CB_SHOWDROPDOWN, value ? 1 : 0, 0);
}

void TComboBox::SetSelLength(int32_t length)
{
    if (GetHandle() == NullHwnd)
        return;
    uint32_t start = 0, end = 0;
    // Only the start is used afterwards; the edit field's own answer, when there is one, replaces
    // the box's. With the selection starting at 3 and a length of 4, the new selection runs from 3
    // to 7.
    SendMessage(Handle(), CB_GETEDITSEL, reinterpret_cast<TWParam>(&start), reinterpret_cast<TLParam>(&end));
    if (m_editWindow != NullHwnd)
        SendMessage(m_editWindow, EM_GETSEL, reinterpret_cast<TWParam>(&start),
                    reinterpret_cast<TLParam>(&end));
    SendMessage(Handle(), CB_SETEDITSEL, 0, MakeLParam(int32_t(start), int32_t(start) + length));
}

void TComboBox::SetSelTextW(std::u16string_view text)
{
    if (m_style != csDropDown && m_style != csSimple)
        return;
    if (GetHandle() == NullHwnd || m_editWindow == NullHwnd)
        return;
    // EM_REPLACESEL needs a zero-terminated string, which a string_view does not promise. The 0
    // passed with it means the edit field cannot undo the replacement.
    const std::u16string copy(text);
    SendMessage(m_editWindow, EM_REPLACESEL, 0, reinterpret_cast<TLParam>(copy.c_str()));
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    // Set even when the style stays the same, so it has to come before the early return.
    SetControlStyle(uint16_t(ControlStyle() | cstyle::FixedHeight));
    if (value == m_style)
        return;
    m_style = value;
    // The list type is fixed when the window is created, so a change needs a new window. Items and
    // selection survive through DestroyWnd and CreateWnd.
    RecreateWindow();
}

void TComboBox::SetSorted(bool value)
{
    if (value == m_sorted)
        return;
    m_sorted = value;
    RecreateWindow();
}

int32_t TComboBox::ItemHeight()
{
    // Owner-drawn styles answer with the stored height, the starting value for MeasureItem; the
    // others ask the window for its real one.
    if (m_style == csOwnerDrawFixed || m_style == csOwnerDrawVariable || !HasWindow())
        return m_itemHeight;
    return int32_t(SendMessage(Handle(), CB_GETITEMHEIGHT, 0, 0));
}

void TComboBox::SetItemHeight(int32_t value)
{
    // Zero and negative heights are ignored and the old value stays.
    if (value > 0)
        m_itemHeight = value;
}

TWheelKind TComboBox::WheelKind() const
{
    // Asks the window directly because DroppedDown() is not const. An open list scrolls itself
    // with the wheel.
    return HasWindow() && SendMessage(Handle(), CB_GETDROPPEDSTATE, 0, 0) ? TWheelKind::SelfScrolling
                                                                          : TWheelKind::None;
}

void TComboBox::Change()
{
    // Changed() may run code that destroys the box, and OnChange is a member of it.
    TControlWatch watch(this);
    Changed();
    if (watch.Alive() && OnChange)
        OnChange(this);
}

void TComboBox::DropDown()
{
    TCanvas canvas;
    canvas.SetHandle(&ScreenDC());
    // Measures with the main form's font when there is one, otherwise with the box's own.
    canvas.SetFont(HasApp() && App().MainForm() ? App().MainForm()->Font() : Font());
    int32_t widest = 0;
    const int32_t count = Items().Count();
    for (int32_t i = 0; i < count; ++i)
        widest = std::max(widest, canvas.TextWidthW(Items().GetW(i)));
    canvas.SetHandle(nullptr);
    // The list is as wide as its longest text plus a small margin, but never narrower than the
    // box. At 96 DPI, a widest text of 200 with 31 items and a limit of 30 gives 206 plus the
    // scroll bar; a widest text of 100 gives 106, so a box 145 wide keeps 145.
    int32_t width = widest + ScaleFrom96DPI(6);
    if (count > DropDownCount)
        width += VScrollWidth();
    m_droppedWidth = std::max(width, Width());
    SendMessage(Handle(), CB_SETDROPPEDWIDTH, TWParam(m_droppedWidth), 0);
    if (OnDropDown)
        OnDropDown(this);
}

void TComboBox::DrawItem(int32_t index, const TRect& rect, TOwnerDrawState state)
{
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    m_canvas.FillRect(rect);
    // The index can be -1 when an empty box is drawn; then only the background is filled.
    if (index >= 0 && index < Items().Count())
        m_canvas.TextOutW(rect.Left + 2, rect.Top, Items().GetW(index));
}

void TComboBox::MeasureItem(int32_t index, int32_t& height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, index, height);
}

void TComboBox::DrawItemMessage(TMessage& message)
{
    PaintOwnerDrawnItem(
        *this, m_canvas, message,
        [this](int32_t index, const TRect& rect, uint32_t state) { DrawItem(index, rect, state); },
        [](uint32_t state) { return (state & ODS_FOCUS) != 0; });
}

/// The keys held while the selection moved: the open list is being browsed with them.
static bool BrowsingKeyHeld()
{
    // The high bit of GetKeyState means the key was down when the current message was taken from
    // the queue.
    for (uint32_t key : {vk::Down, vk::Up, vk::Home, vk::End, vk::Prior, vk::Next})
        if (GetKeyState(int32_t(key)) & 0x8000)
            return true;
    return false;
}

void TComboBox::Notification(TMessage& message)
{
    switch (HighWordU(TLParam(message.WParam))) {
    case CBN_SELCHANGE:
        // Only marks the move as browsing. Nothing is reported until the list ends with
        // CBN_SELENDOK or CBN_SELENDCANCEL.
        if (DroppedDown() && BrowsingKeyHeld())
            m_keyBrowsing = true;
        break;
    case CBN_DBLCLK:
        DblClick();
        break;
    case CBN_SETFOCUS:
        m_hasFocus = true;
        m_focusChanged = true;
        break;
    case CBN_KILLFOCUS:
        m_hasFocus = false;
        m_focusChanged = true;
        break;
    case CBN_EDITCHANGE:
        Change();
        break;
    case CBN_DROPDOWN: {
        // Cleared before the handlers run, so that after DropDown() it tells whether the focus
        // moved during them.
        m_focusChanged = false;
        // What browsing the open list with the keys and cancelling goes back to.
        m_savedIndex = ItemIndex();
        TControlWatch watch(this);
        DropDown();
        if (!watch.Alive())
            return;
        // The list shows as many rows as there are items, within 1 and DropDownCount: with a limit
        // of 30, 0 items give 1, 5 give 5 and 40 give 30.
        const int32_t visible = std::max(1, std::min(Items().Count(), DropDownCount));
        SendMessage(Handle(), CB_SETMINVISIBLE, TWParam(visible), 0);
        if (m_focusChanged) {
            // Posted rather than sent, so the list is cancelled only after this notification has
            // returned and the system has finished opening it.
            PostMessage(Handle(), WM_CANCELMODE, 0, 0);
            if (!m_hasFocus)
                PostMessage(Handle(), CB_SHOWDROPDOWN, 0, 0);
        }
        m_keyBrowsing = false;
        break;
    }
    case CBN_SELENDOK:
        if (!ResettingSelection() && ItemIndex() >= 0) {
            TControlWatch watch(this);
            // The caption is set first, so that handlers of Click and Change already read the
            // chosen text.
            SetWideCaption(SelectedTextW());
            if (watch.Alive())
                Click();
            if (watch.Alive())
                Change();
        }
        break;
    case CBN_SELENDCANCEL:
        // Only browsing with the keys is undone. If item 2 was selected at opening and the arrows
        // moved to 5, cancelling selects 2 again; a saved index of -1 clears the selection. Click
        // and Change are called here because SetItemIndex reports nothing itself.
        if (m_keyBrowsing && DroppedDown()) {
            m_keyBrowsing = false;
            ResettingSelection() = true;
            TControlWatch watch(this);
            SetItemIndex(m_savedIndex);
            if (watch.Alive())
                Click();
            if (watch.Alive())
                Change();
            // The flag is static and not a member, so it can be cleared even when a handler has
            // destroyed the box.
            ResettingSelection() = false;
        }
        break;
    default:
        break;
    }
}

void TComboBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_CHAR:
        if (RunKeyPress(message))
            return;
        // Return and Escape (27) close an open list and go no further. ComboWndProc does the same
        // for keys that arrive at a part.
        if ((message.WParam == u'\r' || message.WParam == 27) && DroppedDown()) {
            SetDroppedDown(false);
            return;
        }
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Colours the parts like the box: text and background colours go into the device context,
        // and the brush returned as the result paints the rest of the background.
        if (auto* dc = reinterpret_cast<TDeviceContext*>(message.WParam)) {
            dc->SetTextColor(ResolveColor(Font().Color()));
            dc->SetBkColor(ResolveColor(Brush().Color()));
        }
        message.Result = reinterpret_cast<TLResult>(Brush().Handle());
        return;
    default:
        break;
    }
    TWinControl::WndProc(message);
}

void TComboBox::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_COMMAND:
        Notification(message);
        return;
    case XN_DRAWITEM:
        DrawItemMessage(message);
        return;
    case XN_MEASUREITEM:
        if (auto* measure = reinterpret_cast<TMeasureItemStruct*>(message.LParam)) {
            // Styles that are not owner-drawn get the stored height unchanged. The result is held
            // to at least 1, whatever a handler answers.
            int32_t height = m_itemHeight;
            if (m_style == csOwnerDrawFixed || m_style == csOwnerDrawVariable)
                MeasureItem(int32_t(measure->ItemId), height);
            measure->ItemHeight = uint32_t(std::max(1, height));
            message.Result = 1;
        }
        return;
    case WM_GETDLGCODE:
        TWinControl::Dispatch(message);
        // While the list is open the box claims all keys, so Return and Escape close the list
        // instead of reaching the form's default and cancel buttons.
        if (DroppedDown())
            message.Result |= DLGC_WANTALLKEYS;
        return;
    case XM_CANCELMODE:
        if (DroppedDown())
            SetDroppedDown(false);
        return;
    case WM_CREATE:
        TWinControl::Dispatch(message);
        if (!m_storedText.empty())
            SetWindowText(Handle(), m_storedText);
        return;
    case WM_LBUTTONDOWN: {
        TControlWatch watch(this);
        TWinControl::Dispatch(message);
        // If the click did not make the box the form's active control, the mouse capture taken for
        // it is given up again.
        if (watch.Alive() && GetMouseCapture()) {
            TForm* form = GetParentForm();
            if (form && form->ActiveControl() != this)
                SetMouseCapture(false);
        }
        return;
    }
    default:
        TWinControl::Dispatch(message);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The parts' hooks

TLResult TComboBox::EditHook(void* object, THwnd hwnd, uint32_t msg, TWParam wParam, TLParam lParam)
{
    auto* combo = static_cast<TComboBox*>(object);
    TMessage message{msg, wParam, lParam, 0};
    // An exception must not pass through the system code that calls this hook, so it is reported
    // to the application and the message answers 0.
    try {
        if (msg == WM_SYSCOMMAND) {
            combo->WindowProc(message);
            return message.Result;
        }
        if (IsKeyMessage(msg)) {
            // The form sees keys first; when it takes one, the edit field never gets it.
            if (TForm* form = combo->GetParentForm(); form && form->WantChildKey(combo, message))
                return message.Result;
        }
        // Copied before the message is handled, since a handler may destroy the box and its
        // members with it.
        const TWndProc previous = combo->m_editPrevious;
        TControlWatch watch(combo);
        const TLResult result = combo->ComboWndProc(message, hwnd, previous);
        if (!watch.Alive())
            return result;
        // A new font can bring the edit field's margins back, so they are set to 0 again. OnPaste
        // runs after the paste has been handled and so finds the new text.
        if (msg == WM_SETFONT)
            CallWindowProc(previous, hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        else if (msg == WM_PASTE && combo->OnPaste)
            combo->OnPaste(combo);
        return result;
    } catch (...) {
        if (HasApp())
            App().HandleException(nullptr);
        return 0;
    }
}

TLResult TComboBox::ListHook(void* object, THwnd hwnd, uint32_t msg, TWParam wParam, TLParam lParam)
{
    auto* combo = static_cast<TComboBox*>(object);
    try {
        if (msg == LB_FINDSTRING) {
            // The program's own searches match exactly; what the user types matches by prefix.
            if (!combo->m_keyPressed)
                msg = LB_FINDSTRINGEXACT;
            // One key press allows one prefix search; the next search is exact again unless
            // another key came first.
            combo->m_keyPressed = false;
        }
        TMessage message{msg, wParam, lParam, 0};
        return combo->ComboWndProc(message, hwnd, combo->m_listPrevious);
    } catch (...) {
        if (HasApp())
            App().HandleException(nullptr);
        return 0;
    }
}

TLResult TComboBox::ComboWndProc(TMessage& message, THwnd part, TWndProc previous)
{
    // Returning 0 below keeps a message from the part, while leaving the switch hands it to the
    // part's previous procedure.
    const bool fromList = part == m_listWindow;
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Read by ListHook to tell a search caused by typing from one made by code. It is set for
        // keys in either part, although RunKeyDown is called for the edit part alone.
        m_keyPressed = true;
        if (!fromList && RunKeyDown(message))
            return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (RunKeyUp(message))
            return 0;
        break;
    case WM_CHAR:
        if (RunKeyPress(message))
            return 0;
        if ((message.WParam == u'\r' || message.WParam == 27) && DroppedDown()) {
            SetDroppedDown(false);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        // When the form refuses to move the focus here, the part is not told that it has it.
        if (TForm* form = GetParentForm(); form && !form->MoveFocusTo(this))
            return 0;
        break;
    case WM_KILLFOCUS:
        if (ControlState() & cstate::Focusing)
            return 0;
        break;
    case WM_GETDLGCODE:
        if (DroppedDown())
            return DLGC_WANTALLKEYS;
        break;
    case WM_MOUSEMOVE:
        if (HasApp()) {
            TPoint point = PointFromLParam(message.LParam);
            // Hints are tracked for the box as a whole, so the point is converted from the part's
            // coordinates to the box's.
            MapWindowPoints(part, Handle(), &point, 1);
            App().TrackHintMouse(this, {WM_MOUSEMOVE, message.WParam, PointToParam(point), 0});
        }
        break;
    case WM_RBUTTONUP:
        // The box's own menu (or its parents') opens over the edit part, in place of the field's.
        if (!fromList) {
            TPoint point = PointFromLParam(message.LParam);
            MapWindowPoints(part, Handle(), &point, 1);
            if (ShowContextMenu(point))
                return 0;
        }
        break;
    case XN_KEYDOWN:
    case XN_CHAR:
    case XN_SYSKEYDOWN:
    case XN_SYSCHAR:
        // These key messages are meant for the control and not for the system's edit or list, so
        // the box's own procedure answers them.
        WindowProc(message);
        return message.Result;
    default:
        break;
    }
    const TLResult result = CallWindowProc(previous, part, message.Msg, message.WParam, message.LParam);
    // Reported after the part has done its own work for the double click, such as selecting a
    // word.
    if (message.Msg == WM_LBUTTONDBLCLK && (ControlStyle() & cstyle::DoubleClicks))
        DblClick();
    return result;
}

bool TComboBox::SetProperty(std::string_view name, const TLayoutValue& value)
{
    int32_t number = 0;
    bool flag = false;
    if (name == "Style") {
        // Must keep the order of TComboBoxStyle, because the position found is cast to it:
        // "csDropDownList" is at 2, the value of that style.
        static constexpr std::string_view names[] = {"csDropDown", "csSimple", "csDropDownList",
                                                     "csOwnerDrawFixed", "csOwnerDrawVariable"};
        size_t index = 0;
        if (!LayoutEnumIndex(value, names, index))
            return false;
        SetStyle(TComboBoxStyle(index));
        return true;
    }
    // A value of the wrong type fails the condition, and the property then falls through to the
    // base class at the end.
    if (name == "ItemHeight" && value.AsInt32(number)) {
        SetItemHeight(number);
        return true;
    }
    if (name == "DropDownCount" && value.AsInt32(number)) {
        DropDownCount = number;
        return true;
    }
    if (name == "Sorted" && value.AsBool(flag)) {
        SetSorted(flag);
        return true;
    }
    if (name == "Items.Strings" && value.Kind == TLayoutValue::TKind::List) {
        // Adds to the items already there; the list is not emptied first.
        for (const std::string& item : value.Items)
            Items().Add(item);
        return true;
    }
    if (name == "OnChange" || name == "OnDropDown" || name == "OnDrawItem" || name == "OnMeasureItem")
        return BindLayoutEvent(this, name, value);
    return TWinControl::SetProperty(name, value);
}

} // namespace platform
