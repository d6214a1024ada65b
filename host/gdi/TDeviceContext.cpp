/*
 * Draws lines, shapes, blits and text for a device context with GDI-like semantics, either into
 * the pixels of a bitmap surface or as calls on a vector surface, which takes precedence when both
 * are selected. Drawing methods shift logical coordinates by the viewport origin and, apart from
 * the focus rectangle, hand them to an attached recorder before testing whether there is anything
 * to draw on. They then note the operation in the optional draw log and paint. Painting goes
 * through the cached list of device clip rectangles, so whatever changes the surface or the clip
 * has to invalidate that list. Saving and restoring copies the whole drawing state, but leaves the
 * selected surfaces, the log and the recorder alone.
 */
#include "host/gdi/TDeviceContext.h"

#include "host/base/Utf.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/DeviceContextImpl.h"
#include "host/gdi/PixelFill.h"
#include "host/gdi/PolygonSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace host {

TDcRecorder::~TDcRecorder() = default;

// Builds the list of device rectangles that may be painted, and keeps it until InvalidateClip is
// called. Each clip rectangle is cut to the page or surface, so callers can index pixel rows
// without a bounds check of their own. On a 100 × 80 surface, a clip of (-10, -10, 50, 50) becomes
// (0, 0, 50, 50). With neither surface selected the list is empty and nothing is visible.
const std::vector<TRect>& TDeviceContext::TImpl::DeviceClipRects() const
{
    if (ClipRectsValid)
        return ClipRects;
    ClipRects.clear();
    TRect bounds{};
    if (Vector)
        bounds = {0, 0, Vector->PageSize().Cx, Vector->PageSize().Cy};
    else if (Surface)
        bounds = {0, 0, Surface->Width(), Surface->Height()};
    if (!bounds.IsEmpty()) {
        if (!State.HasClip) {
            ClipRects.push_back(bounds);
        } else {
            // A clip that is set but holds no rectangles leaves the list empty and hides
            // everything, which differs from having no clip at all.
            for (const TRect& r : State.Clip.Rects()) {
                const TRect cut = Intersect(r, bounds);
                if (!cut.IsEmpty())
                    ClipRects.push_back(cut);
            }
        }
    }
    ClipRectsValid = true;
    return ClipRects;
}

// Takes device coordinates, with the viewport origin already added. It scans the clip list for
// each point, so loops over large areas intersect rectangles instead of calling it per pixel.
bool TDeviceContext::TImpl::DeviceVisible(int32_t x, int32_t y) const
{
    for (const TRect& r : DeviceClipRects())
        if (r.Contains({x, y}))
            return true;
    return false;
}

// Combines one device pixel with the surface by the current drawing mode. It needs a bitmap
// surface, so the vector branches of the callers return before they get here. Masking to 24 bits
// keeps the top byte clear, which inverting modes would otherwise set.
void TDeviceContext::TImpl::PlotRop2(int32_t x, int32_t y, uint32_t pixel)
{
    if (!DeviceVisible(x, y))
        return;
    uint32_t& d = Surface->Row(y)[x];
    d = ApplyRop2(State.Rop2, pixel, d) & 0xFFFFFF;
}

// Fills a device rectangle with one pixel value. The mode is a parameter, not read from the state,
// because some callers need a plain copy or an inversion whatever Rop2 is selected.
void TDeviceContext::TImpl::FillDevice(const TRect& rect, uint32_t pixel, TRop2 mode)
{
    if (Vector) {
        // No raster operations on paper: anything but a copy of the pen fills black.
        if (!rect.IsEmpty())
            Vector->Fill(rect, mode == TRop2::CopyPen ? PixelToColor(pixel) : 0, DeviceClipRects());
        return;
    }
    for (const TRect& clip : DeviceClipRects()) {
        const TRect r = Intersect(rect, clip);
        if (r.IsEmpty())
            continue;
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            uint32_t* row = Surface->Row(y);
            // A copy does not depend on the old pixel, so a whole run can be filled at once; the
            // other modes must read each destination pixel first.
            if (mode == TRop2::CopyPen) {
                FillPixels(row + r.Left, size_t(r.Right - r.Left), pixel);
            } else {
                for (int32_t x = r.Left; x < r.Right; ++x)
                    row[x] = ApplyRop2(mode, pixel, row[x]) & 0xFFFFFF;
            }
        }
    }
}

// Fills a device rectangle with a brush. Solid brushes go on to FillDevice; a hatched one is
// tested pixel by pixel.
void TDeviceContext::TImpl::FillDeviceBrush(const TRect& rect, const TGdiBrush& brush, TRop2 mode)
{
    if (brush.Hollow)
        return;
    const uint32_t color = ColorToPixel(brush.Color);
    // Paper takes no hatch patterns: a hatched brush fills there with its colour.
    if (brush.Hatch == THatch::None || Vector) {
        FillDevice(rect, color, mode);
        return;
    }
    const uint32_t back = ColorToPixel(State.Bk);
    const bool opaque = State.BkMode == TBkMode::Opaque;
    for (const TRect& clip : DeviceClipRects()) {
        const TRect r = Intersect(rect, clip);
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            uint32_t* row = Surface->Row(y);
            for (int32_t x = r.Left; x < r.Right; ++x) {
                // The pattern is anchored at the brush origin and not at the rectangle, so
                // neighbouring fills join without a seam. The origin is subtracted from device
                // coordinates, which means moving the viewport does not shift the pattern.
                const bool on = HatchBitAt(brush.Hatch, x - State.BrushOrigin.X, y - State.BrushOrigin.Y);
                // Off the hatch lines a transparent background leaves the pixel as it was, while
                // an opaque one paints the background colour through the same drawing mode.
                if (!on && !opaque)
                    continue;
                row[x] = ApplyRop2(mode, on ? color : back, row[x]) & 0xFFFFFF;
            }
        }
    }
}

// Starts with stock objects selected. The drawing code dereferences the font, pen and brush
// without a null check, so these three pointers must stay set from here on; the select methods
// keep to that by replacing null with the stock object.
TDeviceContext::TDeviceContext() : m_impl(std::make_unique<TImpl>())
{
    m_impl->State.Font = StockSystemFont();
    m_impl->State.Pen = StockBlackPen();
    m_impl->State.Brush = StockWhiteBrush();
}

TDeviceContext::TDeviceContext(TDibSection* surface) : TDeviceContext()
{
    m_impl->Surface = surface;
}

TDeviceContext::~TDeviceContext() = default;

// Swaps the bitmap and returns the previous one, which the caller may select back. The clip was
// made for the old surface, so it is dropped and the cached rectangles are invalidated; colours,
// pen, brush, font and origin stay as they are.
TDibSection* TDeviceContext::SelectSurface(TDibSection* surface)
{
    TDibSection* old = m_impl->Surface;
    m_impl->Surface = surface;
    m_impl->State.HasClip = false;
    m_impl->State.Clip = TRegion();
    m_impl->InvalidateClip();
    return old;
}

TDibSection* TDeviceContext::Surface() const
{
    return m_impl->Surface;
}

TVectorSurface::~TVectorSurface() = default;

// A vector surface that does not override this ignores the placement and answers false.
bool TVectorSurface::PlacePage(const TPagePlacement*)
{
    return false;
}

// Like SelectSurface, this drops the clip and the cached rectangles, since the page size now sets
// the bounds. Passing nullptr returns drawing to the bitmap, if one is selected.
void TDeviceContext::SelectVectorSurface(TVectorSurface* surface)
{
    m_impl->Vector = surface;
    m_impl->State.HasClip = false;
    m_impl->State.Clip = TRegion();
    m_impl->InvalidateClip();
}

