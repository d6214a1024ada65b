/*
 * Changes the properties, place, anchor and stacking order of shapes through recorded
 * sub-operations. The entry points in actions open an edit action and pass on to the plain
 * functions, which record the shape selection before and after their changes. A shape that
 * switches between inline and floating first has its character in the text exchanged for an anchor
 * field, or the reverse; only then are its new properties recorded. Moves and resizes also use the
 * rectangle stored in the shape and may use it up.
 */
#include "editing/ShapeFormatting.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Insertion.h"
#include "editing/InsDel.h"
#include "editing/ShapePictures.h"
#include "editing/SubOperations.h"
#include "host/base/Numeric.h"
#include "host/base/TMemory.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/ModelHelpers.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"

#include <algorithm>

namespace editing {

using model::TShape;

// Swapping makes one method serve both directions: with the shape at 4 and m_zOrder at 7, the
// first run leaves 7 and 4, the next one 4 and 7 again.
void TChangeShapeZOrderOperation::Undo()
{
    std::swap(m_shape.Props().ZOrder, m_zOrder);
    m_shape.ClearWrapRegion();
}

// Runs in both directions and tells them apart by the Undoing flag. Taking out order 2 from 0 to 4
// turns 3 and 4 into 2 and 3. Undoing raises those at 2 or above again, which is why it compares
// with >= where the other direction uses >. The shape keeps its own order throughout, since it
// marks the gap.
void TRemoveShapeFromZOrderOperation::Undo()
{
    const bool undoing = m_doc.GetStateFlag(model::TStateFlag::Undoing);
    const int32_t z = m_shape.Props().ZOrder;
    for (const auto& shape : m_doc.Shapes().All()) {
        if (shape.get() == &m_shape || shape->Props().WrapType == model::ShapeWrap::Inline ||
            (shape->Flags & model::ShapeFlag::Removed))
            continue;
        int32_t& other = shape->Props().ZOrder;
        if (undoing ? other >= z : other > z)
            other += undoing ? 1 : -1;
    }
}

// Inline shapes hold no place in the sequence and removed ones have already given theirs up.
// Closing the gap a second time would push the shapes above too far down.
void RemoveFromZOrder(model::TDoc& doc, model::TShape& shape)
{
    if (shape.Props().WrapType == model::ShapeWrap::Inline || (shape.Flags & model::ShapeFlag::Removed))
        return;
    RecordSubOperation(std::make_unique<TRemoveShapeFromZOrderOperation>(doc, shape));
}

// Called before and after a change: undo, running backwards, ends with the first recording, and
// redo ends with the second.
static void RecordShapeSelection(model::TDoc& doc)
{
    RecordSubOperation(std::make_unique<TSelShapesOperation>(doc, doc.Select().SelectedShapes()));
}

// Searches all paragraphs by pointer, so the cost grows with the document. The result is -1 for a
// shape without an anchor paragraph or with one that is not in this document.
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

/// Where an inline shape's code stands, found in the paragraph's content; false
/// when the shape is not inline there.
static bool ShapeFormattingInlinePosition(model::TDoc& doc, const TShape& shape, model::TDocPosition& out)
{
    const int32_t index = AnchorParagraphIndex(doc, shape);
    if (index < 0)
        return false;
    int32_t offset = 0;
    // Counts positions up to the shape: text adds its characters, other items add one or nothing.
    // After "abc" and a code that takes no position, the shape stands at offset 3.
    for (const model::TContentItem& item : model::TContentCursor(*doc.Paragraph(index))) {
        if (item.IsText()) {
            offset += int32_t(item.CharCount());
            continue;
        }
        // Behind truncated content the count would no longer be reliable, so the shape is treated
        // as not found.
        if (item.Kind == model::TContentKind::Truncated)
            return false;
        if (item.Kind == model::TContentKind::InlineShape && TShape::FromHandle(item.Shape()) == &shape) {
            model::MakePosition(index, offset, out);
            return true;
        }
        if (item.TakesPosition())
            ++offset;
    }
    return false;
}

/// An inline shape leaves its character for an anchor field at the same place
/// and joins the selected shapes. Refused in the note stories.
static bool ShapeFormattingMakeFloating(model::TDoc& doc, TShape& shape, model::TShapeProps& next)
{
    // Both refusals come before the first change, so a false result leaves text, shape and
    // selection as they were.
    model::TDocPosition at;
    if (!ShapeFormattingInlinePosition(doc, shape, at))
        return false;
    const model::TStory story = doc.StoryOfParagraph(at.Paragraph);
    if (story == model::TStory::Footnotes || story == model::TStory::Endnotes)
        return false;
    // One position further, so that exactly the shape's own character is deleted.
    model::TDocPosition after = at;
    ++after.Offset;
    // The shape stays the document's: the field below holds it from now on.
    DeleteRange(doc, nullptr, at, DeleteFlag::KeepObjects, after);
    // Written into the caller's copy of the properties: the format operation SetShapeProperties
    // records afterwards is what gives the shape this order.
    next.ZOrder = NextZOrder(doc);
    model::TField* anchor = model::NewFieldOfKind(doc, model::ObjectKind::ShapeAnchor);
    anchor->Shape = &shape;
    InsertFieldCodes(doc, *anchor, at, at);
    shape.SetAnchor(doc.Paragraph(at.Paragraph), at.Offset, anchor);
    doc.Select().Ranges().Reset();
    doc.Select().SelectionChanged();
    doc.Select().SelectedShapes().push_back(&shape);
    return true;
}

/// A floating shape leaves the z sequence and its anchor field for an inline
/// character where the field began.
static bool ShapeFormattingMakeInline(model::TDoc& doc, TShape& shape)
{
    // Without an anchor field owned by this document there is nothing to exchange, and nothing has
    // been touched yet.
    model::TField* anchor = shape.AnchorObject();
    if (!anchor || anchor->Owner() != &doc)
        return false;
    const model::TDocRange range = GetFieldRange(doc, *anchor);
    // Has to happen while the shape still counts as floating. Once its properties say Inline,
    // RemoveFromZOrder returns at once and the gap in the sequence stays.
    RemoveFromZOrder(doc, shape);
    host::TMemory run;
    model::AppendRunCode(run, model::CodeType::InlineShape, int32_t(uint32_t(shape.Handle())));
    InsertRun(doc, run, range.Start, 5, doc.StoryOfParagraph(range.Start.Paragraph), 0);
    // The field goes without marking its shape removed: the shape lives on inline.
    const model::TDocRange moved = GetFieldRange(doc, *anchor);
    RemoveFieldCodes(doc, *anchor, moved);
    if (doc.Select().HasSelection()) {
        model::TDocRange selected = doc.Select().Ranges().GetRange(0);
        // Makes up for the inserted character. With the shape at offset 5 of the same paragraph, a
        // selection 8..10 becomes 9..11, 3..10 becomes 3..11 and 1..4 stays.
        if (model::ComparePositions(range.Start, selected.Start) < 0)
            ++selected.Start.Offset, ++selected.End.Offset;
        else if (model::ComparePositions(range.Start, selected.End) <= 0)
            ++selected.End.Offset;
        // A selection with neither end in the shape's paragraph is not written back, so offsets
        // raised above are dropped for it.
        if (selected.Start.Paragraph == range.Start.Paragraph ||
            selected.End.Paragraph == range.Start.Paragraph)
            doc.Select().Ranges().SetSingleRange(selected.Start.Paragraph, selected.Start.Offset,
                                                 selected.End.Paragraph, selected.End.Offset);
    }
    std::vector<TShape*>& selected = doc.Select().SelectedShapes();
    // Inline, the shape is part of the text and no longer belongs among the selected shapes.
    selected.erase(std::remove(selected.begin(), selected.end(), &shape), selected.end());
    shape.SetAnchor(doc.Paragraph(range.Start.Paragraph), range.Start.Offset, nullptr);
    return true;
}

// props[i] belongs to shapes[i]; a null shape or one without a matching entry is skipped. A
// refused switch between inline and floating skips just that shape, and the rest still get their
// properties.
void SetShapeProperties(model::TDoc& doc, const std::vector<TShape*>& shapes,
                        const std::vector<model::TShapeProps>& props)
{
    RecordShapeSelection(doc);
    // Counts down with an unsigned index: three shapes give 2, 1, 0, and an empty list gives no
    // round.
    for (size_t i = shapes.size(); i-- > 0;) {
        if (i >= props.size() || !shapes[i])
            continue;
        TShape& shape = *shapes[i];
        model::TShapeProps next = props[i];
        const bool wasInline = shape.Props().WrapType == model::ShapeWrap::Inline;
        if (wasInline && next.WrapType != model::ShapeWrap::Inline) {
            if (!ShapeFormattingMakeFloating(doc, shape, next))
                continue; // the old properties stay
        } else if (!wasInline && next.WrapType == model::ShapeWrap::Inline) {
            if (!ShapeFormattingMakeInline(doc, shape))
                continue;
        }
        // Only these two kinds of wrapping keep an outline; for the others an old polygon would be
        // recorded without a use.
        if (next.WrapType != model::ShapeWrap::Tight && next.WrapType != model::ShapeWrap::Through)
            next.WrapPolygon.clear();
        // The paragraph index is looked up after the conversion, so it fits the anchor that
        // SetAnchor has just stored.
        RecordSubOperation(
            std::make_unique<TFormatShapeOperation>(doc, shape, next, AnchorParagraphIndex(doc, shape)));
    }
    RecordShapeSelection(doc);
}

// The anchor a move may take: clamped into the document, before its paragraph's end.
static model::TDocPosition ClampedAnchor(model::TDoc& doc, const model::TDocPosition& given)
{
    // Needs at least one paragraph, since the upper bound would otherwise be -1; both callers
    // return early for an empty document. In a paragraph of length 6, offset 9 becomes 5.
    model::TDocPosition to = given;
    to.Paragraph = std::clamp(to.Paragraph, 0, doc.ParagraphCount() - 1);
    to.Offset = std::clamp(to.Offset, 0, std::max(0, doc.ParagraphLength(to.Paragraph) - 1));
    return to;
}

// Takes a floating shape's anchor field out of its place and puts it at `to`.
static void MoveAnchorField(model::TDoc& doc, TShape& shape, const model::TDocPosition& to)
{
    model::TField* anchor = shape.AnchorObject();
    if (!anchor || anchor->Owner() != &doc || shape.Props().WrapType == model::ShapeWrap::Inline)
        return;
    const model::TDocRange range = GetFieldRange(doc, *anchor);
    // A field already in place is not taken out and put back, so nothing is recorded for it.
    if (model::SamePosition(range.Start, to))
        return;
    // A move: the field stays the document's between its two steps.
    RemoveFieldCodes(doc, *anchor, range, 1);
    InsertFieldCodes(doc, *anchor, to, to, 0, AfterAllCodes, 1);
    shape.SetAnchor(doc.Paragraph(to.Paragraph), to.Offset, anchor);
}

// All the shapes go to the same position, which is clamped once before anything is recorded.
void MoveShapeAnchors(model::TDoc& doc, const std::vector<TShape*>& shapes, const model::TDocPosition& given)
{
    if (doc.ParagraphCount() == 0)
        return;
    const model::TDocPosition to = ClampedAnchor(doc, given);
    RecordShapeSelection(doc);
    for (size_t i = shapes.size(); i-- > 0;)
        if (shapes[i])
            MoveAnchorField(doc, *shapes[i], to);
    RecordShapeSelection(doc);
}

// Tells whether a PosH or PosV value is one of the alignments 1 to 3. The 0 that a move sets is
// not.
static bool Aligned(int32_t position)
{
    return position >= 1 && position <= 3;
}

// The properties a moved or resized shape takes; its stored rectangle is adapted with them.
static model::TShapeProps MovedProps(const model::TDoc& doc, TShape& shape, TFormatShapeMode mode,
                                     const TShapeMoveData& data)
{
    namespace prop = model::ShapeProp;
    // Works on a copy for the caller to record, but changes StoredRect directly in the shape. An
    // all-zero stored rectangle counts as none.
    model::TShapeProps next = shape.Props();
    host::TRect& stored = shape.StoredRect;
    const bool storedSet = stored.Left != 0 || stored.Top != 0 || stored.Right != 0 || stored.Bottom != 0;
    if (doc.View().IsDraftView()) {
        if (mode == TFormatShapeMode::Resize) {
            if (storedSet)
                next.Rect = stored;
            // In draft view the values 2 and 3 survive a resize and anything else becomes 1, so 0
            // turns into 1.
            const int32_t position = next.GetProp(prop::PosH);
            if (position != 2 && position != 3)
                next.SetProp(prop::PosH, 1);
        } else {
            next.SetProp(prop::PosH, data.Alignment);
        }
        // The rectangle slides up to start at 0 with its height kept: top 100 and bottom 350 give
        // 0 and 250. Bottom is worked out first, as it needs the old top. The smallest int32_t in
        // either field leaves both alone.
        if (next.Rect.Top != int32_t(0x80000000) && next.Rect.Bottom != int32_t(0x80000000)) {
            next.Rect.Bottom = host::Saturate(int64_t(next.Rect.Bottom) - next.Rect.Top);
            next.Rect.Top = 0;
        }
        // Used up: the next call finds no stored rectangle unless one has been set again.
        stored = host::TRect{};
        return next;
    }
    if (mode == TFormatShapeMode::Move) {
        // A moved shape gives up its alignment in both directions. The rectangle passes unchanged
        // and data.Alignment plays no part outside draft view.
        next.SetProp(prop::PosH, 0);
        next.SetProp(prop::PosV, 0);
        return next;
    }
    if (!storedSet)
        return next;
    // An aligned shape takes only the stored width and keeps its left edge: left 500 with a stored
    // 200..800 gives right 1100. The sum is formed in 64 bits and saturated, so extreme edges
    // cannot overflow. Height is handled the same way on its own, as a shape may be aligned in one
    // direction only.
    if (Aligned(next.GetProp(prop::PosH))) {
        next.Rect.Right = host::Saturate(int64_t(next.Rect.Left) + stored.Right - stored.Left);
        stored.Left = stored.Right = 0;
    }
    if (Aligned(next.GetProp(prop::PosV))) {
        next.Rect.Bottom = host::Saturate(int64_t(next.Rect.Top) + stored.Bottom - stored.Top);
        stored.Top = stored.Bottom = 0;
    }
    return next;
}

// Inline shapes are skipped, as they have no anchor field to move. When resizing, the anchor in
// data has no effect.
void MoveOrResizeShapes(model::TDoc& doc, const std::vector<TShape*>& shapes, TFormatShapeMode mode,
                        const TShapeMoveData& data)
{
    if (doc.ParagraphCount() == 0)
        return;
    const model::TDocPosition to = ClampedAnchor(doc, data.Anchor);
    RecordShapeSelection(doc);
    for (size_t i = shapes.size(); i-- > 0;) {
        TShape* shape = shapes[i];
        if (!shape || shape->Props().WrapType == model::ShapeWrap::Inline)
            continue;
        const model::TShapeProps next = MovedProps(doc, *shape, mode, data);
        // Recorded before the anchor moves, so the paragraph index is still that of the old place.
        RecordSubOperation(
            std::make_unique<TFormatShapeOperation>(doc, *shape, next, AnchorParagraphIndex(doc, *shape)));
        if (mode == TFormatShapeMode::Move)
            MoveAnchorField(doc, *shape, to);
    }
    RecordShapeSelection(doc);
}

void ChangeShapesZOrder(model::TDoc& doc, const std::vector<TShape*>& shapes, TZOrderChange change)
{
    RecordShapeSelection(doc);
    std::vector<TShape*> sorted;
    for (TShape* shape : shapes)
        if (shape && shape->Props().WrapType != model::ShapeWrap::Inline &&
            !(shape->Flags & model::ShapeFlag::Removed))
            sorted.push_back(shape);
    // Stable, so shapes with equal order keep the sequence in which the caller listed them.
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
            // NextZOrder names the place above the topmost shape. This shape already takes up one
            // place in its story, so the top it can reach is one less.
            next = std::max(0, NextZOrder(doc, StoryOfShape(doc, *shape)) - 1);
            break;
        case TZOrderChange::ToBack:
            next = 0;
            break;
        }
        // A shape already at its goal, such as one at 0 that is sent backward, records nothing.
        if (next != z)
            RecordSubOperation(std::make_unique<TChangeShapeZOrderOperation>(doc, *shape, next));
    }
    RecordShapeSelection(doc);
}

