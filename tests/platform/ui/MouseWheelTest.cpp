/*
 * Checks how wheel input scrolls a scroll box and a scroll bar. The tests send wheel input through
 * the real message path: the fixture's helper moves the pointer over a control, turns the wheel
 * there and pumps the queue, and then the test reads the bar's position. One notch is a delta of
 * 120, and a negative delta scrolls down.
 */
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "platform/controls/TScrollBar.h"
#include "platform/ui/TScrollingWinControl.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace host;

namespace uitest {
namespace {

class MouseWheelTest : public UiTest {
protected:
    void Wheel(TControl& control, TPoint point, int32_t delta, uint32_t modifiers = 0)
    {
        // The move goes first so that the pointer is already over the control when the wheel
        // turns.
        SendMouseInput(TPointerAction::Move, TPointerButton::None, control.ClientToScreen(point));
        SendMouseInput(TPointerAction::Wheel, TPointerButton::None, control.ClientToScreen(point), modifiers,
                       delta);
        Pump();
    }
    TScrollBox* NewBox()
    {
        TForm* form = NewForm(0, 0, 500, 400);
        auto* box = new TScrollBox(m_owner.get());
        box->SetBorderStyle(0);
        box->SetBounds(0, 0, 300, 200);
        box->SetParent(form);
        auto* child = new TProbeControl(m_owner.get());
        // The child ends at 10 + 1000 = 1010 in a box 200 high, which leaves room to scroll three
        // increments.
        child->SetBounds(10, 10, 50, 1000);
        child->SetParent(box);
        box->Realign();
        return box;
    }
};

TEST_F(MouseWheelTest, ANotchDownMovesAScrollBoxThreeIncrements)
{
    TScrollBox* box = NewBox();
    const int32_t increment = box->VertScrollBar().Increment();
    ASSERT_GT(increment, 0);
    Wheel(*box, {250, 100}, -120);
    EXPECT_EQ(box->VertScrollBar().Position(), 3 * increment);
    Wheel(*box, {250, 100}, 120);
    EXPECT_EQ(box->VertScrollBar().Position(), 0);
}

TEST_F(MouseWheelTest, FourSmallDeltasMakeOneNotchAndATurnBackStartsAfresh)
{
    TScrollBox* box = NewBox();
    const int32_t increment = box->VertScrollBar().Increment();
    for (int i = 0; i < 3; ++i)
        Wheel(*box, {250, 100}, -30);
    EXPECT_EQ(box->VertScrollBar().Position(), 0) << "three quarters of a notch wait";
    Wheel(*box, {250, 100}, -30);
    EXPECT_EQ(box->VertScrollBar().Position(), 3 * increment);
    // The -60 leaves half a notch waiting. The first +60 must discard it and the second completes
    // 120 upwards. If the halves were summed instead, the total would be only +60 and the position
    // would stay at 3 * increment.
    Wheel(*box, {250, 100}, -60);
    Wheel(*box, {250, 100}, 60);
    Wheel(*box, {250, 100}, 60);
    EXPECT_EQ(box->VertScrollBar().Position(), 0) << "the turn upwards dropped the half notch downwards";
}

TEST_F(MouseWheelTest, ShiftOverAScrollBarMovesOneLargeChange)
{
    TForm* form = NewForm(0, 0, 500, 400);
    auto* bar = new TScrollBar(m_owner.get());
    bar->SetKind(sbVertical);
    bar->SetBounds(10, 10, 17, 200);
    bar->SetParent(form);
    bar->SetParams(0, 0, 100);
    bar->SmallChange = 1;
    bar->LargeChange = 10;
    Wheel(*bar, {8, 100}, -120, MOD_SHIFT);
    EXPECT_EQ(bar->Position(), 10);
    Wheel(*bar, {8, 100}, -120);
    EXPECT_EQ(bar->Position(), 13) << "without Shift, three small changes";
}

} // namespace
} // namespace uitest
