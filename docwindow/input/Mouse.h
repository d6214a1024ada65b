#pragma once

// What the mouse code of the document window keeps between a press, the moves and the release:
// the press bookkeeping, the record of the drag a press started and the drag-scrolling state.

#include "host/base/Geometry.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <vector>

namespace model {
class TShape;
class TTableRow;
} // namespace model
namespace layout {
class TCellBox;
class TTableBox;
} // namespace layout

namespace docwindow {

class TRuler;

/// The mouse tools, chosen by the commands MouseNormal to MouseCopyFormat (the tool is the command less
/// MouseNormal).
enum class TMouseTool : uint8_t {
    Normal = 0,
    Hand = 1,
    FormatPainter = 2,
    Magnifier = 3,
    Highlighter = 4,
    FontColour = 5,
    FormatPicker = 6
};

/// The units a selection drag extends by.
enum class TGranularity : uint8_t {
    Characters = 0,
    Sentences = 1,
    Lines = 2,
    Paragraphs = 3,
    Words = 4,
    Cells = 5,
    Columns = 6,
    Rows = 7
};

/// What the status bar tells of a drag of the selection.
enum class TDragStatus : uint8_t { None = 0, Move = 1, Copy = 2, Clip = 3 };

/// The kinds of a table edge drag.
enum class TTableDragKind : uint8_t { MoveHandle = 0, ResizeHandle = 1, CellBorder = 2 };

/// "None" of the points and positions below.
constexpr int32_t NoValue = int32_t(0x80000000);

/// A rectangular (column) selection: the press and the mouse, positions and x in their lines.
struct TBlockSelection {
    model::TDocPosition Start{};
    model::TDocPosition Current{};
    int32_t StartX = 0;
    int32_t CurrentX = 0;
};

/// A drag of floating shapes: moved, resized or their anchor moved.
struct TShapeDrag {
    model::TShape* Shape = nullptr;
    /// 1 top left … 8 bottom right, resizing only.
    int32_t Handle = 0;
    /// Mouse to the grabbed edges (window pixels), or to the shape's top-left on its page (view pixels).
    host::TPoint Offset{};
    /// The drag distance was passed and the old values taken.
    bool Started = false;
    bool FramesShown = false;
    /// The page the shape is positioned on, -1 none yet.
    int32_t Page = -1;
    /// The old and the dragged rectangle, twips on the page.
    host::TRect OldRect{};
    host::TRect NewRect{};
    /// The anchor paragraph and offset found for the dragged place.
    int32_t AnchorParagraph = -1;
    int32_t AnchorOffset = 0;
};

/// A table edge drag: a handle moved or a cell border.
struct TTableDrag {
    TTableDragKind Kind = TTableDragKind::MoveHandle;
    /// 4 left, 5 right, 7 bottom (cell borders).
    uint8_t Border = 0;
    layout::TTableBox* Table = nullptr;
    layout::TCellBox* Cell = nullptr;
    int32_t TablePar = 0;
    /// The press and the guide, view pixels.
    host::TPoint Start{};
    host::TPoint Current{};
    int32_t MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    std::vector<model::TTableRow*> Rows;
    /// The border's position when pressed and as snapped, twips (bottom borders: the row's height).
    int32_t OldValue = 0;
    int32_t NewValue = 0;
    /// The row's top, view pixels (bottom borders).
    int32_t RowTop = 0;
    bool GuideShown = false;
    host::TPoint GuideDrawn{};
};

/// A picture inside the text being resized by one of its handles.
struct TInlineResize {
    model::TShape* Shape = nullptr;
    model::TDocPosition Position{};
    int32_t Handle = 0;
    /// Window pixels.
    host::TRect StartRect{};
    host::TRect Rect{};
    host::TPoint Offset{};
    int32_t MinWidth = 1, MinHeight = 1, MaxWidth = 1, MaxHeight = 1;
    bool FrameShown = false;
};

/// The drag-scrolling state: the last real mouse move of a drag, replayed on each tick.
struct TAutoScrollState {
    /// In the dragged ruler's or the window's coordinates.
    host::TPoint Point{};
    /// MK_LBUTTON, with MK_CONTROL when Ctrl was down.
    uint32_t Keys = 1;
    uint64_t LastMoveTick = 0;
    int32_t Speed = 1;
    TRuler* Ruler = nullptr;
    bool Running = false;
};

/// Everything the mouse code keeps in one window.
struct TMouseState {
    /// The cursor's screen position at the last left press; X NoValue once the drag distance was passed.
    host::TPoint PressScreen{NoValue, NoValue};
    host::TPoint DragStartScreen{};
    uint64_t LastDoubleClickTick = 0;
    host::TPoint LastDoubleClickPoint{};
    TGranularity Granularity = TGranularity::Characters;
    layout::TCellBox* AnchorCell = nullptr;
    model::TDocPosition PressPosition{};
    /// Paragraph NoValue when none.
    model::TDocPosition LastExtension{NoValue, 0, 0, 0};
    /// The word of the last double click.
    model::TDocRange DoubleClickedWord{};
    /// Where the inverted drop caret of a text drag stands; paragraph NoValue when not drawn yet.
    model::TDocPosition DropCaret{NoValue, 0, 0, 0};
    TBlockSelection Block;
    TShapeDrag ShapeDrag;
    TTableDrag TableDrag;
    TInlineResize InlineResize;
    /// A wrap point: the vertex moved (0 or more) or -k to insert on edge k; the point, 0..21600.
    int32_t WrapVertex = -1;
    host::TPoint WrapPoint{};
    TAutoScrollState AutoScroll;
    /// Middle-button scrolling: its origin, screen pixels; where its mark is drawn (window pixels).
    host::TPoint AutoScrollOrigin{};
    host::TPoint MarkCorner{};
    /// The drawn drop caret, window pixels.
    host::TRect DropCaretRect{};
    /// Hand scrolling: the scroll origin and the window point at the press.
    host::TPoint HandOrigin{};
    host::TPoint HandPress{};
    /// The position the context menu's commands read.
    model::TDocPosition ContextPosition{};
    /// The cursor chosen last (the application's numbers), -1 none.
    int32_t Cursor = -1;
    /// The drag status shown.
    TDragStatus DragStatus = TDragStatus::None;
    /// A drag out of the window came back and was dropped on it.
    bool DroppedOnItself = false;
};

/// The program's mouse tool (one for every window).
TMouseTool MouseTool();
void SetMouseTool(TMouseTool tool);
/// What a command MouseNormal to MouseCopyFormat does to the tool: its tool, or the normal one when it is
/// already chosen.
void ChooseMouseTool(int32_t command);

/// The drag-scrolling step for an overshoot (pixels): d × 5 / 9, rounded.
int32_t AutoScrollStep(int32_t overshoot);
/// The middle-button step of one axis: the scroll a tick adds for the cursor's offset from the
/// origin (pixels), 0 within 16 pixels.
int32_t MiddleButtonStep(int32_t offset);

} // namespace docwindow
