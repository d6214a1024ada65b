/*
 * Hosts a second command bar in a pop-up window for the items its owner bar has no room for. The
 * constructor builds the inner bar and hands it the owner. Showing makes sure both windows exist,
 * sets the inner bar's width and then places the pop-up; hiding keeps the window for the next
 * show.
 */
#include "shell/bars/TExtCommandBarForm.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "host/window/WindowTypes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TControlCanvas.h"
#include "shell/bars/PopUpWindow.h"
#include "shell/bars/TCommandBar.h"

namespace shell {

namespace {
constexpr host::TColorRef OverflowFrame = 0x00B0B0B0;
} // namespace

TExtCommandBarForm::TExtCommandBarForm(TCommandBar& owner)
    : platform::TCustomControl(&owner), m_owner(&owner), m_bar(new TCommandBar(this, owner.Index()))
{
    m_bar->SetParent(this);
    m_bar->MakeOverflowBar(owner);
}

TExtCommandBarForm::~TExtCommandBarForm() = default;

const char* TExtCommandBarForm::ClassName() const
{
    return "TExtCommandBarForm";
}

void TExtCommandBarForm::CreateParams(platform::TCreateParams& params)
{
    platform::TCustomControl::CreateParams(params);
    SetPopUpParams(params);
}

void TExtCommandBarForm::Dispatch(platform::TMessage& message)
{
    // True means the message has been dealt with, so the base class must not process it again.
    if (RefusePopUpActivation(message))
        return;
    platform::TCustomControl::Dispatch(message);
}

void TExtCommandBarForm::Paint()
{
    const host::TRect client = GetClientRect();
    Canvas().FillRectColor(OverflowFrame, client);
}

void TExtCommandBarForm::ShowAt(const host::TRect& screenRect)
{
    // The window may still be missing after this call, hence the check before the handle is used.
    HandleNeeded();
    if (!HasWindow())
        return;
    // Only the width follows the rectangle; the inner bar keeps its own height.
    m_bar->SetBounds(0, 0, screenRect.Width(), m_bar->Height());
    // The inner bar's window is made with the pop-up's, hidden.
    m_bar->HandleNeeded();
    if (m_bar->HasWindow() && !host::IsWindowVisible(m_bar->Handle()))
        host::ShowWindow(m_bar->Handle(), host::SW_SHOWNA);
    // Placing and showing in one call keeps the window from appearing first at its former place.
    host::SetWindowPos(Handle(), host::HWND_TOPMOST, screenRect.Left, screenRect.Top, screenRect.Width(),
                       screenRect.Height(), host::SWP_SHOWWINDOW | host::SWP_NOACTIVATE);
    ReadBoundsFromWindow();
    Invalidate();
}

void TExtCommandBarForm::HideWindow()
{
    if (HasWindow())
        host::ShowWindow(Handle(), host::SW_HIDE);
}

bool TExtCommandBarForm::IsShowing() const
{
    return HasWindow() && host::IsWindowVisible(Handle());
}

bool TExtCommandBarForm::HoldsFocus() const
{
    if (!HasWindow())
        return false;
    // Climbs from the focused window through its parents, so focus in a child of the inner bar
    // counts too.
    for (host::THwnd focus = host::GetFocus(); focus != host::NullHwnd; focus = host::GetParent(focus))
        if (focus == Handle())
            return true;
    return false;
}

platform::TPopupMenu* TExtCommandBarForm::GetPopupMenu() const
{
    // The search starts at the owner bar, not at this form, and the nearest menu up the parent
    // chain wins.
    for (const platform::TControl* control = m_owner; control; control = control->Parent())
        if (platform::TPopupMenu* menu = control->PopupMenu())
            return menu;
    return nullptr;
}

} // namespace shell
