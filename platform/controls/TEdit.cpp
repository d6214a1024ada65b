/*
 * Wraps the system's EDIT class as a single-line field, with a multi-line variant built on top of
 * it. Properties live in members and are sent to the window when it exists; window creation
 * applies them again, so they can be set before there is a handle. Selection is not cached but
 * asked of the window each time. Text changes reach OnChange through Dispatch and Change, either
 * from the window's own notification or, without a window, from the text-changed message. Key
 * presses can be diverted to a linked list box, whose selection then moves while the focus stays
 * here.
 */
#include "platform/controls/TEdit.h"

#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "host/locale/Collation.h"
#include "graphics/Canvas.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/TListBox.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <algorithm>

namespace platform {
using namespace host;
using namespace graphics;

TEdit::TEdit(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 121, 25);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(SystemColor(5));
    // FixedHeight goes with m_autoSize, which starts as true; SetAutoSize and CreateWnd keep the
    // two in step.
    SetControlStyle(cstyle::ClickEvents | cstyle::DoubleClicks | cstyle::FixedHeight);
}

const char* TEdit::ClassName() const
{
    return "TEdit";
}

void TEdit::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    BaseOnSystemClass(params, EditClass);
    // The flat border gives way to the sunken client edge; with both styles the field would show
    // two borders.
    params.Style &= ~WS_BORDER;
    params.ExStyle |= WS_EX_CLIENTEDGE;
    params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (m_passwordChar)
        params.Style |= ES_PASSWORD;
    if (m_readOnly)
        params.Style |= ES_READONLY;
}

void TEdit::CreateWnd()
{
    // While the window is being created its EN_CHANGE is ignored in Dispatch, so giving a new
    // window its text does not count as a change by the user.
    m_creating = true;
    TWinControl::CreateWnd();
    m_creating = false;
    if (!HasWindow())
        return;
    // A new window knows nothing of values set earlier, so the limit and the mask are sent here. A
    // limit of 0 means the system's maximum, not an empty field.
    SendMessage(Handle(), EM_LIMITTEXT, TWParam(m_maxLength), 0);
    if (m_passwordChar)
        SendMessage(Handle(), EM_SETPASSWORDCHAR, m_passwordChar, 0);
    if (m_autoSize) {
        SetControlStyle(uint16_t(ControlStyle() | cstyle::FixedHeight));
        AdjustHeight();
    } else {
        SetControlStyle(uint16_t(ControlStyle() & ~cstyle::FixedHeight));
    }
}

void TEdit::AdjustHeight()
{
    TCanvas canvas;
    // The canvas only borrows the screen's device context to measure the font, and gives it up
    // before going out of scope. A font 13 pixels high makes a field 21 pixels high.
    canvas.SetHandle(&ScreenDC());
    canvas.SetFont(Font());
    const int32_t height = canvas.Handle()->TextMetrics().Height;
    canvas.SetHandle(nullptr);
    SetHeight(height + 8);
}

void TEdit::SetMaxLength(int32_t value)
{
    if (value == m_maxLength)
        return;
    m_maxLength = value;
    if (HasWindow())
        LimitText(value);
}

void TEdit::SetPasswordChar(char16_t value)
{
    if (value == m_passwordChar)
        return;
    m_passwordChar = value;
    if (!HasWindow())
        return;
    SendMessage(Handle(), EM_SETPASSWORDCHAR, value, 0);
    // The new mask does not redraw the characters already shown; writing the same text back does.
    SetWindowText(Handle(), GetWindowText(Handle()));
}

void TEdit::SetReadOnly(bool value)
{
    if (value == m_readOnly)
        return;
    m_readOnly = value;
    if (HasWindow())
        SendMessage(Handle(), EM_SETREADONLY, value ? 1 : 0, 0);
}

void TEdit::SetAutoSize(bool value)
{
    if (value == m_autoSize)
        return;
    m_autoSize = value;
    SetControlStyle(value ? uint16_t(ControlStyle() | cstyle::FixedHeight)
                          : uint16_t(ControlStyle() & ~cstyle::FixedHeight));
    // Turning the option off leaves the present height as it is. Without a window the adjustment
    // waits for CreateWnd.
    if (value && HasWindow())
        AdjustHeight();
}

