// Selection drags: each move extends the selection from the anchor in the unit the press chose,
// or builds a rectangular selection; the timer that scrolls while the mouse drags beyond the view.

#include "docwindow/TDocFormDrag.h"

#include "docwindow/TDocForm.h"

#include "docwindow/Services.h"
#include "docwindow/TRuler.h"
#include "docwindow/input/CaretMoves.h"
#include "docwindow/input/MouseInternal.h"
#include "editing/tables/Tables.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "layout/Box.h"
#include "layout/Caret.h"
#include "layout/LineFitting.h"
#include "layout/ViewPainter.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/ControlHelpers.h"

#include <algorithm>

namespace docwindow {

using host::TPoint;
using host::TRect;
using model::TDoc;
using model::TDocPosition;
using model::TDocRange;

// The order is strict: equal positions give false. Tests written as `!Before(p, anchor)` therefore
// count a pointer standing exactly on the anchor as a forward drag.
static bool Before(const TDocPosition& a, const TDocPosition& b)
{
    return model::ComparePositions(a, b) < 0;
}

// The range of the word around a position; a word that lies wholly beyond the position on the
// side away from `other` is replaced by the position itself.
static TDocRange WordRange(TDoc& doc, const TDocPosition& at, const TDocPosition& other)
{
    TDocRange word;
    // Where there is no word, the result is an empty range standing at the position, so callers
    // can use Start and End without a separate case.
    const model::TDocSpan span = doc.GetWordAt(at);
    if (span.Length <= 0) {
        word.Start = word.End = at;
        return word;
    }
    model::MakeWordRange(span, word);
    // The position may only touch its word at an edge. With `at` at 5, the word 0..5 and `other`
    // at 9, the word's end equals `at`, so the word is dropped and does not pull in text behind
    // the drag. The second branch mirrors this for a word that starts at `at`. When both positions
    // are equal neither branch applies and the word is kept.
    const bool otherAfter = Before(at, other);
    if (otherAfter && model::SamePosition(word.End, at))
        word.Start = word.End = at;
    else if (!otherAfter && model::SamePosition(word.Start, at) && !model::SamePosition(at, other))
        word.Start = word.End = at;
    return word;
}

// Builds the range between the stored anchor and the given position, widened to words when asked,
// and then sets the selection, the caret and the rulers from it. SelectionAnchor is only read and
// put back here, so a caller that wants another fixed end must set it before the call.
void TDocFormDrag::ExtendSelectionTo(const TDocPosition& position, bool ctrl)
{
    if (!m_form.Doc())
        return;
    TDoc& doc = *m_form.Doc();
    TMouseState& mouse = m_form.Mouse();
    const uint32_t flags = ctrl ? 4u : 0u;
    // The existing selection is kept as the base only while there is none yet; later steps of the
    // same Ctrl drag find a filled base and must not add their own half-finished range to it.
    if (ctrl && (!doc.Select().MultiSelectionBase || doc.Select().MultiSelectionBase->GetCount() == 0))
        doc.Select().KeepSelectionForMultiSelect();
    TDocPosition anchor = doc.Select().SelectionAnchor;
    TDocPosition p = position;
    const bool wordWise = mouse.Granularity == TGranularity::Words ||
                          (platform::EditOptions().Flags & platform::EditFlags::WholeWordSelection) != 0;
    TDocRange range;
    if (!wordWise) {
        model::MakeRangeFromPositions(Before(p, anchor) ? p : anchor, Before(p, anchor) ? anchor : p, range);
    } else {
        // Ends at paragraph edges step over the paragraph mark, outside tables.
        TDocPosition& first = Before(p, anchor) ? p : anchor;
        TDocPosition& last = Before(p, anchor) ? anchor : p;
        // `first` and `last` are references, so these steps move the local p or anchor, not the
        // document's anchor. A start at offset 10 in a paragraph of length 11 moves to the
        // beginning of the next paragraph. The second test sees the moved start: if the end stands
        // at offset 0 of that same paragraph, it stays there and cannot fall before the start.
        if (first.Paragraph < last.Paragraph && !doc.IsInTable(first.Paragraph) &&
            first.Offset >= doc.ParagraphLength(first.Paragraph) - 1)
            model::StartOfParagraph(first.Paragraph + 1, first);
        if (last.Offset == 0 && last.Paragraph > first.Paragraph && !doc.IsInTable(last.Paragraph))
            doc.LastCharOfParagraph(last, last.Paragraph - 1);
        // After a double click the anchor side is the word stored by the press, whichever way the
        // drag goes. With only the whole-word option on, it is worked out anew at each step,
        // because its result depends on the side the pointer is on.
        TDocRange anchorWord =
            mouse.Granularity == TGranularity::Words ? mouse.DoubleClickedWord : WordRange(doc, anchor, p);
        const TDocRange pointWord = WordRange(doc, p, anchor);
        // Both ends lie in one word. The whole-word option then selects just the characters
        // between them, while a double-click drag keeps the complete word.
        if (model::SameRange(anchorWord, pointWord) && !model::IsRangeEmpty(anchorWord)) {
            model::MakeRangeFromPositions(Before(p, anchor) ? p : anchor, Before(p, anchor) ? anchor : p,
                                          range);
            if (mouse.Granularity == TGranularity::Words)
                range = anchorWord;
        } else if (Before(p, anchor) ||
                   (model::SamePosition(p, anchor) && Before(pointWord.Start, anchorWord.Start))) {
            // Backwards, the selection runs from the start of the pointed word to the end of the
            // anchor word; the branch below is the mirror case. With words at 0..5 and 6..11, an
            // anchor at 8 and a pointer at 2 give 0..11.
            model::MakeRangeFromPositions(pointWord.Start, anchorWord.End, range);
        } else {
            model::MakeRangeFromPositions(anchorWord.Start, pointWord.End, range);
        }
        // LastExtension holds the pointer position of the previous step. If that lies in the word
        // pointed at now, the moving end goes to the pointer itself: entering the word 6..11 at 9
        // selects up to 11, and moving back to 8 ends the selection at 8. A double-click drag
        // skips this and stays with whole words.
        if (mouse.Granularity != TGranularity::Words) {
            // Going back inside the last word selects by characters.
            const TDocPosition last = mouse.LastExtension;
            if (doc.Select().HasSelection() && last.Paragraph == p.Paragraph &&
                !model::IsRangeEmpty(pointWord) && model::PositionInRangeInclusive(last, pointWord) &&
                !model::SamePosition(last, p)) {
                if (Before(anchor, p))
                    range.End = p;
                else
                    range.Start = p;
            }
            mouse.LastExtension = p;
        }
    }
    // This uses the untouched position and the stored anchor, because p and the local anchor may
    // have been moved across a paragraph mark above.
    const bool caretAtEnd = !Before(position, doc.Select().SelectionAnchor);
    const TDocRange current = doc.Select().HasSelection() ? doc.Select().Ranges().GetRange(0)
                                                          : TDocRange{doc.Select().Caret, doc.Select().Caret};
    // An unchanged range is not set again, which spares work on mouse moves within one character
    // or word. Without a selection the caret counts as the current empty range. Several ranges, or
    // Ctrl, force the call, since comparing the first range alone would not be enough.
    if (!model::SameRange(range, current) || doc.Select().Ranges().GetCount() > 1 || ctrl) {
        // The anchor is restored after SetSelection because the next mouse move measures from it
        // again; the fixed end of the drag must not depend on where that call leaves it.
        const TDocPosition keep = doc.Select().SelectionAnchor;
        doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                  range.End.Offset, flags);
        doc.Select().SelectionAnchor = keep;
    }
    // The caret goes to the end that moves. For an empty range it takes the position as given, not
    // the one adjusted at paragraph edges.
    TDocPosition caret = caretAtEnd ? range.End : range.Start;
    if (model::IsRangeEmpty(range))
        caret = position;
    // The caret's page and line caches follow the point: it stands where the mouse is.
    caret.Page = position.Page;
    caret.Line = position.Line;
    doc.Select().Caret = caret;
    doc.Select().SelectionChanged();
    layout::ComputeCaretPoint(doc);
    m_form.Caret().Update();
    m_form.RefreshRulers();
    Services().Shell().RequestUIUpdate();
}

