/*
 * Wraps the system's STATIC window as a label that sizes itself to its caption and hands its
 * mnemonic to another control, and paints a captioned frame around grouped controls. Caption and
 * font changes reach the label as messages, and the base class handles them before the size is
 * measured again. A layout gives the focus control only by name, and the name is turned into a
 * pointer once loading ends. That pointer is paired with a free notification, so it is cleared
 * when the control goes first. The group box keeps its children below the caption and draws its
 * frame either through the theme or with two plain rectangles.
 */
#include "platform/controls/TLabel.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "graphics/DrawHelpers.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/TComboBox.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TThemeServices.h"

namespace platform {
using namespace host;
using namespace graphics;

TLabel::TLabel(TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 65, 17);
    SetControlStyle(cstyle::CaptureMouse | cstyle::ClickEvents | cstyle::Opaque | cstyle::DoubleClicks);
}

TLabel::~TLabel()
{
    // Withdraws the notification asked for in SetFocusControl, so that the control keeps no
    // reference to a destroyed label.
    if (m_focusControl)
        m_focusControl->RemoveFreeNotification(this);
}

const char* TLabel::ClassName() const
{
    return "TLabel";
}

// The alignment is a window style fixed here at creation, which is why SetAlignment recreates the
// window. Without SS_NOTIFY a STATIC window lets the mouse through to whatever lies behind it and
// reports no clicks.
void TLabel::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    BaseOnSystemClass(params, StaticClass);
    params.Style |= SS_NOTIFY | (m_alignment == taRightJustify ? SS_RIGHT
                                 : m_alignment == taCenter     ? SS_CENTER
                                                               : SS_LEFT);
}

void TLabel::CreateWnd()
{
    TWinControl::CreateWnd();
    AdjustSize();
}

void TLabel::SetAlignment(TAlignment value)
{
    if (value == m_alignment)
        return;
    m_alignment = value;
    RecreateWindow();
}

void TLabel::SetAutoSize(bool value)
{
    if (value == m_autoSize)
        return;
    m_autoSize = value;
    if (value)
        AdjustSize();
}

// The old control's notification is withdrawn before the pointer is replaced, so at most one
// control is registered. Null is allowed and leaves the label without a focus control. The
// accessibility change is announced by window handle, hence only when there is a window.
void TLabel::SetFocusControl(TWinControl* control)
{
    if (control == m_focusControl)
        return;
    if (m_focusControl)
        m_focusControl->RemoveFreeNotification(this);
    m_focusControl = control;
    if (control)
        control->FreeNotification(this);
    if (HasWindow())
        NotifyAccessibleChange(Handle());
}

void TLabel::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == TOperation::Remove && component == m_focusControl)
        m_focusControl = nullptr;
}

// Keeps the position and adds 4 pixels each way: a text of 50 by 13 gives a label of 54 by 17. An
// empty caption leaves the size as it was. The marks are already stripped, so DT_NOPREFIX makes
// any "&" still in the text count as a character.
void TLabel::AdjustSize()
{
    if (!m_autoSize || FormIsLoading(this))
        return;
    const std::u16string caption = GetWideCaption();
    if (caption.empty())
        return;
    const TRect text = MeasureText(Font(), StripMnemonics(caption), DT_NOPREFIX);
    const int32_t border = 1;
    SetBounds(Left(), Top(), text.Width() + 4 * border, text.Height() + 4 * border);
}

// A component that is not a TWinControl becomes null in the cast, which SetFocusControl takes as
// no control. The size is set here because AdjustSize returns early while the form is loading.
void TLabel::Loaded()
{
    TWinControl::Loaded();
    if (!m_pendingFocusControl.empty() && Owner())
        SetFocusControl(dynamic_cast<TWinControl*>(Owner()->FindComponent(m_pendingFocusControl)));
    m_pendingFocusControl.clear();
    AdjustSize();
}

void TLabel::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    // The parent's background is painted first and the text mode made transparent. The null brush
    // returned then stops the STATIC window from filling over that background.
    case XN_CTLCOLORSTATIC:
        if (ThemeServices().GetThemesEnabled()) {
            if (auto* dc = reinterpret_cast<TDeviceContext*>(message.WParam)) {
                dc->SetBkMode(TBkMode::Transparent);
                ThemeServices().PaintParentBackground(Handle(), dc, nullptr, false, nullptr);
                dc->SetTextColor(ResolveColor(Font().Color()));
            }
            message.Result = reinterpret_cast<TLResult>(StockNullBrush());
            return;
        }
        break;
    // Reports the background as erased without touching it, as it is painted when the colours are
    // asked for; erasing here as well would flicker.
    case WM_ERASEBKGND:
        if (ThemeServices().GetThemesEnabled()) {
            message.Result = 1;
            return;
        }
        break;
    case XM_DIALOGCHAR:
        // A label whose control cannot take the focus (on a page not shown) leaves its letter to the
        // controls that can.
        if (m_focusControl && Enabled() && MatchesMnemonic(char16_t(message.WParam), GetWideCaption()) &&
            !HotKeyBoxIsActive(this) && m_focusControl->CanTakeFocus()) {
            m_focusControl->SetFocus();
            // A combo box's list drops to offer its items; an empty one stays closed, as an empty
            // list would only cover what lies below and take the first Entrée.
            if (auto* combo = dynamic_cast<TComboBox*>(m_focusControl);
                combo && combo->HasWindow() && combo->Items().Count() > 0)
                SendMessage(combo->Handle(), CB_SHOWDROPDOWN, 1, 0);
            message.Result = 1;
            return;
        }
        break;
    case XM_TEXTCHANGED:
    case XM_FONTCHANGED:
        // The base class goes first, so that AdjustSize measures the new caption or font and not
        // the old one.
        TWinControl::Dispatch(message);
        AdjustSize();
        return;
    default:
        break;
    }
    TWinControl::Dispatch(message);
}

