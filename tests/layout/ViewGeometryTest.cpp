/*
 * Checks where pages stand in the view, which are visible, how scrolling repaints and how wide the
 * draft view measures. Tests either paginate lines of text or append pages built by hand, which
 * lets ArrangePages be tried without pagination. The results are read from the pages' pixel
 * bounds, the view's extent and the log of the fake window. Page settings have to be followed by a
 * geometry update, and pages arranged, before pixel positions mean anything.
 */
#include "layout/ViewGeometry.h"

#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TTableRow.h"
#include "model/Units.h"
#include "tests/layout/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace model;
using namespace layout;

namespace {

struct TViewGeometryTest : TLayoutFixture {
    void SetUp() override
    {
        TLayoutFixture::SetUp();
        UseWindow(800, 600);
    }

    // Keeps the text width in step with the paper and two margins of 500: 4500 twips leave 3500
    // for text.
    void SetPaperWidth(int32_t twips)
    {
        TPageParams& p = Doc->Sections().At(0)->PageParams;
        p.PaperWidth = twips;
        p.LeftMargin = p.RightMargin = 500;
        p.TextWidth = twips - 1000;
        Doc->View().UpdatePageGeometry();
        Doc->SetStateFlag(TStateFlag::SectionRangesStale, true);
    }

    /// A page built by hand whose box holding a line runs from `contentTop` to
    /// `bottom` twips below the page top; no line when `lines` is false.
    TPage& HandPage(int32_t contentTop, int32_t bottom, bool lines)
    {
        TPage* page = AcquirePage(*Doc);
        // Taken before the page is appended, the count is the new page's own index.
        page->PageIndex = Layout().PageCount();
        page->Section = Doc->Sections().At(0);
        page->Bounds = host::TRect{0, 0, 12000, 4000};
        Layout().Pages.push_back(page);
        TBox* band = AcquireBox(page, TBoxKind::Plain);
        band->Flags = BoxFlag::Band;
        // The box starts 200 twips above contentTop and its top padding makes up for them, so the
        // line itself begins at contentTop.
        band->Bounds = host::TRect{0, contentTop - 200, 12000, bottom};
        band->Padding.Top = 200;
        page->AppendChild(band);
        if (lines) {
            TPar& par = Lines(1);
            BreakParagraphIntoLines(par, 0, 10000, nullptr);
            PlaceLineInBox(*par.GetLine(0), *band);
        }
        return *page;
    }
};

TEST_F(TViewGeometryTest, PagesStandInRowsThatFitTheView)
{
    UseWindow(1000, 600);
    // One body line a page turns the four one-line paragraphs below into four pages.
    SetBodyLines(1);
    SetPaperWidth(4500); // 300 pixels
    for (int i = 0; i < 4; ++i)
        Lines(1);
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 4);
    EXPECT_EQ(Layout().PagesPerRow, 3) << "(1000 - 10) div (300 + 10)";
    EXPECT_EQ(Page(0).PixelBounds.Left, 10);
    // The first page's 10 pixels of margin, its width of 300 and a gap of 10 make 320.
    EXPECT_EQ(Page(1).PixelBounds.Left, 320);
    EXPECT_EQ(Page(2).PixelBounds.Top, Page(0).PixelBounds.Top);
    EXPECT_EQ(Page(3).PixelBounds.Left, 10);
    EXPECT_EQ(Page(3).PixelBounds.Top, Page(0).PixelBounds.Bottom + 10);
    EXPECT_EQ(Layout().LastRow, 1);
}

TEST_F(TViewGeometryTest, HidingWhiteSpaceCompactsPagesAndSkipsEmptyOnes)
{
    Options.View.HideWhiteSpace = true;
    TPage& first = HandPage(1000, 2000, true);
    TPage& empty = HandPage(1000, 2000, false);
    TPage& third = HandPage(1000, 2000, true);
    // Set by hand, as no pagination ran; otherwise the arrangement would also estimate slots for
    // pages still to come.
    Doc->SetStateFlag(TStateFlag::FullyPaginated, true);
    ArrangePages(*Doc);
    // White space is cut to 100 twips on either side of the contents: 1000 - 100 are hidden above,
    // and the page ends at 2000 + 100.
    EXPECT_EQ(first.HiddenTop, 900);
    EXPECT_EQ(first.PixelBounds.Height(), Doc->View().TwipsToPixelsY(2100 - 900));
    EXPECT_EQ(first.PixelBounds.Top, 5) << "2 pixels and 3 more above the first row";
    // The negative height takes back the 2-pixel gap that follows the page, which puts the third
    // page at the same top.
    EXPECT_EQ(empty.PixelBounds.Height(), -2);
    EXPECT_EQ(third.PixelBounds.Top, empty.PixelBounds.Top) << "an empty page takes no room";
}

