// Where movement keys take the caret: characters, words, lines at the goal column across boxes,
// tables and pages, paragraphs, pages of the view and the ends of the story and the document.

#include "docwindow/input/CaretMoves.h"

#include "docwindow/Services.h"
#include "docwindow/TDocForm.h"
#include "docwindow/view/LineGeometry.h"
#include "host/base/Numeric.h"
#include "host/window/Input.h"
#include "layout/Box.h"
#include "layout/Caret.h"
#include "layout/DocLayout.h"
#include "layout/LineFitting.h"
#include "layout/Pagination.h"
#include "layout/ViewGeometry.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"

#include <algorithm>
#include <vector>

namespace docwindow {

using host::TRect;
using layout::TBox;
using model::TDoc;
using model::TDocPosition;
using model::TLine;
namespace vk = host::vk;

// The smallest int32 marks a goal column that has not been taken, so that 0 stays a real column.
// Run() puts it back on each press without Alt of a key that does not move vertically, and the
// next vertical key takes a new goal.
static constexpr int32_t Unset = int32_t(0x80000000);

// The caret's laid-out line, nullptr while it has none.
static TLine* CaretLine(TDoc& doc)
{
    const TDocPosition& caret = doc.Select().Caret;
    if (caret.Paragraph < 0 || caret.Paragraph >= doc.ParagraphCount())
        return nullptr;
    model::TPar* par = doc.Paragraph(caret.Paragraph);
    // Layout is asked for when the paragraph has no lines or the caret's line has no box yet. The
    // line count is read again and the line fetched again afterwards, because layout can replace
    // the lines. The clamp covers a caret.Line left over from an earlier layout.
    if (par->GetLineCount() == 0 || !par->GetLine(std::clamp(caret.Line, 0, par->GetLineCount() - 1))->Box)
        model::Services().View().EnsureLayoutAtCaret(doc);
    if (par->GetLineCount() == 0)
        return nullptr;
    TLine* line = par->GetLine(std::clamp(caret.Line, 0, par->GetLineCount() - 1));
    // A caret past the line (an offset moved by an edit) stands on the line that holds it.
    if (caret.Offset < line->First || caret.Offset > line->First + line->Count)
        line = par->GetLine(par->LineIndexAt(caret.Offset, -1, false));
    // Callers go straight on to the line's box, so a line that still has none counts as no line at
    // all.
    return line->Box ? line : nullptr;
}

// Entry k belongs to offset line.First + k and is measured from the content origin of the line's
// box. Callers add that origin to get view pixels.
static std::vector<int32_t> ZoomedXs(TLine& line)
{
    std::vector<int32_t> xs;
    layout::LineZoomedXs(line, xs);
    return xs;
}

// Finds the first caret place at or right of the goal, then steps back one if the place to its
// left is strictly nearer. With the origin at 100 and places 0, 10 and 20, a goal of 114 lies 4
// from 110 and 6 from 120, so it gives First + 1; a goal of 115 is a tie and gives First + 2.
int32_t OffsetAtGoal(TLine& line, int32_t goalX, bool extending)
{
    const std::vector<int32_t> xs = ZoomedXs(line);
    const int32_t originX = ContentOrigin(TBox::From(line.Box)).X;
    const int32_t last = extending ? line.First + line.Count : LastCaretPlace(line);
    for (size_t k = 0; k < xs.size(); ++k) {
        const int32_t x = originX + xs[k];
        if (x < goalX)
            continue;
        int32_t offset = line.First + int32_t(k);
        if (k > 0 && goalX - (originX + xs[k - 1]) < x - goalX)
            --offset;
        return std::min(offset, last);
    }
    // The goal lies right of every caret place, or the line has none.
    return last;
}

// Works in steps of four pages, since the document's extent is known only as far as it is laid
// out. It ends when the extent reaches the bottom, when pagination is complete, or when a step
// adds no page; without that last test the loop would spin on to the guard count.
void LayOutPagesDownTo(model::TDoc& doc, int64_t bottom)
{
    layout::TDocLayout& layout = layout::DocLayout(doc);
    for (int guard = 0; guard < 100000 && doc.View().DocumentExtent().Cy < bottom &&
                        !doc.GetStateFlag(model::TStateFlag::FullyPaginated);
         ++guard) {
        const int32_t pages = layout.PageCount();
        layout::Paginate(doc, pages, pages + 4);
        if (layout.PageCount() == pages)
            break;
    }
}

void MoveCaretByKey(TDocForm& form, TDoc& doc, TDocPosition target, TMoveMode mode, int32_t line, bool scroll)
{
    target.Paragraph = std::clamp(target.Paragraph, 0, doc.ParagraphCount() - 1);
    const int32_t length = doc.ParagraphLength(target.Paragraph);
    // A plain move stops before the paragraph mark, while an extension may go past it to take the
    // mark into the selection. In a paragraph of length 6 the highest offset is 5 for a move and 6
    // for an extension. A length of 0 gives offset 0 in both modes.
    target.Offset =
        std::clamp(target.Offset, 0, mode == TMoveMode::Extend ? length : std::max(length - 1, 0));
    const model::TPar* par = doc.Paragraph(target.Paragraph);
    target.Line = line >= 0 ? line : par->LineIndexAt(target.Offset, -1, false);
    if (mode == TMoveMode::Extend) {
        // The anchor is copied before SetSelection changes the selection it is read from, and
        // written back afterwards, so the fixed end stays put through a series of extensions. With
        // no selection yet, the caret's old place becomes the anchor, which is why the caret is
        // assigned only later.
        const TDocPosition anchor =
            doc.Select().HasSelection() ? doc.Select().SelectionAnchor : doc.Select().Caret;
        doc.Select().SetSelection(anchor.Paragraph, anchor.Offset, target.Paragraph, target.Offset, 0);
        doc.Select().SelectionAnchor = anchor;
    } else {
        doc.Select().ClearSelection(0);
    }
    doc.Select().Caret = target;
    doc.Select().SelectionChanged();
    doc.Select().UpdateTypingFormat(doc.Select().Caret, false);
    TDocPosition at = doc.Select().Caret;
    // The order matters from here on: the caret's line must be laid out before its point can be
    // computed, and the point must be current before the view scrolls to it and the window's caret
    // is updated.
    model::Services().View().EnsureLayoutAtCaret(doc);
    (void)at;
    layout::ComputeCaretPoint(doc);
    if (scroll)
        layout::ScrollCaretIntoView(doc, 0);
    form.Caret().Update();
    form.RefreshRulers();
    Services().Shell().RequestUIUpdate();
}

// The goal is kept in two parts, the column inside the box and the x of the box's content, and
// their sum is the goal x in the view. If the caret has no laid-out line, or the line has no caret
// places, the former goal stays.
void TCaretMove::TakeGoalColumn()
{
    TLine* line = CaretLine(Doc);
    if (!line)
        return;
    const std::vector<int32_t> xs = ZoomedXs(*line);
    if (xs.empty())
        return;
    const int32_t at = std::clamp(Doc.Select().Caret.Offset - line->First, 0, int32_t(xs.size()) - 1);
    Form.Keys().GoalColumn = xs[size_t(at)];
    Form.Keys().GoalBoxX = ContentOrigin(TBox::From(line->Box)).X;
    Form.Keys().GoalTable = -1;
    // Climbs to the nearest enclosing cell. The table is remembered by its first paragraph, the
    // same key TableOfBox() returns, so LineBelowOrAbove() can tell whether a box belongs to it.
    for (TBox* box = TBox::From(line->Box); box; box = box->Parent)
        if (box->Kind == layout::TBoxKind::Cell) {
            model::TDocRange table;
            Doc.TableRange(line->Paragraph->GetIndex(), table);
            Form.Keys().GoalTable = table.Start.Paragraph;
            break;
        }
}

// The paragraph after (or before) one that is shown, -1 past the story.
static int32_t VisibleParagraphAfter(TDoc& doc, int32_t paragraph, int32_t step,
                                     const model::TDocRange& story)
{
    // In a story of paragraphs 3 to 8 with 6 hidden, a step of 1 from 5 gives 7, and from 8 gives
    // -1. The step is also the stride, so it has to be 1 or -1.
    for (int32_t p = paragraph + step; p >= story.Start.Paragraph && p <= story.End.Paragraph; p += step)
        if (!doc.IsParagraphHidden(p))
            return p;
    return -1;
}

bool TCaretMove::Horizontal(TDocPosition& target)
{
    model::TDocRange story;
    Doc.GetNavigationRange(story);
    if (Alt)
        return false;
    if (Ctrl) {
        target = Key == vk::Left ? Doc.PrevWordStart(From) : Doc.NextWordStart(From);
        return true;
    }
    target = From;
    if (Key == vk::Left) {
        if (target.Offset > 0) {
            --target.Offset;
            return true;
        }
        const int32_t p = VisibleParagraphAfter(Doc, target.Paragraph, -1, story);
        if (p < 0)
            return false;
        // Going back over a paragraph boundary lands before the previous paragraph's mark: offset
        // 5 when its length is 6.
        target = {p, std::max(Doc.ParagraphLength(p) - 1, 0), 0, 0};
        return true;
    }
    const int32_t length = Doc.ParagraphLength(target.Paragraph);
    // The last place inside a paragraph is length - 1, just before the mark. From there the key
    // goes on to the next visible paragraph.
    if (target.Offset < length - 1) {
        ++target.Offset;
        return true;
    }
    const int32_t p = VisibleParagraphAfter(Doc, target.Paragraph, 1, story);
    if (p < 0)
        return false;
    // A moving end past a paragraph's mark already stands where the next paragraph starts: one
    // step more takes that paragraph's first character.
    const bool pastMark = Extending() && target.Offset >= length;
    // With a paragraph of length 6, Shift+Right from offset 5 goes to offset 0 of the next
    // paragraph, which selects the mark. If the moving end is already at 6, offset 0 would add
    // nothing to the selection, so it goes to offset 1.
    target = {Doc.VisibleCellParagraph(p), pastMark ? 1 : 0, 0, 0};
    return true;
}

// The boxes holding lines of a page, depth first from the last child.
static void CollectTextBoxes(TBox* box, layout::TRoleSet roles, std::vector<TBox*>& out)
{
    // Children are added before the box itself, last child first. The order decides ties in
    // LineBelowOrAbove(), which keeps the first of two equally near boxes.
    const std::vector<TBox*>& children = box->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TBox* child = *it;
        if (child->HasFlag(layout::BoxFlag::HiddenCell))
            continue;
        // A child with a role outside the set is left out with everything beneath it. A child
        // without a role is still entered, as boxes with a wanted role may lie inside it. An empty
        // set turns the filter off.
        if (roles != 0 && child->Role != layout::BoxRole::None && !(roles & layout::RoleBit(child->Role)))
            continue;
        CollectTextBoxes(child, roles, out);
    }
    if (box->LiveLineCount() > 0)
        out.push_back(box);
}