TVectorSurface* TDeviceContext::VectorSurface() const
{
    return m_impl->Vector;
}

void TDeviceContext::SetDrawLog(TDrawLog* log)
{
    m_impl->Log = log;
}
TDrawLog* TDeviceContext::DrawLog() const
{
    return m_impl->Log;
}

// Returns the font that was selected before, so a caller can put it back. The context keeps a bare
// pointer, so the font must outlive its selection; nullptr selects the stock font and so releases
// the caller's object. Pens and brushes below work the same way.
TGdiFont* TDeviceContext::SelectFont(TGdiFont* font)
{
    return std::exchange(m_impl->State.Font, font ? font : StockSystemFont());
}
TGdiPen* TDeviceContext::SelectPen(TGdiPen* pen)
{
    return std::exchange(m_impl->State.Pen, pen ? pen : StockBlackPen());
}
TGdiBrush* TDeviceContext::SelectBrush(TGdiBrush* brush)
{
    return std::exchange(m_impl->State.Brush, brush ? brush : StockWhiteBrush());
}
TGdiFont* TDeviceContext::Font() const
{
    return m_impl->State.Font;
}
TGdiPen* TDeviceContext::Pen() const
{
    return m_impl->State.Pen;
}
TGdiBrush* TDeviceContext::Brush() const
{
    return m_impl->State.Brush;
}

// The upper byte of the colour is cut off here, so the value returned by a later call can differ
// from the one passed in.
TColorRef TDeviceContext::SetTextColor(TColorRef color)
{
    return std::exchange(m_impl->State.Text, color & 0xFFFFFF);
}
TColorRef TDeviceContext::TextColor() const
{
    return m_impl->State.Text;
}
TColorRef TDeviceContext::SetBkColor(TColorRef color)
{
    return std::exchange(m_impl->State.Bk, color & 0xFFFFFF);
}
TColorRef TDeviceContext::BkColor() const
{
    return m_impl->State.Bk;
}
TBkMode TDeviceContext::SetBkMode(TBkMode mode)
{
    return std::exchange(m_impl->State.BkMode, mode);
}
TBkMode TDeviceContext::BkMode() const
{
    return m_impl->State.BkMode;
}
TRop2 TDeviceContext::SetRop2(TRop2 mode)
{
    return std::exchange(m_impl->State.Rop2, mode);
}
TRop2 TDeviceContext::Rop2() const
{
    return m_impl->State.Rop2;
}
uint32_t TDeviceContext::SetTextAlign(uint32_t align)
{
    return std::exchange(m_impl->State.Align, align);
}
uint32_t TDeviceContext::TextAlign() const
{
    return m_impl->State.Align;
}
TStretchMode TDeviceContext::SetStretchMode(TStretchMode mode)
{
    return std::exchange(m_impl->State.Stretch, mode);
}
TStretchMode TDeviceContext::StretchMode() const
{
    return m_impl->State.Stretch;
}
TPolyFillMode TDeviceContext::SetPolyFillMode(TPolyFillMode mode)
{
    return std::exchange(m_impl->State.PolyFill, mode);
}
TPolyFillMode TDeviceContext::PolyFillMode() const
{
    return m_impl->State.PolyFill;
}
void TDeviceContext::AttachRecorder(TDcRecorder* recorder)
{
    m_impl->Recorder = recorder;
}
TDcRecorder* TDeviceContext::Recorder() const
{
    return m_impl->Recorder;
}
// The origin is in device coordinates, and it anchors hatched brushes in fills and pattern blits
// alike.
TPoint TDeviceContext::SetBrushOrigin(TPoint origin)
{
    return std::exchange(m_impl->State.BrushOrigin, origin);
}
TPoint TDeviceContext::BrushOrigin() const
{
    return m_impl->State.BrushOrigin;
}
// Affects only coordinates converted after the call. The clip is kept in device coordinates, so it
// does not move with the origin and the cached rectangles stay valid.
TPoint TDeviceContext::SetViewportOrigin(TPoint origin)
{
    return std::exchange(m_impl->State.Origin, origin);
}
TPoint TDeviceContext::ViewportOrigin() const
{
    return m_impl->State.Origin;
}

// Pushes a copy of the state and returns the new depth, which serves as the level for
// RestoreState: the first save returns 1. The copy holds bare pointers to the font, pen and brush,
// so these must still exist when the level is restored.
int32_t TDeviceContext::SaveState()
{
    m_impl->Saved.push_back(m_impl->State);
    return int32_t(m_impl->Saved.size());
}

// Goes back to a saved level, counted from 1, or relative to the top when negative. The restored
// level and all levels above it are discarded. A level that does not exist, zero included, returns
// false and changes nothing.
bool TDeviceContext::RestoreState(int32_t level)
{
    auto& saved = m_impl->Saved;
    if (saved.empty())
        return false;
    // With three levels saved, -1 becomes 3, the latest, and -3 becomes 1. A value of -4 becomes 0
    // and is refused by the range test below.
    if (level < 0)
        level = int32_t(saved.size()) + 1 + level;
    if (level < 1 || level > int32_t(saved.size()))
        return false;
    // The state is copied out before the stack shrinks, because the resize destroys the entry it
    // comes from.
    m_impl->State = saved[size_t(level - 1)];
    saved.resize(size_t(level - 1));
    // The restored state may carry a different clip, so the cached rectangles no longer apply.
    m_impl->InvalidateClip();
    return true;
}

// Copies the region, so the caller keeps its own. It is taken in device coordinates and not
// shifted by the viewport origin, unlike the rectangles of IntersectClipRect and ExcludeClipRect.
// Passing nullptr removes the clip, whereas an empty region hides everything.
void TDeviceContext::SelectClipRegion(const TRegion* region)
{
    m_impl->State.HasClip = region != nullptr;
    m_impl->State.Clip = region ? *region : TRegion();
    m_impl->InvalidateClip();
}

// Gives the region that a clip change starts from: the clip if one is set, otherwise the whole
// drawing area. Excluding a rectangle needs such a starting area, as there would be nothing to
// subtract it from.
static TRegion CurrentClipOrSurface(const TDeviceContext::TImpl& dc)
{
    if (dc.State.HasClip)
        return dc.State.Clip;
    if (dc.Vector)
        return TRegion(TRect{0, 0, dc.Vector->PageSize().Cx, dc.Vector->PageSize().Cy});
    if (dc.Surface)
        return TRegion(TRect{0, 0, dc.Surface->Width(), dc.Surface->Height()});
    // A context that only records has no edges of its own: clipping it must not empty it.
    if (dc.Recorder)
        return TRegion(TRect{-(1 << 26), -(1 << 26), 1 << 26, 1 << 26});
    return TRegion();
}

// Narrows the clip to a logical rectangle. Afterwards an explicit clip is set even if there was
// none before, and repeated calls can only make it smaller.
void TDeviceContext::IntersectClipRect(const TRect& rect)
{
    TRegion clip = CurrentClipOrSurface(*m_impl);
    clip.CombineRect(m_impl->ToDevice(rect), TCombineMode::And);
    SelectClipRegion(&clip);
}

// Cuts a logical rectangle out of the visible area. What remains may need several rectangles,
// which is why painting code loops over a clip list.
void TDeviceContext::ExcludeClipRect(const TRect& rect)
{
    TRegion clip = CurrentClipOrSurface(*m_impl);
    clip.CombineRect(m_impl->ToDevice(rect), TCombineMode::Diff);
    SelectClipRegion(&clip);
}

// Returns the explicit clip in device coordinates. Without one it returns false and leaves the
// caller's region untouched, so the surface bounds are not reported as a clip.
bool TDeviceContext::GetClipRegion(TRegion& region) const
{
    if (!m_impl->State.HasClip)
        return false;
    region = m_impl->State.Clip;
    return true;
}

