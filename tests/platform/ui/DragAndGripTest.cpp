#include "platform/Services.h"
#include "platform/ui/DragControls.h"
#include "platform/ui/ResizeGrip.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace host;

namespace uitest {
namespace {

/// The shell's Escape: it ends whatever holds the capture.
class TEscapeShell : public TShellHooks {
public:
    // Registered is a balance: 1 during a gesture and 0 after it. Another value would mean a
    // registration made twice or not undone.
    void RegisterEscapeKey() override { ++Registered; }
    void UnregisterEscapeKey() override { --Registered; }
    void PressEscape()
    {
        // With no capture there is nothing to cancel, and no message is sent.
        if (const THwnd capture = GetCapture(); capture != NullHwnd)
            SendMessage(capture, WM_CANCELMODE, 0, 0);
    }
    int Registered = 0;
};

class DragTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_form = NewForm(100, 100, 400, 200);
        // The source covers 10 to 160 and the target 200 to 350, so they share no point and the
        // pointer has to cross bare form between them.
        m_source = Probe(10);
        m_target = Probe(200);
        m_source->OnEndDrag = [this](TComponent*, TControl* target, int32_t, int32_t) {
            ++m_ends;
            m_endTarget = target;
        };
        m_target->OnDragDrop = [this](TComponent*, const TDragSource&, int32_t, int32_t) {
            ++m_drops;
        };
        // As a program does: the press on the source starts its drag.
        m_source->OnMouseDown = [this](TComponent*, platform::TMouseButton, TShiftState, int32_t, int32_t) {
            // False leaves the drag waiting for the pointer to travel the threshold. Until then
            // IsDragged is true and DragIsActive is false.
            m_source->BeginDrag(false);
        };
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave a drag running. It is ended while the
        // controls it refers to still exist.
        AbortDrag();
        UiTest::TearDown();
    }
    TProbeControl* Probe(int32_t left)
    {
        auto* probe = new TProbeControl(m_owner.get());
        probe->SetBounds(left, 10, 150, 100);
        probe->SetParent(m_form);
        return probe;
    }
    void Move(TControl& control, TPoint point)
    {
        // The control serves to convert the point. The input itself is sent to a place on the
        // screen.
        SendMouseInput(TPointerAction::Move, TPointerButton::None, control.ClientToScreen(point));
        Pump();
    }
    void StartDrag(TPoint point)
    {
        SendMouseInput(TPointerAction::Press, TPointerButton::Left, m_source->ClientToScreen(point));
        Pump();
    }
    void Release(TControl& control, TPoint point)
    {
        SendMouseInput(TPointerAction::Release, TPointerButton::Left, control.ClientToScreen(point));
        Pump();
    }
    size_t DragMessages(const TMessageLog& log, TDragMessage kind)
    {
        size_t n = 0;
        // The conditional applies to the whole test: a message adds 1 when it is a drag message of
        // the kind asked for, otherwise 0.
        for (const TMessage& m : log.Seen())
            n += m.Msg == XM_DRAG && m.WParam == TWParam(kind) ? 1 : 0;
        return n;
    }

    TForm* m_form = nullptr;
    TProbeControl* m_source = nullptr;
    TProbeControl* m_target = nullptr;
    int m_ends = 0, m_drops = 0;
    // Starts at an address that is no control, so a later nullptr proves that OnEndDrag ran and
    // reported no target. It is compared and not dereferenced.
    TControl* m_endTarget = reinterpret_cast<TControl*>(1);
};

TEST_F(DragTest, AReleaseBeforeTheThresholdFindsNoTargetDropsNothingAndCancelsNothing)
{
    TMessageLog targetLog(*m_target);
    StartDrag({20, 20});
    ASSERT_TRUE(m_source->IsDragged());
    // One pixel short of the threshold: with a DragWidth() of 4, the pointer goes from 20 to 23.
    Move(*m_source, {20 + DragWidth() - 1, 20});
    EXPECT_FALSE(DragIsActive());
    Release(*m_source, {20 + DragWidth() - 1, 20});
    EXPECT_FALSE(m_source->IsDragged());
    // The end is reported even though the drag never became active.
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(m_endTarget, nullptr);
    EXPECT_EQ(m_drops, 0);
    EXPECT_EQ(DragMessages(targetLog, TDragMessage::Cancel), 0u);
    EXPECT_EQ(DragMessages(targetLog, TDragMessage::Drop), 0u);
}