// A box of lines measured as its cell when it is the cell's first (up) or last (down) child.
static TRect MeasuredRect(TBox* box, bool down)
{
    // Measuring by the cell keeps text in a neighbouring cell from counting as below. If a cell
    // spans 100 to 160 and its only text box 105 to 120, the search down starts at 160, so a box
    // at 130 in the next cell of the row is passed over.
    TBox* parent = box->Parent;
    if (parent && parent->Kind == layout::TBoxKind::Cell &&
        (down ? parent->LastChild() == box : parent->FirstChild() == box))
        return ViewRectOf(parent);
    return ViewRectOf(box);
}

// The table (its first paragraph) a box of lines lies in, -1 when none.
static int32_t TableOfBox(TDoc& doc, TBox* box)
{
    // The climb only establishes that the box lies in some cell; the table itself is looked up
    // from the paragraph of the box's own first line. A box without such a line counts as outside
    // any table.
    for (TBox* b = box; b; b = b->Parent)
        if (b->Kind == layout::TBoxKind::Cell) {
            const TLine* line = box->FirstOwnLine();
            if (!line)
                return -1;
            model::TDocRange table;
            doc.TableRange(line->Paragraph->GetIndex(), table);
            return table.Start.Paragraph;
        }
    return -1;
}

// The piece of a row split around a floating shape whose span holds the goal x, else the nearest;
// the line itself when its row is not split.
static TLine* PieceAtGoal(TLine* line, int32_t goalX)
{
    if (!(line->Flags & model::LineFlag::WrappedPiece))
        return line;
    TLine* first = line->FirstLineOfRow();
    TLine* chosen = first;
    int64_t nearest = INT64_MAX;
    model::TPar* par = first->Paragraph;
    // The pieces of a row follow one another in the paragraph and share its Row value, so the scan
    // ends at the first line of another row.
    for (int32_t i = first->LineIndex; i < par->GetLineCount() && par->GetLine(i)->Row == first->Row; ++i) {
        TLine* piece = par->GetLine(i);
        if (!piece->Box)
            continue;
        const std::vector<int32_t> xs = ZoomedXs(*piece);
        if (xs.empty())
            continue;
        const int32_t ox = ContentOrigin(TBox::From(piece->Box)).X;
        const int32_t a = ox + xs.front(), b = ox + xs.back();
        // The distance is 0 inside a piece's span. With pieces at 100 to 200 and 300 to 400, a
        // goal of 240 is 40 from the first and 60 from the second, so the first is chosen. On a
        // tie the earlier piece stays, because only a smaller distance replaces it.
        const int64_t d = goalX < a ? a - goalX : goalX > b ? goalX - b : 0;
        if (d < nearest) {
            nearest = d;
            chosen = piece;
        }
    }
    return chosen;
}

