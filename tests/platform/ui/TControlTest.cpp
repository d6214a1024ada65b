/*
 * Tests the behaviour common to controls: caption, alignment, scaling, client size, inherited
 * colour, font changes and clicks. Pure geometry is checked on controls made on the stack without
 * owner or parent, so no layout interferes with the numbers. Tests that need a window or input put
 * a probe control on a form, because a control gets its window only through its parent. Message
 * logs are attached after the setup so that they count just the step under test.
 */
#include "platform/ui/TControl.h"

#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
using namespace graphics;
using namespace platform;

using namespace host;

namespace uitest {
namespace {

class TControlTest : public UiTest {};

TEST_F(TControlTest, SettingTheSameCaptionSendsNothing)
{
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetParent(form);
    // This first assignment comes before the log, so the counts below cover only the repeated and
    // the changed caption.
    control->SetCaption("Bonjour");
    TMessageLog log(*control);
    control->SetCaption("Bonjour");
    EXPECT_EQ(log.Count(WM_SETTEXT), 0u);
    EXPECT_EQ(log.Count(XM_TEXTCHANGED), 0u);
    control->SetCaption("Au revoir");
    EXPECT_EQ(log.Count(WM_SETTEXT), 1u);
    EXPECT_EQ(log.Count(XM_TEXTCHANGED), 1u);
}

TEST_F(TControlTest, CaptionSurvivesTheCreationAndDestructionOfTheWindow)
{
    auto* control = new TProbeControl(m_owner.get());
    // Without a parent there is no window, so the control has to store the text itself.
    control->SetCaption("Avant la fenêtre");
    EXPECT_FALSE(control->HasWindow());
    EXPECT_EQ(control->Caption(), "Avant la fenêtre");
    TForm* form = NewForm();
    control->SetParent(form);
    ASSERT_TRUE(control->HasWindow());
    EXPECT_EQ(GetWindowText(control->Handle()), u"Avant la fenêtre") << "the window took the text";
    control->SetCaption("Pendant");
    // While the window exists it holds the text. The control must read it back before the window
    // goes, or the caption set last would be lost.
    control->DestroyWindowTree();
    EXPECT_FALSE(control->HasWindow());
    EXPECT_EQ(control->Caption(), "Pendant") << "the window gave it back";
}

// Each case starts at 200 by 30. Going from top to left turns this into 30 by 200, so a bar keeps
// its thickness when it moves to an edge of the other direction. Client alignment, or a move
// between two edges of the same direction, leaves the size alone.
TEST_F(TControlTest, AlignSwapsTheSizeOnlyBetweenAHorizontalAndAVerticalEdge)
{
    struct TCase {
        const char* Name;
        TAlign From, To;
        int32_t Width, Height;
    };
    const TCase cases[] = {
        {"top to left", alTop, alLeft, 30, 200},
        {"top to client", alTop, alClient, 200, 30},
        {"left to bottom", alLeft, alBottom, 30, 200},
        {"top to bottom", alTop, alBottom, 200, 30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TControl control(nullptr);
        control.SetBounds(0, 0, 200, 30);
        // Starting from an unaligned control, this first assignment must not swap, or the expected
        // sizes of all cases would be reversed.
        control.SetAlign(c.From);
        control.SetAlign(c.To);
        EXPECT_EQ(control.Width(), c.Width);
        EXPECT_EQ(control.Height(), c.Height);
    }
}

TEST_F(TControlTest, ScalingKeepsTheRightEdgeOfAssignedBounds)
{
    TControl control(nullptr);
    control.SetLeft(13);
    control.SetWidth(26);
    control.SetTop(0);
    control.SetHeight(13);
    // Scales by 16/13: the left edge 13 becomes 16 and the right edge 39 becomes 48, which gives a
    // width of 32.
    control.ScaleBounds(16, 13);
    EXPECT_EQ(control.Left(), 16);
    EXPECT_EQ(control.Width(), 32);
    EXPECT_EQ(control.Left() + control.Width(), 48);
    EXPECT_EQ(control.Height(), 16);

    TControl fixed(nullptr);
    fixed.SetControlStyle(fixed.ControlStyle() | cstyle::FixedWidth);
    fixed.SetBounds(13, 0, 26, 13);
    // The same factor would make the width 32, but the style keeps it at 26.
    fixed.ScaleBounds(16, 13);
    EXPECT_EQ(fixed.Width(), 26) << "a fixed width is not scaled";
}

TEST_F(TControlTest, ScalingAControlThatReachesPastTheCoordinateRange)
{
    struct TCase {
        const char* Name;
        int32_t Left, Width, Multiplier, Divisor;
        int32_t ScaledLeft, ScaledWidth;
    };
    // In the first case the right edge is 3000000000, more than an int32_t holds; halved it is
    // 1500000000, and less the new left edge that leaves 500000000. In the last case the left edge
    // would be about 2461538461 and saturates, yet the width is still 10 * 16 / 13, rounded to 12.
    // Subtracting two saturated edges would give 0 instead.
    const TCase cases[] = {
        {"right edge past 32 bits, halved", 2000000000, 1000000000, 1, 2, 1000000000, 500000000},
        {"right edge past 32 bits, shrunk", 2000000000, 2000000000, 13, 16, 1625000000, 1625000000},
        {"grown past 32 bits: the left edge saturates", 2000000000, 10, 16, 13, INT32_MAX, 12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TControl control(nullptr);
        control.SetBounds(c.Left, 0, c.Width, 13);
        control.ScaleBounds(c.Multiplier, c.Divisor);
        EXPECT_EQ(control.Left(), c.ScaledLeft);
        EXPECT_EQ(control.Width(), c.ScaledWidth);
    }
}

namespace {
/// A windowless control with a 2-pixel edge around its client area.
class TEdgedControl : public TControl {
public:
    using TControl::TControl;
    // The client area is 4 smaller than the control in both directions, whatever its size. Setting
    // a client size therefore has to add 4 to each.
    host::TRect GetClientRect() const override { return {0, 0, Width() - 4, Height() - 4}; }
};
} // namespace

TEST_F(TControlTest, AClientSizeNearTheCoordinateLimitSaturatesWithItsEdges)
{
    TEdgedControl control(nullptr);
    control.SetBounds(0, 0, 100, 100);
    control.SetClientSize(50, 60);
    EXPECT_EQ(control.Width(), 54);
    EXPECT_EQ(control.Height(), 64);
    // Adding 4 to either value would pass INT32_MAX, so both sizes stop there.
    control.SetClientSize(INT32_MAX - 1, INT32_MAX);
    EXPECT_EQ(control.Width(), INT32_MAX) << "the edge is added without wrapping";
    EXPECT_EQ(control.Height(), INT32_MAX);
    // At the lower end the addition fits, so the result is INT32_MIN + 4 and is not raised to
    // zero. The height shows that the saturated size before it does no lasting harm: 10 + 4 = 14.
    control.SetClientSize(INT32_MIN, 10);
    EXPECT_EQ(control.Width(), INT32_MIN + 4);
    EXPECT_EQ(control.Height(), 14);
}

TEST_F(TControlTest, ColourFollowsTheParentUntilSetItself)
{
    TForm* form = NewForm();
    auto* child = new TProbeGraphic(m_owner.get());
    child->SetParent(form);
    EXPECT_EQ(child->Color(), form->Color());
    form->SetColor(0x00123456);
    EXPECT_EQ(child->Color(), 0x00123456);
    // Setting a colour on the child also clears ParentColor, which is why the next change of the
    // form no longer reaches it.
    child->SetColor(0x00FF0000);
    EXPECT_FALSE(child->ParentColor());
    form->SetColor(0x00654321);
    EXPECT_EQ(child->Color(), 0x00FF0000);
}

TEST_F(TControlTest, FontHeightChangeMarksScaling)
{
    TControl control(nullptr);
    // Cleared first, so that the flag found below can only come from the font change.
    control.SetScalingFlags(0);
    TMessageLog log(control);
    control.Font().SetHeight(control.Font().Height() - 3);
    EXPECT_TRUE(control.ScalingFlags() & scaling::FontHeight);
    EXPECT_EQ(log.Count(XM_FONTCHANGED), 1u);
    // A message for a null control is answered with 0.
    EXPECT_EQ(TControl::Perform(nullptr, XM_HITTEST), 0);
}

// The counters run through the whole test, so each expected value includes the steps before it.
TEST_F(TControlTest, ClicksFollowThePressAndReleaseAndTheDoubleClickStyle)
{
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetBounds(10, 10, 80, 40);
    control->SetParent(form);
    int clicks = 0, doubles = 0, downs = 0, ups = 0;
    control->OnClick = [&](TComponent*) {
        ++clicks;
    };
    control->OnDblClick = [&](TComponent*) {
        ++doubles;
    };
    control->OnMouseDown = [&](TComponent*, ::TMouseButton, TShiftState, int32_t, int32_t) {
        ++downs;
    };
    control->OnMouseUp = [&](TComponent*, ::TMouseButton, TShiftState, int32_t, int32_t) {
        ++ups;
    };

    ClickAt(*control, {5, 5});
    EXPECT_EQ(clicks, 1);

    // Pressed inside, released outside: no click.
    TPoint inside = control->ClientToScreen({5, 5});
    TPoint outside = control->ClientToScreen({200, 5});
    SendMouseInput(TPointerAction::Press, TPointerButton::Left, inside);
    SendMouseInput(TPointerAction::Move, TPointerButton::None, outside);
    // The control still receives this release although the pointer has left it, so ups rises to 2.
    // The click is withheld because the release lies outside its bounds.
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, outside);
    Pump();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);

    // Without the double-click style the second press is a press.
    control->SetControlStyle(control->ControlStyle() & ~cstyle::DoubleClicks);
    SendMouseInput(TPointerAction::DoubleClick, TPointerButton::Left, inside);
    Pump();
    EXPECT_EQ(doubles, 0);
    // With the style off, the double-click input counts as two ordinary clicks, taking the total
    // from 1 to 3.
    EXPECT_EQ(clicks, 3);
    control->SetControlStyle(control->ControlStyle() | cstyle::DoubleClicks);
    SendMouseInput(TPointerAction::DoubleClick, TPointerButton::Left, inside);
    Pump();
    EXPECT_EQ(doubles, 1);
}

TEST_F(TControlTest, AControlFreedByItsClickGetsNoRelease)
{
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetBounds(10, 10, 80, 40);
    control->SetParent(form);
    int ups = 0;
    control->OnMouseUp = [&](TComponent*, ::TMouseButton, TShiftState, int32_t, int32_t) {
        ++ups;
    };
    control->OnClick = [](TComponent* sender) {
        // The click handler runs while the release is still being processed. After it returns, the
        // control must not be touched again, so OnMouseUp stays silent.
        delete sender;
    };
    ClickAt(*control, {5, 5});
    EXPECT_EQ(ups, 0);
    // Deleting the control also takes it out of its parent's list, so the form keeps no pointer to
    // it.
    EXPECT_EQ(form->ControlCount(), 0u);
}

} // namespace
} // namespace uitest
