#pragma once

// What pagination, the view geometry and the view services ask of painting
// and the caret (built above the box tree in this library, and installed into
// layout's registry when it exists).

#include "host/base/Geometry.h"

#include <cstdint>

namespace model {
class TDoc;
struct TDocPosition;
} // namespace model

namespace layout {

/// Redrawing the view, placing the caret and relaying out around it, and the
/// split view. The painting code installs it; without it nothing is painted
/// and the caret is not placed.
class TViewPainting {
public:
    virtual ~TViewPainting();

    /// Paints the visible pages and refreshes the window's rulers and scroll bars.
    virtual void Redraw(model::TDoc& doc) = 0;
    /// Repaints the whole view (the window is invalidated and painted).
    virtual void RepaintView(model::TDoc& doc) = 0;
    /// After an arrangement while the caret follows changes: the caret point is
    /// recomputed and, when the window has the focus, the system caret placed.
    virtual void PlaceCaretAfterArrangement(model::TDoc& doc) = 0;
    /// Lays out and paginates until the position's paragraph is placed; fills
    /// the position's page and line. `preferEarlierLine` picks the line before
    /// when the offset starts a line.
    virtual void EnsureLayoutAtPosition(model::TDoc& doc, model::TDocPosition& position,
                                        bool preferEarlierLine) = 0;
    /// Lays the pages out around the caret.
    virtual void EnsureLayoutAtCaret(model::TDoc& doc) = 0;
    /// Discards every line and page and lays out again around the caret.
    virtual void RelayoutAll(model::TDoc& doc) = 0;
    /// Ends a split view of the document.
    virtual void CloseSplitView(model::TDoc& doc) = 0;
    virtual bool IsSplitViewOn(const model::TDoc& doc) const = 0;
    /// After the window's contents scrolled: paints only the strip the move
    /// uncovered (window pixels) and shows it at once.
    virtual void PaintUncoveredStrip(model::TDoc& doc, const host::TRect& strip) = 0;
    /// Width of the style-name band of the draft view, pixels.
    virtual int32_t DraftStyleAreaWidth(const model::TDoc& doc) const = 0;
};

} // namespace layout
