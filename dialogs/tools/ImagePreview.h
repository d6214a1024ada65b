#pragma once

// The window that shows a picture enlarged: sizeable and captioned with its zoom, or borderless and
// maximised with scroll bars. The sizes are worked out by the functions below, free of any window.

#include "host/base/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class TForm;
}

namespace dialogs {

/// The extra border on each side of the picture in the sizeable window.
constexpr int32_t ImagePreviewBorder = 3;
/// The narrowest client area of the sizeable window.
constexpr int32_t ImagePreviewMinClientWidth = 120;

/// The factor a picture is shrunk by to fit in `room`: at least 1 (never enlarged).
double PreviewShrinkFactor(host::TSize picture, host::TSize room);

/// How the sizeable window opens.
struct TImagePreviewStart {
    double Factor = 1;      ///< the shrink factor
    host::TSize Client;     ///< the client size
    bool Maximised = false; ///< the picture had to shrink
};
/// The opening size: the picture fits the screen less the window frame (`frame`: what the window adds
/// to its client area) and 50 pixels each way, never enlarged; the client is that plus the border,
/// at least 120 pixels wide. An empty picture gives the narrowest window.
TImagePreviewStart ImagePreviewStartSize(host::TSize picture, host::TSize screen, host::TSize frame);

/// "Zoom %d%%" for an image `shownWidth` pixels wide of a picture `pictureWidth` wide.
std::u16string ImagePreviewZoomCaption(int32_t shownWidth, int32_t pictureWidth);

/// The edge or corner of the window being dragged.
enum class TSizingEdge : uint8_t { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
/// The window rectangle that keeps the picture's proportions while `edge` is dragged to `dragged`: a
/// side edge sets the scale from the width, the top or bottom edge from the height, a corner takes the
/// larger of the two; the client is never narrower than 120 pixels and the window never larger than
/// `maxTrack` (the scale is then the smaller one both limits allow). The edges opposite the dragged
/// ones stay where they are.
host::TRect ProportionalSizingRect(const host::TRect& dragged, TSizingEdge edge, host::TSize picture,
                                   host::TSize frame, host::TSize maxTrack);

/// Where the image goes in `area`: the largest rectangle with the picture's proportions, centred (at
/// least one pixel each way). An empty picture takes the whole area.
host::TRect ProportionalImageRect(host::TSize picture, const host::TRect& area);

/// A scroll position after a key in the borderless view: Page Up and Home go to 0, Page Down and End
/// to `maxPosition`, the arrows of the bar's direction move by `step`; nothing for other keys.
std::optional<int32_t> ImagePreviewScrollKey(uint16_t key, bool vertical, int32_t position,
                                             int32_t maxPosition, int32_t step);

} // namespace dialogs
