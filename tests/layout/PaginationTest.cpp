/*
 * Builds small documents paragraph by paragraph, paginates them and checks which page, column or
 * position their lines received. Where SetBodyLines fixes the height of the body in lines, the
 * expected page counts follow by adding up lines. Checks address paragraphs by index in the order
 * they were built, and pages from zero, so page index 2 is page 3. Line fitting, view options and
 * editing state belong to the fixture and are read during pagination, so a test must set them
 * before it calls Paginate.
 */
#include "layout/Pagination.h"

#include "layout/DocLayout.h"
#include "layout/LayoutCheck.h"
#include "layout/ViewGeometry.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TTableRow.h"
#include "tests/layout/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace model;
using namespace layout;

namespace {

struct TPaginationTest : TLayoutFixture {
    /// A paragraph of one line that ends `section`.
    void EndSection(TSection& section, int32_t lines = 1)
    {
        // The section end code takes one position itself, so the text is one position short of
        // full lines. Without the subtraction the code would spill onto an extra line and shift
        // the page counts.
        const int32_t positions = lines * Fitting.PositionsPerLine - 1;
        TParBuilder(AddParagraph(*Doc))
            .Text(std::u16string(size_t(positions), u'x'))
            .Code(CodeType::SectionEnd, int32_t(uint32_t(section.Handle())));
        Renumber();
    }

    /// A header or footer container in the header story holding a paragraph.
    TField& Container(int32_t lines = 1)
    {
        // Every call makes a new field with a paragraph of its own, so tests can tell containers
        // apart by address. The field spans its paragraph from position 0 to its length.
        TField* field = Doc->Fields().NewField();
        field->Kind = ObjectKind::Container;
        TPar& par = Lines(lines, TStory::HeadersFooters);
        MakePosition(par.GetIndex(), 0, field->Start);
        MakePosition(par.GetIndex(), par.Length(), field->End);
        return *field;
    }
};

TEST_F(TPaginationTest, PaginatingFromAPageFreesTheRestAndBuildsUpToTheAskedPage)
{
    SetBodyLines(1);
    for (int i = 0; i < 10; ++i)
        Lines(1);
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 10);
    // The address is remembered because a rebuilt page could look the same; only an equal pointer
    // shows that the page was left alone.
    const TPage* kept = &Page(4);
    // The second argument is the first page to rebuild and the third the last page wanted. As 3
    // lies before 5, pages from 5 on are freed and none is built, which leaves pages 0 to 4.
    Paginate(*Doc, 5, 3);
    EXPECT_EQ(PageCount(), 5);
    EXPECT_EQ(&Page(4), kept) << "earlier pages stay";
    EXPECT_EQ(PageOfLine(5, 0), -1) << "lines of freed pages are unplaced";
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::FullyPaginated));

    Paginate(*Doc, 5, 6);
    EXPECT_EQ(PageCount(), 7) << "pages 5 and 6";
    // Only a run that reaches the end of the text sets FullyPaginated again; the partial runs
    // above leave it clear or unchecked.
    PaginateAll(*Doc);
    EXPECT_EQ(PageCount(), 10);
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::FullyPaginated));
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::PageFieldsStale));
}

TEST_F(TPaginationTest, AnEvenPageBreakBeforeAnOddPageLeavesItBlankWithoutHeader)
{
    TSection& first = *Doc->Sections().At(0);
    Doc->Sections().NewSection();
    // The break kind is set on the section that ends, and it decides where the section after it
    // starts. The first section fills pages 1 and 2, so the next even page is 4 and page 3 stays
    // blank.
    first.Format.BreakKind = TBreakKind::EvenPage;
    Lines(1);
    EndSection(first);
    Lines(1);
    SetBodyLines(1);
    TField& header = Container();
    // Both sections get the header in their left and right slots. A page without a header box is
    // then without it because it is blank, not because its slot was empty.
    Doc->Sections().At(1)->HeadersFooters[HeaderFooterSlot::RightHeader] = &header;
    Doc->Sections().At(1)->HeadersFooters[HeaderFooterSlot::LeftHeader] = &header;
    first.HeadersFooters = Doc->Sections().At(1)->HeadersFooters;
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 4);
    EXPECT_EQ(PageOfLine(2, 0), 3) << "the new section starts on page 4";
    EXPECT_EQ(Page(2).CountLines(), 0);
    EXPECT_EQ(Page(2).HeaderBox, nullptr);
    EXPECT_EQ(Page(2).HeaderField, nullptr);
    EXPECT_NE(Page(3).HeaderBox, nullptr);
    EXPECT_EQ(Page(3).HeaderField, &header);
}