// Searches in widening circles: the other lines of the caret's box, then the boxes of the goal's
// table if it has one, then all text boxes of the main text, footnotes and endnotes. Both box
// searches begin on the caret's page and go on page by page in the key's direction.
TLine* TCaretMove::LineBelowOrAbove(bool down, bool extending)
{
    TLine* line = CaretLine(Doc);
    if (!line)
        return nullptr;
    (void)extending;
    TBox* box = TBox::From(line->Box);
    const int32_t goalX = Form.Keys().GoalColumn + Form.Keys().GoalBoxX;
    // A row split around a floating shape moves as one.
    TLine* rowEdge = down ? line->LastLineOfRow() : line->FirstLineOfRow();
    const TRect lineBox = ViewRectOf(box);
    (void)lineBox;
    // The next line of the same box, above or below the caret's row.
    const std::vector<TLine*>& lines = box->Lines;
    TLine* best = nullptr;
    const int32_t top = rowEdge->Top;
    for (TLine* other : lines) {
        // Other pieces of the caret's own row are passed over, as they stand beside the caret and
        // not below or above it.
        if (!other || (other->Row == rowEdge->Row && other->Paragraph == rowEdge->Paragraph))
            continue;
        // Keeps the nearest line strictly beyond the row. With tops at 0, 20 and 40 and the
        // caret's row at 20, down gives 40 and up gives 0.
        if (down ? other->Top > top && (!best || other->Top < best->Top)
                 : other->Top < top && (!best || other->Top > best->Top))
            best = other;
    }
    if (best)
        return PieceAtGoal(best, goalX);

    // The box tree, this page and then the pages beyond.
    layout::TDocLayout& layout = layout::DocLayout(Doc);
    const int32_t caretPage = box->Page ? box->Page->PageIndex : 0;
    const TRect own = MeasuredRect(box, down);
    const layout::TRoleSet roles = layout::RoleBit(layout::BoxRole::Main) |
                                   layout::RoleBit(layout::BoxRole::Footnotes) |
                                   layout::RoleBit(layout::BoxRole::Endnotes);
    // Round 0 takes only boxes of the goal's table, so the caret stays in the table as long as it
    // has a box further on. Round 1 takes any box, and is the only round when the goal was taken
    // outside a table.
    for (int round = Form.Keys().GoalTable >= 0 ? 0 : 1; round < 2; ++round) {
        int32_t page = caretPage;
        for (int guard = 0; guard < 100000; ++guard) {
            if (page < 0)
                break;
            if (page >= layout.PageCount()) {
                if (Doc.GetStateFlag(model::TStateFlag::FullyPaginated))
                    break;
                // Going down can outrun the laid-out pages, so four more are laid out on demand.
                // If the page still does not exist, this round ends.
                layout::Paginate(Doc, layout.PageCount(), layout.PageCount() + 4);
                if (page >= layout.PageCount())
                    break;
            }
            std::vector<TBox*> boxes;
            CollectTextBoxes(layout.Page(page), roles, boxes);
            const bool samePage = page == caretPage;
            TBox* winner = nullptr;
            int64_t bestV = INT64_MAX, bestH = INT64_MAX;
            for (TBox* candidate : boxes) {
                if (candidate == box)
                    continue;
                const int32_t table = TableOfBox(Doc, candidate);
                if (round == 0 ? table != Form.Keys().GoalTable : false)
                    continue;
                const TRect r = MeasuredRect(candidate, down);
                int64_t v;
                if (down) {
                    if (samePage && r.Top < own.Bottom)
                        continue;
                    // On the caret's page this is the gap between the two boxes. On a later page
                    // there is no common edge to measure from, so the box nearest the top wins;
                    // going up, the subtraction from INT32_MAX makes the lowest box on an earlier
                    // page win in the same way.
                    v = samePage ? r.Top - own.Bottom : r.Top;
                } else {
                    if (samePage && r.Bottom > own.Top)
                        continue;
                    v = samePage ? own.Top - r.Bottom : INT32_MAX - r.Bottom;
                }
                // The sideways distance treats the right edge as outside the box. For a box from
                // 100 to 200, a goal of 90 gives 10, 150 gives 0 and 200 gives 1.
                const int64_t h = goalX < r.Left     ? r.Left - goalX
                                  : goalX >= r.Right ? goalX - r.Right + 1
                                                     : 0;
                // Vertical distance decides first. The sideways distance only settles ties, such
                // as cells of one row that start at the same height.
                if (v < bestV || (v == bestV && h < bestH)) {
                    winner = candidate;
                    bestV = v;
                    bestH = h;
                }
            }
            if (winner) {
                TLine* found = nullptr;
                // The box is entered from the side the caret comes from: at its topmost line going
                // down, at its lowest going up.
                for (TLine* candidateLine : winner->Lines)
                    if (candidateLine && (!found || (down ? candidateLine->Top < found->Top
                                                          : candidateLine->Top > found->Top)))
                        found = candidateLine;
                return found;
            }
            page += down ? 1 : -1;
        }
    }
    return nullptr;
}

