#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"
#include "graphics/GraphicsObjects.h"

#include <cstdint>

namespace host {
class TDeviceContext;
class TRegion;
} // namespace host

namespace model {
class TPaletteGraphics;
}

namespace graphics {

class TCanvas;

void AddPixelToRegion(int32_t x, int32_t y, host::TRegion& region);
void AddRectToRegion(const host::TRect& rect, host::TRegion& region);
void ExcludeRectFromRegion(const host::TRect& rect, host::TRegion& region);
/// Clips the rectangle to the limits, left and right first (false at once when nothing is left,
/// top and bottom untouched), then top and bottom; true when the result is not empty.
bool IntersectRectInPlace(host::TRect& rect, const host::TRect& limits);
bool PointsEqual(host::TPoint a, host::TPoint b);
/// True when the point lies within `tolerance` of the segment (a zero-length segment is its start).
bool PointNearSegment(host::TPoint point, host::TPoint start, host::TPoint end, double tolerance);
/// Moves a rectangle from workspace coordinates (window placement records) to screen coordinates,
/// by the offset between a window's screen rectangle and the normal rectangle of its placement.
host::TRect NormalToScreenRect(const host::TRect& rect, const host::TRect& windowScreenRect,
                               const host::TRect& placementNormalRect);

/// What the model's colour palette asks of the drawing layer: the system colours, and document
/// colours adapted to the page's background; it makes no brushes of its own (painting fills with
/// the colours).
model::TPaletteGraphics& PaletteGraphicsService();

/// A colour meant for white paper, moved so that it keeps its distance from the background.
host::TColorRef AdaptColorToBackground(host::TColorRef color, host::TColorRef background);
double RelativeLuminance(host::TColorRef color);
double ContrastRatio(host::TColorRef a, host::TColorRef b);
/// The colour when its contrast with the background is at least 3, else white or black, whichever
/// raises the contrast most (the colour itself when neither does).
host::TColorRef EnsureTextContrast(host::TColorRef color, host::TColorRef background);

void FillRectWithColor(host::TDeviceContext& dc, const host::TRect& rect, host::TColorRef color);
void DrawEtchedLine(TCanvas& canvas, int32_t fromX, int32_t toX, int32_t y);
/// Left and top edges in `topLeft`, right and bottom in `bottomRight`; right and bottom are inside.
void DrawTwoToneFrame(TCanvas& canvas, const host::TRect& rect, TColor topLeft, TColor bottomRight);
void DottedLineH(host::TDeviceContext& dc, int32_t firstX, int32_t lastX, int32_t y, host::TColorRef color);
void DottedLineV(host::TDeviceContext& dc, int32_t x, int32_t firstY, int32_t lastY, host::TColorRef color);
void DrawWavyLine(host::TDeviceContext& dc, int32_t firstX, int32_t lastX, int32_t y, int32_t phaseOrigin,
                  int32_t period, int32_t amplitude, int32_t penWidth, host::TColorRef color);
/// The sample of an underline kind in the canvas's brush colour.
void DrawUnderlineSample(TCanvas& canvas, const host::TRect& rect, int32_t kind, bool centreText);

} // namespace graphics
