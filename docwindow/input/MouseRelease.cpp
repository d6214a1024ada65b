// The left button's release (links followed, clicks collapsing the selection, dropped text and
// every other drag committed as one document operation), the double clicks and the right
// button's release.

#include "docwindow/TDocForm.h"

#include "docwindow/Services.h"
#include "docwindow/input/EditCalls.h"
#include "docwindow/input/MouseInternal.h"
#include "docwindow/input/TableDrags.h"
#include "docwindow/view/LineGeometry.h"
#include "editing/Actions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/ShapeFormatting.h"
#include "editing/tables/Tables.h"
#include "editing/Typing.h"
#include "files/Encryption.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Painting.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/FieldInstructions.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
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

/// No cell and no merged row becomes narrower or lower than this, twips.
static constexpr int32_t MinCellSize = 180;

// Any range of the selection holds a note's marks (characters 3, 6 or 8), or a note reference.
static bool SelectionHasNoteContent(TDoc& doc)
{
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 0; i < selection.GetCount(); ++i) {
        const TDocRange& range = selection.GetRange(i);
        // A range may end beyond the last paragraph, so the count bounds the walk as well as the
        // range's own end.
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p) {
            // The first and last paragraphs are cut to the range and those between are read whole.
            // A range from paragraph 2, offset 5 to paragraph 4, offset 3 reads paragraph 2 from 5
            // on, all of 3, and offsets 0 to 2 of 4. An empty range reads nothing.
            const int32_t from = p == range.Start.Paragraph ? range.Start.Offset : 0;
            const int32_t to = p == range.End.Paragraph ? range.End.Offset : doc.ParagraphLength(p);
            model::TPar* par = doc.Paragraph(p);
            for (int32_t offset = from; offset < to; ++offset) {
                const char16_t c = par->GetCharAt(offset);
                if (c == 3 || c == 6 || c == 8)
                    return true;
                if (editing::FieldOfKindAt(doc, {p, offset, 0, 0}, model::ObjectKind::NoteReference))
                    return true;
            }
        }
    }
    return false;
}