TEST_F(TPaginationTest, ColumnsBeforeAContinuousBreakAreBalanced)
{
    TSection& first = *Doc->Sections().At(0);
    Doc->Sections().NewSection();
    first.Format.BreakKind = TBreakKind::Continuous;
    first.Format.ColumnCount = 2;
    first.Format.EqualColumns = 1;
    first.Format.Spacing = 720;
    for (int i = 0; i < 5; ++i)
        Lines(1);
    EndSection(first);
    Lines(2);
    SetBodyLines(10);
    // The first section has six lines, five plus the one that ends it. All six would fit in one
    // column of ten lines, so the split of three and three comes from balancing alone.
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 1);
    auto column = [&](int32_t paragraph) {
        return TBox::From(Doc->Paragraph(paragraph)->GetLine(0)->Box)->EnclosingColumn()->ColumnIndex;
    };
    for (int32_t p = 0; p < 3; ++p)
        EXPECT_EQ(column(p), 0) << p;
    for (int32_t p = 3; p < 6; ++p)
        EXPECT_EQ(column(p), 1) << p;
    // The next section's band starts below the balanced columns.
    const TBox* nextBox = TBox::From(Doc->Paragraph(6)->GetLine(0)->Box);
    const host::TPoint top = nextBox->TwipsPointToAncestor(host::TPoint{}, &Page(0));
    // The band must start below three balanced lines but less than one line further down, which
    // leaves room for a small offset and none for a fourth line.
    EXPECT_GE(top.Y, 1000 + 3 * LineHeight);
    EXPECT_LT(top.Y, 1000 + 4 * LineHeight);
}

TEST_F(TPaginationTest, TitleAndEvenPagesShowTheirHeaderSlots)
{
    for (int32_t i = 0; i < 3; ++i)
        Lines(1);
    SetBodyLines(1);
    TSection& section = *Doc->Sections().At(0);
    TField* slots[HeaderFooterSlot::Count];
    for (int slot = 0; slot < HeaderFooterSlot::Count; ++slot) {
        // Each slot gets a container of its own, so the pointer found on a page names the slot it
        // came from.
        slots[slot] = &Container();
        section.HeadersFooters[size_t(slot)] = slots[slot];
    }
    // With both settings on, the first page takes the first-page slots, page 2 the left ones and
    // page 3 the right ones. The title page wins over the odd slots that page 1 would otherwise
    // use.
    section.PageParams.TitlePage = 1;
    section.PageParams.OddEvenHeaders = 1;
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 3);
    EXPECT_EQ(Page(0).HeaderField, slots[HeaderFooterSlot::FirstHeader]);
    EXPECT_EQ(Page(0).FooterField, slots[HeaderFooterSlot::FirstFooter]);
    EXPECT_EQ(Page(1).HeaderField, slots[HeaderFooterSlot::LeftHeader]);
    EXPECT_EQ(Page(1).FooterField, slots[HeaderFooterSlot::LeftFooter]);
    EXPECT_EQ(Page(2).HeaderField, slots[HeaderFooterSlot::RightHeader]);
    EXPECT_EQ(Page(2).FooterField, slots[HeaderFooterSlot::RightFooter]);
    EXPECT_EQ(Page(1).Padding.Top, 500) << "the header distance";
    EXPECT_EQ(Page(1).HeaderBox->ChildCount(), 0) << "laid out again when painted";
    // Only the presence of this entry is checked, not its place in the log or how often it occurs.
    EXPECT_NE(std::find(Editing.Log.begin(), Editing.Log.end(), "fields 1"), Editing.Log.end());
}

