/*
 * Rectangle and region arithmetic, colour adaptation and the small line drawings that the layers
 * above share. Rectangles are half-open throughout: Right and Bottom lie one past the last pixel,
 * which the region and clipping helpers rely on. Colour work passes from channel values to
 * luminance to a contrast ratio, and the palette service hands the same adaptation to the model
 * through its own interface. The drawing half takes its stroke thickness from LineWidth() in the
 * environment, so that must be set before anything is painted. Underline samples are built from
 * filled bars, except the wavy kinds, which go through DrawWavyLine.
 */
#include "graphics/DrawHelpers.h"

#include "host/base/Numeric.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TRegion.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "host/gdi/SystemMetrics.h"
#include "model/Colors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace graphics {

void AddPixelToRegion(int32_t x, int32_t y, host::TRegion& region)
{
    // A pixel is the one-by-one rectangle from (x, y), since the right and bottom edges are
    // exclusive.
    region.CombineRect({x, y, x + 1, y + 1}, host::TCombineMode::Or);
}

void AddRectToRegion(const host::TRect& rect, host::TRegion& region)
{
    region.CombineRect(rect, host::TCombineMode::Or);
}

void ExcludeRectFromRegion(const host::TRect& rect, host::TRegion& region)
{
    region.CombineRect(rect, host::TCombineMode::Diff);
}

// The rectangle is changed even when the result is false, so a caller that still needs the old one
// must keep a copy.
bool IntersectRectInPlace(host::TRect& rect, const host::TRect& limits)
{
    rect.Left = std::max(rect.Left, limits.Left);
    rect.Right = std::min(rect.Right, limits.Right);
    // Edges that only touch share no pixel: 0..10 clipped to 10..20 gives Left = Right = 10, which
    // is empty.
    if (rect.Left >= rect.Right)
        return false;
    rect.Top = std::max(rect.Top, limits.Top);
    rect.Bottom = std::min(rect.Bottom, limits.Bottom);
    return rect.Top < rect.Bottom;
}

bool PointsEqual(host::TPoint a, host::TPoint b)
{
    return a.X == b.X && a.Y == b.Y;
}

// Projects the point on the line through the segment; t is the position along it, 0 at the start
// and 1 at the end. For (0,0)-(10,0) and the point (13,4), t is 1.3, so the nearest place is the
// end and the distance is 5.
bool PointNearSegment(host::TPoint point, host::TPoint start, host::TPoint end, double tolerance)
{
    const double abx = end.X - start.X, aby = end.Y - start.Y;
    const double length2 = abx * abx + aby * aby;
    // A zero-length segment would divide by zero; -1 falls through both branches below and leaves
    // the start as the nearest place.
    const double t = length2 == 0 ? -1.0 : ((point.X - start.X) * abx + (point.Y - start.Y) * aby) / length2;
    double px = start.X, py = start.Y;
    if (t > 1) {
        px = end.X;
        py = end.Y;
    } else if (t >= 0) {
        px = start.X + t * abx;
        py = start.Y + t * aby;
    }
    return std::hypot(point.X - px, point.Y - py) <= tolerance;
}

// Only the offset is applied, so the size stays the same: a window at screen Left 100 whose normal
// Left is 60 moves the rectangle 40 to the right.
host::TRect NormalToScreenRect(const host::TRect& rect, const host::TRect& windowScreenRect,
                               const host::TRect& placementNormalRect)
{
    const int32_t dx = windowScreenRect.Left - placementNormalRect.Left;
    const int32_t dy = windowScreenRect.Top - placementNormalRect.Top;
    return {rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy};
}

// --- colours ----------------------------------------------------------------------------------