void TEdit::LimitText(int32_t length)
{
    if (HasWindow())
        SendMessage(Handle(), EM_LIMITTEXT, TWParam(length), 0);
}

int32_t TEdit::GetSelStart()
{
    uint32_t start = 0, end = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<TWParam>(&start), reinterpret_cast<TLParam>(&end));
    return int32_t(start);
}

int32_t TEdit::GetSelLength()
{
    uint32_t start = 0, end = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<TWParam>(&start), reinterpret_cast<TLParam>(&end));
    // The window reports the selection as a half-open range, so start 2 and end 5 give a length of
    // 3, and a bare caret gives 0.
    return int32_t(end - start);
}

std::u16string TEdit::GetSelTextW()
{
    uint32_t start = 0, end = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<TWParam>(&start), reinterpret_cast<TLParam>(&end));
    if (end <= start)
        return {};
    const std::u16string text = GetWideCaption();
    // The text is read separately from the selection, so start is clamped: substr throws when the
    // position lies past the end, while too large a count is simply cut.
    return text.substr(std::min<size_t>(start, text.size()), end - start);
}

std::string TEdit::GetSelText()
{
    return Utf16ToUtf8(GetSelTextW());
}

void TEdit::SetSelStart(int32_t start)
{
    // Start and end are equal, which collapses the selection to a caret. Set the start first and
    // the length after it, or the length is lost.
    SendMessage(GetHandle(), EM_SETSEL, TWParam(start), start);
}

void TEdit::SetSelLength(int32_t length)
{
    const int32_t start = GetSelStart();
    SendMessage(GetHandle(), EM_SETSEL, TWParam(start), start + length);
    SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

void TEdit::Clear()
{
    SetWideCaption(u"");
}

void TEdit::SelectAll()
{
    // The range 0 to -1 is the EDIT class's way to say the whole text.
    if (HasWindow())
        SendMessage(Handle(), EM_SETSEL, 0, -1);
}

void TEdit::SetSelTextW(std::u16string_view text)
{
    // A string view need not end in a null, but the message takes a null-terminated string; the
    // copy lives until SendMessage returns.
    std::u16string copy(text);
    SendMessage(GetHandle(), EM_REPLACESEL, 0, reinterpret_cast<TLParam>(copy.c_str()));
}

void TEdit::Change()
{
    // Changed may run code that frees this control, so the member OnChange is read only if the
    // watch still finds it alive.
    TControlWatch watch(this);
    Changed();
    if (watch.Alive() && OnChange)
        OnChange(this);
}

void TEdit::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_COMMAND:
        // The notification code is in the high word of WParam. Other notifications end here
        // without any effect.
        if (HighWordU(TLParam(message.WParam)) == EN_CHANGE && !m_creating)
            Change();
        return;
    case XM_TEXTCHANGED: {
        TWinControl::Dispatch(message);
        // With a window the window's own EN_CHANGE has told of the change already.
        TControlWatch watch(this);
        if (!HasWindow())
            Change();
        // The handlers run by Change may have freed the control. Nothing below may touch a member
        // before this check.
        if (!watch.Alive() || !HintIfTruncated)
            return;
        TCanvas canvas;
        canvas.SetHandle(&ScreenDC());
        canvas.SetFont(HasApp() && App().MainForm() ? App().MainForm()->Font() : Font());
        const std::u16string text = GetWideCaption();
        const int32_t width = canvas.TextWidthW(text);
        canvas.SetHandle(nullptr);
        // The hint is cleared as soon as the text fits again. With a width of 121, text 140 pixels
        // wide becomes the hint, while text exactly 121 wide does not.
        SetHint(width > Width() ? Utf16ToUtf8(text) : std::string());
        return;
    }
    case XM_FONTCHANGED:
        TWinControl::Dispatch(message);
        // A field without FixedHeight, such as a memo, keeps its size when the font changes.
        // During form loading the stored size is left alone too.
        if ((ControlStyle() & cstyle::FixedHeight) && !FormIsLoading(this) && HasWindow())
            AdjustHeight();
        return;
    case WM_SETFONT:
        TWinControl::Dispatch(message);
        // The style is read from the window itself, so only single-line fields lose their inner
        // margins. It comes after the base has handled the font, so that these margins are the
        // last ones set.
        if (HasWindow() && !(GetWindowLongPtr(Handle(), GWL_STYLE) & ES_MULTILINE))
            SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        return;
    case XM_ENTER:
        // When the focus comes from a click on the field, the text is not selected, so the click
        // can place the caret. The high bit of the key state means the button is down.
        if (AutoSelect && !((GetKeyState(vk::LButton) & 0x8000) && MouseOverControl(this)))
            SelectAll();
        TWinControl::Dispatch(message);
        return;
    default:
        TWinControl::Dispatch(message);
        return;
    }
}

