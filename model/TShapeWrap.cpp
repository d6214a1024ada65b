// What layout reads of a floating shape: its effective wrap type, the rectangle
// kept free of text and the region of its wrap polygon.

#include "model/TShape.h"

#include "host/base/Numeric.h"
#include "model/TDoc.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace model {

namespace {
// 914400 EMU to the inch / 1440 twips to the inch = 635.
constexpr int32_t EmuPerTwip = 635;
} // namespace

bool TShapeProps::HasWrapPolygon() const
{
    if (WrapPolygon.size() < 3)
        return false;
    // Vertices are compared in order, so the same square begun at another corner counts as a
    // custom polygon.
    static const host::TPoint square[] = {{21600, 0}, {21600, 21600}, {0, 21600}, {0, 0}};
    return !(WrapPolygon.size() == 4 && std::equal(WrapPolygon.begin(), WrapPolygon.end(), square));
}

int32_t TShape::GetWrapType() const
{
    const int32_t type = m_props.WrapType;
    // Types 0 and 3 become 2 here as well. Code that needs the stored type reads it from the
    // properties, as GetEditingWrapPolygon does.
    if (m_owner && m_owner->View().IsDraftView() && type != 1)
        return 2;
    return type;
}

bool TShape::IsBackLayer() const
{
    if (m_props.GetProp(ShapeProp::BehindDocument) > 0)
        return true;
    // With the effective type, a draft view turns 4 and 5 into 2, so a polygon alone does not put
    // the shape on the back layer there.
    const int32_t type = GetWrapType();
    return (type == 4 || type == 5) && m_props.HasWrapPolygon();
}

void TShape::ShiftVerticalOffset(int32_t d)
{
    if (HoldingBox)
        return;
    const int32_t reference = m_props.GetProp(ShapeProp::PosRelV);
    if (reference != 2 && reference != 3)
        return;
    // Both edges move by the same amount, which keeps the height unless an addition saturates.
    LaidOutRect.Top = host::SaturatingAdd(LaidOutRect.Top, d);
    LaidOutRect.Bottom = host::SaturatingAdd(LaidOutRect.Bottom, d);
}

// The result is in column coordinates: 0 is the column's left edge and `columnWidth` its right
// one, so `rect` has to be given in them too.
host::TRect TShape::GetWrapRect(const host::TRect& rect, int32_t columnWidth) const
{
    host::TRect r = rect;
    const int32_t type = GetWrapType();
    auto distance = [this](int32_t id) {
        // The division drops fractions of a twip: 114300 EMU gives 180 twips.
        return m_props.GetProp(id) / EmuPerTwip;
    };
    // Square wrapping is widened on all four sides, tight and through only sideways, and
    // top-and-bottom only vertically, since its sides are replaced by the column's below.
    if (type == 2 || type == 4 || type == 5) {
        r.Left = host::SaturatingAdd(r.Left, -distance(ShapeProp::WrapDistLeft));
        r.Right = host::SaturatingAdd(r.Right, distance(ShapeProp::WrapDistRight));
    }
    if (type == 1 || type == 2) {
        r.Top = host::SaturatingAdd(r.Top, -distance(ShapeProp::WrapDistTop));
        r.Bottom = host::SaturatingAdd(r.Bottom, distance(ShapeProp::WrapDistBottom));
    }
    if (type == 1) {
        r.Left = 0;
        r.Right = columnWidth;
    } else if (type == 2 || type == 4 || type == 5) {
        // The side without text is blocked by stretching the rectangle to that end of the column:
        // with text on the left only, the right edge goes to the column's end.
        switch (m_props.WrapSide) {
        case 1:
            r.Right = columnWidth;
            break;
        case 2:
            r.Left = 0;
            break;
        case 3: {
            // Twice the centre is compared with the whole width, which avoids halving, and 64 bits
            // keep the sum from overflowing. A shape from 1000 to 3000 in a column of 9000 gives
            // 4000 < 9000: it lies in the left half, so the left is blocked and the text runs on
            // the right. A centred shape leaves both sides open.
            const int64_t centre2 = int64_t(rect.Left) + rect.Right;
            if (centre2 < columnWidth)
                r.Left = 0;
            else if (centre2 > columnWidth)
                r.Right = columnWidth;
            break;
        }
        default:
            break;
        }
    }
    return r;
}