bool TCaretMove::Vertical(TDocPosition& target, int32_t& lineIndex)
{
    const bool down = Key == vk::Down;
    model::TDocRange story;
    Doc.GetNavigationRange(story);
    if (Ctrl) {
        // With Ctrl the arrows go by paragraphs and use neither lines nor the goal column.
        const TDocPosition caret = Doc.Select().Caret;
        if (down) {
            if (caret.Paragraph >= story.End.Paragraph) {
                // The story's last paragraph has no next one to go to, so Ctrl+Down goes to the
                // place before its mark, and reports no move once the caret is there.
                const int32_t end = Doc.ParagraphLength(caret.Paragraph) - 1;
                if (caret.Offset >= end)
                    return false;
                target = {caret.Paragraph, end, 0, 0};
                return true;
            }
            const int32_t p = VisibleParagraphAfter(Doc, caret.Paragraph, 1, story);
            if (p < 0)
                return false;
            target = {p, 0, 0, 0};
            return true;
        }
        if (caret.Paragraph <= story.Start.Paragraph && caret.Offset == 0)
            return false;
        // Ctrl+Up goes to the start of the caret's own paragraph first. From offset 4 of paragraph
        // 7 it goes to offset 0 of 7, and the next press goes to the start of 6, if that is
        // visible.
        if (caret.Offset > 0) {
            target = {caret.Paragraph, 0, 0, 0};
            return true;
        }
        const int32_t p = VisibleParagraphAfter(Doc, caret.Paragraph, -1, story);
        if (p < 0)
            return false;
        target = {p, 0, 0, 0};
        return true;
    }
    if (Extending()) {
        // Extending goes by paragraph rows, not by boxes on the page. Only the BoxSearch answer
        // falls through to the search a plain move uses.
        const TRowStep step = ExtendByRows(target, lineIndex);
        if (step != TRowStep::BoxSearch)
            return step == TRowStep::Moved;
    }
    TLine* line = LineBelowOrAbove(down, Extending());
    if (!line) {
        // Past the first or last line: the story's start or end when extending, else nowhere.
        if (!Extending())
            return false;
        target = down ? TDocPosition{story.End.Paragraph, Doc.ParagraphLength(story.End.Paragraph), 0, 0}
                      : TDocPosition{story.Start.Paragraph, 0, 0, 0};
        return true;
    }
    target = {line->Paragraph->GetIndex(),
              OffsetAtGoal(*line, Form.Keys().GoalColumn + Form.Keys().GoalBoxX, Extending()), 0,
              line->LineIndex};
    // The line index travels with the target because the offset at a line's end can also be the
    // start of the next line, and the offset alone cannot tell the two apart.
    lineIndex = line->LineIndex;
    return true;
}

