// Full-list previews: the hover button and the full-size pop-up.

#include "shell/galleries/FullListPreview.h"

#include "dialogs/Services.h"
#include "dialogs/format/ListPreview.h"
#include "graphics/Canvas.h"
#include "host/gdi/SystemMetrics.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "host/window/WindowTypes.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TControl.h"
#include "platform/ui/TWinControl.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace shell {

namespace {

/// Answer of WM_MOUSEACTIVATE: no activation, the click goes through.
constexpr int32_t MouseActivateNoActivate = 3;
/// The system colour of window frames.
constexpr int32_t WindowFrameColour = 6;
/// The button's side at 96 dots per inch.
constexpr int32_t ButtonSide = 26;

// Holds plain pointers, so each registration must stay at its address until it is unregistered.
// Being local, the list exists as soon as the first caller needs it.
std::vector<TFullListPreview*>& Registrations()
{
    static std::vector<TFullListPreview*> list;
    return list;
}

// Set when StepFullListPreviews makes the button and cleared by the button's destructor, so it
// does not outlive the form.
TFullListPreviewButtonForm*& Button()
{
    static TFullListPreviewButtonForm* button = nullptr;
    return button;
}

TFullListPreviewForm*& Preview()
{
    static TFullListPreviewForm* preview = nullptr;
    return preview;
}

// Never goes below the size at 96 dots per inch: 26 gives 39 at 144, and still 26 at 72.
int32_t Scaled(int32_t pixels)
{
    return pixels * std::max(96, host::SystemMetrics().PixelsPerInch()) / 96;
}

void FrameClient(platform::TForm& form)
{
    graphics::TCanvas& canvas = form.Canvas();
    canvas.Brush().SetColor(host::GetSysColor(WindowFrameColour));
    canvas.FrameRect(form.GetClientRect());
}

// A control counts as inside itself; a null control is inside nothing.
bool IsInside(const platform::TControl* control, const platform::TControl* window)
{
    for (const platform::TControl* c = control; c; c = c->Parent())
        if (c == window)
            return true;
    return false;
}

} // namespace

// Registering the same object again changes nothing.
void RegisterFullListPreview(TFullListPreview& registration)
{
    auto& list = Registrations();
    if (std::find(list.begin(), list.end(), &registration) == list.end())
        list.push_back(&registration);
}

void UnregisterFullListPreview(TFullListPreview& registration)
{
    auto& list = Registrations();
    list.erase(std::remove(list.begin(), list.end(), &registration), list.end());
    if (TFullListPreviewButtonForm* button = Button(); button && button->Registration() == &registration)
        button->HideButton();
    // The preview closes whichever registration it shows, since it keeps a reference to its
    // registration and calls it when painting.
    if (TFullListPreviewForm* preview = Preview())
        preview->ClosePreview();
}

// Places the preview so that the entry covers its visible part in the list, with one pixel more on
// each side for the frame. For an origin of (100, 200), an entry of 150 by 300 and a visible top
// of 40, the result is 152 by 302 at (99, 159). If the work area ends at 400, the bottom 461 is
// too low and the top becomes 98.
host::TRect FullPreviewBounds(host::TPoint origin, const TFullListEntry& entry, const host::TRect& workArea)
{
    const host::TRect rect = entry.Rect();
    const int32_t width = std::max(0, rect.Width()) + 2, height = std::max(0, rect.Height()) + 2;
    int32_t left = origin.X - 1, top = origin.Y - entry.VisibleTop() - 1;
    if (left + width > workArea.Right)
        left = workArea.Right - width;
    else
        left = std::max(left, workArea.Left);
    if (top + height > workArea.Bottom)
        top = workArea.Bottom - height;
    else
        top = std::max(top, workArea.Top);
    return {left, top, left + width, top + height};
}

// ---------------------------------------------------------------------------------------------
// The hover button

TFullListPreviewButtonForm::TFullListPreviewButtonForm(platform::TComponent* owner) : platform::TForm(owner)
{
    SetBorderStyle(platform::bsNone);
    SetHint("Agrandissement");
    const int32_t side = Scaled(ButtonSide);
    SetClientWidth(side);
    SetClientHeight(side);
}

// The button can be freed by its owner or by FreeFullListPreviews; clearing the pointer here keeps
// it from being deleted twice.
TFullListPreviewButtonForm::~TFullListPreviewButtonForm()
{
    if (Button() == this)
        Button() = nullptr;
}

const char* TFullListPreviewButtonForm::ClassName() const
{
    return "TFullListPreviewButtonForm";
}

void TFullListPreviewButtonForm::CreateParams(platform::TCreateParams& params)
{
    platform::TForm::CreateParams(params);
    // Assigned, not added, so the form's usual caption and border styles are dropped.
    params.Style = host::WS_POPUP;
    params.ExStyle |= host::WS_EX_TOOLWINDOW | host::WS_EX_TOPMOST;
}

