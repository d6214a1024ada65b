// Playing enhanced metafiles: the records that draw (lines, shapes, paths, regions, text and
// bitmaps). Curves are flattened in logical units and then mapped, so that every transform applies.

#include "host/gdi/PolygonSpans.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/Dib.h"
#include "host/metafile/EmfFormat.h"
#include "host/metafile/EmfPlayerInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace host {
namespace emfplay {

/// Device positions stay far inside 32 bits.
static constexpr double CoordinateBound = double(1 << 26);

/// Points on a curve: enough to look smooth at its size on the destination, never a hostile number.
static int SegmentsFor(double deviceLength)
{
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // also ends here instead of reaching the conversion to int.
    if (!(deviceLength > 0))
        return 4;
    // One segment for about three device pixels: a length of 300 gives 100 segments, while a
    // length of 12 would give 4 and is raised to 8.
    return int(std::clamp(deviceLength / 3.0, 8.0, 1024.0));
}

// Replaces out with count points read as 16-bit or 32-bit coordinate pairs. If the data is too
// short, the cursor is marked failed and out stays empty, so a caller can test either.
void TPlayer::ReadPoints(TByteCursor& cur, uint32_t count, bool sixteen, std::vector<TPointF>& out) const
{
    out.clear();
    // The size is checked before the reserve, so a count larger than the record can hold does not
    // cause a huge allocation. The product needs 64 bits: a count of 0x40000000 times 4 would wrap
    // to 0 in 32 bits.
    if (!cur.Has(uint64_t(count) * (sixteen ? 4 : 8))) {
        cur.Fail();
        return;
    }
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (sixteen) {
            // The cast to int16_t restores the sign, so 0xFFFF becomes -1 and not 65535.
            const int16_t x = int16_t(cur.ReadU16());
            const int16_t y = int16_t(cur.ReadU16());
            out.push_back({double(x), double(y)});
        } else {
            const int32_t x = cur.ReadI32();
            const int32_t y = cur.ReadI32();
            out.push_back({double(x), double(y)});
        }
    }
}

// Points are mapped as they are added, so the path keeps device positions and a later change of
// the transform does not move what is already in it. With startNewFigure false the points continue
// from the current position and move it; with it true the position stays as it was.
void TPlayer::AddToPath(const std::vector<TPointF>& logical, bool startNewFigure, bool close)
{
    if (logical.empty())
        return;
    // A figure is also started when there is none to continue or the last one is closed. If the
    // caller asked to continue, the new figure first gets the current position, which is where its
    // first line must start.
    if (startNewFigure || m_path.empty() || m_path.back().Closed) {
        TFigure figure;
        if (!startNewFigure)
            figure.Points.push_back(ToDevice(m_state.Position));
        m_path.push_back(std::move(figure));
    }
    for (const TPointF& p : logical)
        m_path.back().Points.push_back(ToDevice(p));
    // Closing is kept as a flag and the first point is not repeated. FillPath adds the closing
    // line itself when it strokes.
    m_path.back().Closed = close;
    // The position is kept in logical units, unlike the path's points, because it is mapped again
    // at its next use.
    if (!startNewFigure)
        m_state.Position = logical.back();
}

void TPlayer::DrawDevicePolyline(const std::vector<TPoint>& device)
{
    if (device.size() < 2)
        return;
    SelectState(true, false);
    m_dc.Polyline(device.data(), device.size());
}

// While a path is being recorded the line becomes an open figure of its own; otherwise it is
// mapped and drawn at once. Neither way touches the current position, so callers that must move it
// do so themselves.
void TPlayer::DrawPolyline(const std::vector<TPointF>& logical)
{
    if (m_inPath) {
        AddToPath(logical, true, false);
        return;
    }
    std::vector<TPoint> device;
    device.reserve(logical.size());
    for (const TPointF& p : logical)
        device.push_back(ToDevice(p));
    DrawDevicePolyline(device);
}

// Draws several polygons in one call: device holds their points one after another and counts says
// how many belong to each. Passing false for pen or brush suppresses the outline or the interior
// for this draw.
void TPlayer::DrawDevicePolygons(const std::vector<TPoint>& device, const std::vector<int32_t>& counts,
                                 bool pen, bool brush)
{
    SelectState(true, true);
    // These overrides come after SelectState so that they apply on top of the pen and brush chosen
    // from the player's state.
    if (!pen)
        m_pen.Null = true;
    if (!brush)
        m_brush.Hollow = true;
    m_dc.PolyPolygon(device.data(), counts.data(), counts.size());
}

// The counts must be non-negative and add up to no more than the number of points, because the
// slices below are cut from the vector without a check.
void TPlayer::DrawPolygons(const std::vector<TPointF>& logical, const std::vector<int32_t>& counts)
{
    if (m_inPath) {
        size_t first = 0;
        for (int32_t n : counts) {
            // Each polygon becomes a closed figure of its own, so that no line joins the end of
            // one to the start of the next.
            AddToPath(std::vector<TPointF>(logical.begin() + std::ptrdiff_t(first),
                                           logical.begin() + std::ptrdiff_t(first + size_t(n))),
                      true, true);
            first += size_t(n);
        }
        return;
    }
    std::vector<TPoint> device;
    device.reserve(logical.size());
    for (const TPointF& p : logical)
        device.push_back(ToDevice(p));
    DrawDevicePolygons(device, counts, true, true);
}

// Draws from the current position and leaves the position at the new end. In a path, AddToPath
// does both the joining and the move.
void TPlayer::LineTo(TPointF to)
{
    if (m_inPath) {
        AddToPath({to}, false, false);
        return;
    }
    // The start has to be mapped before the position is overwritten two lines below.
    const TPoint from = ToDevice(m_state.Position);
    const TPoint end = ToDevice(to);
    m_state.Position = to;
    SelectState(true, false);
    m_dc.MoveTo(from.X, from.Y);
    m_dc.LineTo(end.X, end.Y);
}

