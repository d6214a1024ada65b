#pragma once

// Repainting after an edit laid pages out again: the lines the window shows that came back
// unchanged, in place or moved by whole lines, keep their pixels (moved ones are moved in the
// window); only the rest of the view is painted.

#include "host/base/Geometry.h"

#include "host/gdi/TRegion.h"

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TLine;
class TPar;
} // namespace model

namespace layout {

class TBox;

/// One line as the window shows it.
struct TShownLine {
    const model::TLine* Line = nullptr;
    uint32_t Serial = 0;
    const model::TPar* Paragraph = nullptr;
    int32_t First = 0, Count = 0;
    int32_t Page = 0;
    const TBox* Box = nullptr;
    /// Its place among the lines its box shows.
    int32_t Slot = 0;
    /// Its pixels may be moved: neither the first nor the last of its box, on a page without
    /// shapes or tables, its rows (with the painters' tolerance) shared with no other box or page.
    bool Keepable = false;
    /// Its paragraph has neither borders nor shading, and it is no dropped capital: its band's
    /// height (which rounding may change as it moves) makes no difference to its pixels.
    bool Plain = false;
    /// Window pixels: the left of its box's content, its box's width, its top and bottom rows.
    int32_t Left = 0, Width = 0, Top = 0, Bottom = 0;
    /// A digest of all its pixels depend on but its place (its content, formats, widths and
    /// marks); 0 when they depend on more (fields, notes, shapes, a list label).
    uint64_t Look = 0;
    /// The part of it its content and widths make (kept from one view to the next).
    uint64_t Content = 0;
};

/// An edit of one paragraph's text: its positions `From` to `OldEnd` before it are `From` to
/// `NewEnd` after it. Lines of that paragraph outside them are found again by their look even
/// when they were broken anew.
struct TEditedLines {
    const model::TPar* Paragraph = nullptr;
    int32_t From = 0, OldEnd = 0, NewEnd = 0;
};

/// A page or a box of a page as the window shows it (window pixels).
struct TShownBox {
    int32_t Page = 0;
    uint8_t Kind = 0, Role = 0;
    uint32_t Flags = 0;
    host::TRect Rect{};
};

/// What the view shows of the visible pages: pages and boxes, then lines, in page and box order.
/// `Usable` is false when the view shows more than that (selection, spotlight, marks of the
/// find, margin guides, a split view, a preview), or when its pixels may lag behind the layout.
struct TShownLines {
    bool Usable = false;
    host::TPoint Scroll{};
    host::TRect Area{};
    /// The pages laid out or known to be there.
    int32_t PageCount = 0;
    std::vector<TShownBox> Boxes;
    std::vector<TShownLine> Lines;
    /// Pages whose shapes or tables paint over and around their lines.
    std::vector<int32_t> BusyPages;
};

/// What the window shows, as remembered when it last showed the whole view as laid out (lines
/// are read then, never after, when an edit may have freed them); not usable when the layout of
/// the visible pages changed since.
TShownLines ShownLines(model::TDoc& doc);
/// Whether the lines remembered are what the window shows of the view as laid out now.
bool ShowsViewAsLaidOut(model::TDoc& doc);
/// The window shows the whole view as laid out now: remembers it.
void RememberShownLines(model::TDoc& doc);

/// The rows of the window (client pixels) whose pixels an edit leaves as they were, moved by
/// `Shift` rows: `Top` to `Bottom` before the move.
struct TKeptRows {
    int32_t Top = 0, Bottom = 0, Shift = 0;
};

/// The rows to move from `before` to `after`: runs of lines found again (the same line, or one of
/// the edited paragraph that looks the same; same place in their box, consecutive before and after) shifted
/// alike, all the way most moved rows went; each run less the painters' tolerance at its ends. Sorted in the
/// order their moves can be made one after another.
std::vector<TKeptRows> RowsToMove(const TShownLines& before, const TShownLines& after,
                                  const TEditedLines& edited = {});

/// The rows of the view (full width, client pixels) where what is shown changed from `before` to
/// `after`: pages, boxes and lines found in one and not the other, with the painters' tolerance;
/// the headers and footers of pages where anything changed; pages with shapes or tables whole.
host::TRegion ChangedRows(const TShownLines& before, const TShownLines& after,
                          const TEditedLines& edited = {});

/// After an edit laid the pages out again: moves the kept rows in the window, paints the rest of
/// the view and returns true; false when nothing can be kept (the caller repaints).
bool RepaintAroundKeptLines(model::TDoc& doc, const TShownLines& before, const TEditedLines& edited = {});

/// Pages from `fromPage` were laid out again: when the view shows any of them, its pixels lag
/// behind the layout until the view is painted whole.
void NoteVisibleLayoutChange(model::TDoc& doc, int32_t fromPage);

} // namespace layout
