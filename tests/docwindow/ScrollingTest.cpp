// Scrolling by the bars and the wheel, pagination ahead of the thumb and the thumb's hint.

#include "DocWindowTestSupport.h"

#include "host/gdi/TDibSection.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/CommandIds.h"

#include <functional>

namespace dwtest {
namespace {

using platform::TCommandId;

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
    /// A long document of text paragraphs, read lazily: only its first pages are laid out.
    model::TDoc& LongText(int32_t count)
    {
        std::vector<std::string> text;
        for (int32_t i = 0; i < count; ++i)
            text.push_back("Paragraphe " + std::to_string(i + 1) +
                           " : le chat dort sur le tapis, la pluie tombe sur la ville et le vent souffle "
                           "entre les arbres du jardin pendant que la nuit descend doucement.");
        return Open(Rtf(text));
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
        {"Ctrl away from the user zooms in", Ctrl, 120, -1, 3, 0, {Id(TCommandId::ZoomIn)}},
        {"Ctrl towards the user zooms out", Ctrl, 120, 1, 3, 0, {Id(TCommandId::ZoomOut)}},
        {"Ctrl+Shift does nothing", Ctrl | Shift, 120, 1, 3, 0, {}},
        {"a held button does nothing", Left, 120, 1, 3, 0, {}},
    };
    model::TDoc& doc = Pages(6);
    layout::PaginateAll(doc);
    model::Services().View().ArrangePages(doc);
    docwindow::TDocForm& form = Form(doc);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        doc.View().ScrollToY(0);
        Shell.Commands.clear();
        form.Scroll().OnMouseWheelEvent(c.Shift, c.Delta, c.Direction, c.Lines);
        const int32_t expected = c.Moved == -1 ? form.VerticalBar->LargeChange : c.Moved * 16;
        EXPECT_EQ(doc.View().ScrollOrigin().Y, expected);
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
        form.Scroll().OnScrollBarScroll(form.VerticalBar);
        EXPECT_GE(layout::DocLayout(doc).PageCount(), c.After);
        EXPECT_LE(layout::DocLayout(doc).PageCount(), c.After + 1) << "the view's own pages may join";
    }
}

TEST_F(ScrollingTest, TheThumbShowsTheHintOfItsPageOnlyWithMoreThanOnePage)
{
    model::TDoc& one = Pages(1);
    docwindow::TDocForm& single = Form(one);
    single.Scroll().OnThumbTrack();
    EXPECT_FALSE(single.ModeWord & docwindow::mm::ThumbHint);
    EXPECT_EQ(single.Scroll().ThumbHintText, "");

    model::TDoc& doc = Pages(3);
    layout::PaginateAll(doc);
    docwindow::TDocForm& form = Form(doc);
    form.VerticalBar->Position = 0;
    form.Scroll().OnThumbTrack();
    EXPECT_TRUE(form.ModeWord & docwindow::mm::ThumbHint);
    EXPECT_EQ(form.Scroll().ThumbHintText, "Page 1");
    form.Scroll().OnThumbRelease();
    EXPECT_FALSE(form.ModeWord & docwindow::mm::ThumbHint);
}

TEST_F(ScrollingTest, TheBrowseButtonsRunTheirCommands)
{
    model::TDoc& doc = Pages(2);
    docwindow::TDocForm& form = Form(doc);
    for (uint8_t button : {4, 5, 6})
        form.Scroll().OnScrollBarButton(button);
    EXPECT_EQ(Shell.Commands,
              (std::vector<int32_t>{Id(TCommandId::BrowsePrevious), Id(TCommandId::BrowseObject),
                                    Id(TCommandId::BrowseNext)}));
}