// Returns true once a property is taken. An AutoSize value that is not a boolean falls through to
// the base class, while an unknown alignment name is refused at once.
bool TLabel::SetProperty(std::string_view name, const TLayoutValue& value)
{
    bool flag = false;
    if (name == "AutoSize" && value.AsBool(flag)) {
        SetAutoSize(flag);
        return true;
    }
    if (name == "Alignment") {
        // The position found is cast to TAlignment, so the names must stay in the enum's order:
        // "taCenter" is at 2, the value of taCenter.
        static constexpr std::string_view names[] = {"taLeftJustify", "taRightJustify", "taCenter"};
        size_t index = 0;
        if (!LayoutEnumIndex(value, names, index))
            return false;
        SetAlignment(TAlignment(index));
        return true;
    }
    if (name == "FocusControl" && value.Kind == TLayoutValue::TKind::Identifier) {
        // Resolved when the whole layout is read: the control may come later in it.
        m_pendingFocusControl = value.Text;
        return true;
    }
    return TWinControl::SetProperty(name, value);
}

const char* TNonDlgLabel::ClassName() const
{
    return "TNonDlgLabel";
}

void TNonDlgLabel::CreateParams(TCreateParams& params)
{
    TLabel::CreateParams(params);
    params.Style |= SS_NOPREFIX;
}

// ---------------------------------------------------------------------------------------------
// TGroupBox

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 185, 105);
    SetControlStyle(cstyle::AcceptsControls | cstyle::CaptureMouse | cstyle::ClickEvents |
                    cstyle::DoubleClicks | cstyle::ParentBackground);
}

const char* TGroupBox::ClassName() const
{
    return "TGroupBox";
}

// Without these class bits the system does not invalidate the whole box on a resize; the WM_SIZE
// branch of Dispatch does so itself.
void TGroupBox::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.WindowClass.Style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// With a text height of 13, a rectangle of 0, 0, 185, 105 becomes 2, 15, 183, 103. It is changed
// in place, so the caller sees the smaller area too.
void TGroupBox::AlignControls(TControl* changed, TRect& rect)
{
    const int32_t height = TextHeightOf(Font());
    rect = {rect.Left + 2, rect.Top + height + 2, rect.Right - 2, rect.Bottom - 2};
    TCustomControl::AlignControls(changed, rect);
}

void TGroupBox::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.SetFont(Font());
    TDeviceContext* dc = canvas.Handle();
    const std::u16string caption = GetWideCaption();
    const TRect client = GetClientRect();
    const int32_t textHeight = canvas.TextHeight();
    if (ThemeServices().GetThemesEnabled()) {
        TRect captionRect{};
        if (!caption.empty()) {
            const TSize extent = dc->TextExtent(StripMnemonics(caption));
            captionRect = {8, 0, 8 + extent.Cx, extent.Cy};
        }
        // The top edge runs through the middle of the caption: a height of 13 puts it at 6.
        // Without a caption the rectangle is empty and the frame starts at 0.
        const TRect frame{client.Left, captionRect.Height() / 2, client.Right, client.Bottom};
        const int32_t saved = dc->SaveState();
        // Leaves a gap in the frame for the caption. The clip must be restored before the text is
        // drawn, or the caption itself would be cut out.
        if (!captionRect.IsEmpty())
            dc->ExcludeClipRect(captionRect);
        ThemeServices().DrawElement(dc, TThemeServices::GetButtonDetails(Enabled() ? 22 : 23), frame);
        dc->RestoreState(saved);
        if (!caption.empty()) {
            dc->SetTextColor(ResolveColor(Font().Color()));
            ThemeServices().DrawText(dc, TThemeServices::GetButtonDetails(Enabled() ? 22 : 23), caption, 0, 0,
                                     captionRect);
        }
        return;
    }
    // Two outlines one pixel apart give an etched line, with the shadow drawn last so that it wins
    // where they cross. At 185 by 105 with a text height of 13 the light one is 1, 6, 185, 105 and
    // the dark one 0, 5, 184, 104.
    const TRect frame{1, textHeight / 2, Width(), Height()};
    canvas.Brush().SetColor(ClBtnHighlight);
    canvas.FrameRect(frame);
    canvas.Brush().SetColor(ClBtnShadow);
    canvas.FrameRect({frame.Left - 1, frame.Top - 1, frame.Right - 1, frame.Bottom - 1});
    if (!caption.empty()) {
        canvas.Brush().SetColor(Color());
        TRect r{8, 0, 0, 0};
        // DT_CALCRECT draws nothing and only extends the rectangle to fit the text; the second
        // call draws into it.
        DrawText(*canvas.Handle(), caption, r, DT_SINGLELINE | DT_CALCRECT);
        DrawText(*canvas.Handle(), caption, r, DT_SINGLELINE);
    }
}

void TGroupBox::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case XM_TEXTCHANGED:
        TCustomControl::Dispatch(message);
        Invalidate();
        Realign();
        return;
    case WM_SIZE:
        TCustomControl::Dispatch(message);
        Invalidate();
        return;
    default:
        TCustomControl::Dispatch(message);
        return;
    }
}

} // namespace platform