// A plain rectangle under a transform without rotation goes straight to the device context.
// Rounded corners, rotation and path recording need real points, so those cases build a polygon in
// logical units and pass it to DrawPolygons.
void TPlayer::RectangleShape(const TRect& box, TSize corner)
{
    if (corner.Cx == 0 && corner.Cy == 0 && !m_transform.Rotates() && !m_inPath) {
        TRect d = ToDeviceRect(box);
        // GDI draws a rectangle without outline one pixel smaller on each axis.
        if ((m_state.Pen.Style & penstyle::StyleMask) == penstyle::Null) {
            d.Right -= 1;
            d.Bottom -= 1;
        }
        SelectState(true, true);
        m_dc.Rectangle(d);
        return;
    }
    // The edges are put in order first, so that a box given from right to left or bottom to top
    // still yields positive widths for the corner arithmetic.
    const double l = std::min(box.Left, box.Right), r = std::max(box.Left, box.Right);
    const double t = std::min(box.Top, box.Bottom), b = std::max(box.Top, box.Bottom);
    std::vector<TPointF> points;
    // A corner ellipse with no extent on one axis has no curve to draw, so such a box gets square
    // corners.
    if (corner.Cx == 0 || corner.Cy == 0) {
        points = {{l, t}, {r, t}, {r, b}, {l, b}};
    } else {
        // Quarter ellipses of the corner's size at each corner, clockwise from the top left.
        const double rx = std::min(std::fabs(double(corner.Cx)) / 2, (r - l) / 2);
        const double ry = std::min(std::fabs(double(corner.Cy)) / 2, (b - t) / 2);
        // Steps for one corner, judged by its larger radius on the destination. A radius of 100
        // pixels gives a length of 160, so 53 segments, and a quarter of that is 13 steps. The
        // minimum of 2 keeps tiny corners from becoming a single straight cut.
        const int n = std::max(
            2, SegmentsFor(std::max(rx * m_transform.ScaleX(), ry * m_transform.ScaleY()) * 1.6) / 4);
        // The centres run top right, bottom right, bottom left, top left. This order has to agree
        // with the start angles below, which begin at the top and go back a quarter turn per
        // corner.
        const double centres[4][2] = {{r - rx, t + ry}, {r - rx, b - ry}, {l + rx, b - ry}, {l + rx, t + ry}};
        for (int q = 0; q < 4; ++q) {
            const double a0 = std::numbers::pi / 2 - q * std::numbers::pi / 2;
            // Both ends of the quarter are included. The straight sides of the box come from
            // joining the last point of one corner to the first point of the next.
            for (int i = 0; i <= n; ++i) {
                const double a = a0 - (std::numbers::pi / 2) * i / n;
                points.push_back({centres[q][0] + rx * std::cos(a), centres[q][1] - ry * std::sin(a)});
            }
        }
    }
    DrawPolygons(points, {int32_t(points.size())});
}

void TPlayer::EllipseShape(const TRect& box)
{
    // Converted to double before adding, because the sum of two large 32-bit edges could overflow
    // an int.
    const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    const double rx = std::fabs(double(box.Right) - box.Left) / 2,
                 ry = std::fabs(double(box.Bottom) - box.Top) / 2;
    // The circumference is estimated from the larger device radius: a radius of 50 pixels gives a
    // length of about 314 and so 104 points.
    const int n =
        SegmentsFor(2 * std::numbers::pi * std::max(rx * m_transform.ScaleX(), ry * m_transform.ScaleY()));
    std::vector<TPointF> points;
    points.reserve(size_t(n));
    // The loop stops before the full turn, since that point would repeat the first one and the
    // polygon closes itself.
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    DrawPolygons(points, {int32_t(points.size())});
}

// Builds the arc's points once and then finishes them by kind: 0 is an open arc, 2 a pie closed
// through the centre, 3 an arc joined to the current position, and other values a chord closed by
// a straight line. The position changes only for kind 3.
void TPlayer::ArcShape(const TRect& box, TPointF start, TPointF end, int kind)
{
    const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    const double rx = std::fabs(double(box.Right) - box.Left) / 2,
                 ry = std::fabs(double(box.Bottom) - box.Top) / 2;
    // A flat ellipse has no angles to measure, and angleOf would divide by zero.
    if (rx == 0 || ry == 0)
        return;
    // Angles measured on the ellipse, counter-clockwise as seen with y growing downwards.
    auto angleOf = [&](TPointF p) {
        // Dividing by the radii turns the ellipse into a unit circle, so the result is the same
        // parameter the points below are computed from. The given point need not lie on the
        // ellipse; only its direction from the centre counts.
        return std::atan2(-(p.Y - cy) / ry, (p.X - cx) / rx);
    };
    double a0 = angleOf(start), a1 = angleOf(end);
    // The arc's direction as it shows on the destination: a mirrored axis turns it round.
    const bool mirrored = (m_transform.M11 * m_transform.M22 - m_transform.M12 * m_transform.M21) < 0;
    // True when exactly one of the two holds. Under a mirroring transform the logical arc is
    // walked the other way round, so that it keeps its direction after mapping.
    const bool clockwise = m_state.Clockwise != mirrored;
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    // Brings the sweep into the range above zero up to a full turn. Counter-clockwise from 0 to
    // -90 degrees becomes 270 degrees, and equal start and end angles give the whole ellipse.
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    const int n =
        std::max(2, int(SegmentsFor(std::max(rx * m_transform.ScaleX(), ry * m_transform.ScaleY()) * sweep)));
    std::vector<TPointF> points;
    // Room for the n + 1 points of the arc and the centre that a pie adds.
    points.reserve(size_t(n) + 2);
    for (int i = 0; i <= n; ++i) {
        const double a = clockwise ? a0 - sweep * i / n : a0 + sweep * i / n;
        points.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    if (kind == 3) {
        // ArcTo: a line to the arc's start, the arc, and the position at its end.
        if (m_inPath) {
            // AddToPath supplies the line from the current position and moves the position to the
            // arc's end.
            AddToPath(points, false, false);
            return;
        }
        std::vector<TPointF> all{m_state.Position};
        all.insert(all.end(), points.begin(), points.end());
        // The new position is the computed point on the ellipse, not the end point from the
        // record, which may lie elsewhere on the same ray. The old position was copied into the
        // list first.
        m_state.Position = points.back();
        DrawPolyline(all);
        return;
    }
    if (kind == 0) {
        DrawPolyline(points);
        return;
    }
    // With the centre as last point, the closing of the polygon draws both straight sides of the
    // pie.
    if (kind == 2)
        points.push_back({cx, cy});
    DrawPolygons(points, {int32_t(points.size())});
}

// Appends n points of the cubic curve, the last being p3. The start p0 is left out because callers
// already have it in the list. The points are taken by value on purpose: PolyDraw passes the last
// element of the very vector that grows here, and a reference would dangle after a reallocation.
static void FlattenBezier(TPointF p0, TPointF p1, TPointF p2, TPointF p3, int n, std::vector<TPointF>& out)
{
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
    }
}