// The scope is opened first, so all the sub-operations belong to one edit action. The editing::
// prefix is needed: the bare name would find this function itself and call it without end.
void actions::SetShapeProperties(model::TDoc& doc, const std::vector<TShape*>& shapes,
                                 const std::vector<model::TShapeProps>& props)
{
    TEditActionScope action(doc, TEditAction::FormatShape);
    editing::SetShapeProperties(doc, shapes, props);
}

void actions::MoveShapes(model::TDoc& doc, const std::vector<TShape*>& shapes, const TShapeMoveData& data)
{
    TEditActionScope action(doc, TEditAction::FormatShape);
    MoveOrResizeShapes(doc, shapes, TFormatShapeMode::Move, data);
}

// The new size comes from the rectangle stored in each shape, not from data, whose anchor and
// alignment are used for moves only.
void actions::ResizeShapes(model::TDoc& doc, const std::vector<TShape*>& shapes, const TShapeMoveData& data)
{
    TEditActionScope action(doc, TEditAction::FormatShape);
    MoveOrResizeShapes(doc, shapes, TFormatShapeMode::Resize, data);
}

void actions::MoveShapeAnchors(model::TDoc& doc, const std::vector<TShape*>& shapes,
                               const model::TDocPosition& to)
{
    TEditActionScope action(doc, TEditAction::FormatShape);
    editing::MoveShapeAnchors(doc, shapes, to);
}

// Qualified like the other forwarding calls of the same name, so that it reaches the plain
// function and not itself.
void actions::ChangeShapesZOrder(model::TDoc& doc, const std::vector<TShape*>& shapes, TZOrderChange change)
{
    TEditActionScope action(doc, TEditAction::FormatShape);
    editing::ChangeShapesZOrder(doc, shapes, change);
}

} // namespace editing
