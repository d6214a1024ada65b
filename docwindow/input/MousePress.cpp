// A left or middle press over the document view: the mouse tools, then what lies under the point
// decides (wrap points, anchors, handles, shapes, table parts, strips, text), most often by
// starting a drag that the moves drive and the release completes.

#include "docwindow/TDocForm.h"

#include "docwindow/Services.h"
#include "docwindow/Ticks.h"
#include "docwindow/input/EditCalls.h"
#include "docwindow/input/MouseInternal.h"
#include "editing/Actions.h"
#include "editing/tables/Tables.h"
#include "editing/Typing.h"
#include "files/Encryption.h"
#include "host/base/Utf.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "layout/Box.h"
#include "layout/Caret.h"
#include "layout/CollapsedHeadings.h"
#include "layout/DocLayout.h"
#include "layout/Painting.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>

namespace docwindow {

using host::TPoint;
using host::TRect;
using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using platform::TMessage;

// ---------------------------------------------------------------------------------------------
// Helpers shared by the mouse code

TPoint MessagePoint(const TMessage& message)
{
    // Each half is narrowed to a signed 16-bit value, because a captured mouse can report points
    // left of or above the window: a low word of 0xFFFF gives X = -1, not 65535.
    const uint32_t l = uint32_t(message.LParam);
    return {int16_t(l & 0xFFFF), int16_t(l >> 16)};
}

static bool KeyHeld(uint32_t key)
{
    // The high bit of the key state means held down; the low bit is the toggle state and has to be
    // masked out.
    return (host::GetKeyState(int32_t(key)) & 0x8000) != 0;
}

bool AltDown()
{
    return KeyHeld(host::vk::Menu);
}

bool CtrlDown()
{
    return KeyHeld(host::vk::Control);
}

bool ShiftDown()
{
    return KeyHeld(host::vk::Shift);
}

uint64_t MouseTicks()
{
    return Ticks();
}

static TMouseTool& ToolByte()
{
    // One static value holds the tool, so it is shared by all document windows and outlives each
    // of them.
    static TMouseTool tool = TMouseTool::Normal;
    return tool;
}

TMouseTool MouseTool()
{
    return ToolByte();
}

void SetMouseTool(TMouseTool tool)
{
    ToolByte() = tool;
}

void ChooseMouseTool(int32_t command)
{
    // Commands outside the mouse tool range are ignored. The subtraction below relies on the
    // TMouseTool values standing in the same order as the commands, from MouseNormal on.
    if (command < TCommandId::MouseNormal || command > TCommandId::MouseCopyFormat)
        return;
    const auto tool = TMouseTool(command - TCommandId::MouseNormal);
    // Choosing the tool already in use switches back to Normal, so one command turns a tool on and
    // off.
    ToolByte() = ToolByte() == tool ? TMouseTool::Normal : tool;
}

// Scales the overshoot by 5/9, rounded to the nearest whole number alike on both sides of zero: 10
// gives 54 / 9 = 6, -10 gives -6, and 0 gives 0. The product is taken in 64 bits so that a large
// overshoot cannot overflow.
int32_t AutoScrollStep(int32_t overshoot)
{
    return int32_t((int64_t(overshoot) * 5 + (overshoot >= 0 ? 4 : -4)) / 9);
}

// Offsets of up to 16 either way do not scroll. Beyond that the step is a twentieth of the offset,
// cut towards zero: 30 gives 1 and -45 gives -2.
int32_t MiddleButtonStep(int32_t offset)
{
    return std::abs(offset) > 16 ? offset / 20 : 0;
}

// Finds the laid-out line that holds a position. The result is null when the paragraph index is
// out of range or the paragraph has no lines, so callers must test it.
model::TLine* LineOfPosition(TDoc& doc, const TDocPosition& position)
{
    if (position.Paragraph < 0 || position.Paragraph >= doc.ParagraphCount())
        return nullptr;
    model::TPar* par = doc.Paragraph(position.Paragraph);
    const int32_t count = par->GetLineCount();
    if (count == 0)
        return nullptr;
    // The line stored in the position is preferred while it fits the offset. The end counts as
    // inside: with lines starting at 0 and 20, offset 20 fits both, and only the stored line tells
    // which one was pressed.
    if (position.Line >= 0 && position.Line < count) {
        model::TLine* line = par->GetLine(position.Line);
        if (position.Offset >= line->First && position.Offset <= line->First + line->Count)
            return line;
    }
    // A stored line that no longer fits is looked up again from the offset, and the index is
    // clamped so that a failed lookup still yields a line.
    return par->GetLine(std::clamp(par->LineIndexAt(position.Offset, -1, false), 0, count - 1));
}

TDocRange LineRange(TDoc& doc, model::TLine& line)
{
    TDocRange range;
    const int32_t paragraph = line.Paragraph->GetIndex();
    // The end is cut to the paragraph's length, so a line count that reaches past the text cannot
    // give a range outside the paragraph.
    const int32_t end = std::min(line.First + line.Count, doc.ParagraphLength(paragraph));
    model::MakeRangeInParagraph(paragraph, line.First, end, range);
    // Both ends carry the line index, since the end offset alone may equally be the start of the
    // next line.
    range.Start.Line = range.End.Line = line.LineIndex;
    return range;
}

// What follows every selection the mouse makes: the selection's caches, the window's caret, the
// rulers and the interface.
static void AfterSelection(TDocForm& form, TDoc& doc)
{
    // The order matters: the caret point is computed from the new selection before the window's
    // caret is updated from it. Callers must therefore have set the caret and the anchor already.
    doc.Select().SelectionChanged();
    doc.Select().UpdateTypingFormat(doc.Select().Caret, false);
    layout::ComputeCaretPoint(doc);
    form.Caret().Update();
    form.RefreshRulers();
    Services().Shell().RequestUIUpdate();
}

void SelectRangeFromMouse(TDocForm& form, TDoc& doc, const TDocRange& range, const TDocPosition& caret,
                          bool add)
{
    doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                              range.End.Offset, add ? 4 : 0);
    // The anchor and the caret are written after SetSelection, so the caller's values are the ones
    // that stand. The caret is taken as given, without the clamping that PlaceCaretClearing does.
    doc.Select().SelectionAnchor = range.Start;
    doc.Select().Caret = caret;
    AfterSelection(form, doc);
}