// Handles the release in a fixed order: a link click that is still pending ends the method early,
// then a postponed collapse of the selection is carried out, then tracking ends and ReleaseDrag
// commits what the mode bits say was dragged. The anchor, caret, rulers and control board are
// brought up to date last, once the document has its final state.
void TDocForm::LButtonUpMessage(TMessage& message)
{
    const TPoint point = MessagePoint(message);
    const uint32_t keys = uint32_t(message.WParam);
    // The sum is cut to its low byte, so 200 + 100 adds 44. This runs ahead of the checks below,
    // so a release they ignore still contributes.
    files::GetEncryptionManager().AddEntropy(uint8_t(point.X + point.Y));
    platform::TCommandForm::Dispatch(message);
    TDocWindowShell& shell = Services().Shell();
    // Returns before a mode bit is looked at, so a release while toolbars are being customized
    // commits no drag.
    if (shell.IsCustomizingToolbars() || !IsReady())
        return;
    TDoc& doc = *m_doc;
    TMouseState& mouse = *m_mouse;
    TDocHitInfo hit;
    HitTest(point.X, point.Y, hit);
    // A copy of the mode bits as they stood at the release. ModeWord changes below and the cancel
    // message is handled before ReleaseDrag runs, so the choice of what to commit has to rest on
    // this copy.
    const uint32_t bits = ModeWord;

    // A link clicked without moving.
    model::TField* link = hit.HyperlinkField                             ? hit.HyperlinkField
                          : (hit.Field && hit.Field->IsHyperlinkedRef()) ? hit.Field
                                                                         : nullptr;
    TPoint screen;
    host::GetCursorPos(screen);
    const bool followOnlyWithCtrl =
        (platform::EditOptions().Flags & platform::EditFlags::FollowLinksOnlyWithCtrl) != 0;
    // Ctrl satisfies the option in either state; without Ctrl the option must be off. The cursor
    // must also be exactly where it was pressed, in screen pixels: one pixel of movement makes the
    // release an ordinary one.
    if (link && (bits & mm::LinkClickPending) && ((keys & host::MK_CONTROL) || !followOnlyWithCtrl) &&
        screen == mouse.PressScreen) {
        // Tracking is ended before the jump, since this path returns without reaching the cancel
        // further down.
        if (IsTracking(true))
            Perform(host::WM_CANCELMODE);
        // A hyperlink field is followed directly. A reference field goes to the note it refers to
        // if there is one; otherwise the bookmark name is parsed out of the field's instruction
        // text.
        if (link == hit.HyperlinkField)
            editing::FollowHyperlink(doc, *link);
        else if (model::TField* note = link->GetReferencedNote(doc)) {
            const TDocPosition at = editing::GetFieldStart(doc, *note);
            PlaceCaretClearing(*this, doc, at);
        } else {
            // The parser fills both flags, but the jump needs just the bookmark name.
            bool hyperlink = false, relative = false;
            std::u16string bookmark;
            model::ParsePageRefInstruction(link->Text, &hyperlink, &relative, bookmark);
            editing::GoToBookmark(doc, bookmark, false, nullptr);
        }
        // A followed link leaves the selection as the jump made it: neither the postponed collapse
        // nor a drag commit may run after it.
        return;
    }
    if (bits & mm::CollapseOnRelease) {
        doc.Select().ClearSelection(0);
        // The anchor joins the caret, so a later extension of the selection starts from here and
        // not from the old anchor.
        doc.Select().SelectionAnchor = doc.Select().Caret;
        doc.Select().SelectionChanged();
        ModeWord &= ~mm::CollapseOnRelease;
    }
    // ReleaseDrag reads the drag records in m_mouse after this message, so the handling of
    // WM_CANCELMODE must leave their rectangles, rows and values in place.
    if (IsTracking(true))
        Perform(host::WM_CANCELMODE);
    ReleaseDrag(bits, hit, keys);
    // Comes after the commit, because an edit made there can change the text around the anchor.
    doc.Select().FixSelectionAnchor();
    Caret().NoteVisibility();
    RefreshRulers();
    model::Services().ControlBoard().UserSelectionMoved(doc);
}