// Flattens a chain of curves, each using three points and starting where the previous one ended.
// The chain starts at the current position or at the first point given; only the first form moves
// the position. One or two points left over at the end are ignored.
void TPlayer::Beziers(const std::vector<TPointF>& logical, bool fromCurrent)
{
    std::vector<TPointF> points;
    size_t i = 0;
    TPointF last = m_state.Position;
    if (!fromCurrent) {
        if (logical.empty())
            return;
        last = logical[0];
        i = 1;
    }
    points.push_back(last);
    const double scale = std::max(m_transform.ScaleX(), m_transform.ScaleY());
    for (; i + 3 <= logical.size(); i += 3) {
        // The length of the control polygon is never shorter than the curve, so it serves as a
        // cheap upper estimate of its size.
        const double length =
            std::hypot(logical[i].X - last.X, logical[i].Y - last.Y) +
            std::hypot(logical[i + 1].X - logical[i].X, logical[i + 1].Y - logical[i].Y) +
            std::hypot(logical[i + 2].X - logical[i + 1].X, logical[i + 2].Y - logical[i + 1].Y);
        // A quarter of the usual density plus two, at most 64 per curve: 120 device pixels give 40
        // / 4 + 2 = 12 segments.
        FlattenBezier(last, logical[i], logical[i + 1], logical[i + 2],
                      std::min(64, SegmentsFor(length * scale) / 4 + 2), points);
        last = logical[i + 2];
    }
    if (fromCurrent) {
        if (m_inPath) {
            // The first point is the current position, which the path already has or which
            // AddToPath adds itself, so it is dropped here to avoid a duplicate.
            AddToPath(std::vector<TPointF>(points.begin() + 1, points.end()), false, false);
            return;
        }
        m_state.Position = last;
    }
    DrawPolyline(points);
}

// Collects points into a figure and hands it to DrawPolyline at a move, at a close and at the end.
// In each type byte the lowest bit asks for closing and the next two bits choose between move,
// curve and line. Surplus entries in the longer of the two lists are ignored.
void TPlayer::PolyDraw(const std::vector<TPointF>& logical, const std::vector<uint8_t>& types)
{
    std::vector<TPointF> figure{m_state.Position};
    auto flush = [&](bool close) {
        // A figure with a single point has no line to draw. flush does not empty the list, so the
        // code after it inside the loop sets the next figure's start.
        if (figure.size() >= 2) {
            if (close)
                figure.push_back(figure.front());
            DrawPolyline(figure);
        }
    };
    for (size_t i = 0; i < logical.size() && i < types.size(); ++i) {
        const uint8_t kind = types[i] & 0x06;
        const bool close = (types[i] & 0x01) != 0;
        if (kind == 0x06) { // move to
            flush(false);
            figure = {logical[i]};
        } else if (kind == 0x04 && i + 2 < logical.size()) { // three points of a Bézier
            // The curve starts at the last point collected and uses a fixed 16 segments. A curve
            // type with fewer than two points after it does not get here and is treated as a line.
            FlattenBezier(figure.back(), logical[i], logical[i + 1], logical[i + 2], 16, figure);
            i += 2;
        } else {
            figure.push_back(logical[i]);
        }
        m_state.Position = figure.back();
        if (close && i < types.size()) {
            flush(true);
            // After a close, drawing goes on from the first point of the closed figure.
            figure = {figure.front()};
        }
    }
    flush(false);
}

// Draws the finished path and uses it up. While the path is still being recorded, or when there is
// none, nothing happens.
void TPlayer::FillPath(bool stroke, bool fill)
{
    if (m_inPath || m_path.empty())
        return;
    std::vector<TPoint> points;
    std::vector<int32_t> counts;
    for (const TFigure& f : m_path) {
        points.insert(points.end(), f.Points.begin(), f.Points.end());
        counts.push_back(int32_t(f.Points.size()));
    }
    // The interior goes first so that the outline stays visible on top. All figures are filled in
    // one call, which lets an inner figure cut a hole in an outer one under the fill rule.
    if (fill)
        DrawDevicePolygons(points, counts, false, true);
    // The outline is drawn figure by figure rather than by the polygon call, because that would
    // also draw a closing line on figures left open.
    if (stroke)
        for (const TFigure& f : m_path) {
            std::vector<TPoint> line = f.Points;
            if (f.Closed && !line.empty())
                line.push_back(line.front());
            DrawDevicePolyline(line);
        }
    m_path.clear();
}