host::TColorRef AdaptColorToBackground(host::TColorRef color, host::TColorRef background)
{
    const int32_t bg[3] = {host::BlueOf(background), host::GreenOf(background), host::RedOf(background)};
    const int32_t fg[3] = {host::BlueOf(color), host::GreenOf(color), host::RedOf(color)};
    const bool dark = bg[0] + bg[1] + bg[2] < 384;
    // Distance that a channel could not show because it hit 0 or 255, to be taken from the other
    // channels in the second pass.
    int32_t carry = 0;
    int32_t result[3] = {0, 0, 0};
    auto pass = [&](bool second) {
        for (int i = 0; i < 3; ++i) {
            const int32_t b = bg[i], d = 255 - fg[i];
            int32_t r;
            if (dark && b + d <= 255) {
                // Very dark channels get two and a half times the distance, because small steps
                // near black are hard to see: b = 0 and d = 100 give 250.
                r = b < 32 ? std::min(255, b + host::MulDiv(d, 250, 100)) : b + d;
            } else if (d <= b) {
                r = b - d;
                if (second && carry > 0 && r != 0) {
                    const int32_t take = std::min(r, carry);
                    r -= take;
                    carry -= take;
                }
            } else if (b > 128) {
                r = 0;
                carry += d - b;
            } else {
                r = std::min(255, b + d);
                // Only the part cut off at 255 is carried: b = 100 and d = 200 reach 255, leaving
                // 45.
                carry += d - (r - b);
            }
            result[i] = r;
        }
    };
    pass(false);
    // A second pass is needed because the channel that clips may come after one that still had
    // room. It recomputes each channel from the inputs, so the first results are simply
    // overwritten.
    if (carry >= 1)
        pass(true);
    return host::Rgb(uint8_t(result[2]), uint8_t(result[1]), uint8_t(result[0]));
}

double RelativeLuminance(host::TColorRef color)
{
    // Undoes the sRGB transfer curve, since the weights below apply to linear light and not to
    // stored channel values.
    auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(host::RedOf(color)) + 0.7152 * linear(host::GreenOf(color)) +
           0.0722 * linear(host::BlueOf(color));
}

