// The wrap contour of a picture: an outline in the 0..21600 space of the shape that follows the
// picture's dark parts, found from its pixels.

#include "model/TDocGraphic.h"

#include "host/base/Numeric.h"
#include "host/gdi/TDibSection.h"
#include "model/TShape.h"

#include <algorithm>
#include <deque>

namespace model {

namespace {

/// R + G + B averaged over a cell's neighbourhood below this is dark.
constexpr int64_t DarkBelow = 744;

/// Cells of 2 x 2 pixels, dark or light by the average of the pixels around them.
class TCellGrid {
public:
    // Rounding up gives an odd last pixel its own cell: 5 pixels make 3 columns.
    TCellGrid(const host::TDibSection& pixels, int32_t radius)
        : m_pixels(pixels), m_radius(radius), m_columns((pixels.Width() + 1) / 2),
          m_rows((pixels.Height() + 1) / 2)
    {
    }
    int32_t Columns() const { return m_columns; }
    int32_t Rows() const { return m_rows; }

    // Averages a square window around the cell, cut off at the picture's edges. For column 5 a
    // radius of 2 covers pixels 9 to 12, and a radius of 8 covers 6 to 15.
    bool IsDark(int32_t c, int32_t r) const
    {
        const int32_t w = m_pixels.Width(), h = m_pixels.Height();
        const int32_t x0 = std::max(0, 2 * c - m_radius / 2), x1 = std::min(w, 2 * c + m_radius / 2 + 2);
        const int32_t y0 = std::max(0, 2 * r - m_radius / 2), y1 = std::min(h, 2 * r + m_radius / 2 + 2);
        int64_t sum = 0, count = 0;
        for (int32_t y = y0; y < y1; ++y) {
            const uint32_t* row = m_pixels.Row(y);
            for (int32_t x = x0; x < x1; ++x) {
                const uint32_t p = row[x];
                sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
                ++count;
            }
        }
        // White sums to 765, so even a little ink makes a cell dark: one black pixel among 16
        // otherwise white ones averages 717. An even grey of 248 gives exactly 744 and is still
        // light.
        return count > 0 && sum / count < DarkBelow;
    }

private:
    const host::TDibSection& m_pixels;
    int32_t m_radius;
    int32_t m_columns;
    int32_t m_rows;
};

int64_t SquaredDistanceToSegment(host::TPoint p, host::TPoint a, host::TPoint b)
{
    const int64_t dx = int64_t(b.X) - a.X, dy = int64_t(b.Y) - a.Y;
    const int64_t px = int64_t(p.X) - a.X, py = int64_t(p.Y) - a.Y;
    const int64_t length = dx * dx + dy * dy;
    // Both ends coincide for the first span of a closed outline, so the distance is then measured
    // to that single point.
    if (length == 0)
        return px * px + py * py;
    // Clamping makes a point beyond an end measure to that end: (13, 4) against the segment from
    // (0, 0) to (10, 0) gives t = 1 and 9 + 16 = 25.
    const double t = std::clamp(double(px * dx + py * dy) / double(length), 0.0, 1.0);
    const double ex = double(px) - t * double(dx), ey = double(py) - t * double(dy);
    return int64_t(ex * ex + ey * ey);
}

/// Ramer-Douglas-Peucker between first and last: a point stays when it lies farther than the
/// threshold (squared distance) from the segment.
void Simplify(const std::vector<host::TPoint>& points, size_t first, size_t last, int64_t threshold,
              std::vector<bool>& keep)
{
    // Iterative, so that long outlines cost no stack.
    std::vector<std::pair<size_t, size_t>> spans{{first, last}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        if (b <= a + 1)
            continue;
        int64_t best = -1;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            const int64_t d = SquaredDistanceToSegment(points[i], points[a], points[b]);
            if (d > best) {
                best = d;
                at = i;
            }
        }
        // The farthest point splits the span and both halves are examined again; when it is near
        // enough, all points between the ends are dropped.
        if (best > threshold) {
            keep[at] = true;
            spans.push_back({a, at});
            spans.push_back({at, b});
        }
    }
}

/// Drops points equal to the one before and spikes (points whose neighbours coincide).
void DropRepeats(std::vector<host::TPoint>& points)
{
    // Removing a point can turn the one before it into a spike, so passes repeat until one changes
    // nothing. At least two points always remain.
    bool changed = true;
    while (changed && points.size() > 2) {
        changed = false;
        for (size_t i = 1; i < points.size() && points.size() > 2; ++i) {
            const bool repeat = points[i] == points[i - 1];
            const bool spike = i + 1 < points.size() && points[i - 1] == points[i + 1];
            if (repeat || spike) {
                points.erase(points.begin() + std::ptrdiff_t(i));
                changed = true;
                // Stepping back makes the loop test the point that moved into this place. In A, B,
                // A the spike B goes first, and the second A then goes as a repeat if a third
                // point remains besides them.
                --i;
            }
        }
    }
}

} // namespace

