#include "editing/ShapeFormatting.h"

#include "editing/EditActions.h"
#include "editing/ShapePictures.h"
#include "editing/SubOperations.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>

namespace editing {

using model::TShape;

void TChangeShapeZOrderOperation::Undo()
{
    std::swap(m_shape.Props().ZOrder, m_zOrder);
    m_shape.ClearWrapRegion();
}

void TRemoveShapeFromZOrderOperation::Undo()
{
    const bool undoing = m_doc.GetStateFlag(model::TStateFlag::Undoing);
    const int32_t z = m_shape.Props().ZOrder;
    for (const auto& shape : m_doc.Shapes()) {
        if (shape.get() == &m_shape || shape->Props().WrapType == 0 || (shape->Flags & 4))
            continue;
        int32_t& other = shape->Props().ZOrder;
        if (undoing ? other >= z : other > z)
            other += undoing ? 1 : -1;
    }
}

void RemoveFromZOrder(model::TDoc& doc, model::TShape& shape)
{
    if (shape.Props().WrapType == 0 || (shape.Flags & 4))
        return;
    RecordSubOperation(std::make_unique<TRemoveShapeFromZOrderOperation>(doc, shape));
}

static void RecordShapeSelection(model::TDoc& doc)
{
    RecordSubOperation(std::make_unique<TSelShapesOperation>(doc, doc.SelectedShapes()));
}

static int32_t AnchorParagraphIndex(model::TDoc& doc, const TShape& shape)
{
    model::TPar* paragraph = shape.AnchorParagraph();
    if (!paragraph)
        return -1;
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
        if (doc.Paragraph(i) == paragraph)
            return i;
    return -1;
}

void SetShapeProperties(model::TDoc& doc, const std::vector<TShape*>& shapes, const std::vector<model::TShapeProps>& props)
{
    RecordShapeSelection(doc);
    for (size_t i = shapes.size(); i-- > 0;) {
        if (i >= props.size() || !shapes[i])
            continue;
        TShape& shape = *shapes[i];
        model::TShapeProps next = props[i];
        // FIXME: the switches between inline and floating, which move the shape's anchor.
        if ((shape.Props().WrapType == 0) != (next.WrapType == 0))
            continue;
        if (next.WrapType != 4 && next.WrapType != 5)
            next.WrapPolygon.clear();
        RecordSubOperation(std::make_unique<TFormatShapeOperation>(doc, shape, next, AnchorParagraphIndex(doc, shape)));
    }
    RecordShapeSelection(doc);
}

void ChangeShapesZOrder(model::TDoc& doc, const std::vector<TShape*>& shapes, TZOrderChange change)
{
    RecordShapeSelection(doc);
    std::vector<TShape*> sorted;
    for (TShape* shape : shapes)
        if (shape && shape->Props().WrapType != 0 && !(shape->Flags & 4))
            sorted.push_back(shape);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TShape* a, const TShape* b) { return a->Props().ZOrder < b->Props().ZOrder; });
    // Ascending for back-one and front, descending for forward-one and back, so that shapes
    // moved together keep their order.
    if (change == TZOrderChange::Forward || change == TZOrderChange::ToBack)
        std::reverse(sorted.begin(), sorted.end());
    for (TShape* shape : sorted) {
        const int32_t z = shape->Props().ZOrder;
        int32_t next = z;
        switch (change) {
        case TZOrderChange::Forward:
            next = z + 1;
            break;
        case TZOrderChange::Backward:
            next = std::max(0, z - 1);
            break;
        case TZOrderChange::ToFront:
            next = std::max(0, NextZOrder(doc, StoryOfShape(doc, *shape)) - 1);
            break;
        case TZOrderChange::ToBack:
            next = 0;
            break;
        }
        if (next != z)
            RecordSubOperation(std::make_unique<TChangeShapeZOrderOperation>(doc, *shape, next));
    }
    RecordShapeSelection(doc);
}

int32_t FormatShapeWorker(model::TDoc& doc, const TEditArgs& args)
{
    const auto* shapes = static_cast<const std::vector<TShape*>*>(args.Target);
    if (!shapes || !args.Value)
        return 0;
    switch (TFormatShapeMode(args.ModeByte())) {
    case TFormatShapeMode::SetProperties:
        SetShapeProperties(doc, *shapes, *static_cast<const std::vector<model::TShapeProps>*>(args.Value));
        break;
    case TFormatShapeMode::ZOrder:
        ChangeShapesZOrder(doc, *shapes, TZOrderChange(args.ValueByte()));
        break;
    }
    return 0;
}

} // namespace editing