// The offset in a placed line at the goal column; its first offset without a goal or a box.
static int32_t OffsetInRow(TLine& line, int32_t goalColumn, int32_t goalBoxX)
{
    if (!line.Box || goalColumn == Unset)
        return line.First;
    return OffsetAtGoal(line, goalColumn + goalBoxX, true);
}

TCaretMove::TRowStep TCaretMove::ExtendByRows(TDocPosition& target, int32_t& lineIndex)
{
    const bool down = Key == vk::Down;
    model::TDocRange story;
    Doc.GetNavigationRange(story);
    // A working copy is adjusted below. The member keeps the real moving end, which is compared
    // with the target at the story's edge to tell whether anything moved.
    TDocPosition from = From;
    if (from.Paragraph < 0 || from.Paragraph >= Doc.ParagraphCount())
        return TRowStep::Nowhere;
    // A moving end past a paragraph's mark stands where the next paragraph starts (a selection
    // that ends there shows its end at the mark).
    bool atNextStart = false;
    if (from.Offset >= Doc.ParagraphLength(from.Paragraph)) {
        const int32_t next = VisibleParagraphAfter(Doc, from.Paragraph, 1, story);
        if (next >= 0) {
            from = {Doc.VisibleCellParagraph(next), 0, 0, 0};
            atNextStart = true;
        }
    }
    // From the edge paragraph of a table cell the selection enters the cell below (above) at the
    // goal column, until it reaches outside the cell.
    if (Doc.IsInTable(from.Paragraph)) {
        model::TDocRange cell;
        Doc.CellRange(from.Paragraph, cell);
        const bool edge =
            down ? from.Paragraph == cell.End.Paragraph : from.Paragraph == cell.Start.Paragraph;
        const TDocPosition anchor =
            Doc.Select().HasSelection() ? Doc.Select().SelectionAnchor : Doc.Select().Caret;
        // With the anchor in the cell as well, the whole selection lies inside it, and the box
        // search can find the cell below or above. Once the anchor is outside, the selection goes
        // on by paragraph rows.
        if (edge && !atNextStart && model::PositionInRangeInclusive(anchor, cell))
            return TRowStep::BoxSearch;
    }
    // The row of the moving end in its paragraph.
    model::TPar* par = Doc.Paragraph(from.Paragraph);
    // Rows can be counted only in a paragraph that is laid out. When the moving end has been
    // carried over to the next paragraph, that paragraph may not have been reached yet.
    if (atNextStart || par->GetLineCount() == 0)
        layout::EnsureParagraphLaidOut(Doc, from.Paragraph);
    TLine* line = nullptr;
    if (par->GetLineCount() > 0)
        line = atNextStart ? par->GetLine(0) : par->GetLine(par->LineIndexAt(from.Offset, from.Line, false));
    TLine* row = nullptr;
    if (line) {
        // A split row counts as one step: down starts after its last piece, up before its first.
        // Which piece of the new row is taken is left to PieceAtGoal() below.
        if (down) {
            const TLine* last = line->LastLineOfRow();
            if (last->LineIndex + 1 < par->GetLineCount())
                row = par->GetLine(last->LineIndex + 1);
        } else {
            const TLine* first = line->FirstLineOfRow();
            if (first->LineIndex > 0)
                row = par->GetLine(first->LineIndex - 1)->FirstLineOfRow();
        }
    }
    if (!row) {
        // The next (previous) visible paragraph's first (last) row; past the story, its end (start).
        const int32_t p = VisibleParagraphAfter(Doc, from.Paragraph, down ? 1 : -1, story);
        if (p < 0) {
            target = down ? TDocPosition{story.End.Paragraph, Doc.ParagraphLength(story.End.Paragraph), 0, 0}
                          : TDocPosition{story.Start.Paragraph, 0, 0, 0};
            return model::SamePosition(target, From) ? TRowStep::Nowhere : TRowStep::Moved;
        }
        const int32_t q = Doc.VisibleCellParagraph(p);
        layout::EnsureParagraphLaidOut(Doc, q);
        model::TPar* next = Doc.Paragraph(q);
        // A paragraph that has no lines even after layout can still be reached, at its start.
        if (next->GetLineCount() == 0) {
            target = {q, 0, 0, 0};
            return TRowStep::Moved;
        }
        row = down ? next->GetLine(0) : next->GetLine(next->GetLineCount() - 1)->FirstLineOfRow();
    }
    // An unset goal must not enter the sum: it is the smallest int32, and adding a negative box x
    // would overflow. A goal of 0 then serves to choose the piece, and OffsetInRow() answers with
    // the line's first offset.
    const int32_t goalX = Form.Keys().GoalColumn == Unset ? 0 : Form.Keys().GoalColumn + Form.Keys().GoalBoxX;
    TLine* piece = row->Box ? PieceAtGoal(row, goalX) : row;
    target = {piece->Paragraph->GetIndex(), OffsetInRow(*piece, Form.Keys().GoalColumn, Form.Keys().GoalBoxX),
              0, piece->LineIndex};
    lineIndex = piece->LineIndex;
    return TRowStep::Moved;
}

