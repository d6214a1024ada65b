/*
 * Shows the picture of a split document's other view in a second pane and lets the user drag the
 * bar between the two panes. Both controls work through the form they are given: its document
 * holds the split's orientation, position and picture, and the form computes the pane rectangles.
 * A press or a wheel turn over the picture switches panes. A drag runs from press through moves to
 * release. Pointer offsets become ratios held to steps and limits, and the split itself changes at
 * release, which stores the position, lays the form out again and marks the picture stale for the
 * next paint.
 */
#include "docwindow/SplitView.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "docwindow/dnd/DragDrop.h"
#include "docwindow/input/MouseInternal.h"
#include "host/base/Utf.h"
#include "host/gdi/TDeviceContext.h"
#include "host/locale/Language.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "layout/SplitView.h"
#include "layout/ViewPainter.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/ServiceBitmap.h"
#include "model/TDoc.h"
#include "platform/ui/THintWindow.h"

#include <algorithm>
#include <string>

namespace docwindow {

using host::TPoint;
using host::TRect;
using platform::TMessage;

// Takes 64 bits so that a far-off pointer is clamped before the value is narrowed. With a step of
// 50, 4974 gives 4950 and 4975 gives 5000; 1200 ends at 2000 and 9000 at 8000.
int32_t RoundSplitRatio(int64_t ratio)
{
    // The nearest multiple of the step, halves up.
    const int64_t rounded = ((ratio + SplitRatioStep / 2) / SplitRatioStep) * SplitRatioStep;
    // Negative ratios are truncated toward zero by the division above, which does not matter
    // because the lower limit replaces them here.
    return int32_t(std::clamp<int64_t>(rounded, MinSplitRatio, MaxSplitRatio));
}

// ---------------------------------------------------------------------------------------------
// The inactive pane

TSVInactivePane::TSVInactivePane(platform::TComponent* owner, TDocForm& form)
    : platform::TCustomControl(owner), m_form(form), m_dropTarget(std::make_unique<TPaneDropTarget>(form))
{
}

// Defined here, where TPaneDropTarget is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TSVInactivePane::~TSVInactivePane() = default;

void TSVInactivePane::CreateWindowHandle(const platform::TCreateParams& params)
{
    // The base call comes first because the drop target is registered on the handle it creates.
    platform::TCustomControl::CreateWindowHandle(params);
    if (HasWindow())
        host::RegisterDropTarget(Handle(), m_dropTarget.get());
}

void TSVInactivePane::DestroyWindowHandle()
{
    // Unregistered while the handle is still valid. The target object itself lives as long as the
    // pane, so a window created again later registers the same one.
    if (HasWindow())
        host::RegisterDropTarget(Handle(), nullptr);
    platform::TCustomControl::DestroyWindowHandle();
}

const char* TSVInactivePane::ClassName() const
{
    return "TSVInactivePane";
}

void TSVInactivePane::Paint()
{
    model::TDoc* doc = m_form.Doc();
    graphics::TCanvas& canvas = Canvas();
    // Without a document or a split there is no picture to ask for, so the pane is filled with one
    // plain colour.
    if (!doc || !layout::IsSplitOn(*doc)) {
        canvas.FillRectColor(graphics::SystemColor(16), {0, 0, Width(), Height()});
        return;
    }
    layout::TSplitView& split = layout::DocSplitView(*doc);
    // A stale picture is made again and shown in the same paint: an invalidation made while
    // painting would be taken back when the paint ends.
    if (!split.PaneBitmap || doc->GetStateFlag(model::TStateFlag::OtherPaneStale))
        layout::ProgramViewPainter().PaintInactivePane(*doc);
    host::TDeviceContext* dc = canvas.Handle();
    // The picture can still be absent after the call above; the pane then gets the plain fill
    // instead of a null surface being read.
    host::TDibSection* surface = split.PaneBitmap ? split.PaneBitmap->Surface() : nullptr;
    if (!dc || !surface) {
        canvas.FillRectColor(graphics::SystemColor(16), {0, 0, Width(), Height()});
        return;
    }
    // The picture holds the view of the pane; where the live pane keeps its rulers and bars,
    // and beyond what the picture holds, the pane shows the colour around the pages.
    const TRect pane{Left(), Top(), Left() + Width(), Top() + Height()};
    // The pane's rectangle, PaneView and the picture share the form's client coordinates. For a
    // pane at 300..600 across, a PaneView from 320 to 600 and a picture 800 wide, the part shown
    // is 320..600, which is 20..300 in the pane's own coordinates.
    const TRect shown = host::Intersect(
        pane, host::Intersect(split.PaneView, {0, 0, split.PaneBitmap->Width(), split.PaneBitmap->Height()}));
    if (shown.Width() <= 0 || shown.Height() <= 0) {
        canvas.FillRectColor(graphics::TColor(split.PaneBackground), {0, 0, Width(), Height()});
        return;
    }
    const TRect local{shown.Left - pane.Left, shown.Top - pane.Top, shown.Right - pane.Left,
                      shown.Bottom - pane.Top};
    // Four bands surround the picture: top and bottom over the full width, left and right only
    // between them, so none overlap. Empty bands are skipped.
    for (const TRect& band : {TRect{0, 0, Width(), local.Top}, TRect{0, local.Bottom, Width(), Height()},
                              TRect{0, local.Top, local.Left, local.Bottom},
                              TRect{local.Right, local.Top, Width(), local.Bottom}})
        if (band.Width() > 0 && band.Height() > 0)
            canvas.FillRectColor(graphics::TColor(split.PaneBackground), band);
    // The source position is the unshifted rectangle, since the picture is addressed in form
    // coordinates; only the destination is local to the pane.
    host::TDeviceContext source(surface);
    dc->BitBlt(local.Left, local.Top, local.Width(), local.Height(), source, shown.Left, shown.Top,
               host::rop::SrcCopy);
}

void TSVInactivePane::Dispatch(TMessage& message)
{
    model::TDoc* doc = m_form.Doc();
    switch (message.Msg) {
    case host::WM_LBUTTONDOWN:
    case host::WM_RBUTTONDOWN:
        // The press is used up by the switch and does not reach the view that becomes live.
        message.Result = 1;
        if (doc)
            layout::ProgramViewPainter().SwitchSplitViewPane(*doc, false);
        return;
    case host::WM_MOUSEWHEEL:
        message.Result = 1;
        if (!doc || Services().Shell().IsCustomizingToolbars())
            return;
        // The wheel message may come while the pointer is elsewhere, so the pointer's present
        // position decides whether the panes are switched.
        if (layout::IsSplitOn(*doc)) {
            TPoint cursor;
            host::GetCursorPos(cursor);
            const TPoint local = ScreenToClient(cursor);
            if (local.X >= 0 && local.Y >= 0 && local.X < Width() && local.Y < Height())
                layout::ProgramViewPainter().SwitchSplitViewPane(*doc, false);
        }
        // Forwarded whether or not the panes were switched. The switch comes first, so that the
        // form handles the wheel with the view under the pointer already live.
        m_form.Perform(host::WM_MOUSEWHEEL, message.WParam, message.LParam);
        return;
    default:
        platform::TCustomControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// The splitter

namespace {
/// The drag bar: a thin window over everything, dark like an inverted bar.
class TDragBar final : public platform::TCustomControl {
public:
    using platform::TCustomControl::TCustomControl;
    const char* ClassName() const override { return "TSVDragBar"; }
    void CreateParams(platform::TCreateParams& params) override
    {
        platform::TCustomControl::CreateParams(params);
        // Replaces the style the base class set: the bar is a popup in screen coordinates, not
        // clipped by the form, and it neither takes activation nor stays below other windows.
        params.Style = host::WS_POPUP;
        params.ExStyle =
            host::WS_EX_TOOLWINDOW | host::WS_EX_TOPMOST | host::WS_EX_NOACTIVATE | host::WS_EX_TRANSPARENT;
    }
    void Dispatch(TMessage& message) override
    {
        // The bar lies right under the pointer during a drag; answering transparent keeps it from
        // becoming the target of the mouse.
        if (message.Msg == host::WM_NCHITTEST) {
            message.Result = host::HTTRANSPARENT;
            return;
        }
        platform::TCustomControl::Dispatch(message);
    }

protected:
    void Paint() override { Canvas().FillRectColor(graphics::SystemColor(21), {0, 0, Width(), Height()}); }
};
} // namespace

TSVResizer::TSVResizer(platform::TComponent* owner, TDocForm& form)
    : platform::TCustomControl(owner), m_form(form)
{
}

TSVResizer::~TSVResizer()
{
    // The bar was made without an owner, so its window is taken down here before the unique_ptr
    // frees the object.
    if (m_bar)
        m_bar->DestroyWindowTree();
}

const char* TSVResizer::ClassName() const
{
    return "TSVResizer";
}

// Without a document the answer is false, and the callers then work along the vertical axis.
bool TSVResizer::SideBySide() const
{
    model::TDoc* doc = m_form.Doc();
    return doc && layout::DocSplitView(*doc).Orientation == layout::TSplitOrientation::SideBySide;
}

void TSVResizer::Paint()
{
    graphics::TCanvas& canvas = Canvas();
    canvas.FillRectColor(graphics::SystemColor(15), {0, 0, Width(), Height()});
    // The two edge lines run along the long sides: left and right for panes side by side, top and
    // bottom for stacked ones.
    if (SideBySide()) {
        canvas.FillRectColor(graphics::SystemColor(16), {0, 0, 1, Height()});
        canvas.FillRectColor(graphics::SystemColor(16), {Width() - 1, 0, Width(), Height()});
    } else {
        canvas.FillRectColor(graphics::SystemColor(16), {0, 0, Width(), 1});
        canvas.FillRectColor(graphics::SystemColor(16), {0, Height() - 1, Width(), Height()});
    }
}

// The result is the share of the first pane, left or top, whichever of the two is live; hence the
// minimum of both starts. With panes at 0..500 and 504..1004 and the splitter at 500, an offset of
// 100 gives (100 + 500) * 10000 / 1000 = 6000, or 60 %.
int32_t TSVResizer::RatioAtOffset(int32_t offset) const
{
    TRect active, splitter, inactive;
    m_form.ComputePaneRects(m_form.GetClientRect(), active, &splitter, &inactive);
    const bool side = SideBySide();
    const int32_t start = side ? std::min(active.Left, inactive.Left) : std::min(active.Top, inactive.Top);
    const int32_t splitterStart = side ? splitter.Left : splitter.Top;
    const int32_t sum = side ? active.Width() + inactive.Width() : active.Height() + inactive.Height();
    // Panes without extent would divide by zero.
    if (sum <= 0)
        return MinSplitRatio;
    const int64_t ratio = (int64_t(offset) + splitterStart - start) * 10000 / sum;
    return RoundSplitRatio(ratio);
}

// Each call flips between shown and hidden, so callers must pair them: moving the bar takes one
// call to hide it and another to show it. The offset is stored in both cases, and hiding also
// empties the hint text.
void TSVResizer::ToggleDragBar(int32_t offset)
{
    m_drawn = !m_drawn;
    m_offset = offset;
    if (!m_drawn) {
        if (m_bar && m_bar->HasWindow())
            host::ShowWindow(m_bar->Handle(), host::SW_HIDE);
        if (m_hint)
            m_hint->ReleaseHandle();
        m_hintText.clear();
        return;
    }
    const bool side = SideBySide();
    // The offset counts from the splitter's own place and becomes a screen position, because the
    // bar is a popup window.
    const TPoint origin = ClientToScreen({side ? offset : 0, side ? 0 : offset});
    const TRect bar{origin.X, origin.Y, origin.X + Width(), origin.Y + Height()};
    if (!m_bar)
        m_bar = std::make_unique<TDragBar>(nullptr);
    m_bar->HandleNeeded();
    if (m_bar->HasWindow())
        host::SetWindowPos(m_bar->Handle(), host::HWND_TOPMOST, bar.Left, bar.Top, bar.Width(), bar.Height(),
                           host::SWP_SHOWWINDOW | host::SWP_NOACTIVATE);
    // The ratio as a percentage with the locale's decimal separator.
    const int32_t ratio = RatioAtOffset(offset);
    std::string text = std::to_string(ratio / 100);
    // Trailing zeros are dropped: 6000 reads 60%, and 6050 has the remainder 50, shortened to 5,
    // so it reads 60,5% with a comma as separator. The added zero keeps a remainder such as 5 from
    // reading as a half.
    if (ratio % 100)
        text += std::string(1, char(host::DecimalSeparator())) + (ratio % 100 < 10 ? "0" : "") +
                std::to_string(ratio % 100 % 10 == 0 ? ratio % 100 / 10 : ratio % 100);
    text += "%";
    m_hintText = host::Utf8ToUtf16(text);
    if (!m_hint)
        m_hint = platform::THintWindow::Make(nullptr);
    std::string shown = text;
    const TRect size = m_hint->CalcHintRect(200, shown);
    // The hint stands 2 pixels from the bar, to its right and centred on its height, or below it
    // and centred on its width.
    const TPoint at = side ? TPoint{bar.Right + 2, (bar.Top + bar.Bottom - size.Height()) / 2}
                           : TPoint{(bar.Left + bar.Right - size.Width()) / 2, bar.Bottom + 2};
    if (HasWindow())
        m_hint->ActivateHint({at.X, at.Y, at.X + size.Width(), at.Y + size.Height()}, shown);
}

void TSVResizer::Dispatch(TMessage& message)
{
    const TPoint point = MessagePoint(message);
    const bool side = SideBySide();
    switch (message.Msg) {
    case host::WM_LBUTTONDOWN:
        m_press = side ? point.X : point.Y;
        m_offset = 0;
        // Cleared so that the next toggle draws the bar, whatever state an earlier drag left.
        m_drawn = false;
        ToggleDragBar(0);
        // The splitter is only a few pixels thick; without the capture the moves and the release
        // would go to other windows.
        if (HasWindow())
            host::SetCapture(Handle());
        m_dragging = true;
        return;
    case host::WM_MOUSEMOVE: {
        if (!m_dragging) {
            platform::TCustomControl::Dispatch(message);
            return;
        }
        TRect active, splitter, inactive;
        m_form.ComputePaneRects(m_form.GetClientRect(), active, &splitter, &inactive);
        // The offset is turned into a ratio and back into pixels, so the bar jumps in ratio steps
        // and stops at the limits. With the splitter at 500 and an extent of 1000, a pointer
        // offset of 103 gives 6030, rounded to 6050, which puts the bar at offset 105.
        const int32_t ratio = RatioAtOffset((side ? point.X : point.Y) - m_press);
        const int32_t start =
            side ? std::min(active.Left, inactive.Left) : std::min(active.Top, inactive.Top);
        const int32_t end =
            side ? std::max(active.Right, inactive.Right) : std::max(active.Bottom, inactive.Bottom);
        const int32_t extent = end - start - SplitterThickness;
        const int32_t offset =
            int32_t((int64_t(extent) * ratio + 5000) / 10000) + start - (side ? splitter.Left : splitter.Top);
        // Small moves within one ratio step leave the bar alone, which spares the windows a hide
        // and a show.
        if (offset != m_offset) {
            ToggleDragBar(m_offset);
            ToggleDragBar(offset);
        }
        return;
    }
    case host::WM_LBUTTONUP:
        if (m_dragging) {
            const int32_t offset = m_offset;
            if (m_drawn)
                ToggleDragBar(offset);
            m_dragging = false;
            if (HasWindow() && host::GetCapture() == Handle())
                host::ReleaseCapture();
            if (model::TDoc* doc = m_form.Doc()) {
                layout::TSplitView& split = layout::DocSplitView(*doc);
                // Computed before the position changes, because RatioAtOffset measures from the
                // pane rectangles the old position gives.
                const int32_t ratio = RatioAtOffset(offset);
                split.Position = ratio;
                m_form.RefreshLayout();
                // The picture was made for the old pane size; the flag makes the pane's next paint
                // ask for a new one.
                doc->SetStateFlag(model::TStateFlag::OtherPaneStale, true);
                m_form.InactivePane->Invalidate();
            }
        }
        platform::TCustomControl::Dispatch(message);
        return;
    case host::WM_CANCELMODE:
        // A cancelled drag hides the bar and leaves the split's position as it was.
        if (m_dragging && m_drawn)
            ToggleDragBar(m_offset);
        m_dragging = false;
        if (HasWindow() && host::GetCapture() == Handle())
            host::ReleaseCapture();
        platform::TCustomControl::Dispatch(message);
        return;
    case host::WM_LBUTTONDBLCLK:
        Services().Shell().ExecuteCommand(TCommandId::RemoveSplit);
        return;
    default:
        platform::TCustomControl::Dispatch(message);
    }
}

} // namespace docwindow