// Turns the finished path into a region of rectangles one row high, uses the path up and merges
// the region into the clip by mode. A path that covers no pixels still reaches CombineClip, with
// an empty list.
void TPlayer::SelectClipPath(int mode)
{
    if (m_inPath || m_path.empty())
        return;
    std::vector<TPoint> points;
    std::vector<int32_t> counts;
    for (const TFigure& f : m_path) {
        points.insert(points.end(), f.Points.begin(), f.Points.end());
        counts.push_back(int32_t(f.Points.size()));
    }
    // Rows outside the picture's frame are clipped away anyway.
    const TRect bounds{std::min(m_rect.Left, m_rect.Right) - 1, std::min(m_rect.Top, m_rect.Bottom) - 1,
                       std::max(m_rect.Left, m_rect.Right) + 2, std::max(m_rect.Top, m_rect.Bottom) + 2};
    std::vector<TRect> rects;
    PolygonSpans(points.data(), counts.data(), counts.size(), m_state.Fill, bounds,
                 [&](int32_t y, int32_t left, int32_t right) {
                     // Right and bottom are exclusive: row 10 from 3 to 8 becomes the rectangle 3,
                     // 10, 8, 11.
                     rects.push_back({left, y, right, y + 1});
                 });
    m_path.clear();
    CombineClip(TRegion::FromSortedRects(rects), mode);
}

// Reads a 32-byte region header followed by rectangles of 16 bytes, and fills them when op is 0 or
// inverts them otherwise. Data too short for its own rectangle count draws nothing.
void TPlayer::FillRegionData(TByteCursor& cur, uint32_t dataSize, const TObject* brush, int op)
{
    if (dataSize < 32 || !cur.Has(dataSize))
        return;
    cur.Skip(8);
    const uint32_t count = cur.ReadU32();
    cur.Skip(20);
    // The subtraction cannot wrap, because sizes below 32 were turned away above. 100 rectangles
    // need 1600 bytes after the header.
    if (uint64_t(count) * 16 > dataSize - 32)
        return;
    SelectState(false, true);
    TGdiBrush fill;
    if (brush) {
        fill.Color = ResolveColor(brush->Color);
        fill.Hollow = brush->Style == brushstyle::Null;
        fill.Hatch = brush->Style == brushstyle::Hatched ? brush->Hatch : THatch::None;
    }
    for (uint32_t i = 0; i < count; ++i) {
        TRect r;
        r.Left = cur.ReadI32();
        r.Top = cur.ReadI32();
        r.Right = cur.ReadI32();
        r.Bottom = cur.ReadI32();
        const TRect d = ToDeviceRect(r);
        if (op == 0)
            m_dc.FillRect(d, &fill);
        else
            m_dc.InvertRect(d);
    }
}

// ---- text ---------------------------------------------------------------------------------------