// Handles one mouse move of a selection drag. The unit chosen by the press decides the path:
// lines, paragraphs, sentences and rows join two whole units through setRange, columns build a
// list of cells, and the others go through ExtendSelectionTo.
void TDocFormDrag::SelectionStep(const TDocHitInfo& hit, uint32_t keys, TPoint point)
{
    if (!m_form.Doc())
        return;
    TDoc& doc = *m_form.Doc();
    TMouseState& mouse = m_form.Mouse();
    // PressScreen is set only until the drag threshold has been passed once. It is cleared then,
    // so returning near the press point later still changes the selection.
    if (mouse.PressScreen.X != NoValue) {
        if (!platform::DragThresholdExceeded(mouse.PressScreen, m_form.ClientToScreen(point)))
            return;
        mouse.PressScreen = {NoValue, NoValue};
    }
    // Scrolling starts before the hit is checked, so it also runs when the pointer is over no text
    // or over another story, where the selection itself stays as it is.
    StartAutoScroll(point, keys);
    const TDocPosition p = hit.CaretPos;
    if (p.Paragraph < 0 ||
        doc.StoryOfParagraph(p.Paragraph) != doc.StoryOfParagraph(doc.Select().SelectionAnchor.Paragraph))
        return;
    // The key state must match exactly: with Shift held as well, the drag does not add to a
    // multiple selection.
    const bool ctrl = keys == (host::MK_LBUTTON | host::MK_CONTROL);
    model::TStateFlagScope flags(doc);
    flags.Push(model::TStateFlag::KeepSelectedShapes);
    flags.Push(model::TStateFlag::NoCaretScrolling);
    const TDocPosition anchor = doc.Select().SelectionAnchor;
    const bool after = !Before(p, anchor);
    // Sets a range made of whole units, restores the anchor and puts the caret on the side of the
    // pointer. The anchor is the copy taken before the switch, so it stays at the pressed
    // character and not at the edge of its unit; the next step can then find the same unit again.
    const auto setRange = [&](const TDocPosition& start, const TDocPosition& end) {
        TDocRange range;
        model::MakeRangeFromPositions(start, end, range);
        if (!doc.Select().HasSelection() || !model::SameRange(range, doc.Select().Ranges().GetRange(0)) ||
            doc.Select().Ranges().GetCount() > 1 || ctrl) {
            doc.Select().SetSelection(start.Paragraph, start.Offset, end.Paragraph, end.Offset, ctrl ? 4 : 0);
            doc.Select().SelectionAnchor = anchor;
        }
        doc.Select().Caret = after ? range.End : range.Start;
        doc.Select().SelectionChanged();
        layout::ComputeCaretPoint(doc);
        m_form.Caret().Update();
        m_form.RefreshRulers();
    };
    switch (mouse.Granularity) {
    case TGranularity::Lines: {
        TDocPosition anchorAt = anchor;
        model::TLine* anchorLine = LineOfPosition(doc, anchorAt);
        model::TLine* hitLine = LineOfPosition(doc, p);
        if (!anchorLine || !hitLine)
            break;
        // The line pressed on stays selected in full in both directions: forwards the range begins
        // at its start, backwards it finishes at its end. Paragraphs and sentences below follow
        // the same pattern.
        const TDocRange a = LineRange(doc, *anchorLine), h = LineRange(doc, *hitLine);
        if (after)
            setRange(a.Start, h.End);
        else
            setRange(h.Start, a.End);
        break;
    }
    case TGranularity::Paragraphs: {
        TDocRange a, h;
        doc.ParagraphRange(anchor.Paragraph, a);
        doc.ParagraphRange(p.Paragraph, h);
        if (after)
            setRange(a.Start, h.End);
        else
            setRange(h.Start, a.End);
        break;
    }
    case TGranularity::Sentences: {
        TDocRange a, h;
        doc.GetSentenceAt(anchor, a);
        doc.GetSentenceAt(p, h);
        if (after)
            setRange(a.Start, h.End);
        else
            setRange(h.Start, a.End);
        break;
    }
    case TGranularity::Cells: {
        TDocPosition to = p;
        // Inside the pressed cell the pointer counts as the cell's end, so the drag covers the
        // cell up to there and does not follow single characters.
        if (mouse.AnchorCell && model::PositionInRangeInclusive(p, mouse.AnchorCell->CellRange))
            to = mouse.AnchorCell->CellRange.End;
        ExtendSelectionTo(to, ctrl);
        break;
    }
    case TGranularity::Rows: {
        TDocRange table, anchorRow, hitRow;
        doc.TableRange(anchor.Paragraph, table);
        doc.RowRange(anchor.Paragraph, anchorRow);
        if (model::PositionInRangeInclusive(p, table)) {
            doc.RowRange(p.Paragraph, hitRow);
            model::TStateFlagScope repaint(doc, model::TStateFlag::NoSelectionRepaint);
            if (after)
                setRange(anchorRow.Start, hitRow.End);
            else
                setRange(hitRow.Start, anchorRow.End);
        } else {
            // Outside the table the anchor moves to the far edge of the pressed row: its end when
            // the pointer is above, its start otherwise. The whole row thus stays within the range
            // that ExtendSelectionTo builds.
            doc.Select().SelectionAnchor = Before(p, anchorRow.Start) ? anchorRow.End : anchorRow.Start;
            ExtendSelectionTo(p, ctrl);
        }
        break;
    }
    case TGranularity::Columns: {
        if (!mouse.AnchorCell)
            break;
        const int32_t pressed = mouse.AnchorCell->CellRange.Start.Paragraph;
        TDocRange table;
        doc.TableRange(pressed, table);
        int32_t left = 0, right = 0;
        doc.CellXRange(pressed, left, right);
        // Beyond the table the pressed column is reduced to its first and last cells. The anchor
        // takes the end farther from the pointer, and the selection then runs on as ordinary text.
        if (!model::PositionInRangeInclusive(p, table)) {
            model::TFragmentPtr cells =
                editing::CellsInColumnBand(doc, table, editing::AnyRow, left, right, editing::AnyRow);
            if (!cells || cells->GetCount() == 0)
                break;
            doc.Select().SelectionAnchor =
                Before(p, cells->GetRange(0).Start) ? cells->LastRange().End : cells->GetRange(0).Start;
            ExtendSelectionTo(p, ctrl);
            break;
        }
        int32_t hitLeft = 0, hitRight = 0;
        doc.CellXRange(p.Paragraph, hitLeft, hitRight);
        // The band covers the pressed and the pointed cell together, in either direction. A
        // pressed cell at 100..200 and a pointed one at 300..400 give 100..400, so the columns
        // between them are included.
        model::TFragmentPtr cells = editing::CellsInColumnBand(
            doc, table, editing::AnyRow, std::min(left, hitLeft), std::max(right, hitRight), editing::AnyRow);
        if (!cells || cells->GetCount() == 0)
            break;
        // Assign replaces all ranges, so the ranges kept for Ctrl have to be appended first or
        // they would be lost.
        if (doc.Select().MultiSelectionBase && doc.Select().MultiSelectionBase->GetCount() > 0 && ctrl)
            cells->AppendFragment(*doc.Select().MultiSelectionBase);
        doc.Select().Ranges().Assign(*cells);
        doc.Select().SelectionChanged();
        layout::ProgramViewPainter().RepaintView(doc);
        break;
    }
    case TGranularity::Characters:
    case TGranularity::Words:
        // A character drag that comes back to the exact press position, with the anchor before it,
        // collapses to a caret at the anchor. The anchor is then written again so that the drag
        // can go on from it.
        if (mouse.Granularity == TGranularity::Characters && model::SamePosition(p, mouse.PressPosition) &&
            Before(anchor, p)) {
            PlaceCaretClearing(m_form, doc, anchor);
            doc.Select().SelectionAnchor = anchor;
        } else {
            ExtendSelectionTo(p, ctrl);
        }
        m_form.SetMouseCursor(TextCursor(doc, hit));
        break;
    }
    Services().Shell().RequestUIUpdate();
}