TEST_F(TViewGeometryTest, EstimatesForAnEmptyLastPageStillReachTheOldExtent)
{
    Options.View.HideWhiteSpace = true;
    HandPage(1000, 2000, false);
    Doc->View().SetDocumentExtent(host::TSize{800, 20000});
    ArrangePages(*Doc);
    const int32_t last = Layout().LastEstimatedSlot;
    EXPECT_GT(last, 1);
    // Fewer than 200 slots over 20000 pixels need more than 100 pixels each, so the estimate
    // cannot rest on the height of the empty page.
    EXPECT_LT(last, 200);
    EXPECT_GE(Doc->View().DocumentExtent().Cy, 20000) << "the extent never shrinks while pages are missing";
}

TEST_F(TViewGeometryTest, WithoutPagesEverySlotIsEstimatedFromTheFirstSection)
{
    Doc->View().SetDocumentExtent(host::TSize{800, 3000});
    ArrangePages(*Doc);
    EXPECT_EQ(Layout().PagesPerRow, 1);
    ASSERT_GE(Layout().LastEstimatedSlot, 1);
    // Slot 0 has no page behind it; its rectangle comes from the section's paper height, below the
    // usual 10-pixel margin.
    const host::TRect r = Doc->View().PageRectCache()[0];
    EXPECT_EQ(r.Height(), Doc->View().TwipsToPixelsY(Doc->Sections().At(0)->PageParams.PaperHeight));
    EXPECT_EQ(r.Top, 10);
}

TEST_F(TViewGeometryTest, LongScrollsRepaintAndShortOnesMoveTheContents)
{
    // A redraw paints and refreshes the window's frame; a strip is only painted.
    for (int page = 0; page < 20; ++page)
        Lines(10);
    Renumber();
    const int32_t paints = ProgramViewPainter().PaintCount;
    // The extent must leave room for the scrolls below, which go down to 1019.
    Doc->View().SetDocumentExtent(host::TSize{800, 100000});
    auto redrawn = [&] {
        return std::find(Windows->Log.begin(), Windows->Log.end(), "refresh frame") != Windows->Log.end();
    };
    Windows->Log.clear();
    // Moving by 510 is the shortest distance that redraws the whole view; the next scroll, one
    // pixel shorter, shifts the contents instead.
    Doc->View().ScrollToY(510); // 17/20 of 600 pixels
    EXPECT_TRUE(redrawn());
    Windows->Log.clear();
    const int32_t beforeStrip = ProgramViewPainter().PaintCount;
    Doc->View().ScrollToY(510 + 509);
    EXPECT_NE(std::find(Windows->Log.begin(), Windows->Log.end(), "scroll 0,-509"), Windows->Log.end());
    EXPECT_FALSE(redrawn());
    EXPECT_EQ(ProgramViewPainter().PaintCount, beforeStrip + 1) << "the uncovered strip is painted";
    Windows->Log.clear();
    // The way back is 1019 pixels, so the limit holds for upward scrolls too.
    Doc->View().ScrollToY(0);
    EXPECT_TRUE(redrawn());
    EXPECT_GT(ProgramViewPainter().PaintCount, paints);
}

TEST_F(TViewGeometryTest, MirroredMarginsExchangeOnSecondPages)
{
    TPageParams params = Doc->Sections().At(0)->PageParams;
    params.LeftMargin = 1000;
    params.RightMargin = 2000;
    params.MirrorMargins = 1;
    TSideMargins margins;
    GetPageSideMargins(*Doc, params, 0, margins);
    EXPECT_EQ(margins.LeftTwips, 1000);
    // Page indexes count from 0, so index 1 is the second page and gets the margins exchanged.
    GetPageSideMargins(*Doc, params, 1, margins);
    EXPECT_EQ(margins.LeftTwips, 2000);
    EXPECT_EQ(margins.RightTwips, 1000);
}