void PlaceCaretClearing(TDocForm& form, TDoc& doc, const TDocPosition& position)
{
    TDocPosition at = position;
    // Clamping accepts positions outside the text, but the document must have at least one
    // paragraph, or the bounds would cross.
    at.Paragraph = std::clamp(at.Paragraph, 0, doc.ParagraphCount() - 1);
    // The last allowed offset is one before the paragraph's length: 4 for a length of 5, and 0 for
    // an empty paragraph.
    at.Offset = std::clamp(at.Offset, 0, std::max(doc.ParagraphLength(at.Paragraph) - 1, 0));
    doc.Select().ClearSelection(0);
    doc.Select().Caret = at;
    doc.Select().SelectionAnchor = at;
    AfterSelection(form, doc);
}

// The selection becomes a fragment; the anchor its start.
static void SelectFragment(TDocForm& form, TDoc& doc, const model::TCompoundFragment& fragment,
                           const TDocPosition& caret)
{
    // An empty fragment leaves the old selection untouched, and it has no first range from which
    // to take the anchor.
    if (fragment.GetCount() == 0)
        return;
    // The ranges are assigned as a whole, because a fragment such as a table column can hold
    // several separate ranges, which a single start and end cannot express.
    doc.Select().Ranges().Assign(fragment);
    doc.Select().SelectionAnchor = fragment.GetRange(0).Start;
    doc.Select().Caret = caret;
    AfterSelection(form, doc);
    layout::ProgramViewPainter().RepaintView(doc);
}

// ---------------------------------------------------------------------------------------------
// The left press

void TDocForm::LButtonDownMessage(TMessage& message)
{
    // The point is read first and stays in window coordinates; the later steps all work from it,
    // so the view should not scroll before the hit test.
    const TPoint point = MessagePoint(message);
    const uint32_t keys = uint32_t(message.WParam);
    files::GetEncryptionManager().AddEntropy(uint8_t(point.X + point.Y));
    TDocWindowShell& shell = Services().Shell();
    shell.HideTypingPopups();
    // The base class sees the press before the early return, so its handling also runs while
    // toolbars are customized or the form is not ready.
    platform::TCommandForm::Dispatch(message);
    if (shell.IsCustomizingToolbars() || !IsReady())
        return;
    TDoc& doc = *m_doc;
    shell.StampActivityTime();
    editing::EndMultiSelectionOvertype(doc);
    model::Services().ControlBoard().ResetFindOrigin(doc);
    if (HasWindow() && host::GetFocus() != Handle()) {
        // Taking the focus must not scroll to the caret, or the point read above would lie over
        // different text by the time of the hit test.
        model::TStateFlagScope flags(doc, model::TStateFlag::NoCaretScrolling);
        host::SetFocus(Handle());
    }
    TMouseState& mouse = *m_mouse;
    host::GetCursorPos(mouse.PressScreen);
    // A third press counts as a triple click when it comes within the double-click time of the
    // last double click. With 500 ms and a double click at tick 1000, a press at 1400 is triple
    // and one at 1600 is not. Zero means no double click is recorded.
    const bool triple = mouse.LastDoubleClickTick != 0 &&
                        MouseTicks() - mouse.LastDoubleClickTick <= host::GetDoubleClickTime();
    // Any position reached by an earlier drag is forgotten, so the new press starts without it.
    mouse.LastExtension.Paragraph = NoValue;

    // The hand, the magnifier and the format picker use up the press here. The other tools take
    // the default path and go through the same hit test as a normal press; TextPress looks at the
    // tool again.
    switch (MouseTool()) {
    case TMouseTool::Hand:
        Drag().StartHandScroll(point);
        return;
    case TMouseTool::Magnifier:
        Drag().MagnifierZoom(point, true, keys);
        return;
    case TMouseTool::FormatPicker: {
        TDocHitInfo hit;
        HitTest(point.X, point.Y, hit);
        // With no text position under the point nothing is picked, and the tool stays chosen for
        // another try.
        if (hit.CaretPos.Paragraph < 0)
            return;
        model::TCharFormat format;
        doc.CharFormatAtPosition(hit.CaretPos, format);
        Services().Mouse().AddPickedFormat(format);
        shell.ExecuteCommand(TCommandId::MouseNormal);
        return;
    }
    default:
        break;
    }
    TDocHitInfo hit;
    HitTest(point.X, point.Y, hit);
    DispatchLeftPress(hit, keys, point, triple);
}

