/*
 * Derives the interface colours from one base colour and the metrics from a screen's dots per
 * inch, keeps the current set of each together with the highlight bits, and draws the red frame.
 * The computing functions leave the stored sets alone; a result takes effect once it is passed to
 * the matching setter. Both sets start with usable defaults, so they can be read before any setter
 * has run.
 */
#include "platform/ui/InterfaceLook.h"

#include "host/base/Numeric.h"
#include "graphics/Canvas.h"

#include <algorithm>

namespace platform {
using namespace host;

bool IsDarkColour(TColorRef colour)
{
    return RedOf(colour) <= 80 && GreenOf(colour) <= 80 && BlueOf(colour) <= 80;
}

TColorRef FaceColourOf(TColorRef colour)
{
    if (!IsDarkColour(colour))
        return colour;
    // The lighter the dark colour, the more white is mixed in: 30, 30, 30 gives d = 0.882 and
    // channels of 56, while black stays black.
    const double d = 1.0 - double(RedOf(colour) + GreenOf(colour) + BlueOf(colour)) / 765.0;
    auto channel = [d](uint8_t c) {
        return uint8_t(int(double(c) * d + 255.0 * (1.0 - d)));
    };
    return Rgb(channel(RedOf(colour)), channel(GreenOf(colour)), channel(BlueOf(colour)));
}

TInterfaceColors InterfaceColorsFor(TColorRef uiColour)
{
    TInterfaceColors c;
    // Judged from the base colour, because the lightened face can pass the limit itself: 80, 80,
    // 80 becomes 134, 134, 134.
    c.Dark = IsDarkColour(uiColour);
    c.Face = FaceColourOf(uiColour);
    auto track = [&](uint8_t v) {
        // In dark mode a channel rises by 120 % of itself but by at most 48: 20 becomes 44 and 56
        // becomes 104. In light mode 255 becomes 229.
        return c.Dark ? uint8_t(std::min(255, v + std::min(48, v * 12 / 10))) : uint8_t(v * 9 / 10);
    };
    c.Track = Rgb(track(RedOf(c.Face)), track(GreenOf(c.Face)), track(BlueOf(c.Face)));
    if (c.Dark) {
        c.Ui = {0xF0F0F0,           0xC0C0C0,           0x000000, Rgb(200, 223, 247),
                Rgb(160, 192, 255), Rgb(255, 208, 208), 0xC0C0C0};
        c.Mark = Rgb(255, 176, 176);
        c.FrameBrush = 0xC0C0C0;
    } else {
        c.Ui = {0x000000, 0x808080, 0xFFFFFF, Rgb(42, 144, 255), Rgb(0, 0, 255), Rgb(255, 0, 0), 0x808080};
        c.Mark = Rgb(224, 0, 0);
        c.FrameBrush = 0x808080;
    }
    return c;
}

static TInterfaceColors& Colors()
{
    static TInterfaceColors* colors = new TInterfaceColors(InterfaceColorsFor(0xFFFFFF));
    return *colors;
}

const TInterfaceColors& InterfaceColors()
{
    return Colors();
}
void SetInterfaceColors(const TInterfaceColors& colors)
{
    Colors() = colors;
}

TInterfaceMetrics ScaledInterfaceMetrics(int32_t dpi)
{
    TInterfaceMetrics m;
    if (dpi <= 0 || dpi == 96)
        return m;
    // A metric missing from this list stays at its 96-dpi value. The lower limit of 1 keeps thin
    // lines from vanishing at a low resolution.
    for (int32_t* v : {&m.SmallMargin, &m.PaddingUnit, &m.TextPadding, &m.SpacingUnit, &m.LeftMargin,
                       &m.Indent, &m.WideIndent, &m.ExpanderBox, &m.CheckBox, &m.CheckGap, &m.LineWidth,
                       &m.Gap, &m.EdgeWidth, &m.HintPadding})
        *v = std::max(1, MulDiv(*v, dpi, 96));
    return m;
}

static TInterfaceMetrics& Metrics()
{
    static TInterfaceMetrics* metrics = new TInterfaceMetrics();
    return *metrics;
}

const TInterfaceMetrics& InterfaceMetrics()
{
    return Metrics();
}
void SetInterfaceMetrics(const TInterfaceMetrics& metrics)
{
    Metrics() = metrics;
}

static uint32_t g_highlight = 0;

uint32_t InterfaceHighlight()
{
    return g_highlight;
}

void SetInterfaceHighlight(uint32_t bits)
{
    g_highlight = bits;
}

void PaintBarHighlightFrame(graphics::TCanvas& canvas, const TRect& rect, int32_t dpi)
{
    constexpr TColorRef Red = 0x0000FF;
    // The division truncates: 120 dpi still gives 2 pixels, 144 gives 3.
    const int32_t width = std::max(1, dpi <= 0 || dpi == 96 ? 2 : int32_t(int64_t(2) * dpi / 96));
    for (int32_t i = 0; i < width; ++i) {
        const TRect r{rect.Left + i, rect.Top + i, rect.Right - i, rect.Bottom - i};
        // Stops once the nested rectangle is used up, so a part thinner than the frame is not
        // painted with inverted edges.
        if (r.Right <= r.Left || r.Bottom <= r.Top)
            break;
        canvas.FillRectColor(Red, {r.Left, r.Top, r.Right, r.Top + 1});
        canvas.FillRectColor(Red, {r.Left, r.Bottom - 1, r.Right, r.Bottom});
        canvas.FillRectColor(Red, {r.Left, r.Top, r.Left + 1, r.Bottom});
        canvas.FillRectColor(Red, {r.Right - 1, r.Top, r.Right, r.Bottom});
    }
}

} // namespace platform