bool TCaretMove::Page(TDocPosition& target, int32_t& lineIndex)
{
    const bool down = Key == vk::Next;
    TDocWindowShell& shell = Services().Shell();
    if (Ctrl) {
        // The browse command does the moving, so false is returned to keep Run() from moving the
        // caret as well.
        shell.ExecuteCommand(down ? TCommandId::BrowseNext : TCommandId::BrowsePrevious);
        return false;
    }
    const model::TZoomMode zoom = Doc.View().GetZoomMode();
    if (Doc.View().GetViewMode() == model::TViewMode::PageLayout &&
        (zoom == model::TZoomMode::WholePage || zoom == model::TZoomMode::TwoPages)) {
        shell.ExecuteCommand(down ? TCommandId::BrowseNext : TCommandId::BrowsePrevious);
        return false;
    }
    model::TDocRange story;
    Doc.GetNavigationRange(story);
    const host::TPoint origin = Doc.View().ScrollOrigin();
    const int32_t height = Form.ViewHeight;
    // The view cannot go up any further, so PgUp takes the caret to the start of the story
    // instead.
    if (!down && origin.Y <= 0) {
        target = story.Start;
        return true;
    }
    if (down) {
        // The pages the step reaches are laid out first: the view can move no further than what
        // is laid out.
        LayOutPagesDownTo(Doc, int64_t(origin.Y) + height + host::MulDiv(height, 90, 100));
        // At the bottom of the view: the end of the story's last line, without scrolling.
        const bool atBottom =
            origin.Y + height >= Doc.View().DocumentExtent().Cy &&
            (Doc.GetStateFlag(model::TStateFlag::FullyPaginated) || Doc.View().IsDraftView());
        if (atBottom) {
            // Run() passes this on as no scrolling, so the view stays where it is while the caret
            // goes to the end.
            KeepView = true;
            model::TPar* last = Doc.Paragraph(story.End.Paragraph);
            if (last->GetLineCount() > 0) {
                TLine* line = last->GetLine(last->GetLineCount() - 1);
                target = {story.End.Paragraph, LastCaretPlace(*line), 0, line->LineIndex};
                lineIndex = line->LineIndex;
            } else {
                target = {story.End.Paragraph, std::max(Doc.ParagraphLength(story.End.Paragraph) - 1, 0), 0,
                          0};
            }
            return true;
        }
    }
    // The reference: the caret, or a line 10 pixels inside the view's edge when it does not show.
    if (Form.Keys().PageKeyRect.Right <= Form.Keys().PageKeyRect.Left) {
        // An empty rectangle means that no reference has been taken. It is kept between presses,
        // so a run of PgDn keys aims at the same place in the window each time, and the caret does
        // not drift as it snaps to lines.
        if (layout::IsCaretVisible(Doc)) {
            const TRect caret = layout::CaretRect(Doc);
            Form.Keys().PageKeyRect = caret;
        } else {
            const int32_t y = down ? origin.Y + height - 10 : origin.Y + 10;
            Form.Keys().PageKeyRect = {origin.X + Form.ViewWidth / 2, y, origin.X + Form.ViewWidth / 2 + 1,
                                       y + 1};
        }
    }
    const int32_t maxOrigin = std::max(Doc.View().DocumentExtent().Cy - height, 0);
    // A step is nine tenths of the view's height, so a tenth of the old view stays in sight, and
    // it is cut short at either end. With a height of 800 the full step is 720; at origin 1000 in
    // a document 2000 high, the highest origin is 1200, so PgDn moves 200.
    const int32_t distance = down ? std::min(maxOrigin - origin.Y, host::MulDiv(height, 90, 100))
                                  : std::min(origin.Y, host::MulDiv(height, 90, 100));
    const int32_t signedDistance = down ? distance : -distance;
    // The view moves by the distance and the caret keeps its place in the window.
    Doc.View().ScrollToY(origin.Y + signedDistance);
    Form.Keys().PageKeyRect.Top += signedDistance;
    Form.Keys().PageKeyRect.Bottom += signedDistance;
    const host::TPoint centre{(Form.Keys().PageKeyRect.Left + Form.Keys().PageKeyRect.Right) / 2,
                              (Form.Keys().PageKeyRect.Top + Form.Keys().PageKeyRect.Bottom) / 2};
    const host::TPoint window = Form.ViewToWindow(centre);
    TDocHitInfo hit;
    // The hit test is given the caret's own story, so that a page step made in one story looks for
    // its target there.
    const uint32_t stories =
        layout::RoleBit(layout::BoxRole(uint8_t(Doc.StoryOfParagraph(Doc.Select().Caret.Paragraph))));
    Form.HitTest(window.X, window.Y, hit, stories);
    if (hit.CaretPos.Paragraph == NoParagraph)
        return false;
    target = hit.CaretPos;
    lineIndex = hit.CaretPos.Line;
    return true;
}

