// One section band of a page: its columns filled with main text and the notes
// waiting for a place, balanced when the section ends on the page with a
// continuous break.

#include "layout/Pagination.h"

#include "host/base/Numeric.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Flow.h"
#include "layout/LayoutInternal.h"
#include "layout/PaginationInternal.h"
#include "layout/ViewGeometry.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"

#include <algorithm>

namespace layout {

using namespace model;

// Fills one horizontal band of a page with columns, then settles its height and stacks what was
// placed. LayOutBand saves the page state and runs one pass at unlimited height; if a multi-column
// section ends there with a continuous break in page layout, it searches for the smallest height
// that still holds the section. Passes share the page's pending note fragments, its note counters
// and its saved layout state, along with a TBandState that each pass resets. The place where text
// goes on is read from the last placed main line, so a repeated pass depends on the page having
// been restored first.
constexpr int32_t ColumnBottomExtension = 48;

namespace {
/// What one band's column loop learns.
struct TBandState {
    // Points into the page's box tree and is set anew by each pass. Once the page state is
    // restored, it must not be used until another pass has run.
    TBox* Band = nullptr;
    TSection* Section = nullptr;
    bool PageBreak = false;
    bool SectionBreak = false;
};
} // namespace

// Returns the page's own slot by reference, so a caller can replace or empty the fragment in
// place. Kind 1 selects footnotes, and any other value selects endnotes.
static TFragmentPtr& PendingOf(TPage& page, int kind)
{
    return kind == 1 ? page.PendingFootnotes : page.PendingEndnotes;
}

// 4 nothing pending or all placed, 8 partly placed, 1 nothing placed.
static uint32_t FlowPendingNotes(TDoc& doc, TPage& page, TBox& column, int kind)
{
    TFragmentPtr& pending = PendingOf(page, kind);
    if (!pending || IsFragmentEmpty(pending.get()))
        return FlowResult::Completed;
    page.SaveLayoutState();
    // The kind is cast straight to a BoxRole, so the values 1 and 2 used by the callers must stay
    // equal to the footnote and endnote roles.
    TBox* area = column.GetStoryArea(BoxRole(uint8_t(kind)));
    uint32_t answer = FlowResult::Completed;
    bool canStart = true;
    if (area->IsEmpty()) {
        const TStory story = kind == 1 ? TStory::Footnotes : TStory::Endnotes;
        // A new area gets separator space except in draft view, when the pending text begins at
        // the very first paragraph of its story.
        const bool separator = !(doc.View().IsDraftView() &&
                                 pending->GetRange(0).Start.Paragraph != doc.FirstParagraphOfStory(story));
        if (separator) {
            int32_t granted = 0;
            // If the column cannot grant the separator space, no note text is tried at all and the
            // answer is Full.
            if (area->Parent && area->Parent->GrowChild(area, NoteSeparatorSpace, false, granted))
                area->Padding.Top = NoteSeparatorSpace;
            else
                canStart = false;
        }
    }
    if (!canStart) {
        answer = FlowResult::Full;
    } else {
        bool placedSome = false;
        // Each round places a range or ends.
        for (int32_t round = 0; round <= pending->GetCount() + 1; ++round) {
            TDocRange range = pending->GetRange(0);
            const uint32_t r = FlowParagraphs(*area, range);
            // The flow uses up a local copy of the range, so what is left must be written back for
            // the next column or page to go on from.
            pending->GetRange(0) = range;
            if (r & FlowResult::Full) {
                // Full means that nothing was placed by this call. If the first range fitted and
                // the second did not, the answer is Partial, which keeps the first range's lines
                // on the page.
                answer = placedSome ? FlowResult::Partial : FlowResult::Full;
                break;
            }
            placedSome = true;
            // A used-up range is removed only while another follows it. The last one stays, though
            // empty, because GetRange(0) is read again below and at the next call.
            if (pending->GetCount() > 1 && IsRangeEmpty(pending->GetRange(0)))
                pending->RemoveRangeAt(0);
            if (r & FlowResult::Partial) {
                answer = FlowResult::Partial;
                break;
            }
            if (IsRangeEmpty(pending->GetRange(0)) && pending->GetCount() == 1) {
                answer = FlowResult::Completed;
                break;
            }
        }
    }
    // Undoes the separator space and any other change when no note text fitted. The saved state is
    // dropped on every path, which keeps saves and drops paired for the caller's own saved state.
    if (answer == FlowResult::Full)
        page.RestoreLayoutState();
    page.DropLayoutState();
    return answer;
}

static void CollectSectionEndnotes(TDoc& doc, TPage& page, TSection& section)
{
    doc.Sections().UpdateSectionRanges();
    const int32_t lastMain = doc.LastParagraphOfStory(TStory::Main);
    // A section that postpones its endnotes collects nothing unless it is the last one; a later
    // section picks them up by walking back.
    if (section.PageParams.EndnotesNotAtEnd && section.LastParagraph < lastMain)
        return;
    int32_t first = section.FirstParagraph;
    // Walks back over the directly preceding sections that postponed their endnotes. With A at
    // paragraphs 0-9 and B at 10-19 both postponing, collecting for C at 20-30 starts at 0; if A
    // did not postpone, it starts at 10. The step count bounds the walk.
    for (int32_t steps = 0; first > 0 && steps < doc.Sections().Count(); ++steps) {
        TSection* previous = doc.Sections().SectionOfParagraph(first - 1);
        if (!previous || previous == &section || !previous->PageParams.EndnotesNotAtEnd)
            break;
        first = previous->FirstParagraph;
    }
    if (!page.PendingEndnotes)
        page.PendingEndnotes = AcquireFragment();
    for (int32_t p = first; p <= section.LastParagraph && p <= lastMain; ++p) {
        int32_t hiddenFirst = 0;
        int32_t hiddenLast = 0;
        doc.CollapsedRangeOf(p, hiddenFirst, hiddenLast);
        // Paragraphs inside a collapsed range are passed over, so their endnotes are not
        // collected.
        if (hiddenFirst >= 0)
            continue;
        const TPar* par = doc.Paragraph(p);
        // References are found through the laid-out lines, so a paragraph without lines adds
        // nothing. Collecting therefore has to come after the section's text has been flowed.
        for (int32_t i = 0; i < par->GetLineCount(); ++i)
            par->GetLine(i)->CollectNoteRanges(model::NoteType::Endnote, *page.PendingEndnotes);
    }
}

static bool PageHasSectionFootnote(TDoc& doc, TPage& page, const TSection& section)
{
    TDocEditingServices& editing = model::Services().Editing();
    // Walks the box tree with an explicit stack. A footnote area is not descended into, since
    // CollectLines gathers its lines in one call.
    std::vector<TBox*> stack{&page};
    while (!stack.empty()) {
        TBox* box = stack.back();
        stack.pop_back();
        if (box->Role == BoxRole::Footnotes)
            for (const TLine* line : box->CollectLines(RoleBit(BoxRole::Footnotes))) {
                if (!line->Paragraph)
                    continue;
                // A footnote's line belongs to a paragraph of the note story, so it is mapped back
                // to the paragraph holding the reference before it is compared with the section's
                // main text range.
                const int32_t reference = editing.NoteReferenceParagraph(doc, line->Paragraph->GetIndex());
                if (reference >= section.FirstParagraph && reference <= section.LastParagraph)
                    return true;
            }
        else
            for (TBox* child : box->Children())
                stack.push_back(child);
    }
    return false;
}

// The main text's flow starts after the last line placed.
static TDocPosition FlowStart(TDoc& doc, const TLastMainLine& last)
{
    TDocPosition start;
    if (!last.Line) {
        MakePosition(0, 0, start);
        return start;
    }
    const TPar* par = last.Line->Paragraph;
    const int32_t p = last.Paragraph;
    // A table goes on from its start (the table's layout finds the rows left); the paragraphs
    // of a table without its row records flowed as plain text, and go on after their line.
    TBox* box = last.Line->Box ? TBox::From(last.Line->Box) : nullptr;
    if (doc.IsInTable(last.Line->Paragraph->GetIndex()) && box && box->EnclosingTable()) {
        TDocRange table;
        doc.TableRange(last.Line->Paragraph->GetIndex(), table);
        // Once all rows are placed, the text goes on with the paragraph after the table. Until
        // then the flow is given the table's start again, even if many of its rows are already
        // placed.
        if (TableFullyPlaced(doc, table))
            MakePosition(table.End.Paragraph + 1, 0, start);
        else
            start = table.Start;
        return start;
    }
    // A line with First 40 and Count 20 in paragraph 7 leads to paragraph 8 if the length is 60,
    // and to offset 60 of paragraph 7 if the length is 100. When the last paragraph reported is
    // not the line's own, that paragraph counts as passed too.
    if (p != par->GetIndex() || last.Line->First + last.Line->Count >= par->Length())
        MakePosition(p + 1, 0, start);
    else
        MakePosition(p, last.Line->First + last.Line->Count, start);
    return start;
}

// Appends column `i` to the band and hands it back through `previous`, which on entry holds the
// column to its left. Columns must be added from left to right, since each one takes its left edge
// from the one before.
static void AddColumn(TDoc& doc, TPage& page, TBandState& band, int32_t i, TBox*& previous)
{
    const TSection& section = *band.Section;
    // The count is clamped just as in the column loop of LayOutSectionBand. The two must agree, or
    // the right margin would go to the wrong column.
    const int32_t columns = std::clamp(section.Format.ColumnCount, 1, MaxColumns);
    TBox* column = AcquireBox(band.Band, TBoxKind::Plain);
    column->Flags = BoxFlag::Column;
    const bool single = columns == 1 || doc.View().IsDraftView();
    column->ColumnIndex = single ? 255 : uint8_t(i);
    TSideMargins margins;
    GetPageSideMargins(doc, page.Section->PageParams, page.PageIndex, margins);
    if (single) {
        column->Bounds.Right = band.Band->Width();
        if (doc.View().IsDraftView()) {
            column->Padding.Left = column->Padding.Right = MeasureDraftViewWidth(doc).LeftMargin;
        } else {
            column->Padding.Left = margins.LeftTwips;
            column->Padding.Right = margins.RightTwips;
        }
    } else {
        TColumnGeometry g;
        section.GetColumnGeometry(i, g);
        if (i == 0) {
            // Column boxes touch each other, and margins and gaps become padding inside them. With
            // a left margin of 1440, a right bound of 4000 and a gap of 700, the first box runs
            // from 0 to 5440 with padding 1440 and 350, and the next box starts at 5440 with left
            // padding 350.
            column->Bounds.Right = host::SaturatingAdd(margins.LeftTwips, g.RightBound);
            column->Padding.Left = margins.LeftTwips;
            column->Padding.Right = g.Gap / 2;
        } else {
            TColumnGeometry before;
            section.GetColumnGeometry(i - 1, before);
            column->Bounds.Left = previous ? previous->Bounds.Right : 0;
            column->Bounds.Right = host::Saturate(int64_t(column->Bounds.Left) + g.RightBound - g.LeftBound);
            column->Padding.Left = before.Gap / 2;
            if (i == columns - 1) {
                column->Bounds.Right = host::SaturatingAdd(column->Bounds.Right, margins.RightTwips);
                column->Padding.Right = margins.RightTwips;
            } else {
                column->Padding.Right = g.Gap / 2;
            }
        }
    }
    band.Band->AppendChild(column);
    previous = column;
}

// The band's section and the page's note counters, from where the text stands.
static void FixBandSection(TDoc& doc, TPage& page, TBandState& band, const TLastMainLine& last,
                           TSection* ended)
{
    // Nothing is placed yet, so the section is that of paragraph 0 and both counters take the
    // first section's start values.
    if (!last.Line) {
        band.Section = doc.Sections().SectionOfParagraph(0);
        page.NextFootnote = doc.Sections().At(0)->Footnotes.Start;
        page.NextEndnote = doc.Sections().At(0)->Endnotes.Start;
        return;
    }
    int32_t p = last.Paragraph;
    // After a section's end the band belongs to the next section, but while notes still wait it
    // stays with the ended one, so they are set in that section's columns. The test against the
    // last main paragraph keeps `p` inside the story.
    if (ended && !page.HasPendingNotes() && p < doc.LastParagraphOfStory(TStory::Main))
        ++p;
    band.Section = doc.Sections().SectionOfParagraph(p);
    const TPage* linePage = last.Line->Box ? TBox::From(last.Line->Box)->Page : nullptr;
    // Counters carry over from the page holding the last main line. If that is this page, they are
    // already running and must not be overwritten.
    if (linePage && linePage != &page) {
        page.NextFootnote = linePage->NextFootnote;
        page.NextEndnote = linePage->NextEndnote;
    }
    if (!doc.View().IsDraftView()) {
        const TSection& s = *band.Section;
        // These restarts override the counters carried over above, so they have to come after that
        // step. Restart 1 acts when a section has just ended, and for footnotes Restart 2 acts
        // when the last line is on another page.
        if ((s.Footnotes.Restart == 1 && ended) || (s.Footnotes.Restart == 2 && linePage != &page))
            page.NextFootnote = s.Footnotes.Start;
        if (s.Endnotes.Restart == 1 && ended)
            page.NextEndnote = s.Endnotes.Start;
    }
}

// 0 the band ended at a continuous break, 1 the page is full, 2 a shape was newly placed.
static int LayOutSectionBand(TPageBuild& build, int32_t maxHeight, TBandState& band)
{
    TDoc& doc = build.Doc;
    TPage& page = build.Page;
    const bool pageLayout = !doc.View().IsDraftView();
    band = TBandState{};
    TBox* box = AcquireBox(&page, TBoxKind::Plain);
    box->Flags = BoxFlag::Band;
    int32_t top = page.Padding.Top;
    // The last band or header in child order sets the top, so bands stack downwards below the
    // header. The footer is left out of the test, and the new band is inserted before it.
    for (TBox* child : page.Children())
        if (child->HasFlag(BoxFlag::Band) || child == page.HeaderBox)
            top = child->Bounds.Bottom;
    box->Bounds = host::TRect{0, top, page.Width(), top};
    box->MaxHeight = maxHeight;
    if (page.FooterBox && page.LastChild() == page.FooterBox)
        page.InsertChild(page.ChildCount() - 1, box);
    else
        page.AppendChild(box);
    band.Band = box;

    const TDocPosition targetEnd = build.TargetEnd;
    const int32_t lastMain = doc.LastParagraphOfStory(TStory::Main);
    TBox* previousColumn = nullptr;
    int columns = 1;
    for (int32_t i = 0; i < columns; ++i) {
        // Looked up again for each column, because the column before may have placed more text.
        const TLastMainLine last = FindLastMainLine(doc);
        TSection* ended = nullptr;
        if (last.Line && last.Line->Paragraph &&
            last.Line->First + last.Line->Count >= last.Line->Paragraph->Length())
            ended = doc.Paragraph(last.Paragraph)->GetEndedSection();
        if (i == 0) {
            FixBandSection(doc, page, band, last, ended);
            columns = pageLayout ? std::clamp(band.Section->Format.ColumnCount, 1, MaxColumns) : 1;
        }
        AddColumn(doc, page, band, i, previousColumn);
        TBox& column = *previousColumn;
        // Decided before the notes are flowed. If a section has ended and its notes still wait,
        // this column takes notes only, even when they all fit; the following text does not start
        // beside them.
        const bool doMain = !ended || !page.HasPendingNotes();

        FlowPendingNotes(doc, page, column, 1);
        // Endnotes wait until no footnotes are pending. In page layout they also wait until a
        // section has ended or the main text is placed.
        if (!page.HasPendingFootnotes() && (!pageLayout || ended || IsMainTextPlaced(doc)))
            FlowPendingNotes(doc, page, column, 2);
        if (pageLayout && !page.HasPendingNotes()) {
            if (ended) {
                // PageIndex counts from 0, so index 2 is page 3 and odd. An EvenPage break before
                // it ends the band here, and the text starts on a later page.
                const bool oddPage = (page.PageIndex + 1) % 2 == 1;
                if ((ended->Format.BreakKind == TBreakKind::EvenPage && oddPage) ||
                    (ended->Format.BreakKind == TBreakKind::OddPage && !oddPage))
                    break; // the page stays blank
            }
            // A break met in an earlier column let the loop go on only to place waiting notes.
            // With those placed, no more columns are needed.
            if (band.PageBreak || band.SectionBreak)
                break;
        }
        if (!doMain)
            continue;
        uint32_t r = FlowResult::Completed;
        // The notes of the whole text are collected once, by the flow that completes it.
        bool completedHere = false;
        if (!IsMainTextPlaced(doc)) {
            TDocRange range;
            range.Start = FlowStart(doc, last);
            range.End = targetEnd;
            page.SaveLayoutState();
            r = FlowParagraphs(*column.GetStoryArea(BoxRole::Main), range);
            // Ends the pass at once with 2. The inner saved state is dropped without a restore, so
            // undoing the pass is left to the state saved by the caller.
            if (r & FlowResult::ShapePlaced) {
                page.DropLayoutState();
                return 2;
            }
            if (r & FlowResult::Full)
                page.RestoreLayoutState();
            page.DropLayoutState();
            completedHere = (r & FlowResult::Completed) != 0;
        }
        if (r & FlowResult::PageBreak) {
            band.PageBreak = true;
            if (!page.HasPendingNotes())
                break;
        }
        if (r & FlowResult::SectionBreak) {
            band.SectionBreak = true;
            // Endnotes of the section just ended are collected and tried in this same column. What
            // does not fit stays pending and keeps the column loop going.
            if (pageLayout && band.Section->Endnotes.Position == 0) {
                CollectSectionEndnotes(doc, page, *band.Section);
                FlowPendingNotes(doc, page, column, 2);
            }
            if (!page.HasPendingNotes())
                break;
        }
        if (completedHere && IsMainTextPlaced(doc)) {
            // Draft view lists the whole footnote story after the main text, so it becomes pending
            // only once that text is complete.
            if (doc.StoryParagraphCount(TStory::Footnotes) > 0 && !pageLayout) {
                if (!page.PendingFootnotes)
                    page.PendingFootnotes = AcquireFragment();
                VisibleStoryRanges(doc, TStory::Footnotes, *page.PendingFootnotes);
            }
            if (doc.StoryParagraphCount(TStory::Endnotes) > 0) {
                const bool atDocumentEnd = doc.Sections().At(0)->Endnotes.Position == 3;
                if (!pageLayout || atDocumentEnd) {
                    if (!page.PendingEndnotes)
                        page.PendingEndnotes = AcquireFragment();
                    VisibleStoryRanges(doc, TStory::Endnotes, *page.PendingEndnotes);
                    if (pageLayout)
                        FlowPendingNotes(doc, page, column, 2);
                } else {
                    CollectSectionEndnotes(doc, page, *band.Section);
                    FlowPendingNotes(doc, page, column, 2);
                }
            }
        }
        // A Partial result goes on to the next column, and so does a completed text whose notes
        // still wait.
        if ((r & FlowResult::Full) || ((r & FlowResult::Completed) && !page.HasPendingNotes()))
            break;
    }

    // A little room below each column's last flow box, for descenders of the last line.
    for (TBox* column : box->Children()) {
        TBox* area = column->LastChild();
        if (!area || !area->HasFlag(BoxFlag::StoryArea))
            continue;
        TBox* flow = area->LastChild();
        if (!flow || !flow->HasFlag(BoxFlag::Flow))
            continue;
        int32_t granted = 0;
        area->GrowChild(flow, ColumnBottomExtension, true, granted);
        // Records the room actually granted, clamped to the 16-bit field. LayOutBand subtracts it
        // again when it measures the line between columns.
        column->BottomExtension = int16_t(std::clamp(granted, 0, 32767));
    }
    const TLastMainLine last = FindLastMainLine(doc);
    TSection* ended = nullptr;
    if (last.Line && last.Line->Paragraph &&
        last.Line->First + last.Line->Count >= last.Line->Paragraph->Length())
        ended = doc.Paragraph(last.Paragraph)->GetEndedSection();
    TSection& section = *band.Section;
    const TPar* sectionLast = doc.Paragraph(std::clamp(section.LastParagraph, 0, lastMain));
    const TLine* sectionLastLine =
        sectionLast->GetLineCount() > 0 ? sectionLast->GetLine(sectionLast->GetLineCount() - 1) : nullptr;
    int answer = 0;
    // Only a continuous section that ended in this band, with no page break on its last line, no
    // waiting notes and some content, keeps the answer 0.
    if ((!band.SectionBreak && &section != ended) || section.Format.BreakKind != TBreakKind::Continuous ||
        (sectionLastLine && (sectionLastLine->Flags & LineFlag::PageBreakWithMark)) ||
        page.HasPendingNotes() || box->IsEmpty())
        answer = 1;
    // Footnotes at the page bottom must stay below all text of the page, so a section with such
    // footnotes here ends the page in spite of its continuous break.
    section.FootnotesEndPage = answer == 0 && doc.StoryParagraphCount(TStory::Footnotes) > 0 &&
                               section.Footnotes.Position == 1 && !page.HasPendingNotes() &&
                               PageHasSectionFootnote(doc, page, section);
    doc.Sections().UpdateSectionRanges();
    // A band that reaches the target end also answers 1, so LayOutBand does not balance it.
    if (section.FootnotesEndPage || section.LastParagraph >= targetEnd.Paragraph)
        answer = 1;
    return answer;
}

// Note areas go to the column's end; the column's boxes stack in order.
static void ArrangeColumn(TDoc& doc, TBox& column, const TSection& section)
{
    std::vector<TBox*> notes;
    TBox* footnotes = nullptr;
    TBox* endnotes = nullptr;
    for (TBox* child : column.Children()) {
        if (child->Role == BoxRole::Footnotes)
            footnotes = child;
        else if (child->Role == BoxRole::Endnotes)
            endnotes = child;
    }
    const bool atPageBottom = section.Footnotes.Position == 1;
    auto moveToEnd = [&column](TBox* box) {
        if (box) {
            column.RemoveChild(box);
            column.AppendChild(box);
        }
    };
    if (!doc.View().IsDraftView()) {
        // The area moved last ends up lowest: footnotes when they belong at the page bottom,
        // endnotes otherwise.
        if (atPageBottom) {
            moveToEnd(endnotes);
            moveToEnd(footnotes);
        } else {
            moveToEnd(footnotes);
            moveToEnd(endnotes);
        }
    }
    // With footnotes alone in the column, no box above them could take up the free room, so they
    // are stacked from the bottom instead.
    if (atPageBottom && footnotes && column.ChildCount() == 1) {
        column.StackFromBottom(false);
    } else {
        column.StackFromTop();
        if (atPageBottom && footnotes) {
            const int32_t index = column.IndexOfChild(footnotes);
            if (index > 0) {
                int64_t sum = 0;
                for (TBox* child : column.Children())
                    sum += child->Height();
                // Free room is given to the box above the footnotes, which pushes them down. With
                // an inner height of 1000, text of 600 and footnotes of 100, that box grows by 300
                // to end at 900 and the footnotes fill 900 to 1000.
                const int64_t free = int64_t(column.InnerHeight()) - sum;
                if (free > 0) {
                    TBox* before = column.Child(index - 1);
                    before->Bounds.Bottom = host::Saturate(before->Bounds.Bottom + free);
                    column.StackFromTop();
                }
            }
        }
    }
    for (TBox* child : column.Children())
        child->StackFromTop();
}

// Expects the page state saved by LayOutBand and a height at which the section is known to fit.
// The page is restored before each new pass, since otherwise the bands of earlier trials would
// pile up.
static int BalanceColumns(TPageBuild& build, TBandState& band, int32_t height)
{
    TDoc& doc = build.Doc;
    TPage& page = build.Page;
    int r = 0;
    if (page.Shapes.empty()) {
        page.RestoreLayoutState();
        {
            TStateFlagScope trial(doc, TStateFlag::TrialLayout);
            int32_t lo = 1;
            int32_t hi = height;
            // Halves the range, taking it that a height which fits also fits when made larger.
            // From 1 to 1000 the first trial is 500; if it fits, the next is 250; if that fails,
            // the next is 375.
            while (lo < hi) {
                const int32_t mid = lo + (hi - lo) / 2;
                if (mid < 1 || mid == hi)
                    break;
                const int tried = LayOutSectionBand(build, mid, band);
                page.RestoreLayoutState();
                if (tried == 0)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            height = hi;
        }
        // The real pass runs after the trial flag's scope has closed, and its band is the one left
        // on the page.
        return LayOutSectionBand(build, height, band);
    }
    // With shapes on the page: the shapes that follow the columns' text are taken
    // off while heights are tried, and put back with their rectangles afterwards.
    page.Flags |= BoxFlag::KeepShapes;
    page.RestoreLayoutState();
    page.Flags &= ~BoxFlag::KeepShapes;
    std::vector<TShape*> kept = page.Shapes;
    std::vector<host::TRect> rects;
    // Rectangles are matched to `kept` by index, so this must run again whenever `kept` changes.
    auto saveRects = [&] {
        rects.clear();
        for (const TShape* shape : kept)
            rects.push_back(shape->LaidOutRect);
    };
    saveRects();
    // The page has been restored, so this is the last line before the band. Shapes anchored after
    // it, up to the section's last paragraph, belong to the band's own text.
    const TLastMainLine last = FindLastMainLine(doc);
    const int32_t sectionLast = band.Section ? band.Section->LastParagraph : 0;
    std::erase_if(page.Shapes, [&](const TShape* shape) {
        const TPar* anchor = shape->AnchorParagraph();
        if (!anchor)
            return false;
        const int32_t p = anchor->GetIndex();
        const int32_t h = shape->Props().GetProp(ShapeProp::PosRelH);
        const int32_t v = shape->Props().GetProp(ShapeProp::PosRelV);
        return p > last.Paragraph && p <= sectionLast && (h == 2 || h == 3 || v == 2 || v == 3);
    });
    // A second saved state, taken without the removed shapes, serves as the starting point of each
    // trial. It lies on top of LayOutBand's and is dropped before returning.
    page.SaveLayoutState();
    {
        TStateFlagScope trial(doc, TStateFlag::TrialLayout);
        int32_t lo = 1;
        int32_t hi = height;
        for (int32_t rounds = 0; lo < hi && rounds < 128; ++rounds) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (mid < 1 || mid == hi)
                break;
            const int tried = LayOutSectionBand(build, mid, band);
            // A newly placed shape changes the room for text, so the same height is tried again
            // with the shape kept. The bounds do not move in such a round, which is why the rounds
            // are limited.
            if (tried == 2) {
                page.Flags |= BoxFlag::KeepShapes;
                page.RestoreLayoutState();
                page.Flags &= ~BoxFlag::KeepShapes;
                continue;
            }
            page.RestoreLayoutState();
            if (tried == 0) {
                hi = mid;
                kept = page.Shapes;
                saveRects();
            } else {
                lo = mid + 1;
            }
        }
        height = hi;
    }
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i]->LaidOutRect = rects[i];
    page.Shapes = kept;
    r = LayOutSectionBand(build, height, band);
    page.DropLayoutState();
    return r;
}

