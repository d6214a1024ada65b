// What the standard controls share: their classes, the notifications to the parent, control colours,
// fonts, and the keyboard-cue state every window keeps.

#include "host/window/StdControlsInternal.h"

#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"

namespace host {

TControlState::~TControlState() = default;

void RegisterStandardControls()
{
    struct TClassEntry {
        const char16_t* Name;
        TWndProc::TFunction Proc;
        uint32_t Style;
        TSystemCursor Cursor;
    };
    // The dropped list of a combo box runs the same procedure as a plain list box, so a change to
    // ListBoxProc affects both classes. Classes with CS_HREDRAW and CS_VREDRAW are repainted whole
    // when their size changes.
    static const TClassEntry classes[] = {
        {ButtonClass, &ButtonProc, CS_DBLCLKS | CS_PARENTDC, TSystemCursor::Arrow},
        {EditClass, &EditProc, CS_DBLCLKS | CS_PARENTDC, TSystemCursor::IBeam},
        {StaticClass, &StaticProc, CS_DBLCLKS | CS_PARENTDC, TSystemCursor::Arrow},
        {ListBoxClass, &ListBoxProc, CS_DBLCLKS | CS_PARENTDC, TSystemCursor::Arrow},
        {ComboBoxClass, &ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW,
         TSystemCursor::Arrow},
        {ComboListClass, &ListBoxProc, CS_DBLCLKS | CS_SAVEBITS, TSystemCursor::Arrow},
        {ScrollBarClass, &ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW,
         TSystemCursor::Arrow},
        {TabControlClass, &TabControlProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, TSystemCursor::Arrow},
        {TrackBarClass, &TrackBarProc, CS_DBLCLKS, TSystemCursor::Arrow},
        {ProgressClass, &ProgressProc, CS_HREDRAW | CS_VREDRAW, TSystemCursor::Arrow},
        {UpDownClass, &UpDownProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, TSystemCursor::Arrow},
    };
    for (const TClassEntry& entry : classes) {
        TWndClass existing;
        // A name that is already registered keeps its registration, so calling this again changes
        // nothing.
        if (GetClassInfo(entry.Name, existing))
            continue;
        TWndClass windowClass;
        windowClass.ClassName = entry.Name;
        windowClass.Proc = {entry.Proc, nullptr};
        windowClass.Style = entry.Style | CS_GLOBALCLASS;
        windowClass.Cursor = LoadCursor(entry.Cursor);
        RegisterClass(windowClass);
    }
}

uint32_t StyleOf(THwnd hwnd)
{
    return uint32_t(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// ---------------------------------------------------------------------------------------------
// Notifications

THwnd NotifyTarget(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return NullHwnd;
    // A child reports to its parent, any other window to its owner. The result can be NullHwnd,
    // which the senders below take to mean that there is nobody to tell.
    return window->IsChild() ? window->Parent : window->Owner;
}

void NotifyCommand(THwnd hwnd, uint32_t code)
{
    THwnd target = NotifyTarget(hwnd);
    if (target == NullHwnd)
        return;
    const uintptr_t id = GetDlgCtrlID(hwnd);
    // The low word carries the control's id and the high word the code, both cut to 16 bits: id 5
    // with EN_CHANGE (0x300) gives 0x03000005.
    SendMessage(target, WM_COMMAND, TWParam(uint16_t(id)) | (TWParam(uint16_t(code)) << 16),
                HwndToParam(hwnd));
}

TLResult NotifyParent(THwnd hwnd, int32_t code, TNotifyHeader& header)
{
    THwnd target = NotifyTarget(hwnd);
    if (target == NullHwnd)
        return 0;
    // These three fields are filled here, so a caller only prepares the rest of its record. Codes
    // may be negative: UDN_DELTAPOS (-722) travels as 0xFFFFFD2E.
    header.HwndFrom = hwnd;
    header.IdFrom = GetDlgCtrlID(hwnd);
    header.Code = uint32_t(code);
    // Only the header's address is sent. A larger record such as TUpDownNotify therefore keeps its
    // header first, so that the receiver can reach the other fields from the same address.
    return SendMessage(target, WM_NOTIFY, TWParam(header.IdFrom), reinterpret_cast<TLParam>(&header));
}

void NotifyScroll(THwnd hwnd, bool vertical, uint32_t code, int32_t position)
{
    THwnd target = NotifyTarget(hwnd);
    if (target == NullHwnd)
        return;
    // Only the low 16 bits of the position fit beside the code: 70000 arrives as 4464, and -1 as
    // 0xFFFF.
    SendMessage(target, vertical ? WM_VSCROLL : WM_HSCROLL,
                TWParam(code) | (TWParam(uint16_t(position)) << 16), HwndToParam(hwnd));
}

// ---------------------------------------------------------------------------------------------
// Colours and fonts

const TGdiBrush* ControlColors(THwnd hwnd, uint32_t message, TDeviceContext& dc)
{
    const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    // Static because the caller receives a pointer to one of these brushes. All controls share the
    // pair, and each call sets the colour anew from the current system colours, so the pointer is
    // for immediate painting and not for keeping.
    static TGdiBrush fallback[2];
    TGdiBrush& brush = fallback[field ? 1 : 0];
    brush.Color = GetSysColor(field ? syscolor::Window : syscolor::BtnFace);
    // The default colours go into the context before the parent is asked, so whatever the parent
    // sets while answering replaces them, even when it answers 0 and the fallback brush is used.
    dc.SetTextColor(GetSysColor(syscolor::WindowText));
    dc.SetBkColor(brush.Color);
    THwnd target = NotifyTarget(hwnd);
    if (target == NullHwnd)
        return &brush;
    TLResult answer = SendMessage(target, message, reinterpret_cast<TWParam>(&dc), HwndToParam(hwnd));
    if (answer == 0)
        return &brush;
    // A nonzero answer is taken as the address of a TGdiBrush. It is passed on as it is, and
    // nothing here takes ownership of it.
    return reinterpret_cast<const TGdiBrush*>(answer);
}

const TGdiBrush* FillWithControlColors(THwnd hwnd, uint32_t message, TDeviceContext& dc)
{
    const TGdiBrush* brush = ControlColors(hwnd, message, dc);
    TRect client;
    GetClientRect(hwnd, client);
    // A hollow brush leaves the existing background in place, but it is still returned to the
    // caller.
    if (brush && !brush->Hollow)
        dc.FillRect(client, brush);
    return brush;
}

void PaintControl(THwnd hwnd, uint32_t message, TWParam wParam,
                  const std::function<void(TDeviceContext&)>& paint)
{
    // Here the sender supplies the device context in wParam, so the control paints into it without
    // BeginPaint and EndPaint.
    if (message == WM_PRINTCLIENT) {
        if (auto* dc = reinterpret_cast<TDeviceContext*>(wParam))
            paint(*dc);
        return;
    }
    TPaintStruct painting;
    if (TDeviceContext* dc = BeginPaint(hwnd, painting)) {
        paint(*dc);
        EndPaint(hwnd, painting);
    }
}

void SelectControlFont(THwnd hwnd, TDeviceContext& dc)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    dc.SelectFont(window && window->Font ? window->Font : StockSystemFont());
}

bool HandleFontMessage(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam, TLResult& result)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    if (message == WM_SETFONT) {
        // Only the pointer is kept, so the font has to outlive its use by the window. Null is
        // allowed and makes SelectControlFont fall back to the stock system font.
        window->Font = reinterpret_cast<TGdiFont*>(wParam);
        // The low word of lParam is the sender's request to redraw at once.
        if (LowWord(lParam))
            InvalidateRect(hwnd, nullptr, true);
        result = 0;
        return true;
    }
    if (message == WM_GETFONT) {
        // Null here means that no font was set, not that the control draws without one.
        result = reinterpret_cast<TLResult>(window->Font);
        return true;
    }
    // False leaves result untouched and tells the caller that the message is still to be handled.
    return false;
}

// ---------------------------------------------------------------------------------------------
// Keyboard cues

bool HidesAccelerators(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window && (window->UiState & UISF_HIDEACCEL);
}

bool HidesFocus(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window && (window->UiState & UISF_HIDEFOCUS);
}

uint8_t InitialUiState(THwnd parent)
{
    if (TWindowRecord* window = FindWindowRecord(parent))
        return window->UiState;
    // Without a parent to inherit from, the last input decides: cues show after the keyboard and
    // are hidden otherwise.
    return LastInputWasKeyboard() ? 0 : uint8_t(UISF_HIDEFOCUS | UISF_HIDEACCEL);
}

static uint8_t AppliedUiState(uint8_t state, TWParam wParam)
{
    const uint32_t action = LowWordU(TLParam(wParam));
    // The high word names the cues to change; bits other than these two are dropped, so they never
    // reach the stored state.
    const uint8_t flags = uint8_t(HighWordU(TLParam(wParam)) & (UISF_HIDEFOCUS | UISF_HIDEACCEL));
    switch (action) {
    case UIS_SET:
        return uint8_t(state | flags);
    case UIS_CLEAR:
        return uint8_t(state & ~flags);
    case UIS_INITIALIZE:
        // The last input picks between clearing and setting, and only for the named flags. With
        // both cues hidden and only UISF_HIDEFOCUS named, keyboard input leaves UISF_HIDEACCEL
        // set.
        return LastInputWasKeyboard() ? uint8_t(state & ~flags) : uint8_t(state | flags);
    default:
        return state;
    }
}

TLResult DefUiStateProc(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return 0;
    switch (message) {
    case WM_CHANGEUISTATE:
        // The top-level window decides; its children follow through WM_UPDATEUISTATE.
        if (window->IsChild() && window->Parent != NullHwnd)
            return SendMessage(window->Parent, WM_CHANGEUISTATE, wParam, lParam);
        // A request that would change nothing stops here and spares the walk through the children.
        // UIS_INITIALIZE goes down regardless, since a descendant's state may differ from this
        // window's.
        if (AppliedUiState(window->UiState, wParam) != window->UiState ||
            LowWordU(TLParam(wParam)) == UIS_INITIALIZE)
            SendMessage(hwnd, WM_UPDATEUISTATE, wParam, lParam);
        return 0;
    case WM_UPDATEUISTATE: {
        window->UiState = AppliedUiState(window->UiState, wParam);
        // The loop runs over a copy because handling the message may add or remove children. The
        // IsWindow check then skips those destroyed in the meantime.
        std::vector<THwnd> children = window->Children;
        for (THwnd child : children)
            if (IsWindow(child))
                SendMessage(child, WM_UPDATEUISTATE, wParam, lParam);
        return 0;
    }
    case WM_QUERYUISTATE:
        return window->UiState;
    default:
        return 0;
    }
}

TLResult DefAccessibleProc(THwnd hwnd, TWParam kind, TLParam lParam)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || kind != AccDescribe || lParam == 0)
        return 0;
    auto& item = *reinterpret_cast<TAccItem*>(lParam);
    // A role already filled in by the control stands; only an empty one is derived from the kind
    // of window.
    if (item.Role == TAccRole::None) {
        if (!window->IsChild())
            item.Role = (window->ExStyle & WS_EX_DLGMODALFRAME) ? TAccRole::Dialog : TAccRole::Window;
        else
            item.Role = TAccRole::Client;
    }
    // A window's text names it, except where the text is the content (fields, lists, values).
    switch (item.Role) {
    case TAccRole::EditableText:
    case TAccRole::ComboBox:
    case TAccRole::List:
    case TAccRole::ScrollBar:
    case TAccRole::Slider:
    case TAccRole::ProgressBar:
    case TAccRole::SpinBox:
    case TAccRole::HotkeyField:
        break;
    default:
        // A name the control supplied is kept as well.
        if (item.Name.empty())
            item.Name = StripMnemonics(window->Text);
        break;
    }
    // State bits are only added from here on, so those the control set before remain.
    if (!IsWindowVisible(hwnd))
        item.State |= accstate::Invisible;
    if (window->Style & WS_DISABLED)
        item.State |= accstate::Unavailable;
    if (window->Style & WS_TABSTOP)
        item.State |= accstate::Focusable;
    // Holding the focus proves that the window can take it, even without WS_TABSTOP.
    if (GetFocus() == hwnd)
        item.State |= accstate::Focused | accstate::Focusable;
    return 1;
}

TAccItem* DescribedItem(TWParam kind, TLParam lParam, TAccRole role)
{
    // Null covers a request for parts too, where lParam addresses a vector and must not be read as
    // a TAccItem.
    if (kind != AccDescribe || lParam == 0)
        return nullptr;
    auto* item = reinterpret_cast<TAccItem*>(lParam);
    if (item->Role == TAccRole::None)
        item->Role = role;
    return item;
}

TLResult DescribeNumberControl(THwnd hwnd, TWParam kind, TLParam lParam, TAccRole role, int64_t value)
{
    // Role and value are filled in before the default handling runs, which is called for every
    // kind of request and gives the answer. A value of 37 becomes the text "37".
    if (TAccItem* item = DescribedItem(kind, lParam, role))
        item->Value = Utf8ToUtf16(std::to_string(value));
    return DefWindowProc(hwnd, WM_GETOBJECT, kind, lParam);
}

} // namespace host
