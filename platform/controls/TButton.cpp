/*
 * Wraps the host's button window class as push buttons, check boxes and radio buttons.
 * TButtonControl holds the shared focus and theme handling, and TCheckRadBox sizes a box to its
 * caption. The checked state lives in the controls' fields and is sent to the window when that is
 * created and whenever the state changes, so it can be set before a window exists. Notifications
 * come in as XN_COMMAND; each Dispatch override handles its own messages and passes the others to
 * its base. Handlers may free a control in the middle of a call, hence the TControlWatch guards.
 */
#include "platform/controls/TButton.h"

#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "model/Units.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TThemeServices.h"

#include <algorithm>

namespace platform {
using namespace host;
using namespace graphics;

// ---------------------------------------------------------------------------------------------
// TButtonControl

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {}

const char* TButtonControl::ClassName() const
{
    return "TButtonControl";
}

// Takes the focus before the inherited handling sees the mouse press. A command arriving while
// m_clicksDisabled is set is dropped here.
void TButtonControl::WndProc(TMessage& message)
{
    if ((message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) && HasWindow() && !Focused()) {
        // Taking the focus with the mouse must not click (a radio button reports focusing as a click).
        m_clicksDisabled = true;
        TControlWatch watch(this);
        host::SetFocus(Handle());
        // Focus handlers may have freed the control; even resetting m_clicksDisabled would then
        // write to freed memory.
        if (!watch.Alive())
            return;
        m_clicksDisabled = false;
        // If the focus was refused or moved on, the press is dropped and the button doesn't go
        // down.
        if (!Focused())
            return;
    }
    if (message.Msg == XN_COMMAND && m_clicksDisabled)
        return;
    TWinControl::WndProc(message);
}

void TButtonControl::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_CTLCOLORSTATIC:
    case XN_CTLCOLORBTN:
        if (ThemeServices().GetThemesEnabled()) {
            // WParam carries a TDeviceContext pointer here, not a host handle. The parent's
            // background is painted first, and the null brush returned below keeps the host from
            // filling over it.
            auto* dc = reinterpret_cast<TDeviceContext*>(message.WParam);
            if (dc) {
                ThemeServices().PaintParentBackground(Handle(), dc, nullptr, false, nullptr);
                dc->SetTextColor(ResolveColor(Font().Color()));
                dc->SetBkColor(ResolveColor(Brush().Color()));
            }
            message.Result = reinterpret_cast<TLResult>(StockNullBrush());
            return;
        }
        break;
    case WM_ERASEBKGND:
        if (ThemeServices().GetThemesEnabled()) {
            // Reports the background as erased, so the host doesn't fill it with a plain colour
            // before the themed painting.
            message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* owner) : TButtonControl(owner)
{
    SetBounds(0, 0, 75, 22);
    SetTabStop(true);
    SetControlStyle(cstyle::Opaque | cstyle::DoubleClicks);
}

const char* TButton::ClassName() const
{
    return "TButton";
}

void TButton::CreateParams(TCreateParams& params)
{
    TButtonControl::CreateParams(params);
    BaseOnSystemClass(params, ButtonClass);
    params.Style |= m_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Only a caption with a carriage return gets several lines: "Save\rAll" does, "Save All"
    // doesn't. The test is made when the window is created.
    if (params.Caption.find(u'\r') != std::u16string::npos)
        params.Style |= BS_MULTILINE;
}

void TButton::CreateWnd()
{
    // Matches the style CreateParams picks from m_default, so field and window agree until the
    // first XM_FOCUSCHANGED.
    m_active = m_default;
    TButtonControl::CreateWnd();
}

// Doesn't touch the window style itself. The form is sent XM_FOCUSCHANGED with its present active
// control, the message whose branch in Dispatch works out m_active and the style. Without a window
// the field is enough, as CreateWnd reads it.
void TButton::SetDefault(bool value)
{
    m_default = value;
    if (!HasWindow())
        return;
    if (TForm* form = GetParentForm())
        form->Perform(XM_FOCUSCHANGED, 0, reinterpret_cast<TLParam>(form->ActiveControl()));
}

void TButton::Click()
{
    // The form gets the result before the inherited click runs, so code run by that click finds it
    // in place and can still replace it.
    if (TForm* form = GetParentForm())
        form->SetModalResult(m_modalResult);
    TButtonControl::Click();
}

/// Whether a dialog character is a button's mnemonic and the button answers it: it can take the focus
/// and no hot-key box of its form takes the character first.
static bool AnswersMnemonic(TWinControl& button, const TMessage& message)
{
    return MatchesMnemonic(char16_t(message.WParam), button.GetWideCaption()) && button.CanTakeFocus() &&
           !HotKeyBoxIsActive(&button);
}

// Shift and Control come from the key state, whose high bit means down; Alt comes from bit 29 of
// the key data, the host's context code.
static bool ModifiersHeld(TLParam keyData)
{
    return (GetKeyState(vk::Shift) & 0x8000) || (GetKeyState(vk::Control) & 0x8000) ||
           (uint32_t(keyData) & 0x20000000);
}

void TButton::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_COMMAND:
        if (HighWordU(TLParam(message.WParam)) == BN_CLICKED)
            Click();
        // Other notifications end here too and don't reach the base class.
        return;
    case XM_DIALOGKEY: {
        const uint16_t key = LowWordU(TLParam(message.WParam));
        m_inDialogKey = true;
        TControlWatch watch(this);
        // Return goes to the button that is active now, which need not be the default one; Escape
        // goes to a button with Cancel set. With a modifier held, or when the button can't take
        // the focus, the key is left to the inherited handling.
        if (((key == vk::Return && m_active) || (key == vk::Escape && m_cancel)) &&
            !ModifiersHeld(message.LParam) && CanTakeFocus() && !HotKeyBoxIsActive(this)) {
            Click();
            message.Result = 1;
        } else {
            TButtonControl::Dispatch(message);
        }
        // Click may close the form and free the button, so the flag is reset only if the button is
        // still there.
        if (watch.Alive())
            m_inDialogKey = false;
        return;
    }
    case XM_DIALOGCHAR:
        // The mnemonic clicks without moving the focus, unlike in the check box and radio button
        // below.
        if (AnswersMnemonic(*this, message)) {
            Click();
            message.Result = 1;
            return;
        }
        break;
    case XM_FOCUSCHANGED: {
        auto* focused = reinterpret_cast<TWinControl*>(message.LParam);
        // A focused push button takes over the active role; with the focus anywhere else, or
        // nowhere, the default button has it. With OK as default, focusing Cancel makes Cancel
        // active and OK not; moving on to an edit field gives the role back to OK.
        m_active = dynamic_cast<TButton*>(focused) ? focused == this : m_default;
        if (HasWindow()) {
            const bool defaultStyle =
                (GetWindowLongPtr(Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            // The window's real style is compared first, so the style message, which also asks for
            // a redraw, is sent only on a change.
            if (defaultStyle != m_active)
                SendMessage(Handle(), BM_SETSTYLE, m_active ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
        }
        break;
    }
    default:
        break;
    }
    TButtonControl::Dispatch(message);
}

// Accepts a name or a number. A name's position in the table becomes the value, so "mrCancel"
// gives 2 and the table must keep the order of ModalResult. A number is taken over as it is; with
// neither, the result stays unchanged and false is returned.
static bool ModalResultValue(const TLayoutValue& value, platform::ModalResult& result)
{
    static constexpr std::string_view names[] = {"mrNone",  "mrOk",      "mrCancel",  "mrAbort",
                                                 "mrRetry", "mrIgnore",  "mrYes",     "mrNo",
                                                 "mrAll",   "mrNoToAll", "mrYesToAll"};
    if (size_t index = 0; LayoutEnumIndex(value, names, index)) {
        result = platform::ModalResult(index);
        return true;
    }
    int32_t number = 0;
    if (!value.AsInt32(number))
        return false;
    result = platform::ModalResult(number);
    return true;
}

// A Cancel or Default value that isn't a boolean falls through to the base class, while
// ModalResult is settled here whether it can be read or not.
bool TButton::SetProperty(std::string_view name, const TLayoutValue& value)
{
    bool flag = false;
    if (name == "Cancel" && value.AsBool(flag)) {
        SetCancel(flag);
        return true;
    }
    if (name == "Default" && value.AsBool(flag)) {
        SetDefault(flag);
        return true;
    }
    if (name == "ModalResult")
        return ModalResultValue(value, m_modalResult);
    return TButtonControl::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// TCheckRadBox

TCheckRadBox::TCheckRadBox(TComponent* owner) : TButtonControl(owner) {}

const char* TCheckRadBox::ClassName() const
{
    return "TCheckRadBox";
}

void TCheckRadBox::AdjustSize()
{
    // Sizes are left alone while the form loads; Loaded measures once when the properties are in.
    if (FormIsLoading(this))
        return;
    const std::u16string caption = GetWideCaption();
    const bool hasCaption = !caption.empty();
    // An empty caption still measures one space so the box keeps a text line's height.
    const TRect text =
        MeasureText(Font(), hasCaption ? std::u16string_view(caption) : std::u16string_view(u" "), 0);
    const int32_t border = 1;
    // Room for the mark: no less than the host's check box or radio button takes beside its text,
    // or the host breaks the caption onto a line the control has no height for.
    const int32_t mark = hasCaption
                             ? std::max(3 * border + model::PanelHeaderHeight(),
                                        host::CheckMarkRoom(dynamic_cast<TRadioButton*>(this) != nullptr))
                             : model::PanelHeaderHeight();
    // The position stays and only the size follows the text. If the mark needs 19 and the caption
    // measures 50 by 13, the control becomes 69 by 15.
    SetBounds(Left(), Top(), mark + text.Width(), 2 * border + text.Height());
}

void TCheckRadBox::Dispatch(TMessage& message)
{
    // The inherited handling goes first, so the measuring comes after its response to the new text
    // or font.
    TButtonControl::Dispatch(message);
    if (message.Msg == XM_TEXTCHANGED || message.Msg == XM_FONTCHANGED)
        AdjustSize();
}

void TCheckRadBox::Loaded()
{
    TButtonControl::Loaded();
    AdjustSize();
}

// ---------------------------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TCheckRadBox(owner)
{
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    SetControlStyle(cstyle::DoubleClicks);
}

const char* TCheckBox::ClassName() const
{
    return "TCheckBox";
}

void TCheckBox::CreateParams(TCreateParams& params)
{
    TCheckRadBox::CreateParams(params);
    BaseOnSystemClass(params, ButtonClass);
    // BS_3STATE is the type whose mark the host doesn't change by itself on a click; Toggle moves
    // the state and SetState sends it to the window.
    params.Style |= BS_3STATE | BS_TOP | BS_MULTILINE;
    // Without these class styles a resize doesn't redraw the whole window, so the WM_SIZE branch
    // of Dispatch invalidates it instead.
    params.WindowClass.Style &= ~(CS_HREDRAW | CS_VREDRAW);
}

static uint32_t CheckOf(TCheckBoxState state)
{
    return state == cbChecked ? BST_CHECKED : state == cbGrayed ? BST_INDETERMINATE : BST_UNCHECKED;
}

void TCheckBox::CreateWnd()
{
    TCheckRadBox::CreateWnd();
    // Hands over a state that was set before the window existed, or that has to survive its being
    // created anew.
    if (HasWindow())
        SendMessage(Handle(), BM_SETCHECK, CheckOf(m_state), 0);
}

// Each real change, by the user or by code, ends in Click, except while loading. Setting the
// current state again does nothing, so a handler that repeats it causes no loop.
void TCheckBox::SetState(TCheckBoxState state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (HasWindow())
        SendMessage(Handle(), BM_SETCHECK, CheckOf(m_state), 0);
    if (!IsLoading())
        Click();
}

// With AllowGrayed the cycle runs unchecked, grayed, checked, unchecked; without it the grayed
// step is left out. A box already grayed still goes to checked.
void TCheckBox::Toggle()
{
    switch (m_state) {
    case cbUnchecked:
        SetState(m_allowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TCheckBox::Click()
{
    TControlWatch watch(this);
    // The change is reported before the click, and either may free the control, so the click waits
    // for the watch.
    Changed();
    if (watch.Alive())
        TCheckRadBox::Click();
}

void TCheckBox::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_COMMAND:
        if (HighWordU(TLParam(message.WParam)) == BN_CLICKED)
            Toggle();
        return;
    case XM_DIALOGCHAR:
        if (AnswersMnemonic(*this, message)) {
            SetFocus();
            // Toggles only if the focus really arrived, as focus handlers may send it elsewhere.
            // The key counts as handled either way.
            if (Focused())
                Toggle();
            message.Result = 1;
            return;
        }
        break;
    case WM_SIZE:
        TCheckRadBox::Dispatch(message);
        Invalidate();
        return;
    default:
        break;
    }
    TCheckRadBox::Dispatch(message);
}

bool TCheckBox::SetProperty(std::string_view name, const TLayoutValue& value)
{
    bool flag = false;
    if (name == "Checked" && value.AsBool(flag)) {
        SetChecked(flag);
        return true;
    }
    if (name == "AllowGrayed" && value.AsBool(flag)) {
        SetAllowGrayed(flag);
        return true;
    }
    if (name == "State") {
        // The index is cast straight to TCheckBoxState, so the names must stay in the order of its
        // values. An unknown name returns false without asking the base class.
        static constexpr std::string_view names[] = {"cbUnchecked", "cbChecked", "cbGrayed"};
        size_t index = 0;
        if (!LayoutEnumIndex(value, names, index))
            return false;
        SetState(TCheckBoxState(index));
        return true;
    }
    // Both names bind the one OnClick event, so if a layout gives both they compete for the same
    // slot.
    if (name == "OnClick" || name == "OnChange")
        return BindLayoutEvent(this, "OnClick", value);
    return TCheckRadBox::SetProperty(name, value);
}

// ---------------------------------------------------------------------------------------------
// Colour-aware check box and radio button

/// The owner drawing of the colour-aware boxes: the box element, then the caption in the font's colour.
static void DrawColorBox(TControl& control, TMessage& message, int32_t element)
{
    auto* item = reinterpret_cast<TDrawItemStruct*>(message.LParam);
    if (!item || !item->Hdc)
        return;
    TDeviceContext& dc = *item->Hdc;
    const TRect r = item->RcItem;
    // The fill uses the background colour already set in the device context, not the control's own
    // brush.
    TGdiBrush back{dc.BkColor(), false};
    dc.FillRect(r, &back);
    // The mark gets a square as high as the item, and the caption starts a seventh of that further
    // right: at height 17 the square is 17 wide, the gap 17 / 7 = 2, and the text begins at 19.
    const int32_t s = r.Height();
    ThemeServices().DrawElement(&dc, TThemeServices::GetButtonDetails(element),
                                {r.Left, r.Top, r.Left + s, r.Top + s});
    TRect text{r.Left + s + s / 7, r.Top, r.Right, r.Bottom};
    dc.SetTextColor(ResolveColor(control.Font().Color()));
    const TBkMode oldMode = dc.SetBkMode(TBkMode::Transparent);
    uint32_t flags = DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
    // The host sets this state while keyboard cues are hidden; the mnemonic then loses its
    // underline but the ampersand still isn't drawn.
    if (item->ItemState & ODS_NOACCEL)
        flags |= DT_HIDEPREFIX;
    DrawText(dc, control.GetWideCaption(), text, flags);
    dc.SetBkMode(oldMode);
    message.Result = 1;
}

/// The colour-aware boxes draw themselves while visual styles are on.
static void OwnerDrawnWhenThemed(TCreateParams& params)
{
    // The button type is a number in the low bits, not a set of flags, so the old one must be
    // cleared first: BS_3STATE (5) combined with BS_OWNERDRAW (11) would give 15, another value
    // altogether.
    if (ThemeServices().GetThemesEnabled())
        params.Style = (params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

const char* TColorCheckBox::ClassName() const
{
    return "TColorCheckBox";
}

void TColorCheckBox::CreateParams(TCreateParams& params)
{
    TCheckBox::CreateParams(params);
    // Must follow the inherited call, which sets the button type that is replaced here.
    OwnerDrawnWhenThemed(params);
}

void TColorCheckBox::Dispatch(TMessage& message)
{
    if (message.Msg == XN_DRAWITEM) {
        DrawColorBox(*this, message, State() == cbChecked ? 18 : 14);
        return;
    }
    TCheckBox::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TCheckRadBox(owner)
{
    SetBounds(0, 0, 113, 17);
    // No tab stop is set here, unlike in the check box: SetChecked moves it along with the mark,
    // so Tab reaches the checked button of a group.
    SetControlStyle(cstyle::DoubleClicks);
}

const char* TRadioButton::ClassName() const
{
    return "TRadioButton";
}

void TRadioButton::CreateParams(TCreateParams& params)
{
    TCheckRadBox::CreateParams(params);
    BaseOnSystemClass(params, ButtonClass);
    // The host doesn't clear the other buttons of a group for this type; SetChecked does that.
    params.Style |= BS_RADIOBUTTON | BS_TOP | BS_MULTILINE;
}

void TRadioButton::CreateWnd()
{
    TCheckRadBox::CreateWnd();
    if (HasWindow())
        SendMessage(Handle(), BM_SETCHECK, m_checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The group is the set of radio buttons with the same parent. The new state is stored before the
// siblings are cleared, and a sibling being cleared returns early, so only the newly checked
// button reports a change and a click.
void TRadioButton::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    m_checked = value;
    SetTabStop(value);
    if (HasWindow())
        SendMessage(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!value)
        return;
    if (TWinControl* parent = Parent()) {
        // Walks a copy, so the loop stays valid if the parent's list of children changes on the
        // way.
        for (TWinControl* sibling : std::vector<TWinControl*>(parent->WindowedChildren()))
            if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
    }
    TControlWatch watch(this);
    Changed();
    // Loading holds back the click but not the change report above.
    if (watch.Alive() && !IsLoading())
        Click();
}

void TRadioButton::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XN_COMMAND:
        switch (HighWordU(TLParam(message.WParam))) {
        case BN_CLICKED:
            // Clicking a button that is already checked changes nothing and so raises no Click.
            SetChecked(true);
            break;
        case BN_DOUBLECLICKED:
            DblClick();
            break;
        default:
            break;
        }
        return;
    case XM_DIALOGCHAR:
        if (AnswersMnemonic(*this, message)) {
            // Taking the focus is enough: the host reports it as BN_CLICKED, which checks the
            // button through the branch above.
            SetFocus();
            message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TCheckRadBox::Dispatch(message);
}

bool TRadioButton::SetProperty(std::string_view name, const TLayoutValue& value)
{
    bool flag = false;
    if (name == "Checked" && value.AsBool(flag)) {
        SetChecked(flag);
        return true;
    }
    return TCheckRadBox::SetProperty(name, value);
}

const char* TColorRadioButton::ClassName() const
{
    return "TColorRadioButton";
}

void TColorRadioButton::CreateParams(TCreateParams& params)
{
    TRadioButton::CreateParams(params);
    OwnerDrawnWhenThemed(params);
}

void TColorRadioButton::Dispatch(TMessage& message)
{
    // The mark is drawn from Checked(), the control's own field, and not from a state kept by the
    // window.
    if (message.Msg == XN_DRAWITEM) {
        DrawColorBox(*this, message, Checked() ? 10 : 6);
        return;
    }
    TRadioButton::Dispatch(message);
}

} // namespace platform
