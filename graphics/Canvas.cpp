/*
 * Draws shapes, images and text on a borrowed device context, and keeps the process-wide screen
 * context, resolution and list of live canvases. A typical drawing method calls Changing, passes
 * the state bits it needs to RequireState, draws if a context is there, and ends with Changed.
 * RequireState selects just the objects whose bits are missing. A change to the font, pen or brush
 * goes the other way, through ObjectChanged, which puts a stock object in its place and clears the
 * bit, so the next operation selects the object afresh.
 */
#include "graphics/Canvas.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "graphics/Bitmap.h"
#include "graphics/Environment.h"
#include "model/Units.h"

#include <algorithm>

namespace graphics {

using namespace model;

namespace {
struct TGraphicsGlobals {
    std::unique_ptr<host::TDeviceContext> Screen;
    int32_t SystemPpi = 96;
    std::vector<TCanvas*> Canvases;
};
} // namespace

static TGraphicsGlobals& Globals()
{
    // Allocated once and never deleted, so a canvas destroyed during program exit can still take
    // itself off the list.
    static TGraphicsGlobals* globals = new TGraphicsGlobals;
    return *globals;
}

const std::vector<TCanvas*>& CanvasList()
{
    return Globals().Canvases;
}

void InitGraphics()
{
    TGraphicsGlobals& g = Globals();
    // The context may exist already, because ScreenDC creates it on demand.
    if (!g.Screen)
        g.Screen = std::make_unique<host::TDeviceContext>();
    g.SystemPpi = host::SystemMetrics().PixelsPerInch();
    // Scaling works on a copy, so SystemPixelsPerInch keeps reporting the system's own value while
    // the scaled one goes to SetScreenDpi.
    int32_t screenPpi = g.SystemPpi;
    ApplyInterfaceScale(screenPpi, 0);
    SetScreenDpi(screenPpi);
    const host::TSystemFont& message = NonClientMetrics().MessageFont;
    SetDefaultFontAttributes(message.Height, message.Face);
}

void DoneGraphics()
{
    ReleaseBitmapCanvasDCs();
}

host::TDeviceContext& ScreenDC()
{
    if (!Globals().Screen)
        Globals().Screen = std::make_unique<host::TDeviceContext>();
    return *Globals().Screen;
}

int32_t SystemPixelsPerInch()
{
    return Globals().SystemPpi;
}
int32_t ScreenPixelsPerInch()
{
    return ScreenDpi();
}
int32_t ScaleFrom96DPI(int32_t value)
{
    // The product is taken in 64 bits so that it cannot overflow before the division, which rounds
    // toward zero: at 120 pixels per inch, 5 becomes 600 / 96 = 6.
    return int32_t(int64_t(value) * ScreenPixelsPerInch() / 96);
}
void ScaleFrom96DPIInPlace(int32_t& value)
{
    value = ScaleFrom96DPI(value);
}

const std::array<host::TColorRef, 16>& SystemPalette()
{
    // Linux screens are never palette devices: the standard sixteen colours as they are.
    static const std::array<host::TColorRef, 16> palette = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
        0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    };
    return palette;
}

void SetHalftoneStretchMode(host::TDeviceContext& dc)
{
    // As in GDI, the brush origin has to be set again after switching to halftone, or patterned
    // brushes can come out misaligned. The origin in force before the switch is the one put back.
    const host::TPoint origin = dc.BrushOrigin();
    dc.SetStretchMode(host::TStretchMode::Halftone);
    dc.SetBrushOrigin(origin);
}

// --- the canvas -------------------------------------------------------------------------------

TCanvas::TCanvas()
{
    // The handlers capture this, which stays valid because a canvas cannot be copied and the
    // destructor clears them.
    m_font.OnChange = [this](TGraphicsObject*) {
        ObjectChanged(FontValid);
    };
    m_pen.OnChange = [this](TGraphicsObject*) {
        ObjectChanged(PenValid);
    };
    m_brush.OnChange = [this](TGraphicsObject*) {
        ObjectChanged(BrushValid);
    };
    Globals().Canvases.push_back(this);
}

TCanvas::~TCanvas()
{
    auto& list = Globals().Canvases;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Unbinding comes while the font, pen and brush members still exist, so the context is left
    // holding stock objects rather than ones about to be destroyed. The handlers go last, so that
    // destroying the members cannot call back into the canvas.
    SetHandle(nullptr);
    m_font.OnChange = nullptr;
    m_pen.OnChange = nullptr;
    m_brush.OnChange = nullptr;
}

void TCanvas::ObjectChanged(uint8_t bit)
{
    // An object that is not selected has nothing to undo, so repeated changes between two drawing
    // operations cost one deselection at most.
    if (!(m_state & bit))
        return;
    if (m_dc) {
        if (bit == FontValid)
            m_dc->SelectFont(host::StockSystemFont());
        else if (bit == PenValid)
            m_dc->SelectPen(host::StockBlackPen());
        else
            m_dc->SelectBrush(host::StockNullBrush());
    }
    m_state &= uint8_t(~bit);
}

