// Scrolling by the bars and the wheel, pagination ahead of the thumb and the thumb's hint.

#include "DocWindowTestSupport.h"

#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/controls/TScrollBarEx.h"

namespace dwtest {
namespace {

using namespace platform::shift;

class ScrollingTest : public TDocWindowTest {
protected:
    model::TDoc& Pages(int32_t count)
    {
        std::vector<std::string> paragraphs;
        for (int32_t i = 0; i < count; ++i)
            paragraphs.push_back("Page " + std::to_string(i + 1) + (i + 1 < count ? "\\page" : ""));
        return Open(Rtf(paragraphs));
    }
};

TEST_F(ScrollingTest, TheWheelScrollsLinesPagesOrZoomsByItsKeys)
{
    struct TCase {
        const char* Name;
        platform::TShiftState Shift;
        int32_t Delta;
        int32_t Direction;
        int32_t Lines;
        int32_t Moved; // in line steps; -1 a page
        std::vector<int32_t> Commands;
    };
    const TCase cases[] = {
        {"a notch down", 0, 120, 1, 3, 3, {}},
        {"240 is two notches", 0, 240, 1, 3, 6, {}},
        {"less than a notch", 0, 119, 1, 3, 0, {}},
        {"Shift scrolls a page", Shift, 120, 1, 3, -1, {}},
        {"a page a notch", 0, 120, 1, -1, -1, {}},
        {"Ctrl away from the user zooms in", Ctrl, 120, -1, 3, 0, {6196}},
        {"Ctrl towards the user zooms out", Ctrl, 120, 1, 3, 0, {6195}},
        {"Ctrl+Shift does nothing", Ctrl | Shift, 120, 1, 3, 0, {}},
        {"a held button does nothing", Left, 120, 1, 3, 0, {}},
    };
    model::TDoc& doc = Pages(6);
    layout::PaginateAll(doc);
    model::Services().View().ArrangePages(doc);
    docwindow::TDocForm& form = Form(doc);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc.ScrollToY(0);
        Shell.Commands.clear();
        form.OnMouseWheelEvent(c.Shift, c.Delta, c.Direction, c.Lines);
        const int32_t expected = c.Moved == -1 ? form.VerticalBar->LargeChange : c.Moved * 16;
        EXPECT_EQ(doc.ScrollOrigin().Y, expected);
        EXPECT_EQ(Shell.Commands, c.Commands);
    }
}

TEST_F(ScrollingTest, ThumbPastNineTenthsPaginatesAQuarterMoreAndAtLeastOnePage)
{
    struct TCase {
        int32_t Laid;
        int32_t PageSize;
        int32_t Position;
        int32_t After;
    };
    // A thumb goes no lower than one view above the end: the view's bottom is what passes 9/10.
    const TCase cases[] = {{8, 0, 9500, 10}, {2, 0, 9500, 3}, {1, 7000, 3001, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Laid);
        model::TDoc& doc = Pages(20);
        docwindow::TDocForm& form = Form(doc);
        layout::Paginate(doc, 0, c.Laid - 1);
        ASSERT_EQ(layout::DocLayout(doc).PageCount(), c.Laid);
        ASSERT_FALSE(doc.GetStateFlag(model::TStateFlag::FullyPaginated));
        form.VerticalBar->Max = 10000;
        form.VerticalBar->PageSize = c.PageSize;
        form.VerticalBar->Position = c.Position;
        form.OnScrollBarScroll(form.VerticalBar);
        EXPECT_GE(layout::DocLayout(doc).PageCount(), c.After);
        EXPECT_LE(layout::DocLayout(doc).PageCount(), c.After + 1) << "the view's own pages may join";
    }
}

TEST_F(ScrollingTest, TheThumbShowsTheHintOfItsPageOnlyWithMoreThanOnePage)
{
    model::TDoc& one = Pages(1);
    docwindow::TDocForm& single = Form(one);
    single.OnThumbTrack();
    EXPECT_FALSE(single.ModeWord & docwindow::mm::ThumbHint);
    EXPECT_EQ(single.ThumbHintText, "");

    model::TDoc& doc = Pages(3);
    layout::PaginateAll(doc);
    docwindow::TDocForm& form = Form(doc);
    form.VerticalBar->Position = 0;
    form.OnThumbTrack();
    EXPECT_TRUE(form.ModeWord & docwindow::mm::ThumbHint);
    EXPECT_EQ(form.ThumbHintText, "Page 1");
    form.OnThumbRelease();
    EXPECT_FALSE(form.ModeWord & docwindow::mm::ThumbHint);
}

TEST_F(ScrollingTest, TheBrowseButtonsRunTheirCommands)
{
    model::TDoc& doc = Pages(2);
    docwindow::TDocForm& form = Form(doc);
    for (uint8_t button : {4, 5, 6})
        form.OnScrollBarButton(button);
    EXPECT_EQ(Shell.Commands, (std::vector<int32_t>{4225, 4227, 4226}));
}

} // namespace
} // namespace dwtest
