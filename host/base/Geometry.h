#pragma once

#include <cstdint>

namespace host {

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int32_t Cx = 0;
    int32_t Cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

/// A rectangle whose right and bottom edges are excluded.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

/// True when the rectangles cross on both axes: a.Left < b.Right and b.Left < a.Right, and the
/// same from top to bottom. A rectangle of no width or height still meets one that spans it.
inline bool Overlaps(const TRect& a, const TRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

/// The part two rectangles have in common; all zero when that is empty.
inline TRect Intersect(const TRect& a, const TRect& b)
{
    const TRect r{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
                  a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
    return r.IsEmpty() ? TRect{} : r;
}

} // namespace host