void TCanvas::DropSelections()
{
    ObjectChanged(FontValid);
    ObjectChanged(PenValid);
    ObjectChanged(BrushValid);
}

void TCanvas::SetHandle(host::TDeviceContext* dc)
{
    if (dc == m_dc)
        return;
    if (m_dc) {
        // This must run before m_dc is replaced, because ObjectChanged puts the stock objects into
        // whatever m_dc points to.
        DropSelections();
        m_state &= uint8_t(~HandleValid);
    }
    m_dc = dc;
    // The new context starts without the font, pen and brush bits, so each object is selected when
    // first needed.
    m_state = dc ? HandleValid : 0;
}

void TCanvas::RequireState(uint8_t bits)
{
    const uint8_t missing = bits & uint8_t(~m_state);
    if (!missing)
        return;
    // m_dc is private, so an overriding CreateHandle delivers its context through SetHandle, which
    // resets m_state. The missing bits were worked out beforehand and still say what to select.
    if ((missing & HandleValid) && !m_dc)
        CreateHandle();
    if (m_dc) {
        if (missing & FontValid) {
            m_dc->SelectFont(m_font.Handle());
            m_dc->SetTextColor(ResolveColor(m_font.Color()));
        }
        if (missing & PenValid) {
            m_dc->SelectPen(m_pen.Handle());
            m_dc->SetRop2(host::TRop2::CopyPen);
        }
        if (missing & BrushValid) {
            // GDI applies a brush origin to the next brush selected, so the origin is set first.
            m_dc->SetBrushOrigin({0, 0});
            m_dc->SelectBrush(m_brush.Handle());
            const host::TColorRef color = ResolveColor(m_brush.Color());
            if (m_brush.Style() == TBrushStyle::Clear) {
                // A clear brush gets the complement of its colour as background, for example
                // 0x0000FF gives 0xFFFF00, and transparent mode leaves what lies behind text
                // untouched.
                m_dc->SetBkColor(~color & 0xFFFFFF);
                m_dc->SetBkMode(host::TBkMode::Transparent);
            } else {
                m_dc->SetBkColor(color);
                m_dc->SetBkMode(host::TBkMode::Opaque);
            }
        }
    }
    // The bits are recorded even when CreateHandle supplied no context, so HandleValid alone does
    // not prove there is one; the drawing methods test m_dc.
    m_state |= missing;
}

host::TDeviceContext* TCanvas::Handle()
{
    // No Changed follows, since the canvas cannot tell when the caller has finished with the
    // context.
    Changing();
    RequireState(HandleValid | FontValid | PenValid | BrushValid);
    return m_dc;
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TCanvas::Changing()
{
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::FillRect(const host::TRect& rect)
{
    Changing();
    RequireState(HandleValid | BrushValid);
    if (m_dc)
        m_dc->FillRect(rect, m_brush.Handle());
    Changed();
}

void TCanvas::FillRectColor(TColor color, const host::TRect& rect)
{
    // The brush keeps this colour after the call.
    m_brush.SetColor(color);
    FillRect(rect);
}

void TCanvas::FrameRect(const host::TRect& rect)
{
    Changing();
    RequireState(HandleValid | BrushValid);
    if (m_dc)
        m_dc->FrameRect(rect, m_brush.Handle());
    Changed();
}

void TCanvas::ThickFrameRect(const host::TRect& rect)
{
    Changing();
    RequireState(HandleValid | BrushValid);
    // A clear brush frames nothing, as FrameRect with it does.
    if (m_dc && m_brush.Style() != TBrushStyle::Clear)
        FrameRectThick(*m_dc, rect, ResolveColor(m_brush.Color()));
    Changed();
}

void TCanvas::DrawFocusRect(const host::TRect& rect)
{
    Changing();
    RequireState(HandleValid | BrushValid);
    if (m_dc)
        m_dc->DrawFocusRect(rect);
    Changed();
}

void TCanvas::MoveTo(int32_t x, int32_t y)
{
    // Moving the pen position alters no pixels, so neither Changing nor Changed runs.
    RequireState(HandleValid);
    if (m_dc)
        m_dc->MoveTo(x, y);
}

void TCanvas::LineTo(int32_t x, int32_t y)
{
    Changing();
    RequireState(HandleValid | PenValid);
    if (m_dc)
        m_dc->LineTo(x, y);
    Changed();
}

void TCanvas::Polyline(const host::TPoint* points, int32_t lastIndex)
{
    Changing();
    RequireState(HandleValid | PenValid | BrushValid);
    // The parameter is an index, not a count: 2 draws three points. A negative index is rejected
    // before the conversion to size_t.
    if (m_dc && points && lastIndex >= 0)
        m_dc->Polyline(points, size_t(lastIndex) + 1);
    Changed();
}

void TCanvas::CopyRect(const host::TRect& dest, TCanvas& source, const host::TRect& sourceRect)
{
    Changing();
    RequireState(HandleValid | FontValid | BrushValid);
    // The source is merely read, so its Changing and Changed do not run.
    source.RequireState(HandleValid | BrushValid);
    if (m_dc && source.m_dc)
        m_dc->StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), *source.m_dc, sourceRect.Left,
                         sourceRect.Top, sourceRect.Width(), sourceRect.Height(), host::rop::SrcCopy);
    Changed();
}