void TPlayer::Text(TByteCursor& cur, const uint8_t* record, uint32_t size, bool wide)
{
    cur.Skip(16); // bounds
    const uint32_t graphicsMode = cur.ReadU32();
    cur.Skip(8); // scales
    TPointF reference;
    reference.X = cur.ReadI32();
    reference.Y = cur.ReadI32();
    const uint32_t chars = cur.ReadU32();
    const uint32_t offString = cur.ReadU32();
    const uint32_t options = cur.ReadU32();
    TRect rect;
    rect.Left = cur.ReadI32();
    rect.Top = cur.ReadI32();
    rect.Right = cur.ReadI32();
    rect.Bottom = cur.ReadI32();
    const uint32_t offDx = cur.ReadU32();
    (void)graphicsMode;
    // With the glyph index option the values are glyph numbers of a particular font, not
    // characters, so they cannot be drawn as text.
    if (cur.Failed() || (options & textout::GlyphIndex))
        return;
    const uint64_t unit = wide ? 2 : 1;
    if (uint64_t(offString) + uint64_t(chars) * unit > size)
        return;
    std::u16string text;
    text.reserve(chars);
    for (uint32_t i = 0; i < chars; ++i) {
        const uint8_t* p = record + offString + i * unit;
        // 8-bit text is taken as Latin-1: the code page of such records is not recorded.
        text += wide ? char16_t(p[0] | (p[1] << 8)) : char16_t(p[0]);
    }
    // The spacing array: one advance per character, or an x and y pair with the y flag.
    const uint64_t perChar = (options & textout::Pdy) ? 8 : 4;
    std::vector<double> logicalAdvances;
    // A spacing array that does not fit in the record is dropped and the text is still drawn, with
    // the font's own advances.
    if (offDx != 0 && uint64_t(offDx) + uint64_t(chars) * perChar <= size) {
        TByteCursor dx(record + offDx, size_t(uint64_t(chars) * perChar));
        for (uint32_t i = 0; i < chars; ++i) {
            logicalAdvances.push_back(dx.ReadI32());
            if (perChar == 8)
                dx.Skip(4);
        }
    }
    SelectState(false, false);
    // The font at the destination's size.
    TLogFont font = m_state.Font.Font;
    const double sy = m_transform.ScaleY(), sx = m_transform.ScaleX();
    if (font.Height == 0)
        font.Height = -16;
    else
        font.Height = std::clamp(int32_t(std::lround(font.Height * sy)), -4000, 4000);
    // A small font can round to 0, for example -10 at a scale of 0.01, and a height of 0 would ask
    // for the default size instead of a tiny one.
    if (font.Height == 0)
        font.Height = -1;
    font.Width = std::clamp(int32_t(std::lround(font.Width * sx)), 0, 4000);
    if (font.FaceName.empty())
        font.FaceName = u"Arial";
    // Fonts are cached by their scaled description and created at first use. The device context
    // gets a plain pointer, so the entry must stay in m_fonts while the font is selected.
    std::unique_ptr<TGdiFont>& gdiFont = m_fonts[FontKey(font)];
    if (!gdiFont)
        gdiFont = std::make_unique<TGdiFont>(font);
    m_dc.SelectFont(gdiFont.get());
    const bool updatePosition = (m_state.TextAlign & textalign::UpdateCp) != 0;
    const TPointF origin = updatePosition ? m_state.Position : reference;
    const TPoint at = ToDevice(origin);
    // The flag for updating the position is masked out here, because this method tracks the
    // position itself in logical units.
    m_dc.SetTextAlign(m_state.TextAlign & (textalign::HorizontalMask | textalign::VerticalMask));
    std::vector<int32_t> advances;
    double total = 0;
    if (!logicalAdvances.empty()) {
        double sum = 0;
        int64_t previous = 0;
        for (double a : logicalAdvances) {
            // The running sum is rounded, not each advance, so errors do not pile up. Four
            // advances of 3 at a scale of 0.5 have sums 1.5, 3, 4.5 and 6, which round to 2, 3, 5
            // and 6 and give 2, 1, 2, 1. Rounding each alone would give 8 instead of 6.
            sum += a;
            const int64_t next = std::llround(std::clamp(sum * sx, -CoordinateBound, CoordinateBound));
            advances.push_back(int32_t(next - previous));
            previous = next;
        }
        total = sum;
    }
    TRect clip;
    const bool hasRect = (options & (textout::Opaque | textout::Clipped)) != 0;
    if (hasRect)
        clip = ToDeviceRect(rect);
    uint32_t dcOptions = 0;
    if (options & textout::Opaque)
        dcOptions |= eto::Opaque;
    if (options & textout::Clipped)
        dcOptions |= eto::Clipped;
    m_dc.ExtTextOut(at.X, at.Y, dcOptions, hasRect ? &clip : nullptr, text,
                    advances.empty() ? nullptr : advances.data());
    if (updatePosition) {
        // Without a spacing array the width is measured in device pixels with the font still
        // selected, then divided by the scale to get back to logical units.
        if (advances.empty())
            total = double(m_dc.TextExtent(text).Cx) / (sx > 0 ? sx : 1);
        m_state.Position.X += total;
    }
}

// ---- bitmaps ------------------------------------------------------------------------------------

/// The bitmap a blit record carries at its offsets, decoded; null when it has none or it is bad.
static std::unique_ptr<TDibSection> RecordBitmap(const uint8_t* record, uint32_t size, uint32_t offBmi,
                                                 uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
                                                 bool& bottomUp)
{
    // The sums are made in 64 bits so that a large offset cannot wrap and pass. bottomUp is
    // written only on success, so callers give it a value beforehand.
    if (cbBmi == 0 || uint64_t(offBmi) + cbBmi > size || uint64_t(offBits) + cbBits > size)
        return nullptr;
    TResult<TDecodedDib> dib = DecodeDib(record + offBmi, cbBmi, record + offBits, cbBits);
    if (!dib)
        return nullptr;
    bottomUp = dib.Value().BottomUp;
    return std::move(dib.Value().Pixels);
}

void TPlayer::BlitImage(const TDibSection& image, TRect source, const TRect& dest, uint32_t rop)
{
    source = Intersect(source, {0, 0, image.Width(), image.Height()});
    if (source.IsEmpty() || dest.IsEmpty())
        return;
    // The brush is selected because the raster operation may combine it with the picture.
    SelectState(false, true);
    TDeviceContext src(const_cast<TDibSection*>(&image));
    m_dc.StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), src, source.Left, source.Top,
                    source.Width(), source.Height(), rop);
}

// Handles both the plain and the stretching record; the latter carries its own source size after
// the common fields, while the former uses the destination's size. A record without a bitmap is a
// pattern fill from brush and destination alone.
void TPlayer::BitBlt(TByteCursor& cur, const uint8_t* record, uint32_t size, bool stretch)
{
    cur.Skip(16);
    const int32_t xDest = cur.ReadI32(), yDest = cur.ReadI32(), cxDest = cur.ReadI32(),
                  cyDest = cur.ReadI32();
    const uint32_t rop = cur.ReadU32();
    const int32_t xSrc = cur.ReadI32(), ySrc = cur.ReadI32();
    TXform source;
    for (double* v : {&source.M11, &source.M12, &source.M21, &source.M22, &source.Dx, &source.Dy}) {
        const uint32_t bits = cur.ReadU32();
        float f;
        // The field holds the bits of a float, so they are copied and not converted by value.
        // Infinities and NaN become 0 to keep them out of the arithmetic below.
        std::memcpy(&f, &bits, 4);
        *v = std::isfinite(f) ? double(f) : 0.0;
    }
    cur.Skip(8); // background colour and colour usage
    const uint32_t offBmi = cur.ReadU32(), cbBmi = cur.ReadU32(), offBits = cur.ReadU32(),
                   cbBits = cur.ReadU32();
    int32_t cxSrc = cxDest, cySrc = cyDest;
    if (stretch) {
        cxSrc = cur.ReadI32();
        cySrc = cur.ReadI32();
    }
    if (cur.Failed())
        return;
    const TRect dest =
        ToDeviceRect({xDest, yDest, int32_t(int64_t(xDest) + cxDest), int32_t(int64_t(yDest) + cyDest)});
    if (cbBmi == 0) {
        SelectState(false, true);
        m_dc.PatBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), rop);
        return;
    }
    bool bottomUp = true;
    std::unique_ptr<TDibSection> image = RecordBitmap(record, size, offBmi, cbBmi, offBits, cbBits, bottomUp);
    if (!image)
        return;
    // The source's own transform takes its coordinates to the bitmap's pixels, top-down.
    const TPointF a = source.Apply({double(xSrc), double(ySrc)});
    // Two opposite corners are mapped and then sorted, so a transform that flips an axis still
    // gives an ordered rectangle. Clamping to 1e8 comes before rounding so that the result fits 32
    // bits.
    const TPointF b = source.Apply({double(xSrc) + cxSrc, double(ySrc) + cySrc});
    const TRect src{int32_t(std::lround(std::clamp(std::min(a.X, b.X), -1e8, 1e8))),
                    int32_t(std::lround(std::clamp(std::min(a.Y, b.Y), -1e8, 1e8))),
                    int32_t(std::lround(std::clamp(std::max(a.X, b.X), -1e8, 1e8))),
                    int32_t(std::lround(std::clamp(std::max(a.Y, b.Y), -1e8, 1e8)))};
    BlitImage(*image, src, dest, rop);
}

