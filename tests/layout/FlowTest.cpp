/*
 * Lays out small documents on pages that hold a set number of lines and checks where lines, table
 * rows, shapes and footnotes land. Most tests go through Paginate; some call FlowParagraphs or
 * PlaceParagraph on boxes built by hand, to see the result bits and the range they leave behind.
 * Expected strings list lines as paragraph.line, both counted from zero. Tests with several cases
 * call TearDown and then SetUp to start again with a fresh fixture, after which references into
 * the earlier document must not be used. Paragraphs made with TParBuilder are followed by Renumber
 * before they are laid out.
 */
#include "layout/Flow.h"

#include "layout/DocLayout.h"
#include "layout/LayoutCheck.h"
#include "layout/Pagination.h"
#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "tests/layout/FlowTestSupport.h"

#include <gtest/gtest.h>

using namespace model;
using namespace layout;

namespace {

using TFlowTest = TLayoutFixture;

TEST_F(TFlowTest, LinesFillPagesInOrder)
{
    SetBodyLines(8);
    Lines(5);
    Lines(5);
    Lines(5);
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 2);
    // Eight of the fifteen lines go on the first page, so the second paragraph is split after its
    // third line and the remaining seven lines follow on the second page.
    EXPECT_EQ(MainLinesOf(0), "0.0 0.1 0.2 0.3 0.4 1.0 1.1 1.2");
    EXPECT_EQ(MainLinesOf(1), "1.3 1.4 2.0 2.1 2.2 2.3 2.4");
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::FullyPaginated));
    EXPECT_TRUE(IsLayoutComplete(*Doc));
}

// One way of splitting a five-line paragraph on a page of eight lines. Before sets the room left:
// 7 leaves one line, 4 leaves four.
struct TWidowCase {
    const char* Name;
    int32_t Before; // lines of the paragraph before
    bool Widow;
    bool KeepTogether;
    const char* FirstPage;
};

TEST_F(TFlowTest, WidowsOrphansAndParagraphsKeptTogether)
{
    const TWidowCase cases[] = {
        {"one of five fits: with widow control the paragraph moves", 7, true, false,
         "0.0 0.1 0.2 0.3 0.4 0.5 0.6"},
        {"one of five fits: without widow control it stays", 7, false, false,
         "0.0 0.1 0.2 0.3 0.4 0.5 0.6 1.0"},
        {"four of five fit: three stay, two go on", 4, true, false, "0.0 0.1 0.2 0.3 1.0 1.1 1.2"},
        {"four of five fit without widow control", 4, false, false, "0.0 0.1 0.2 0.3 1.0 1.1 1.2 1.3"},
        {"kept together: moves whole", 4, false, true, "0.0 0.1 0.2 0.3"},
    };
    for (const TWidowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already called SetUp for the test. Taking that fixture down first
        // keeps the calls in pairs, since the framework calls TearDown once more at the end.
        TearDown();
        SetUp();
        SetBodyLines(8);
        Lines(c.Before);
        TPar& par = Lines(5);
        par.Format().WidowControl = c.Widow ? 1 : 0;
        par.Format().KeepTogether = c.KeepTogether ? 1 : 0;
        Paginate(*Doc, 0, 100);
        EXPECT_EQ(MainLinesOf(0), c.FirstPage);
        // In each case the fifth line ends up on the second page, whether the paragraph moved
        // whole or was split.
        EXPECT_EQ(PageOfLine(1, 4), 1);
    }
}

TEST_F(TFlowTest, KeepingTogetherInAnEmptyBoxLeavesTheParagraphThere)
{
    SetBodyLines(3);
    TPar& par = Lines(5);
    // Five lines cannot stay together on pages of three. Moving on from an empty box would gain
    // nothing, so the paragraph is split 3 and 2 in spite of the flag.
    par.Format().KeepTogether = 1;
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(MainLinesOf(0), "0.0 0.1 0.2");
    EXPECT_EQ(MainLinesOf(1), "0.3 0.4");
}

TEST_F(TFlowTest, AHeadingKeptWithTheNextParagraphFollowsIt)
{
    SetBodyLines(8);
    Lines(7);
    TPar& heading = Lines(1);
    // Seven lines and the heading fill the page of eight exactly, leaving no room for the
    // paragraph after it. The heading therefore gives up a place in which it would fit.
    heading.Format().KeepWithNext = 1;
    Lines(3);
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(PageOfLine(1, 0), 1) << "the heading goes to the next page with the paragraph";
    EXPECT_EQ(MainLinesOf(1), "1.0 2.0 2.1 2.2");
}

