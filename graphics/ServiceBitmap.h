#pragma once

#include "host/base/Geometry.h"
#include "graphics/GraphicsObjects.h"

#include <cstdint>
#include <memory>

namespace host {
class TDibSection;
class TDeviceContext;
} // namespace host

namespace graphics {

/// The off-screen surface that views, rulers and previews paint into before the result is copied
/// to the screen: a 32-bit top-down image with a device context over it, so that both drawing calls
/// and the direct pixel writes below work on it. Pixel writes stay inside the clip rectangle.
class TServiceBitmap {
public:
    /// Sized to the primary screen plus 32 pixels each way; no pixels until Allocate.
    TServiceBitmap();
    ~TServiceBitmap();
    TServiceBitmap(const TServiceBitmap&) = delete;
    TServiceBitmap& operator=(const TServiceBitmap&) = delete;

    /// Makes the pixels for the current width and height (black) and resets the clip rectangle.
    void Allocate();
    void ResetClip();

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    void SetSize(int32_t width, int32_t height)
    {
        m_width = width;
        m_height = height;
    }
    host::TDeviceContext& DC() { return *m_dc; }
    uint32_t* Bits();
    host::TDibSection* Surface() { return m_pixels.get(); }
    host::TRect ClipRect;
    host::TPoint Origin;

    /// Colours are RGB values (a system colour is not resolved); the fourth byte is written 0.
    void FillArea(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color);
    void FillBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color)
    {
        FillArea(x, y, x + width, y + height, color);
    }
    void FillRect(const host::TRect& rect, uint32_t color)
    {
        FillArea(rect.Left, rect.Top, rect.Right, rect.Bottom, color);
    }
    void FrameArea(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color);
    void FrameBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color)
    {
        FrameArea(x, y, x + width, y + height, color);
    }
    void FrameRect(const host::TRect& rect, uint32_t color)
    {
        FrameArea(rect.Left, rect.Top, rect.Right, rect.Bottom, color);
    }
    void ThickFrameRect(const host::TRect& rect, uint32_t color);
    /// Writes red, green and blue, keeping the fourth byte; nothing outside the bitmap.
    void SetPixel(int32_t x, int32_t y, uint32_t color);
    /// A patterned line `LineWidth` rows thick from firstX to lastX inclusive (patterns 0..4).
    void PatternLineH(int32_t firstX, int32_t lastX, int32_t y, uint32_t color, int32_t pattern);
    void PatternLineV(int32_t x, int32_t firstY, int32_t lastY, uint32_t color, int32_t pattern);
    /// A triangle wave from firstX to lastX inclusive, `rows` pixel rows thick: its top row at
    /// y - amplitude where x - phaseOrigin is a multiple of the period, y + amplitude half a period on.
    void WaveLine(int32_t firstX, int32_t lastX, int32_t y, int32_t phaseOrigin, int32_t period,
                  int32_t amplitude, int32_t rows, uint32_t color);

private:
    std::unique_ptr<host::TDibSection> m_pixels;
    std::unique_ptr<host::TDeviceContext> m_dc;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

} // namespace graphics