void TEdit::DefaultHandler(TMessage& message)
{
    // A right-button release reaches the field only when no menu of the program opened for it, so
    // the field's own menu shows only then.
    TWinControl::DefaultHandler(message);
}

void TEdit::KeyDown(uint16_t& key, TShiftState shift)
{
    TWinControl::KeyDown(key, shift);
    // The base runs first, and a handler there can consume the key by setting it to 0. Zeroing it
    // here likewise stops further handling, so the caret does not move as well.
    if (key != 0 && ListBox && NavigateList(key, shift))
        key = 0;
}

bool TEdit::NavigateList(uint16_t key, TShiftState shift)
{
    const TShiftState modifiers = shift & (shift::Shift | shift::Alt | shift::Ctrl);
    const bool homeOrEnd = key == vk::Home || key == vk::End;
    // Arrows and page keys count only without modifiers, Home and End only with Ctrl. Plain Home
    // and End thus still move the caret within the text.
    const bool taken = (modifiers == 0 && !homeOrEnd) || (modifiers == shift::Ctrl && homeOrEnd);
    if (!taken || (key != vk::Prior && key != vk::Next && !homeOrEnd && key != vk::Up && key != vk::Down))
        return false;
    TListBox& list = *ListBox;
    const int32_t count = list.Items().Count();
    // An empty list takes the key and changes nothing.
    if (count > 0) {
        const int32_t current = list.ItemIndex();
        const int32_t top = list.TopIndex();
        const int32_t itemHeight = list.ItemHeight();
        // At least one row is assumed, even for a list lower than one item or with no item height,
        // so the division and the page steps below stay valid.
        const int32_t rows = std::max(1, itemHeight > 0 ? list.Height() / itemHeight : 1);
        const std::u16string text = GetWideCaption();
        auto differs = [&](int32_t i) {
            const std::u16string item = list.Items().GetW(i);
            return list.Items().CaseSensitive ? item != text : !SameTextIgnoringCase(item, text);
        };
        // A selection scrolled out of view, or none at all (-1), is not moved from; the top
        // visible row is taken whatever the key. With top 10 and 5 rows, only 10 to 14 count as
        // visible.
        if (current < top || current >= top + rows) {
            list.SetItemIndex(top);
            SetWideCaption(list.SelectedTextW());
        } else if (int32_t found = list.Items().IndexOfW(text);
                   found != -1 && (current == -1 || differs(current))) {
            list.SetItemIndex(found);
        } else {
            int32_t next = current;
            switch (key) {
            case vk::Up:
                next = current > 0 ? current - 1 : current;
                break;
            case vk::Down:
                next = current < count - 1 ? current + 1 : current;
                break;
            case vk::Prior:
                if (current > 0)
                    next = std::max(0, current - (rows - 1));
                break;
            case vk::Next:
                if (current < count - 1)
                    next = std::min(count - 1, current + (rows - 1));
                break;
            case vk::Home:
                next = current > 0 ? 0 : current;
                break;
            case vk::End:
                next = current < count - 1 ? count - 1 : current;
                break;
            default:
                break;
            }
            // At either end nothing moves and no click is raised. Otherwise Click tells the list's
            // handlers of the new item as if the user had chosen it.
            if (next != current) {
                list.SetItemIndex(next);
                if (key != vk::Up && key != vk::Down)
                    list.SetTopIndex(next);
                list.Click();
            }
        }
    }
    if (HasWindow())
        PostMessage(Handle(), EM_SETSEL, 0, -1);
    return true;
}

