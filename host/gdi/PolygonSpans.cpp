/*
 * Fills polygons by scanline. Edges from all the polygons go into one list sorted by top row, so
 * overlaps and holes between polygons follow the fill mode. Going down the rows, edges enter and
 * leave an active list; their crossings with the row's centre line are sorted by x, and a running
 * count decides which gaps between neighbours lie inside.
 */
#include "host/gdi/PolygonSpans.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace host {

namespace {
/// An edge that is not horizontal, from its top to its bottom.
struct TEdge {
    int64_t TopY;         ///< first row whose centre it crosses
    int64_t BottomY;      ///< row after the last it crosses
    double X0, Y0, Slope; ///< x = X0 + (yc - Y0) × Slope at a row centre yc
    // +1 where the outline runs down the edge, -1 where it runs up; used by the winding mode
    // alone.
    int Direction;
};
struct TCrossing {
    double X;
    int Direction;
};
} // namespace

void PolygonSpans(const TPoint* points, const int32_t* counts, size_t polygons, TPolyFillMode mode,
                  const TRect& bounds, const std::function<void(int32_t, int32_t, int32_t)>& span)
{
    if (bounds.IsEmpty())
        return;
    std::vector<TEdge> edges;
    size_t first = 0;
    for (size_t p = 0; p < polygons; ++p) {
        const size_t n = counts[p] > 0 ? size_t(counts[p]) : 0;
        if (n >= 3) {
            for (size_t i = 0; i < n; ++i) {
                const TPoint a = points[first + i];
                const TPoint b = points[first + (i + 1) % n];
                // A horizontal edge crosses no row centre, and its slope would divide by zero.
                if (a.Y == b.Y)
                    continue;
                const TPoint& top = a.Y < b.Y ? a : b;
                const TPoint& bottom = a.Y < b.Y ? b : a;
                // Rows whose centre y + 0.5 lies in [top, bottom).
                TEdge e;
                e.TopY = top.Y;
                e.BottomY = bottom.Y;
                e.X0 = top.X;
                e.Y0 = top.Y;
                // Widened before subtracting, so far-apart points do not overflow. From (0,0) to
                // (4,2) the slope is 2, which puts x at 1 on row 0 (centre 0.5) and at 3 on row 1.
                e.Slope = double(int64_t(bottom.X) - top.X) / double(int64_t(bottom.Y) - top.Y);
                e.Direction = b.Y > a.Y ? 1 : -1;
                if (e.BottomY > bounds.Top && e.TopY < bounds.Bottom)
                    edges.push_back(e);
            }
        }
        // Skipped polygons still own their points, so the next one starts after them; a negative
        // count counts as zero.
        first += n;
    }
    if (edges.empty())
        return;
    std::sort(edges.begin(), edges.end(), [](const TEdge& l, const TEdge& r) { return l.TopY < r.TopY; });
    int64_t top = edges.front().TopY;
    int64_t bottom = top;
    for (const TEdge& e : edges)
        bottom = std::max(bottom, e.BottomY);
    top = std::max<int64_t>(top, bounds.Top);
    bottom = std::min<int64_t>(bottom, bounds.Bottom);
    // Points into `edges`, which must not grow or be reordered from here on.
    std::vector<const TEdge*> active;
    std::vector<TCrossing> crossings;
    size_t next = 0;
    for (int64_t y = top; y < bottom; ++y) {
        while (next < edges.size() && edges[next].TopY <= y) {
            active.push_back(&edges[next]);
            ++next;
        }
        std::erase_if(active, [y](const TEdge* e) { return e->BottomY <= y; });
        const double yc = double(y) + 0.5;
        crossings.clear();
        for (const TEdge* e : active)
            crossings.push_back({e->X0 + (yc - e->Y0) * e->Slope, e->Direction});
        std::sort(crossings.begin(), crossings.end(),
                  [](const TCrossing& l, const TCrossing& r) { return l.X < r.X; });
        int winding = 0;
        // The last crossing only closes a run. Winding mode may report touching runs separately,
        // as when the count goes from 1 to 2.
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += mode == TPolyFillMode::Winding ? crossings[i].Direction : 1;
            const bool inside = mode == TPolyFillMode::Winding ? winding != 0 : (winding & 1) != 0;
            if (!inside)
                continue;
            // Pixel centres x + 0.5 in [left crossing, right crossing).
            const double left = std::ceil(crossings[i].X - 0.5);
            const double right = std::ceil(crossings[i + 1].X - 0.5);
            // Clamped while still a double, so a crossing far outside the bounds cannot overflow
            // the cast.
            const int64_t l = int64_t(std::max(left, double(bounds.Left)));
            const int64_t r = int64_t(std::min(right, double(bounds.Right)));
            if (l < r)
                span(int32_t(y), int32_t(l), int32_t(r));
        }
    }
}

} // namespace host