TEST_F(TFlowTest, AHeadingFirstOnItsPageStaysThere)
{
    SetBodyLines(3);
    TPar& heading = Lines(3);
    // The heading fills its page and the next paragraph has to go on. The heading was already
    // first on the page, and moving it would lead to the same place again.
    heading.Format().KeepWithNext = 1;
    Lines(2);
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(MainLinesOf(0), "0.0 0.1 0.2");
    EXPECT_EQ(MainLinesOf(1), "1.0 1.1");
}

} // namespace

namespace {

struct TSpaceCase {
    const char* Name;
    // Holds the space the layout applied; the numbers to compare it with stand in the checks after
    // the table.
    int32_t Expected;
};

TEST_F(TFlowTest, AutomaticSpaceBefore)
{
    SetBodyLines(20);
    TPar& first = Lines(1);
    TPar& second = Lines(1);
    TPar& listA = Lines(1);
    TPar& listB = Lines(1);
    for (TPar* par : {&first, &second, &listA, &listB})
        par->Format().SpaceBefore = AutoParagraphSpacing;
    // Automatic space disappears between neighbours with the same list value, so the second of
    // these two gets 0, while an ordinary paragraph gets 280.
    listA.Format().List = listB.Format().List = 7;
    Table(1, 1);
    TPar& afterTable = Lines(1);
    afterTable.Format().SpaceBefore = AutoParagraphSpacing;
    Paginate(*Doc, 0, 100);
    const TSpaceCase cases[] = {
        {"at the top of a box", first.AppliedSpaceBefore == 0 ? 0 : -1},
        {"after a paragraph", second.AppliedSpaceBefore},
        {"within one list", listB.AppliedSpaceBefore},
        {"after a table", afterTable.AppliedSpaceBefore},
    };
    EXPECT_EQ(cases[0].Expected, 0) << cases[0].Name;
    EXPECT_EQ(cases[1].Expected, 280) << cases[1].Name;
    EXPECT_EQ(cases[2].Expected, 0) << cases[2].Name;
    EXPECT_EQ(cases[3].Expected, 280) << cases[3].Name;
}

TEST_F(TFlowTest, SpaceBeforeIsDroppedAtAPageTopUnlessABreakEndedThePageBefore)
{
    SetBodyLines(2);
    Lines(2);
    TPar& next = Lines(1);
    next.Format().SpaceBefore = 300;
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(PageOfLine(1, 0), 1);
    EXPECT_EQ(next.AppliedSpaceBefore, 0);

    TearDown();
    SetUp();
    // Three lines to a page leave room for the 300 of space before together with the line of 240
    // that follows it.
    SetBodyLines(3);
    // The break stays with the mark: the next paragraph starts the next page.
    TParBuilder(AddParagraph(*Doc)).Text(u"abcdef").Special(SpecialChar::PageBreak).End();
    Renumber();
    TPar& after = Lines(1);
    after.Format().SpaceBefore = 300;
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(PageOfLine(1, 0), 1);
    EXPECT_EQ(after.AppliedSpaceBefore, 300) << "the page before ended with a page break";
}

TEST_F(TFlowTest, ALastLineOverOnlyByItsSpaceAfterStays)
{
    SetBodyLines(8);
    Lines(7);
    TPar& last = Lines(1);
    // The last line fills the page exactly, and its 200 of space after would go beyond the page.
    // Space after alone does not push a line on, but it leaves no room for the next paragraph.
    last.Format().SpaceAfter = 200;
    TPar& more = Lines(1);
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(PageOfLine(1, 0), 0);
    EXPECT_EQ(PageOfLine(2, 0), 1);
    (void)more;

    TearDown();
    SetUp();
    SetBodyLines(8);
    Lines(7);
    Fitting.NextHeight = 250; // over by more than the space after
    TPar& big = Lines(1);
    // A line of 250 in the last 240 is over by 10 even without its space after of 5, so this one
    // has to move.
    big.Format().SpaceAfter = 5;
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(PageOfLine(1, 0), 1);
}

TEST_F(TFlowTest, BreaksEndTheBoxInPageLayoutOnly)
{
    // In page layout the break sends the text behind it to the second page. In the draft mode it
    // still ends the line, but the next line stays on the same page.
    for (TViewMode mode : {TViewMode::PageLayout, TViewMode::DraftPartial}) {
        SCOPED_TRACE(int(mode));
        TearDown();
        SetUp();
        Doc->View().SetViewModeValue(mode);
        SetBodyLines(10);
        TParBuilder(AddParagraph(*Doc)).Text(u"abcd").Special(SpecialChar::PageBreak).Text(u"efg").End();
        Renumber();
        Lines(1);
        Paginate(*Doc, 0, 100);
        EXPECT_EQ(PageOfLine(0, 1), mode == TViewMode::PageLayout ? 1 : 0);
    }
}

TEST_F(TFlowTest, FlowParagraphsAnswersTheBreakItStoppedAt)
{
    struct TBreakCase {
        const char* Name;
        int32_t Kind;
        uint32_t Bit;
    };
    const TBreakCase cases[] = {
        {"page break", SpecialChar::PageBreak, FlowResult::PageBreak},
        {"column break", SpecialChar::ColumnBreak, FlowResult::ColumnBreak},
    };
    for (const TBreakCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        TParBuilder(AddParagraph(*Doc)).Text(u"abcd").Special(c.Kind).Text(u"efg").End();
        Renumber();
        TPage* page = AcquirePage(*Doc);
        page->Bounds = host::TRect{0, 0, 12000, 4400};
        Layout().Pages.push_back(page);
        TBox* area = AcquireBox(page, TBoxKind::Plain);
        area->Flags = BoxFlag::StoryArea;
        area->Role = BoxRole::Main;
        area->Bounds = host::TRect{0, 0, 12000, 0};
        page->AppendChild(area);
        TDocRange range;
        MakeRange(0, 0, 0, Doc->ParagraphLength(0), range);
        const uint32_t r = FlowParagraphs(*area, range);
        EXPECT_TRUE(r & c.Bit) << r;
        EXPECT_TRUE(r & FlowResult::Partial) << r;
        // Four letters and the break make five positions, so the range now starts behind the
        // break, where a caller can go on.
        EXPECT_EQ(range.Start.Offset, 5);
    }
}

TEST_F(TFlowTest, ALoneSectionEndAddsNoHeightBesideThePreviousLine)
{
    TSection* first = Doc->Sections().At(0);
    Doc->Sections().NewSection();
    // A continuous break keeps the next section on the same page, in a band of its own.
    first->Format.BreakKind = TBreakKind::Continuous;
    Lines(1);
    TParBuilder(AddParagraph(*Doc)).Code(CodeType::SectionEnd, int32_t(uint32_t(first->Handle())));
    Renumber();
    Lines(1);
    SetBodyLines(10);
    Paginate(*Doc, 0, 100);
    const TLine* before = Doc->Paragraph(0)->GetLine(0);
    const TLine* mark = Doc->Paragraph(1)->GetLine(0);
    ASSERT_NE(mark->Box, nullptr);
    // The paragraph holds nothing but the section mark. Its line shares the top of the line before
    // and starts at that line's last X position, so the two read as one row and no height is
    // added.
    EXPECT_EQ(mark->Top, before->Top);
    EXPECT_TRUE(mark->Flags & LineFlag::SectionMarkLine);
    EXPECT_TRUE(before->Flags & LineFlag::SectionMarkFollows);
    EXPECT_EQ(mark->XPositions.front(), before->XPositions.back());
    EXPECT_GE(mark->XPositions.back() - mark->XPositions.front(), 150);
    // Tops count from the line's own box, so 0 means the first line of a new box and not the top
    // of the page.
    EXPECT_EQ(Doc->Paragraph(2)->GetLine(0)->Top, 0) << "the next section's band starts below the first";
}

TEST_F(TFlowTest, AnUnbreakableRowMovesWhole)
{
    struct TRowCase {
        const char* Name;
        int32_t Before;
        bool KeepTogether;
        bool Merged;
        int32_t PageOfRow;
    };
    // Four lines before the row leave one line free on a page of five, too little for the whole
    // row. It then starts there only if it may break, which a merged cell permits even when the
    // row is to be kept together.
    const TRowCase cases[] = {
        {"breakable: the row starts on the first page", 4, false, false, 0},
        {"unbreakable: the row moves", 4, true, false, 1},
        {"unbreakable but first at the page top: it stays", 0, true, false, 0},
        {"unbreakable with a merged cell: it breaks", 4, true, true, 0},
    };
    for (const TRowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        SetBodyLines(5);
        for (int32_t i = 0; i < c.Before; ++i)
            Lines(1);
        std::vector<TTableRow*> rows = Table(1, 2, 3);
        rows[0]->Record.KeepTogether = c.KeepTogether ? 1 : 0;
        rows[0]->Record.Cells[0].Merged = c.Merged ? 1 : 0;
        rows[0]->Record.Cells[0].MergeStart = c.Merged ? 1 : 0;
        Paginate(*Doc, 0, 100);
        // The paragraphs before the row have one line each and indexes 0 to Before - 1, so index
        // Before is the first paragraph in the row.
        EXPECT_EQ(PageOfLine(c.Before, 0), c.PageOfRow);
    }
}

TEST_F(TFlowTest, AContinuedTableRepeatsItsHeaderRows)
{
    SetBodyLines(3);
    std::vector<TTableRow*> rows = Table(4, 2);
    rows[0]->Record.HeaderRow = 1;
    Paginate(*Doc, 0, 100);
    ASSERT_GE(PageCount(), 2);
    EXPECT_FALSE(Page(0).Flags & BoxFlag::RepeatsHeader);
    EXPECT_TRUE(Page(1).Flags & BoxFlag::RepeatsHeader);
    // Rows of three paragraphs (two cells and the row end): row 2 starts page 2.
    const int32_t continued = PageOfLine(6, 0) == 1 ? 6 : 9;
    const TLine* line = Doc->Paragraph(continued)->GetLine(0);
    const TBox* cell = TBox::From(line->Box)->EnclosingCell();
    const TTableBox* table = static_cast<const TTableBox*>(TBox::From(line->Box)->EnclosingTable());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(table->HeaderRowCount, 1);
    EXPECT_GT(table->HeaderHeight, 0);
    // The first cell of the continued part starts below the repeated header, so its distance from
    // the table's top padding is the height of that header.
    EXPECT_EQ(cell->Bounds.Top - table->Padding.Top, table->HeaderHeight);
}

} // namespace