host::TRect TShape::GetWrapBounds() const
{
    host::TRect r = LaidOutRect;
    if (!m_props.HasWrapPolygon())
        return r;
    const int32_t width = LaidOutRect.Width();
    const int32_t height = LaidOutRect.Height();
    for (const host::TPoint& p : m_props.WrapPolygon) {
        // Vertices may lie outside 0..WrapPolygonSpace, and only those can widen the result. With
        // a width of 3000, an X of -2160 lands 300 twips left of the shape.
        const int32_t x = host::SaturatingAdd(LaidOutRect.Left, host::MulDiv(p.X, width, WrapPolygonSpace));
        const int32_t y = host::SaturatingAdd(LaidOutRect.Top, host::MulDiv(p.Y, height, WrapPolygonSpace));
        r.Left = std::min(r.Left, x);
        r.Right = std::max(r.Right, x);
        r.Top = std::min(r.Top, y);
        r.Bottom = std::max(r.Bottom, y);
    }
    return r;
}

std::vector<host::TPoint> TShape::GetEditingWrapPolygon(const host::TRect& viewRect, int32_t draggedVertex,
                                                        host::TPoint dragged) const
{
    std::vector<host::TPoint> points;
    // The stored type is used, not GetWrapType, which would hide tight and through wrapping in a
    // draft view.
    const int32_t type = m_props.WrapType;
    if ((type != 4 && type != 5) || LaidOutRect.IsEmpty())
        return points;
    const std::vector<host::TPoint>& polygon =
        m_props.WrapPolygon.size() >= 3 ? m_props.WrapPolygon : DefaultWrapPolygon();
    const int32_t width = viewRect.Width();
    const int32_t height = viewRect.Height();
    for (const host::TPoint& p : polygon)
        points.push_back({host::SaturatingAdd(viewRect.Left, host::MulDiv(p.X, width, WrapPolygonSpace)),
                          host::SaturatingAdd(viewRect.Top, host::MulDiv(p.Y, height, WrapPolygonSpace))});
    // The dragged point is where the mouse is, in view pixels already.
    if (draggedVertex > 0 && size_t(draggedVertex) <= points.size())
        points[size_t(draggedVertex - 1)] = dragged;
    else if (draggedVertex < 0 && size_t(-int64_t(draggedVertex)) <= points.size())
        points.insert(points.begin() + std::ptrdiff_t(-int64_t(draggedVertex) - 1), dragged);
    // Closing comes after the drag so that the last point repeats a first vertex that was moved. A
    // point inserted before vertex 1 becomes the first point and so lies on the closing edge.
    points.push_back(points.front());
    return points;
}

// The spans of one row of a polygon under the winding rule, sampled at the row's middle.
static void RowSpans(const std::vector<host::TPoint>& polygon, int32_t y, std::vector<int32_t>& spans)
{
    struct TCrossing {
        int64_t X2; // twice the x, so that the sample line's half step stays exact
        int Direction;
    };
    std::vector<TCrossing> crossings;
    // The middle of row y is y + 0.5, doubled to stay whole: row 3 is sampled at 7.
    const int64_t sample2 = int64_t(y) * 2 + 1;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const host::TPoint& a = polygon[i];
        // The modulo joins the last vertex to the first, so the polygon need not repeat its start.
        const host::TPoint& b = polygon[(i + 1) % polygon.size()];
        if (a.Y == b.Y)
            continue;
        const int64_t y0 = int64_t(a.Y) * 2;
        const int64_t y1 = int64_t(b.Y) * 2;
        // The sample is odd and the doubled vertex heights are even, so the line cannot pass
        // through a vertex and no corner is counted twice.
        if (sample2 < std::min(y0, y1) || sample2 >= std::max(y0, y1))
            continue;
        const int64_t x2 = int64_t(a.X) * 2 + (int64_t(b.X) - a.X) * (sample2 - y0) / (y1 - y0);
        crossings.push_back({x2, b.Y > a.Y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const TCrossing& l, const TCrossing& r) { return l.X2 < r.X2; });
    spans.clear();
    int winding = 0;
    for (const TCrossing& c : crossings) {
        // A span begins where the winding leaves 0 and ends where it returns to 0. Two nested
        // outlines running the same way count 1, 2, 1, 0 and give one span; running opposite ways
        // they count 1, 0, 1, 0 and leave a hole.
        const int before = winding;
        winding += c.Direction;
        const int32_t x = int32_t((c.X2 + 1) / 2);
        if (before == 0 && winding != 0)
            spans.push_back(x);
        else if (before != 0 && winding == 0)
            spans.push_back(x);
    }
    if (spans.size() % 2)
        spans.pop_back();
}