TEST_F(TPaginationTest, AHeaderTallerThanTheMarginPushesTheBodyDown)
{
    Lines(1);
    SetBodyLines(20);
    // Three lines of header from 500 twips end at 1220, below the 1000-twip top margin.
    TField& header = Container(3);
    Doc->Sections().At(0)->HeadersFooters[HeaderFooterSlot::RightHeader] = &header;
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 1);
    TPage& page = Page(0);
    ASSERT_NE(page.HeaderBox, nullptr);
    EXPECT_EQ(page.HeaderBox->Bounds.Top, 500);
    EXPECT_EQ(page.HeaderBox->Bounds.Bottom, 1220);
    // The body starts at whichever is lower, the top margin or the bottom of the header: here 500
    // + 3 * 240 = 1220 against 1000.
    EXPECT_EQ(page.BodyTop(), 1220);
    const TBox* body = TBox::From(Doc->Paragraph(0)->GetLine(0)->Box);
    EXPECT_EQ(body->TwipsPointToAncestor(host::TPoint{}, &page).Y, 1220);

    // A short header keeps the body at the top margin.
    TearDown();
    // Restarting the fixture by hand gives the second half a fresh document. The references taken
    // above must not be used after this, and the pair of calls has to stay balanced because the
    // framework runs TearDown once more at the end.
    SetUp();
    Lines(1);
    SetBodyLines(20);
    TField& small = Container(1);
    Doc->Sections().At(0)->HeadersFooters[HeaderFooterSlot::RightHeader] = &small;
    Paginate(*Doc, 0, 100);
    // One line of header ends at 740, yet its box reaches down to the margin at 1000, where the
    // body begins.
    EXPECT_EQ(Page(0).HeaderBox->Bounds.Bottom, 1000);
}

TEST_F(TPaginationTest, HiddenWhiteSpaceTakesHeadersAndFootersAway)
{
    UseWindow();
    Lines(1);
    SetBodyLines(20);
    // Three lines of header would push the body down to 1220 if they still counted, so the body
    // top checked below shows that the header took no part.
    Doc->Sections().At(0)->HeadersFooters[HeaderFooterSlot::RightHeader] = &Container(3);
    Doc->Sections().At(0)->HeadersFooters[HeaderFooterSlot::RightFooter] = &Container();
    Options.View.HideWhiteSpace = true;
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 1);
    const TPage& page = Page(0);
    EXPECT_EQ(page.HeaderBox, nullptr);
    EXPECT_EQ(page.FooterBox, nullptr);
    // Clearing the page's two pointers is not enough: a header box left among the children would
    // still be part of the page.
    for (const TBox* child : page.Children())
        EXPECT_NE(child->Role, BoxRole::HeaderFooter);
    EXPECT_EQ(page.BodyTop(), 500) << "the header distance, no released box read";
}

TEST_F(TPaginationTest, DraftPagesAreTallAndHoldEverything)
{
    // The view mode has to be set before paginating, since it decides the page height.
    Doc->View().SetViewModeValue(TViewMode::DraftPartial);
    for (int i = 0; i < 40; ++i)
        Lines(1);
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 1);
    // The height is 88 inches of 1440 twips. Forty lines of 240 twips need only 9600 of it.
    EXPECT_EQ(Page(0).Height(), 126720);
}

TEST_F(TPaginationTest, DiscardingTheLayoutUnplacesEveryLine)
{
    Lines(3);
    Paginate(*Doc, 0, 100);
    DiscardLayout(*Doc);
    EXPECT_EQ(PageCount(), 0);
    // The paragraph loses its fitted lines as well as their places, so it has to be fitted again
    // before it can be placed.
    EXPECT_EQ(Doc->Paragraph(0)->GetLineCount(), 0);
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::FullyPaginated));
}

