#pragma once

#include "host/gdi/GdiTypes.h"

#include "host/base/Geometry.h"

#include <array>
#include <cstdint>

namespace graphics {
class TCanvas;
}

// The interface colours and metrics that the application shell computes and the controls only read.
// The shell sets them when the colour mode is applied and when the screen's resolution is known;
// until then they hold the light mode's colours and the metrics at 96 dots per inch.

namespace platform {

/// The colours of the current colour mode.
struct TInterfaceColors {
    host::TColorRef Face = 0xFFFFFF;  ///< background of panels and of the program's own controls
    host::TColorRef Track = 0xE5E5E5; ///< the face darkened to 90 % (light) or raised (dark)
    /// 0 text, 1 grey, 2 highlighted text, 3 highlight, 4 link, 5 hovered link, 6 grey.
    std::array<host::TColorRef, 7> Ui{};
    host::TColorRef Mark = 0;       ///< marks a selected node's ancestors
    host::TColorRef FrameBrush = 0; ///< frames of panels and tree views
    bool Dark = false;
};

/// True when each of red, green and blue is at most 80.
bool IsDarkColour(host::TColorRef colour);
/// The face colour the command bars derive from a dark interface colour; other colours unchanged.
host::TColorRef FaceColourOf(host::TColorRef colour);
/// The colours of a mode whose base interface colour is `uiColour` (dark when it is dark).
TInterfaceColors InterfaceColorsFor(host::TColorRef uiColour);
const TInterfaceColors& InterfaceColors();
void SetInterfaceColors(const TInterfaceColors& colors);

/// Interface metrics in pixels (values at 96 dots per inch in the defaults).
struct TInterfaceMetrics {
    int32_t SmallMargin = 2;
    int32_t PaddingUnit = 5;
    int32_t TextPadding = 8;
    int32_t SpacingUnit = 4;
    int32_t LeftMargin = 8;
    int32_t Indent = 12;
    int32_t WideIndent = 22;
    int32_t ExpanderBox = 9;
    int32_t CheckBox = 13;
    int32_t CheckGap = 5;
    int32_t LineWidth = 1;
    int32_t Gap = 4;
    int32_t EdgeWidth = 2;   ///< the standard edge (the grip band of side panels)
    int32_t HintPadding = 8; ///< twice the base spacing
    int32_t HalfLineWidth() const { return LineWidth / 2; }
    int32_t DoubleLineWidth() const { return 2 * LineWidth; }
};

/// The base metrics scaled to a screen of `dpi` dots per inch.
TInterfaceMetrics ScaledInterfaceMetrics(int32_t dpi);
const TInterfaceMetrics& InterfaceMetrics();
void SetInterfaceMetrics(const TInterfaceMetrics& metrics);

/// The parts of the interface the personalisation wizard makes blink, one bit each: while its bit is
/// set a part's painting ends with the red frame of PaintBarHighlightFrame.
namespace HighlightBits {
constexpr uint32_t Toolbars = 1, DocumentBar = 2, ControlBoards = 4, Rulers = 8;
}
uint32_t InterfaceHighlight();
/// Only the bits: the shell repaints the parts.
void SetInterfaceHighlight(uint32_t bits);
/// The red frame (0x0000FF) of a part that blinks: two pixels at 96 dots per inch, scaled to `dpi`,
/// drawn as nested one-pixel rectangles just inside `rect`.
void PaintBarHighlightFrame(graphics::TCanvas& canvas, const host::TRect& rect, int32_t dpi);

} // namespace platform