// A block selection stays in one kind of place: either all its paragraphs are outside tables, or
// all are in the cell where the block began. Other paragraphs in between are passed over.
bool TDocFormDrag::InSameBlockContext(int32_t paragraph)
{
    TDoc& doc = *m_form.Doc();
    const int32_t start = m_form.Mouse().Block.Start.Paragraph;
    const bool inTable = doc.IsInTable(paragraph), startInTable = doc.IsInTable(start);
    if (!inTable && !startInTable)
        return true;
    return inTable && startInTable && doc.InSameCell(paragraph, start);
}

// Rebuilds the rectangular selection from scratch on each change: the start and current positions
// give the paragraphs and lines, the two x values give the sides, and each line adds at most one
// range.
void TDocFormDrag::UpdateBlockSelection(const TDocPosition& position, int32_t x)
{
    TDoc& doc = *m_form.Doc();
    TBlockSelection& block = m_form.Mouse().Block;
    // Both the position and x are compared, because x can change while the nearest text position
    // stays the same, for instance to the right of a short line.
    if (model::SamePosition(position, block.Current) && x == block.CurrentX && doc.Select().HasSelection())
        return;
    block.Current = position;
    block.CurrentX = x;
    const bool forward = !Before(block.Current, block.Start);
    const TDocPosition first = forward ? block.Start : block.Current;
    const TDocPosition last = forward ? block.Current : block.Start;
    const int32_t left = std::min(block.StartX, block.CurrentX),
                  right = std::max(block.StartX, block.CurrentX);
    model::TFragmentPtr fragment = model::AcquireFragment();
    fragment->Reset();
    for (int32_t paragraph = first.Paragraph; paragraph <= last.Paragraph; ++paragraph) {
        if (!InSameBlockContext(paragraph))
            continue;
        model::TPar* par = doc.Paragraph(paragraph);
        const int32_t lines = par->GetLineCount();
        if (lines == 0)
            continue;
        // Only the first and last paragraphs are cut to the line of the position; those between
        // take all their lines. The clamp keeps a cached line number within the paragraph's
        // present line count.
        const int32_t firstLine = paragraph == first.Paragraph ? std::clamp(first.Line, 0, lines - 1) : 0;
        const int32_t lastLine =
            paragraph == last.Paragraph ? std::clamp(last.Line, 0, lines - 1) : lines - 1;
        for (int32_t index = firstLine; index <= lastLine; ++index) {
            model::TLine* line = par->GetLine(index);
            std::vector<int32_t> xs;
            layout::LineZoomedXs(*line, xs);
            // The characters whose extent lies in the x interval.
            int32_t from = -1, to = -1;
            const int32_t count = std::min<int32_t>(line->Count, int32_t(xs.size()) - 1);
            // Character k lies between xs[k] and xs[k + 1], hence the count of one less than the
            // edges. With edges 0, 10, 20, 30 and an interval of 5..20, characters 0 and 1 are
            // taken; the third starts exactly at 20 and is left out. A partly covered character
            // counts as selected.
            for (int32_t k = 0; k < count; ++k) {
                const int32_t l = xs[size_t(k)], r = xs[size_t(k + 1)];
                if (r > left && l < right) {
                    if (from < 0)
                        from = k;
                    to = k + 1;
                }
            }
            if (from < 0)
                continue;
            TDocRange range;
            model::MakeRangeInParagraph(paragraph, line->First + from, line->First + to, range);
            fragment->InsertRangeAt(fragment->GetCount(), range);
        }
    }
    if (fragment->GetCount() > 1 && model::IsRangeEmpty(fragment->GetRange(0)))
        fragment->RemoveRangeAt(0);
    // A single range is set as an ordinary selection; only two or more form a block.
    if (fragment->GetCount() > 1)
        fragment->SetBlock(true);
    if (fragment->GetCount() > 0 && !model::IsRangeEmpty(fragment->GetRange(0))) {
        doc.Select().Ranges().Assign(*fragment);
        doc.Select().Ranges().SetBlock(fragment->IsBlock());
    } else {
        doc.Select().ClearSelection(0);
    }
    doc.Select().SelectionChanged();
    Services().Shell().RequestUIUpdate();
    layout::ProgramViewPainter().RepaintView(doc);
}

