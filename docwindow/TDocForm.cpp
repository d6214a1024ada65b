// The document window: its controls and view rectangle, painting, the caret, focus,
// activation, closing and its icon.

#include "docwindow/TDocForm.h"

#include "docwindow/NoticeBar.h"
#include "docwindow/Services.h"
#include "docwindow/SplitView.h"
#include "docwindow/TDocFormWindow.h"
#include "docwindow/TRuler.h"
#include "docwindow/dnd/DragDrop.h"
#include "docwindow/input/Mouse.h"
#include "editing/Undo.h"
#include "files/LinkedPictures.h"
#include "files/SaveCommands.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TRegion.h"
#include "host/shell/Desktop.h"
#include "host/window/Caret.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "layout/Caret.h"
#include "layout/DocLayout.h"
#include "layout/SplitView.h"
#include "layout/ViewGeometry.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/Services.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/TApp.h"
#include "platform/ui/THintWindow.h"

#include <algorithm>

// Generated from resources/forms by the build.
void RegisterDocWindowLayouts();

namespace docwindow {

using host::TPoint;
using host::TRect;
using model::TDoc;
using platform::TMessage;

namespace {
/// The main window's cascade offset of new document windows.
struct TCascade {
    // Distance of the last placed window from the frame's client corner, in pixels; PlaceInCascade
    // adds a margin of 6 to it.
    int32_t X = 0;
    int32_t Y = 0;
};
} // namespace

// One offset is shared by the document windows of the program and is made at first use.
static TCascade& Cascade()
{
    static TCascade cascade;
    return cascade;
}

// With other document windows open, the next one still starts one step in, because PlaceInCascade
// adds the step before it places the window.
void TDocForm::ResetCascade()
{
    Cascade() = {};
}

/// The smallest document window, pixels at 96 dots per inch.
static constexpr int32_t MinWindowSize = 100;

// The window's stored layout and the classes it names, registered once.
static void RegisterDocFormClasses()
{
    // Each constructor calls this, but the registrations are made for the first form only.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterDocWindowLayouts();
    platform::RegisterComponentClass(
        "TRuler", [](platform::TComponent* owner) -> platform::TComponent* { return new TRuler(owner); });
}

TDocForm::TDocForm(platform::TComponent* owner, TDoc& doc) : platform::TCommandForm(owner), m_doc(&doc)
{
    // Must come before LoadStoredLayout, which needs the registered layout and a way to make the
    // TRuler components it names.
    RegisterDocFormClasses();
    // The helpers are made before the form style, the layout and the controls are set up, since
    // handlers and LayoutControls reach them through accessors such as Scroll().
    m_window = std::make_unique<TDocFormWindow>(*this);
    m_mouse = std::make_unique<TMouseState>();
    m_dropTarget = std::make_unique<TDocDropTarget>(*this);
    m_notices = std::make_unique<TDocFormNotices>(*this);
    m_caret = std::make_unique<TDocFormCaret>(*this);
    m_drag = std::make_unique<TDocFormDrag>(*this);
    m_contextMenus = std::make_unique<TDocFormContextMenus>(*this);
    m_composition = std::make_unique<TDocFormComposition>(*this);
    m_scroll = std::make_unique<TDocFormScrolling>(*this);
    // Paired with the call in the destructor that takes the form off again.
    NoteLiveForm(*this, true);
    // Without a frame of documents (tools, dialogs rendering a document) the window stays hidden.
    platform::TForm* main = platform::HasApp() ? platform::App().MainForm() : nullptr;
    // A frame not shown yet (the program starting without a file) gets its window and its client now.
    if (main && main->FormStyle() == platform::fsMDIForm)
        main->HandleNeeded();
    // The form becomes a child of the frame only when the frame already has a client window to
    // hold it.
    if (main && main->ClientWindow() != host::NullHwnd)
        SetFormStyle(platform::fsMDIChild);
    else
        SetVisible(false);
    (void)LoadStoredLayout({"TDocForm"});
    // The cast gives nullptr both for a missing component and for one of another class, so the
    // check below catches either kind of damage. The result of loading the layout can therefore be
    // ignored.
    Ruler = dynamic_cast<TRuler*>(FindComponent("Ruler"));
    VerRuler = dynamic_cast<TRuler*>(FindComponent("VerRuler"));
    if (!Ruler || !VerRuler) {
        // A damaged layout: the form stands without it.
        SetBorderStyle(platform::bsSizeable);
        Ruler = new TRuler(this);
        VerRuler = new TRuler(this);
        VerRuler->Orientation = RulerOrientation::Vertical;
    }
    for (TRuler* ruler : {Ruler, VerRuler}) {
        ruler->Window = this;
        ruler->SetParent(this);
    }

    VerticalBar = new platform::TScrollBarEx(this);
    VerticalBar->Kind = platform::sbVertical;
    // A starting value; LayoutControls chooses the buttons anew whenever it shows the bar.
    VerticalBar->Buttons = 0xFF;
    VerticalBar->SmallChange = 16;
    VerticalBar->SetParent(this);
    // The handlers only forward to the scrolling helper, which is fetched at the time of the
    // event.
    VerticalBar->OnChange = [this](platform::TComponent* sender) {
        Scroll().OnScrollBarScroll(sender);
    };
    VerticalBar->OnThumbTrack = [this](platform::TComponent*) {
        Scroll().OnThumbTrack();
    };
    VerticalBar->OnEndScroll = [this](platform::TComponent*) {
        Scroll().OnThumbRelease();
    };
    VerticalBar->OnButtonClick = [this](platform::TComponent*, uint8_t part) {
        Scroll().OnScrollBarButton(part);
    };
    VerticalBar->OnHintShow = [this](TMessage& message) {
        Scroll().OnScrollBarButtonHint(message);
    };

    // The second pane and the splitter exist in every document window but stay hidden until
    // LayoutControls finds the split on, so switching it on creates no controls.
    InactivePane = new TSVInactivePane(this, *this);
    InactivePane->SetParent(this);
    InactivePane->SetVisible(false);
    Splitter = new TSVResizer(this, *this);
    Splitter->SetParent(this);
    Splitter->SetVisible(false);

    NoticeBar = new TNoticeBar(this);
    NoticeBar->SetParent(this);
    NoticeBar->OnAction = [this](TNotice notice) {
        Notices().Action(notice);
    };
    NoticeBar->OnClose = [this](TNotice notice) {
        Notices().Closed(notice);
    };

    HorizontalBar = new platform::TScrollBarEx(this);
    HorizontalBar->Kind = platform::sbHorizontal;
    HorizontalBar->SmallChange = 16;
    HorizontalBar->SetParent(this);
    HorizontalBar->OnChange = [this](platform::TComponent* sender) {
        Scroll().OnScrollBarScroll(sender);
    };

    SetHotKeysEnabled(true);
    OnMouseWheel = [this](platform::TComponent*, platform::TShiftState shift, int32_t count,
                          int32_t direction, int32_t lines) {
        Scroll().OnMouseWheelEvent(shift, count, direction, lines);
    };
    // The same two handlers can also be bound by name from the stored layout through BindEvent;
    // setting them here covers a layout that could not be read.
    OnCloseQuery = [this](platform::TComponent*, bool& canClose) {
        FormCloseQuery(canClose);
    };
    OnClose = [this](platform::TComponent*, platform::TCloseAction& action) {
        FormClose(action);
    };
    // Placed first, so that the controls are then arranged in the final size.
    if (FormStyle() == platform::fsMDIChild)
        PlaceInCascade();
    // Comes last because it uses the rulers, bars, splitter, pane and notice bar without testing
    // their pointers.
    LayoutControls();
}

TDocForm::~TDocForm()
{
    // From here on IsReady answers false, so messages that arrive during the teardown leave the
    // document alone. The shared alive flag tells WndProc calls still on the stack that the form
    // is gone.
    m_destroying = true;
    *m_alive = false;
    NoteLiveForm(*this, false);
    Drag().ClearFeedback();
    // The helpers and the window are still there at this point; the members are destroyed after
    // this body ends.
    ReleaseBackBufferContext();
    m_scroll->CloseThumbHint();
}

const char* TDocForm::ClassName() const
{
    return "TDocForm";
}

model::TDocWindow& TDocForm::DocWindow() const
{
    return *m_window;
}

// Connects the handler names in the stored layout to the methods of this form. Pairs it does not
// know go to the base class.
bool TDocForm::BindEvent(platform::TComponent* target, std::string_view event, std::string_view handler)
{
    if (target == this && event == "OnClose" && handler == "FormClose") {
        OnClose = [this](platform::TComponent*, platform::TCloseAction& action) {
            FormClose(action);
        };
        return true;
    }
    if (target == this && event == "OnCloseQuery" && handler == "FormCloseQuery") {
        OnCloseQuery = [this](platform::TComponent*, bool& canClose) {
            FormCloseQuery(canClose);
        };
        return true;
    }
    return platform::TCommandForm::BindEvent(target, event, handler);
}

// The gate in front of work on the document. It is false during teardown, after the document was
// released, once the program is quitting, while an emergency is handled, and when the document's
// window is not this one.
bool TDocForm::IsReady() const
{
    if (m_destroying || IsDestroying() || !m_doc)
        return false;
    if (platform::HasApp() && platform::App().QuitPosted())
        return false;
    if (Services().Shell().IsEmergencyHandlingActive())
        return false;
    return m_doc->Window() == m_window.get();
}

bool TDocForm::IsTracking(bool withSelecting) const
{
    const uint32_t set = withSelecting ? mm::TrackingOrSelecting : mm::Tracking;
    return (ModeWord & set) != 0;
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TDocForm::ComputePaneRects(const TRect& rect, TRect& active, TRect* splitter, TRect* inactive) const
{
    // The thickness follows the screen's resolution: 4 pixels at 96 dots per inch, 6 at 144.
    const int32_t thickness = SplitterThickness * host::SystemMetrics().PixelsPerInch() / 96;
    // Without a split the live pane gets the whole rectangle and the two others stay empty.
    layout::TSplitPaneAreas areas{rect, {}, {}};
    if (m_doc && layout::IsSplitOn(*m_doc))
        areas = layout::SplitPaneAreas(layout::DocSplitView(*m_doc), rect, thickness);
    active = areas.Live;
    if (splitter)
        *splitter = areas.Splitter;
    if (inactive)
        *inactive = areas.Other;
}

TRect TDocForm::DocumentArea() const
{
    TRect area = GetClientRect();
    // A notice bar taller than the window leaves an empty area, never one with its top below its
    // bottom.
    if (NoticeBar && NoticeBar->Visible())
        area.Top = std::min(area.Bottom, area.Top + NoticeBar->BarHeight());
    return area;
}

// Arranges the form from the outside in: notice bar, panes, scroll bars, rulers and at last the
// view rectangle. The decisions depend on one another, as the vertical bar's width counts in
// whether the horizontal one is needed, which in turn decides the vertical bar's buttons and the
// vertical ruler's length.
void TDocForm::LayoutControls()
{
    const TRect whole = GetClientRect();
    if (NoticeBar->Visible()) {
        NoticeBar->SetBounds(whole.Left, whole.Top, whole.Width(),
                             std::min(NoticeBar->BarHeight(), whole.Height()));
        NoticeBar->ArrangeButtons();
    }
    const TRect client = DocumentArea();
    TDoc* doc = m_doc;
    TDocWindowShell& shell = Services().Shell();
    const bool customizing = shell.IsCustomizingToolbars();
    const TDocFormOptions options = shell.Options();
    platform::TOptionsHolder& holder = platform::GetOptionsHolder();
    const bool preview = doc && doc->View().IsPrintPreview();
    // Applied before the view state is read, because the settings can differ between print preview
    // and normal view.
    holder.ApplyViewModeSettings(preview);
    const platform::TViewControls& view = holder.LiveViewState();
    const model::TViewMode viewMode = doc ? doc->View().GetViewMode() : model::TViewMode::PageLayout;

    const bool keepRuler = !options.FullScreen || options.FullScreenKeepsRuler;
    const bool rulerAllowed = !customizing && keepRuler;
    // The draft view has no rulers at all: this one hides in draft, and the vertical one shows in
    // page layout only.
    Ruler->SetVisible(rulerAllowed && view.HorizontalRuler && viewMode != model::TViewMode::Draft);
    VerRuler->SetVisible(rulerAllowed && view.VerticalRuler && viewMode == model::TViewMode::PageLayout);

    const bool keepBars = !options.FullScreen || options.FullScreenKeepsScrollBars;
    // Bit 2 of the setting stands for the vertical bar, bit 1 for the horizontal one.
    const bool verticalAllowed = !customizing && (view.ScrollBars & 2) && keepBars;
    TRect pane, splitter, inactive;
    ComputePaneRects(client, pane, &splitter, &inactive);
    const bool split = doc && layout::IsSplitOn(*doc) && !customizing;
    if (split) {
        Splitter->SetBounds(splitter.Left, splitter.Top, splitter.Width(), splitter.Height());
        InactivePane->SetBounds(inactive.Left, inactive.Top, inactive.Width(), inactive.Height());
    }
    Splitter->SetVisible(split);
    InactivePane->SetVisible(split);
    const int32_t barWidth = VerticalBar->Thickness();
    bool horizontalShown = false;
    if (doc && !customizing && (view.ScrollBars & 1) && keepBars) {
        const model::TZoomMode zoom = doc->View().GetZoomMode();
        // A page layout with a zoom mode other than None goes without a horizontal bar, and its
        // width is not even measured.
        const bool fit = viewMode == model::TViewMode::PageLayout && zoom != model::TZoomMode::None;
        if (!fit) {
            // Only content wider than the pane needs the bar.
            int32_t content = 0;
            if (viewMode == model::TViewMode::PageLayout) {
                model::TPageMaxima maxima;
                doc->Sections().GetMaxPageExtents(maxima);
                content = maxima.WidthPxZoom + 20;
            } else {
                const layout::TDraftMeasure& measure = layout::MeasureDraftViewWidth(*doc);
                // The product is formed in 64 bits so that a large margin cannot overflow; a
                // LeftMargin of 1000 counts as 1800 before the content width is added.
                content = doc->View().TwipsToPixelsX(int32_t(int64_t(measure.LeftMargin) * 18 / 10) +
                                                     measure.ContentWidth);
            }
            // The room left for text is the pane without the vertical ruler and the vertical bar.
            // The bar's width is taken off as soon as the bar is allowed, even if it hides below
            // for want of a range. Content exactly as wide as the room needs no horizontal bar.
            const int32_t width = pane.Width() - (VerRuler->Visible() ? TRuler::Thickness : 0) -
                                  (verticalAllowed ? barWidth : 0);
            horizontalShown = content > width;
        }
    }

    const int32_t barHeight = HorizontalBar->Thickness();
    if (horizontalShown) {
        // The horizontal bar ends where the vertical bar's column begins, since the vertical bar
        // takes the full height of the pane.
        const int32_t width = pane.Width() - (verticalAllowed ? barWidth : 0);
        HorizontalBar->SetBounds(pane.Left, pane.Bottom - barHeight, std::max(width, 0), barHeight);
        HorizontalBar->Show();
    } else {
        HorizontalBar->Hide();
    }
    // A bar without a range has nothing to scroll and hides, even when the settings allow it.
    if (verticalAllowed && VerticalBar->Min < VerticalBar->Max) {
        // The button set is built from bits: 0x0F as the base, 0x80 more beside a horizontal bar
        // and 0x70 more for the browse buttons, so both together give 0xFF.
        uint8_t buttons = horizontalShown ? 0x8F : 0x0F;
        if (options.BrowseButtons)
            buttons |= 0x70;
        VerticalBar->Buttons = buttons;
        VerticalBar->SetBounds(pane.Right - barWidth, pane.Top, barWidth, pane.Height());
        VerticalBar->Show();
        // Comes after the buttons and the bounds, on which the bar's inner layout depends.
        VerticalBar->CalcLayout();
    } else {
        VerticalBar->Hide();
    }
    const int32_t rulerRight = pane.Right - (verticalAllowed ? barWidth : 0);
    Ruler->SetBounds(pane.Left, pane.Top, std::max(rulerRight - pane.Left, 0), TRuler::Thickness);
    // The vertical ruler starts below the horizontal one when that shows and ends above the
    // horizontal bar; in a very low window its height is held at 0.
    const int32_t verTop = pane.Top + (Ruler->Visible() ? TRuler::Thickness : 0);
    const int32_t verBottom = pane.Bottom - (horizontalShown ? barHeight : 0);
    VerRuler->SetBounds(pane.Left, verTop, TRuler::Thickness, std::max(verBottom - verTop, 0));
    // The view rectangle is read off the visible flags set above, and the scroll page sizes are
    // brought up to date once the new view size is known.
    ComputeViewRect();
    Scroll().UpdateScrollPageSizes();
}

// Takes the live pane and cuts off each ruler and bar that is visible. A pane 800 wide with a
// vertical bar of 16 and no vertical ruler gives a ViewWidth of 784.
void TDocForm::ComputeViewRect()
{
    TRect view;
    ComputePaneRects(DocumentArea(), view, nullptr, nullptr);
    if (VerRuler->Visible())
        view.Left += TRuler::Thickness;
    if (Ruler->Visible())
        view.Top += TRuler::Thickness;
    if (VerticalBar->Visible())
        view.Right -= VerticalBar->Thickness();
    if (HorizontalBar->Visible())
        view.Bottom -= HorizontalBar->Thickness();
    // Controls wider than a tiny pane would turn the rectangle inside out; it becomes empty
    // instead, and width and height never go negative.
    view.Right = std::max(view.Right, view.Left);
    view.Bottom = std::max(view.Bottom, view.Top);
    ViewRect = view;
    ViewWidth = view.Width();
    ViewHeight = view.Height();
}

// Sets the view directly, without regard to the controls. The next LayoutControls replaces the
// values.
void TDocForm::SetViewSize(int32_t width, int32_t height)
{
    ViewRect = {0, 0, width, height};
    ViewWidth = width;
    ViewHeight = height;
}

// The inverse of ViewToWindow. With the view scrolled down by 500 and ViewRect.Top at 20, window
// row 120 is view row 600, and ViewToWindow turns 600 back into 120. Without a document the scroll
// origin counts as 0.
TPoint TDocForm::WindowToView(TPoint point) const
{
    const TPoint s = m_doc ? m_doc->View().ScrollOrigin() : TPoint{};
    return {point.X + s.X - ViewRect.Left, point.Y + s.Y - ViewRect.Top};
}

TPoint TDocForm::ViewToWindow(TPoint point) const
{
    const TPoint s = m_doc ? m_doc->View().ScrollOrigin() : TPoint{};
    return {point.X - s.X + ViewRect.Left, point.Y - s.Y + ViewRect.Top};
}

// The rectangle is changed in place even when the answer is false; it is then empty or reversed
// and must not be used.
bool TDocForm::ClipToView(TRect& rect) const
{
    rect.Left = std::max(rect.Left, ViewRect.Left);
    rect.Top = std::max(rect.Top, ViewRect.Top);
    rect.Right = std::min(rect.Right, ViewRect.Right);
    rect.Bottom = std::min(rect.Bottom, ViewRect.Bottom);
    return rect.Left < rect.Right && rect.Top < rect.Bottom;
}

void TDocForm::RefreshLayout()
{
    // The controls come first, so that the zoom below is applied to the new view size.
    LayoutControls();
    if (m_doc) {
        model::TStateFlagScope flags(*m_doc);
        // Cleared for the length of this block, so that setting the zoom does not move the view to
        // the caret; the scope restores the flag before the caret is updated.
        flags.PushCleared(model::TStateFlag::CaretFollows);
        // Setting the zoom to its present value has the view work out again what depends on the
        // window's size.
        m_doc->View().SetZoom(m_doc->View().Zoom());
    }
    Caret().Update();
}

void TDocForm::RefreshRulers()
{
    const TDocFormOptions options = Services().Shell().Options();
    // In full screen without rulers there is nothing to refresh, whatever the rulers' visible
    // flags say.
    if (!m_doc || (options.FullScreen && !options.FullScreenKeepsRuler))
        return;
    for (TRuler* ruler : {Ruler, VerRuler})
        if (ruler->Visible())
            ruler->RefreshSnapshot();
}

// ---------------------------------------------------------------------------------------------
// The back buffer and painting

host::TDeviceContext* TDocForm::BackBufferContext()
{
    // Fetched on first use and then kept, so that the drawing done within one message shares a
    // context. The result is nullptr while the form has no window.
    if (!m_backDc && HasWindow())
        m_backDc = host::GetDC(Handle());
    return m_backDc;
}

void TDocForm::ReleaseBackBufferContext()
{
    // Calling this twice does no harm. It needs the window handle, so it must run before the
    // handle is destroyed.
    if (!m_backDc)
        return;
    host::ReleaseDC(Handle(), m_backDc);
    m_backDc = nullptr;
}

void TDocForm::PaintWindow(host::TDeviceContext* dc)
{
    // A document being printed is laid out for the printer, and one being read (a question the
    // reader asks, about a text file's encoding, lets the window paint) has no paragraph yet: the
    // window keeps what it showed.
    if (!IsReady() || m_doc->GetStateFlag(model::TStateFlag::BeingPrinted) || m_doc->ParagraphCount() == 0)
        return;
    // The order matters: the text being composed is drawn over the finished view, and then the
    // layout of further pages is scheduled and the notices hear of the paint.
    layout::ProgramViewPainter().PaintView(*m_doc, dc, nullptr);
    Composition().Draw(dc);
    Scroll().ScheduleLayOutAhead();
    Notices().ViewPainted();
}

void TDocForm::PaintMessage(TMessage& message)
{
    if (IsReady() && HasWindow()) {
        // The rectangles themselves, not their bounding box: the rows an edit left in place or
        // moved as they were lie between them.
        host::TRegion update;
        // Read before the base class handles the message, because painting validates the window
        // and the update region is empty afterwards.
        if (host::GetUpdateRgn(Handle(), update))
            for (const TRect& rect : update.Rects())
                layout::ProgramViewPainter().Invalidate(*m_doc, rect);
    }
    platform::TCommandForm::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------
// Caret

// ---------------------------------------------------------------------------------------------
// Messages

void TDocForm::WndProc(TMessage& message)
{
    // The release message deletes the form, possibly inside another of its messages: what is
    // left of each message then touches nothing of it.
    const std::shared_ptr<bool> alive = m_alive;
    // Messages nest, as a handler can send others to this window. Counting them keeps an inner
    // message from giving back the context an outer one still draws with.
    ++m_messageDepth;
    try {
        platform::TCommandForm::WndProc(message);
    } catch (...) {
        // The flag is tested first because the counter is itself a member of the form, which may
        // already be deleted.
        if (*alive && --m_messageDepth == 0)
            ReleaseBackBufferContext();
        throw;
    }
    // What a message drew into the back buffer shows once its context goes back.
    if (*alive && --m_messageDepth == 0)
        ReleaseBackBufferContext();
}

// Routes the window's messages. Cases that return have dealt with the message, calling the base
// class themselves where it is needed; cases that break, and messages not listed, end at the base
// class below.
void TDocForm::Dispatch(TMessage& message)
{
    using namespace host;
    const bool findRunning = Services().Shell().IsFindRunning();
    switch (message.Msg) {
    case WM_WINDOWPOSCHANGING:
        WindowPosChanging(message);
        return;
    case WM_WINDOWPOSCHANGED:
        // Given back before the change of place or size is handled; the next drawing fetches a
        // fresh context.
        ReleaseBackBufferContext();
        platform::TCommandForm::Dispatch(message);
        WindowPosChanged(message);
        return;
    case WM_MDIACTIVATE:
        platform::TCommandForm::Dispatch(message);
        MdiActivate(message);
        return;
    case WM_ERASEBKGND:
        // Reported as done without erasing, so that the old content stays until the paint replaces
        // it and the window does not flicker.
        message.Result = 1;
        return;
    case TDocFormNotices::RefreshMessage:
        Notices().Refresh();
        return;
    case WM_GETDLGCODE:
        // Arrows, Tab, Enter and the characters are the document's, not the dialog navigation's.
        message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        return;
    case WM_SETFOCUS:
        SetFocusMessage(message);
        return;
    case WM_KILLFOCUS:
        KillFocusMessage(message);
        return;
    case WM_CONTEXTMENU:
        ContextMenuMessage(message);
        return;
    case XN_KEYDOWN:
        // While a find or replace runs, keys are dropped here and do not reach the base class
        // either. The same holds for the other key messages below, but not for input-method
        // messages.
        if (findRunning)
            return;
        KeyDownNotify(message);
        return;
    case WM_KEYDOWN:
        if (findRunning)
            return;
        KeyDownMessage(message);
        return;
    case WM_DEADCHAR:
        // The code is kept for the key handling, and the message still goes on to the base class.
        Keys().DeadKeyCode = int32_t(message.WParam);
        platform::TCommandForm::Dispatch(message);
        return;
    case WM_KEYUP:
        if (findRunning)
            return;
        KeyUpMessage(message);
        return;
    case XN_CHAR:
        if (findRunning)
            return;
        CharNotify(message);
        return;
    case WM_IME_CHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        ImeMessage(message);
        return;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        if (findRunning)
            return;
        SysKeyMessage(message);
        return;
    case WM_PAINT:
        PaintMessage(message);
        return;
    case WM_CANCELMODE:
        CancelModeMessage(message);
        return;
    case WM_LBUTTONDOWN:
        LButtonDownMessage(message);
        return;
    case WM_LBUTTONUP:
        LButtonUpMessage(message);
        return;
    case WM_LBUTTONDBLCLK:
        LButtonDblClkMessage(message);
        return;
    case WM_MOUSEMOVE:
        MouseMoveMessage(message);
        return;
    case WM_MBUTTONDOWN:
        MButtonDownMessage(message);
        return;
    case WM_MBUTTONUP:
        MButtonUpMessage(message);
        return;
    case WM_RBUTTONDOWN:
        RButtonDownMessage(message);
        return;
    case WM_RBUTTONUP:
        RButtonUpMessage(message);
        return;
    case WM_RBUTTONDBLCLK:
        RButtonDblClkMessage(message);
        return;
    case WM_TIMER:
        TimerMessage(message);
        return;
    case WM_NCPAINT:
        if (Services().Shell().IsStartupOpeningActive()) {
            // While the start-up opening runs, the frame of the window is not painted; the message
            // counts as handled.
            message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    platform::TCommandForm::Dispatch(message);
}

void TDocForm::WindowPosChanging(TMessage& message)
{
    auto* pos = reinterpret_cast<host::TWindowPos*>(message.LParam);
    // With the no-size flag the width and height in the record mean nothing and must be left
    // alone.
    if (pos && !(pos->Flags & host::SWP_NOSIZE)) {
        // 100 pixels at 96 dots per inch, 150 at 144. The record is corrected before the base
        // class sees it.
        const int32_t minimum = MinWindowSize * host::SystemMetrics().PixelsPerInch() / 96;
        pos->Width = std::max(pos->Width, minimum);
        pos->Height = std::max(pos->Height, minimum);
    }
    platform::TCommandForm::Dispatch(message);
}

void TDocForm::WindowPosChanged(TMessage& message)
{
    auto* pos = reinterpret_cast<host::TWindowPos*>(message.LParam);
    // A mere move changes nothing in the layout. A message without a record is treated as a change
    // of size.
    if (!IsReady() || (pos && (pos->Flags & host::SWP_NOSIZE)))
        return;
    TDoc& doc = *m_doc;
    // The new view rectangle must be known before the caret point and the text are worked out from
    // it.
    LayoutControls();
    layout::ComputeCaretPoint(doc);
    {
        model::TStateFlagScope flags(doc);
        // Keeps the pages from being arranged while the text is laid out again; ArrangePages does
        // it once, after the scope has ended.
        flags.Push(model::TStateFlag::NoArrangement);
        if (doc.View().GetViewMode() == model::TViewMode::Draft) {
            // The text wraps to the window: every line is laid out again at the caret.
            flags.Push(model::TStateFlag::NoViewPainting);
            model::Services().View().RelayoutAll(doc);
        } else {
            // Outside draft the lines do not depend on the window's width, so applying the present
            // zoom again is enough.
            doc.View().SetZoom(doc.View().Zoom());
        }
    }
    model::Services().View().ArrangePages(doc);
    m_window->Repaint();
    Services().Shell().RequestUIUpdate();
}

void TDocForm::MdiActivate(TMessage& message)
{
    if (!IsReady())
        return;
    // The window losing activation gets this message too; LParam names the one gaining it, and
    // only that one goes on.
    const bool activated = host::ParamToHwnd(message.LParam) == Handle();
    if (!activated)
        return;
    TDocWindowShell& shell = Services().Shell();
    shell.DocumentActivated(*m_doc);
    shell.RequestUIUpdate();
    shell.SetStatusMessage(u"");
    // Skipped when the focus is already here, which avoids needless focus messages.
    if (HasWindow() && host::GetFocus() != Handle())
        host::SetFocus(Handle());
    shell.RefreshMainMenuSoon();
    shell.RequestUIUpdate();
}

void TDocForm::SetFocusMessage(TMessage& message)
{
    // The base class goes first; the caret is then made again, as KillFocusMessage destroyed it.
    platform::TCommandForm::Dispatch(message);
    if (!IsReady())
        return;
    Caret().Update();
    Services().Shell().RequestUIUpdate();
}

// The timers: drag scrolling, middle-button scrolling and the pages laid out ahead.
void TDocForm::TimerMessage(TMessage& message)
{
    // Timers of other numbers belong to the base class.
    switch (message.WParam) {
    case AutoScrollTimer:
        Drag().AutoScrollTick();
        return;
    case MiddleButtonTimer:
        MiddleButtonScrollStep();
        return;
    case LayOutAheadTimer:
        Scroll().LayOutAheadTick();
        return;
    default:
        platform::TCommandForm::Dispatch(message);
    }
}

// The context menu asked for from the keyboard opens at the caret.
void TDocForm::ContextMenuMessage(TMessage& message)
{
    platform::TCommandForm::Dispatch(message);
    // A result other than 0 means that the base class has already dealt with the request.
    if (!IsReady() || Services().Shell().IsCustomizingToolbars() || message.Result != 0)
        return;
    ContextMenus().OpenAtCaret();
    message.Result = 1;
}

void TDocForm::KillFocusMessage(TMessage& message)
{
    platform::TCommandForm::Dispatch(message);
    if (HasWindow()) {
        // The system caret belongs to whichever window has the focus, so it is given up here;
        // Caret().Update makes it again when the focus returns.
        host::HideCaret(Handle());
        host::DestroyCaret();
    }
    ModeWord &= ~(mm::CaretShown | mm::CaretWanted);
    // Input-method text being composed goes into the document as it stands.
    if (!Composition().Text().empty())
        Composition().CommitOnFocusLoss();
    // A drag of the selection to another window takes the focus away while it goes on, so its mode
    // must survive.
    if (!(ModeWord & mm::OleDragging)) {
        // What cancelling a mode clears: a block selection or hand scrolling must not outlive the
        // capture, nor the timer that scrolls a selection drag.
        ModeWord &= mm::KeptOnCancel;
        if (HasWindow()) {
            host::KillTimer(Handle(), AutoScrollTimer);
            host::KillTimer(Handle(), MiddleButtonTimer);
        }
        // Cleared together with the timers, so that the flag does not claim a scroll that no timer
        // drives.
        m_mouse->AutoScroll.Running = false;
    }
    if (HasWindow() && host::GetCapture() == Handle())
        host::ReleaseCapture();
    Drag().ClearFeedback();
    TDocWindowShell& shell = Services().Shell();
    const host::THwnd to = host::ParamToHwnd(host::TLParam(message.WParam));
    (void)to;
    // Each typing pop-up is hidden only if it shows, since its text would no longer follow the
    // caret.
    if (shell.IsPopupShown(TTypingPopup::ClipName))
        shell.HidePopup(TTypingPopup::ClipName);
    if (shell.IsPopupShown(TTypingPopup::WordCompletion))
        shell.HidePopup(TTypingPopup::WordCompletion);
}

void TDocForm::CancelModeMessage(TMessage& message)
{
    if (IsReady()) {
        // Both states are read before the mode word is masked below; afterwards they would be
        // lost.
        const bool tracking = IsTracking(true);
        const bool handScroll = (ModeWord & mm::HandScroll) != 0;
        Drag().ClearFeedback();
        // The rulers have drags of their own to end.
        for (TRuler* ruler : {Ruler, VerRuler})
            ruler->Perform(host::WM_CANCELMODE);
        if (HasWindow()) {
            host::KillTimer(Handle(), AutoScrollTimer);
            host::KillTimer(Handle(), MiddleButtonTimer);
        }
        m_mouse->AutoScroll.Running = false;
        TDocWindowShell& shell = Services().Shell();
        // The message is cleared only when a drag was under way, so that an unrelated status text
        // stays.
        if (m_mouse->DragStatus != TDragStatus::None)
            shell.SetStatusMessage(u"");
        m_mouse->DragStatus = TDragStatus::None;
        if (handScroll)
            shell.PlaySound(TSoundId::HandRelease, true);
        // Done while the mode word still says that a selection is being made, so that the
        // selection reached so far stands.
        if (ModeWord & mm::Selecting)
            m_doc->Select().FixSelectionAnchor();
        ModeWord &= mm::KeptOnCancel;
        if (HasWindow() && host::GetCapture() == Handle())
            host::ReleaseCapture();
        // Brings the caret back up to date after a tracking or selecting mode; without one it
        // needs no update.
        if (tracking)
            Caret().Update();
        shell.HideTypingPopups();
    }
    platform::TCommandForm::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------
// Window creation, cascade and closing

void TDocForm::CreateWindowHandle(const platform::TCreateParams& params)
{
    platform::TCommandForm::CreateWindowHandle(params);
    // Follows the base call, which creates the handle the target is registered on.
    if (HasWindow())
        host::RegisterDropTarget(Handle(), m_dropTarget.get());
}

void TDocForm::DestroyWindowHandle()
{
    // The drop target, the context and the timers are let go before the base class destroys the
    // handle they are tied to.
    if (HasWindow())
        host::RegisterDropTarget(Handle(), nullptr);
    ReleaseBackBufferContext();
    m_scroll->ForgetTimers();
    platform::TCommandForm::DestroyWindowHandle();
}

void TDocForm::PlaceInCascade()
{
    if (m_cascaded)
        return;
    // Set before the frame is looked for, so a form is placed at most once, even when there was no
    // frame to place it in.
    m_cascaded = true;
    platform::TForm* main = platform::HasApp() ? platform::App().MainForm() : nullptr;
    if (!main || main->ClientWindow() == host::NullHwnd)
        return;
    TRect client;
    host::GetClientRect(main->ClientWindow(), client);
    TCascade& cascade = Cascade();
    const host::TNonClientMetrics metrics = host::SystemMetrics().NonClient();
    // One step is a border and a caption, so the title of the window behind stays readable.
    const int32_t step = metrics.BorderWidth + metrics.CaptionHeight;
    // The first window starts at the corner again.
    if (main->GetMDIChildCount() <= 1) {
        cascade = {};
    } else {
        cascade.X += step;
        cascade.Y += step;
    }
    const int32_t minimum = MinWindowSize * host::SystemMetrics().PixelsPerInch() / 96;
    // Starts over when fewer than two minimum sizes would remain. With a minimum of 100, a client
    // 1000 wide and steps of 30, an offset of 780 still fits (980) and 810 goes back to 0.
    if (2 * minimum + cascade.X >= client.Width() || 2 * minimum + cascade.Y >= client.Height())
        cascade = {};
    // The right and bottom edges stay put while the corner moves, so later windows are smaller. In
    // a client of 1000 by 800 an offset of 30 gives 36, 36, 988, 788.
    SetBoundsRect({cascade.X + 6, cascade.Y + 6, client.Width() - 12, client.Height() - 12});
}

void TDocForm::FormCloseQuery(bool& canClose)
{
    canClose = false;
    TDocWindowShell& shell = Services().Shell();
    // An open customisation dialog refuses the closing outright, without a question.
    if (shell.IsCustomizingToolbars())
        return;
    canClose = true;
    // When the drive goes away there is no time or place for saving, so the window may close
    // without asking.
    if (shell.IsClosingForDriveRemoval() || !m_doc)
        return;
    TDoc& doc = *m_doc;
    if (!doc.IsModified() || doc.GetStateFlag(model::TStateFlag::ClipCollectorDocument))
        return;
    // Changes that leave the text as saved: the header and footer containers made on entry, a
    // protection or a fast-navigation mark.
    const int32_t count = editing::UndoListCount(doc);
    // Asks nothing when the only entry in the undo list is the making of header and footer
    // containers.
    if (count == 1 && editing::OperationAt(doc, 0)->Kind == model::TOperationKind::HeaderFooter)
        return;
    // The index is checked against the list before the operation is read. With a saved index of 2,
    // an index of 3 and 5 entries, operation 3 alone decides; a distance other than 1 leads to the
    // question.
    if (doc.UndoIndex - doc.SavedUndoIndex == 1 && doc.UndoIndex >= 0 && doc.UndoIndex < count &&
        editing::OperationAt(doc, doc.UndoIndex)->IsNonModifyingKind())
        return;
    // Brought forward first, so that the user sees which document the question is about.
    doc.BringToFront();
    const std::u16string name = doc.FileName.empty() ? doc.UntitledDocumentName() : doc.FileName;
    const platform::ModalResult answer = platform::ShowMessageBoxFmtW(
        "Le document \"%s\" a changé. Voulez-vous enregistrer les modifications ?", name,
        platform::TMessageKind::Confirmation,
        platform::MessageButtons::Yes | platform::MessageButtons::No | platform::MessageButtons::Cancel);
    if (answer == platform::ModalResult::Yes)
        canClose = files::SaveCommand(doc) == files::CommandResult::Saved;
    else
        canClose = answer == platform::ModalResult::No;
}

void TDocForm::FormClose(platform::TCloseAction& action)
{
    // The form takes no closing action of its own; the dispatcher closes the document instead.
    // After CloseDocument just the shell is used and nothing of this form, so it may be released
    // by then.
    action = platform::caNone;
    if (m_doc) {
        TDocWindowShell& shell = Services().Shell();
        shell.CloseDocument(*m_doc);
        shell.PlaySound(TSoundId::CloseDocument, true);
    }
}

// Cuts the form off from its document and frees it, at once or through the release message. The
// caller must not touch the form after an immediate release.
void TDocForm::ReleaseFromDocument(bool now)
{
    if (HasWindow()) {
        host::HideCaret(Handle());
        // The caret is destroyed only if the focus is here, as it would otherwise belong to
        // another window.
        if (host::GetFocus() == Handle())
            host::DestroyCaret();
    }
    // From now on IsReady is false, so messages arriving before the deletion do not reach a
    // document that may already be gone.
    m_doc = nullptr;
    if (now)
        delete this;
    else
        Release();
}

void TDocForm::UpdateIcon()
{
    if (!m_doc)
        return;
    // The desktop theme's icon of the document's file type; an untitled document by its format.
    std::u16string name = m_doc->FileName;
    if (name.empty())
        name = m_doc->UntitledDocumentName();
    // The name is kept even when there is no window to show it on yet.
    m_iconName = host::Utf8ToUtf16(host::FileTypeIconName(name));
    if (HasWindow())
        host::SetWindowIconName(Handle(), host::Utf16ToUtf8(m_iconName));
}

// ---------------------------------------------------------------------------------------------
// The active document's window

TDocForm* DocFormOf(const TDoc& doc)
{
    // The cast answers nullptr for a document without a window and for one whose window is of
    // another kind.
    auto* window = dynamic_cast<TDocFormWindow*>(doc.Window());
    return window ? &window->Form() : nullptr;
}

TDocForm* GetActiveDocForm()
{
    platform::TForm* main = platform::HasApp() ? platform::App().MainForm() : nullptr;
    // The active child of the frame decides first. A document form already released from its
    // document gives nullptr; a frame without an active document form falls through to the shell's
    // active document.
    if (main)
        if (auto* form = dynamic_cast<TDocForm*>(main->GetActiveMDIChild()))
            return form->Doc() ? form : nullptr;
    if (TDoc* doc = platform::HasApp() ? platform::Services().ShellHooks().ActiveDocument() : nullptr)
        return DocFormOf(*doc);
    return nullptr;
}

} // namespace docwindow