bool TEdit::SetProperty(std::string_view name, const TLayoutValue& value)
{
    int32_t number = 0;
    bool flag = false;
    // A known name with a value of the wrong kind fails the condition and falls through to the
    // base class, which decides the result.
    if (name == "MaxLength" && value.AsInt32(number)) {
        SetMaxLength(number);
        return true;
    }
    if (name == "ReadOnly" && value.AsBool(flag)) {
        SetReadOnly(flag);
        return true;
    }
    if (name == "AutoSize" && value.AsBool(flag)) {
        SetAutoSize(flag);
        return true;
    }
    if (name == "AutoSelect" && value.AsBool(flag)) {
        AutoSelect = flag;
        return true;
    }
    if (name == "PasswordChar" && value.Kind == TLayoutValue::TKind::String) {
        const std::u16string text = Utf8ToUtf16(value.Text);
        // Only the first UTF-16 unit counts, and an empty string turns masking off.
        SetPasswordChar(text.empty() ? 0 : text[0]);
        return true;
    }
    if (name == "OnChange")
        return BindLayoutEvent(this, name, value);
    return TWinControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// TMemo

TMemo::TMemo(TComponent* owner) : TEdit(owner)
{
    SetBounds(0, 0, 185, 89);
    // This clears FixedHeight as well, so neither window creation nor a font change fits the memo
    // to one line of text.
    SetAutoSize(false);
}

const char* TMemo::ClassName() const
{
    return "TMemo";
}

void TMemo::CreateParams(TCreateParams& params)
{
    TEdit::CreateParams(params);
    // Without horizontal auto-scrolling, a multi-line EDIT wraps long lines at its right edge.
    params.Style &= ~ES_AUTOHSCROLL;
    params.Style |= ES_MULTILINE;
    if (m_scrollBars == ssHorizontal || m_scrollBars == ssBoth)
        params.Style |= WS_HSCROLL;
    if (m_scrollBars == ssVertical || m_scrollBars == ssBoth)
        params.Style |= WS_VSCROLL;
}

void TMemo::SetScrollBars(TScrollStyle value)
{
    if (value == m_scrollBars)
        return;
    m_scrollBars = value;
    // The scroll bars are window styles chosen in CreateParams, so a change needs a new window.
    RecreateWindow();
}

void TMemo::KeyPress(char16_t& key)
{
    TEdit::KeyPress(key);
    if (key == u'\r' && ReadOnly())
        key = 0;
}

void TMemo::Dispatch(TMessage& message)
{
    if (message.Msg == WM_GETDLGCODE) {
        TEdit::Dispatch(message);
        // The base's answer claims the keys for the field. Withdrawing Tab, and in a read-only
        // memo all keys, leaves them to the dialog's navigation.
        message.Result &= ~TLResult(DLGC_WANTTAB);
        if (ReadOnly())
            message.Result &= ~TLResult(DLGC_WANTALLKEYS);
        return;
    }
    TEdit::Dispatch(message);
}

bool TMemo::SetProperty(std::string_view name, const TLayoutValue& value)
{
    if (name == "ScrollBars") {
        // The position in this array is cast straight to TScrollStyle, so the order must match the
        // enumeration. An unknown name is refused and changes nothing.
        static constexpr std::string_view names[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
        size_t index = 0;
        if (!LayoutEnumIndex(value, names, index))
            return false;
        SetScrollBars(TScrollStyle(index));
        return true;
    }
    return TEdit::SetProperty(name, value);
}

} // namespace platform
