#pragma once

// The caret: its shape from the caret options and the typing font, its point
// from the line layout, the rectangle kept in view, and scrolling to show an
// area with a choice of placements.

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <cstdint>

namespace host {
class TDibSection;
}
namespace model {
class TCompoundFragment;
class TDoc;
struct TDocPosition;
} // namespace model

namespace layout {

class TSharedFont;

/// Bits of the caret options' flags.
namespace caretoption {
/// Round dots at both ends of the caret.
constexpr uint8_t RoundDots = 1;
} // namespace caretoption

/// The caret options ("Options du curseur de texte"), as the options holder pushes them down.
struct TCaretOptions {
    /// `caretoption` bits.
    uint8_t Flags = 0;
    int32_t InsertWidth = 0; ///< pixels, 0 the default
    /// 0xFFFFFF: the default caret, which inverts the page.
    host::TColorRef InsertColor = 0xFFFFFF;
    int32_t OvertypeWidth = 0;
    host::TColorRef OvertypeColor = 0xFFFFFF;
    int32_t DotSize = 3; ///< 1 to 9
    host::TColorRef DotColor = 0x0000FF;
    /// "Curseurs et pointeurs de souris en italique".
    bool ItalicCaret = true;
};
TCaretOptions& CaretOptions();
/// Typing overwrites ("Refrappe"): the caret takes the overtype width and colour.
/// Stays a global: the caret's drawing state, set by the commands and read when painting.
bool& CaretOvertypeMode();

/// The caret's size and the point of it that sits on the caret position, pixels.
struct TCaretGeometry {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t HotX = 0;
    int32_t HotY = 0;
};

/// Flags of MakeCaretShape.
namespace caretshape {
constexpr uint32_t Draw = 1, Overtype = 2, DocumentDots = 4;
}

/// The default caret width: 2 pixels at 96 dots per inch, scaled to the screen.
int32_t DefaultCaretWidth();
/// Computes the caret's geometry for a font (small capitals: the font is the reduced one) and,
/// with caretshape::Draw, draws it into the caret bitmap: the complement of the caret colour,
/// so that an exclusive-or blit shows the colour on white paper.
void MakeCaretShape(const TCaretOptions& options, const TSharedFont& font, bool smallCaps, uint32_t flags,
                    TCaretGeometry& out);
/// The bitmap of the last drawn caret shape.
host::TDibSection& CaretBitmap();

/// The caret's top-left point in view pixels from its line and the typing font; false when
/// the caret's line is not laid out. Sets the document's caret point and shape.
bool ComputeCaretPoint(model::TDoc& doc);
/// Selects a saved fragment's ranges again (clears the selection when it holds none); the selection
/// is widened to whole table parts when asked.
void SelectSavedFragment(model::TDoc& doc, const model::TCompoundFragment& fragment, bool adjustToTables);
/// Puts the caret at a saved position (in the last paragraph when past the end, on the first line of
/// its paragraph when asked), lays the document out around it and computes its point.
void PlaceSavedCaret(model::TDoc& doc, const model::TDocPosition& position, bool firstLine);
/// The caret's point and geometry as last computed.
host::TPoint CaretPoint(model::TDoc& doc);
TCaretGeometry CaretShape(model::TDoc& doc);
/// The caret's rectangle grown by 14 pixels left and right and 2 above and below.
host::TRect CaretRect(model::TDoc& doc);
/// The caret rectangle lies wholly inside the window's view of the document.
bool IsCaretVisible(model::TDoc& doc);
/// The scroll origin that brings an area (view pixels) into view with a placement: 1 keeps it
/// at or above the middle, 2 near the top, 3 a fifth further sideways, others just inside.
host::TPoint ComputeScrollToShow(model::TDoc& doc, const host::TRect& area, int placement);
/// Scrolls so that the caret shows (placements 0 to 7).
void ScrollCaretIntoView(model::TDoc& doc, int placement);

} // namespace layout