TEST_F(TViewGeometryTest, TheDraftMeasureWidensForTables)
{
    Lines(1);
    const TDraftMeasure plain = MeasureDraftViewWidth(*Doc);
    // Integer division makes this 4 + 24 = 28 pixels.
    EXPECT_EQ(plain.LeftMargin, model::PixelsToTwips(9 / 2 + 24));
    EXPECT_EQ(plain.ContentWidth, 10000);
    EXPECT_TRUE(Doc->GetStateFlag(TStateFlag::DraftMeasureChanged));

    std::vector<TTableRow*> rows = Table(1, 1);
    rows[0]->Record.Cells[0].Right = 14000;
    // Without clearing this flag the width measured before the table was added would be returned
    // again.
    Doc->SetStateFlag(TStateFlag::DraftWidthCached, false);
    EXPECT_EQ(MeasureDraftViewWidth(*Doc).ContentWidth, 14000);
    // The cell edge at 14000 widens only the content; the base width remains that of the text.
    EXPECT_EQ(MeasureDraftViewWidth(*Doc).BaseWidth, 10000);
}

TEST_F(TViewGeometryTest, VisiblePagesComeFromThePageRows)
{
    SetBodyLines(20);
    for (int i = 0; i < 4; ++i)
        Lines(20);
    Paginate(*Doc, 0, 100);
    ASSERT_EQ(PageCount(), 4);
    // Ten pixels into page 1, page 0 is out of sight and page 2 shows below, with page 1 filling
    // the larger part of the view.
    Doc->View().ScrollToY(Page(1).PixelBounds.Top + 10);
    EXPECT_EQ(FirstVisiblePage(*Doc), 1);
    EXPECT_EQ(LastVisiblePage(*Doc), 2);
    EXPECT_EQ(MostVisiblePage(*Doc), 1);
    EXPECT_EQ(Windows->Last->ScrollBars[0], Doc->View().DocumentExtent().Cx);
    EXPECT_EQ(Windows->Last->ScrollBars[3], 540) << "90 % of the view";
}

TEST_F(TViewGeometryTest, FreeingPagesEndsTheFullPagination)
{
    Lines(1);
    Paginate(*Doc, 0, 100);
    // Asserted first, so that the false value at the end is known to come from FreePages.
    ASSERT_TRUE(Doc->GetStateFlag(TStateFlag::FullyPaginated));
    FreePages(*Doc);
    EXPECT_EQ(PageCount(), 0);
    EXPECT_FALSE(Doc->GetStateFlag(TStateFlag::FullyPaginated));
}

} // namespace

namespace {

// The model's view services leave what painting and the caret do to the
// painting code, and an arrangement places the caret only when it follows.
TEST_F(TViewGeometryTest, PaintingAndTheCaretAreLeftToThePaintingCode)
{
    Lines(2);
    TViewServices& view = model::Services().View();
    Windows->Log.clear();
    view.RepaintView(*Doc);
    // The log holds a single request to the window, showing that RepaintView itself draws nothing.
    EXPECT_EQ(Windows->Log, std::vector<std::string>{"repaint"});
    EnsureParagraphLaidOut(*Doc, 0);
    EXPECT_EQ(PageOfLine(0, 0), 0) << "laid out on its page";
    view.RelayoutAll(*Doc);
    EXPECT_EQ(PageOfLine(0, 0), 0) << "laid out again";

    // The window has the focus for both arrangements, leaving CaretFollows as the only difference
    // between them.
    Windows->Last->Focus = true;
    Windows->Log.clear();
    Doc->SetStateFlag(TStateFlag::CaretFollows, false);
    ArrangePages(*Doc);
    EXPECT_EQ(std::count(Windows->Log.begin(), Windows->Log.end(), "update caret"), 0);
    Doc->SetStateFlag(TStateFlag::CaretFollows, true);
    ArrangePages(*Doc);
    // The log is not cleared in between, so this one entry belongs to the second arrangement.
    EXPECT_EQ(std::count(Windows->Log.begin(), Windows->Log.end(), "update caret"), 1)
        << "the caret is placed once the arrangement is done";
}

} // namespace
