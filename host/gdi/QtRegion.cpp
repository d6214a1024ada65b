/*
 * Implements the region on a QRegion held behind a private pointer. Rectangles are converted on
 * the way in and out, because QRect counts its right and bottom as the last pixel inside while
 * TRect's edges are exclusive. Copies duplicate the QRegion, so changing one region leaves the
 * other alone.
 */
#include "host/gdi/TRegion.h"

#include <QRegion>

namespace host {

struct TRegion::TImpl {
    QRegion Region;
};

// Passes sizes, not edges: left 2 and right 5 give width 3, whose QRect::right() is 4.
static QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

TRegion::TRegion() : m_impl(std::make_unique<TImpl>()) {}

TRegion::TRegion(const TRect& rect) : TRegion()
{
    if (!rect.IsEmpty())
        m_impl->Region = QRegion(ToQRect(rect));
}

TRegion::TRegion(const TRegion& other) : m_impl(std::make_unique<TImpl>(*other.m_impl)) {}

TRegion& TRegion::operator=(const TRegion& other)
{
    *m_impl = *other.m_impl;
    return *this;
}

TRegion::~TRegion() = default;

// Hands the list to Qt in one go instead of uniting piece by piece. setRects does not check its
// input: the rectangles must be sorted by top, then left, must not overlap, and those sharing a
// top must share a height.
TRegion TRegion::FromSortedRects(const std::vector<TRect>& rects)
{
    std::vector<QRect> q;
    q.reserve(rects.size());
    for (const TRect& r : rects)
        if (!r.IsEmpty())
            q.push_back(ToQRect(r));
    TRegion region;
    if (!q.empty())
        region.m_impl->Region.setRects(q.data(), int(q.size()));
    return region;
}

void TRegion::Combine(const TRegion& other, TCombineMode mode)
{
    QRegion& r = m_impl->Region;
    const QRegion& o = other.m_impl->Region;
    switch (mode) {
    case TCombineMode::And:
        r = r.intersected(o);
        break;
    case TCombineMode::Or:
        r = r.united(o);
        break;
    case TCombineMode::Xor:
        r = r.xored(o);
        break;
    case TCombineMode::Diff:
        r = r.subtracted(o);
        break;
    case TCombineMode::Copy:
        r = o;
        break;
    }
}

void TRegion::Offset(int32_t dx, int32_t dy)
{
    m_impl->Region.translate(dx, dy);
}

bool TRegion::Contains(int32_t x, int32_t y) const
{
    return m_impl->Region.contains(QPoint(x, y));
}

bool TRegion::Intersects(const TRect& rect) const
{
    return !rect.IsEmpty() && m_impl->Region.intersects(ToQRect(rect));
}

bool TRegion::IsEmpty() const
{
    return m_impl->Region.isEmpty();
}

TRect TRegion::Box() const
{
    const QRect b = m_impl->Region.boundingRect();
    if (b.isEmpty())
        return {};
    // Adds the width to the left edge, since b.right() would fall one pixel short of the exclusive
    // edge.
    return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

std::vector<TRect> TRegion::Rects() const
{
    std::vector<TRect> rects;
    for (const QRect& r : m_impl->Region)
        rects.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return rects;
}

bool TRegion::operator==(const TRegion& other) const
{
    return m_impl->Region == other.m_impl->Region;
}

} // namespace host
