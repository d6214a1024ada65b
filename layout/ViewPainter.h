#pragma once

// The view painter: what the document window shows, painted into the service
// bitmap and copied to the window, or straight onto a device context for
// previews and printing; the redraw entry points the layers below call.

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

namespace host {
class TDeviceContext;
class TRegion;
} // namespace host
namespace model {
class TCompoundFragment;
class TDoc;
struct TDocPosition;
} // namespace model

namespace graphics {
class TServiceBitmap;
} // namespace graphics

namespace layout {

/// Paints documents' views through one service bitmap: the one it is given, else one of its
/// own made at the first paint. Layout paints through the program's painter; tests may make
/// their own to paint into a bitmap of theirs.
class TViewPainter final {
public:
    explicit TViewPainter(graphics::TServiceBitmap* bitmap = nullptr);
    ~TViewPainter();
    TViewPainter(const TViewPainter&) = delete;
    TViewPainter& operator=(const TViewPainter&) = delete;

    /// Paints the visible pages. `dc` nullptr: the window's own context. With `fragment` only
    /// the lines it touches are painted and only the changed bands are copied. A paint asked
    /// for while one runs is kept and painted when the running one ends.
    void PaintView(model::TDoc& doc, host::TDeviceContext* dc, const model::TCompoundFragment* fragment);
    /// Sets the region the next paint is limited to (window client pixels); it adds up until then.
    void Invalidate(model::TDoc& doc, const host::TRect& rect);
    bool IsPainting() const { return m_painting; }
    /// The bitmap to paint into from now on (nullptr: one of its own); not owned.
    void SetBitmap(graphics::TServiceBitmap* bitmap) { m_given = bitmap; }
    graphics::TServiceBitmap& Bitmap();
    /// The program-wide flag of dialogs that paint a preview document through the view painter.
    bool DialogPreview = false;
    /// Set when a paint had to paginate; the idle handler refreshes the windows and clears it.
    bool PagesChanged = false;
    /// The number of paints run (a pending paint counts).
    int32_t PaintCount = 0;

    /// Paints the visible pages and refreshes the window's rulers and scroll bars.
    void Redraw(model::TDoc& doc);
    /// Repaints the whole view (the window is invalidated and painted).
    void RepaintView(model::TDoc& doc);
    /// Repaints the band of the view across the placed lines of paragraphs `first` to `last`
    /// (their lines kept their places), from the line of `firstOffset` in the first to that of
    /// `lastOffset` in the last; the whole view when one of them is not placed.
    void RepaintParagraphs(model::TDoc& doc, int32_t first, int32_t last, int32_t firstOffset = 0,
                           int32_t lastOffset = INT32_MAX);
    /// Asks for a redraw `delay` milliseconds from `now` (GetTicks); 0 or less: the next idle moment.
    void ScheduleRedraw(model::TDoc& doc, int32_t delay, int32_t now);
    /// The timer's turn: redraws the document when its deferred redraw is due; true when it did.
    bool RunDueRedraw(model::TDoc& doc, int32_t now);
    /// After an arrangement while the caret follows changes: the caret point is
    /// recomputed and, when the window has the focus, the system caret placed.
    void PlaceCaretAfterArrangement(model::TDoc& doc);
    /// Lays out and paginates until the position's paragraph is placed; fills
    /// the position's page and line. `preferEarlierLine` picks the line before
    /// when the offset starts a line.
    void EnsureLayoutAtPosition(model::TDoc& doc, model::TDocPosition& position, bool preferEarlierLine);
    /// Lays the pages out around the caret.
    void EnsureLayoutAtCaret(model::TDoc& doc);
    /// Discards every line and page and lays out again around the caret.
    void RelayoutAll(model::TDoc& doc);
    /// Ends a split view of the document.
    void CloseSplitView(model::TDoc& doc);
    bool IsSplitViewOn(const model::TDoc& doc) const;
    /// After the window's contents scrolled: paints only the strip the move
    /// uncovered (window pixels) and shows it at once.
    void PaintUncoveredStrip(model::TDoc& doc, const host::TRect& strip);
    /// Width of the style-name band of the draft view, pixels.
    int32_t DraftStyleAreaWidth(const model::TDoc& doc) const;

    // The split view.
    /// Turns the split on or off.
    void ToggleSplitView(model::TDoc& doc);
    /// Exchanges the places of the two panes; the live view keeps its state.
    void SwapSplitPanes(model::TDoc& doc);
    /// Paints the picture of the other pane into the pane bitmap.
    void PaintInactivePane(model::TDoc& doc);
    /// Makes the other pane live; with `keepSelection` the selection and caret stay.
    void SwitchSplitViewPane(model::TDoc& doc, bool keepSelection);
    /// Before a jump to a link target: with the follow-links option the jump happens in the other pane.
    void SyncSplitViewPane(model::TDoc& doc);

private:
    void PaintOnce(model::TDoc& doc, host::TDeviceContext* dc, const model::TCompoundFragment* fragment);
    void PaintOverlays(model::TDoc& doc);
    /// True when it scrolled the view to centre the spot: a whole paint must follow.
    bool PaintSpotlight(model::TDoc& doc, const model::TCompoundFragment* fragment);

    graphics::TServiceBitmap* m_given = nullptr;
    std::unique_ptr<graphics::TServiceBitmap> m_own;
    bool m_painting = false;
    /// The paint stays in the bitmap (the other pane's picture), copied nowhere.
    bool m_keepInBitmap = false;
    /// A paint asked for during a paint: the document and the region it should cover.
    model::TDoc* m_pendingDoc = nullptr;
    bool m_pendingWhole = false;
};

/// The program's view painter, which layout paints through.
TViewPainter& ProgramViewPainter();

/// Tints one rectangle of an overlay (window pixels) in the service bitmap: k 0 every pixel,
/// 1 diagonal stripes, 2 and 3 a checkerboard; `scroll` anchors the pattern to the document.
void TintOverlayRect(graphics::TServiceBitmap& bitmap, const host::TRect& rect, int k,
                     host::TColorRef highlight, bool dark, host::TPoint scroll);
/// Greys the pixels of a row range outside the band (window pixels) at a dim level 0..4, with
/// or without blur; `right` is the page area's right edge.
void DimOutsideBand(graphics::TServiceBitmap& bitmap, const host::TRect& band, int32_t firstRow,
                    int32_t lastRow, int32_t right, int level, bool blur);

} // namespace layout
