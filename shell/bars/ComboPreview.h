#pragma once

// The preview beside the open list of the style, font and size boxes of the command bars: the
// highlighted item drawn as it would look, in a window that grows to fit it.

#include "host/base/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace graphics {
class TCanvas;
}
namespace model {
class TDoc;
}
namespace platform {
class TAdvComboBox;
}

namespace shell {

/// What a preview shows: a text in a font, size and style.
struct TComboPreviewSample {
    std::u16string Text;
    /// Empty: the interface font.
    std::u16string Font;
    int32_t Points = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

/// The font size of a font box's sample, in points.
constexpr int32_t FontPreviewPoints = 14;
/// The largest size a size box's sample is drawn at, in points.
constexpr int32_t MaxSizePreviewPoints = 72;
/// At most this many characters of a sample.
constexpr size_t MaxPreviewCharacters = 256;

/// The sample of the box of `command` (style, font or size) for the item `value` (its text; for
/// the size box a size in half points in `halfPoints`, 0 when the text is to be read), drawn as at
/// the document's selection. An empty text: no preview for that box or value.
TComboPreviewSample ComboPreviewSample(int32_t command, std::u16string_view value, int32_t halfPoints,
                                       const model::TDoc* doc);
/// The size of the preview window for a text of `text` pixels: 20 more each way, at most a third of
/// the screen high and never wider than the screen.
host::TSize ComboPreviewSize(host::TSize text, const host::TRect& screen);
/// Draws the sample into `rect`, 10 pixels in from the left and centred vertically.
void PaintComboPreview(graphics::TCanvas& canvas, const host::TRect& rect, const TComboPreviewSample& sample);
/// The size the sample's text takes.
host::TSize MeasureComboPreview(graphics::TCanvas& canvas, const TComboPreviewSample& sample);

/// Whether the boxes show previews (the bars' setting).
void SetComboPreviewsOn(bool on);
bool ComboPreviewsOn();
/// Gives a bar's style, font or size box its preview window (owned by the box, shown while its
/// list is open and previews are on); nothing for the other boxes.
void AttachComboPreview(platform::TAdvComboBox& box, int32_t command);

} // namespace shell
