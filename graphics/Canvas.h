#pragma once

#include "host/base/Geometry.h"
#include "graphics/GraphicsObjects.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class TDeviceContext;
}

namespace graphics {

class TGraphic;
class TBitmap;

/// A drawing surface over a device context it does not own, with its own font, pen and brush.
/// Objects are selected lazily, only when an operation needs them, and dropped the moment they
/// change. Every operation that draws runs between Changing and Changed.
class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    /// State bits: the device context, the font, the pen and the brush are in place.
    enum : uint8_t { HandleValid = 1, FontValid = 2, PenValid = 4, BrushValid = 8 };

    /// The device context with font, pen and brush selected (runs Changing).
    host::TDeviceContext* Handle();
    /// Binds the canvas to a device context (nullptr unbinds); the old one loses the selections first.
    void SetHandle(host::TDeviceContext* dc);
    host::TDeviceContext* CurrentHandle() const { return m_dc; }
    uint8_t State() const { return m_state; }

    TFont& Font() { return m_font; }
    TPen& Pen() { return m_pen; }
    TBrush& Brush() { return m_brush; }
    void SetFont(const TFont& font) { m_font.Assign(font); }
    void SetBrush(const TBrush& brush) { m_brush.Assign(brush); }

    std::function<void(TCanvas*)> OnChange;
    std::function<void(TCanvas*)> OnChanging;
    virtual void Changed();
    virtual void Changing();

    void FillRect(const host::TRect& rect);
    void FillRectColor(TColor color, const host::TRect& rect);
    void FrameRect(const host::TRect& rect);
    void ThickFrameRect(const host::TRect& rect);
    void DrawFocusRect(const host::TRect& rect);
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    /// Draws points[0..lastIndex].
    void Polyline(const host::TPoint* points, int32_t lastIndex);
    void CopyRect(const host::TRect& dest, TCanvas& source, const host::TRect& sourceRect);
    void Draw(int32_t x, int32_t y, TGraphic* graphic);
    void StretchDraw(const host::TRect& rect, TGraphic* graphic);
    /// Draws a bitmap's area stretched onto `dest`, leaving out its pixels of `transparent`.
    void CopyBitmapTransparent(const host::TRect& dest, TBitmap* bitmap, const host::TRect& source,
                               TColor transparent);
    /// 8-bit text is UTF-8.
    void TextOut(int32_t x, int32_t y, std::string_view utf8);
    void TextOutW(int32_t x, int32_t y, std::u16string_view text);
    /// Text clipped to the rectangle, opaque unless the brush is clear.
    void TextRect(const host::TRect& rect, int32_t x, int32_t y, std::u16string_view text);
    host::TSize TextExtent(std::string_view utf8);
    int32_t TextWidth(std::string_view utf8);
    int32_t TextWidthW(std::u16string_view text);
    /// The height of the text "A".
    int32_t TextHeight();
    int32_t CenteredTextTop(const host::TRect& rect);
    /// The text cut with "..." so that it is no wider than `maxWidth`.
    std::u16string TruncateText(std::u16string_view text, int32_t maxWidth);
    host::TColorRef GetPixel(int32_t x, int32_t y);
    void SetPixel(int32_t x, int32_t y, TColor color);
    host::TRect GetClipRect();

    /// Puts the stock objects back into the context and forgets the selections.
    void DropSelections();
    /// Establishes the state bits: asks CreateHandle for a missing context, selects what is missing.
    void RequireState(uint8_t bits);

protected:
    /// Provides a device context when none is bound; the base class has none.
    virtual void CreateHandle() {}

private:
    void ObjectChanged(uint8_t bit);

    host::TDeviceContext* m_dc = nullptr;
    uint8_t m_state = 0;
    TFont m_font;
    TPen m_pen;
    TBrush m_brush;
};

/// Every canvas while it exists.
const std::vector<TCanvas*>& CanvasList();

/// Prepares the drawing layer (after InitEnvironment): the screen context, pixels per inch, the
/// system palette, the default font record, the caches. DoneGraphics releases them.
void InitGraphics();
void DoneGraphics();

/// The screen's reference device context (no surface: it measures, it never shows).
host::TDeviceContext& ScreenDC();
int32_t SystemPixelsPerInch();
/// The screen's pixels per inch scaled by the interface percentage; all font sizes use it.
/// InitGraphics sets it as the model's ScreenDpi(), which it returns.
int32_t ScreenPixelsPerInch();
/// value × ScreenPixelsPerInch div 96.
int32_t ScaleFrom96DPI(int32_t value);
void ScaleFrom96DPIInPlace(int32_t& value);
/// The sixteen standard colours.
const std::array<host::TColorRef, 16>& SystemPalette();
void SetHalftoneStretchMode(host::TDeviceContext& dc);

} // namespace graphics