// Home and End with Ctrl. Which range they go to the ends of depends on the option, on the caret's
// story and, for End, on Shift.
bool TCaretMove::DocumentEnds(TDocPosition& target)
{
    const TDocFormOptions options = Services().Shell().Options();
    model::TDocRange range;
    if (Key == vk::Home) {
        if (options.CtrlHomeInStory) {
            Doc.GetNavigationRange(range);
            // A second press, made when the caret already stands at the story's start with nothing
            // selected, goes on to the start of the document.
            if (!Doc.Select().HasSelection() && model::SamePosition(Doc.Select().Caret, range.Start))
                range.Start = {0, 0, 0, 0};
        } else {
            Doc.DocumentRange(range);
            if (Doc.StoryOfParagraph(Doc.Select().Caret.Paragraph) == model::TStory::HeadersFooters)
                Doc.GetNavigationRange(range);
        }
        target = range.Start;
        return true;
    }
    // An extension uses the end of the range as it is, whereas the plain move below stops before
    // the last paragraph's mark.
    if (Shift) {
        Doc.GetNavigationRange(range);
        target = range.End;
        return true;
    }
    layout::PaginateAll(Doc);
    if (options.CtrlHomeInStory) {
        Doc.GetNavigationRange(range);
        // The caret counts as being at the story's end from the place before its last mark
        // onwards: with a range ending at offset 8, that is 7 or more. Pressing again there goes
        // on to the end of the main text.
        if (!Doc.Select().HasSelection() && Doc.Select().Caret.Paragraph == range.End.Paragraph &&
            Doc.Select().Caret.Offset >= range.End.Offset - 1)
            Doc.MainTextRange(range);
    } else if (Doc.StoryOfParagraph(Doc.Select().Caret.Paragraph) == model::TStory::HeadersFooters) {
        Doc.GetNavigationRange(range);
    } else {
        Doc.MainTextRange(range);
    }
    target = {range.End.Paragraph, std::max(Doc.ParagraphLength(range.End.Paragraph) - 1, 0), 0, 0};
    return true;
}