TEST_F(TPaginationTest, ADocumentThatPlacesNothingStopsAfterTwoEmptyPages)
{
    // Line fitting that cannot fit a paragraph leaves it without lines.
    model::Services().Install(static_cast<TLineFitting*>(nullptr));
    Lines(3);
    // The limit of 100 pages is not what ends this run: two pages in a row without a line do.
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(PageCount(), 2);
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::FullyPaginated));
    // FullyPaginated is set even though nothing was placed, so this count is what tells a stopped
    // run from a finished one.
    EXPECT_EQ(Layout().StoppedWithPages, 2) << "the layout says it stopped";
    // The real fitting has to be back before the second run, which is expected to place the lines.
    model::Services().Install(&Fitting);

    DiscardLayout(*Doc);
    Paginate(*Doc, 0, 100);
    EXPECT_TRUE(IsLayoutComplete(*Doc));
    EXPECT_EQ(Layout().StoppedWithPages, -1) << "a pagination that ends forgets the stop";
}

// A table row of one paragraph per cell, each of so many lines; without `withRecord` the cells
// end but no row end follows (as a damaged file gives them).
static TTableRow* AddRow(TLayoutFixture& t, std::vector<int32_t> linesPerCell, bool withRecord = true)
{
    // Each cell is one paragraph whose end code takes the last position of its last line, so a
    // cell has exactly the number of lines asked for.
    for (int32_t lines : linesPerCell) {
        TPar& cell = AddParagraph(*t.Doc);
        TableParFormat(cell.Format());
        TParBuilder(cell)
            .Text(std::u16string(size_t(lines * t.Fitting.PositionsPerLine - 1), u'x'))
            .Code(CodeType::CellEnd, 0);
    }
    TTableRow* row = nullptr;
    // Without a record the function returns null, so callers that change the record must leave
    // withRecord on.
    if (withRecord) {
        row = t.Doc->NewTableRow();
        row->Record.CellCount = int32_t(linesPerCell.size());
        // Right holds the cell's right edge, not its width: three cells get 3000, 6000 and 9000.
        for (size_t c = 0; c < linesPerCell.size(); ++c)
            row->Record.Cells[c].Right = 3000 * int32_t(c + 1);
        // The row end stands in a paragraph of its own after the cells, and its code carries the
        // handle that ties those cells to the record.
        TPar& marker = AddParagraph(*t.Doc);
        TableParFormat(marker.Format());
        TParBuilder(marker).Code(CodeType::RowEnd, int32_t(uint32_t(row->Handle())));
    }
    t.Renumber();
    return row;
}

// Content that once laid pages out without end: each page places lines of its own, the text
// ends on a bounded number of pages and the pagination never reports a stop. The page limit
// of the call bounds the test, never a clock.
TEST_F(TPaginationTest, PaginationEndsWhateverTheContent)
{
    struct TCase {
        const char* Name;
        std::function<void(TPaginationTest&)> Build;
        int32_t Pages;
    };
    // The page counts below assume the body of five lines that the loop sets for every case.
    const TCase cases[] = {
        {"cell paragraphs without their row record flow as text",
         [](TPaginationTest& t) {
             // As plain text the cells follow one another: 2 + 12 + 1 lines fill three pages
             // exactly.
             t.Lines(2);
             AddRow(t, {4, 4, 4}, false);
             t.Lines(1);
         },
         3},
        {"rows followed by cell paragraphs that no row end closes",
         [](TPaginationTest& t) {
             // The closed row takes one line, the unclosed cells six and the last paragraph one,
             // eight lines in all.
             AddRow(t, {1, 1});
             AddRow(t, {3, 3}, false);
             t.Lines(1);
         },
         2},
        {"a row whose record names fewer cells than it holds shows them in its last cell",
         [](TPaginationTest& t) {
             // The three cells are stacked in the single named one, giving six lines rather than
             // two, and a seventh follows.
             AddRow(t, {2, 2, 2})->Record.CellCount = 1;
             t.Lines(1);
         },
         2},
        {"a row taller than three pages is cut at each page's edge",
         [](TPaginationTest& t) {
             // The sixteen lines are cut into 5, 5, 5 and 1, and the last page has room for the
             // paragraph after the row.
             AddRow(t, {16});
             t.Lines(1);
         },
         4},
        {"a cell three pages long beside a short one, in rows that keep together",
         [](TPaginationTest& t) {
             // The first row cannot be kept together on any page, so it is cut after all: fourteen
             // lines and the next row's one make fifteen.
             AddRow(t, {14, 1})->Record.KeepTogether = 1;
             AddRow(t, {1, 1})->Record.KeepTogether = 1;
         },
         3},
        {"a heading kept with a table whose first row is taller than a page",
         [](TPaginationTest& t) {
             // Keeping the heading with the whole row is impossible; one line and twelve still end
             // on the third page.
             t.Lines(1).Format().KeepWithNext = 1;
             AddRow(t, {12, 2});
         },
         3},
        {"a row of exact height taller than the page",
         [](TPaginationTest& t) {
             AddRow(t, {1, 1});
             TTableRow* tall = AddRow(t, {1, 1});
             // A negative height means an exact one. Cut at page edges, twenty lines would need
             // four pages by themselves, so a total of three shows that this row is not cut.
             tall->Record.Height = -20 * LineHeight;
             tall->Record.KeepTogether = 1;
             AddRow(t, {1, 1});
             t.Lines(1);
         },
         3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already set the fixture up once, so it is torn down first. Every case
        // then starts with an empty document and no earlier stop recorded.
        TearDown();
        SetUp();
        SetBodyLines(5);
        c.Build(*this);
        // The limit is far above the largest expected count of four, so a layout that keeps adding
        // pages ends here and fails the count check.
        Paginate(*Doc, 0, 1000);
        EXPECT_TRUE(IsLayoutComplete(*Doc));
        EXPECT_EQ(Layout().StoppedWithPages, -1);
        EXPECT_EQ(PageCount(), c.Pages);
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p)
            EXPECT_TRUE(IsParagraphFullyPlaced(*Doc, p)) << "paragraph " << p << " is placed";
        // A correct total could still hide an empty page, so each page must show text of its own.
        for (int32_t page = 0; page < PageCount(); ++page)
            EXPECT_FALSE(MainLinesOf(page).empty()) << "page " << page + 1 << " places text";
    }
}

