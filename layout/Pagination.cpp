// Pagination: pages built one at a time from where the earlier pages stop,
// their headers and footers measured, floating shapes whose anchors move on
// postponed, and the layout of the document discarded or completed.

#include "layout/Pagination.h"
#include "layout/KeptLines.h"

#include "host/base/Numeric.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Flow.h"
#include "layout/LayoutInternal.h"
#include "layout/PaginationInternal.h"
#include "layout/Services.h"
#include "layout/ViewGeometry.h"
#include "layout/ViewPainter.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"

#include <algorithm>
#include <memory>

namespace layout {

using namespace model;

// SetPageSize picks between these two heights: 31680 when the document has floating shapes, 126720
// when it has none.
constexpr int32_t DraftPageHeightWithShapes = 31680;
constexpr int32_t DraftPageHeight = 4 * 31680;

static bool HasFloatingShapes(const TDoc& doc)
{
    // Inline shapes and removed ones do not count. The answer decides whether a page is laid out
    // in one pass or in repeated passes that start again each time a shape is placed.
    for (const auto& shape : doc.Shapes().All())
        if (shape->Props().WrapType != model::ShapeWrap::Inline && !(shape->Flags & ShapeFlag::Removed))
            return true;
    return false;
}

bool IsParagraphFullyPlaced(TDoc& doc, int32_t paragraph)
{
    if (paragraph < 0 || paragraph >= doc.ParagraphCount())
        return false;
    // A paragraph that is not visible is answered for by the visible one at or before it.
    const TPar* par = doc.Paragraph(doc.VisibleParagraphAtOrBefore(paragraph));
    if (par->GetLineCount() == 0)
        return false;
    const TLine* last = par->GetLine(par->GetLineCount() - 1);
    // The last line must stand in a box and reach the paragraph's end. For a length of 80, a line
    // at 60 with 20 positions is enough; with 15 the paragraph is still unfinished.
    return last->Box && last->First + last->Count >= par->Length();
}

bool IsMainTextPlaced(TDoc& doc)
{
    const int32_t last = doc.LastParagraphOfStory(TStory::Main);
    if (!IsParagraphFullyPlaced(doc, last))
        return false;
    // A text that ends with a table ends with a row's mark, which stands on the row's first page:
    // a row that goes on over the next pages is not placed yet.
    if (doc.IsInTable(last) && doc.TableRowOf(last)) {
        TDocRange table;
        doc.TableRange(last, table);
        return TableFullyPlaced(doc, table);
    }
    return true;
}

bool IsLayoutComplete(TDoc& doc)
{
    const TDocLayout& layout = DocLayout(doc);
    if (layout.Pages.empty() || !IsMainTextPlaced(doc))
        return false;
    // Notes carried over from the last page need a further page even when the main text is all
    // placed.
    return !layout.Pages.back()->HasPendingNotes();
}

bool TableFullyPlaced(TDoc& doc, const TDocRange& table)
{
    // From the end: while a long table is laid out page after page, its last rows are the
    // ones not placed yet, so that the answer comes at once.
    const int32_t last = std::min(table.End.Paragraph, doc.ParagraphCount() - 1);
    for (int32_t p = last; p >= table.Start.Paragraph; --p) {
        // A cell is judged by the paragraph that ends it, so its other paragraphs are passed over,
        // as are paragraphs of hidden cells.
        if (doc.Paragraph(p)->GetEndChar() != PlainChar::CellEnd || doc.IsHiddenCellParagraph(p))
            continue;
        if (!IsParagraphFullyPlaced(doc, p))
            return false;
    }
    return true;
}

void VisibleStoryRanges(TDoc& doc, TStory story, TCompoundFragment& out)
{
    out.Reset();
    const int32_t first = doc.FirstParagraphOfStory(story);
    const int32_t last = doc.LastParagraphOfStory(story);
    if (last < first)
        return;
    // With nothing collapsed the whole story is one range, and the paragraphs need not be visited.
    if (doc.CollapsedRanges() == 0) {
        out.SetSingleRange(first, 0, last, doc.ParagraphLength(last));
        return;
    }
    out.SetCount(0);
    int32_t runStart = -1;
    // Goes one past the last paragraph, which counts as not visible, so that a run reaching the
    // story's end is closed too. For paragraphs 4 to 9 with 6 and 7 hidden the ranges are 4 to 5
    // and 8 to 9.
    for (int32_t p = first; p <= last + 1; ++p) {
        const bool visible = p <= last && !doc.IsNoteHiddenByCollapse(p);
        if (visible && runStart < 0)
            runStart = p;
        if (!visible && runStart >= 0) {
            TDocRange range;
            MakeRange(runStart, 0, p - 1, doc.ParagraphLength(p - 1), range);
            out.InsertRangeAt(out.GetCount(), range);
            runStart = -1;
        }
    }
    // A story hidden entirely is answered like an empty one.
    if (out.GetCount() == 0)
        out.Reset();
}

TLastMainLine FindLastMainLine(TDoc& doc)
{
    TLastMainLine found;
    const TDocLayout& layout = DocLayout(doc);
    // Searches from the back through pages, bands, columns and story areas, and stops at the first
    // main line. Pages without one, such as a page just added, are stepped over.
    for (auto page = layout.Pages.rbegin(); page != layout.Pages.rend() && !found.Line; ++page) {
        const std::vector<TBox*>& bands = (*page)->Children();
        for (auto band = bands.rbegin(); band != bands.rend() && !found.Line; ++band) {
            if (!(*band)->HasFlag(BoxFlag::Band))
                continue;
            const std::vector<TBox*>& columns = (*band)->Children();
            for (auto column = columns.rbegin(); column != columns.rend() && !found.Line; ++column) {
                const std::vector<TBox*>& areas = (*column)->Children();
                for (auto area = areas.rbegin(); area != areas.rend(); ++area) {
                    if ((*area)->Role != BoxRole::Main || !(*area)->HasFlag(BoxFlag::StoryArea))
                        continue;
                    if (TLine* line = (*area)->LastLine(RoleBit(BoxRole::Main)); line && line->Paragraph) {
                        found.Area = *area;
                        found.Line = line;
                        found.Paragraph = line->Paragraph->GetIndex();
                        break;
                    }
                }
            }
        }
    }
    // When the line ends its paragraph and a collapsed range follows, Paragraph moves to the end
    // of that range, so that callers adding 1 reach the text after it. With paragraph 12 finished
    // and 13 to 20 collapsed it becomes 20, while Line still belongs to 12.
    if (found.Line && found.Line->First + found.Line->Count >= found.Line->Paragraph->Length()) {
        int32_t first = 0;
        int32_t last = 0;
        doc.CollapsedRangeOf(found.Paragraph + 1, first, last);
        if (first >= 0)
            found.Paragraph = last;
    }
    return found;
}

// ---- headers and footers

static bool ShapeComesFirst(const TShape* a, const TShape* b)
{
    // Shapes of headers and footers sort before those of the body, and within each group the
    // z-order decides.
    const bool ha = a->LastBoxRole == uint8_t(BoxRole::HeaderFooter);
    const bool hb = b->LastBoxRole == uint8_t(BoxRole::HeaderFooter);
    if (ha != hb)
        return ha;
    return a->Props().ZOrder < b->Props().ZOrder;
}

static void MoveShapesUp(std::vector<TShape*>& shapes, size_t from, int32_t d)
{
    for (size_t i = from; i < shapes.size(); ++i) {
        shapes[i]->LaidOutRect.Top = host::SaturatingAdd(shapes[i]->LaidOutRect.Top, -d);
        shapes[i]->LaidOutRect.Bottom = host::SaturatingAdd(shapes[i]->LaidOutRect.Bottom, -d);
    }
}

// Evaluates the page fields of a header or footer for the page and answers its range as it
// stands afterwards: a field's new text ("9" becoming "10") changes the lengths of its paragraphs,
// so a range taken before the update would end before the text or past the story.
static TDocRange UpdatedHeaderFooterRange(TDoc& doc, TField& container, int32_t pageIndex)
{
    TDocEditingServices& editing = model::Services().Editing();
    {
        // The flag is held for the field update alone; the scope ends before the range is read
        // again.
        TStateFlagScope noMarking(doc, TStateFlag::NoReformatMarking);
        editing.UpdateHeaderFooterFields(doc, container, pageIndex, editing.GetFieldRange(doc, container));
    }
    return editing.GetFieldRange(doc, container);
}

static void LayOutHeaderFooterSlot(TDoc& doc, TPage& page, int slot)
{
    TSection* section = page.Section;
    // A section without its own content in this slot takes that of the nearest earlier section
    // that has it, found through the paragraph before its start. The step count is bounded by the
    // number of sections.
    for (size_t steps = 0; section && !section->HeadersFooters[size_t(slot)] && section->FirstParagraph > 0 &&
                           steps < size_t(doc.Sections().Count());
         ++steps)
        section = doc.Sections().PageSectionOfParagraph(section->FirstParagraph - 1);
    TField* container = section ? section->HeadersFooters[size_t(slot)] : nullptr;
    if (!container)
        return;
    // Remembers what the page already held, such as the header's shapes when the footer is laid
    // out, because the list is emptied during the flow below.
    const std::vector<TShape*> kept = page.Shapes;
    const TDocRange range = UpdatedHeaderFooterRange(doc, *container, page.PageIndex);
    // The measures come from the page's own section even when the content is inherited from an
    // earlier one.
    const TPageParams& params = page.Section->PageParams;
    const bool header = slot == 0 || slot == 1 || slot == 4;
    TSideMargins margins;
    GetPageSideMargins(doc, params, page.PageIndex, margins);
    TBox* box = AcquireBox(&page, TBoxKind::Plain);
    box->Flags = BoxFlag::StoryArea;
    box->Role = BoxRole::HeaderFooter;
    box->Padding.Left = margins.LeftTwips;
    box->Padding.Right = margins.RightTwips;
    box->Bounds.Right = page.Width();
    // Limits the box to a third of the paper between the two distances: with a height of 15840 and
    // distances of 720 it is 4800.
    box->MaxHeight = std::max<int32_t>(
        0, host::Saturate((int64_t(params.PaperHeight) - params.HeaderDistance - params.FooterDistance) / 3));
    // A header grows down from its final place. A footer is first flowed from the bottom margin
    // and settled against the footer distance afterwards.
    const int32_t start =
        header ? params.HeaderDistance : host::SaturatingAdd(params.PaperHeight, -params.BottomMargin);
    box->Bounds.Top = box->Bounds.Bottom = start;
    if (!header)
        box->Flags |= BoxFlag::BottomAligned;
    page.AppendChild(box);

    if (HasFloatingShapes(doc)) {
        page.Shapes.clear();
        page.SaveLayoutState();
        // A shape placed during the flow may change the lines already set, so the flow is repeated
        // from the saved state until a round places none. KeepShapes is raised only around the
        // restore, so that the shapes found so far survive it.
        for (int round = 0; round < 64; ++round) {
            // Each round starts from a fresh copy, so the full range is there again whatever the
            // flow did to the last one.
            TDocRange flow = range;
            if (!(FlowParagraphs(*box, flow) & FlowResult::ShapePlaced))
                break;
            page.Flags |= BoxFlag::KeepShapes;
            page.RestoreLayoutState();
            page.Flags &= ~BoxFlag::KeepShapes;
        }
        page.DropLayoutState();
    } else {
        TDocRange flow = range;
        FlowParagraphs(*box, flow);
    }
    const std::vector<TShape*> placed = page.Shapes;
    if (header) {
        // A header reaches at least to the top margin, even when its text is shorter.
        box->Bounds.Bottom = std::max(box->Bounds.Bottom, params.TopMargin);
        box->StackFromTop();
    } else {
        const int32_t line = host::SaturatingAdd(params.PaperHeight, -params.FooterDistance);
        box->Bounds.Bottom = std::max(box->Bounds.Bottom, line);
        box->StackFromBottom(true);
        // A footer too tall for its place moves up as a whole. With its line at 15120 and the
        // bottom at 15500, d is 380 and a top of 14400 becomes 14020. Its shapes have rectangles
        // of their own and are moved by the same amount.
        if (box->Bounds.Bottom > line) {
            const int32_t d = box->Bounds.Bottom - line;
            box->Bounds.Top -= d;
            box->Bounds.Bottom -= d;
            std::vector<TShape*> own = placed;
            MoveShapesUp(own, 0, d);
        }
    }
    if (header) {
        page.HeaderField = container;
        page.HeaderBox = box;
        page.Padding.Top = params.HeaderDistance;
    } else {
        page.FooterField = container;
        page.FooterBox = box;
        page.Padding.Bottom = params.FooterDistance;
    }
    // Fixes the height just measured as the limit, so that laying the content out again for
    // painting has the same room.
    box->MaxHeight = box->Height();
    // Must come before the child boxes are released, because the conversion walks up from the box
    // that holds each shape.
    page.ShapesToPageCoordinates();
    // The content is laid out again when the page is painted.
    ReleaseChildBoxes(box);
    // The shapes from before come first, and those found in this slot are added unless already
    // listed.
    std::vector<TShape*> shapes = kept;
    for (TShape* shape : page.Shapes)
        if (std::find(kept.begin(), kept.end(), shape) == kept.end())
            shapes.push_back(shape);
    page.Shapes = std::move(shapes);
}

void LayOutPageHeadersFooters(TDoc& doc, TPage& page)
{
    const TLastMainLine last = FindLastMainLine(doc);
    // The paragraph after the last one placed decides the section, held to the story's last
    // paragraph; with nothing placed yet it is paragraph 0.
    const int32_t next = last.Line ? std::min(last.Paragraph + 1, doc.LastParagraphOfStory(TStory::Main)) : 0;
    const TSection* section = doc.Sections().PageSectionOfParagraph(next);
    int headerSlot = HeaderFooterSlot::RightHeader;
    // The first-page header is used while the section's first paragraph is not laid out, that is,
    // on the page where the section begins.
    if (section->PageParams.TitlePage && !doc.Paragraph(section->FirstParagraph)->IsLaidOut()) {
        headerSlot = HeaderFooterSlot::FirstHeader;
    } else if (section->PageParams.OddEvenHeaders) {
        // Paginate has already added the page to the layout, so the first page counts 1 and takes
        // slot 1, the second takes slot 0.
        headerSlot = int(DocLayout(doc).PageCount() % 2);
    }
    const int footerSlot =
        headerSlot == HeaderFooterSlot::FirstHeader ? HeaderFooterSlot::FirstFooter : headerSlot + 2;
    LayOutHeaderFooterSlot(doc, page, headerSlot);
    LayOutHeaderFooterSlot(doc, page, footerSlot);
    if (page.Shapes.empty())
        return;
    page.ShapesToPageCoordinates();
    std::stable_sort(page.Shapes.begin(), page.Shapes.end(), ShapeComesFirst);
    // Rebuilt after the sort, so that each rectangle keeps the same index as its shape.
    page.ShapeRects.clear();
    for (const TShape* shape : page.Shapes)
        page.ShapeRects.push_back(shape->LaidOutRect);
}

void TPage::LayOutHeaderFooter(TField* field)
{
    if (!field || !Doc)
        return;
    TDoc& doc = *Doc;
    ClearHeaderFooterBox();
    // A field that is neither this page's header nor its footer has no box here, and nothing is
    // laid out.
    TBox* box = field == HeaderField ? HeaderBox : (field == FooterField ? FooterBox : nullptr);
    if (!box)
        return;
    // Laid out anew each time: the lines of shared header paragraphs stand in one box at a time.
    ReleaseChildBoxes(box);
    box->FillY = 0;
    const TDocRange range = UpdatedHeaderFooterRange(doc, *field, PageIndex);
    if (HasFloatingShapes(doc)) {
        // The page's list was settled during pagination. It is put aside for this flow and put
        // back afterwards, so that shapes met again are not added to it.
        const std::vector<TShape*> saved = Shapes;
        Shapes.clear();
        SaveLayoutState();
        for (int round = 0; round < 64; ++round) {
            TDocRange flow = range;
            if (!(FlowParagraphs(*box, flow) & FlowResult::ShapePlaced))
                break;
            Flags |= BoxFlag::KeepShapes;
            RestoreLayoutState();
            Flags &= ~BoxFlag::KeepShapes;
        }
        DropLayoutState();
        ShapesToPageCoordinates();
        Shapes = saved;
    } else {
        TDocRange flow = range;
        FlowParagraphs(*box, flow);
    }
    // Stacks the content against the side it belongs to before the pixel rectangles are updated,
    // since they depend on where it ends up.
    if (box == FooterBox)
        box->StackFromBottom(true);
    else
        box->StackFromTop();
    box->UpdatePixelRects();
}

void TPage::ClearHeaderFooterBox()
{
    if (!Doc)
        return;
    int32_t page = -1;
    const TField* edited = model::Services().Editing().EditedHeaderFooter(*Doc, page);
    if (!edited)
        return;
    // Matched by field, so a page showing another header or footer than the edited one keeps its
    // boxes.
    if (edited == HeaderField && HeaderBox)
        ReleaseChildBoxes(HeaderBox);
    else if (edited == FooterField && FooterBox)
        ReleaseChildBoxes(FooterBox);
}

int32_t TPage::BodyTop() const
{
    const int32_t distance = Section ? Section->PageParams.HeaderDistance : 0;
    // A header taller than its distance pushes the body down: with a distance of 720 and a header
    // ending at 1900 the answer is 1900.
    return HeaderBox ? std::max(distance, HeaderBox->Bounds.Bottom) : distance;
}

int32_t TPage::BodyBottom() const
{
    const int32_t distance = Section ? Section->PageParams.FooterDistance : 0;
    // Measured up from the page's lower edge. A footer starting at 14020 on a page 15840 high
    // takes 1820.
    return FooterBox ? std::max(distance, Height() - FooterBox->Bounds.Top) : distance;
}

void TPage::ShapesToPageCoordinates()
{
    for (TShape* shape : Shapes) {
        TBox* holder = shape->HoldingBox ? TBox::From(shape->HoldingBox) : nullptr;
        if (!holder || holder == this)
            continue;
        const host::TPoint offset = holder->TwipsPointToAncestor(host::TPoint{}, this);
        shape->LaidOutRect.Left = host::SaturatingAdd(shape->LaidOutRect.Left, offset.X);
        shape->LaidOutRect.Right = host::SaturatingAdd(shape->LaidOutRect.Right, offset.X);
        shape->LaidOutRect.Top = host::SaturatingAdd(shape->LaidOutRect.Top, offset.Y);
        shape->LaidOutRect.Bottom = host::SaturatingAdd(shape->LaidOutRect.Bottom, offset.Y);
        // A shape without a holder is skipped above, so clearing it here keeps a second call from
        // adding the offset twice.
        shape->HoldingBox = nullptr;
    }
}

// ---- pages

static void SetPageSize(TDoc& doc, TPage& page)
{
    const TPageParams& params = page.Section->PageParams;
    if (!doc.View().IsDraftView()) {
        page.Bounds = host::TRect{0, 0, params.PaperWidth, params.PaperHeight};
        // Set before the headers and footers are laid out, because that step replaces the padding
        // on each side where it finds content.
        page.Padding.Top = params.TopMargin;
        page.Padding.Bottom = params.BottomMargin;
        if (!doc.GetStateFlag(TStateFlag::PreviewDocument))
            LayOutPageHeadersFooters(doc, page);
    } else {
        const TDraftMeasure& measure = MeasureDraftViewWidth(doc);
        const int32_t width = host::Saturate(2 * int64_t(measure.LeftMargin) + measure.ContentWidth);
        page.Bounds =
            host::TRect{0, 0, width, HasFloatingShapes(doc) ? DraftPageHeightWithShapes : DraftPageHeight};
    }
}

// The shape's anchor, where the main text's flow stops while the shape waits.
static TDocPosition TargetBeforeAnchor(TDoc& doc, const TShape& shape)
{
    const TPar* anchor = shape.AnchorParagraph();
    const int32_t p = anchor->GetIndex();
    TDocPosition target;
    // An anchor inside the paragraph stops the text there; one at its start or its last position
    // stops it at the end of the paragraph before. For a length of 50, offset 20 stops at 20,
    // while 0 and 49 go back a paragraph.
    if (shape.AnchorOffset() > 0 && shape.AnchorOffset() < anchor->Length() - 1)
        MakePosition(p, shape.AnchorOffset(), target);
    else
        target = EndOfParagraph(doc, std::max(0, p - 1));
    return target;
}

static bool AnchoredAfterStart(const TShape& shape)
{
    const TPar* anchor = shape.AnchorParagraph();
    // An anchor at the very start of the document has no text before it where a page could end.
    return anchor && (anchor->GetIndex() > 0 || shape.AnchorOffset() > 0);
}

static void LayOutBandsUntilFull(TPageBuild& build)
{
    // Each band answering 0 ended a section on the page; a page has at most one
    // band per section, and more rounds would mean the layout stands still.
    const int32_t limit = build.Doc.Sections().Count() + 2;
    for (int32_t round = 0; round < limit; ++round)
        if (LayOutBand(build) != 0)
            return;
}

static void FillPageWithShapes(TPageBuild& build)
{
    TDoc& doc = build.Doc;
    TPage& page = build.Page;
    page.PostponedShapes.clear();
    // Every restart below returns to this state, in which the page has its headers and footers but
    // no body.
    page.SaveLayoutState();
    TShape* shape = nullptr;
    // Each round postpones one shape or ends; a page cannot postpone more than the document's shapes.
    const size_t limit = doc.Shapes().All().size() * 2 + 4;
    for (size_t round = 0; round < limit; ++round) {
        for (size_t pass = 0; pass < limit; ++pass) {
            const int r = LayOutBand(build);
            // 1 ends the page, 2 means a shape was placed and the page starts again around it, and
            // other answers go on with the next band.
            if (r == 1)
                break;
            if (r != 2)
                continue;
            // `shape` is the one placed by the previous pass. If its anchor has still not been
            // reached when another shape turns up, it is put on the postponed list.
            if (shape && AnchoredAfterStart(*shape) && !IsAnchorLaidOut(*shape))
                page.PostponedShapes.push_back(shape);
            shape = page.Shapes.empty() ? nullptr : page.Shapes.back();
            page.Flags |= BoxFlag::KeepShapes;
            page.RestoreLayoutState();
            page.Flags &= ~BoxFlag::KeepShapes;
        }
        // The page stands when no shape is left over, or when the last one placed has its anchor
        // on a page.
        if (!shape || IsAnchorLaidOut(*shape) || !shape->AnchorParagraph())
            break;
        // The shape's anchor never reached the page: the page ends before it.
        build.TargetEnd = TargetBeforeAnchor(doc, *shape);
        page.PostponedShapes.push_back(shape);
        page.Flags |= BoxFlag::KeepShapes;
        page.RestoreLayoutState();
        page.Flags &= ~BoxFlag::KeepShapes;
        // Removes the shapes whose anchors are not laid out, but spares those of headers and
        // footers, which belong to the page whatever the body does.
        std::erase_if(page.Shapes, [](const TShape* s) {
            return s->LastBoxRole != uint8_t(BoxRole::HeaderFooter) && !IsAnchorLaidOut(*s);
        });
        shape = nullptr;
    }
    page.DropLayoutState();
    if (!model::Services().Shell().IsCopyInProgress())
        for (TShape* s : page.Shapes)
            s->StoredRect = host::TRect{};
    // The list serves the building of this page alone; it is emptied here as it was at the start.
    page.PostponedShapes.clear();
}

// The page holds a line of the text or of the notes.
static bool PlacedText(TPage& page)
{
    // Headers and footers do not count: they appear on each page whether or not the text moves on.
    return page.CountLines(RoleBit(BoxRole::Main) | RoleBit(BoxRole::Footnotes) |
                           RoleBit(BoxRole::Endnotes)) > 0;
}

// More pages than a document can fill: every page that goes on places a line of its own, a line
// holds a position at least, and a blank page comes alone. Counted only once the pages outnumber
// the paragraphs, so that ordinary documents never pay for it.
static bool PastAnyFilling(TDoc& doc, int32_t pages)
{
    if (pages <= doc.ParagraphCount())
        return false;
    int64_t positions = 0;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
        positions += doc.ParagraphLength(p);
    // A document of 100 positions may have up to 216 pages before this answers true.
    return pages > 2 * positions + 16;
}

void Paginate(TDoc& doc, int32_t fromPage, int32_t toPage)
{
    TCriticalChangeScope critical(doc);
    // Called while the old pages still stand, before they are released below.
    NoteVisibleLayoutChange(doc, fromPage);
    TDocLayout& layout = DocLayout(doc);
    TDocEditingServices& editing = model::Services().Editing();

    // An edited header or footer is laid out from its stored content on every page.
    TField* edited = nullptr;
    TDocRange editedRange{};
    std::vector<std::unique_ptr<TParSnapshot>> snapshots;
    if (editing.IsEditingHeaderFooter(doc) && !doc.GetStateFlag(TStateFlag::PaginatingForEdit)) {
        int32_t editedPage = -1;
        edited = editing.EditedHeaderFooter(doc, editedPage);
        if (edited) {
            editedRange = editing.GetFieldRange(doc, *edited);
            for (int32_t p = editedRange.Start.Paragraph;
                 p <= editedRange.End.Paragraph && p < doc.ParagraphCount(); ++p) {
                // Evaluating fields page by page changes these paragraphs, so their content is
                // kept here and put back when the pages are done.
                snapshots.push_back(std::make_unique<TParSnapshot>());
                doc.Paragraph(p)->SaveContent(*snapshots.back());
            }
            editing.SetEditedHeaderFooter(doc, nullptr);
        }
    }

    // With 5 pages, a start of 9 becomes 5: nothing is dropped, and new pages are added after the
    // existing ones.
    fromPage = std::clamp(fromPage, 0, layout.PageCount());
    while (layout.PageCount() > fromPage) {
        ReleaseBox(layout.Pages.back());
        layout.Pages.pop_back();
    }
    doc.SetStateFlag(TStateFlag::FullyPaginated, false);
    doc.SetStateFlag(TStateFlag::PaginationAtLimit, false);
    layout.StoppedWithPages = -1;

    int32_t emptyPages = 0;
    bool breakKeeps = false;
    for (;;) {
        // Tested before toPage, so a finished document is marked as such and gets no further page,
        // however many were asked for.
        if (IsLayoutComplete(doc)) {
            doc.SetStateFlag(TStateFlag::FullyPaginated, true);
            doc.SetStateFlag(TStateFlag::ProvisionalPageCount, false);
            if (!doc.View().IsDraftView())
                layout.KnownPageCount = layout.PageCount();
            break;
        }
        // toPage is an index and is itself built: with toPage 2 the loop stops once there are 3
        // pages.
        if (toPage < layout.PageCount())
            break;
        TPage* page = AcquirePage(doc);
        page->PageIndex = layout.PageCount();
        if (breakKeeps)
            page->Flags |= BoxFlag::BreaksKeeps;
        if (!layout.Pages.empty()) {
            const TPage* previous = layout.Pages.back();
            // The new page receives copies of the notes still waiting, so the previous page keeps
            // its own record when this one is released and built again.
            if (previous->PendingFootnotes)
                page->PendingFootnotes = CloneFragment(*previous->PendingFootnotes);
            if (previous->PendingEndnotes)
                page->PendingEndnotes = CloneFragment(*previous->PendingEndnotes);
        }
        // The page joins the list before it is sized, because the choice of header slot counts it.
        layout.Pages.push_back(page);

        const TLastMainLine last = FindLastMainLine(doc);
        int32_t governing = 0;
        if (last.Line) {
            governing = last.Paragraph;
            const TPar* par = doc.Paragraph(last.Paragraph);
            // When the last line finishes a section, the new page belongs to the next one: if
            // paragraph 30 ends the section, 31 governs. Waiting notes keep the page in the old
            // section until they are placed.
            if (last.Line->First + last.Line->Count >= par->Length() && par->GetEndedSection() &&
                !page->HasPendingNotes() && last.Paragraph < doc.LastParagraphOfStory(TStory::Main))
                governing = last.Paragraph + 1;
        }
        page->Section = doc.Sections().PageSectionOfParagraph(governing);
        SetPageSize(doc, *page);

        // The target starts as the end of the main text; FillPageWithShapes may pull it back to
        // before a postponed shape's anchor.
        TPageBuild build{doc, *page, MainTextRange(doc).End};
        if (HasFloatingShapes(doc))
            FillPageWithShapes(build);
        else
            LayOutBandsUntilFull(build);

        page->ShapesToPageCoordinates();
        // A page without body shows no header or footer.
        const int32_t children = page->ChildCount();
        if ((children == 1 || children == 2) && page->FirstChild()->Role == BoxRole::HeaderFooter &&
            page->LastChild()->Role == BoxRole::HeaderFooter) {
            // Releasing the children frees the header and footer boxes too, so the pointers to
            // them are cleared with the fields.
            ReleaseChildBoxes(page);
            page->HeaderField = page->FooterField = nullptr;
            page->HeaderBox = page->FooterBox = nullptr;
        }
        // Keep rules that leave a page without text yield: the page is built again with them
        // broken, as a paragraph taller than a page is broken, so that nothing is left out.
        const bool placed = PlacedText(*page);
        // Tried once for a page: with breakKeeps already set, an empty result is accepted and
        // counted below. With the page removed, the next round continues from the same place in
        // the text.
        if (!placed && !breakKeeps && !IsLayoutComplete(doc)) {
            ReleaseBox(page);
            layout.Pages.pop_back();
            breakKeeps = true;
            continue;
        }
        breakKeeps = false;
        // A document that makes no progress stops with the pages it has, and the layout says so:
        // text that places nothing on two pages in a row (a blank page before an odd or even
        // section start comes alone), a page that took its lines from the pages before it
        // (which it would do again and again), or more pages than the text could fill.
        emptyPages = placed ? 0 : emptyPages + 1;
        if (emptyPages >= 2 || page->LinesTaken > 0 || PastAnyFilling(doc, layout.PageCount())) {
            // Marked as fully paginated so that PaginateAll does not start over. StoppedWithPages,
            // otherwise -1, tells such a stop from a text that was placed completely.
            doc.SetStateFlag(TStateFlag::FullyPaginated, true);
            doc.SetStateFlag(TStateFlag::ProvisionalPageCount, false);
            layout.StoppedWithPages = layout.PageCount();
            break;
        }
    }

    if (edited) {
        // Snapshot i belongs to the i-th paragraph of the edited range. The content comes back
        // first, then the editing state, and the field positions last, since they depend on the
        // restored text.
        for (size_t i = 0; i < snapshots.size(); ++i)
            doc.Paragraph(editedRange.Start.Paragraph + int32_t(i))->RestoreContent(*snapshots[i]);
        editing.SetEditedHeaderFooter(doc, edited);
        editing.RefreshFieldPositionsIn(doc, editedRange);
    }
    if (editing.IsEditingHeaderFooter(doc)) {
        int32_t editedPage = -1;
        editing.EditedHeaderFooter(doc, editedPage);
        // Shapes of a header shared by several pages have one PageBox each, so they are pointed at
        // the page on which the editing takes place.
        if (editedPage >= 0 && editedPage < layout.PageCount())
            for (TShape* shape : layout.Pages[size_t(editedPage)]->Shapes)
                shape->PageBox = layout.Pages[size_t(editedPage)];
    }
    if (doc.GetStateFlag(TStateFlag::CaretFollows))
        model::Services().Shell().RequestUIUpdate();
    ArrangePages(doc);
    if (doc.GetStateFlag(TStateFlag::FullyPaginated)) {
        layout.LastCompleteCount = layout.PageCount();
        // Page fields need a new evaluation only when pages from fromPage on exist, that is, when
        // this call may have changed them.
        if (layout.PageCount() > fromPage)
            doc.SetStateFlag(TStateFlag::PageFieldsStale, true);
    }
}

void PaginateAll(TDoc& doc)
{
    // Starting at the current count keeps the pages already built, and the largest 32-bit value as
    // toPage leaves completion or a stop to end the loop.
    if (!doc.GetStateFlag(TStateFlag::FullyPaginated))
        Paginate(doc, DocLayout(doc).PageCount(), 2147483647);
}

void DiscardLayout(TDoc& doc)
{
    // The paragraphs give up their lines before the pages with the boxes those lines stand in are
    // freed.
    for (int32_t i = doc.ParagraphCount() - 1; i >= 0; --i)
        doc.Paragraph(i)->ResetLayout(false, 0);
    FreePages(doc);
}

void EnsureParagraphLaidOut(TDoc& doc, int32_t paragraph)
{
    // Asks for the paragraph's end, so that all of its lines are laid out and not just the first.
    TDocPosition position = EndOfParagraph(doc, paragraph);
    ProgramViewPainter().EnsureLayoutAtPosition(doc, position, false);
}

} // namespace layout