// Covers two record layouts. With toDevice the record has no raster operation or destination size,
// so a fixed operation and the source's size are used; otherwise these three values follow the
// usage field.
void TPlayer::StretchDIBits(TByteCursor& cur, const uint8_t* record, uint32_t size, bool toDevice)
{
    cur.Skip(16);
    const int32_t xDest = cur.ReadI32(), yDest = cur.ReadI32();
    const int32_t xSrc = cur.ReadI32(), ySrc = cur.ReadI32(), cxSrc = cur.ReadI32(), cySrc = cur.ReadI32();
    const uint32_t offBmi = cur.ReadU32(), cbBmi = cur.ReadU32(), offBits = cur.ReadU32(),
                   cbBits = cur.ReadU32();
    const uint32_t usage = cur.ReadU32();
    uint32_t rop = 0x00CC0020;
    int32_t cxDest = cxSrc, cyDest = cySrc;
    if (!toDevice) {
        rop = cur.ReadU32();
        cxDest = cur.ReadI32();
        cyDest = cur.ReadI32();
    }
    // Colour tables of palette indices name the entries of a palette this player does not realise.
    if (cur.Failed() || usage != 0)
        return;
    bool bottomUp = true;
    std::unique_ptr<TDibSection> image = RecordBitmap(record, size, offBmi, cbBmi, offBits, cbBits, bottomUp);
    if (!image)
        return;
    const TRect dest =
        ToDeviceRect({xDest, yDest, int32_t(int64_t(xDest) + cxDest), int32_t(int64_t(yDest) + cyDest)});
    // A bottom-up bitmap counts the source's y from its last row.
    const int64_t top = bottomUp ? int64_t(image->Height()) - ySrc - cySrc : ySrc;
    const TRect src{xSrc, int32_t(std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2)),
                    int32_t(std::clamp<int64_t>(int64_t(xSrc) + cxSrc, INT32_MIN / 2, INT32_MAX / 2)),
                    int32_t(std::clamp<int64_t>(top + cySrc, INT32_MIN / 2, INT32_MAX / 2))};
    BlitImage(*image, src, dest, rop);
}

/// A source area scaled to a size by the nearest pixel.
static std::unique_ptr<TDibSection> ScaleNearest(const TDibSection& image, const TRect& source, int32_t width,
                                                 int32_t height)
{
    auto out = std::make_unique<TDibSection>(width, height);
    // An empty source gives back the new bitmap as it was created, not null, so callers can use
    // the result without a test.
    if (out->IsEmpty() || source.IsEmpty())
        return out;
    for (int32_t y = 0; y < height; ++y) {
        const int32_t sy = std::clamp<int32_t>(source.Top + int32_t(int64_t(y) * source.Height() / height), 0,
                                               image.Height() - 1);
        const uint32_t* row = image.Row(sy);
        uint32_t* dst = out->Row(y);
        for (int32_t x = 0; x < width; ++x) {
            // Going from 4 to 8 pixels, column 5 takes 5 * 4 / 8 = 2. The clamp repeats the border
            // pixels for a source area reaching beyond the image and keeps the index inside the
            // row.
            const int32_t sx = std::clamp<int32_t>(source.Left + int32_t(int64_t(x) * source.Width() / width),
                                                   0, image.Width() - 1);
            dst[x] = row[sx];
        }
    }
    return out;
}

/// Largest area a blit of a record is scaled to before it is drawn.
static constexpr int64_t MaxScaledPixels = int64_t(1) << 24;