// A wrap polygon loses a vertex; at least three remain (the default square is taken first).
static void DeleteWrapVertex(TDoc& doc, model::TShape& shape, int32_t vertex)
{
    // The change is made on a copy and applied through FormatShapes. If the vertex is refused
    // below, the copy is dropped, so the shape does not gain a default polygon by accident.
    model::TShapeProps props = shape.Props();
    if (!props.HasWrapPolygon())
        props.WrapPolygon = model::DefaultWrapPolygon();
    if (props.WrapPolygon.size() <= 3 || vertex < 0 || size_t(vertex) >= props.WrapPolygon.size())
        return;
    props.WrapPolygon.erase(props.WrapPolygon.begin() + vertex);
    edits::FormatShapes(doc, {&shape}, {props});
}

// The order of the tests is the order of priority where targets overlap: the first match takes the
// press. Moving a branch changes what wins, for example a handle over the shape it belongs to.
void TDocForm::DispatchLeftPress(const TDocHitInfo& hit, uint32_t keys, TPoint point, bool triple)
{
    if (!IsReady())
        return;
    TDoc& doc = *m_doc;
    TMouseState& mouse = *m_mouse;
    const bool ctrl = (keys & host::MK_CONTROL) != 0;
    model::TShape* wrapShape = layout::DocPaint(doc).WrapPolygonShape;
    // With the capture the window goes on receiving the moves and the release when the cursor
    // leaves it.
    const auto capture = [this] {
        if (HasWindow())
            host::SetCapture(Handle());
    };

    if (wrapShape && hit.WrapVertex >= 0) {
        if (ctrl) {
            DeleteWrapVertex(doc, *wrapShape, hit.WrapVertex);
        } else {
            mouse.WrapVertex = hit.WrapVertex;
            mouse.WrapPoint = hit.WrapPoint;
            ModeWord |= mm::WrapPointDrag;
            capture();
        }
    } else if (wrapShape && hit.WrapSegment > 0) {
        // Vertices and segments share one field and are told apart by sign: vertex 3 is stored as
        // 3 and segment 3 as -3. Segments must start at 1, because 0 already means the first
        // vertex.
        mouse.WrapVertex = -hit.WrapSegment;
        mouse.WrapPoint = hit.WrapPoint;
        ModeWord |= mm::WrapPointDrag;
        capture();
    } else if (hit.OnAnchorMark) {
        mouse.ShapeDrag = {};
        mouse.ShapeDrag.Page = -1;
        host::GetCursorPos(mouse.DragStartScreen);
        ModeWord |= mm::AnchorDrag;
        capture();
    } else if (hit.ShapeHandle >= 1 && hit.ShapeHandle <= 8 && hit.HandleShape) {
        mouse.ShapeDrag = {};
        mouse.ShapeDrag.Shape = hit.HandleShape;
        mouse.ShapeDrag.Handle = hit.ShapeHandle;
        mouse.ShapeDrag.Offset = hit.GripOffset;
        host::GetCursorPos(mouse.DragStartScreen);
        ModeWord |= mm::ShapeResize;
        // Feedback left from an earlier drag is marked as not shown, so this drag starts with
        // nothing to erase.
        ModeWord &= ~mm::DragFeedbackShown;
        capture();
    } else if (hit.Shape && !hit.OverSelection) {
        ShapePress(hit, keys, point);
    } else if ((hit.OnTableMoveGrip || hit.OnTableResizeGrip || hit.CellBorder) &&
               hit.InsertMarker.Kind == 0) {
        // A border also lies where the insertion markers appear, so this branch is taken only when
        // no marker is hit; the next branch handles the marker kinds 1 and 2.
        TableEdgePress(hit, keys, point);
    } else if (hit.InsertMarker.Kind == 1 || hit.InsertMarker.Kind == 2) {
        editing::TInsertionMarker marker;
        marker.Kind = hit.InsertMarker.Kind;
        model::TDocRange table;
        // Without a cell under the point, the marker's own paragraph leads to the table.
        doc.TableRange(hit.Cell ? hit.Cell->CellRange.Start.Paragraph : hit.InsertMarker.TablePar, table);
        marker.TableParagraph = table.Start.Paragraph;
        marker.BeforeRow = hit.InsertMarker.Row;
        // The inserted row goes before the marked row and also takes that row as the one to copy.
        marker.CopyRow = hit.InsertMarker.Row;
        marker.X = hit.InsertMarker.Edge;
        // For kind 2 the insertion is tested first, and nothing is changed when the column cannot
        // be added.
        if (marker.Kind == 2 && !editing::CanAddColumn(doc, marker))
            return;
        editing::actions::InsertAtTableEdge(doc, marker);
    } else if ((hit.OnCellStrip || hit.OnColumnStrip || hit.OnRowStrip) && keys == host::MK_LBUTTON &&
               !AltDown()) {
        // The strips need the left button alone. Alt is asked for separately because the message's
        // key flags do not include it. A strip pressed with Ctrl or Shift goes on to TextPress if
        // it has a text position.
        StripPress(hit, keys, triple);
    } else if (hit.CaretPos.Paragraph >= 0) {
        TextPress(hit, keys, point, triple);
    } else {
        return;
    }
    // The guide stays marked as shown only if this press has started a table edge drag.
    mouse.TableDrag.GuideShown = mouse.TableDrag.GuideShown && (ModeWord & mm::TableEdgeDrag);
}