// Returns the smallest logical rectangle around everything visible. It can include hidden pixels
// when the clip has gaps, so it suits skipping work but does not prove that a point is visible.
TRect TDeviceContext::ClipBox() const
{
    TRect box;
    bool first = true;
    for (const TRect& r : m_impl->DeviceClipRects()) {
        if (first) {
            box = r;
            first = false;
        } else {
            box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                   std::max(box.Bottom, r.Bottom)};
        }
    }
    const TPoint o = m_impl->State.Origin;
    // The clip list is in device coordinates, so the viewport origin is taken off again: with an
    // origin of (10, 0), a device box starting at 0 starts at -10 for the caller.
    return first ? TRect{} : TRect{box.Left - o.X, box.Top - o.Y, box.Right - o.X, box.Bottom - o.Y};
}

bool TDeviceContext::IsPointVisible(int32_t x, int32_t y) const
{
    return m_impl->DeviceVisible(x + m_impl->State.Origin.X, y + m_impl->State.Origin.Y);
}

void TDeviceContext::MoveTo(int32_t x, int32_t y)
{
    m_impl->State.Position = {x, y};
}
TPoint TDeviceContext::CurrentPosition() const
{
    return m_impl->State.Position;
}

// The on and off runs of the dashed one-pixel pens, in pixels.
static const std::vector<int32_t>& DashRuns(TPenStyle style)
{
    // Runs alternate between on and off, beginning with on, and are indexed by the pen style's
    // numeric value, so their order must follow the enumeration. The first entry is empty and
    // means a solid line; styles beyond the table also use it.
    static const std::vector<int32_t> runs[] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    return runs[size_t(style) < 5 ? size_t(style) : 0];
}