// The device context's MaskBlt gets no source size, so picture and mask are first scaled to the
// destination's size and then match it pixel for pixel.
void TPlayer::MaskBlt(TByteCursor& cur, const uint8_t* record, uint32_t size)
{
    cur.Skip(16);
    const int32_t xDest = cur.ReadI32(), yDest = cur.ReadI32(), cxDest = cur.ReadI32(),
                  cyDest = cur.ReadI32();
    const uint32_t rop4 = cur.ReadU32();
    const int32_t xSrc = cur.ReadI32(), ySrc = cur.ReadI32();
    cur.Skip(24 + 8);
    const uint32_t offBmi = cur.ReadU32(), cbBmi = cur.ReadU32(), offBits = cur.ReadU32(),
                   cbBits = cur.ReadU32();
    const int32_t xMask = cur.ReadI32(), yMask = cur.ReadI32();
    cur.Skip(4);
    const uint32_t offBmiMask = cur.ReadU32(), cbBmiMask = cur.ReadU32(), offBitsMask = cur.ReadU32(),
                   cbBitsMask = cur.ReadU32();
    if (cur.Failed())
        return;
    const TRect dest =
        ToDeviceRect({xDest, yDest, int32_t(int64_t(xDest) + cxDest), int32_t(int64_t(yDest) + cyDest)});
    // Bitmaps of the destination's size are allocated below, so a larger blit is skipped. The
    // limit itself still passes: 4096 by 4096 pixels is exactly 1 << 24.
    if (dest.IsEmpty() || int64_t(dest.Width()) * dest.Height() > MaxScaledPixels)
        return;
    bool bottomUp = true;
    std::unique_ptr<TDibSection> image = RecordBitmap(record, size, offBmi, cbBmi, offBits, cbBits, bottomUp);
    std::unique_ptr<TDibSection> mask =
        RecordBitmap(record, size, offBmiMask, cbBmiMask, offBitsMask, cbBitsMask, bottomUp);
    if (!mask) {
        // Without a mask the foreground operation, held in the low 24 bits, applies to the whole
        // area. If there is no picture either, nothing is drawn.
        if (image)
            BlitImage(*image, {xSrc, ySrc, xSrc + cxDest, ySrc + cyDest}, dest, rop4 & 0x00FFFFFF);
        return;
    }
    auto scaledMask =
        ScaleNearest(*mask, {xMask, yMask, xMask + cxDest, yMask + cyDest}, dest.Width(), dest.Height());
    // An operation may need no source, so a new bitmap of the right size takes the place of a
    // missing picture.
    std::unique_ptr<TDibSection> scaled =
        image ? ScaleNearest(*image, {xSrc, ySrc, xSrc + cxDest, ySrc + cyDest}, dest.Width(), dest.Height())
              : std::make_unique<TDibSection>(dest.Width(), dest.Height());
    SelectState(false, true);
    TDeviceContext src(scaled.get());
    m_dc.MaskBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), src, 0, 0, *scaledMask, 0, 0, rop4);
}

// With alpha false, pixels of the key colour are masked out. With alpha true, the picture is
// blended in memory with what is on the destination and the finished pixels are copied over it.
void TPlayer::TransparentBlt(TByteCursor& cur, const uint8_t* record, uint32_t size, bool alpha)
{
    cur.Skip(16);
    const int32_t xDest = cur.ReadI32(), yDest = cur.ReadI32(), cxDest = cur.ReadI32(),
                  cyDest = cur.ReadI32();
    const uint32_t key = cur.ReadU32(); // the transparent colour, or the blend function
    const int32_t xSrc = cur.ReadI32(), ySrc = cur.ReadI32();
    cur.Skip(24 + 8);
    const uint32_t offBmi = cur.ReadU32(), cbBmi = cur.ReadU32(), offBits = cur.ReadU32(),
                   cbBits = cur.ReadU32();
    const int32_t cxSrc = cur.ReadI32(), cySrc = cur.ReadI32();
    if (cur.Failed())
        return;
    const TRect dest =
        ToDeviceRect({xDest, yDest, int32_t(int64_t(xDest) + cxDest), int32_t(int64_t(yDest) + cyDest)});
    if (dest.IsEmpty() || int64_t(dest.Width()) * dest.Height() > MaxScaledPixels)
        return;
    bool bottomUp = true;
    std::unique_ptr<TDibSection> image = RecordBitmap(record, size, offBmi, cbBmi, offBits, cbBits, bottomUp);
    if (!image)
        return;
    // Nearest-pixel scaling creates no mixed colours, so the comparison with the key below still
    // sees the picture's own colours.
    auto scaled = ScaleNearest(*image, {xSrc, ySrc, xSrc + cxSrc, ySrc + cySrc}, dest.Width(), dest.Height());
    if (!alpha) {
        TDibSection mask(dest.Width(), dest.Height());
        mask.SetMonochrome(true);
        const uint32_t keyPixel = ColorToPixel(key & 0xFFFFFF);
        for (int32_t y = 0; y < mask.Height(); ++y)
            for (int32_t x = 0; x < mask.Width(); ++x)
                mask.Row(y)[x] = (scaled->Row(y)[x] & 0xFFFFFF) == keyPixel ? 0 : 0xFFFFFF;
        TDeviceContext src(scaled.get());
        m_dc.MaskBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), src, 0, 0, mask, 0, 0,
                     rop::MakeRop4(rop::SrcCopy, 0x00AA0029));
        return;
    }
    // The blend function: constant alpha in its third byte, per-pixel (premultiplied) alpha flag in its
    // fourth.
    const uint32_t constant = (key >> 16) & 0xFF;
    const bool perPixel = ((key >> 24) & 1) != 0;
    const bool painting = m_dc.Surface() != nullptr;
    for (int32_t y = 0; y < scaled->Height(); ++y) {
        uint32_t* row = scaled->Row(y);
        for (int32_t x = 0; x < scaled->Width(); ++x) {
            const uint32_t s = row[x];
            // The pixel's own alpha is scaled by the constant one, with 127 added for rounding:
            // 128 and 128 give (16384 + 127) / 255 = 64.
            const uint32_t a = perPixel ? ((s >> 24) * constant + 127) / 255 : constant;
            // Without a surface to read, or where the pixel cannot be read, the picture is blended
            // against white.
            TColorRef d = painting ? m_dc.GetPixel(dest.Left + x, dest.Top + y) : 0xFFFFFF;
            if (d == InvalidColor)
                d = 0xFFFFFF;
            const uint32_t dp = ColorToPixel(d);
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = (s >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                // Premultiplied colours already contain their alpha and are scaled by the constant
                // alone. Otherwise it is a plain mix: source 200 over 100 with alpha 128 gives
                // (25600 + 12700 + 127) / 255 = 150.
                const uint32_t v = perPixel ? (sc * constant + 127) / 255 + dc * (255 - a) / 255
                                            : (sc * a + dc * (255 - a) + 127) / 255;
                // A premultiplied channel larger than its alpha can push the sum past 255, which
                // would spill into the next channel without this limit.
                out |= std::min<uint32_t>(v, 255) << shift;
            }
            row[x] = out;
        }
    }
    BlitImage(*scaled, {0, 0, scaled->Width(), scaled->Height()}, dest, rop::SrcCopy);
}