TEST_F(DragTest, AnAcceptingTargetGetsTheDropAndARefusalAtLeaveCancels)
{
    std::vector<TDragMessage> states;
    bool acceptLeave = true;
    m_target->OnDragOver = [&](TComponent*, const TDragSource& source, int32_t, int32_t, TDragMessage state,
                               bool& accept) {
        EXPECT_EQ(source.Control, m_source) << "a dragged control is its own source";
        states.push_back(state);
        // Enter and Move are accepted in both halves of the test. Only the answer at Leave
        // changes.
        accept = state != TDragMessage::Leave || acceptLeave;
    };
    StartDrag({20, 20});
    Move(*m_target, {30, 30});
    EXPECT_TRUE(DragIsActive());
    EXPECT_EQ(CurrentDragTarget(), m_target);
    // One pointer move brings both states, the entry first.
    EXPECT_EQ(states, (std::vector<TDragMessage>{TDragMessage::Enter, TDragMessage::Move}));
    // The release asks the target a last time, with Leave, before the drop is made.
    Release(*m_target, {30, 30});
    EXPECT_EQ(m_drops, 1);
    EXPECT_EQ(m_endTarget, m_target);

    // The log starts after the first drag, so the single Cancel counted below belongs to the
    // second.
    TMessageLog targetLog(*m_target);
    acceptLeave = false;
    StartDrag({20, 20});
    Move(*m_target, {30, 30});
    Release(*m_target, {30, 30});
    EXPECT_EQ(m_drops, 1) << "refused at leave: no drop";
    EXPECT_EQ(DragMessages(targetLog, TDragMessage::Cancel), 1u);
    EXPECT_EQ(m_endTarget, nullptr);
}

TEST_F(DragTest, AControlWithoutDragOverNeverAcceptsAndShowsTheNoEntryCursor)
{
    StartDrag({20, 20});
    Move(*m_target, {30, 30});
    // The target is followed even while it refuses: CurrentDragTarget tells what is under the
    // pointer, not whether a drop would be taken.
    EXPECT_EQ(CurrentDragTarget(), m_target);
    EXPECT_EQ(GetCursor(), App().GetCursor(7));
    Release(*m_target, {30, 30});
    EXPECT_EQ(m_drops, 0);
    EXPECT_EQ(m_endTarget, nullptr);
}

TEST_F(DragTest, EscapeEndsTheDragWithoutADrop)
{
    TEscapeShell shell;
    // Installed ahead of the press, because the press already registers the key, before the
    // pointer has moved.
    platform::Services().Install(&shell);
    m_target->OnDragOver = [](TComponent*, const TDragSource&, int32_t, int32_t, TDragMessage, bool& accept) {
        accept = true;
    };
    StartDrag({20, 20});
    EXPECT_EQ(shell.Registered, 1);
    Move(*m_target, {30, 30});
    // The target accepts and is under the pointer, so a drop would be possible. The argument false
    // is what rules it out.
    m_source->EndDrag(false);
    EXPECT_EQ(m_drops, 0);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(m_endTarget, nullptr);
    EXPECT_EQ(shell.Registered, 0);
}

TEST_F(DragTest, AFreedTargetIsForgottenAndAFreedSourceCancelsTheDrag)
{
    m_target->OnDragOver = [](TComponent*, const TDragSource&, int32_t, int32_t, TDragMessage, bool& accept) {
        accept = true;
    };
    StartDrag({20, 20});
    Move(*m_target, {30, 30});
    ASSERT_EQ(CurrentDragTarget(), m_target);
    // Freed in the middle of the drag, which goes on without it: the source still gets its one end
    // after the release, and no drop is made.
    delete m_target;
    m_target = nullptr;
    EXPECT_EQ(CurrentDragTarget(), nullptr);
    Move(*m_source, {40, 40});
    Release(*m_source, {40, 40});
    EXPECT_EQ(m_drops, 0);
    EXPECT_EQ(m_ends, 1);

    StartDrag({20, 20});
    // From 20 to 60 is well past the threshold, so the source is freed during an active drag and
    // not a waiting one.
    Move(*m_source, {60, 60});
    ASSERT_TRUE(DragIsActive());
    delete m_source;
    m_source = nullptr;
    EXPECT_EQ(CurrentDragObject(), nullptr) << "the drag ended with its source";
    EXPECT_EQ(DragControl(), nullptr);
    // The capture has to go with the source, or pointer input would stay tied to a window that is
    // gone.
    EXPECT_EQ(GetCapture(), NullHwnd);
}

