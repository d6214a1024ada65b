/*
 * Paints directly into the 32-bit pixels of an off-screen image that a device context also draws
 * on. The constructor only sets the size and the context's modes; Allocate creates the pixels,
 * selects them into the context and resets the clip. Fills, frames, waves and pattern lines all
 * cut their area with Limits, which is empty without pixels, so they write nothing before
 * Allocate. When the context has a draw log, fills, waves and pattern lines also record themselves
 * there.
 */
#include "graphics/ServiceBitmap.h"

#include "host/gdi/DrawLog.h"
#include "host/gdi/GdiTypes.h"
#include "host/gdi/PixelFill.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"

#include <algorithm>

namespace graphics {

namespace {
// One on/off cycle: just the first Period entries of On are used, and one entry covers LineWidth
// pixels along the line.
struct TPattern {
    int32_t Period;
    bool On[8];
};
} // namespace

// The row number is the `pattern` argument of PatternLineH and PatternLineV, whose 0..4 check has
// to follow the size of this table. Row 3 reads: one on, two off, one on, four off.
static const TPattern Patterns[] = {
    {2, {true, false}},
    {3, {true, false, false}},
    {5, {true, false, false, false, false}},
    {8, {true, false, false, true, false, false, false, false}},
    {8, {true, true, false, true, true, false, false, false}},
};

TServiceBitmap::TServiceBitmap()
    : m_dc(std::make_unique<host::TDeviceContext>()), m_width(ScreenWidth() + 32),
      m_height(ScreenHeight() + 32)
{
    m_dc->SetBkMode(host::TBkMode::Transparent);
    SetHalftoneStretchMode(*m_dc);
}

TServiceBitmap::~TServiceBitmap()
{
    // Takes the image out of the context while both still exist.
    m_dc->SelectSurface(nullptr);
}

void TServiceBitmap::Allocate()
{
    auto pixels = std::make_unique<host::TDibSection>(m_width, m_height);
    // The new image is selected before the assignment below frees the old one, so the context is
    // not left on deleted pixels.
    m_dc->SelectSurface(pixels.get());
    m_pixels = std::move(pixels);
    ResetClip();
}

void TServiceBitmap::ResetClip()
{
    // Uses the size of the pixels, not m_width and m_height, which SetSize can change without a
    // new Allocate.
    const int32_t w = m_pixels ? m_pixels->Width() : 0, h = m_pixels ? m_pixels->Height() : 0;
    ClipRect = {0, 0, w, h};
}

uint32_t* TServiceBitmap::Bits()
{
    return m_pixels ? m_pixels->Bits() : nullptr;
}

/// The clip rectangle cut to the pixels, so that a stale clip never writes outside them.
static host::TRect Limits(const host::TRect& clip, const host::TDibSection* pixels)
{
    return pixels ? host::Intersect(clip, {0, 0, pixels->Width(), pixels->Height()}) : host::TRect{};
}

void TServiceBitmap::FillArea(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color)
{
    const host::TRect limits = Limits(ClipRect, m_pixels.get());
    // The log receives the whole requested rectangle, not the clipped part, and only if it is
    // non-empty and meets the limits.
    if (host::TDrawLog* log = m_dc->DrawLog(); log && left < limits.Right && right > limits.Left &&
                                               top < limits.Bottom && bottom > limits.Top && left < right &&
                                               top < bottom)
        log->AddFill({left, top, right, bottom}, color & 0xFFFFFF);
    left = std::max(left, limits.Left);
    top = std::max(top, limits.Top);
    right = std::min(right, limits.Right);
    bottom = std::min(bottom, limits.Bottom);
    if (left >= right || top >= bottom)
        return;
    const uint32_t pixel = host::ColorToPixel(color & 0xFFFFFF);
    for (int32_t y = bottom - 1; y >= top; --y)
        host::FillPixels(m_pixels->Row(y) + left, size_t(right - left), pixel);
}

void TServiceBitmap::FrameArea(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color)
{
    // The four one-pixel strips share their corner pixels; each is clipped and logged as a fill of
    // its own.
    FillArea(left, top, right, top + 1, color);
    FillArea(left, top, left + 1, bottom, color);
    FillArea(right - 1, top, right, bottom, color);
    FillArea(left, bottom - 1, right, bottom, color);
}

void TServiceBitmap::ThickFrameRect(const host::TRect& rect, uint32_t color)
{
    host::TRect r = rect;
    // Thickness grows inwards: with a LineWidth of 2, a second frame is drawn one pixel inside the
    // first, and the outer edge stays at `rect`.
    for (int32_t i = 0; i < LineWidth(); ++i) {
        FrameRect(r, color);
        InflateRectBy(r, -1);
    }
}

void TServiceBitmap::SetPixel(int32_t x, int32_t y, uint32_t color)
{
    // Bounded by the image itself; ClipRect plays no part here.
    if (!m_pixels || x < 0 || y < 0 || x >= m_pixels->Width() || y >= m_pixels->Height())
        return;
    uint32_t& p = m_pixels->Row(y)[x];
    p = (p & 0xFF000000) | host::ColorToPixel(color & 0xFFFFFF);
}

void TServiceBitmap::WaveLine(int32_t firstX, int32_t lastX, int32_t y, int32_t phaseOrigin, int32_t period,
                              int32_t amplitude, int32_t rows, uint32_t color)
{
    if (period < 2 || rows < 1 || amplitude < 0 || firstX > lastX)
        return;
    // Logged before clipping, with the bounds of the full wave: its lowest row is y + amplitude +
    // rows - 1.
    if (host::TDrawLog* log = m_dc->DrawLog())
        log->AddWave({firstX, y - amplitude, lastX + 1, y + amplitude + rows}, color & 0xFFFFFF);
    const host::TRect limits = Limits(ClipRect, m_pixels.get());
    firstX = std::max(firstX, limits.Left);
    lastX = std::min(lastX, limits.Right - 1);
    const uint32_t pixel = host::ColorToPixel(color & 0xFFFFFF);
    const int32_t half = period / 2;
    for (int32_t x = firstX; x <= lastX; ++x) {
        // Distance into the period: down for the first half, up for the second.
        const int32_t phase = int32_t(((int64_t(x) - phaseOrigin) % period + period) % period);
        // With period 8, amplitude 2 and y 10, phases 0, 2, 4 and 6 give rises 0, 2, 4 and 2,
        // hence top rows 8, 10, 12 and 10. The second remainder above keeps the phase positive
        // left of the origin: x three pixels before it has phase 5.
        const int32_t rise = phase <= half ? phase : period - phase;
        const int32_t top = y - amplitude + int32_t(int64_t(2) * amplitude * rise / std::max(half, 1));
        for (int32_t row = std::max(top, limits.Top); row < std::min(top + rows, limits.Bottom); ++row) {
            uint32_t& p = m_pixels->Row(row)[x];
            p = (p & 0xFF000000) | pixel;
        }
    }
}

void TServiceBitmap::PatternLineH(int32_t firstX, int32_t lastX, int32_t y, uint32_t color, int32_t pattern)
{
    const host::TRect limits = Limits(ClipRect, m_pixels.get());
    if (pattern < 0 || pattern > 4 || firstX >= limits.Right || lastX < limits.Left)
        return;
    // Only the far end is cut. firstX stays as given because the pattern is counted from it;
    // cutting it too would shift the dashes whenever the clip changes.
    lastX = std::min(lastX, limits.Right - 1);
    if (host::TDrawLog* log = m_dc->DrawLog())
        log->AddLine({firstX, y}, {lastX + 1, y}, color & 0xFFFFFF);
    const TPattern& p = Patterns[pattern];
    const int32_t lw = LineWidth();
    const uint32_t pixel = host::ColorToPixel(color & 0xFFFFFF);
    for (int32_t row = y; row < y + lw; ++row) {
        if (row < limits.Top || row >= limits.Bottom)
            continue;
        uint32_t* line = m_pixels->Row(row);
        // With a LineWidth of 2 and pattern 1, offsets 0 and 1 are drawn, 2 to 5 are skipped, and
        // 6 and 7 are drawn again.
        for (int32_t x = std::max(firstX, limits.Left); x <= lastX; ++x)
            if (p.On[((x - firstX) / lw) % p.Period])
                line[x] = pixel;
    }
}

void TServiceBitmap::PatternLineV(int32_t x, int32_t firstY, int32_t lastY, uint32_t color, int32_t pattern)
{
    const host::TRect limits = Limits(ClipRect, m_pixels.get());
    if (pattern < 0 || pattern > 4 || firstY >= limits.Bottom || lastY < limits.Top)
        return;
    lastY = std::min(lastY, limits.Bottom - 1);
    if (host::TDrawLog* log = m_dc->DrawLog())
        log->AddLine({x, firstY}, {x, lastY + 1}, color & 0xFFFFFF);
    const TPattern& p = Patterns[pattern];
    const int32_t lw = LineWidth();
    const uint32_t pixel = host::ColorToPixel(color & 0xFFFFFF);
    for (int32_t y = std::max(firstY, limits.Top); y <= lastY; ++y) {
        // The pattern runs down the line, so one test settles the whole row across the line's
        // thickness. Counting from the unclipped firstY keeps the dashes in place.
        if (!p.On[((y - firstY) / lw) % p.Period])
            continue;
        uint32_t* line = m_pixels->Row(y);
        for (int32_t column = x; column < x + lw; ++column)
            if (column >= limits.Left && column < limits.Right)
                line[column] = pixel;
    }
}

} // namespace graphics