// Idle time: the look-ahead timer's ticks while the view needs pages ahead or the timer runs, at
// most `ticks`; returns the pages laid out.
static int32_t IdleTime(docwindow::TDocForm& form, int32_t ticks)
{
    const int32_t before = layout::DocLayout(*form.Doc()).PageCount();
    for (int32_t tick = 0;
         tick < ticks && (form.Scroll().NeedsPagesAhead() || form.Scroll().LayingOutAhead()); ++tick)
        host::SendMessage(form.Handle(), host::WM_TIMER, docwindow::LayOutAheadTimer, 0);
    return layout::DocLayout(*form.Doc()).PageCount() - before;
}

// The view's pixels as the window shows them, painted first.
static std::vector<uint32_t> ViewPixels(docwindow::TDocForm& form)
{
    form.Caret().Hide();
    host::UpdateWindow(form.Handle());
    const std::unique_ptr<host::TDibSection> image = host::GrabWindow(form.Handle());
    std::vector<uint32_t> pixels;
    const host::TRect view = form.ViewRect;
    for (int32_t y = std::max(view.Top, 0); y < std::min(view.Bottom, image->Height()); ++y)
        for (int32_t x = std::max(view.Left, 0); x < std::min(view.Right, image->Width()); ++x)
            pixels.push_back(image->Row(y)[x]);
    return pixels;
}

// Every way of scrolling, short moves that keep pixels and long ones that paint all, with pages
// laid out ahead between the steps: the view shows what a view painted whole at that place shows.
TEST_F(ScrollingTest, AScrolledViewShowsWhatAViewPaintedWholeThereShows)
{
    model::TDoc& doc = LongText(240);
    docwindow::TDocForm& form = Form(doc);
    ASSERT_FALSE(doc.GetStateFlag(model::TStateFlag::FullyPaginated));
    struct TStep {
        const char* Name;
        std::function<void()> Run;
    };
    const TStep steps[] = {
        {"a wheel notch down",
         [&] {
             form.Scroll().OnMouseWheelEvent(0, 120, 1, 3);
         }},
        {"a bar page step",
         [&] {
             form.VerticalBar->SetPosition(form.VerticalBar->Position + form.VerticalBar->LargeChange);
         }},
        {"PgDn",
         [&] {
             Key(host::vk::Next);
         }},
        {"a bar line step",
         [&] {
             form.VerticalBar->SetPosition(form.VerticalBar->Position + form.VerticalBar->SmallChange);
         }},
        {"two wheel notches up",
         [&] {
             form.Scroll().OnMouseWheelEvent(0, 240, -1, 3);
         }},
        {"a third of a view down",
         [&] {
             doc.View().ScrollToY(doc.View().ScrollOrigin().Y + form.ViewHeight / 3);
         }},
        {"a bar page step up",
         [&] {
             form.VerticalBar->SetPosition(form.VerticalBar->Position - form.VerticalBar->LargeChange);
         }},
    };
    for (int round = 0; round < 3; ++round)
        for (const TStep& step : steps) {
            SCOPED_TRACE(std::string(step.Name) + ", round " + std::to_string(round));
            const int32_t before = doc.View().ScrollOrigin().Y;
            step.Run();
            Pump();
            const std::vector<uint32_t> scrolled = ViewPixels(form);
            ASSERT_NE(doc.View().ScrollOrigin().Y, before) << "the step scrolls";
            layout::ProgramViewPainter().RepaintView(doc);
            Pump();
            const std::vector<uint32_t> whole = ViewPixels(form);
            ASSERT_EQ(scrolled.size(), whole.size());
            size_t differing = 0;
            for (size_t i = 0; i < whole.size(); ++i)
                differing += scrolled[i] != whole[i];
            EXPECT_EQ(differing, 0u);
            IdleTime(form, 8);
        }
}