// One-pixel line by Bresenham's rule, from the first point, leaving out the last one. A dashed
// pen's pattern runs on from `dashAt` (pixels drawn before, on the same polyline); its gaps take
// the background colour when the background mode is opaque.
static void ThinLine(TDeviceContext::TImpl& dc, TPoint from, TPoint to, uint32_t pixel,
                     TPenStyle style = TPenStyle::Solid, int64_t* dashAt = nullptr)
{
    // The sum of the runs is the pattern's period, such as 24 for {18, 6}. A solid pen has a
    // period of 0, which the loop below tests before it divides by it.
    const std::vector<int32_t>& runs = DashRuns(style);
    int32_t period = 0;
    for (int32_t run : runs)
        period += run;
    const uint32_t back = ColorToPixel(dc.State.Bk);
    const bool opaque = dc.State.BkMode == TBkMode::Opaque;
    int64_t step = dashAt ? *dashAt : 0;
    // A line reaching far past the surface is cut to it first (a pixel's margin around it): a
    // metafile's huge coordinates must not cost a step per pixel nobody sees. The dash pattern
    // runs on by the steps left out, so what shows is dashed as before.
    const int64_t fullSteps = std::max(std::abs(int64_t(to.X) - from.X), std::abs(int64_t(to.Y) - from.Y));
    // For a 100 × 100 surface the limit is 816 steps. A line that has been cut spans at most 101
    // steps there, so the recursive call below falls under the limit and does not cut again.
    if (dc.Surface && fullSteps > 4 * int64_t(dc.Surface->Width() + dc.Surface->Height()) + 16) {
        const double left = -1, top = -1, right = dc.Surface->Width(), bottom = dc.Surface->Height();
        const double x0 = from.X, y0 = from.Y, ddx = double(to.X) - from.X, ddy = double(to.Y) - from.Y;
        double t0 = 0, t1 = 1;
        // Liang-Barsky: each edge narrows the part of the segment inside.
        const auto narrow = [&](double p, double q) {
            // A zero p means the line runs parallel to this edge, so it is either wholly on the
            // inner side or wholly outside, and dividing would be wrong.
            if (p == 0)
                return q >= 0;
            const double t = q / p;
            // A negative p means the line enters across this edge, which raises the start t0; a
            // positive one means it leaves, which lowers the end t1. Once t0 passes t1 no part of
            // the line is inside.
            if (p < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            return t0 <= t1;
        };
        const bool inside = narrow(-ddx, x0 - left) && narrow(ddx, right - x0) && narrow(-ddy, y0 - top) &&
                            narrow(ddy, bottom - y0);
        // Even a line that misses the surface moves the dash position on by its full length, so
        // that the next segment of the polyline starts at the right place in the pattern.
        if (!inside) {
            if (dashAt)
                *dashAt = step + fullSteps;
            return;
        }
        // On a 100 × 100 surface, a line from (-1000, 50) to (9000, 50) gets t0 = 0.0999 and t1 =
        // 0.11. It is cut to run from x = -1 to x = 100, with 999 steps skipped.
        const TPoint start{int32_t(std::lround(x0 + t0 * ddx)), int32_t(std::lround(y0 + t0 * ddy))};
        const TPoint end{int32_t(std::lround(x0 + t1 * ddx)), int32_t(std::lround(y0 + t1 * ddy))};
        const int64_t skipped =
            std::max(std::abs(int64_t(start.X) - from.X), std::abs(int64_t(start.Y) - from.Y));
        // The cut line's end lies on the margin, outside the surface, where leaving it out shows
        // nothing.
        int64_t cut = step + skipped;
        ThinLine(dc, start, end, pixel, style, &cut);
        // The recursive call advanced its own counter, which covers just the cut part, so the
        // caller's counter is set from the length of the whole line.
        if (dashAt)
            *dashAt = step + fullSteps;
        return;
    }
    int32_t x = from.X, y = from.Y;
    // dy is held negative so that a single error term serves lines of every slope and direction.
    // From (0, 0) to (4, 2) the loop plots (0, 0), (1, 1), (2, 1) and (3, 2), and stops on
    // reaching (4, 2) without plotting it. Equal end points plot nothing.
    const int32_t dx = std::abs(to.X - x), dy = -std::abs(to.Y - y);
    const int32_t sx = x < to.X ? 1 : -1, sy = y < to.Y ? 1 : -1;
    int32_t err = dx + dy;
    while (x != to.X || y != to.Y) {
        if (period == 0) {
            dc.PlotRop2(x, y, pixel);
        } else {
            // Finds the run that holds this step. With runs {18, 6}, step 20 passes the first run
            // with 2 left over and lands in the second; odd-numbered runs are gaps, so the pixel
            // is off.
            int32_t at = int32_t(step % period);
            bool on = true;
            for (size_t i = 0; i < runs.size(); ++i) {
                if (at < runs[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                at -= runs[i];
            }
            if (on)
                dc.PlotRop2(x, y, pixel);
            else if (opaque)
                dc.PlotRop2(x, y, back);
        }
        ++step;
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (dashAt)
        *dashAt = step;
}

// Draws from the current position to the given point. Both ends are turned into device coordinates
// once and then used for the recorder, the log and the drawing.
void TDeviceContext::LineTo(int32_t x, int32_t y)
{
    const TPoint from = m_impl->State.Position;
    // The position moves before any early return, so that a null pen or a context without a
    // surface still carries it along for the next LineTo.
    m_impl->State.Position = {x, y};
    const TGdiPen* pen = m_impl->State.Pen;
    const TPoint o = m_impl->State.Origin;
    const TPoint a{from.X + o.X, from.Y + o.Y}, b{x + o.X, y + o.Y};
    if (m_impl->Recorder)
        m_impl->Recorder->Line(*this, a, b);
    // This test comes after the recorder call, so a context that has nothing but a recorder still
    // records its lines.
    if ((!m_impl->Surface && !m_impl->Vector) || pen->Null)
        return;
    if (m_impl->Log)
        m_impl->Log->AddLine(a, b, pen->Color);
    if (m_impl->Vector) {
        // A pen width of 0 stands for a one-pixel line, so the vector surface is given at least 1.
        m_impl->Vector->Line(a, b, std::max(1, pen->Width), pen->Color, m_impl->DeviceClipRects());
        return;
    }
    if (pen->Width <= 1) {
        // No dash counter is passed, so each LineTo starts the pen's pattern afresh; Polyline
        // carries it across its joints.
        ThinLine(*m_impl, a, b, ColorToPixel(pen->Color), pen->Style);
    } else {
        const TPoint points[2] = {a, b};
        DrawWideLines(*m_impl, points, 2);
    }
}

// Draws connected segments without reading or moving the current position. Fewer than two points
// are dropped before the recorder sees them.
void TDeviceContext::Polyline(const TPoint* points, size_t count)
{
    if (count < 2)
        return;
    const TPoint o = m_impl->State.Origin;
    std::vector<TPoint> device(count);
    for (size_t i = 0; i < count; ++i)
        device[i] = {points[i].X + o.X, points[i].Y + o.Y};
    if (m_impl->Recorder)
        m_impl->Recorder->Polyline(*this, device.data(), count);
    if ((!m_impl->Surface && !m_impl->Vector) || m_impl->State.Pen->Null)
        return;
    if (m_impl->Log)
        for (size_t i = 0; i + 1 < count; ++i)
            m_impl->Log->AddLine(device[i], device[i + 1], m_impl->State.Pen->Color);
    if (m_impl->Vector) {
        for (size_t i = 0; i + 1 < count; ++i)
            m_impl->Vector->Line(device[i], device[i + 1], std::max(1, m_impl->State.Pen->Width),
                                 m_impl->State.Pen->Color, m_impl->DeviceClipRects());
        return;
    }
    if (m_impl->State.Pen->Width <= 1) {
        const uint32_t pixel = ColorToPixel(m_impl->State.Pen->Color);
        // One counter runs through all the segments so that dashes continue around corners. Each
        // segment leaves out its last point and the next one plots it as its first, so that a
        // joint is not plotted twice, which would undo itself in an inverting mode.
        int64_t dashAt = 0;
        for (size_t i = 0; i + 1 < count; ++i)
            ThinLine(*m_impl, device[i], device[i + 1], pixel, m_impl->State.Pen->Style, &dashAt);
    } else {
        DrawWideLines(*m_impl, device.data(), count);
    }
}

// Fills the inside with the brush and draws the outline as four solid bands lying within the
// rectangle. The right and bottom edges are exclusive.
void TDeviceContext::Rectangle(const TRect& rect)
{
    const TRect d = m_impl->ToDevice(rect);
    if (m_impl->Recorder)
        m_impl->Recorder->Rectangle(*this, d);
    if (!m_impl->Surface && !m_impl->Vector)
        return;
    const TGdiPen* pen = m_impl->State.Pen;
    const TGdiBrush* brush = m_impl->State.Brush;
    // The fill is held back by the pen's width so that fill and outline do not overlap; in a mode
    // such as an inversion, shared pixels would be combined twice. A null pen leaves the whole
    // rectangle to the brush.
    const int32_t inset = pen->Null ? 0 : std::max(pen->Width, 1);
    if (m_impl->Log) {
        if (!brush->Hollow)
            m_impl->Log->AddFill({d.Left + inset, d.Top + inset, d.Right - inset, d.Bottom - inset},
                                 brush->Color);
        if (!pen->Null)
            m_impl->Log->AddLine({d.Left, d.Top}, {d.Right, d.Bottom}, pen->Color);
    }
    m_impl->FillDeviceBrush({d.Left + inset, d.Top + inset, d.Right - inset, d.Bottom - inset}, *brush,
                            m_impl->State.Rop2);
    if (!pen->Null) {
        const uint32_t p = ColorToPixel(pen->Color);
        const TRop2 m = m_impl->State.Rop2;
        // The top and bottom bands take the full width and the side bands fit between them, so
        // corners are painted once. The min and max calls keep the bands apart in small
        // rectangles: at height 3 with a pen of 2, the top band takes rows 0 and 1, the bottom one
        // row 2, and the sides have no rows left.
        m_impl->FillDevice({d.Left, d.Top, d.Right, std::min(d.Top + inset, d.Bottom)}, p, m);
        m_impl->FillDevice({d.Left, std::max(d.Bottom - inset, d.Top + inset), d.Right, d.Bottom}, p, m);
        m_impl->FillDevice({d.Left, d.Top + inset, std::min(d.Left + inset, d.Right), d.Bottom - inset}, p,
                           m);
        m_impl->FillDevice(
            {std::max(d.Right - inset, d.Left + inset), d.Top + inset, d.Right, d.Bottom - inset}, p, m);
    }
}

void TDeviceContext::Polygon(const TPoint* points, size_t count)
{
    // PolyPolygon takes signed 32-bit counts, so a larger count is capped instead of wrapping to a
    // negative number.
    const int32_t n = int32_t(std::min<size_t>(count, INT32_MAX));
    PolyPolygon(points, &n, 1);
}

// Fills several polygons as one shape and then outlines each of them. The points of all polygons
// lie one after another in a single array, and the counts tell where each ends; a negative count
// is taken as no points.
void TDeviceContext::PolyPolygon(const TPoint* points, const int32_t* counts, size_t polygons)
{
    const TPoint o = m_impl->State.Origin;
    size_t total = 0;
    for (size_t p = 0; p < polygons; ++p)
        total += counts[p] > 0 ? size_t(counts[p]) : 0;
    std::vector<TPoint> device(total);
    for (size_t i = 0; i < total; ++i)
        device[i] = {points[i].X + o.X, points[i].Y + o.Y};
    if (m_impl->Recorder)
        m_impl->Recorder->PolyPolygon(*this, device.data(), counts, polygons);
    if (!m_impl->Surface && !m_impl->Vector)
        return;
    const TGdiBrush& brush = *m_impl->State.Brush;
    if (!brush.Hollow) {
        const TRop2 mode = m_impl->State.Rop2;
        // Limits the spans to the page or surface, so coordinates far outside do not produce rows
        // that nobody sees. The clip is applied later, by FillDeviceBrush.
        const TRect bounds = m_impl->Vector
                                 ? TRect{0, 0, m_impl->Vector->PageSize().Cx, m_impl->Vector->PageSize().Cy}
                                 : TRect{0, 0, m_impl->Surface->Width(), m_impl->Surface->Height()};
        // All polygons go into one call, so the fill mode decides about the places where they
        // overlap, such as a hole made by an inner ring. Each span becomes a rectangle one row
        // high, which lets hatched brushes and drawing modes work as they do for other fills.
        PolygonSpans(device.data(), counts, polygons, m_impl->State.PolyFill, bounds,
                     [&](int32_t y, int32_t left, int32_t right) {
                         m_impl->FillDeviceBrush({left, y, right, y + 1}, brush, mode);
                     });
    }
    const TGdiPen* pen = m_impl->State.Pen;
    if (pen->Null)
        return;
    size_t first = 0;
    std::vector<TPoint> ring;
    for (size_t p = 0; p < polygons; ++p) {
        const size_t n = counts[p] > 0 ? size_t(counts[p]) : 0;
        if (n >= 2) {
            ring.assign(device.begin() + std::ptrdiff_t(first), device.begin() + std::ptrdiff_t(first + n));
            // Repeating the first point closes the outline. Since a thin segment leaves out its
            // end, the starting point is still plotted only once by the closing segment and the
            // first one together.
            ring.push_back(ring.front());
            if (m_impl->Log)
                for (size_t i = 0; i + 1 < ring.size(); ++i)
                    m_impl->Log->AddLine(ring[i], ring[i + 1], pen->Color);
            if (m_impl->Vector) {
                for (size_t i = 0; i + 1 < ring.size(); ++i)
                    m_impl->Vector->Line(ring[i], ring[i + 1], std::max(1, pen->Width), pen->Color,
                                         m_impl->DeviceClipRects());
            } else if (pen->Width <= 1) {
                int64_t dashAt = 0;
                for (size_t i = 0; i + 1 < ring.size(); ++i)
                    ThinLine(*m_impl, ring[i], ring[i + 1], ColorToPixel(pen->Color), pen->Style, &dashAt);
            } else {
                DrawWideLines(*m_impl, ring.data(), ring.size());
            }
        }
        // Advances past this polygon's points even when it had too few to outline; otherwise the
        // next polygon would start at the wrong point.
        first += n;
    }
}

// Copies the brush over the rectangle whatever drawing mode is selected, and uses no pen. A
// missing or hollow brush returns before the recorder is told.
void TDeviceContext::FillRect(const TRect& rect, const TGdiBrush* brush)
{
    if (!brush || brush->Hollow)
        return;
    if (m_impl->Recorder)
        m_impl->Recorder->FillRect(*this, m_impl->ToDevice(rect), *brush);
    if (!m_impl->Surface && !m_impl->Vector)
        return;
    if (m_impl->Log)
        m_impl->Log->AddFill(m_impl->ToDevice(rect), brush->Color);
    m_impl->FillDeviceBrush(m_impl->ToDevice(rect), *brush, TRop2::CopyPen);
}

// Draws a border one pixel thick, just inside the rectangle, in the brush's colour. The selected
// pen and drawing mode play no part.
void TDeviceContext::FrameRect(const TRect& rect, const TGdiBrush* brush)
{
    if (!brush || brush->Hollow || rect.IsEmpty())
        return;
    const TRect d = m_impl->ToDevice(rect);
    if (TDcRecorder* recorder = m_impl->Recorder) {
        // The recorder has no frame operation used here, so the border is passed on as the same
        // four strips that are painted below.
        recorder->FillRect(*this, {d.Left, d.Top, d.Right, d.Top + 1}, *brush);
        recorder->FillRect(*this, {d.Left, d.Bottom - 1, d.Right, d.Bottom}, *brush);
        recorder->FillRect(*this, {d.Left, d.Top, d.Left + 1, d.Bottom}, *brush);
        recorder->FillRect(*this, {d.Right - 1, d.Top, d.Right, d.Bottom}, *brush);
    }
    if (!m_impl->Surface && !m_impl->Vector)
        return;
    const uint32_t p = ColorToPixel(brush->Color);
    if (m_impl->Log) {
        m_impl->Log->AddFill({d.Left, d.Top, d.Right, d.Top + 1}, brush->Color);
        m_impl->Log->AddFill({d.Left, d.Bottom - 1, d.Right, d.Bottom}, brush->Color);
        m_impl->Log->AddFill({d.Left, d.Top, d.Left + 1, d.Bottom}, brush->Color);
        m_impl->Log->AddFill({d.Right - 1, d.Top, d.Right, d.Bottom}, brush->Color);
    }
    // The strips share their corner pixels. That is harmless because a copy gives the same result
    // twice; an inverting mode would turn the corners back.
    m_impl->FillDevice({d.Left, d.Top, d.Right, d.Top + 1}, p, TRop2::CopyPen);
    m_impl->FillDevice({d.Left, d.Bottom - 1, d.Right, d.Bottom}, p, TRop2::CopyPen);
    m_impl->FillDevice({d.Left, d.Top, d.Left + 1, d.Bottom}, p, TRop2::CopyPen);
    m_impl->FillDevice({d.Right - 1, d.Top, d.Right, d.Bottom}, p, TRop2::CopyPen);
}

// Inverts the destination; calling it again on the same bitmap area brings the old pixels back.
// The recorder receives the matching raster operation. A vector surface cannot invert, so
// FillDevice paints the area black there.
void TDeviceContext::InvertRect(const TRect& rect)
{
    if (m_impl->Recorder)
        m_impl->Recorder->PatBlt(*this, m_impl->ToDevice(rect), rop::DstInvert);
    if (!m_impl->Surface && !m_impl->Vector)
        return;
    if (m_impl->Log)
        m_impl->Log->AddInvert(m_impl->ToDevice(rect));
    m_impl->FillDevice(m_impl->ToDevice(rect), 0, TRop2::Not);
}

// Draws a dotted border by inverting every other pixel, so a second call with the same rectangle,
// origin and clip erases it. It works on a bitmap surface only, since it has to read the pixels it
// changes.
void TDeviceContext::DrawFocusRect(const TRect& rect)
{
    if (!m_impl->Surface || rect.IsEmpty())
        return;
    const TRect d = m_impl->ToDevice(rect);
    auto dot = [&](int32_t x, int32_t y) {
        // The dots follow the parity of the device coordinates and not the rectangle's corner, so
        // borders that share an edge agree on which pixels are dotted.
        if (((x + y) & 1) == 0 && m_impl->DeviceVisible(x, y))
            m_impl->Surface->Row(y)[x] ^= 0xFFFFFF;
    };
    for (int32_t x = d.Left; x < d.Right; ++x) {
        dot(x, d.Top);
        // In a rectangle one row high the top and bottom edges are the same row; inverting it
        // twice would make the border vanish. The test for the right edge below does the same for
        // a single column.
        if (d.Bottom - 1 > d.Top)
            dot(x, d.Bottom - 1);
    }
    // Starts below the top row and ends above the bottom one, because the corners were already
    // inverted with the horizontal edges.
    for (int32_t y = d.Top + 1; y < d.Bottom - 1; ++y) {
        dot(d.Left, y);
        if (d.Right - 1 > d.Left)
            dot(d.Right - 1, y);
    }
}

// Writes the colour directly, ignoring the drawing mode. A vector surface has no pixels to set, so
// it gets a filled rectangle of one unit by one.
void TDeviceContext::SetPixel(int32_t x, int32_t y, TColorRef color)
{
    const int32_t dx = x + m_impl->State.Origin.X, dy = y + m_impl->State.Origin.Y;
    if (m_impl->Recorder)
        m_impl->Recorder->SetPixel(*this, {dx, dy}, color);
    if (!m_impl->Surface && !m_impl->Vector)
        return;
    if (m_impl->Log)
        m_impl->Log->AddFill({dx, dy, dx + 1, dy + 1}, color);
    if (m_impl->Vector) {
        m_impl->Vector->Fill({dx, dy, dx + 1, dy + 1}, color, m_impl->DeviceClipRects());
        return;
    }
    if (m_impl->DeviceVisible(dx, dy))
        m_impl->Surface->Row(dy)[dx] = ColorToPixel(color);
}

// Returns InvalidColor for a point outside the surface or hidden by the clip, and also when no
// bitmap is selected, so callers must test for it before using the value as a colour.
TColorRef TDeviceContext::GetPixel(int32_t x, int32_t y) const
{
    const int32_t dx = x + m_impl->State.Origin.X, dy = y + m_impl->State.Origin.Y;
    if (!m_impl->Surface || !m_impl->DeviceVisible(dx, dy))
        return InvalidColor;
    return PixelToColor(m_impl->Surface->Row(dy)[dx]);
}

// --- blits ------------------------------------------------------------------------------------

static bool UsesSource(uint8_t code)
{
    // The code is a truth table with one bit for each combination of pattern, source and
    // destination. The shift lines up the entries that differ only in the source bit; if they all
    // agree, the source has no influence. For 0xCC the halves are 0x33 and 0, so the source
    // counts; for 0xF0 both are 0x30, so it does not.
    return ((code >> 2) & 0x33) != (code & 0x33);
}
static bool UsesPattern(uint8_t code)
{
    // The same test for the pattern, whose entries lie four bits apart: 0xF0 compares 0x0F with 0
    // and needs the brush, while 0xCC compares 0x0C with 0x0C and does not.
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

static uint32_t ToMonochrome(uint32_t pixel)
{
    // The threshold is three times 128, the sum of a middle grey. Grey 0x80 gives 384 and becomes
    // white, 0x7F gives 381 and becomes black, and pure red with 255 also becomes black.
    const uint32_t sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum >= 384 ? 0xFFFFFF : 0;
}

namespace {
/// Reads source pixels as the destination sees them (monochrome conversions of GDI).
struct TSourceReader {
    const TDibSection* Surface = nullptr;
    std::vector<uint32_t> Copy; ///< the source area when it shares the destination's surface
    int32_t CopyLeft = 0, CopyTop = 0, CopyWidth = 0;
    bool MonoToColor = false, ColorToMono = false;
    uint32_t Fore = 0, Back = 0xFFFFFF, SourceBk = 0xFFFFFF;

    // Returns false for a point outside the source surface, and callers then leave the destination
    // pixel alone. Only the surface bounds are tested, so when a copy is in use the point must
    // also lie in the area that was given to MakeReader.
    bool Get(int32_t x, int32_t y, uint32_t& out) const
    {
        if (!Surface || x < 0 || y < 0 || x >= Surface->Width() || y >= Surface->Height())
            return false;
        uint32_t p = Copy.empty() ? Surface->Row(y)[x]
                                  : Copy[size_t(y - CopyTop) * size_t(CopyWidth) + size_t(x - CopyLeft)];
        p &= 0xFFFFFF;
        // From monochrome to colour, black takes the destination's text colour and everything else
        // its background colour. In the other direction, pixels that match the source's background
        // colour exactly turn white and all others black.
        if (MonoToColor)
            p = p == 0 ? Fore : Back;
        else if (ColorToMono)
            p = p == SourceBk ? 0xFFFFFF : 0;
        out = p;
        return true;
    }
};
} // namespace

static TSourceReader MakeReader(const TDeviceContext::TImpl& dst, const TDeviceContext::TImpl& src,
                                const TRect& sourceArea)
{
    TSourceReader reader;
    reader.Surface = src.Surface;
    if (!src.Surface)
        return reader;
    const bool srcMono = src.Surface->IsMonochrome();
    const bool dstMono = dst.Surface && dst.Surface->IsMonochrome();
    reader.MonoToColor = srcMono && !dstMono;
    reader.ColorToMono = !srcMono && dstMono;
    reader.Fore = ColorToPixel(dst.State.Text);
    reader.Back = ColorToPixel(dst.State.Bk);
    reader.SourceBk = ColorToPixel(src.State.Bk);
    // Within one surface, writing could overwrite source pixels that are still to be read, as when
    // scrolling down by a row. The source area is therefore copied before anything is drawn, and
    // cut to the surface so that the row copies stay inside it.
    if (src.Surface == dst.Surface) {
        const TRect area = Intersect(sourceArea, {0, 0, src.Surface->Width(), src.Surface->Height()});
        reader.CopyLeft = area.Left;
        reader.CopyTop = area.Top;
        reader.CopyWidth = area.Width();
        reader.Copy.resize(size_t(area.Width()) * size_t(area.Height()));
        for (int32_t y = area.Top; y < area.Bottom; ++y)
            std::memcpy(&reader.Copy[size_t(y - area.Top) * size_t(area.Width())],
                        src.Surface->Row(y) + area.Left, size_t(area.Width()) * 4);
    }
    return reader;
}

// The brush's pixel at a device point: its colour, or for a hatched brush the background colour
// off the hatch lines.
static uint32_t PatternAt(const TDeviceContext::TImpl& dc, const TGdiBrush& brush, int32_t x, int32_t y)
{
    // Off the hatch lines this gives the background colour whatever the background mode is,
    // because a raster operation needs a pattern value for every pixel. FillDeviceBrush, in
    // contrast, skips those pixels in transparent mode.
    if (brush.Hollow)
        return 0;
    if (brush.Hatch == THatch::None ||
        HatchBitAt(brush.Hatch, x - dc.State.BrushOrigin.X, y - dc.State.BrushOrigin.Y))
        return ColorToPixel(brush.Color);
    return ColorToPixel(dc.State.Bk);
}

// Combines the selected brush with the destination by a ternary raster operation that uses no
// source. Returns false when there is no surface to draw on, though a recorder has been told by
// then.
bool TDeviceContext::PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop)
{
    const TRect d = m_impl->ToDevice({x, y, x + width, y + height});
    if (m_impl->Recorder)
        m_impl->Recorder->PatBlt(*this, d, rop);
    if (!m_impl->Surface && !m_impl->Vector)
        return false;
    // The truth table of the operation sits in bits 16 to 23 of the value; the other bits are not
    // used here.
    const uint8_t code = uint8_t(rop >> 16);
    const TGdiBrush* brush = m_impl->State.Brush;
    // A hollow brush has no pattern to combine, so the call succeeds without drawing. Operations
    // that ignore the pattern, such as inverting the destination, go on.
    if (UsesPattern(code) && brush->Hollow)
        return true;
    if (m_impl->Vector) {
        if (m_impl->Log)
            m_impl->Log->AddFill(d, code == 0xF0 ? brush->Color : 0);
        // 0xAA yields the destination itself, so nothing is to be painted. Of the other codes, a
        // vector surface can show a pattern copy (0xF0) as the brush colour and 0xFF as white; the
        // rest come out black because it has no destination pixels to combine with.
        if (code == 0xAA)
            return true;
        m_impl->Vector->Fill(d,
                             code == 0xF0   ? brush->Color
                             : code == 0xFF ? 0xFFFFFF
                                            : 0,
                             m_impl->DeviceClipRects());
        return true;
    }
    const bool mono = m_impl->Surface->IsMonochrome();
    if (m_impl->Log) {
        if (code == 0xF0)
            m_impl->Log->AddFill(d, brush->Color);
        else
            m_impl->Log->AddInvert(d);
    }
    for (const TRect& clip : m_impl->DeviceClipRects()) {
        const TRect r = Intersect(d, clip);
        for (int32_t py = r.Top; py < r.Bottom; ++py) {
            uint32_t* row = m_impl->Surface->Row(py);
            for (int32_t px = r.Left; px < r.Right; ++px) {
                const uint32_t pattern = PatternAt(*m_impl, *brush, px, py);
                // On a monochrome surface both the pattern and the result are reduced to black or
                // white, so no other value gets into its pixels.
                uint32_t v = ApplyRop3(code, mono ? ToMonochrome(pattern) : pattern, 0, row[px]) & 0xFFFFFF;
                row[px] = mono ? ToMonochrome(v) : v;
            }
        }
    }
    return true;
}

bool TDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const TDeviceContext& source,
                            int32_t sx, int32_t sy, uint32_t rop)
{
    // With equal sizes the scaling in StretchBlt maps each pixel to itself, so no separate loop is
    // needed.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

// Copies a source rectangle to a destination of any positive size through a ternary raster
// operation. The source position is shifted by the source context's own viewport origin, and the
// source's clip is not applied. Sizes of zero or less return false, so there is no mirroring by
// negative sizes.
bool TDeviceContext::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height,
                                const TDeviceContext& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                uint32_t rop)
{
    const uint8_t code = uint8_t(rop >> 16);
    const TDeviceContext::TImpl& src = *source.m_impl;
    const int32_t sdx = sx + src.State.Origin.X, sdy = sy + src.State.Origin.Y;
    if (m_impl->Recorder && width > 0 && height > 0) {
        const TRect dest = m_impl->ToDevice({x, y, x + width, y + height});
        // An operation whose table ignores the source is recorded as a pattern blit, so the
        // recording does not depend on a source that has no effect.
        if (!UsesSource(code))
            m_impl->Recorder->PatBlt(*this, dest, rop);
        else if (src.Surface && sw > 0 && sh > 0)
            m_impl->Recorder->StretchBlt(*this, dest, source, {sdx, sdy, sdx + sw, sdy + sh}, rop);
    }
    if ((!m_impl->Surface && !m_impl->Vector) || width <= 0 || height <= 0)
        return false;
    // From here on, an operation that uses the source has a source bitmap and a positive source
    // size; the branches below dereference the surface relying on that.
    if (UsesSource(code) && (!source.m_impl->Surface || sw <= 0 || sh <= 0))
        return false;
    if (code == 0xAA)
        return true;
    if (m_impl->Vector) {
        const TRect d = m_impl->ToDevice({x, y, x + width, y + height});
        if (m_impl->Log)
            m_impl->Log->AddBlit(d);
        if (UsesSource(code))
            m_impl->Vector->Image(d, *src.Surface, {sdx, sdy, sdx + sw, sdy + sh}, nullptr,
                                  m_impl->DeviceClipRects());
        else
            m_impl->Vector->Fill(d,
                                 code == 0xF0   ? m_impl->State.Brush->Color
                                 : code == 0xFF ? 0xFFFFFF
                                                : 0,
                                 m_impl->DeviceClipRects());
        return true;
    }
    // The conditions exclude whatever the general loop handles beyond copying: scaling, monochrome
    // conversion, and overlap within one surface.
    if (code == 0xCC && sw == width && sh == height && src.Surface != m_impl->Surface &&
        !m_impl->Surface->IsMonochrome() && !src.Surface->IsMonochrome()) {
        // A plain copy between two colour surfaces at the same size: row by row.
        const TRect d = m_impl->ToDevice({x, y, x + width, y + height});
        if (m_impl->Log)
            m_impl->Log->AddBlit(d);
        const TDibSection& from = *src.Surface;
        // This is the destination area for which the source has pixels. With the source starting
        // at column 5 and the destination at column 20, source column 0 falls on column 15.
        // Cutting to it keeps the row reads within the source, and destination pixels beyond it
        // stay unchanged.
        const TRect present{d.Left - sdx, d.Top - sdy, d.Left - sdx + from.Width(),
                            d.Top - sdy + from.Height()};
        for (const TRect& clip : m_impl->DeviceClipRects()) {
            const TRect r = Intersect(Intersect(d, clip), present);
            for (int32_t py = r.Top; py < r.Bottom && r.Left < r.Right; ++py) {
                uint32_t* row = m_impl->Surface->Row(py);
                // The pointer is shifted so that a destination column indexes it directly: in the
                // example above, in[20] is source column 5.
                const uint32_t* in = from.Row(sdy + (py - d.Top)) + (sdx - d.Left);
                CopyColourPixels(row + r.Left, in + r.Left, size_t(r.Right - r.Left));
            }
        }
        return true;
    }
    TSourceReader reader;
    if (UsesSource(code))
        reader = MakeReader(*m_impl, src, {sdx, sdy, sdx + sw, sdy + sh});
    const TGdiBrush* brush = m_impl->State.Brush;
    const bool mono = m_impl->Surface->IsMonochrome();
    // Averaging applies only when at least one direction shrinks; enlarging takes the nearest
    // lower source pixel in either mode.
    const bool halftone = m_impl->State.Stretch == TStretchMode::Halftone && (sw > width || sh > height);
    const TRect d = m_impl->ToDevice({x, y, x + width, y + height});
    if (m_impl->Log)
        m_impl->Log->AddBlit(d);
    for (const TRect& clip : m_impl->DeviceClipRects()) {
        const TRect r = Intersect(d, clip);
        for (int32_t py = r.Top; py < r.Bottom; ++py) {
            uint32_t* row = m_impl->Surface->Row(py);
            const int64_t iy = py - d.Top;
            // Scales in 64 bits, since the product of two 32-bit sizes can overflow. Shrinking 10
            // rows to 4, target row 1 covers source rows 2 to 4. Enlarging 2 rows to 5 reads rows
            // 0, 0, 0, 1, 1, and the max below keeps at least one row in the averaged range.
            const int32_t y0 = sdy + int32_t(iy * sh / height);
            const int32_t y1 = std::max(y0 + 1, sdy + int32_t((iy + 1) * sh / height));
            for (int32_t px = r.Left; px < r.Right; ++px) {
                uint32_t s = 0;
                if (UsesSource(code)) {
                    const int64_t ix = px - d.Left;
                    const int32_t x0 = sdx + int32_t(ix * sw / width);
                    if (!halftone) {
                        // Where the source has no pixel the destination is kept, so a source
                        // rectangle that hangs over the edge does not paint a border.
                        if (!reader.Get(x0, y0, s))
                            continue;
                    } else {
                        // Shrinking with halftone: the average of the source pixels the target covers.
                        const int32_t x1 = std::max(x0 + 1, sdx + int32_t((ix + 1) * sw / width));
                        uint32_t sum[3] = {0, 0, 0}, n = 0, p = 0;
                        for (int32_t yy = y0; yy < y1; ++yy)
                            for (int32_t xx = x0; xx < x1; ++xx)
                                if (reader.Get(xx, yy, p)) {
                                    sum[0] += p & 0xFF;
                                    sum[1] += (p >> 8) & 0xFF;
                                    sum[2] += (p >> 16) & 0xFF;
                                    ++n;
                                }
                        if (n == 0)
                            continue;
                        // Adding half the count rounds to the nearest value: samples 10 and 13 sum
                        // to 23 and give 12. The count includes only pixels the source really has,
                        // so averages at its edge are not darkened.
                        s = ((sum[2] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 |
                            ((sum[0] + n / 2) / n);
                    }
                }
                const uint32_t pattern = UsesPattern(code) ? PatternAt(*m_impl, *brush, px, py) : 0;
                const uint32_t v =
                    ApplyRop3(code, mono ? ToMonochrome(pattern) : pattern, s, row[px]) & 0xFFFFFF;
                row[px] = mono ? ToMonochrome(v) : v;
            }
        }
    }
    return true;
}

// Copies at the original size with two raster operations, choosing between them for each pixel by
// the mask. The mask is a bare bitmap, so its position is not shifted by any viewport origin.
bool TDeviceContext::MaskBlt(int32_t x, int32_t y, int32_t width, int32_t height,
                             const TDeviceContext& source, int32_t sx, int32_t sy, const TDibSection& mask,
                             int32_t mx, int32_t my, uint32_t rop4)
{
    const TDeviceContext::TImpl& src = *source.m_impl;
    const int32_t sdx = sx + src.State.Origin.X, sdy = sy + src.State.Origin.Y;
    if (m_impl->Recorder && width > 0 && height > 0 && src.Surface)
        m_impl->Recorder->MaskBlt(*this, m_impl->ToDevice({x, y, x + width, y + height}), source, {sdx, sdy},
                                  mask, {mx, my}, rop4);
    if ((!m_impl->Surface && !m_impl->Vector) || width <= 0 || height <= 0)
        return false;
    // Bits 16 to 23 hold the operation for pixels where the mask is set, and bits 24 to 31 the one
    // for the rest.
    const uint8_t fore = uint8_t(rop4 >> 16), back = uint8_t(rop4 >> 24);
    if (m_impl->Vector) {
        // The image drawn through its mask.
        const TRect d = m_impl->ToDevice({x, y, x + width, y + height});
        if (m_impl->Log)
            m_impl->Log->AddBlit(d);
        // A vector surface takes the image together with its mask, and the raster operations have
        // no influence there. Without a source bitmap nothing is drawn, yet the call still
        // succeeds.
        if (src.Surface)
            m_impl->Vector->Image(d, *src.Surface, {sdx, sdy, sdx + width, sdy + height}, &mask,
                                  m_impl->DeviceClipRects());
        return true;
    }
    TSourceReader reader = MakeReader(*m_impl, src, {sdx, sdy, sdx + width, sdy + height});
    const TGdiBrush* brush = m_impl->State.Brush;
    const TRect d = m_impl->ToDevice({x, y, x + width, y + height});
    if (m_impl->Log)
        m_impl->Log->AddBlit(d);
    for (const TRect& clip : m_impl->DeviceClipRects()) {
        const TRect r = Intersect(d, clip);
        for (int32_t py = r.Top; py < r.Bottom; ++py) {
            uint32_t* row = m_impl->Surface->Row(py);
            for (int32_t px = r.Left; px < r.Right; ++px) {
                const int32_t ox = px - d.Left, oy = py - d.Top;
                const int32_t mxx = mx + ox, myy = my + oy;
                // A point beyond the mask's edges counts as not set, so a mask smaller than the
                // destination applies the background operation there.
                const bool maskOn = mxx >= 0 && myy >= 0 && mxx < mask.Width() && myy < mask.Height() &&
                                    (mask.Row(myy)[mxx] & 0xFFFFFF) != 0;
                const uint8_t code = maskOn ? fore : back;
                uint32_t s = 0;
                // The source is read only if the chosen operation needs it, so a pixel outside the
                // source is still painted when its operation works without one.
                if (UsesSource(code) && !reader.Get(sdx + ox, sdy + oy, s))
                    continue;
                const uint32_t pattern = UsesPattern(code) ? PatternAt(*m_impl, *brush, px, py) : 0;
                row[px] = ApplyRop3(code, pattern, s, row[px]) & 0xFFFFFF;
            }
        }
    }
    return true;
}

// --- text -------------------------------------------------------------------------------------

bool TDeviceContext::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                                std::u16string_view text, const int32_t* advances)
{
    // The recorder receives the text before the choice between level and upward drawing, with
    // position and rectangle in device coordinates. A missing rectangle is passed on as nullptr,
    // so it stays distinct from an empty one.
    if (m_impl->Recorder) {
        const TPoint o = m_impl->State.Origin;
        const TRect deviceRect = rect ? m_impl->ToDevice(*rect) : TRect{};
        m_impl->Recorder->Text(*this, {x + o.X, y + o.Y}, options, rect ? &deviceRect : nullptr, text,
                               advances);
    }
    // Escapement is in tenths of a degree, so 900 is a quarter turn counterclockwise. This path
    // turns bitmap pixels, so a vector surface goes to DrawText instead, as does every other
    // angle.
    if (m_impl->State.Font->LogFont().Escapement == 900 && m_impl->Surface && !m_impl->Vector)
        return DrawUpwardText(x, y, text, advances);
    return DrawText(*m_impl, x, y, options, rect, text, advances);
}

// Text turned a quarter left: the run is drawn level into a picture of the pixels it covers,
// turned the same way, and the picture is turned back. (x, y) is the run's top-left corner before
// turning, that is its bottom-left corner on the surface.
bool TDeviceContext::DrawUpwardText(int32_t x, int32_t y, std::u16string_view text, const int32_t* advances)
{
    TDibSection& surface = *m_impl->Surface;
    int64_t total = 0;
    const TFontMetricsSource& font = m_impl->State.Font->Source();
    // With given advances each UTF-16 unit adds its own entry, as the step stays 1. With the
    // font's advances, CodePointAt sets the step, so a surrogate pair is measured once as a single
    // character.
    for (size_t i = 0, units = 1; i < text.size(); i += units)
        total += advances ? advances[i] : font.Advance(CodePointAt(text, i, &units));
    // The cap of 65536 pixels limits the size of the temporary picture, and negative totals are
    // raised to 0.
    const int32_t width = int32_t(std::clamp<int64_t>(total, 0, 1 << 16));
    const int32_t height = std::max(font.TextMetrics().Height, 1);
    TDibSection level(width, height);
    if (level.IsEmpty())
        return !text.empty();
    const TPoint o = m_impl->State.Origin;
    const std::vector<TRect>& clip = m_impl->DeviceClipRects();
    // The level picture's pixel (dx, dy) lies at (x + dy, y - dx) on the surface.
    const auto target = [&](int32_t dx, int32_t dy, TPoint& at) {
        // With x = 50, y = 200 and no origin, level pixel (0, 0) falls on (50, 200) and (10, 3) on
        // (53, 190), so the text runs upwards. The same mapping serves both copies below, which is
        // what makes the second undo the first.
        at = {x + o.X + dy, y + o.Y - dx};
        if (at.X < 0 || at.Y < 0 || at.X >= surface.Width() || at.Y >= surface.Height())
            return false;
        for (const TRect& r : clip)
            if (r.Contains(at))
                return true;
        return false;
    };
    TPoint at;
    // The background is fetched first, so that text drawn with a transparent background, or with
    // blended edges, meets the pixels that are really beneath it.
    for (int32_t dy = 0; dy < height; ++dy)
        for (int32_t dx = 0; dx < width; ++dx)
            if (target(dx, dy, at))
                level.Row(dy)[dx] = surface.Row(at.Y)[at.X];
    TDeviceContext dc(&level);
    TLogFont lf = m_impl->State.Font->LogFont();
    // The copy of the font must be level, because the turn is made by moving pixels. Drawing then
    // calls DrawText directly on the temporary context, which has no recorder or log, so the text
    // is not reported twice.
    lf.Escapement = 0;
    TGdiFont flat(lf);
    dc.SelectFont(&flat);
    dc.SetTextColor(m_impl->State.Text);
    dc.SetBkColor(m_impl->State.Bk);
    dc.SetBkMode(m_impl->State.BkMode);
    dc.SetTextAlign(textalign::Left | textalign::Top);
    DrawText(*dc.m_impl, 0, 0, 0, nullptr, text, advances);
    // Copies back through the same test, so pixels outside the clip or the surface are not
    // written.
    for (int32_t dy = 0; dy < height; ++dy)
        for (int32_t dx = 0; dx < width; ++dx)
            if (target(dx, dy, at))
                surface.Row(at.Y)[at.X] = level.Row(dy)[dx];
    // The flat font is destroyed before the context that has it selected, since it was declared
    // later, so it is deselected first.
    dc.SelectFont(nullptr);
    return true;
}

// Adds up the font's advances per code point, without looking at escapement or alignment. Empty
// text has width 0 but still the font's full height, and a sum too large for the result is capped.
TSize TDeviceContext::TextExtent(std::u16string_view text) const
{
    const TFontMetricsSource& font = m_impl->State.Font->Source();
    int64_t width = 0;
    for (size_t i = 0, units = 1; i < text.size(); i += units)
        width += font.Advance(CodePointAt(text, i, &units));
    return {int32_t(std::min<int64_t>(width, INT32_MAX)), font.TextMetrics().Height};
}

TTextMetrics TDeviceContext::TextMetrics() const
{
    return m_impl->State.Font->TextMetrics();
}

// Gives the same advance that TextExtent adds for this character, so widths summed by a caller
// agree with it.
int32_t TDeviceContext::CharAdvance(char32_t ch) const
{
    return m_impl->State.Font->Source().Advance(ch);
}

} // namespace host
