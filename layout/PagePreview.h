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

/// Where page numbers go: in the headers at the top ("Haut de page (en-tête)") or in the footers
/// at the bottom ("Bas de page (pied de page)").
enum class TPageNumberPosition : uint8_t { Top = 0, Bottom = 1 };
/// How page numbers line up; inside and outside alternate between odd and even pages.
enum class TPageNumberAlign : uint8_t { Left = 0, Center = 1, Right = 2, Inside = 3, Outside = 4 };

/// Where a page number stands on the schematic page.
struct TPageNumberMark {
    TPageNumberPosition Position = TPageNumberPosition::Top;
    TPageNumberAlign Alignment = TPageNumberAlign::Left;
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
