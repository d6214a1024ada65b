// What the document sees of its window, and the factory that makes the windows.

#include "docwindow/TDocFormWindow.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "docwindow/TRuler.h"
#include "docwindow/spelling/SpellingTools.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "host/gdi/TRegion.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/ui/TApp.h"

#include <algorithm>

namespace docwindow {

// Answers the document's calls on its window by passing them to the form and the form's helpers,
// and by scrolling and repainting the form's host window. Most calls that need a host window check
// for one first and otherwise do nothing or report false. Repaints are cut to the view and painted
// before the call returns. The factory makes a form for a document and hands back the window
// object inside it. The install functions at the end register that factory, the facts editing asks
// for and the spelling tools, and take the same objects out again.
TDocFormWindow::~TDocFormWindow() = default;

int32_t TDocFormWindow::ViewWidth() const
{
    return m_form.ViewWidth;
}

int32_t TDocFormWindow::ViewHeight() const
{
    return m_form.ViewHeight;
}

void TDocFormWindow::LayoutControls()
{
    m_form.LayoutControls();
}

void TDocFormWindow::HideCaret()
{
    m_form.Caret().Hide();
}

void TDocFormWindow::UpdateCaret()
{
    m_form.Caret().Update();
}

void TDocFormWindow::UpdateScrollRanges()
{
    m_form.Scroll().UpdateScrollRanges();
}

void TDocFormWindow::ScrollContents(int32_t dx, int32_t dy)
{
    if (!m_form.HasWindow())
        return;
    // A copy serves as both the scrolled area and the clip, so the rulers and scroll bars around
    // the view stay where they are.
    const host::TRect view = m_form.ViewRect;
    host::ScrollWindow(m_form.Handle(), dx, dy, &view, &view);
    // The painter paints the strip the move uncovered at once.
    host::TRect strip = view;
    // The strip is the part no old pixels moved into: with a view from 0 to 600 and `dy` of -40 it
    // runs from 560 to 600. The `max` and `min` keep a move longer than the view from making it
    // larger than the view.
    if (dy < 0)
        strip.Top = std::max(view.Top, view.Bottom + dy);
    else if (dy > 0)
        strip.Bottom = std::min(view.Bottom, view.Top + dy);
    if (dx < 0)
        strip.Left = std::max(view.Left, view.Right + dx);
    else if (dx > 0)
        strip.Right = std::min(view.Right, view.Left + dx);
    // Taken out of the update region, so that the host sends no second paint for what the painter
    // draws itself.
    host::ValidateRect(m_form.Handle(), &strip);
    m_form.Scroll().ScheduleLayOutAhead();
}

void TDocFormWindow::Activate()
{
    if (!m_form.HasWindow())
        return;
    host::BringWindowToTop(m_form.Handle());
    // Raising the window is not enough inside a multiple-document client: the client has to be
    // told which child is now active. Without an application or a client window this step is left
    // out.
    if (platform::TForm* main = platform::HasApp() ? platform::App().MainForm() : nullptr;
        main && main->ClientWindow() != host::NullHwnd)
        host::SendMessage(main->ClientWindow(), host::WM_MDIACTIVATE,
                          host::TWParam(uint32_t(m_form.Handle())), 0);
}

void TDocFormWindow::Release(model::TWindowRelease how)
{
    m_form.ReleaseFromDocument(how == model::TWindowRelease::FreeNow);
}

host::TRect TDocFormWindow::PageArea() const
{
    return m_form.ViewRect;
}

int32_t TDocFormWindow::RulerMarkerWidth() const
{
    return 9;
}

void TDocFormWindow::SetScrollBars(int32_t, int32_t horizontalPage, int32_t, int32_t verticalPage)
{
    // The ranges follow the document's extent when the bars are updated; the page steps are the
    // layout's.
    m_form.HorizontalBar->LargeChange = horizontalPage;
    m_form.VerticalBar->LargeChange = verticalPage;
}

void TDocFormWindow::RulersFollowScroll(bool)
{
    m_form.RefreshRulers();
}

void TDocFormWindow::UpdateNow()
{
    if (m_form.HasWindow())
        host::UpdateWindow(m_form.Handle());
}

bool TDocFormWindow::HasFocus() const
{
    // The window is tested first, since a form without one could otherwise match a null focus
    // handle.
    return m_form.HasWindow() && host::GetFocus() == m_form.Handle();
}

bool TDocFormWindow::DraggedAnchor(int32_t&, int32_t&) const
{
    return false;
}

model::TTableInteraction TDocFormWindow::TableInteraction() const
{
    return {};
}

host::TDeviceContext* TDocFormWindow::DeviceContext()
{
    return m_form.BackBufferContext();
}

void TDocFormWindow::UpdateCaretShown()
{
    m_form.Caret().NoteVisibility();
}

void TDocFormWindow::EraseTrackingMarks() {}

void TDocFormWindow::Repaint()
{
    if (!m_form.HasWindow())
        return;
    const host::TRect view = m_form.ViewRect;
    // Invalidating alone would leave the painting to a later message; `UpdateWindow` has it done
    // now. The `false` leaves the background unerased.
    host::InvalidateRect(m_form.Handle(), &view, false);
    host::UpdateWindow(m_form.Handle());
}

void TDocFormWindow::RepaintArea(const host::TRect& area)
{
    // `ClipToView` trims the rectangle it is given, so it works on a copy; when it reports false
    // nothing is painted.
    host::TRect rect = area;
    if (!m_form.HasWindow() || !m_form.ClipToView(rect))
        return;
    host::InvalidateRect(m_form.Handle(), &rect, false);
    host::UpdateWindow(m_form.Handle());
}

bool TDocFormWindow::MoveRows(const host::TRect& area, int32_t dy)
{
    host::TRect rect = area;
    if (!m_form.HasWindow() || !m_form.ClipToView(rect))
        return false;
    const host::TRect view = m_form.ViewRect;
    // The result tells the caller whether the rows were moved; on false they still stand where
    // they were. The view is the clip, so rows moved past its edge do not run over the rulers.
    return host::ScrollWindow(m_form.Handle(), 0, dy, &rect, &view, false);
}

void TDocFormWindow::RepaintRegion(const host::TRegion& region)
{
    if (!m_form.HasWindow())
        return;
    host::TRegion inside = region;
    // The caller's region stays whole: the cut to the view is made in the copy.
    inside.CombineRect(m_form.ViewRect, host::TCombineMode::And);
    if (inside.IsEmpty())
        return;
    host::InvalidateRgn(m_form.Handle(), &inside, false);
    host::UpdateWindow(m_form.Handle());
}

void TDocFormWindow::RefreshFrame()
{
    m_form.RefreshRulers();
    m_form.VerticalBar->Invalidate();
    m_form.HorizontalBar->Invalidate();
    m_form.Scroll().ScheduleLayOutAhead();
}

// ---------------------------------------------------------------------------------------------

TDocFormFactory::~TDocFormFactory() = default;

model::TDocWindow* TDocFormFactory::CreateWindow(model::TDoc& doc)
{
    platform::InitControlFramework();
    platform::TForm* main = platform::App().MainForm();
    // Nothing here keeps the form: the caller gets only the window object that the form owns, and
    // gives it up later through `Release`.
    auto* form = new TDocForm(main, doc);
    return &form->DocWindow();
}

namespace {
/// What editing reads of the document windows.
class TWindowFacts final : public editing::TWindowFacts {
public:
    bool IsOvertypeOn(const model::TDoc&) const override { return Services().Shell().Options().Overtype; }
    bool HasFocus(const model::TDoc& doc) const override
    {
        // A document may have no form; the queries then answer false or 0, and `ResetRulers` does
        // nothing.
        const TDocForm* form = DocFormOf(doc);
        return form && form->DocWindow().HasFocus();
    }
    void ClearHoverCache(model::TDoc&) override {}
    uint32_t MouseStateBits(const model::TDoc& doc) const override
    {
        const TDocForm* form = DocFormOf(doc);
        return form ? form->ModeWord : 0;
    }
    bool IsRulerDragged(const model::TDoc&) const override { return false; }
    void ResetRulers(model::TDoc& doc) override
    {
        if (TDocForm* form = DocFormOf(doc))
            form->RefreshRulers();
    }
};
} // namespace

static TWindowFacts& WindowFacts()
{
    // Made at the first call and never deleted, so the pointer given to the services stays valid
    // even while static objects are destroyed at exit.
    static auto* facts = new TWindowFacts;
    return *facts;
}

TDocFormFactory& DocFormFactory()
{
    static auto* factory = new TDocFormFactory;
    return *factory;
}

void InstallDefaultServices()
{
    model::Services().Install(&DocFormFactory());
    editing::Services().Install(&WindowFacts());
    Services().Install(&SpellingTools());
}

void UninstallDefaultServices()
{
    // The accessors return the same objects each time, so these are the very pointers that were
    // installed.
    model::Services().Uninstall(&DocFormFactory());
    editing::Services().Uninstall(&WindowFacts());
    Services().Uninstall(&SpellingTools());
}

} // namespace docwindow
