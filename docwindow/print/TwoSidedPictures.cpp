#include "docwindow/print/TwoSidedPictures.h"

#include "host/gdi/TDeviceContext.h"
#include "graphics/Canvas.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace docwindow {

namespace {

using namespace twosidedpicture;

// Colours as 0xBBGGRR.
constexpr graphics::TColor White = 0xFFFFFF, Ink = 0x404040, Body = 0xC8C8C8, Dark = 0x808080,
                           Paper = 0xFFFFFF, Print = 0x202020, Arrow = 0x2060D0, Tray = 0xA0A0A0;

/// Draws on a 120 x 80 grid scaled into the box.
class TPainter {
public:
    TPainter(graphics::TCanvas& canvas, const host::TRect& box) : m_canvas(canvas), m_box(box) {}

    host::TPoint At(int32_t x, int32_t y) const
    {
        const int32_t width = std::max(1, m_box.Right - m_box.Left);
        const int32_t height = std::max(1, m_box.Bottom - m_box.Top);
        return {m_box.Left + x * width / 120, m_box.Top + y * height / 80};
    }
    /// A filled shape with an outline.
    void Shape(std::initializer_list<host::TPoint> grid, graphics::TColor fill, graphics::TColor line)
    {
        std::vector<host::TPoint> points;
        for (const host::TPoint& p : grid)
            points.push_back(At(p.X, p.Y));
        m_canvas.Brush().SetColor(fill);
        m_canvas.Pen().SetColor(line);
        m_canvas.Pen().SetWidth(1);
        if (host::TDeviceContext* dc = m_canvas.Handle())
            dc->Polygon(points.data(), points.size());
    }
    void Box(int32_t left, int32_t top, int32_t right, int32_t bottom, graphics::TColor fill,
             graphics::TColor line)
    {
        Shape({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, fill, line);
    }
    void Line(std::initializer_list<host::TPoint> grid, graphics::TColor color, int32_t width = 1)
    {
        std::vector<host::TPoint> points;
        for (const host::TPoint& p : grid)
            points.push_back(At(p.X, p.Y));
        m_canvas.Pen().SetColor(color);
        m_canvas.Pen().SetWidth(width);
        m_canvas.Polyline(points.data(), int32_t(points.size()) - 1);
    }
    /// A sheet seen from above with text lines when printed.
    void Sheet(int32_t left, int32_t top, int32_t right, int32_t bottom, bool printed)
    {
        Box(left, top, right, bottom, Paper, Ink);
        if (!printed)
            return;
        for (int32_t y = top + 3; y + 2 < bottom; y += 3)
            Line({{left + 2, y}, {right - 2 - (y % 2) * 3, y}}, Print);
    }
    /// A vertical arrow from y0 to y1 at x.
    void VerticalArrow(int32_t x, int32_t y0, int32_t y1)
    {
        const int32_t head = y1 > y0 ? -4 : 4;
        Line({{x, y0}, {x, y1}}, Arrow, 2);
        Shape({{x - 4, y1 + head}, {x + 4, y1 + head}, {x, y1}}, Arrow, Arrow);
    }

private:
    graphics::TCanvas& m_canvas;
    host::TRect m_box;
};

/// The printer: a body with its paper slot and the feed tray behind it; with its output tray in
/// front when the output is shown.
void DrawPrinter(TPainter& p, bool withOutput)
{
    p.Shape({{46, 8}, {78, 8}, {74, 30}, {50, 30}}, Tray, Ink);
    p.Box(34, 30, 90, 58, Body, Ink);
    p.Box(40, 34, 84, 38, Dark, Ink);
    p.Box(78, 48, 86, 52, 0x40B040, Ink);
    if (withOutput)
        p.Shape({{38, 58}, {86, 58}, {92, 72}, {32, 72}}, Tray, Ink);
}

void DrawBinding(TPainter& p, bool tablet)
{
    if (tablet) {
        // Two pages one above the other, bound along the short side between them.
        p.Sheet(40, 6, 80, 38, true);
        p.Sheet(40, 42, 80, 74, true);
        p.Line({{38, 40}, {82, 40}}, Ink, 3);
    } else {
        // Two facing pages bound along the long side between them.
        p.Sheet(18, 14, 58, 68, true);
        p.Sheet(62, 14, 102, 68, true);
        p.Line({{60, 12}, {60, 70}}, Ink, 3);
    }
}

} // namespace

void DrawTwoSidedPicture(graphics::TCanvas& canvas, const host::TRect& box, uint32_t bits)
{
    canvas.FillRectColor(White, box);
    TPainter p(canvas, box);
    if (bits & (BookBinding | TabletBinding)) {
        DrawBinding(p, (bits & TabletBinding) != 0);
        return;
    }
    DrawPrinter(p, (bits & (OutputFaceUp | OutputSheets)) != 0);
    if (bits & BlankSheets)
        for (int32_t i = 0; i < 3; ++i)
            p.Shape({{48 + i, 4 + 2 * i}, {76 + i, 4 + 2 * i}, {73 + i, 24}, {51 + i, 24}}, Paper, Ink);
    // The faces of a sheet, bottom right: the upper face printed, the lower one printed through a
    // turn of the sheet.
    if (bits & UpperFace)
        p.Sheet(96, 44, 116, 74, true);
    if (bits & LowerFace) {
        p.Sheet(100, 40, 120, 70, true);
        p.Line({{96, 36}, {104, 30}, {112, 36}}, Arrow, 2);
    }
    if (bits & BlankSideUp)
        p.VerticalArrow(104, 74, 46);
    if (bits & BlankSideDown)
        p.VerticalArrow(104, 46, 74);
    // The output, top left: the sheets as they arrive, their printed face up or down.
    if (bits & OutputSheets) {
        p.Sheet(4, 4, 28, 34, (bits & OutputFaceUp) != 0);
        p.Line({{30, 20}, {36, 20}}, Arrow, 2);
        p.VerticalArrow(16, 38, 58);
    }
}

} // namespace docwindow
