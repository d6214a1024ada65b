#pragma once

// The small schematic picture of a page that the page setup, columns,
// page-number and envelope dialogs show, and the rescaling of explicit column
// widths to a text width.

#include "host/base/Geometry.h"

#include <cstdint>

namespace model {
struct TPageParams;
struct TSectionFormat;
enum class TApplyTo : int32_t;
} // namespace model

namespace graphics {
class TCanvas;
} // namespace graphics

namespace layout {

/// Where a page number stands: position 0 top ("Haut de page (en-tête)"), 1
/// bottom ("Bas de page (pied de page)"); alignment 0 left, 1 centred, 2 right,
/// 3 inside, 4 outside.
struct TPageNumberMark {
    uint8_t Position = 0;
    uint8_t Alignment = 0;
};

/// The envelope dialog's address blocks: left and top offsets in hundredths
/// of a percent (0..10000) of the envelope's width and height.
struct TEnvelopeMarks {
    int32_t DeliveryLeft = 0;
    int32_t DeliveryTop = 0;
    int32_t ReturnLeft = 0;
    int32_t ReturnTop = 0;
    bool OmitReturn = false;
};

/// Bits of PaintPagePreview's flags.
namespace PreviewFlag {
enum : uint32_t { Outline = 1, Envelope = 2 };
}

/// Paints the picture into the rectangle (pixels) of the canvas. With a section
/// format the columns are drawn and mirroring is ignored; `envelope` serves the
/// envelope picture (flag Envelope).
void PaintPagePreview(graphics::TCanvas& canvas, const host::TRect& rect, const model::TPageParams& setup,
                      const model::TSectionFormat* format, const TPageNumberMark* mark,
                      model::TApplyTo applyTo, uint32_t flags, const TEnvelopeMarks* envelope = nullptr);

/// Rescales a format's explicit column widths so that they and the spaces
/// between them fill the page setup's text width; widths that sum to 0 stay.
void FitColumnWidths(model::TSectionFormat& format, const model::TPageParams& setup);
/// The same against a text width in twips.
void FitColumnWidths(model::TSectionFormat& format, int32_t textWidth);

} // namespace layout
