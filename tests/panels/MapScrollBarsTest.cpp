// The document map's scroll bars: which show for a size and content, their ranges, and the rows
// scrolled while a drag holds the pointer below the map.

#include "SectionTestSupport.h"

#include "model/TPar.h"
#include "panels/lists/DocMapItems.h"
#include "panels/lists/MapScrollBars.h"
#include "panels/lists/TDocMap.h"
#include "platform/controls/ControlClasses.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace panels::lists {
namespace {

// Checks the document map's scrolling at two levels. The first test feeds plain sizes to the
// layout function and compares the bars and page sizes it returns, with no window involved. The
// second builds a real map over a document of thirty headings and drives it with mouse calls and
// hand-made timer ticks. The first visible row is read from the heading list obtained from the
// document, so the tests can see the map and its bar agree on one shared value. The fixture must
// fill the document and mark its map stale before the map is refreshed.
TEST(MapScrollBars, EachBarShowsWhenNeededAndOneCanBringTheOther)
{
    struct TCase {
        const char* Name;
        int32_t Width, Height, Content, Rows;
        bool Horizontal, Vertical;
        int32_t PageHeight, VerticalPage;
    };
    // Rows of 18 pixels, bars 17 pixels thick.
    const TCase cases[] = {
        {"everything fits", 200, 200, 150, 5, false, false, 194, 0},
        {"too wide", 100, 200, 150, 5, true, false, 177, 0},
        {"too many rows", 200, 100, 150, 10, false, true, 94, 5},
        {"rows need the vertical bar, which makes the text too wide", 160, 100, 150, 10, true, true, 77, 4},
        {"both at once", 100, 100, 150, 10, true, true, 77, 4},
        {"no size", 0, 100, 150, 10, false, false, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // For the 160 by 100 case, ten rows of 18 need 180 pixels but the page has 94, so the
        // vertical bar shows. It leaves 160 - 17 = 143 for a text of 150, so the horizontal bar
        // follows and cuts the page to 94 - 17 = 77, which holds 4 whole rows.
        const TMapScrollLayout layout = LayoutMapScrollBars(c.Width, c.Height, c.Content, c.Rows, 18, 17, 17);
        EXPECT_EQ(layout.Horizontal, c.Horizontal);
        EXPECT_EQ(layout.Vertical, c.Vertical);
        EXPECT_EQ(layout.PageHeight, c.PageHeight);
        EXPECT_EQ(layout.VerticalPage, c.VerticalPage);
        if (layout.Vertical) {
            EXPECT_EQ(layout.VerticalMax, c.Rows - 1);
            // A large step is nine tenths of the page, rounded in whole numbers: 5 rows give 50 /
            // 10 = 5, and 4 rows give 41 / 10 = 4.
            EXPECT_EQ(layout.VerticalLarge, (c.VerticalPage * 9 + 5) / 10);
        }
        if (layout.Horizontal) {
            EXPECT_EQ(layout.HorizontalMax, c.Content);
            EXPECT_EQ(layout.HorizontalPage, c.Width - (layout.Vertical ? 17 : 0));
        }
    }
}

class TDocMapScrollTest : public editing::TEditingFixture {
protected:
    TDocMapScrollTest()
    {
        platform::InitControlFramework();
        Host.Doc = Doc;
        std::vector<std::u16string> paragraphs;
        for (int32_t i = 0; i < 30; ++i)
            paragraphs.push_back(u"Titre " + std::u16string(1, char16_t(u'A' + i % 26)));
        SetText(paragraphs);
        for (int32_t p = 0; p < 30; ++p)
            Doc->Paragraph(p)->Format().OutlineLevel = 0;
        // The outline levels were written straight into the paragraph formats, so the flag is
        // raised by hand before the map is refreshed.
        Doc->SetStateFlag(model::TStateFlag::DocumentMapStale, true);
        SetCaret(0, 0);
        Owner = std::make_unique<platform::TComponent>(nullptr);
        auto* form = new platform::TForm(Owner.get());
        form->SetBounds(0, 0, 400, 500);
        form->HandleNeeded();
        Map = new TDocMap(Owner.get(), Host);
        Map->SetParent(form);
        Map->SetBounds(0, 0, 200, 160);
        Map->Refresh(Doc);
    }
    ~TDocMapScrollTest() override
    {
        // The map goes before the heading list it shows is forgotten, and both go while the
        // document still exists.
        Owner.reset();
        ForgetHeadingList(*Doc);
    }

    board::TRecordingBoardHost Host;
    std::unique_ptr<platform::TComponent> Owner;
    TDocMap* Map = nullptr;
};

TEST_F(TDocMapScrollTest, ThirtyHeadingsShowTheVerticalBarAndADragBelowScrollsARowATick)
{
    ASSERT_EQ(Map->Rows().size(), 30u);
    EXPECT_TRUE(Map->ScrollLayout().Vertical);
    EXPECT_TRUE(Map->VerticalBar().Visible());
    EXPECT_FALSE(Map->HorizontalBar().Visible());
    EXPECT_EQ(Map->VerticalBar().Max, 29);
    TDocMapItems& list = HeadingListOf(*Doc);
    EXPECT_EQ(list.TopRow, 0);

    const host::TRect first = Map->TextRect(0);
    Map->MouseDown(platform::TMouseButton::Left, platform::shift::Left, first.Left + 2, first.Top + 3);
    Map->MouseMove(platform::shift::Left, first.Left + 2, first.Top + 40);
    EXPECT_EQ(Map->AutoScrollDirection(), 0);
    Map->MouseMove(platform::shift::Left, first.Left + 2, Map->ClientHeight() + 10);
    EXPECT_EQ(Map->AutoScrollDirection(), 1);
    // The ticks are called directly, so the result does not depend on a running timer: two ticks
    // take the top row from 0 to 2.
    Map->AutoScrollTick();
    Map->AutoScrollTick();
    EXPECT_EQ(list.TopRow, 2);
    EXPECT_EQ(Map->VerticalBar().Position, 2) << "the bar follows";
    Map->MouseMove(platform::shift::Left, first.Left + 2, -5);
    Map->AutoScrollTick();
    EXPECT_EQ(list.TopRow, 1) << "above the map it scrolls back";
    Map->MouseMove(platform::shift::Left, first.Left + 2, 30);
    EXPECT_EQ(Map->AutoScrollDirection(), 0) << "back inside, it stops";

    // The bar scrolls the rows; a wider map keeps them, shorter ones scroll to keep the top row valid.
    Map->VerticalBar().SetPosition(10);
    EXPECT_EQ(list.TopRow, 10);
    // Row 10 was on top, but now that every row fits, the refresh must bring the top row back to
    // 0.
    Map->SetBounds(0, 0, 200, 800);
    Map->Refresh(Doc);
    EXPECT_FALSE(Map->VerticalBar().Visible()) << "every row fits";
    EXPECT_EQ(list.TopRow, 0);
}

} // namespace
} // namespace panels::lists
