#pragma once

// Painting of laid-out lines, boxes and pages: the state one paint of a
// document shares, the options painting reads, and the painters' entry points.

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"
#include "host/gdi/TRegion.h"
#include "layout/Caret.h"

#include <array>
#include <climits>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {
class TDeviceContext;
}
namespace model {
class TDoc;
class TLine;
class TShape;
struct TShapePaint;
class TCompoundFragment;
} // namespace model

namespace graphics {
class TServiceBitmap;
} // namespace graphics

namespace layout {

class TBox;
class TPage;
struct TSplitView;
struct TShownLines;

/// Which layers of a line a painter call draws.
namespace PaintPass {
enum : uint8_t { Under = 1, Text = 2, Over = 4, All = 7 };
}

/// The options painting reads. The options holder keeps them up to date; tests set them.
struct TPaintSettings {
    /// "Afficher les marques de mise en forme".
    bool ShowMarks = false;
    /// Spaces show as "·" while marks are visible.
    bool DottedSpaces = false;
    /// Squares beside paragraphs with keep, page-break or line-number properties.
    bool ShowParagraphPropertyMarks = false;
    bool ShowBookmarks = false;
    /// "Champs avec trame" as the options keep it: 0 "Jamais", 1 "à l'affichage des marques de mise en
    /// forme", 2 "Toujours" (not in print preview).
    int32_t FieldShading = 2;
    bool ShadeFieldsWhenPrinting = false;
    bool ShowGridlines = true;
    bool ShowMarginLimits = false;
    bool ThickMarginLimits = false;
    /// Spotlight bits: 0x1 blur, 0x2..0x10 dim levels, 0x20 paragraph, 0x40 centred.
    uint8_t SpotlightOptions = 0;
    int32_t SpotlightMinHeight = 0;
    /// Text outside the spotlight is painted without dimming.
    bool SpotlightKeepsTextUndimmed = false;
    bool SpotlightDialogOpen = false;
    /// Spell checking as you type with mistakes underlined: waves under the marks, on screen.
    bool SpellingWaves = false;
    /// Split view: the inactive pane is darkened.
    bool DimInactivePane = false;
};
TPaintSettings& PaintSettings();

/// What one paint of a document shares between the view, box and line painters.
/// Regions are window client pixels.
struct TDocPaint {
    uint8_t PassBits = 0;
    /// Smallest top and largest bottom (pixels) of the lines painted under the text.
    int32_t PaintedTop = INT32_MAX;
    int32_t PaintedBottom = INT32_MIN;
    /// Painting straight onto a device context (previews, printing), not into the service bitmap.
    bool Direct = false;
    /// Painting for a printer or a PDF (no marks, no editing aids).
    bool Printing = false;
    host::TDeviceContext* DC = nullptr;
    graphics::TServiceBitmap* Bitmap = nullptr;
    std::optional<host::TRegion> Invalid;
    /// Selection, alternate highlight, word occurrences, find results.
    std::array<host::TRegion, 4> Overlays;
    int32_t CurrentOverlay = 0;
    /// The ranges of overlays 2 and 3 for this paint, asked of the overlay source when it starts
    /// (nullptr: none).
    std::array<const model::TCompoundFragment*, 4> OverlayRanges{};
    std::optional<host::TRegion> ShapeFrames;
    std::optional<host::TRegion> Update;
    /// The page's left edge, for underline patterns that line up across runs.
    int32_t PatternOrigin = 0;
    /// The colour of the paper under the text.
    host::TColorRef PageColor = 0xFFFFFF;
    /// The label of an edited header or footer: which page, when one is edited.
    int32_t EditedHeaderFooterPage = -1;
    model::TShape* WrapPolygonShape = nullptr;
    /// The caret's top-left point (view pixels) and shape, as last computed.
    host::TPoint CaretPoint{};
    TCaretGeometry CaretShape{};
    /// The panel preview's state, made by its first start.
    std::shared_ptr<void> Preview;
    /// A deferred redraw: pending, when it was asked for (GetTicks) and after how many milliseconds.
    bool RedrawPending = false;
    int32_t RedrawAskedAt = 0;
    int32_t RedrawDelay = 0;
    /// The heading the mouse rests on (its outline box shows), -1 none.
    int32_t HoveredHeading = -1;
    /// The split members, made on first use.
    std::shared_ptr<TSplitView> Split;
    /// Counts the layouts of pages the view showed; the count when the window last showed the
    /// whole view as laid out (its pixels follow the layout while the two are equal).
    uint32_t VisibleLayoutChanges = 0;
    uint32_t ShownLayoutChanges = 1;
    /// What the window showed then.
    std::shared_ptr<const TShownLines> Shown;
};
/// The document's painting state, made on first use.
TDocPaint& DocPaint(model::TDoc& doc);

/// Adds a rectangle to the current overlay region, cut to the paint's clip.
void AddOverlayRect(model::TDoc& doc, const host::TRect& rect);
/// Adds a rectangle to the update region of a partial repaint.
void AddUpdateRect(model::TDoc& doc, const host::TRect& rect);

/// Paints one laid-out line whose box's content starts at x (window pixels) and whose top is y.
void PaintParagraph(model::TLine& line, host::TDeviceContext& dc, int32_t x, uint8_t passBits, int32_t y);

/// Paints a box and its subtree at (x, y); with `fragment` only the lines it touches.
void PaintBox(TBox& box, host::TDeviceContext& dc, int32_t x, int32_t y,
              const model::TCompoundFragment* fragment);

/// On screen, over a page painted at (x, y): the handles of the table under the mouse or caret
/// and the feedback of a table border being dragged (the document window's table state).
void PaintTableHandles(model::TDoc& doc, TDocPaint& paint, host::TDeviceContext& dc, TPage& page, int32_t x,
                       int32_t y);
/// On screen: the anchor symbol of the selected floating shapes, inverted into the page.
void PaintAnchorMarker(model::TDoc& doc, host::TDeviceContext& dc, TPage& page, int32_t x, int32_t y);

/// Fills a rectangle on the paint's target: the service bitmap's pixels on screen, the device
/// context's brush when painting directly.
void PaintFill(model::TDoc& doc, const host::TRect& rect, host::TColorRef color);

/// The label of a page's header (0) or footer (1) while headers and footers are edited.
std::u16string HeaderFooterLabel(model::TDoc& doc, TPage& page, int which);
/// The page shows a header (0) or footer (1) that is none of its own section's slots.
bool HeaderFooterInherited(const TPage& page, int which);
/// Paints a shape's picture; one that fails to draw leaves its place empty.
void PaintShapePicture(model::TShape& shape, const model::TShapePaint& paint);

/// Labels of the break marks, by section break kind; -1 a page break, -2 a column break.
std::u16string_view BreakMarkLabel(int32_t breakKind);
/// Spelling waves, screen pixels: the top row's distance below the baseline, the period, the
/// amplitude and the rows; the colour of marks whose kind names none.
struct TSpellingWave {
    static constexpr int32_t Offset = 2;
    static constexpr int32_t Period = 4;
    static constexpr int32_t Amplitude = 1;
    static constexpr int32_t Rows = 1;
    static constexpr host::TColorRef Color = 0x0000FF;
};

/// The side of a heading's outline box, screen pixels (odd, so that its bars are centred).
constexpr int32_t OutlineBoxSize = 9;

/// The strike-through bar's offset below the run's top, in hundredths of the ascent: single, double.
constexpr int32_t StrikeOffsetPercent[2] = {60, 50};

} // namespace layout