namespace {

/// A page built by hand down to the main story area.
struct TPageBoxes {
    TPage* Page;
    TBox* Area;
};

TPageBoxes MakePage(TLayoutFixture& f, int32_t bodyHeight)
{
    TPage* page = AcquirePage(*f.Doc);
    // The upper and lower padding of 1000 each take up the extra 2000, which leaves bodyHeight for
    // the body.
    page->Bounds = host::TRect{0, 0, 12000, bodyHeight + 2000};
    page->Padding = host::TRect{0, 1000, 0, 1000};
    page->Section = f.Doc->Sections().At(0);
    f.Layout().Pages.push_back(page);
    TBox* band = AcquireBox(page, TBoxKind::Plain);
    band->Flags = BoxFlag::Band;
    band->Bounds = host::TRect{0, 1000, 12000, 1000};
    page->AppendChild(band);
    TBox* column = AcquireBox(band, TBoxKind::Plain);
    column->Flags = BoxFlag::Column;
    column->Bounds.Right = 12000;
    // The side padding leaves 10000 of the 12000 for text and puts the left edge of the text at
    // 1000, from which a shape placed against the column is measured.
    column->Padding = host::TRect{1000, 0, 1000, 0};
    band->AppendChild(column);
    return {page, column->GetStoryArea(BoxRole::Main)};
}

/// A floating shape anchored at the start of a new paragraph.
TShape& AnchoredShape(TLayoutFixture& f, int32_t lines)
{
    f.Fitting.PieceWidth = 10000; // a piece fills its row unless a shape stands in it
    TShape* shape = f.Doc->Shapes().NewShape();
    shape->Props().WrapType = 2;
    shape->Props().Rect = host::TRect{0, 0, 3000, 600};
    TField* anchor = f.Doc->Fields().NewField();
    anchor->Kind = ObjectKind::ShapeAnchor;
    anchor->Shape = shape;
    const int32_t positions = lines * f.Fitting.PositionsPerLine - 1;
    TParBuilder(AddParagraph(*f.Doc))
        .Open(*anchor)
        .Close(*anchor)
        .Text(std::u16string(size_t(positions), u'x'))
        .End();
    f.Renumber();
    return *shape;
}

TEST_F(TFlowTest, ANewShapeAsksTheCallerToFlowAgain)
{
    TShape& shape = AnchoredShape(*this, 2);
    TPageBoxes boxes = MakePage(*this, 2400);
    TDocRange range;
    MakeRange(0, 0, 0, Doc->ParagraphLength(0), range);
    // This copy shows that FlowParagraphs gives the range back unchanged when it stops for a new
    // shape. The caller can then flow the same text again with the shape in place.
    const TDocRange entry = range;

    const uint32_t r = FlowParagraphs(*boxes.Area, range);
    EXPECT_EQ(r, FlowResult::Full | FlowResult::ShapePlaced);
    EXPECT_TRUE(SameRange(range, entry));
    ASSERT_EQ(boxes.Page->Shapes.size(), 1u);
    EXPECT_EQ(boxes.Page->Shapes[0], &shape);
    // The shape's own rectangle starts at 0, 0 and is 3000 by 600. The column's text edge at 1000
    // and the paragraph's top at 1000 move it to 1000, 1000, 4000, 1600.
    EXPECT_EQ(shape.LaidOutRect, (host::TRect{1000, 1000, 4000, 1600})) << "column and paragraph references";

    // With the shape in place the paragraph flows around it.
    TBox* flow = boxes.Area->LastChild();
    // The first pass may have left no flow box behind. The one made here takes over the area's
    // padding, so that its text has the same edges.
    if (!flow) {
        flow = AcquireBox(boxes.Area, TBoxKind::Plain);
        flow->Flags = BoxFlag::Flow;
        flow->Role = BoxRole::Main;
        flow->Bounds.Right = 12000;
        flow->Padding = boxes.Area->Padding;
        boxes.Area->AppendChild(flow);
    }
    const uint32_t again = PlaceParagraph(*flow, range);
    // The mask leaves out the other result bits. What counts is that the paragraph is finished and
    // does not ask for yet another pass, which would mean placing the shape again without end.
    EXPECT_EQ(again & (FlowResult::Completed | FlowResult::ShapePlaced), FlowResult::Completed) << again;
    EXPECT_TRUE(Doc->Paragraph(0)->GetLine(0)->Flags & LineFlag::WrappedPiece);
}

TEST_F(TFlowTest, PagesWithShapesPassTheChecker)
{
    SetBodyLines(6);
    Lines(3);
    AnchoredShape(*this, 4);
    Lines(10);
    Paginate(*Doc, 0, 100);
    EXPECT_GE(PageCount(), 2);
    int32_t shapes = 0;
    for (int32_t i = 0; i < PageCount(); ++i)
        shapes += int32_t(Page(i).Shapes.size());
    // Placing a shape makes the text flow again, so the count over all pages shows that the shape
    // was neither listed twice nor lost.
    EXPECT_EQ(shapes, 1);
    EXPECT_TRUE(IsLayoutComplete(*Doc));
}

/// A footnote referenced by the last position of a one-line main paragraph.
void NoteReference(TLayoutFixture& f, int32_t noteLines)
{
    TField* note = f.Doc->Fields().NewField();
    note->Kind = ObjectKind::Note;
    TField* reference = f.Doc->Fields().NewField();
    reference->Kind = ObjectKind::NoteReference;
    // Reference and note name each other, so either can be found from the other.
    reference->Partner = note;
    reference->Flags = FieldFlag::AutoNumbered;
    note->Partner = reference;
    TParBuilder(AddParagraph(*f.Doc)).Text(u"abcd").Open(*reference).Close(*reference).End();
    TPar& text = f.Lines(noteLines, TStory::Footnotes);
    f.Renumber();
    // The note's start and end are stored as paragraph index and offset, so the paragraphs must be
    // numbered before the index is read. The two positions span the whole text paragraph.
    const int32_t p = text.GetIndex();
    MakePosition(p, 0, note->Start);
    MakePosition(p, text.Length(), note->End);
}

TEST_F(TFlowTest, ALineWhoseNoteCannotStartMovesOn)
{
    SetBodyLines(4);
    Lines(3);
    // The reference line alone would fit as the fourth line of the page. It moves because nothing
    // would be left below it for the separator and the note.
    NoteReference(*this, 1);
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(PageOfLine(1, 0), 1) << "the separator does not fit below the third line";
    const int32_t notePara = Doc->FirstParagraphOfStory(TStory::Footnotes);
    EXPECT_EQ(PageOfLine(notePara, 0), 1) << "the note stands on the page of its reference";
    // The page holds one automatically numbered note, number 1, so the count goes on with 2.
    EXPECT_EQ(Page(1).NextFootnote, 2);
}

TEST_F(TFlowTest, ALineWithANoteAtTheTopOfAnEmptyBoxStays)
{
    SetBodyLines(3);
    // With lines of 240 a page holds 720. The reference line, a separator of 270 and one note line
    // need 750, so the note waits. On later pages separator and one line take 510 and a second
    // line would again make 750, so the three note lines go on pages 1, 2 and 3.
    NoteReference(*this, 3);
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(PageOfLine(0, 0), 0);
    const int32_t notePara = Doc->FirstParagraphOfStory(TStory::Footnotes);
    EXPECT_EQ(PageOfLine(notePara, 0), 1) << "the note text waits for the next page";
    EXPECT_EQ(PageOfLine(notePara, 2), 3) << "and goes on below a separator on each page after";
    EXPECT_TRUE(IsLayoutComplete(*Doc));
}

TEST_F(TFlowTest, ANoteThatFitsStandsBelowItsReference)
{
    SetBodyLines(10);
    Lines(2);
    NoteReference(*this, 2);
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 1);
    const int32_t notePara = Doc->FirstParagraphOfStory(TStory::Footnotes);
    const TBox* noteBox = TBox::From(Doc->Paragraph(notePara)->GetLine(0)->Box);
    EXPECT_EQ(noteBox->Role, BoxRole::Footnotes);
    const TBox* area = noteBox->Parent;
    // The area keeps the separator's room as top padding, so the note's lines start below it.
    EXPECT_EQ(area->Padding.Top, 270) << "room for the separator";
    EXPECT_EQ(area->Bounds.Bottom, area->Parent->Height()) << "footnotes at the bottom of the page";
}

} // namespace