int LayOutBand(TPageBuild& build)
{
    TDoc& doc = build.Doc;
    TPage& page = build.Page;
    const bool pageLayout = !doc.View().IsDraftView();
    // Stays saved through all passes, as a restore does not use it up; only the drop at the end
    // removes it.
    page.SaveLayoutState();
    TBandState band;
    int r = LayOutSectionBand(build, UnlimitedHeight, band);
    // The height is passed by value, because balancing restores the page and resets `band`.
    if (r == 0 && band.Section && band.Section->Format.ColumnCount > 1 && pageLayout)
        r = BalanceColumns(build, band, band.Band->Height());
    if (r != 2) {
        // An empty band is taken off the page again by the restore, so `band.Band` must not be
        // touched afterwards.
        if (band.Band->IsEmpty()) {
            page.RestoreLayoutState();
        } else {
            TBox& box = *band.Band;
            int32_t granted = 0;
            // The last band of a page is stretched towards the page's height. When white space is
            // hidden, this is done only in print preview or once the layout is complete.
            if (r == 1 && pageLayout &&
                (!model::Services().Options().ViewOptions().HideWhiteSpace || doc.View().IsPrintPreview() ||
                 IsLayoutComplete(doc)))
                page.GrowChild(&box, page.Height(), true, granted);
            // The band is capped at its present height while its columns are stretched to match,
            // and the cap is lifted afterwards. In a band of 600, a column of 450 asks for 150
            // more.
            box.MaxHeight = box.Height();
            for (TBox* column : box.Children()) {
                if (column->Height() < box.Height())
                    box.GrowChild(column, box.Height() - column->Height(), true, granted);
                if (pageLayout)
                    ArrangeColumn(doc, *column, *band.Section);
                else
                    for (TBox* child : column->Children())
                        child->StackFromTop();
            }
            box.MaxHeight = UnlimitedHeight;
            if (box.ChildCount() > 1 && band.Section->Format.LineBetween == 1) {
                int32_t separator = 0;
                // The line between columns reaches down to the lowest content of any column,
                // without the extra room added for descenders.
                for (TBox* column : box.Children())
                    if (TBox* lastChild = column->LastChild())
                        separator = std::max(separator, lastChild->Bounds.Bottom - column->BottomExtension);
                box.SeparatorHeight = int16_t(std::clamp(separator, 0, 32767));
            }
        }
    }
    page.DropLayoutState();
    return r;
}

} // namespace layout