// Idle time lays out the pages the next steps down would otherwise lay out themselves: two views
// below the view and enough for the bar's next page step to stay short of nine tenths. A step
// then lays out nothing; a document laid out to its end needs nothing.
TEST_F(ScrollingTest, IdleTimeLaysOutThePagesTheNextStepsWouldNeed)
{
    model::TDoc& doc = LongText(400);
    docwindow::TDocForm& form = Form(doc);
    layout::TDocLayout& layout = layout::DocLayout(doc);
    ASSERT_FALSE(doc.GetStateFlag(model::TStateFlag::FullyPaginated));
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        const int32_t laid = IdleTime(form, 1000);
        EXPECT_FALSE(form.Scroll().NeedsPagesAhead());
        EXPECT_GE(int64_t(doc.View().DocumentExtent().Cy),
                  int64_t(doc.View().ScrollOrigin().Y) + 3 * form.ViewHeight);
        EXPECT_FALSE(form.Scroll().LayingOutAhead()) << "the timer stopped";
        const int32_t pages = layout.PageCount();
        form.VerticalBar->SetPosition(form.VerticalBar->Position + form.VerticalBar->LargeChange);
        EXPECT_EQ(layout.PageCount(), pages) << "the step found its pages laid out";
        Pump();
        if (step == 0) {
            EXPECT_GT(laid, 0);
        }
    }
    // A jump to the end of what is laid out starts the timer; its first tick waits for the view to
    // stay put, the next ones lay out the rest of what is needed, a page a tick, and then it stops.
    doc.View().ScrollToY(doc.View().DocumentExtent().Cy - form.ViewHeight);
    Pump();
    ASSERT_TRUE(form.Scroll().NeedsPagesAhead());
    ASSERT_TRUE(form.Scroll().LayingOutAhead());
    const int32_t before = layout.PageCount();
    int32_t ticks = 0;
    for (; ticks < 1000 && form.Scroll().LayingOutAhead(); ++ticks)
        host::SendMessage(form.Handle(), host::WM_TIMER, docwindow::LayOutAheadTimer, 0);
    EXPECT_FALSE(form.Scroll().LayingOutAhead());
    EXPECT_FALSE(form.Scroll().NeedsPagesAhead());
    EXPECT_GE(layout.PageCount() - before, ticks - 2) << "a page a tick";
    EXPECT_LE(layout.PageCount() - before, ticks - 1) << "the last tick stops";
    // From here the desktop's own ticks are stopped: only the ticks sent below run.
    doc.View().ScrollToY(doc.View().DocumentExtent().Cy - form.ViewHeight);
    ASSERT_TRUE(form.Scroll().LayingOutAhead());
    host::KillTimer(form.Handle(), docwindow::LayOutAheadTimer);
    Pump();
    ASSERT_TRUE(form.Scroll().NeedsPagesAhead());
    // A view that just moved or painted is left alone for one tick; the next lays out a page.
    form.Scroll().ScheduleLayOutAhead();
    const int32_t moved = layout.PageCount();
    host::SendMessage(form.Handle(), host::WM_TIMER, docwindow::LayOutAheadTimer, 0);
    EXPECT_EQ(layout.PageCount(), moved);
    host::SendMessage(form.Handle(), host::WM_TIMER, docwindow::LayOutAheadTimer, 0);
    EXPECT_EQ(layout.PageCount(), moved + 1);
    // Input waiting goes first.
    ASSERT_TRUE(form.Scroll().NeedsPagesAhead());
    host::PostMessage(form.Handle(), host::WM_NULL, 0, 0);
    for (int tick = 0; tick < 3; ++tick)
        host::SendMessage(form.Handle(), host::WM_TIMER, docwindow::LayOutAheadTimer, 0);
    EXPECT_EQ(layout.PageCount(), moved + 1);
    Pump();

    layout::PaginateAll(doc);
    const int32_t all = layout.PageCount();
    doc.View().ScrollToY(doc.View().DocumentExtent().Cy);
    EXPECT_FALSE(form.Scroll().NeedsPagesAhead());
    EXPECT_FALSE(form.Scroll().LayOutPageAhead());
    EXPECT_EQ(layout.PageCount(), all);
}

} // namespace
} // namespace dwtest