void TFullListPreviewButtonForm::ShowFor(TFullListPreview& registration, host::TPoint at, host::TPoint origin,
                                         const TFullListEntry& entry)
{
    // Stored before the early return: another entry may put the button at the same place, and a
    // click must open the current one.
    m_registration = &registration;
    m_origin = origin;
    m_entry = entry;
    if (IsShowing() && Left() == at.X && Top() == at.Y)
        return;
    HandleNeeded();
    if (!HasWindow())
        return;
    // Shown without activation, so the window that holds the list keeps the focus while the mouse
    // moves over it.
    host::SetWindowPos(Handle(), host::HWND_TOPMOST, at.X, at.Y, 0, 0,
                       host::SWP_SHOWWINDOW | host::SWP_NOACTIVATE | host::SWP_NOSIZE);
    // The window was moved directly, so the control's own position is brought in line; the test
    // above compares against it.
    SetBounds(at.X, at.Y, Width(), Height());
    Invalidate();
}

void TFullListPreviewButtonForm::HideButton()
{
    if (IsShowing())
        host::ShowWindow(Handle(), host::SW_HIDE);
}

bool TFullListPreviewButtonForm::IsShowing() const
{
    return HasWindow() && host::IsWindowVisible(Handle());
}

// Uses what the last ShowFor stored, and does nothing more than hide the button when a preview is
// open already.
void TFullListPreviewButtonForm::OpenPreview()
{
    HideButton();
    if (!m_registration || Preview())
        return;
    auto* preview = new TFullListPreviewForm(*m_registration, m_entry);
    // Recorded before Show, so an idle step that runs meanwhile finds the preview and leaves the
    // button alone. The form has no owner and ends through ClosePreview or FreeFullListPreviews.
    Preview() = preview;
    const host::TRect bounds = FullPreviewBounds(m_origin, m_entry, platform::GetWorkArea());
    preview->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    preview->Show();
}

void TFullListPreviewButtonForm::MouseUp(platform::TMouseButton button, platform::TShiftState shift,
                                         int32_t x, int32_t y)
{
    platform::TForm::MouseUp(button, shift, x, y);
    // The button must also be released inside, so dragging off it cancels the click.
    if (button == platform::TMouseButton::Left && GetClientRect().Contains({x, y}))
        OpenPreview();
}

void TFullListPreviewButtonForm::Dispatch(platform::TMessage& message)
{
    if (message.Msg == host::WM_MOUSEACTIVATE) {
        message.Result = MouseActivateNoActivate;
        return;
    }
    platform::TForm::Dispatch(message);
}

void TFullListPreviewButtonForm::Paint()
{
    // A magnifying glass on the button face, in a frame.
    graphics::TCanvas& canvas = Canvas();
    const host::TRect client = GetClientRect();
    canvas.FillRectColor(host::GetSysColor(host::syscolor::BtnFace), client);
    // All measures follow from the side. For 26 the lens is 13 wide at (5, 5) with corners cut by
    // 3, the pen is 2 wide, and the handle runs from (16, 16) to (22, 22).
    const int32_t side = std::min(client.Width(), client.Height());
    const int32_t lens = side / 2, left = side / 5, top = side / 5;
    canvas.Pen().SetColor(host::GetSysColor(host::syscolor::BtnText));
    canvas.Pen().SetWidth(std::max(1, side / 13));
    canvas.Brush().SetStyle(graphics::TBrushStyle::Clear);
    // The lens, an octagon.
    const int32_t cut = lens * 3 / 10;
    const host::TPoint corners[] = {{left + cut, top},
                                    {left + lens - cut, top},
                                    {left + lens, top + cut},
                                    {left + lens, top + lens - cut},
                                    {left + lens - cut, top + lens},
                                    {left + cut, top + lens},
                                    {left, top + lens - cut},
                                    {left, top + cut}};
    // Starting at the last corner makes the loop's first line close the octagon.
    canvas.MoveTo(corners[7].X, corners[7].Y);
    for (const host::TPoint& corner : corners)
        canvas.LineTo(corner.X, corner.Y);
    canvas.MoveTo(left + lens * 6 / 7, top + lens * 6 / 7);
    canvas.LineTo(side - side / 6, side - side / 6);
    canvas.Pen().SetWidth(1);
    FrameClient(*this);
}

// ---------------------------------------------------------------------------------------------
// The full preview

TFullListPreviewForm::TFullListPreviewForm(TFullListPreview& registration, const TFullListEntry& entry)
    : platform::TForm(nullptr), m_registration(registration), m_entry(entry)
{
    SetBorderStyle(platform::bsNone);
}

TFullListPreviewForm::~TFullListPreviewForm()
{
    if (Preview() == this)
        Preview() = nullptr;
}

const char* TFullListPreviewForm::ClassName() const
{
    return "TFullListPreviewForm";
}

void TFullListPreviewForm::CreateParams(platform::TCreateParams& params)
{
    platform::TForm::CreateParams(params);
    params.Style = host::WS_POPUP;
    params.ExStyle |= host::WS_EX_TOOLWINDOW | host::WS_EX_TOPMOST;
}