void TCanvas::Draw(int32_t x, int32_t y, TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    Changing();
    RequireState(HandleValid);
    if (m_dc) {
        // Set directly, without selecting the font or brush. The background is the brush colour
        // itself even for a clear brush, where RequireState would use the complement.
        m_dc->SetBkColor(ResolveColor(m_brush.Color()));
        m_dc->SetTextColor(ResolveColor(m_font.Color()));
    }
    // The graphic keeps its own size: 32 x 16 drawn at (10, 20) fills the rectangle 10, 20, 42,
    // 36.
    graphic->Draw(*this, {x, y, x + graphic->Width(), y + graphic->Height()});
    Changed();
}

void TCanvas::StretchDraw(const host::TRect& rect, TGraphic* graphic)
{
    if (!graphic)
        return;
    Changing();
    RequireState(HandleValid | FontValid | PenValid | BrushValid);
    graphic->Draw(*this, rect);
    Changed();
}

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view utf8)
{
    // The framework's 8-bit strings are UTF-8: drawn as the characters they encode.
    TextOutW(x, y, host::Utf8ToUtf16(utf8));
}

void TCanvas::TextOutW(int32_t x, int32_t y, std::u16string_view text)
{
    Changing();
    RequireState(HandleValid | FontValid | BrushValid);
    if (m_dc)
        m_dc->TextOut(x, y, text);
    Changed();
}

void TCanvas::TextRect(const host::TRect& rect, int32_t x, int32_t y, std::u16string_view text)
{
    Changing();
    RequireState(HandleValid | FontValid | BrushValid);
    if (m_dc) {
        uint32_t options = host::eto::Clipped;
        if (m_brush.Style() != TBrushStyle::Clear)
            options |= host::eto::Opaque;
        m_dc->ExtTextOut(x, y, options, &rect, text, nullptr);
    }
    Changed();
}

host::TSize TCanvas::TextExtent(std::string_view utf8)
{
    RequireState(HandleValid | FontValid);
    if (!m_dc)
        return {};
    return m_dc->TextExtent(host::Utf8ToUtf16(utf8));
}

int32_t TCanvas::TextWidth(std::string_view utf8)
{
    return TextExtent(utf8).Cx;
}

int32_t TCanvas::TextWidthW(std::u16string_view text)
{
    // Unlike TextExtent, this measures through Handle, so it also runs Changing and selects the
    // pen and brush.
    host::TDeviceContext* dc = Handle();
    return dc ? dc->TextExtent(text).Cx : 0;
}

int32_t TCanvas::TextHeight()
{
    return TextExtent("A").Cy;
}

int32_t TCanvas::CenteredTextTop(const host::TRect& rect)
{
    // With Top 10, Bottom 40 and a text height of 16 this gives (50 - 16) / 2 = 17, leaving 7
    // above and below.
    return (rect.Top + rect.Bottom - TextHeight()) / 2;
}

std::u16string TCanvas::TruncateText(std::u16string_view text, int32_t maxWidth)
{
    if (TextWidthW(text) <= maxWidth)
        return std::u16string(text);
    // Room for the dots is set aside first: with a width of 100 and dots 9 wide, the remaining
    // text may take 91.
    const int32_t limit = maxWidth - TextWidthW(u"...");
    std::u16string rest(text);
    while (!rest.empty() && TextWidthW(rest) > limit) {
        rest.pop_back();
        // Removing the low half of a surrogate pair would leave a lone high half, so that goes
        // too.
        if (!rest.empty() && host::IsHighSurrogate(rest.back()))
            rest.pop_back();
    }
    // When no character fits, the result is the dots alone, whatever their width.
    return rest + u"...";
}

host::TColorRef TCanvas::GetPixel(int32_t x, int32_t y)
{
    RequireState(HandleValid);
    return m_dc ? m_dc->GetPixel(x, y) : host::InvalidColor;
}

void TCanvas::SetPixel(int32_t x, int32_t y, TColor color)
{
    Changing();
    RequireState(HandleValid | PenValid);
    if (m_dc)
        m_dc->SetPixel(x, y, ResolveColor(color));
    Changed();
}

host::TRect TCanvas::GetClipRect()
{
    RequireState(HandleValid);
    return m_dc ? m_dc->ClipBox() : host::TRect{};
}

} // namespace graphics