// Symmetric in its arguments: 1 for equal luminance, up to 1.05 / 0.05 = 21 for black against
// white. The 0.05 also keeps the divisor above zero.
double ContrastRatio(host::TColorRef a, host::TColorRef b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

host::TColorRef EnsureTextContrast(host::TColorRef color, host::TColorRef background)
{
    const double own = ContrastRatio(color, background);
    if (own >= 3.0)
        return color;
    host::TColorRef best = color;
    double bestRatio = own;
    // White is tried first and a candidate must be strictly better. Mid grey 0x808080 on itself
    // starts at 1, white gives about 3.9 and black about 5.3, so black is returned.
    for (host::TColorRef candidate : {host::TColorRef(0xFFFFFF), host::TColorRef(0x000000)}) {
        const double ratio = ContrastRatio(candidate, background);
        if (ratio > bestRatio) {
            best = candidate;
            bestRatio = ratio;
        }
    }
    return best;
}

// --- drawing ----------------------------------------------------------------------------------

void FillRectWithColor(host::TDeviceContext& dc, const host::TRect& rect, host::TColorRef color)
{
    // Only the 24 colour bits go into the brush; whatever a caller keeps in the top byte is
    // dropped.
    host::TGdiBrush brush{color & 0xFFFFFF, false};
    dc.FillRect(rect, &brush);
}

// A shadow row directly above a highlight row reads as a groove. The pen is left in the highlight
// colour.
void DrawEtchedLine(TCanvas& canvas, int32_t fromX, int32_t toX, int32_t y)
{
    canvas.Pen().SetColor(ClBtnShadow);
    canvas.MoveTo(fromX, y);
    canvas.LineTo(toX, y);
    canvas.Pen().SetColor(ClBtnHighlight);
    canvas.MoveTo(fromX, y + 1);
    canvas.LineTo(toX, y + 1);
}

void DrawTwoToneFrame(TCanvas& canvas, const host::TRect& rect, TColor topLeft, TColor bottomRight)
{
    const host::TPoint first[3] = {{rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}};
    canvas.Pen().SetColor(topLeft);
    canvas.Polyline(first, 2);
    const host::TPoint second[3] = {
        {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left, rect.Bottom}};
    // Both strokes run through the top right and bottom left corners, so swapping their order
    // would change the corner colours.
    canvas.Pen().SetColor(bottomRight);
    canvas.Polyline(second, 2);
}

void DottedLineH(host::TDeviceContext& dc, int32_t firstX, int32_t lastX, int32_t y, host::TColorRef color)
{
    // One dot every 5 pixels, lastX included: 0 to 12 gives dots at 0, 5 and 10. Line width
    // thickens a dot across the line only.
    for (int32_t x = firstX; x <= lastX; x += 5)
        for (int32_t i = 0; i < LineWidth(); ++i)
            dc.SetPixel(x, y + i, color);
}

void DottedLineV(host::TDeviceContext& dc, int32_t x, int32_t firstY, int32_t lastY, host::TColorRef color)
{
    for (int32_t y = firstY; y <= lastY; y += 5)
        for (int32_t i = 0; i < LineWidth(); ++i)
            dc.SetPixel(x + i, y, color);
}

// Remainder that stays in 0..b-1 for a positive b, where % would give a negative one: Mod(-1, 6)
// is 5. Waves left of the origin need it to keep their phase.
static int32_t Mod(int32_t a, int32_t b)
{
    const int32_t m = a % b;
    return m < 0 ? m + b : m;
}

// Draws a zigzag whose low tips sit where x + phaseOrigin is a multiple of the period, with high
// tips half a period on. The phase depends on the coordinates and not on firstX, so pieces drawn
// separately with the same origin join up.
void DrawWavyLine(host::TDeviceContext& dc, int32_t firstX, int32_t lastX, int32_t y, int32_t phaseOrigin,
                  int32_t period, int32_t amplitude, int32_t penWidth, host::TColorRef color)
{
    if (period <= 0)
        return;
    dc.SaveState();
    // The polyline runs past both ends to whole periods, so the clip cuts it to firstX..lastX;
    // SaveState and RestoreState keep that clip from outliving the call.
    dc.IntersectClipRect({firstX, y - 2 * amplitude - penWidth - 1, lastX, y + 2 * amplitude + penWidth + 2});
    // Rounds outwards to low tips: with period 6, origin 0 and the range 10..20, start is 6 and
    // end is 24, giving tips at 6, 9, 12 and so on.
    const int32_t start = firstX - Mod(firstX + phaseOrigin, period);
    const int32_t end = period + lastX - Mod(phaseOrigin + lastX, period);
    const int32_t half = std::max(1, period / 2);
    // Kept between calls to reuse its memory, so two calls must not run at the same time.
    static auto* points = new std::vector<host::TPoint>;
    points->clear();
    const bool flatTips = penWidth >= 3 && period >= 3 && amplitude >= 3;
    for (int32_t x = start; x <= end; x += half) {
        const int32_t py = Mod(x + phaseOrigin, period) == 0 ? y + amplitude : y - amplitude;
        if (flatTips) {
            // A thick pen gets a short flat piece at each tip instead of a point, pulled towards
            // the middle by half the pen width so the stroke does not stick out beyond the
            // amplitude.
            const int32_t toward = py > y ? -(penWidth / 2) : penWidth / 2;
            points->push_back({x + 1 - penWidth / 2, py + toward});
            points->push_back({x + penWidth - 1, py + toward});
        } else {
            points->push_back({x, py});
        }
    }
    host::TGdiPen pen{color & 0xFFFFFF, penWidth, false};
    host::TGdiPen* old = dc.SelectPen(&pen);
    dc.Polyline(points->data(), points->size());
    // The pen is a local, so the old one must be selected again before it goes out of scope.
    dc.SelectPen(old);
    dc.RestoreState();
}

void DrawUnderlineSample(TCanvas& canvas, const host::TRect& rect, int32_t kind, bool centreText)
{
    const int32_t lw = LineWidth();
    // Cuts the bar at the right edge, which lets the repeating patterns overrun without checking.
    auto bar = [&](int32_t left, int32_t top, int32_t width, int32_t height) {
        const int32_t right = std::min(left + width, rect.Right);
        if (right > left)
            canvas.FillRect({left, top, right, top + height});
    };
    auto centred = [&](int32_t height) {
        return (rect.Top + rect.Bottom - height) / 2;
    };
    auto text = [&](std::u16string_view label) {
        canvas.Brush().SetStyle(TBrushStyle::Clear);
        const int32_t top = canvas.CenteredTextTop(rect);
        const int32_t left = centreText ? (rect.Left + rect.Right - canvas.TextWidthW(label)) / 2 : rect.Left;
        canvas.TextOutW(left, top, label);
        // The label needs a clear brush to leave its background alone; the brush then goes back to
        // solid whatever style it had before.
        canvas.Brush().SetStyle(TBrushStyle::Solid);
    };
    const bool heavy = kind == 20 || kind == 23 || kind == 25 || kind == 26 || kind == 55;
    const int32_t h = heavy ? 2 * lw : lw;
    // The extra piece covers the remainder: width 50 and period 4 give 13 pieces, the last
    // starting at 48. The periods passed are multiples of LineWidth(), which SetLineWidth keeps at
    // 1 or more, so the division is never by zero.
    auto repeat = [&](int32_t period, auto piece) {
        const int32_t count = rect.Width() / period + 1;
        for (int32_t i = 0; i < count; ++i)
            piece(rect.Left + i * period);
    };
    switch (kind) {
    case 0:
        text(u"Aucun(e)");
        break;
    case 2:
        text(u"Mots seuls");
        break;
    case 1:
    case 6: {
        const int32_t t = ScaleFrom96DPI(kind == 6 ? 2 : 1);
        bar(rect.Left, centred(t), rect.Width(), t);
        break;
    }
    case 3: {
        const int32_t t = ScaleFrom96DPI(1);
        const int32_t top = (rect.Top + rect.Bottom - 3 * t) / 2;
        bar(rect.Left, top, rect.Width(), t);
        bar(rect.Left, top + (1 << t), rect.Width(), t);
        break;
    }
    case 4:
    case 20:
        repeat(4 * lw, [&](int32_t x) { bar(x, centred(h), 2 * lw, h); });
        break;
    case 7:
    case 23:
        repeat(12 * lw, [&](int32_t x) { bar(x, centred(h), 8 * lw, h); });
        break;
    case 39:
    case 55:
        repeat(20 * lw, [&](int32_t x) { bar(x, centred(h), 12 * lw, h); });
        break;
    case 9:
    case 25:
        repeat(14 * lw, [&](int32_t x) {
            bar(x, centred(h), 8 * lw, h);
            bar(x + 10 * lw, centred(h), 2 * lw, h);
        });
        break;
    case 10:
    case 26:
        repeat(18 * lw, [&](int32_t x) {
            bar(x, centred(h), 8 * lw, h);
            bar(x + 10 * lw, centred(h), 2 * lw, h);
            bar(x + 14 * lw, centred(h), 2 * lw, h);
        });
        break;
    case 11:
    case 27:
    case 43: {
        host::TDeviceContext* dc = canvas.Handle();
        if (!dc)
            break;
        // Waves are stroked with a pen on the device context, so the brush colour is read out here
        // to match the filled samples.
        const host::TColorRef color = ResolveColor(canvas.Brush().Color());
        const int32_t middle = (rect.Top + rect.Bottom - lw) / 2;
        if (kind == 43) {
            DrawWavyLine(*dc, rect.Left, rect.Right, middle - 2, rect.Left, 6 * lw, lw, lw, color);
            DrawWavyLine(*dc, rect.Left, rect.Right, middle - 2 + 4 * lw, rect.Left, 6 * lw, lw, lw, color);
        } else {
            DrawWavyLine(*dc, rect.Left, rect.Right, middle, rect.Left, 6 * lw, lw, kind == 27 ? 2 * lw : lw,
                         color);
        }
        break;
    }
    default:
        break;
    }
}

namespace {

// Adapter from the model's palette interface to this drawing layer. Brush handles are 0 because
// none are made, which is why DeleteBrush has nothing to do.
class TDrawingPalette final : public model::TPaletteGraphics {
public:
    uint32_t SystemColor(int index) const override { return host::GetSysColor(index) & 0xFFFFFF; }
    uint32_t CreateSolidBrush(uint32_t) override { return 0; }
    void DeleteBrush(uint32_t) override {}
    uint32_t AdaptColorToBackground(uint32_t color, uint32_t background) const override
    {
        // The qualification is needed: the member of the same name hides the free function, and an
        // unqualified call would recurse.
        return graphics::AdaptColorToBackground(color, background);
    }
};

} // namespace

model::TPaletteGraphics& PaletteGraphicsService()
{
    // Made on first use and never deleted, so the reference stays valid even while statics are
    // destroyed at exit.
    static auto* service = new TDrawingPalette;
    return *service;
}

} // namespace graphics
