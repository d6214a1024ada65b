#pragma once

#include "host/base/Geometry.h"

#include <memory>
#include <vector>

namespace host {

enum class TCombineMode : uint8_t { And = 1, Or, Xor, Diff, Copy };

/// A set of pixels made of rectangles (right and bottom excluded).
class TRegion {
public:
    TRegion();
    explicit TRegion(const TRect& rect);
    TRegion(const TRegion& other);
    TRegion& operator=(const TRegion& other);
    ~TRegion();

    /// The union of rectangles sorted by top then left, none overlapping another (rows of spans).
    static TRegion FromSortedRects(const std::vector<TRect>& rects);

    void Combine(const TRegion& other, TCombineMode mode);
    void CombineRect(const TRect& rect, TCombineMode mode) { Combine(TRegion(rect), mode); }
    void Offset(int32_t dx, int32_t dy);
    bool Contains(int32_t x, int32_t y) const;
    bool Intersects(const TRect& rect) const;
    bool IsEmpty() const;
    /// The smallest rectangle holding the region; empty when the region is.
    TRect Box() const;
    /// The region as non-overlapping rectangles, top to bottom.
    std::vector<TRect> Rects() const;
    bool operator==(const TRegion& other) const;

    struct TImpl;
    const TImpl& Impl() const { return *m_impl; }
    TImpl& Impl() { return *m_impl; }

private:
    std::unique_ptr<TImpl> m_impl;
};

} // namespace host