// ---------------------------------------------------------------------------------------------
// The grip of a side panel

class GripTest : public UiTest {
protected:
    // The panel lies at the left, so its free edge is the right one, at x = 200.
    void SetUp() override
    {
        UiTest::SetUp();
        m_form = NewForm(100, 100, 600, 300);
        m_panel = new TProbeControl(m_owner.get());
        m_panel->SetBounds(0, 0, 200, 300);
        m_panel->SetParent(m_form);
        m_panel->SetAlign(alLeft);
        TResizeGrip& grip = m_panel->GetResizeGrip();
        grip.On = true;
        // Brings the band to 4 px whatever edge the current look has: an edge of 2 gets 2 more.
        grip.ExtraWidth = 4 - InterfaceMetrics().EdgeWidth;
    }
    // The x is counted from the panel's left edge. The height of 50 is just a point along the
    // band.
    void Press(int32_t x)
    {
        SendMouseInput(TPointerAction::Press, TPointerButton::Left, m_panel->ClientToScreen({x, 50}));
        Pump();
    }
    void Move(int32_t x)
    {
        SendMouseInput(TPointerAction::Move, TPointerButton::None, m_panel->ClientToScreen({x, 50}));
        Pump();
    }
    void Release(int32_t x)
    {
        SendMouseInput(TPointerAction::Release, TPointerButton::Left, m_panel->ClientToScreen({x, 50}));
        Pump();
    }

    TForm* m_form = nullptr;
    TProbeControl* m_panel = nullptr;
};

TEST_F(GripTest, TheBandIsTheLastFourPixels)
{
    ASSERT_EQ(GripBandWidth(m_panel->GetResizeGrip()), 4);
    // With a width of 200 the band covers 196 to 199, so 195 is the last pixel outside it and 196
    // the first inside.
    Press(195);
    EXPECT_FALSE(m_panel->GetResizeGrip().Dragging);
    Release(195);
    Press(196);
    EXPECT_TRUE(m_panel->GetResizeGrip().Dragging);
    EXPECT_NE(m_panel->GetResizeGrip().Line, NullHwnd) << "an overlay window stands for the line";
    Move(250);
    Release(250);
    EXPECT_FALSE(m_panel->GetResizeGrip().Dragging);
    // The width grows by the distance travelled: 200 + (250 - 196) = 254.
    EXPECT_EQ(m_panel->Width(), 254);
}

TEST_F(GripTest, PastTheMaximumTheWidthIsExactlyTheMaximumAndTheMinimumWinsWhenTheyCross)
{
    m_panel->GetResizeGrip().MaxWidth = 260;
    Press(198);
    Move(400);
    // The line keeps the offset of the press within the band: 198 plus the 60 px the panel may
    // still grow gives 258.
    EXPECT_EQ(m_panel->GetResizeGrip().LinePos, 260 - 200 + 198) << "the line stops at the maximum";
    Release(400);
    EXPECT_EQ(m_panel->Width(), 260);

    // The minimum of 300 now lies above the maximum of 260.
    m_panel->GetResizeGrip().MinWidth = 300;
    // The panel is 260 wide by now and its band covers 256 to 259. The move to 100 asks for 260 -
    // 158 = 102, and the minimum lifts that to 300.
    Press(258);
    Move(100);
    Release(100);
    EXPECT_EQ(m_panel->Width(), 300);
}

TEST_F(GripTest, EscapeLeavesTheWidth)
{
    TEscapeShell shell;
    platform::Services().Install(&shell);
    Press(198);
    ASSERT_TRUE(m_panel->GetResizeGrip().Dragging);
    EXPECT_EQ(shell.Registered, 1);
    Move(300);
    shell.PressEscape();
    EXPECT_FALSE(m_panel->GetResizeGrip().Dragging);
    // Without the cancel this release would have set 200 + (300 - 198) = 302.
    Release(300);
    EXPECT_EQ(m_panel->Width(), 200);
    EXPECT_EQ(shell.Registered, 0);
}

} // namespace
} // namespace uitest