// Line 5: a floating shape outside the text selection.
void TDocForm::ShapePress(const TDocHitInfo& hit, uint32_t keys, TPoint point)
{
    TDoc& doc = *m_doc;
    const bool shift = (keys & host::MK_SHIFT) != 0, ctrl = (keys & host::MK_CONTROL) != 0;
    std::vector<model::TShape*>& selected = doc.Select().SelectedShapes();
    model::TShape* shape = hit.Shape;
    // A plain press on the shape that ends the list skips the selection work and goes straight to
    // the drag.
    const bool lastSelected = !selected.empty() && selected.back() == shape;
    if (!lastSelected || shift || ctrl) {
        const auto found = std::find(selected.begin(), selected.end(), shape);
        // Shift or Ctrl toggles the shape: with A and B selected, pressing A leaves B, and
        // pressing C gives A, B and C.
        if (shift || ctrl) {
            if (found != selected.end())
                selected.erase(found);
            else
                selected.push_back(shape);
        } else if (found == selected.end()) {
            selected.assign(1, shape);
        }
        model::TStateFlagScope flags(doc);
        // The shape list was built just above, and clearing the text selection must not empty it
        // again. The flags last until the end of this block.
        flags.Push(model::TStateFlag::KeepSelectedShapes);
        flags.Push(model::TStateFlag::NoCaretScrolling);
        flags.Push(model::TStateFlag::NoSelectionRepaint);
        if (model::TPar* anchor = shape->AnchorParagraph();
            anchor && anchor->GetIndex() != doc.Select().Caret.Paragraph) {
            // The caret moves to the paragraph that anchors the shape, with the offset held inside
            // that paragraph's text.
            doc.Select().Caret.Paragraph = anchor->GetIndex();
            doc.Select().Caret.Offset = std::clamp(
                shape->AnchorOffset(), 0, std::max(doc.ParagraphLength(doc.Select().Caret.Paragraph) - 1, 0));
        }
        // Ctrl leaves the text selection standing beside the shapes; a plain or Shift press drops
        // it.
        if (!ctrl)
            doc.Select().ClearSelection(0);
        // Wrap points are offered for one shape only, when its option bit is set and the text
        // wraps tightly or through.
        const bool editWrap = selected.size() == 1 &&
                              (platform::GeneralOptions().FlagsDOff &
                               platform::FlagsDOff::EditWrapPointsOfNewTightShape) != 0 &&
                              (selected[0]->GetWrapType() == model::ShapeWrap::Tight ||
                               selected[0]->GetWrapType() == model::ShapeWrap::Through);
        if (editWrap)
            layout::DocPaint(doc).WrapPolygonShape = selected[0];
        doc.Select().SelectionChanged();
        Services().Shell().RequestUIUpdate();
        layout::ProgramViewPainter().RepaintView(doc);
    }
    // Toggling off the last shape leaves the list empty, and then no drag starts.
    if (!selected.empty()) {
        TMouseState& mouse = *m_mouse;
        mouse.ShapeDrag = {};
        mouse.ShapeDrag.Shape = shape;
        // Page stays -1 when the loop below finds the shape on no page.
        mouse.ShapeDrag.Page = -1;
        // The grab offset: the mouse from the shape's top-left on its page, view pixels.
        const TPoint view = WindowToView(point);
        {
            layout::TDocLayout& layout = layout::DocLayout(doc);
            for (int32_t i = 0; i < layout.PageCount(); ++i) {
                layout::TPage* page = layout.Page(i);
                const auto it = std::find(page->Shapes.begin(), page->Shapes.end(), shape);
                if (it == page->Shapes.end())
                    continue;
                const size_t n = size_t(it - page->Shapes.begin());
                // ShapeRects runs parallel to Shapes by index. Where it is shorter, the rectangle
                // kept by the shape itself is used.
                const TRect twips = n < page->ShapeRects.size() ? page->ShapeRects[n] : shape->LaidOutRect;
                mouse.ShapeDrag.OldRect = twips;
                mouse.ShapeDrag.NewRect = twips;
                mouse.ShapeDrag.Page = i;
                // For a pointer at view X 300, a page starting at 100 and a shape 150 pixels into
                // the page, the offset is 50. The rectangle is in twips and must be converted
                // before it is subtracted.
                mouse.ShapeDrag.Offset = {
                    view.X - page->PixelBounds.Left - doc.View().TwipsToPixelsX(twips.Left),
                    view.Y - page->PixelBounds.Top - doc.View().TwipsToPixelsY(twips.Top)};
                break;
            }
        }
        host::GetCursorPos(mouse.DragStartScreen);
        ModeWord |= mm::ShapeMove;
        ModeWord &= ~mm::DragFeedbackShown;
        if (HasWindow())
            host::SetCapture(Handle());
    }
    // The wrap-edit shape stays only while it is selected and wraps tightly or through.
    model::TShape*& wrap = layout::DocPaint(doc).WrapPolygonShape;
    // The name wrap refers to the painting state itself, so setting it to null also stops
    // DispatchLeftPress from finding wrap points at the next press.
    if (wrap && (std::find(selected.begin(), selected.end(), wrap) == selected.end() ||
                 (wrap->GetWrapType() != model::ShapeWrap::Tight &&
                  wrap->GetWrapType() != model::ShapeWrap::Through)))
        wrap = nullptr;
}

