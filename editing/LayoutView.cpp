// What an edit asks of layout: the pages of paragraphs and positions, the
// caret, scrolling and repaints, answered by the box tree, pagination, the
// caret and the view painter of layout/.

#include "editing/LayoutView.h"

#include "editing/EditingInternal.h"

#include "layout/Box.h"
#include "layout/Caret.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/ViewGeometry.h"
#include "layout/ViewPainter.h"
#include "graphics/Environment.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "model/TLine.h"
#include "model/TPar.h"

namespace editing {

using namespace model;

/// The placed line holding a position, or nullptr while it is not laid out.
const TLine* PlacedLineAt(TDoc& doc, const TDocPosition& position)
{
    if (position.Paragraph < 0 || position.Paragraph >= doc.ParagraphCount())
        return nullptr;
    const TPar* par = doc.Paragraph(position.Paragraph);
    if (par->GetLineCount() == 0)
        return nullptr;
    const int32_t index = par->LineIndexAt(position.Offset, -1, false);
    if (index < 0 || index >= par->GetLineCount())
        return nullptr;
    const TLine* line = par->GetLine(index);
    return line->Box ? line : nullptr;
}

int32_t PageOfPlacedLine(const TLine* line)
{
    if (!line || !line->Box)
        return -1;
    const layout::TBox* box = layout::TBox::From(line->Box);
    return box->Page ? box->Page->PageIndex : -1;
}

int32_t PageOfParagraph(TDoc& doc, int32_t paragraph)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return -1;
    const TPar* par = doc.Paragraph(paragraph);
    return par->GetLineCount() > 0 ? PageOfPlacedLine(par->GetLine(0)) : -1;
}

int32_t PageOfPosition(TDoc& doc, const TDocPosition& position)
{
    return PageOfPlacedLine(PlacedLineAt(doc, position));
}

bool HasPendingNotes(TDoc& doc, int32_t page)
{
    const layout::TDocLayout* state = layout::FindDocLayout(doc);
    if (!state || page < 0 || page >= state->PageCount())
        return false;
    return state->Page(page)->HasPendingNotes();
}

bool IsRangeVisible(TDoc& doc, const TDocRange& range)
{
    const int32_t first = PageOfPosition(doc, range.Start);
    const int32_t last = PageOfPosition(doc, range.End);
    if (first < 0 || last < 0)
        return false;
    return first >= layout::FirstVisiblePage(doc) && last <= layout::LastVisiblePage(doc);
}

void EnsureLayoutAtPosition(TDoc& doc, const TDocPosition& position)
{
    TDocPosition at = position;
    layout::ProgramViewPainter().EnsureLayoutAtPosition(doc, at, false);
}

void ScrollToPoint(TDoc& doc, const TDocPosition& anchor, int32_t, int32_t)
{
    // FIXME: bring the point itself into view; until the view maps a line's twips to
    // view pixels here, only the anchor's line is laid out.
    EnsureLayoutAtPosition(doc, anchor);
}

void PlaceCaret(TDoc& doc)
{
    layout::ComputeCaretPoint(doc);
    if (TDocWindow* window = doc.Window(); window && window->HasFocus())
        window->UpdateCaret();
}

void PaintView(TDoc& doc, const TDocRange& range)
{
    // A range names lines fitted again in their places, or whose marks changed: the band of
    // those lines is all that changed.
    if (IsRangeEmpty(range))
        layout::ProgramViewPainter().RepaintView(doc);
    else
        layout::ProgramViewPainter().RepaintParagraphs(doc, range.Start.Paragraph, range.End.Paragraph,
                                                       range.Start.Offset, range.End.Offset);
}

void ScheduleRedraw(TDoc& doc, int32_t delay)
{
    layout::ProgramViewPainter().ScheduleRedraw(doc, delay, graphics::GetTicks());
}

void SetCellBoxRange(TDoc& doc, int32_t paragraph, const TDocRange& cell)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return;
    const TPar* par = doc.Paragraph(paragraph);
    if (par->GetLineCount() == 0 || !par->GetLine(0)->Box)
        return;
    for (layout::TBox* box = layout::TBox::From(par->GetLine(0)->Box); box; box = box->Parent)
        if (box->Kind == layout::TBoxKind::Cell) {
            static_cast<layout::TCellBox*>(box)->CellRange = cell;
            return;
        }
}

} // namespace editing