// Clears the shared pointer first, so the idle step can work again before the form is gone.
void TFullListPreviewForm::ClosePreview()
{
    if (Preview() == this)
        Preview() = nullptr;
    if (HasWindow())
        host::ShowWindow(Handle(), host::SW_HIDE);
    // Release is used instead of delete because this runs from the form's own Dispatch, which must
    // not lose its object midway.
    Release();
}

void TFullListPreviewForm::Dispatch(platform::TMessage& message)
{
    switch (message.Msg) {
    case host::WM_KILLFOCUS:
        // The base class handles the loss of focus while the form is still whole; closing comes
        // after it.
        platform::TForm::Dispatch(message);
        ClosePreview();
        return;
    case host::WM_KEYDOWN:
    case host::WM_SYSKEYDOWN:
    case host::WM_LBUTTONDOWN:
    case host::WM_RBUTTONDOWN:
    case host::WM_MBUTTONDOWN:
        // The key or click is used up by closing and does not reach the base class.
        ClosePreview();
        return;
    default:
        platform::TForm::Dispatch(message);
    }
}

void TFullListPreviewForm::Paint()
{
    if (m_registration.Paint)
        m_registration.Paint(*this, m_entry);
    // Drawn last, so the entry's painting cannot cover the frame.
    FrameClient(*this);
}

// ---------------------------------------------------------------------------------------------
// The idle step

TFullListPreviewForm* OpenFullListPreview()
{
    return Preview();
}

TFullListPreviewButtonForm* FullListPreviewButton()
{
    return Button();
}

// Expects to be called again and again with the current cursor position; each call shows, moves or
// hides the button. It does nothing while a preview is open or a control holds the mouse, as
// during a drag.
void StepFullListPreviews(host::TPoint cursor)
{
    if (Preview() || platform::GetMouseCaptureControl())
        return;
    auto& list = Registrations();
    TFullListPreviewButtonForm* button = Button();
    platform::TControl* under = list.empty() ? nullptr : platform::FindControlAtPoint(cursor, true);
    // Goes from the newest registration to the oldest, so the later one wins when two name the
    // same list.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TFullListPreview& registration = **it;
        // Over the button, the control under the cursor is no longer the list. Without this return
        // the button would hide itself as soon as the mouse reached it.
        if (button && button->IsShowing() && IsInside(under, button))
            return;
        if (!under || under != registration.List || !registration.Query)
            continue;
        host::TPoint at, origin;
        TFullListEntry entry;
        // A refusal, for instance when the entry needs no preview, passes the question on to older
        // registrations.
        if (!registration.Query(cursor, at, origin, entry))
            continue;
        // Made on first need and then reused for all lists. The main form owns it when there is an
        // application.
        if (!button) {
            button =
                new TFullListPreviewButtonForm(platform::HasApp() ? platform::App().MainForm() : nullptr);
            Button() = button;
        }
        button->ShowFor(registration, at, origin, entry);
        return;
    }
    // Reached when no registration claims the cursor, so a button left from an earlier step must
    // go.
    if (button && button->IsShowing())
        button->HideButton();
}

// Deleting null does nothing, and both destructors clear their shared pointer, so a second call is
// harmless.
void FreeFullListPreviews()
{
    delete Preview();
    delete Button();
}

namespace {

/// Each place registered is a full-preview registration of its own, kept until it is unregistered.
class TDialogListPreviews final : public dialogs::TListPreviewHost {
public:
    void Register(dialogs::TListPreviewPlace& place) override
    {
        auto preview = std::make_unique<TFullListPreview>();
        preview->List = place.List;
        // Both callbacks keep a reference to the place, which must therefore stay alive and
        // unmoved until Unregister. Its functions are looked up at each call, so an empty one
        // counts as no entry or paints nothing.
        preview->Query = [&place](host::TPoint cursor, host::TPoint& button, host::TPoint& origin,
                                  TFullListEntry& entry) {
            return place.Query && place.Query(cursor, button, origin, entry.Values);
        };
        preview->Paint = [&place](platform::TForm& window, const TFullListEntry& entry) {
            if (place.Paint)
                place.Paint(window, entry.Values);
        };
        // The list keeps the address of the heap object, which stays the same when the unique_ptr
        // moves into the map.
        RegisterFullListPreview(*preview);
        m_registered[&place] = std::move(preview);
    }
    void Unregister(dialogs::TListPreviewPlace& place) override
    {
        const auto found = m_registered.find(&place);
        if (found == m_registered.end())
            return;
        // Must come before the erase, which frees the registration; otherwise the next idle step
        // would read a dead pointer from the list.
        UnregisterFullListPreview(*found->second);
        m_registered.erase(found);
    }

private:
    std::map<dialogs::TListPreviewPlace*, std::unique_ptr<TFullListPreview>> m_registered;
};

} // namespace

dialogs::TListPreviewHost& DialogListPreviews()
{
    // Never freed, so dialogs closed late during exit can still unregister their places.
    static auto* previews = new TDialogListPreviews();
    return *previews;
}

} // namespace shell