// Line 8: the cell, column and row strips of a table.
void TDocForm::StripPress(const TDocHitInfo& hit, uint32_t, bool triple)
{
    TDoc& doc = *m_doc;
    TMouseState& mouse = *m_mouse;
    if (!hit.Cell)
        return;
    const int32_t paragraph = hit.Cell->CellRange.Start.Paragraph;
    // A triple click on a column or row strip selects the whole document; on the cell strip,
    // further down, it selects the table.
    if ((hit.OnColumnStrip || hit.OnRowStrip) && triple) {
        doc.Select().SelectAll();
        doc.Select().SelectionAnchor = doc.Select().Ranges().GetRange(0).Start;
        AfterSelection(*this, doc);
        return;
    }
    TDocRange range;
    if (hit.OnColumnStrip) {
        int32_t left = 0, right = 0;
        // The column is found by its horizontal extent, not by a cell index, so rows whose cells
        // are divided differently still give the cells that belong to the band.
        doc.CellXRange(paragraph, left, right);
        TDocRange table;
        doc.TableRange(paragraph, table);
        model::TFragmentPtr cells =
            editing::CellsInColumnBand(doc, table, editing::AnyRow, left, right, editing::AnyRow);
        if (!cells || cells->GetCount() == 0)
            return;
        SelectFragment(*this, doc, *cells, cells->LastRange().End);
        mouse.Granularity = TGranularity::Columns;
    } else if (hit.OnCellStrip) {
        if (triple) {
            model::TStateFlagScope flags(doc, model::TStateFlag::NoSelectionRepaint);
            doc.TableRange(paragraph, range);
        } else {
            doc.CellRange(paragraph, range);
            mouse.Granularity = TGranularity::Cells;
        }
        SelectRangeFromMouse(*this, doc, range, range.End);
    } else {
        doc.RowRange(paragraph, range);
        SelectRangeFromMouse(*this, doc, range, range.End);
        mouse.Granularity = TGranularity::Rows;
    }
    // The anchor is read back from the stored selection, so it agrees with the first range there.
    // Together with the pressed cell it is the fixed end of the drag.
    doc.Select().SelectionAnchor = doc.Select().Ranges().GetRange(0).Start;
    mouse.AnchorCell = hit.Cell;
    ModeWord |= mm::Selecting;
    if (HasWindow())
        host::SetCapture(Handle());
}