// Rows kept together, each heading row kept with the row after it: a pair that does not fit moves
// on whole, and the rows before it stay where they are.
TEST_F(TPaginationTest, RowsBeforeAKeptPairOfRowsStayOnTheirPage)
{
    SetBodyLines(10);
    const std::vector<TTableRow*> rows = Table(4, 1, 3);
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r]->Record.KeepTogether = 1;
    // Each row is three paragraphs and its end mark.
    for (int32_t heading : {0, 8})
        for (int32_t p = heading; p < heading + 3; ++p)
            Doc->Paragraph(p)->Format().KeepWithNext = 1;
    Lines(1);
    // Three rows of three lines fit in the ten, but the fourth does not. As row 2 is kept with row
    // 3, both move to the second page, while rows 0 and 1 stay.
    Paginate(*Doc, 0, 100);
    EXPECT_TRUE(IsLayoutComplete(*Doc));
    EXPECT_EQ(PageCount(), 2);
    // A row takes four paragraphs, so row r starts at paragraph 4 * r, and the closing paragraph
    // is number 16. Halving the row number gives pages 0, 0, 1, 1.
    for (int32_t row = 0; row < 4; ++row)
        EXPECT_EQ(PageOfLine(4 * row, 0), row / 2) << "row " << row;
    EXPECT_EQ(PageOfLine(16, 0), 1);
}

TEST_F(TPaginationTest, AnEditedHeaderIsLaidOutFromItsStoredContent)
{
    Lines(1);
    TField& header = Container();
    Doc->Sections().At(0)->HeadersFooters[HeaderFooterSlot::RightHeader] = &header;
    // These three fields put the document in the state of a user editing the header of the first
    // page while pagination runs.
    Editing.EditingHeaderFooter = true;
    Editing.EditedContainer = &header;
    Editing.EditedPage = 0;
    TDocRange range;
    // The range is taken from the stored content before paginating, so the log entry can be
    // compared with the header's own start and end.
    MakeRangeFromPositions(header.Start, header.End, range);
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(Editing.EditedContainer, &header) << "put back after pagination";
    EXPECT_NE(std::find(Editing.Log.begin(), Editing.Log.end(), "refresh positions in " + RangeText(range)),
              Editing.Log.end());
}

} // namespace