std::vector<host::TPoint> TDocGraphic::ComputeWrapContour()
{
    // The default square stays the answer unless more than two corners survive to the end.
    std::vector<host::TPoint> result = DefaultWrapPolygon();
    std::unique_ptr<host::TDibSection> bitmap = CreateBitmap();
    if (bitmap && !bitmap->IsEmpty()) {
        const int32_t w = bitmap->Width(), h = bitmap->Height();
        // The radius grows with the picture from 2 to 8: 400 by 300 pixels give 700 / 200 = 3.
        const int32_t radius = std::min(8, std::max(2, (w + h) / 200));
        const TCellGrid grid(*bitmap, radius);
        const int32_t columns = grid.Columns(), rows = grid.Rows();
        // The outline shrinks from the border inward over light cells: every light cell that the
        // border reaches through light cells is outside.
        std::vector<uint8_t> outside(size_t(columns) * size_t(rows), 0);
        // Here -1 means not tested yet. The fill can ask about a cell from several sides, and each
        // test sums a whole window of pixels.
        std::vector<int8_t> dark(size_t(columns) * size_t(rows), -1);
        auto isDark = [&](int32_t c, int32_t r) {
            int8_t& known = dark[size_t(r) * size_t(columns) + size_t(c)];
            if (known < 0)
                known = grid.IsDark(c, r) ? 1 : 0;
            return known == 1;
        };
        std::deque<std::pair<int32_t, int32_t>> queue;
        auto visit = [&](int32_t c, int32_t r) {
            if (c < 0 || r < 0 || c >= columns || r >= rows)
                return;
            uint8_t& seen = outside[size_t(r) * size_t(columns) + size_t(c)];
            if (seen || isDark(c, r))
                return;
            // Marking the cell as it is queued, and not when it is taken out, lets it enter the
            // queue only once.
            seen = 1;
            queue.push_back({c, r});
        };
        for (int32_t c = 0; c < columns; ++c) {
            visit(c, 0);
            visit(c, rows - 1);
        }
        for (int32_t r = 0; r < rows; ++r) {
            visit(0, r);
            visit(columns - 1, r);
        }
        // The fill moves sideways, up and down but not diagonally, so dark cells that touch only
        // at corners still hold it back.
        while (!queue.empty()) {
            const auto [c, r] = queue.front();
            queue.pop_front();
            visit(c - 1, r);
            visit(c + 1, r);
            visit(c, r - 1);
            visit(c, r + 1);
        }
        // Down the left edges of what is left, row by row, then up its right edges.
        std::vector<host::TPoint> left, right;
        for (int32_t r = 0; r < rows; ++r) {
            // Cells not outside are the dark ones and the light ones they enclose. Only the first
            // and last of a row matter, so gaps between them are filled: with cells 3 and 9 left,
            // the edges run at 3 and 10.
            int32_t first = -1, last = -1;
            for (int32_t c = 0; c < columns; ++c)
                if (!outside[size_t(r) * size_t(columns) + size_t(c)]) {
                    if (first < 0)
                        first = c;
                    last = c;
                }
            // Rows with nothing left add no points, so parts separated by them are joined into one
            // outline.
            if (first < 0)
                continue;
            left.push_back({first, r});
            left.push_back({first, r + 1});
            right.push_back({last + 1, r});
            right.push_back({last + 1, r + 1});
        }
        std::vector<host::TPoint> outline = left;
        // The right edges are added in reverse, bottom to top, so that the points run once around
        // the shape.
        outline.insert(outline.end(), right.rbegin(), right.rend());
        DropRepeats(outline);
        if (outline.size() >= 3) {
            // Repeating the first point lets Simplify cover the closing side too; the copying loop
            // below leaves the repeat out.
            outline.push_back(outline.front());
            std::vector<bool> keep(outline.size(), false);
            keep.front() = keep.back() = true;
            // The radius serves here as a squared distance in cells. As distances are whole
            // numbers after truncation, a radius of 3 keeps a point only when its square reaches
            // 4, two cells from the line.
            Simplify(outline, 0, outline.size() - 1, radius, keep);
            std::vector<host::TPoint> kept;
            for (size_t i = 0; i + 1 < outline.size(); ++i)
                if (keep[i])
                    kept.push_back(outline[i]);
            DropRepeats(kept);
            if (kept.size() > 2) {
                result.clear();
                // Cell corners are scaled to the shape's space by the grid size: corner 25 of 100
                // columns becomes 5400 of 21600.
                for (const host::TPoint& p : kept)
                    result.push_back(
                        {std::clamp(host::MulDiv(p.X, WrapPolygonSpace, columns), 0, WrapPolygonSpace),
                         std::clamp(host::MulDiv(p.Y, WrapPolygonSpace, rows), 0, WrapPolygonSpace)});
            }
        }
    }
    if (PictureMemoryExceeded())
        Unload();
    return result;
}

} // namespace model
