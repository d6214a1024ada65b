/*
 * Checks a page's box tree directly: saving and restoring layout state, releasing boxes, growth
 * limits, hit testing, role filters, stacking, the text dump and the layout checker. The fixture
 * builds page, band, column, main story area and flow box, and the tests hang further boxes and
 * lines on them. Lines are broken and placed by hand, and tests that need box sizes set Bounds
 * themselves. Hit tests work on pixel rectangles, so these have to be updated after the twip
 * bounds change and before the page is asked.
 */
#include "layout/Box.h"

#include "layout/DocLayout.h"
#include "layout/LayoutCheck.h"
#include "layout/LayoutState.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TTableRow.h"
#include "tests/layout/FlowTestSupport.h"

#include <gtest/gtest.h>

using namespace model;
using namespace layout;

namespace {

/// A page built by hand: page, band, column, story area and flow box.
struct TBoxTreeTest : TLayoutFixture {
    TPage* Pg = nullptr;
    TBox* Column = nullptr;
    TBox* Area = nullptr;
    TBox* Flow = nullptr;
    TBox* Band = nullptr;

    /// Band, column and story area take the whole body.
    void FillBody()
    {
        // The band's top is 1000, so its bottom lands at 3400, the page height of 4400 less the
        // lower padding of 1000. Column and area count from their parent's top, so their bottom is
        // plain 2400.
        Band->Bounds.Bottom = Band->Bounds.Top + 2400;
        Column->Bounds.Bottom = Area->Bounds.Bottom = 2400;
    }

    void SetUp() override
    {
        TLayoutFixture::SetUp();
        Pg = AcquirePage(*Doc);
        Pg->Bounds = host::TRect{0, 0, 12000, 4400};
        Pg->Padding = host::TRect{0, 1000, 0, 1000};
        Layout().Pages.push_back(Pg);
        TBox* band = Add(Pg, BoxFlag::Band);
        // The band starts below the top padding with no height, top and bottom both at 1000. The
        // growth test relies on this: the whole body of 2400 is still free when it starts.
        band->Bounds = host::TRect{0, 1000, 12000, 1000};
        Column = Add(band, BoxFlag::Column);
        Column->Bounds.Right = 12000;
        Area = Column->GetStoryArea(BoxRole::Main);
        Band = band;
        Flow = Add(Area, BoxFlag::Flow);
        Flow->Role = BoxRole::Main;
        Flow->Bounds.Right = 12000;
    }

    // Acquires a box and appends it behind the parent's other children. The order of calls is the
    // order of siblings, on which stacking and IsAtTopOfPage depend.
    TBox* Add(TBox* parent, uint32_t flags, TBoxKind kind = TBoxKind::Plain)
    {
        TBox* box = AcquireBox(parent, kind);
        box->Flags = flags;
        parent->AppendChild(box);
        return box;
    }