// Commits the drag named by the bits. A pending text drag excludes the object drags; within the
// object branch each kind is tested by its own bit and ends in a single editing call, made when
// something really changed. The tools that act on a finished selection come last, after either
// branch.
void TDocForm::ReleaseDrag(uint32_t bits, const TDocHitInfo& hit, uint32_t keys)
{
    TDoc& doc = *m_doc;
    TMouseState& mouse = *m_mouse;
    TDocWindowShell& shell = Services().Shell();
    if (!(bits & mm::TextDragPending)) {
        if (bits & mm::InlinePictureResize) {
            TInlineResize& resize = mouse.InlineResize;
            if (resize.Shape) {
                model::TShapeProps props = resize.Shape->Props();
                // A natural size of zero would divide by zero below, hence the floor of 1.
                const int32_t ownWidth = std::max(props.NaturalWidth, 1),
                              ownHeight = std::max(props.NaturalHeight, 1);
                // The scale is a whole percentage of the natural size, cut to 5 to 1000. A natural
                // width of 2000 twips dragged to 3000 gives 3000 * 100 / 2000 = 150.
                props.HorizontalScale =
                    std::clamp(doc.View().PixelsToTwips(resize.Rect.Width()) * 100 / ownWidth, 5, 1000);
                props.VerticalScale =
                    std::clamp(doc.View().PixelsToTwips(resize.Rect.Height()) * 100 / ownHeight, 5, 1000);
                // A handle pressed and released at the same scale makes no operation.
                if (!props.SameAs(resize.Shape->Props()))
                    edits::FormatShapes(doc, {resize.Shape}, {props});
            }
        }
        // TableEdgeStep sets Current back to Start when a border or row height snaps to its old
        // value, so this comparison also filters out drags that moved the pointer but changed no
        // value.
        if ((bits & mm::TableEdgeDrag) && !(mouse.TableDrag.Current == mouse.TableDrag.Start)) {
            const TTableDrag& drag = mouse.TableDrag;
            editing::TTableFormatRequest request;
            request.Rows = drag.Rows;
            request.FirstParagraph = drag.TablePar;
            // The records are copies, in the same order as the rows. The branches below change the
            // copies alone, and the table itself changes through FormatTableRows.
            for (model::TTableRow* row : drag.Rows)
                request.Records.push_back(row->Record);
            const int32_t dx = doc.View().PixelsToTwips(drag.Current.X - drag.Start.X);
            if (drag.Kind == TTableDragKind::CellBorder && drag.Border == 7) {
                // For a row height TableEdgePress leaves exactly one row in the drag, so the first
                // record is the one to change.
                model::TTableRowRecord& record = request.Records.front();
                // A row without cells does not count as merged, and a single unmerged cell is
                // enough to make this false.
                bool allMerged = record.CellCount > 0;
                for (int32_t i = 0; i < record.CellCount; ++i)
                    allMerged = allMerged && record.Cells[size_t(i)].Merged;
                record.Height =
                    DraggedRowHeight(record.Height, drag.OldValue, drag.NewValue, allMerged, MinCellSize);
            } else if (drag.Kind == TTableDragKind::CellBorder) {
                // Ctrl outranks Shift when both are down. These are the keys held at the release,
                // whereas the limits of the drag were set from those held at the press.
                const TBorderVariant variant = (keys & host::MK_CONTROL) ? TBorderVariant::Ctrl
                                               : (keys & host::MK_SHIFT) ? TBorderVariant::Shift
                                                                         : TBorderVariant::Plain;
                // The helper takes the old position and the distance: a border dragged from 2000
                // to 2400 is passed as 2000 and 400.
                MoveCellBorder(request.Records, drag.OldValue, drag.NewValue - drag.OldValue, variant,
                               MinCellSize);
            } else if (drag.Kind == TTableDragKind::MoveHandle) {
                MoveTableRecords(request.Records, dx);
            } else if (drag.Table) {
                // The old width is measured from the laid-out table and turned into twips, the
                // unit of dx. A table 9000 twips wide dragged 300 to the right is resized from
                // 9000 to 9300.
                const int32_t oldWidth = doc.View().PixelsToTwips(ViewRectOf(drag.Table).Width());
                ResizeTableRecords(request.Records, oldWidth, oldWidth + dx);
            }
            editing::actions::FormatTableRows(doc, request);
        }
        // The drag must have started and the frame must have changed, so a plain click on a shape
        // does not reach the move or resize.
        if ((bits & (mm::ShapeMove | mm::ShapeResize)) && mouse.ShapeDrag.Started &&
            !(mouse.ShapeDrag.NewRect == mouse.ShapeDrag.OldRect)) {
            TShapeDrag& drag = mouse.ShapeDrag;
            std::vector<model::TShape*> shapes = doc.Select().SelectedShapes();
            // With no shapes selected, the one under the drag stands in for the selection.
            if (shapes.empty() && drag.Shape)
                shapes.push_back(drag.Shape);
            // The dragged frame supplies one offset for the whole group. If it goes from left 1000
            // to left 1300, each moved shape shifts 300 from its own place and the distances
            // between them are kept.
            const int32_t dx = drag.NewRect.Left - drag.OldRect.Left,
                          dy = drag.NewRect.Top - drag.OldRect.Top;
            for (model::TShape* shape : shapes) {
                TRect rect;
                int32_t page = -1;
                // A shape that is on no page has no page rectangle, so its last laid-out one is
                // used.
                if (!ShapeRectOnPage(doc, *shape, rect, page))
                    rect = shape->LaidOutRect;
                shape->StoredRect = (bits & mm::ShapeMove) ? TRect{rect.Left + dx, rect.Top + dy,
                                                                   rect.Right + dx, rect.Bottom + dy}
                                                           : drag.NewRect;
            }
            editing::TShapeMoveData data;
            // The first shape gives the anchor for the whole operation. If it has no anchor
            // paragraph, the data keeps its default.
            if (model::TPar* anchor = shapes.front()->AnchorParagraph())
                data.Anchor = {anchor->GetIndex(), shapes.front()->AnchorOffset(), 0, 0};
            if (bits & mm::ShapeMove)
                editing::actions::MoveShapes(doc, shapes, data);
            else
                editing::actions::ResizeShapes(doc, shapes, data);
        }
        // A negative paragraph means that the drag has no target for the anchor.
        if ((bits & mm::AnchorDrag) && mouse.ShapeDrag.AnchorParagraph >= 0 &&
            !doc.Select().SelectedShapes().empty()) {
            model::TShape* first = doc.Select().SelectedShapes().front();
            const model::TPar* anchor = first->AnchorParagraph();
            // Only the first shape is compared with the target; when it is already anchored there,
            // the call is skipped for the whole selection.
            if (!anchor || anchor->GetIndex() != mouse.ShapeDrag.AnchorParagraph ||
                first->AnchorOffset() != mouse.ShapeDrag.AnchorOffset)
                editing::actions::MoveShapeAnchors(
                    doc, doc.Select().SelectedShapes(),
                    {mouse.ShapeDrag.AnchorParagraph, mouse.ShapeDrag.AnchorOffset, 0, 0});
        }
        if (bits & mm::WrapPointDrag) {
            if (model::TShape* shape = layout::DocPaint(doc).WrapPolygonShape) {
                model::TShapeProps props = shape->Props();
                // The vertex index needs a polygon to refer to, so a shape without one starts from
                // the default outline.
                if (!props.HasWrapPolygon())
                    props.WrapPolygon = model::DefaultWrapPolygon();
                const int32_t vertex = mouse.WrapVertex;
                // The sign of the index chooses the edit: zero or more replaces that vertex, a
                // negative one inserts a new point.
                if (vertex < 0) {
                    // For an insertion the index is negated: -2 puts the point before vertex 2.
                    // The minimum keeps it within the vector, so in a polygon of 4 points both -4
                    // and -5 append.
                    const size_t at = std::min(size_t(-vertex), props.WrapPolygon.size());
                    props.WrapPolygon.insert(props.WrapPolygon.begin() + at, mouse.WrapPoint);
                } else if (size_t(vertex) < props.WrapPolygon.size()) {
                    props.WrapPolygon[size_t(vertex)] = mouse.WrapPoint;
                }
                edits::FormatShapes(doc, {shape}, {props});
            }
        }
    } else if (doc.Select().HasSelection()) {
        // The caret is the drop point, so nothing may move it before the edit below.
        const TDocPosition drop = doc.Select().Caret;
        const bool copy = (bits & mm::TextDragCopy) != 0;
        const TDocRange first = doc.Select().Ranges().GetRange(0);
        // Decides whether the drop would leave the text as it is. A move to either edge of the
        // range changes nothing, so the edges count as inside; a copy to an edge does insert text,
        // so they do not. With a range over offsets 5 to 9, a drop at 5 collapses the selection
        // for a move and goes on as a copy. Several ranges never count as inside.
        const bool inside =
            doc.Select().Ranges().GetCount() == 1 && (copy ? model::ComparePositions(drop, first.Start) > 0 &&
                                                                 model::ComparePositions(drop, first.End) < 0
                                                           : model::PositionInRangeInclusive(drop, first));
        if (inside) {
            model::TStateFlagScope flags(doc, model::TStateFlag::KeepSelectedShapes);
            doc.Select().ClearSelection(0);
            doc.Select().SelectionAnchor = doc.Select().Caret;
            doc.Select().SelectionChanged();
        } else if (mouse.DropCaret.Paragraph != NoValue) {
            // Both refusals are tested ahead of MoveOrCopy, so a refused drop leaves the text
            // untouched.
            if (doc.Select().SelectionCrossesNoteEnd()) {
                platform::ShowInformation(
                    "Désolé, mais cette action n'est pas possible quand la sélection comprend "
                    "la dernière marque de paragraphe d'une note de bas de page ou de fin.");
            } else if (doc.IsNoteParagraph(drop.Paragraph) && SelectionHasNoteContent(doc)) {
                // Note marks and references may be dropped in the body text but not in a paragraph
                // of a note.
                platform::ShowInformation(
                    "Désolé, mais cette action n'est pas possible dans des notes de bas de page ou de fin.");
            } else {
                uint32_t flags = 0x102;
                const uint32_t editFlags = platform::EditOptions().Flags;
                if (editFlags & platform::EditFlags::SmartSpacing) {
                    // Several ranges take 0x80 without a test of their words. A single range takes
                    // 0x40, and only when it is made of whole words: 0x102 then becomes 0x142.
                    // With the option off neither bit is added.
                    if (doc.Select().Ranges().GetCount() > 1)
                        flags |= 0x80;
                    else if (doc.IsWholeWordsFragment(doc.Select().Ranges()))
                        flags |= 0x40;
                }
                if (!copy)
                    flags |= editing::MoveFlag::Move;
                edits::MoveOrCopy(doc, drop, flags);
                // The sound follows the edit and is kept for drags that showed feedback, so a
                // refused drop is silent.
                if (bits & mm::DragFeedbackShown)
                    shell.PlaySound(TSoundId::DragEnd, false);
            }
        } else if (keys & host::MK_CONTROL) {
            // A Ctrl+click inside the selection without a drag: the range under the point goes.
            model::TCompoundFragment& selection = doc.Select().Ranges();
            for (int32_t i = 0; i < selection.GetCount(); ++i)
                if (model::PositionInRange(hit.CharPos, selection.GetRange(i))) {
                    // The last remaining range goes through ClearSelection; RemoveRangeAt is used
                    // only while another range stays behind.
                    if (selection.GetCount() == 1)
                        doc.Select().ClearSelection(0);
                    else
                        selection.RemoveRangeAt(i);
                    // One click removes one range. Stopping here also avoids going on with an
                    // index that the removal has shifted.
                    break;
                }
            doc.Select().SelectionChanged();
            layout::ProgramViewPainter().RepaintView(doc);
            shell.RequestUIUpdate();
        }
    }
    if (bits & (mm::Selecting | mm::BlockSelecting)) {
        const TMouseTool tool = MouseTool();
        if (tool == TMouseTool::FormatPainter)
            shell.ExecuteCommand(TCommandId::ApplyFormatPainter);
        else if (tool == TMouseTool::Highlighter || tool == TMouseTool::FontColour) {
            // The highlighter and the font colour share this path: the kind of operation is set
            // first, then the matching command runs.
            edits::SetPendingKind(doc, tool == TMouseTool::Highlighter ? model::TOperationKind::Highlight
                                                                       : model::TOperationKind::FontColor);
            shell.ExecuteCommand(tool == TMouseTool::Highlighter ? TCommandId::Highlighter
                                                                 : TCommandId::FontColourPen);
            // The selection is cleared after the command, which still needs it. The format painter
            // branch does no such clearing here.
            PlaceCaretClearing(*this, doc, doc.Select().Caret);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Double clicks

void TDocForm::LButtonDblClkMessage(TMessage& message)
{
    const TPoint point = MessagePoint(message);
    const uint32_t keys = uint32_t(message.WParam);
    files::GetEncryptionManager().AddEntropy(uint8_t(point.X + point.Y));
    platform::TCommandForm::Dispatch(message);
    TDocWindowShell& shell = Services().Shell();
    TMouseState& mouse = *m_mouse;
    // Notes the time and place of this double click. It is called by hand on the ways out, so a
    // new early return has to decide whether to call it.
    const auto remember = [&] {
        mouse.LastDoubleClickTick = MouseTicks();
        host::GetCursorPos(mouse.LastDoubleClickPoint);
    };
    if (shell.IsCustomizingToolbars() || !IsReady()) {
        remember();
        return;
    }
    TDoc& doc = *m_doc;
    const TMouseTool tool = MouseTool();
    if (tool == TMouseTool::Hand || tool == TMouseTool::FormatPicker) {
        remember();
        return;
    }
    if (tool == TMouseTool::Magnifier) {
        // The flag is true for the left button; the right button's double click passes false for
        // the opposite zoom.
        Drag().MagnifierZoom(point, true, keys);
        remember();
        return;
    }
    TDocHitInfo hit;
    HitTest(point.X, point.Y, hit);
    // The three painting tools make no double click sound, whatever the sound setting.
    if (!Services().Mouse().IsSoundDisabled(editing::Id(TSoundId::MouseClick)) &&
        tool != TMouseTool::FormatPainter && tool != TMouseTool::Highlighter &&
        tool != TMouseTool::FontColour)
        shell.PlaySound(TSoundId::MouseDoubleClick, false);
    // Lets a button that is still held go on extending the selection by the given unit. The
    // Selecting bit also sends the coming release through the tool step at the end of ReleaseDrag.
    // The capture needs a window handle, so it is skipped without one.
    const auto startSelecting = [&](TGranularity unit) {
        mouse.Granularity = unit;
        ModeWord |= mm::Selecting;
        if (HasWindow())
            host::SetCapture(Handle());
    };
    // Order matters in this chain: shapes, borders and insert markers are tested before the text,
    // since a hit may carry a caret position as well.
    if (hit.ShapeHandle || hit.Shape || hit.OnAnchorMark) {
        shell.ExecuteCommand(TCommandId::PictureFormat);
    } else if (hit.CellBorder) {
        // Nothing.
    } else if (hit.InsertMarker.Kind != 0) {
        // The second click on an insert marker acts as one more left press.
        DispatchLeftPress(hit, keys, point, false);
    } else if (hit.CaretPos.Paragraph < 0) {
        // Away from any text position, the commands run only in page layout and outside every box:
        // the gap between pages toggles the white space, elsewhere the page setup opens.
        if (doc.View().GetViewMode() == model::TViewMode::PageLayout && !hit.Box)
            shell.ExecuteCommand(hit.InPageGap ? TCommandId::ToggleWhiteSpace : TCommandId::PageSetup);
    } else {
        const TDocPosition p = hit.CaretPos;
        const bool ctrl = (keys & host::MK_CONTROL) != 0;
        // Must come before the new range is selected, or there would be nothing left to keep.
        if (ctrl)
            doc.Select().KeepSelectionForMultiSelect();
        if (hit.OnCellStrip && hit.Cell) {
            TDocRange row;
            doc.RowRange(hit.Cell->CellRange.Start.Paragraph, row);
            SelectRangeFromMouse(*this, doc, row, row.End, ctrl);
            // The cell is kept with the row selection, for a drag that goes on by rows.
            mouse.AnchorCell = hit.Cell;
            startSelecting(TGranularity::Rows);
        } else if ((hit.OnColumnStrip || hit.OnRowStrip) && hit.Cell) {
            TDocRange table;
            doc.TableRange(hit.Cell->CellRange.Start.Paragraph, table);
            // The flag has to be set before the table is selected and holds until the end of this
            // branch. No drag is started from a whole table.
            model::TStateFlagScope flags(doc, model::TStateFlag::NoSelectionRepaint);
            SelectRangeFromMouse(*this, doc, table, table.End, ctrl);
        } else if (hit.InSelectionMargin) {
            TDocRange paragraph;
            doc.ParagraphRange(p.Paragraph, paragraph);
            SelectRangeFromMouse(*this, doc, paragraph, paragraph.End, ctrl);
            startSelecting(TGranularity::Paragraphs);
        } else if (hit.OverInlineObject) {
            TDocRange one;
            // Built from the character under the point and not from the caret position, which may
            // lie on the object's other side.
            model::MakeCharRange(hit.CharPos.Paragraph, hit.CharPos.Offset, one);
            SelectRangeFromMouse(*this, doc, one, one.End, ctrl);
            shell.ExecuteCommand(hit.Picture && hit.Picture->IsHorizontalRule() ? TCommandId::RuleFormat
                                                                                : TCommandId::PictureFormat);
        } else if (model::TField* symbol =
                       ctrl || !hit.InLineText
                           ? nullptr
                           : editing::FieldWithCodeAt(doc, hit.CharPos, model::FieldCode::Symbol)) {
            // A symbol field: selected, and the symbols window opens on its font and character.
            const TDocRange field = editing::GetFieldRange(doc, *symbol);
            SelectRangeFromMouse(*this, doc, field, field.End, false);
            shell.ExecuteCommand(TCommandId::InsertSpecialCharacter);
        } else if (!ctrl && (hit.NoteRefMark || hit.NoteMark)) {
            // Partner links a reference and its note both ways, so one branch serves the jump in
            // either direction. Without a partner the caret stays.
            model::TField* target = hit.NoteRefMark ? hit.NoteRefMark : hit.NoteMark;
            if (model::TField* other = target->Partner)
                PlaceCaretClearing(*this, doc, editing::GetFieldStart(doc, *other));
            // The one way out that does not call remember, so the earlier double click's tick and
            // point stay in place.
            return;
        } else {
            // The word, or the single character under the point outside it.
            TDocRange word;
            const model::TDocSpan span = doc.GetWordAt(p);
            model::MakeWordRange(span, word);
            const bool charUnder = hit.InLineText && hit.InLineHeight;
            // Over a character, the word is taken only if that character belongs to it. On the
            // comma after a word the caret may touch the word's end, yet the comma alone is
            // selected. Away from the characters, such as past the end of a line, the word at the
            // caret is taken.
            if (!charUnder || (span.Length > 0 && model::PositionInRange(hit.CharPos, word))) {
                // With no word at the caret the range shrinks to the caret itself, an empty
                // selection.
                if (span.Length == 0)
                    word.Start = word.End = p;
            } else {
                model::MakeCharRange(hit.CharPos.Paragraph, hit.CharPos.Offset, word);
            }
            // Both ends take the line of the hit, since the character range above is built from a
            // paragraph and an offset alone.
            word.Start.Line = word.End.Line = p.Line;
            SelectRangeFromMouse(*this, doc, word, word.End, ctrl);
            // Stored after the line is set, so it equals the range that was selected.
            mouse.DoubleClickedWord = word;
            startSelecting(TGranularity::Words);
        }
    }
    remember();
}

void TDocForm::RButtonDblClkMessage(TMessage& message)
{
    const TPoint point = MessagePoint(message);
    files::GetEncryptionManager().AddEntropy(uint8_t(point.X + point.Y));
    platform::TCommandForm::Dispatch(message);
    // Outside the magnifier a right double click does nothing beyond the base dispatch.
    if (IsReady() && MouseTool() == TMouseTool::Magnifier)
        Drag().MagnifierZoom(point, false, uint32_t(message.WParam));
}

void TDocForm::RButtonUpMessage(TMessage& message)
{
    const TPoint point = MessagePoint(message);
    files::GetEncryptionManager().AddEntropy(uint8_t(point.X + point.Y));
    // Cancels tracking without committing: unlike the left button's release, no call to
    // ReleaseDrag follows.
    if (IsReady() && IsTracking(true))
        Perform(host::WM_CANCELMODE);
    // The menu was shown at the press: the base handling shows none here.
    message.Result = 1;
}

} // namespace docwindow
