// The split view: the panes' rectangles, the splitter's drag and the other pane.

#include "DocWindowTestSupport.h"

#include "docwindow/SplitView.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "platform/controls/TScrollBarEx.h"
#include "layout/SplitView.h"
#include "layout/ViewPainter.h"
#include "model/TDoc.h"
#include "platform/CommandIds.h"

namespace dwtest {
namespace {

using platform::TCommandId;

using host::TPoint;
using host::TPointerAction;
using host::TPointerButton;

class SplitViewTest : public TDocWindowTest {
protected:
    // Opens a document long enough to leave both panes text to scroll through. The orientation is
    // stored before the toggle, so the split finds it in place when it is made. Laying out the
    // controls and pumping come last, so that a test reads settled rectangles.
    model::TDoc& OpenSplit(layout::TSplitOrientation orientation = layout::TSplitOrientation::Stacked)
    {
        std::vector<std::string> paragraphs(150, "Une ligne de texte pour remplir les pages du document.");
        model::TDoc& doc = Open(Rtf(paragraphs));
        layout::SplitOptions().Orientation = orientation;
        layout::ProgramViewPainter().ToggleSplitView(doc);
        Form(doc).LayoutControls();
        Pump();
        return doc;
    }
    // The point is in the control's own coordinates and is converted on each call, so a control
    // that has moved since the last action still gets the right screen position. A negative Y lies
    // above the control. Pumping lets the action take effect before the next check.
    void At(platform::TControl& control, TPointerAction action, TPoint point)
    {
        host::SendMouseInput(action, TPointerButton::Left, control.ClientToScreen(point));
        Pump();
    }
};

TEST(SplitRatioTest, RatiosRoundToStepsOfFiftyHalvesUpWithinTwentyAndEightyPercent)
{
    struct TCase {
        int64_t Ratio;
        int32_t Rounded;
    };
    // Ratios count in hundredths of a percent, so 2000 is 20 %. 5025 lies midway between 5000 and
    // 5050 and goes up, 5024 goes down; 1000 and 9999 lie outside the limits and come back as 2000
    // and 8000.
    for (const TCase& c : {TCase{5025, 5050}, TCase{5024, 5000}, TCase{1000, 2000}, TCase{9999, 8000}}) {
        SCOPED_TRACE(c.Ratio);
        EXPECT_EQ(docwindow::RoundSplitRatio(c.Ratio), c.Rounded);
    }
}

TEST_F(SplitViewTest, TheSecondPaneLiveStillGivesTheFirstItsShare)
{
    model::TDoc& doc = OpenSplit();
    docwindow::TDocForm& form = Form(doc);
    layout::TSplitView& split = layout::DocSplitView(doc);
    split.Position = 3000;
    // With the second pane live, the active rectangle lies below the inactive one, yet the
    // position still measures the first pane. Of 1004 pixels the splitter leaves 1000: a ratio of
    // 3000 gives 300 to the upper pane and 700 to the live one.
    split.LivePane = 1;
    host::TRect active, splitter, inactive;
    const host::TRect client{0, 0, 400, 1004};
    form.ComputePaneRects(client, active, &splitter, &inactive);
    EXPECT_EQ(inactive.Top, 0);
    EXPECT_EQ(inactive.Height(), 300);
    EXPECT_EQ(splitter.Height(), docwindow::SplitterThickness);
    EXPECT_EQ(active.Bottom, 1004);
    EXPECT_EQ(active.Height(), 700);
}

TEST_F(SplitViewTest, ADragToTenPercentStopsAtTwentyAndEscapeKeepsTheRatio)
{
    model::TDoc& doc = OpenSplit();
    docwindow::TDocForm& form = Form(doc);
    ASSERT_TRUE(form.Splitter->Visible());
    docwindow::TSVResizer& splitter = *form.Splitter;
    layout::TSplitView& split = layout::DocSplitView(doc);
    const int32_t before = split.Position;
    // Escape while dragging: the bar goes and the ratio stays.
    At(splitter, TPointerAction::Press, {20, 1});
    EXPECT_TRUE(splitter.Dragging());
    At(splitter, TPointerAction::Move, {20, -100});
    EXPECT_FALSE(splitter.HintText().empty());
    splitter.Perform(host::WM_CANCELMODE);
    // The release comes after the drag was cancelled, at a point that would have changed the
    // ratio; it must find no drag left to complete.
    At(splitter, TPointerAction::Release, {20, -100});
    EXPECT_EQ(split.Position, before);
    // A drag far up stops at 20 %, and its hint says so.
    At(splitter, TPointerAction::Press, {20, 1});
    // Moving up by the form's whole height puts the pointer above the form wherever the splitter
    // stood, so the lower limit must apply.
    At(splitter, TPointerAction::Move, {20, -form.ClientHeight()});
    EXPECT_EQ(splitter.HintText(), u"20%");
    At(splitter, TPointerAction::Release, {20, -form.ClientHeight()});
    EXPECT_EQ(split.Position, 2000);
    // A double click ends the split.
    Shell.Commands.clear();
    host::SendMouseInput(TPointerAction::DoubleClick, TPointerButton::Left,
                         form.Splitter->ClientToScreen({20, 1}));
    Pump();
    // Asserted, not expected, because back() on an empty list is undefined.
    ASSERT_FALSE(Shell.Commands.empty());
    EXPECT_EQ(Shell.Commands.back(), TCommandId::RemoveSplit);
}

TEST_F(SplitViewTest, TheWheelOverTheInactivePaneActivatesAndScrollsIt)
{
    model::TDoc& doc = OpenSplit();
    docwindow::TDocForm& form = Form(doc);
    layout::TSplitView& split = layout::DocSplitView(doc);
    const uint8_t live = split.LivePane;
    // Read before the wheel turns: once the panes swap, this pane's origin is the one the
    // document's view reports, and the last check compares the two.
    const int32_t otherOrigin = split.Other.Origin.Y;
    const host::TRect pane = form.InactivePane->BoundsRect();
    host::SendMouseInput(TPointerAction::Move, TPointerButton::None,
                         form.ClientToScreen({pane.Left + pane.Width() / 2, pane.Top + pane.Height() / 2}));
    Pump();
    // The handler is called directly, so the pointer move pumped just before is what puts the
    // mouse over the other pane.
    form.Scroll().OnMouseWheelEvent(0, 120, 1, 3);
    EXPECT_NE(split.LivePane, live);
    EXPECT_GT(doc.View().ScrollOrigin().Y, otherOrigin);
}

// The other pane shows the view across its whole area: where the live pane keeps its ruler and
// its bars, the colour around the pages, never the dark of a picture left unpainted there.
TEST_F(SplitViewTest, TheOtherPaneShowsNoDarkBandWhereTheLivePaneKeepsItsBars)
{
    model::TDoc& doc = OpenSplit();
    docwindow::TDocForm& form = Form(doc);
    ASSERT_TRUE(form.VerticalBar->Visible());
    // The swap at the end of the first round makes the other pane the upper one, so both places
    // are checked.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the other pane below" : "the other pane above");
        form.InactivePane->Repaint();
        Pump();
        const std::unique_ptr<host::TDibSection> image = host::GrabWindow(form.InactivePane->Handle());
        ASSERT_TRUE(image);
        // Wider than two bars, so that the left and right sample columns stay apart.
        ASSERT_GT(image->Width(), 2 * form.VerticalBar->Thickness());
        // Left and right of the page there is no text: the outer columns of every row.
        int32_t dark = 0;
        for (int32_t y = 0; y < image->Height(); ++y)
            for (int32_t x : {0, 1, image->Width() - form.VerticalBar->Thickness(), image->Width() - 2,
                              image->Width() - 1}) {
                const uint32_t p = image->Row(y)[x];
                // A pixel counts as dark only when red, green and blue are all below 0x40; a
                // strong colour with one bright channel does not.
                if (((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40)
                    ++dark;
            }
        EXPECT_EQ(dark, 0);
        layout::ProgramViewPainter().SwitchSplitViewPane(doc, false);
        form.LayoutControls();
        Pump();
    }
}

} // namespace
} // namespace dwtest
