#pragma once

// Formatting shapes (edit action 85): new properties and z-order changes, each recorded for undo.

#include "editing/Undo.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TShape;
class TShapeProps;
} // namespace model

namespace editing {

/// Modes of FormatShapes.
enum class TFormatShapeMode : uint8_t { SetProperties = 0, Move = 1, Resize = 2, MoveAnchor = 3, ZOrder = 4 };
/// Z-order changes: one step forward, one step back, to the front, to the back.
enum class TZOrderChange : uint8_t { Forward = 0, Backward = 1, ToFront = 2, ToBack = 3 };

/// A shape's z value.
class TChangeShapeZOrderOperation final : public TSubOperation {
public:
    TChangeShapeZOrderOperation(model::TDoc& doc, model::TShape& shape, int32_t zOrder)
        : TSubOperation(doc), m_shape(shape), m_zOrder(zOrder)
    {
    }
    void Undo() override;

private:
    model::TShape& m_shape;
    int32_t m_zOrder;
};

/// A floating shape leaving the z sequence with its text: the shapes above its value move down
/// one; undone (the document undoing), those at or above it move up one again.
class TRemoveShapeFromZOrderOperation final : public TSubOperation {
public:
    TRemoveShapeFromZOrderOperation(model::TDoc& doc, model::TShape& shape)
        : TSubOperation(doc), m_shape(shape)
    {
    }
    void Undo() override;

private:
    model::TShape& m_shape;
};

/// Records a floating shape's leaving the z sequence; nothing for inline or removed shapes.
void RemoveFromZOrder(model::TDoc& doc, model::TShape& shape);

/// Gives each shape its new properties (its wrap polygon emptied unless it wraps tight or
/// through), recorded with the shape selection before and after. A shape turning floating
/// leaves its inline character for an anchor at the same place and joins the selected shapes
/// (refused in the note stories: its properties stay); one turning inline takes an inline
/// character where its anchor began and leaves the selected shapes.
void SetShapeProperties(model::TDoc& doc, const std::vector<model::TShape*>& shapes,
                        const std::vector<model::TShapeProps>& props);
/// Moves the anchors of floating shapes to a position (clamped before its
/// paragraph's end); their properties stay. Inline shapes are left alone.
void MoveShapeAnchors(model::TDoc& doc, const std::vector<model::TShape*>& shapes,
                      const model::TDocPosition& to);
/// What the document window hands edit action 85 once the mouse has moved (mode 1) or resized
/// (mode 2) floating shapes. The window has put each shape's new rectangle in its `StoredRect`
/// (page twips), which the next layout turns into the shape's offsets.
struct TShapeMoveData {
    /// Mode 1: the anchor the shapes move to.
    model::TDocPosition Anchor;
    /// Mode 1 in the draft views: the horizontal alignment ("posh") the move chose.
    int32_t Alignment = 1;
};
/// Moves or resizes floating shapes (inline ones are left alone). Full-page layout: a move makes
/// both axes absolute; a resize keeps an aligned axis aligned, taking only the new size along it.
/// Draft views, where shapes are aligned, not placed: a move takes the alignment the window chose,
/// a resize takes the stored rectangle's size and aligns the shape left unless it is centred or
/// right-aligned; either way the rectangle starts at the top of its anchor paragraph and the stored
/// rectangle is dropped. A move also takes the anchors to `data.Anchor`.
void MoveOrResizeShapes(model::TDoc& doc, const std::vector<model::TShape*>& shapes, TFormatShapeMode mode,
                        const TShapeMoveData& data);
/// Moves floating shapes in z: one step forward or back, to the front (the next free value less
/// one) or to the back (0).
void ChangeShapesZOrder(model::TDoc& doc, const std::vector<model::TShape*>& shapes, TZOrderChange change);

} // namespace editing