// ---------------------------------------------------------------------------------------------
// The drag-scrolling timer

void TDocFormDrag::AutoScrollTick()
{
    // Runs on each timer tick: works out the scroll distance from the resting mouse point,
    // scrolls, and sends a mouse move with a shifted point so that the active drag continues. A
    // ruler drag scrolls only along its ruler's axis.
    if (!m_form.IsReady())
        return;
    TDoc& doc = *m_form.Doc();
    TMouseState& mouse = m_form.Mouse();
    TAutoScrollState& state = mouse.AutoScroll;
    const TPoint origin = doc.View().ScrollOrigin();
    TPoint to = origin;
    TPoint replay = state.Point;
    if (TRuler* ruler = state.Ruler) {
        // The distance beyond the ruler's edge sets the step. For a ruler 500 wide and a point at
        // 520, AutoScrollStep gets 20. The scroll target and the replayed point move by the same
        // amount.
        if (ruler->Orientation == RulerOrientation::Horizontal) {
            if (replay.X < 0) {
                const int32_t d = AutoScrollStep(-replay.X) * state.Speed;
                to.X -= d;
                replay.X -= d;
            } else if (replay.X >= ruler->Width()) {
                const int32_t d = AutoScrollStep(replay.X - ruler->Width()) * state.Speed;
                to.X += d;
                replay.X += d;
            }
        } else {
            if (replay.Y < 0) {
                const int32_t d = AutoScrollStep(-replay.Y) * state.Speed;
                to.Y -= d;
                replay.Y -= d;
            } else if (replay.Y >= ruler->Height()) {
                const int32_t d = AutoScrollStep(replay.Y - ruler->Height()) * state.Speed;
                to.Y += d;
                replay.Y += d;
            }
        }
    } else {
        // Text drags and shape moves wait until the mouse rested 200 ms.
        if ((m_form.ModeWord & (mm::TextDragPending | mm::ShapeMove)) &&
            MouseTicks() - state.LastMoveTick < 200)
            return;
        const int32_t zone = 16;
        // Scrolling begins 16 units inside the view's edges, so it also works where the mouse
        // cannot get beyond the window. With the left edge at 0, a point at 6 is 10 units past the
        // inner edge.
        const TRect inner{m_form.ViewRect.Left + zone, m_form.ViewRect.Top + zone,
                          m_form.ViewRect.Right - zone, m_form.ViewRect.Bottom - zone};
        int32_t dx = 0, dy = 0;
        if (replay.X < inner.Left)
            dx = -AutoScrollStep(inner.Left - replay.X);
        else if (replay.X >= inner.Right)
            dx = AutoScrollStep(replay.X - inner.Right);
        if (replay.Y < inner.Top)
            dy = -AutoScrollStep(inner.Top - replay.Y);
        else if (replay.Y >= inner.Bottom)
            dy = AutoScrollStep(replay.Y - inner.Bottom);
        dx *= state.Speed;
        dy *= state.Speed;
        // These table drags scroll sideways only; dy is cleared before it reaches the target, the
        // replayed point or the page layout below.
        if (m_form.ModeWord & mm::TableEdgeDrag) {
            const TTableDrag& drag = mouse.TableDrag;
            if (drag.Kind == TTableDragKind::MoveHandle ||
                (drag.Kind == TTableDragKind::CellBorder && drag.Border != 7))
                dy = 0;
        }
        to.X += dx;
        to.Y += dy;
        replay.X += dx;
        replay.Y += dy;
        // Scrolling down reaches pages not laid out yet.
        if (dy > 0)
            LayOutPagesDownTo(doc, int64_t(to.Y) + m_form.ViewHeight);
    }
    // The clamp comes after the layout above, so it works with the pages just laid out. If the
    // target equals the present origin, the tick ends without touching feedback or replaying a
    // move.
    doc.View().ClampScrollPoint(to);
    if (to == origin)
        return;
    // The flag is read before ClearFeedback, and the drop caret of a text drag is inverted again
    // only after the scroll. An inverting mark must not be on screen while the content moves, or a
    // later inversion would not erase it.
    const bool dropCaret = (m_form.ModeWord & mm::CaretInverted) != 0;
    ClearFeedback();
    doc.View().ScrollTo(to);
    if (dropCaret && (m_form.ModeWord & mm::TextDragPending))
        InvertDropCaret();
    // The drag follows the scrolled content: the mouse move is played again, further out.
    const uint64_t lastMove = state.LastMoveTick;
    // Keys, point and tick are copied because the replayed move runs the normal mouse handling,
    // which may write to this same state. Without restoring the tick, the scroll's own move could
    // restart the 200 ms wait.
    const uint32_t keys = state.Keys;
    const TPoint real = state.Point;
    if (TRuler* ruler = state.Ruler)
        ruler->Perform(host::WM_MOUSEMOVE, keys, host::MakeLParam(replay.X, replay.Y));
    else
        m_form.Perform(host::WM_MOUSEMOVE, keys, host::MakeLParam(replay.X, replay.Y));
    // The real cursor stays where it rests, so that every tick scrolls as far.
    state.LastMoveTick = lastMove;
    state.Point = real;
}

} // namespace docwindow