// Reads the vertices with their colours, then the shapes that refer to them by index. Mode 2 draws
// triangles in one flat colour; other modes draw rectangles as strips one pixel wide, running left
// to right for mode 0 and top to bottom otherwise.
void TPlayer::GradientFill(TByteCursor& cur, uint32_t size)
{
    cur.Skip(16);
    const uint32_t vertices = cur.ReadU32();
    const uint32_t shapes = cur.ReadU32();
    const uint32_t mode = cur.ReadU32();
    const uint64_t perShape = mode == 2 ? 12 : 8;
    // Vertices take 16 bytes, triangles three indices and rectangles two. Checking this first also
    // limits the size of the vector allocated below.
    if (cur.Failed() || uint64_t(vertices) * 16 + uint64_t(shapes) * perShape > size)
        return;
    struct TVertex {
        TPoint At;
        double Rgb[3];
    };
    std::vector<TVertex> v(vertices);
    for (TVertex& vertex : v) {
        const int32_t x = cur.ReadI32();
        const int32_t y = cur.ReadI32();
        vertex.At = ToDevice(x, y);
        // Channels are 16 bits wide with the colour in the high byte, so 0x8000 becomes 128.0.
        for (double& c : vertex.Rgb)
            c = cur.ReadU16() / 256.0;
        cur.Skip(2);
    }
    SelectState(false, false);
    TGdiBrush brush;
    auto colour = [](const double* a, const double* b, double t) {
        return Rgb(uint8_t(std::clamp(a[0] + (b[0] - a[0]) * t, 0.0, 255.0)),
                   uint8_t(std::clamp(a[1] + (b[1] - a[1]) * t, 0.0, 255.0)),
                   uint8_t(std::clamp(a[2] + (b[2] - a[2]) * t, 0.0, 255.0)));
    };
    for (uint32_t i = 0; i < shapes && !cur.Failed(); ++i) {
        if (mode == 2) {
            // Triangles take the mean of their corners' colours.
            uint32_t idx[3];
            for (uint32_t& k : idx)
                k = cur.ReadU32();
            // The test comes after all three indices are read, so skipping a bad triangle leaves
            // the cursor at the start of the next shape.
            if (idx[0] >= vertices || idx[1] >= vertices || idx[2] >= vertices)
                continue;
            double mean[3] = {0, 0, 0};
            std::vector<TPoint> corners;
            for (uint32_t k : idx) {
                corners.push_back(v[k].At);
                for (int c = 0; c < 3; ++c)
                    mean[c] += v[k].Rgb[c] / 3;
            }
            // Equal end colours with t at 0 simply turn the mean into a colour value.
            brush.Color = colour(mean, mean, 0);
            m_pen.Null = true;
            m_brush = brush;
            m_dc.Polygon(corners.data(), corners.size());
            continue;
        }
        const uint32_t a = cur.ReadU32();
        const uint32_t b = cur.ReadU32();
        if (a >= vertices || b >= vertices)
            continue;
        // The two vertices may be any pair of opposite corners, so the edges are sorted here.
        const TRect r{std::min(v[a].At.X, v[b].At.X), std::min(v[a].At.Y, v[b].At.Y),
                      std::max(v[a].At.X, v[b].At.X), std::max(v[a].At.Y, v[b].At.Y)};
        // Only strips inside the clip box are drawn, which bounds the loop for a huge rectangle.
        // The colour is still computed from the full rectangle, so clipping does not shift the
        // gradient.
        const TRect visible = Intersect(r, m_dc.ClipBox());
        const bool horizontal = mode == 0;
        const int32_t from = horizontal ? visible.Left : visible.Top,
                      to = horizontal ? visible.Right : visible.Bottom;
        const int32_t length = horizontal ? r.Width() : r.Height();
        // The vertex with the smaller coordinate along the gradient supplies the starting colour,
        // whichever index came first.
        const TVertex& first = (horizontal ? v[a].At.X <= v[b].At.X : v[a].At.Y <= v[b].At.Y) ? v[a] : v[b];
        const TVertex& last = &first == &v[a] ? v[b] : v[a];
        for (int32_t p = from; p < to; ++p) {
            // Dividing by length - 1 lets the last strip reach the end colour exactly: with 11
            // strips, strip 5 has t = 0.5 and strip 10 has t = 1. A single strip takes the first
            // colour and avoids a division by zero.
            const double t = length > 1 ? double(p - (horizontal ? r.Left : r.Top)) / (length - 1) : 0;
            brush.Color = colour(first.Rgb, last.Rgb, t);
            const TRect strip = horizontal ? TRect{p, visible.Top, p + 1, visible.Bottom}
                                           : TRect{visible.Left, p, visible.Right, p + 1};
            m_dc.FillRect(strip, &brush);
        }
    }
}

} // namespace emfplay
} // namespace host