// Prepares the goal column and the page reference, settles where the move starts, lets the key's
// own method find a target, and hands that to MoveCaretByKey(). The methods return false when
// there is nothing to move to, and Run() then ends without touching the caret further.
void TCaretMove::Run()
{
    TDocForm& form = Form;
    TDoc& doc = Doc;
    const bool vertical = Key == vk::Up || Key == vk::Down || Key == vk::Prior || Key == vk::Next;
    if (Extending())
        form.ModeWord |= mm::KeyExtending;
    else
        form.ModeWord &= ~mm::KeyExtending;
    if (Alt) {
        form.Keys().PageKeyRect = {};
    } else if (vertical) {
        // The goal outlives a single press, so a caret passing through a short line returns to its
        // old column in the next long one. It is taken anew when Shift starts a selection.
        if (form.Keys().GoalColumn == Unset || (Extending() && !doc.Select().HasSelection()))
            TakeGoalColumn();
    } else {
        form.Keys().PageKeyRect = {};
        form.Keys().GoalColumn = Unset;
    }
    const TMoveMode mode = Extending() ? TMoveMode::Extend : TMoveMode::Move;
    From = doc.Select().Caret;
    if (!Alt && doc.Select().HasSelection()) {
        // A plain move starts from the selection's edge in the key's direction.
        const model::TCompoundFragment& selection = doc.Select().Ranges();
        // The range holding the anchor is used; if none does, the first one.
        int32_t index = 0;
        for (int32_t i = 0; i < selection.GetCount(); ++i)
            if (model::PositionInRangeInclusive(doc.Select().SelectionAnchor, selection.GetRange(i))) {
                index = i;
                break;
            }
        const model::TDocRange& range = selection.GetRange(index);
        if (mode == TMoveMode::Move) {
            const bool toStart = Key == vk::Prior || Key == vk::Home || Key == vk::Left || Key == vk::Up;
            const TDocPosition start = toStart ? range.Start : range.End;
            form.Keys().PageKeyRect = {};
            // Left and Right only drop the selection here and take no step. With offsets 3 to 8
            // selected, Left puts the caret at 3 and Right at 8. Other keys go on from the edge,
            // so the caret is set there first and its line worked out again.
            if ((Key == vk::Left || Key == vk::Right) && !Ctrl) {
                MoveCaretByKey(form, doc, start, mode);
                return;
            }
            doc.Select().Caret = start;
            doc.Select().Caret.Line = doc.Paragraph(start.Paragraph)->LineIndexAt(start.Offset, -1, false);
        } else if (selection.GetCount() == 1) {
            // The end that moves is the one away from the anchor. It may lie past a paragraph's
            // mark, where the caret cannot show: the caret stands before the mark then.
            const TDocPosition& anchor = doc.Select().SelectionAnchor;
            // With an anchor at 5 and a range from 2 to 5, the anchor is at the range's end, so
            // the moving end is 2. With a range from 5 to 9 it is 9.
            if (model::ComparePositions(anchor, range.Start) <= 0)
                From = range.End;
            else if (model::ComparePositions(anchor, range.End) >= 0)
                From = range.Start;
        }
    }
    // Read again, because dropping the selection may have put the caret on the selection's edge.
    if (mode == TMoveMode::Move)
        From = doc.Select().Caret;
    TDocPosition target = doc.Select().Caret;
    // Stays -1 for keys that give only an offset, and MoveCaretByKey() then works out the line
    // itself.
    int32_t line = -1;
    bool go = false;
    switch (Key) {
    case vk::Left:
    case vk::Right:
        go = Horizontal(target);
        break;
    case vk::Up:
    case vk::Down:
        go = Vertical(target, line);
        break;
    case vk::Prior:
    case vk::Next:
        go = Page(target, line);
        break;
    case vk::Home:
    case vk::End:
        if (Ctrl) {
            go = DocumentEnds(target);
        } else if (TLine* caretLine = CaretLine(doc)) {
            TLine* edge = Key == vk::Home ? caretLine->FirstLineOfRow() : caretLine->LastLineOfRow();
            target = {edge->Paragraph->GetIndex(), Key == vk::Home ? edge->First : LastCaretPlace(*edge), 0,
                      edge->LineIndex};
            // At the end of a wrapped line, the offset is also the first of the next line. Passing
            // the index keeps the caret at the end of this line after End.
            line = edge->LineIndex;
            go = true;
        }
        break;
    default:
        break;
    }
    if (!go)
        return;
    {
        // The flag is held only for this block, so it covers the move but not the caret's
        // adjustment afterwards.
        model::TStateFlagScope typing(doc);
        if (Key == vk::Left || Key == vk::Right)
            typing.Push(model::TStateFlag::Typing);
        MoveCaretByKey(form, doc, target, mode, line, !KeepView);
    }
    if (Key == vk::Up || Key == vk::Down || Key == vk::Prior || Key == vk::Next || Key == vk::Left ||
        Key == vk::Right) {
        // The caret bounds the selection shown.
        if (doc.Select().Ranges().GetCount() == 1 && doc.Select().HasSelection()) {
            // The range shown can differ from the target that was asked for. A caret that stands
            // on neither edge is put on the start when it is at or before the anchor, and on the
            // end when it is after it.
            const model::TDocRange& range = doc.Select().Ranges().GetRange(0);
            if (!model::SamePosition(doc.Select().Caret, range.Start) &&
                !model::SamePosition(doc.Select().Caret, range.End))
                form.PlaceCaretAt(model::ComparePositions(doc.Select().Caret, doc.Select().SelectionAnchor) <=
                                          0
                                      ? range.Start
                                      : range.End);
        }
    }
}

} // namespace docwindow