    /// Places the paragraph's lines in a box as the flow engine would.
    void Place(TPar& par, TBox& box)
    {
        BreakParagraphIntoLines(par, 0, 10000, nullptr);
        for (const TLinePtr& line : par.Lines()) {
            // FillY is the height used so far, so lines of 240 get the tops 0, 240 and 480. Top
            // has to be taken before FillY moves on.
            line->Top = box.FillY;
            PlaceLineInBox(*line, box);
            box.FillY += line->Height;
        }
        par.SetFlag(ParFlag::LaidOut);
    }
};

TEST_F(TBoxTreeTest, RestoringAStateTwiceGivesTheSameTree)
{
    TPar& first = Lines(2);
    Place(first, *Flow);
    Pg->SaveLayoutState();
    const std::string saved = DumpBoxes(*Pg);

    TPar& second = Lines(3);
    TBox* later = Add(Area, BoxFlag::Flow);
    Place(second, *later);
    // Changing a box that existed at the save makes the restore put back its fields as well as
    // remove the newer box.
    Flow->Bounds.Bottom = 900;
    ASSERT_NE(DumpBoxes(*Pg), saved);

    // A restore leaves the saved state on the page, which is what lets the second restore below
    // give the same tree. DropLayoutState takes it off.
    Pg->RestoreLayoutState();
    EXPECT_EQ(DumpBoxes(*Pg), saved);
    EXPECT_EQ(second.GetLine(0)->Box, nullptr) << "boxes made after the save are gone";
    Pg->RestoreLayoutState();
    EXPECT_EQ(DumpBoxes(*Pg), saved);
    EXPECT_EQ(first.GetLine(1)->Box, Flow);
    Pg->DropLayoutState();
    EXPECT_TRUE(Pg->LayoutStates.empty());
}

TEST_F(TBoxTreeTest, ARestoreCutsLinesPlacedSinceTheSave)
{
    TPar& par = Lines(4);
    BreakParagraphIntoLines(par, 0, 10000, nullptr);
    PlaceLineInBox(*par.GetLine(0), *Flow);
    // The state is saved with one of four lines in the box. The restore has to shorten the box's
    // list to that line and clear Box in the other three, or they would name a box that no longer
    // lists them.
    Pg->SaveLayoutState();
    for (int32_t i = 1; i < 4; ++i)
        PlaceLineInBox(*par.GetLine(i), *Flow);
    Pg->RestoreLayoutState();
    Pg->DropLayoutState();
    EXPECT_EQ(Flow->Lines.size(), 1u);
    EXPECT_EQ(par.GetLine(0)->Box, Flow);
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(par.GetLine(i)->Box, nullptr) << i;
}

TEST_F(TBoxTreeTest, AReleasedBoxLetsGoOnlyOfItsOwnLines)
{
    TPar& par = Lines(2);
    TBox* other = Add(Area, BoxFlag::Flow);
    BreakParagraphIntoLines(par, 0, 10000, nullptr);
    PlaceLineInBox(*par.GetLine(0), *Flow);
    PlaceLineInBox(*par.GetLine(1), *Flow);
    // The second line moves on: its old slot empties and it names the other box.
    PlaceLineInBox(*par.GetLine(1), *other);
    EXPECT_EQ(Flow->Lines[1], nullptr);
    // The box still has two slots, the second of them null. The release has to get past the empty
    // slot and leave alone the line that now names the other box.
    RemoveAndReleaseBox(Flow);
    // The box is released, so the fixture's pointer to it must not be used again.
    Flow = nullptr;
    EXPECT_EQ(par.GetLine(0)->Box, nullptr);
    EXPECT_EQ(par.GetLine(1)->Box, other);
}

TEST_F(TBoxTreeTest, GrowingAChildOfMaxHeightZeroFailsEvenWhenForced)
{
    TBox* child = Add(Flow, BoxFlag::Flow);
    // Zero is a real limit here and does not stand for "no limit"; force does not lift it either.
    child->MaxHeight = 0;
    int32_t granted = -1;
    EXPECT_FALSE(Flow->GrowChild(child, 100, false, granted));
    EXPECT_FALSE(Flow->GrowChild(child, 100, true, granted));
    EXPECT_EQ(child->Height(), 0);
}

TEST_F(TBoxTreeTest, GrowthStopsAtThePageAndIsForcedOnlyWithForce)
{
    // The body holds 2400 twips: the page does not grow.
    int32_t granted = 0;
    EXPECT_TRUE(Area->GrowChild(Flow, 2000, false, granted));
    EXPECT_EQ(granted, 2000);
    // After 2000 of 2400 only 400 are left. Without force a request that does not fit is refused
    // whole, so the height stays at 2000.
    EXPECT_FALSE(Area->GrowChild(Flow, 1000, false, granted));
    EXPECT_EQ(Flow->Height(), 2000);
    EXPECT_TRUE(Area->GrowChild(Flow, 1000, true, granted));
    EXPECT_EQ(granted, 400) << "forced: what the page has left";
    EXPECT_EQ(Flow->Height(), 2400);
}

TEST_F(TBoxTreeTest, ARowOfExactHeightMakesItsCellThatHighOnce)
{
    std::vector<TTableRow*> rows = AddTable(*Doc, 1, 1);
    for (int32_t i = 0; i < Doc->ParagraphCount(); ++i)
        Doc->Paragraph(i)->SetIndex(i);
    // A negative height is exact, here 600; the positive 900 set further down is a minimum.
    rows[0]->Record.Height = -600;
    TTableBox* table = AcquireTableBox(Area);
    table->Flags = BoxFlag::Table;
    Area->AppendChild(table);
    TCellBox* cell = AcquireCellBox(table);
    cell->Flags = BoxFlag::Cell | BoxFlag::StoryArea;
    cell->Row = rows[0];
    cell->CellDef = &rows[0]->Record.Cells[0];
    table->AppendChild(cell);
    TBox* content = Add(cell, BoxFlag::Flow);

    int32_t granted = 0;
    // The first 240 of content raise the cell to the row's 600. The second 240 bring the content
    // to 480, which still fits, so the call succeeds without the cell growing.
    EXPECT_TRUE(cell->GrowChild(content, 240, false, granted));
    EXPECT_EQ(cell->Height(), 600);
    EXPECT_TRUE(cell->GrowChild(content, 240, false, granted));
    EXPECT_EQ(cell->Height(), 600) << "the row asks nothing more";
    EXPECT_EQ(content->Height(), 480);

    rows[0]->Record.Height = 900; // at least 900
    // The changed row height is tried on a new cell box, since the first one already has its
    // height from the row.
    TCellBox* second = AcquireCellBox(table);
    second->Flags = BoxFlag::Cell | BoxFlag::StoryArea;
    second->Row = rows[0];
    second->CellDef = &rows[0]->Record.Cells[0];
    table->AppendChild(second);
    TBox* more = Add(second, BoxFlag::Flow);
    EXPECT_TRUE(second->GrowChild(more, 240, false, granted));
    EXPECT_EQ(second->Height(), 900);
}

TEST_F(TBoxTreeTest, HitTestingPrefersTheDeeperBoxAndTheNearestOutside)
{
    TPar& par = Lines(1);
    Place(par, *Flow);
    FillBody();
    Flow->Bounds = host::TRect{0, 0, 12000, 2400};
    Pg->UpdatePixelRects();
    // A point inside the flow box, its column and the band: the deepest box with lines.
    TBox* hit = Pg->HitTest(200, 80, 0, false);
    EXPECT_EQ(hit, Flow);
    EXPECT_EQ(Pg->HitTest(200, 80, 0, true), Flow) << "deeper than the boxes holding it";

    // Outside every box with lines: the one nearest by HitDx + HitDy.
    TPar& other = Lines(1);
    TBox* second = Add(Area, BoxFlag::Flow);
    Place(other, *second);
    second->Bounds = host::TRect{0, 1500, 12000, 1700};
    Flow->Bounds = host::TRect{0, 0, 12000, 240};
    Pg->UpdatePixelRects();
    // The second box ends at 1700 within the area, and the band adds its top of 1000; column and
    // area start at 0. Five pixels more put the point outside the box.
    const int32_t below = Doc->View().TwipsToPixelsY(1000 + 1700) + 5;
    EXPECT_EQ(Pg->HitTest(100, below, 0, false), second);
    EXPECT_EQ(Pg->HitTest(100, 5, 0, false), Flow);
}

TEST_F(TBoxTreeTest, RolesFilterBoxesButNotBoxesWithoutRole)
{
    TPar& main = Lines(1);
    Place(main, *Flow);
    TBox* notes = Column->GetStoryArea(BoxRole::Footnotes);
    TBox* noteFlow = Add(notes, BoxFlag::Flow);
    noteFlow->Role = BoxRole::Footnotes;
    TPar& note = Lines(1, TStory::Footnotes);
    Place(note, *noteFlow);
    FillBody();
    notes->Bounds = host::TRect{0, 500, 12000, 740};
    noteFlow->Bounds = host::TRect{0, 0, 12000, 240};
    Pg->UpdatePixelRects();

    EXPECT_EQ(Pg->FirstLine(RoleBit(BoxRole::Footnotes)), note.GetLine(0))
        << "the band and column have no role";
    EXPECT_EQ(Pg->FirstLine(), main.GetLine(0));
    // The point lies above both flow boxes and the main one is nearer, at 0 against 500 in the
    // column. The role filter is what makes the footnote box the answer.
    EXPECT_EQ(Pg->HitTest(10, 2, RoleBit(BoxRole::Footnotes), false), noteFlow);
}

TEST_F(TBoxTreeTest, AtTopOfPageIsTheFirstEmptyBoxOfTheFirstBand)
{
    EXPECT_TRUE(Flow->IsAtTopOfPage());
    TPar& par = Lines(1);
    Place(par, *Flow);
    EXPECT_FALSE(Flow->IsAtTopOfPage()) << "not empty";
    TBox* next = Add(Area, BoxFlag::Flow);
    EXPECT_FALSE(next->IsAtTopOfPage()) << "not the first child";
}

TEST_F(TBoxTreeTest, AReleasedTableBoxIsNoLongerTheCurrentTable)
{
    TTableBox* table = AcquireTableBox(Area);
    table->Flags = BoxFlag::Table;
    Area->AppendChild(table);
    // The layout keeps a plain pointer to the current table, so the release has to clear it or it
    // would name a released box.
    Layout().CurrentTableBox = table;
    RemoveAndReleaseBox(table);
    EXPECT_EQ(Layout().CurrentTableBox, nullptr);
}

TEST_F(TBoxTreeTest, ChildrenStackFromTheTopTheBottomOrTheMiddle)
{
    TBox* a = Add(Area, BoxFlag::Flow);
    a->Bounds = host::TRect{0, 0, 100, 300};
    Flow->Bounds = host::TRect{0, 0, 100, 200};
    Area->Bounds = host::TRect{0, 0, 100, 1000};
    // The children are 200 and 300 high in an area of 1000. From the bottom they take 500 to 700
    // and 700 to 1000, in child order; centred, the spare 500 is halved to a top of 250; from the
    // top the second follows at 200.
    Area->StackFromBottom(false);
    EXPECT_EQ(Flow->Bounds.Top, 500);
    EXPECT_EQ(a->Bounds.Top, 700);
    Area->CentreChildren();
    EXPECT_EQ(Flow->Bounds.Top, 250);
    Area->StackFromTop();
    EXPECT_EQ(a->Bounds.Top, 200);
}

TEST_F(TBoxTreeTest, TheDumpNamesKindsAndLines)
{
    TPar& par = Lines(2);
    Place(par, *Flow);
    const std::string dump = DumpBoxes(*Pg);
    EXPECT_NE(dump.find("page"), std::string::npos);
    EXPECT_NE(dump.find("p0.0@0+240,p0.1@240+240"), std::string::npos) << dump;
}

TEST_F(TBoxTreeTest, TheCheckerFindsALineOutOfItsSlot)
{
    TPar& par = Lines(2);
    Place(par, *Flow);
    // The line stands in slot 1 but claims slot 0. Setting the index back to 1 shows that the
    // checker had nothing else to report.
    par.GetLine(1)->IndexInBox = 0;
    EXPECT_FALSE(CheckLayout(*Doc).empty());
    par.GetLine(1)->IndexInBox = 1;
    EXPECT_TRUE(CheckLayout(*Doc).empty());
}

} // namespace