// Line 9: a press on text.
void TDocForm::TextPress(const TDocHitInfo& hit, uint32_t keys, TPoint point, bool triple)
{
    // The cases below run from special to plain and nearly all of them return, so each may rely on
    // the earlier ones having failed. Reordering them changes what a key combination does.
    TDoc& doc = *m_doc;
    TMouseState& mouse = *m_mouse;
    TDocWindowShell& shell = Services().Shell();
    const TDocPosition p = hit.CaretPos;
    const bool editingHeader = model::Services().Editing().IsEditingHeaderFooter(doc);
    // While a header or footer is edited Alt is ignored, and the press is treated as if the key
    // were up.
    const bool alt = AltDown() && !editingHeader;
    const TMouseTool tool = MouseTool();
    const auto capture = [this] {
        if (HasWindow())
            host::SetCapture(Handle());
    };
    // Callers set the selection first and then call this: it only records the unit by which the
    // drag extends, turns the mode on and takes the capture.
    const auto startSelecting = [&](TGranularity unit) {
        mouse.Granularity = unit;
        ModeWord |= mm::Selecting;
        capture();
    };

    // 1. Alt: a rectangular selection.
    if (alt && keys == host::MK_LBUTTON) {
        PlaceCaretClearing(*this, doc, p);
        // The block starts with no size: both corners are the pressed position and both edges are
        // the same X.
        mouse.Block = {p, p, hit.LineX, hit.LineX};
        ModeWord |= mm::BlockSelecting;
        capture();
        return;
    }
    if (tool != TMouseTool::FormatPainter && tool != TMouseTool::Highlighter &&
        tool != TMouseTool::FontColour)
        shell.PlaySound(TSoundId::MouseClick, false);

    const bool onStrip = hit.OnCellStrip || hit.OnColumnStrip || hit.OnRowStrip;
    const bool hyperlinkRef = (hit.Field && hit.Field->IsHyperlinkedRef()) || hit.HyperlinkField;
    // Taken before anything changes the selection, since both the Ctrl cases and the link test
    // further down need the state from before the press.
    const bool nothingSelected = !doc.Select().HasSelection() && doc.Select().SelectedShapes().empty();
    // 3. Ctrl+click outside the selection: multiple selection, sentence or address.
    if (keys == (host::MK_LBUTTON | host::MK_CONTROL) && (!hit.OverSelection || onStrip) &&
        !hit.OnListNumber && !hyperlinkRef) {
        if (hit.InSelectionMargin) {
            // In the margin, Ctrl adds the pressed line to an existing selection. With nothing
            // selected it selects the whole document and cancels the mouse mode, so no drag
            // follows.
            if (!nothingSelected) {
                model::TLine* line = LineOfPosition(doc, p);
                if (!line)
                    return;
                const TDocRange range = LineRange(doc, *line);
                SelectRangeFromMouse(*this, doc, range, range.End, true);
                doc.Select().SelectionAnchor = range.Start;
                startSelecting(TGranularity::Lines);
            } else {
                doc.Select().SelectAll();
                AfterSelection(*this, doc);
                Perform(host::WM_CANCELMODE);
            }
            return;
        }
        if (nothingSelected) {
            if (hit.OverWebAddress && hit.WebAddress.Length > 0) {
                PlaceCaretClearing(*this, doc, p);
                const std::u16string address = doc.GetPlainText(hit.WebAddress, 0);
                shell.PlaySound(TSoundId::LinkClick, false);
                TCommandParam param;
                // The address travels as the command's text, read from the document at the range
                // the hit test found.
                param.Text = address;
                Services().Mouse().ExecuteCommandParam(TCommandId::OpenLink, param);
                return;
            }
            TDocRange sentence;
            doc.GetSentenceAt(p, sentence);
            SelectRangeFromMouse(*this, doc, sentence, sentence.End);
            startSelecting(TGranularity::Sentences);
            return;
        }
        model::TStateFlagScope flags(doc, model::TStateFlag::KeepSelectedShapes);
        if (hit.OverInlineObject) {
            TDocRange range;
            // An inline object takes up one character, so a range of that character selects it. It
            // joins the selection and no drag starts.
            model::MakeCharRange(hit.CharPos.Paragraph, hit.CharPos.Offset, range);
            SelectRangeFromMouse(*this, doc, range, range.End, true);
            return;
        }
        // The ranges selected so far are kept as the base before the caret moves. A base that
        // already holds ranges is left alone, so further presses go on adding to it.
        if (!doc.Select().MultiSelectionBase || doc.Select().MultiSelectionBase->GetCount() == 0)
            doc.Select().KeepSelectionForMultiSelect();
        // PlaceCaretClearing would throw away the ranges just kept, so the caret is only moved and
        // the anchor is set by hand.
        PlaceCaretAt(p);
        doc.Select().SelectionAnchor = doc.Select().Caret;
        mouse.PressPosition = p;
        startSelecting(TGranularity::Characters);
        return;
    }
    // 4. Ctrl and a triple click inside the selection: the paragraph joins it.
    if (keys == (host::MK_LBUTTON | host::MK_CONTROL) && hit.OverSelection && triple) {
        TDocRange range;
        doc.ParagraphRange(p.Paragraph, range);
        SelectRangeFromMouse(*this, doc, range, range.End, true);
        startSelecting(TGranularity::Paragraphs);
        return;
    }
    // 5. Shift: the selection extends to the point, within the current story.
    if (keys == (host::MK_LBUTTON | host::MK_SHIFT)) {
        TDocRange story;
        doc.CurrentStoryRange(story);
        // A point in another story is ignored, because one selection cannot run across stories.
        if (!model::PositionInRangeInclusive(p, story))
            return;
        // With nothing selected the extension starts at the caret. Otherwise the old anchor stays:
        // with an anchor at 5, presses at 12 and then at 3 both extend from 5.
        if (!doc.Select().HasSelection())
            doc.Select().SelectionAnchor = doc.Select().Caret;
        Drag().ExtendSelectionTo(p, false);
        // The unit of the previous selection is kept, so after a line selection the drag goes on
        // by lines.
        startSelecting(mouse.Granularity);
        return;
    }
    // 7. The selection bar.
    if (hit.InSelectionMargin && !hit.Shape) {
        // The heading button lies within the margin and has to be tested before the line
        // selection; it folds or unfolds the heading and leaves the selection to that call.
        if (hit.OnHeadingButton && hit.HeadingPar) {
            TDocPosition heading;
            model::StartOfParagraph(hit.HeadingPar->GetIndex(), heading);
            layout::ToggleHeadingCollapsed(doc, heading);
            return;
        }
        if (triple) {
            doc.Select().SelectAll();
            doc.Select().SelectionAnchor = doc.Select().Ranges().GetRange(0).Start;
            AfterSelection(*this, doc);
            return;
        }
        model::TLine* line = LineOfPosition(doc, p);
        if (!line)
            return;
        const TDocRange range = LineRange(doc, *line);
        SelectRangeFromMouse(*this, doc, range, range.End);
        startSelecting(TGranularity::Lines);
        return;
    }
    // 8. A click in the text.
    if (nothingSelected && hyperlinkRef) {
        // The link is only marked as pending at the press. There is no return here, so the same
        // press also places the caret or starts a selection below.
        ModeWord |= mm::LinkClickPending;
        host::GetCursorPos(mouse.PressScreen);
    }
    if (hit.OverSelection) {
        if (triple) {
            TDocRange range;
            doc.ParagraphRange(p.Paragraph, range);
            SelectRangeFromMouse(*this, doc, range, range.End);
            startSelecting(TGranularity::Paragraphs);
            return;
        }
        if (hit.OverInlineObject && hit.PictureHandle >= 1 && hit.PictureHandle <= 8 && hit.Picture) {
            TInlineResize& resize = mouse.InlineResize;
            resize = {};
            resize.Shape = hit.Picture;
            resize.Position = hit.CharPos;
            resize.Handle = hit.PictureHandle;
            // The hit test gives the picture's rectangle in view coordinates, while the drag
            // starts from window coordinates, so both corners are converted. Rect and StartRect
            // begin equal.
            resize.StartRect =
                resize.Rect = {ViewToWindow({hit.PictureRect.Left, hit.PictureRect.Top}).X,
                               ViewToWindow({hit.PictureRect.Left, hit.PictureRect.Top}).Y,
                               ViewToWindow({hit.PictureRect.Right, hit.PictureRect.Bottom}).X,
                               ViewToWindow({hit.PictureRect.Right, hit.PictureRect.Bottom}).Y};
            const model::TShapeProps& props = hit.Picture->Props();
            const int32_t width = doc.View().TwipsToPixelsX(props.NaturalWidth);
            const int32_t height = doc.View().TwipsToPixelsY(props.NaturalHeight);
            // Resizing is held between 5 percent and ten times the natural size. A natural width
            // of 400 pixels allows 20 to 4000; a width of 10 gives 0 for the minimum, which is
            // raised to 1. A natural size of zero leaves both limits at 1.
            resize.MinWidth = std::max(width * 5 / 100, 1);
            resize.MinHeight = std::max(height * 5 / 100, 1);
            resize.MaxWidth = std::max(width * 10, resize.MinWidth);
            resize.MaxHeight = std::max(height * 10, resize.MinHeight);
            ModeWord |= mm::InlinePictureResize;
            capture();
            return;
        }
        const bool dragAllowed = (platform::EditOptions().Flags & platform::EditFlags::DragAndDrop) != 0;
        model::TStateFlagScope flags(doc);
        if (keys & host::MK_CONTROL)
            flags.Push(model::TStateFlag::KeepSelectedShapes);
        // A press on selected text may be the start of a drag, so the selection is not cleared
        // yet. Several ranges take this path even with the drag option off.
        if (dragAllowed || doc.Select().Ranges().GetCount() > 1) {
            ModeWord |= mm::TextDragPending;
            ModeWord &= ~mm::DragFeedbackShown;
            host::GetCursorPos(mouse.DragStartScreen);
            mouse.DropCaret.Paragraph = NoValue;
            // Ctrl marks the drag as a copy. Without it the press is marked to collapse the
            // selection on release, which is the clearing put off here.
            if (keys & host::MK_CONTROL)
                ModeWord |= mm::TextDragCopy;
            else
                ModeWord |= mm::CollapseOnRelease;
            PlaceCaretAt(p);
        } else {
            PlaceCaretClearing(*this, doc, p);
        }
        capture();
        return;
    }
    if (hit.OverInlineObject) {
        TDocRange range;
        model::MakeCharRange(hit.CharPos.Paragraph, hit.CharPos.Offset, range);
        SelectRangeFromMouse(*this, doc, range, range.End);
        return;
    }
    PlaceCaretClearing(*this, doc, p);
    // PlaceCaretClearing has already put the anchor at the pressed position, so the character
    // selection grows from there as the mouse moves.
    mouse.PressPosition = p;
    startSelecting(TGranularity::Characters);
    (void)point;
}