// The result is kept, so a change of the laid-out size, the polygon or the wrap type shows only
// after ClearWrapRegion. The reference stays tied to this shape's own list, which the next rebuild
// refills.
const std::vector<host::TRect>& TShape::BuildWrapRegion()
{
    if (m_wrapRegionBuilt)
        return m_wrapRegion;
    // Set before the early return below, so that an empty region is remembered too.
    m_wrapRegionBuilt = true;
    m_wrapRegion.clear();
    const int32_t width = LaidOutRect.Width();
    const int32_t height = LaidOutRect.Height();
    const std::vector<host::TPoint>& vertices = m_props.WrapPolygon;
    std::vector<host::TPoint> scaled;
    scaled.reserve(vertices.size());
    int32_t top = INT32_MAX;
    int32_t bottom = INT32_MIN;
    for (const host::TPoint& p : vertices) {
        // 172800 is 21600 * 8, which scales a vertex and converts twips to units of 8 in one step:
        // a width of 8000 and an X of 21600 give 1000.
        scaled.push_back({host::MulDiv(width, p.X, 172800), host::MulDiv(height, p.Y, 172800)});
        top = std::min(top, scaled.back().Y);
        bottom = std::max(bottom, scaled.back().Y);
    }
    if (scaled.size() < 3 || top >= bottom)
        return m_wrapRegion;
    // One band per row of eight twips, bands with the same spans joined, as a region keeps them.
    std::vector<host::TRect> rects;
    std::vector<int32_t> spans;
    std::vector<int32_t> previous;
    size_t bandStart = 0;
    for (int32_t y = top; y < bottom; ++y) {
        RowSpans(scaled, y, spans);
        if (y > top && spans == previous) {
            // The band's rectangles, those from bandStart on, grow by one row instead of being
            // added again. After a row without spans there are none, so the loop does nothing.
            for (size_t i = bandStart; i < rects.size(); ++i)
                rects[i].Bottom = y + 1;
            continue;
        }
        bandStart = rects.size();
        for (size_t i = 0; i + 1 < spans.size(); i += 2)
            if (spans[i] < spans[i + 1])
                rects.push_back({spans[i], y, spans[i + 1], y + 1});
        previous = spans;
    }
    // Neighbours of the same width, or thin slices nearly so, are absorbed downwards.
    std::vector<bool> absorbed(rects.size(), false);
    for (size_t i = 0; i < rects.size(); ++i) {
        if (absorbed[i])
            continue;
        for (size_t j = i + 1; j < rects.size(); ++j) {
            // Rectangles are listed by ascending top, and rects[i] grows as it absorbs, so a later
            // one may touch it only after an earlier one was taken in.
            if (absorbed[j] || rects[j].Top > rects[i].Bottom)
                continue;
            const bool same = rects[j].Left == rects[i].Left && rects[j].Right == rects[i].Right;
            // A slice at most 4 units high whose sides differ by at most 4 takes the sides of the
            // rectangle above: below 0..100, a two-row slice 3..98 is absorbed and 0..100 stays.
            const bool near = std::abs(rects[j].Left - rects[i].Left) <= 4 &&
                              std::abs(rects[j].Right - rects[i].Right) <= 4 && rects[j].Height() <= 4;
            if (rects[j].Top == rects[i].Bottom && (same || near)) {
                rects[i].Bottom = rects[j].Bottom;
                absorbed[j] = true;
            }
        }
    }
    for (size_t i = 0; i < rects.size(); ++i)
        if (!absorbed[i])
            m_wrapRegion.push_back(rects[i]);
    if (m_props.WrapType == ShapeWrap::Tight) {
        // Tight wrapping fills the hollows between two parts of the shape side by side.
        const size_t count = m_wrapRegion.size();
        // The count is fixed beforehand so that the fillers added here are not paired in their
        // turn.
        for (size_t i = 0; i < count; ++i)
            for (size_t j = 0; j < count; ++j) {
                // Fetched anew for every pair, because push_back may move the elements.
                const host::TRect& a = m_wrapRegion[i];
                const host::TRect& b = m_wrapRegion[j];
                const int32_t commonTop = std::max(a.Top, b.Top);
                const int32_t commonBottom = std::min(a.Bottom, b.Bottom);
                // Only the rows both parts share are filled: 0..40 and 60..100 with rows 10 to 20
                // in common add the rectangle 40..60 over those rows.
                if (i != j && a.Right < b.Left && commonTop < commonBottom)
                    m_wrapRegion.push_back({a.Right, commonTop, b.Left, commonBottom});
            }
    }
    return m_wrapRegion;
}

} // namespace model
