// FlowParagraphs: a range of one story poured into a box paragraph by
// paragraph, with keep-with-next chains and checkpoints that take back what a
// failed placement did.

#include "layout/Flow.h"

#include "layout/FlowInternal.h"
#include "layout/LayoutInternal.h"
#include "layout/LayoutState.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TTableRow.h"

#include <algorithm>

namespace layout {

using namespace model;

// Holds the caller's range by reference and moves its start forward as text is placed. The box
// must have a document and a page, which FlowParagraphs checks beforehand.
TFlow::TFlow(TBox& box, TDocRange& range) : m_box(box), m_range(range), m_doc(*box.Doc), m_page(box.Page) {}

TFlow::~TFlow()
{
    // A flow always balances its checkpoints; this only guards early exits.
    while (!m_checkpoints.empty()) {
        m_page->DiscardLayoutState(m_checkpoints.back().State);
        m_checkpoints.pop_back();
    }
}

// The result bits are saved with the page state, so that going back also forgets what the undone
// placements reported.
void TFlow::Push(TCheckpoint kind)
{
    m_page->SaveLayoutState();
    m_checkpoints.push_back(TEntry{m_page->LayoutStates.back(), kind, m_bits});
}

bool TFlow::Has(TCheckpoint kind) const
{
    return std::any_of(m_checkpoints.begin(), m_checkpoints.end(),
                       [kind](const TEntry& e) { return e.Kind == kind; });
}

// Goes back to the newest checkpoint of the kind and uses it up, together with the newer ones.
// Without such a checkpoint nothing happens, so callers need not ask first.
void TFlow::RestoreTo(TCheckpoint kind)
{
    auto it = std::find_if(m_checkpoints.rbegin(), m_checkpoints.rend(),
                           [kind](const TEntry& e) { return e.Kind == kind; });
    if (it == m_checkpoints.rend())
        return;
    const size_t index = size_t(m_checkpoints.rend() - it) - 1;
    // Restoring each newer state first would end in the same tree: only the oldest counts.
    while (m_checkpoints.size() > index + 1) {
        m_page->DiscardLayoutState(m_checkpoints.back().State);
        m_checkpoints.pop_back();
    }
    const TEntry entry = m_checkpoints.back();
    m_checkpoints.pop_back();
    // KeepShapes is up only during this restore, and only when the last placement reported a
    // placed shape.
    if (m_lastPlacementShape)
        m_page->Flags |= BoxFlag::KeepShapes;
    m_page->RestoreLayoutState();
    m_page->Flags &= ~BoxFlag::KeepShapes;
    m_page->DiscardLayoutState(entry.State);
    m_bits = entry.Bits;
}

// Gives up the chance to go back and keeps what was placed. The entry may lie below newer ones,
// which stay in order.
void TFlow::Drop(TCheckpoint kind)
{
    auto it = std::find_if(m_checkpoints.rbegin(), m_checkpoints.rend(),
                           [kind](const TEntry& e) { return e.Kind == kind; });
    if (it == m_checkpoints.rend())
        return;
    m_page->DiscardLayoutState(it->State);
    // Stepping one further before base() yields the forward iterator for the same element.
    m_checkpoints.erase(std::next(it).base());
}

// Outside tables the paragraph decides, and a break character cancels its keep. Inside a table the
// row answers as a whole: a header row, or one paragraph in it with the setting, is enough. Draft
// views look only at the current table's flag.
bool TFlow::MustKeepWithNext(int32_t paragraph)
{
    if (paragraph < 0 || paragraph >= m_doc.ParagraphCount())
        return false;
    const TPar* par = m_doc.Paragraph(paragraph);
    if (!m_doc.IsInTable(paragraph))
        return par->Format().KeepWithNext > 0 && !par->HasBreakChar(true);
    if (m_doc.View().IsDraftView())
        return m_table && m_table->HasFlag(BoxFlag::TableStarts);
    const TTableRow* row = m_doc.TableRowOf(paragraph);
    if (row && row->Record.HeaderRow)
        return true;
    TDocRange rowRange;
    m_doc.RowRange(paragraph, rowRange);
    for (int32_t i = rowRange.Start.Paragraph; i <= rowRange.End.Paragraph; ++i)
        if (m_doc.Paragraph(i)->Format().KeepWithNext > 0)
            return true;
    return false;
}

// Opens at most one chain at a time, and only at the start of a paragraph. With paragraphs 4 to 6
// keeping and 7 not, m_chainEnd becomes 6, and 7 is the paragraph they must stay with.
void TFlow::BeginKeepChain(const TDocRange& range)
{
    if (Has(TCheckpoint::KeepChain) || range.Start.Offset != 0 || m_box.Role == BoxRole::HeaderFooter ||
        m_page->HasFlag(BoxFlag::BreaksKeeps) || !MustKeepWithNext(range.Start.Paragraph))
        return;
    // A chain that already starts at the top of the page gains nothing by moving on, so
    // FlowParagraph then drops its checkpoint instead of going back to it.
    m_chainAtTop = m_box.IsAtTopOfPage();
    m_chainEnd = range.Start.Paragraph;
    while (m_chainEnd < range.End.Paragraph && MustKeepWithNext(m_chainEnd + 1)) {
        ++m_chainEnd;
        if (m_doc.IsInTable(m_chainEnd)) {
            TDocRange row;
            m_doc.RowRange(m_chainEnd, row);
            // A row joins the chain whole, so the search goes on after its last paragraph.
            m_chainEnd = std::max(m_chainEnd, row.End.Paragraph);
        }
    }
    Push(TCheckpoint::KeepChain);
}

static bool IsCollapsedHeading(TDoc& doc, int32_t paragraph)
{
    if (paragraph < 0 || doc.IsInTable(paragraph))
        return false;
    const TParFormat& format = doc.Paragraph(paragraph)->Format();
    return format.Collapsed > 0 && format.OutlineLevel < 9;
}

// Called when the start has moved on, so the paragraph before it is the one just finished. If that
// is collapsed heading 3 hiding 4 to 9, the flow continues at 10.
void TFlow::SkipCollapsed()
{
    if (m_box.Role != BoxRole::Main || m_doc.CollapsedRanges() == 0 ||
        !IsCollapsedHeading(m_doc, m_range.Start.Paragraph - 1))
        return;
    int32_t first = 0;
    int32_t last = 0;
    m_doc.CollapsedRangeOf(m_range.Start.Paragraph, first, last);
    if (first <= 0)
        return;
    if (last >= m_range.End.Paragraph) {
        // The hidden text reaches the end of the range, so nothing is left to place and the flow
        // counts as completed.
        m_range.Start = m_range.End;
        m_bits = (m_bits & ~FlowResult::Partial) | FlowResult::Completed;
    } else {
        MakePosition(last + 1, 0, m_range.Start);
    }
    const TPar* lastPar = m_doc.Paragraph(last);
    // A section end inside the skipped text would otherwise go unreported, as no placement sees
    // it.
    if (m_doc.Sections().SectionOfParagraph(first) != m_doc.Sections().SectionOfParagraph(last) ||
        lastPar->GetEndedSection())
        m_bits |= FlowResult::SectionBreak;
    Drop(TCheckpoint::KeepChain);
}

// The new flow box starts where the box's last child ends, so that its
// position is right before the next stacking.
static TBox* NewFlowBox(TBox& owner)
{
    TBox* flow = AcquireBox(&owner, TBoxKind::Plain);
    flow->Flags = BoxFlag::Flow;
    flow->Role = owner.Role;
    flow->Bounds.Right = owner.Width();
    flow->Padding.Left = owner.Padding.Left;
    flow->Padding.Right = owner.Padding.Right;
    const int32_t top = owner.LastChild() ? owner.LastChild()->Bounds.Bottom : owner.Padding.Top;
    flow->Bounds.Top = flow->Bounds.Bottom = top;
    owner.AppendChild(flow);
    return flow;
}

// Places one paragraph, or as much of it as fits, and returns whether the flow may go on. A
// paragraph that does not fit is undone back to the flow box or to the start of its keep chain;
// m_bits then tells whether earlier text remains.
bool TFlow::FlowParagraph()
{
    const int32_t paragraph = m_range.Start.Paragraph;
    if (!m_doc.IsInTable(paragraph))
        BeginKeepChain(m_range);
    TBox* flow = m_box.LastChild();
    // Consecutive paragraphs share one flow box. The checkpoint comes before a new box is made, so
    // that a failed placement removes the box too.
    if (!flow || !flow->HasFlag(BoxFlag::Flow)) {
        Push(TCheckpoint::FlowBox);
        flow = NewFlowBox(m_box);
    }
    TDocRange part = m_range;
    if (m_range.End.Paragraph != paragraph)
        part.End = EndOfParagraph(m_doc, paragraph);
    TPar* par = m_doc.Paragraph(paragraph);
    // The text stays pinned during the placement only; the two calls must remain paired, with no
    // return between them.
    PinParagraphText(par);
    const uint32_t r = PlaceParagraph(*flow, part);
    UnpinParagraphText();
    m_lastPlacementShape = (r & FlowResult::ShapePlaced) != 0;
    m_bits |= r & FlowResult::Breaks;

    if (r & FlowResult::Full) {
        m_shapePlaced = (r & FlowResult::ShapePlaced) != 0;
        RestoreTo(TCheckpoint::FlowBox);
        // After a page break, or with the chain already at the top, the earlier paragraphs of the
        // chain stay; otherwise the whole chain is taken back to move on together.
        if (m_chainAtTop || (r & FlowResult::PageBreak))
            Drop(TCheckpoint::KeepChain);
        else
            RestoreTo(TCheckpoint::KeepChain);
        if (m_shapePlaced)
            m_bits &= ~FlowResult::Partial;
        // Tested after the restore, which may have reset the bits. Partial left from earlier
        // paragraphs means the box still holds text, so Full is reported only without it.
        if (!(m_bits & FlowResult::Partial))
            m_bits |= FlowResult::Full;
        return false;
    }
    Drop(TCheckpoint::FlowBox);
    m_range.Start = part.Start;
    // A range whose end no longer matches its text (a stale story range) ends where its
    // paragraphs do, never past the document.
    if (ComparePositions(m_range.Start, m_range.End) > 0 || m_range.Start.Paragraph >= m_doc.ParagraphCount())
        m_range.Start = m_range.End;
    // A start at the end of a paragraph becomes the start of the next: offset 12 of 12 in
    // paragraph 5 turns into paragraph 6, offset 0.
    if (!IsRangeEmpty(m_range) && m_range.Start.Offset >= m_doc.ParagraphLength(m_range.Start.Paragraph))
        MakePosition(m_range.Start.Paragraph + 1, 0, m_range.Start);
    // The chain is satisfied once some of the paragraph after it has been placed. With m_chainEnd
    // 6, a start at the very beginning of 7 still holds it, while any later offset in 7 releases
    // it.
    if (Has(TCheckpoint::KeepChain) &&
        (IsRangeEmpty(m_range) || m_range.Start.Paragraph > m_chainEnd + 1 ||
         (m_range.Start.Paragraph == m_chainEnd + 1 && m_range.Start.Offset > 0)))
        Drop(TCheckpoint::KeepChain);
    if (r & FlowResult::Partial) {
        m_bits |= FlowResult::Partial;
        if (!m_chainAtTop) {
            const bool had = Has(TCheckpoint::KeepChain);
            RestoreTo(TCheckpoint::KeepChain);
            // Going back removed the chain, and the bits saved with it show no earlier text, so
            // the box counts as full rather than partly filled.
            if (had && !(m_bits & FlowResult::Partial))
                m_bits |= FlowResult::Full;
        } else {
            Drop(TCheckpoint::KeepChain);
        }
        return false;
    }
    if (IsRangeEmpty(m_range)) {
        m_bits = (m_bits & ~FlowResult::Partial) | FlowResult::Completed;
    } else {
        m_bits |= FlowResult::Partial;
        SkipCollapsed();
    }
    // A break ends this flow with its text in place, so the chain can no longer be taken back.
    if (m_bits & FlowResult::Breaks) {
        Drop(TCheckpoint::KeepChain);
        return false;
    }
    return true;
}

// Repeats until the range is used up, a placement stops the flow, or the start stands still. The
// caller's range then begins at the text still to be placed.
uint32_t TFlow::Run()
{
    while (!IsRangeEmpty(m_range) && ComparePositions(m_range.Start, m_range.End) < 0) {
        const int32_t paragraph = m_range.Start.Paragraph;
        if (paragraph < 0 || paragraph >= m_doc.ParagraphCount())
            break;
        const TDocPosition before = m_range.Start;
        // Inside a cell box the paragraphs flow like ordinary text; elsewhere a paragraph in a
        // table hands over to the table layout.
        const bool goOn =
            (!m_doc.IsInTable(paragraph) || m_box.Kind == TBoxKind::Cell) ? FlowParagraph() : LayOutTable();
        if (!goOn)
            break;
        // Every round places something or stops; a damaged paragraph that does
        // neither must not hold the flow.
        if (SamePosition(before, m_range.Start)) {
            m_bits |= FlowResult::Full;
            break;
        }
    }
    // Added at the end because a restore may have reset m_bits in the meantime.
    if (m_shapePlaced)
        m_bits |= FlowResult::ShapePlaced;
    if (m_bits == 0)
        m_bits = FlowResult::Full;
    Drop(TCheckpoint::KeepChain);
    return m_bits;
}

// The range is advanced in place, so a caller can pass the rest to another box. A box without
// document or page returns Full and leaves the range as it was.
uint32_t FlowParagraphs(TBox& box, TDocRange& range)
{
    if (!box.Doc || !box.Page)
        return FlowResult::Full;
    TFlow flow(box, range);
    return flow.Run();
}

TLine* LastLineOfColumnStory(TBox& box)
{
    TBox* column = box.ColumnBox();
    if (!column)
        return nullptr;
    return column->LastLine(box.Role != BoxRole::None ? RoleBit(box.Role) : 0);
}

// Climbs from the box through story area, column and band to the page. The box must be last in its
// area and the area last in its column, but the column's place in the band is not tested, so the
// last box of an earlier column qualifies too.
bool IsLastBoxOnPage(const TBox& box)
{
    const TBox* area = box.Parent;
    if (!area || !area->HasFlag(BoxFlag::StoryArea) || area->LastChild() != &box)
        return false;
    const TBox* column = area->Parent;
    if (!column || !column->HasFlag(BoxFlag::Column) || column->LastChild() != area)
        return false;
    const TBox* band = column->Parent;
    const TBox* page = band ? band->Parent : nullptr;
    if (!page)
        return false;
    const int32_t count = page->ChildCount();
    if (count > 0 && page->Child(count - 1) == band)
        return true;
    // The page's footer may follow the band without making the box any less the last one.
    return count > 1 && page->Child(count - 2) == band && page->Child(count - 1) == box.Page->FooterBox;
}

} // namespace layout
