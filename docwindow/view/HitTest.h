#pragma once

// What lies under a point of the document window: one record that every
// mouse handler, hint, cursor, context menu and some keys decide by.

#include "host/base/Geometry.h"
#include "model/TDocPosition.h"

#include <cstdint>

namespace model {
class TField;
class TPar;
class TShape;
class TTableRow;
} // namespace model
namespace layout {
class TBox;
class TCellBox;
class TTableBox;
} // namespace layout

namespace docwindow {

/// The marker that offers to insert a table row (kind 1) or column (kind 2).
struct TTableInsertMarker {
    int32_t Kind = 0;
    host::TRect Rect{};
    int32_t TablePar = 0;
    model::TTableRow* TargetRow = nullptr;
    model::TTableRow* Row = nullptr;
    int32_t LineWidth = 0;
    int32_t Edge = 0;
};

/// Everything under a point at once, view pixels unless said otherwise. Cleared before each test.
struct TDocHitInfo {
    layout::TBox* Box = nullptr;
    layout::TBox* TextBox = nullptr;
    /// Paragraph 0x80000000 when none; page -1 when the point is on no page.
    model::TDocPosition CaretPos{};
    model::TPar* HeadingPar = nullptr;
    uint8_t InSelectionMargin = 0;
    uint8_t OverSelection = 0;
    uint8_t OverWebAddress = 0;
    uint8_t OverInlineObject = 0;
    int32_t LineX = 0;
    /// Offset 0x80000000 when the character cannot be picked.
    model::TDocPosition LeftCharPos{};
    model::TDocSpan WebAddress{};
    uint8_t InLineHeight = 0;
    uint8_t InLineText = 0;
    uint8_t PictureHandle = 0;
    uint8_t OnListNumber = 0;
    model::TShape* Picture = nullptr;
    model::TDocPosition CharPos{};
    host::TRect PictureRect{};
    uint8_t OnHeadingButton = 0;
    uint8_t InPageGap = 0;
    uint8_t OnTableMoveGrip = 0;
    uint8_t OnTableResizeGrip = 0;
    layout::TTableBox* Table = nullptr;
    uint8_t OnCellStrip = 0;
    uint8_t OnColumnStrip = 0;
    uint8_t OnRowStrip = 0;
    /// 4 left border, 5 right border, 7 bottom border, 0 none.
    uint8_t CellBorder = 0;
    uint8_t OutsideSpotlight = 0;
    uint8_t OnAnchorMark = 0;
    uint8_t ShapeHandle = 0;
    model::TShape* HandleShape = nullptr;
    host::TPoint GripOffset{};
    layout::TCellBox* Cell = nullptr;
    layout::TCellBox* BorderBox = nullptr;
    TTableInsertMarker InsertMarker{};
    model::TField* NoteRefMark = nullptr;
    model::TField* NoteMark = nullptr;
    model::TField* Note = nullptr;
    model::TField* Field = nullptr;
    model::TField* HyperlinkField = nullptr;
    model::TShape* Shape = nullptr;
    int32_t WrapVertex = -1;
    int32_t WrapSegment = 0;
    host::TPoint WrapPoint{};
};

constexpr int32_t NoParagraph = int32_t(0x80000000);

} // namespace docwindow