// ---------------------------------------------------------------------------------------------
// The middle button: free automatic scrolling towards the cursor

void TDocForm::MButtonDownMessage(TMessage& message)
{
    const TPoint point = MessagePoint(message);
    if (IsReady()) {
        editing::EndMultiSelectionOvertype(*m_doc);
        // Any running mouse mode is cancelled before AutoScroll is set. The button's release ends
        // the scrolling with the same message, so sending it later would undo the new mode.
        Perform(host::WM_CANCELMODE);
        if (HasWindow() && host::GetFocus() != Handle())
            host::SetFocus(Handle());
        Caret().Hide();
        ModeWord |= mm::AutoScroll;
        // The origin is kept in screen coordinates, because each step compares it with
        // GetCursorPos, and scrolling the document does not shift it.
        m_mouse->AutoScrollOrigin = ClientToScreen(point);
        if (HasWindow()) {
            host::SetCapture(Handle());
            // The timer keeps the scrolling going while the mouse is held still and sends no
            // moves.
            host::SetTimer(Handle(), MiddleButtonTimer, DragTimerInterval);
        }
        Drag().DrawAutoScrollMark();
        Services().Shell().RequestCursorRefresh();
    }
    platform::TCommandForm::Dispatch(message);
}

void TDocForm::MButtonUpMessage(TMessage& message)
{
    if (IsReady()) {
        Caret().NoteVisibility();
        Perform(host::WM_CANCELMODE);
    }
    platform::TCommandForm::Dispatch(message);
}

void TDocForm::MiddleButtonScrollStep()
{
    // A timer message may still arrive after the mode has ended, so the step checks the mode
    // first.
    if (!IsReady() || !(ModeWord & mm::AutoScroll))
        return;
    TDoc& doc = *m_doc;
    TPoint cursor;
    host::GetCursorPos(cursor);
    const TPoint origin = m_mouse->AutoScrollOrigin;
    TPoint to = doc.View().ScrollOrigin();
    // A cursor 60 pixels right of the origin and 10 above it moves the view 3 to the right and not
    // at all vertically.
    to.X += MiddleButtonStep(cursor.X - origin.X);
    to.Y += MiddleButtonStep(cursor.Y - origin.Y);
    // Clamping comes before the comparison, so at the edge of the document the target equals the
    // present origin and no scroll takes place.
    doc.View().ClampScrollPoint(to);
    if (!(to == doc.View().ScrollOrigin())) {
        // The mark is erased before the scroll, or the moved picture could carry a copy of it
        // along; it is drawn again afterwards.
        Drag().EraseAutoScrollMark();
        doc.View().ScrollTo(to);
    }
    Drag().DrawAutoScrollMark();
}

} // namespace docwindow