namespace {

TEST_F(TFlowTest, ParagraphsUnderACollapsedHeadingAreNotLaidOut)
{
    UseWindow();
    SetBodyLines(20);
    TPar& heading = Lines(1);
    heading.Format().OutlineLevel = 0;
    // Level 9 is deeper than the heading's 0, so both paragraphs belong to it. The next paragraph
    // of level 0 ends the collapsed part and is laid out directly below the heading.
    Lines(2).Format().OutlineLevel = 9;
    Lines(2).Format().OutlineLevel = 9;
    TPar& next = Lines(1);
    next.Format().OutlineLevel = 0;
    heading.Format().Collapsed = 1;
    // The test changes the format directly, so it also marks the state of the collapsed headings
    // as stale before the layout runs.
    Doc->SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
    Paginate(*Doc, 0, 100);
    EXPECT_EQ(MainLinesOf(0), "0.0 3.0");
    // The layout counts as complete although paragraphs 1 and 2 were left out.
    EXPECT_TRUE(IsLayoutComplete(*Doc));
}

TEST_F(TFlowTest, TheAnchorMarkerStandsBesideTheAnchorLine)
{
    UseWindow();
    SetBodyLines(20);
    Lines(2);
    TShape& shape = AnchoredShape(*this, 2);
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 1);
    TPage& page = Page(0);
    EXPECT_FALSE(page.PlaceAnchorMarker()) << "nothing selected";
    Doc->Select().SelectedShapes().push_back(&shape);
    // The marker is compared in view pixels, so the page's pixel rectangles are brought up to date
    // before it is placed.
    page.UpdatePixelRects();
    ASSERT_TRUE(page.PlaceAnchorMarker());
    const host::TRect marker = Layout().AnchorMarker;
    const TLine* line = Doc->Paragraph(1)->GetLine(0);
    const host::TPoint origin = TBox::From(line->Box)->PixelPointToView(host::TPoint{});
    EXPECT_EQ(marker.Height(), 15);
    // The line's top counts in twips from its box, so it is converted and added to the view
    // position of the box's origin.
    EXPECT_EQ(marker.Top, origin.Y + Doc->View().TwipsToPixelsY(line->Top));
    // The shape's left edge is in twips from the page and needs the page's pixel left added. The
    // extra 1 lets the marker end exactly at that edge.
    EXPECT_LT(marker.Right, Doc->View().TwipsToPixelsX(shape.LaidOutRect.Left) + page.PixelBounds.Left + 1)
        << "moved left of the shape it would cover";
}

} // namespace
