/*
 * Checks how windowed controls place their children, keep their windows, paint, and pass messages
 * on to the right child. The tests put probe controls on a form, then move them or send messages,
 * and read the result from bounds, paint counters, message logs or pixels. Mouse input is queued,
 * so tests that send it directly call Pump before looking at the outcome.
 */
#include "platform/ui/TWinControl.h"

#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
using namespace graphics;
using namespace platform;

using namespace host;

namespace uitest {
namespace {

class TWinControlTest : public UiTest {};

// Panels aligned to the top are ordered by their Top. The lower one, with Top 10 and height 30,
// takes 0 to 30, and the other follows at 30. When upper is then given Top 0 it wins the tie, and
// lower moves to 20, the height of upper.
TEST_F(TWinControlTest, TopPanelsStackByTheirTopWhicheverMoves)
{
    TForm* form = NewForm();
    auto* upper = new TProbeControl(m_owner.get());
    auto* lower = new TProbeControl(m_owner.get());
    // Holds alignment back until both panels have their parent, position and alignment. Otherwise
    // the first would be moved as soon as it is aligned, and the two Tops set here would no longer
    // decide the order.
    form->SuspendAlign();
    upper->SetBounds(0, 50, 100, 20);
    lower->SetBounds(0, 10, 100, 30);
    upper->SetParent(form);
    lower->SetParent(form);
    upper->SetAlign(alTop);
    lower->SetAlign(alTop);
    form->ResumeAlign();
    EXPECT_EQ(lower->Top(), 0) << "Top 10 goes first";
    EXPECT_EQ(upper->Top(), 30);
    EXPECT_EQ(upper->Width(), form->ClientWidth());

    // Moved to the same Top as the other: stacked above it.
    upper->SetTop(lower->Top());
    EXPECT_EQ(upper->Top(), 0);
    EXPECT_EQ(lower->Top(), 20);
}

// Ordinary edges go first, then the client control, then children marked AlignLast. Bottom takes
// 180 to 200 and client the remaining 0 to 180. Bar then stands on top of bottom, at 180 - 25 =
// 155, and covers the end of client, which does not shrink for it.
TEST_F(TWinControlTest, ClientTakesTheRestAndHeldBackChildrenComeLast)
{
    TForm* form = NewForm(0, 0, 300, 200);
    auto* client = new TProbeControl(m_owner.get());
    auto* bottom = new TProbeControl(m_owner.get());
    auto* bar = new TProbeControl(m_owner.get());
    bottom->SetBounds(0, 0, 300, 20);
    bar->SetBounds(0, 0, 300, 25);
    bar->IncludeState(cstate::AlignLast);
    client->SetParent(form);
    bottom->SetParent(form);
    bar->SetParent(form);
    bottom->SetAlign(alBottom);
    bar->SetAlign(alBottom);
    client->SetAlign(alClient);
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 300, 180}));
    EXPECT_EQ(bottom->Top(), 180);
    EXPECT_EQ(bar->Top(), 155) << "placed after the client control, over it";
    EXPECT_EQ(bar->Height(), 25);
}

TEST_F(TWinControlTest, ChildWindowIdIsItsHandleAndFindsTheControl)
{
    TForm* form = NewForm();
    auto* child = new TProbeControl(m_owner.get());
    child->SetParent(form);
    ASSERT_TRUE(child->HasWindow());
    // The id is the low 32 bits of the handle. Going through uint32_t keeps a set top bit from
    // being extended into a wider number.
    EXPECT_EQ(GetDlgCtrlID(child->Handle()), uintptr_t(uint32_t(child->Handle())));
    EXPECT_EQ(ControlOfWindow(child->Handle()), child);
    EXPECT_EQ(ControlOfWindow(form->Handle()), form);
}

TEST_F(TWinControlTest, RecreatingTheWindowReallyMakesANewOneAndKeepsTheChildren)
{
    TForm* form = NewForm();
    auto* panel = new TProbeControl(m_owner.get());
    auto* inner = new TProbeControl(m_owner.get());
    panel->SetBounds(5, 6, 100, 50);
    panel->SetParent(form);
    inner->SetParent(panel);
    panel->SetCaption("Panneau");
    // Both handles are saved first, because destroying the panel's window takes the window of its
    // child with it. Afterwards both old handles must be dead and both controls must have new
    // windows, with the caption and bounds carried over.
    THwnd oldPanel = panel->Handle(), oldInner = inner->Handle();
    panel->RecreateWindow();
    ASSERT_TRUE(panel->HasWindow());
    EXPECT_NE(panel->Handle(), oldPanel);
    EXPECT_FALSE(IsWindow(oldPanel));
    EXPECT_FALSE(IsWindow(oldInner));
    EXPECT_TRUE(inner->HasWindow());
    EXPECT_EQ(host::GetParent(inner->Handle()), panel->Handle());
    EXPECT_EQ(panel->Caption(), "Panneau");
    EXPECT_EQ(panel->BoundsRect(), (TRect{5, 6, 105, 56}));
}

// The panel's own painting is skipped when an opaque child hides its whole client area, since
// nothing of it would be seen. Here the child is first as large as the panel, 100 by 60, and only
// the child paints. OnAfterPaint is left out along with the panel's painting.
TEST_F(TWinControlTest, OpaqueWindowlessChildCoveringTheClientSuppressesPaintWindow)
{
    TForm* form = NewForm();
    auto* panel = new TProbeControl(m_owner.get());
    panel->SetBounds(10, 10, 100, 60);
    panel->SetParent(form);
    auto* cover = new TProbeGraphic(m_owner.get());
    cover->SetControlStyle(cover->ControlStyle() | cstyle::Opaque);
    cover->SetBounds(0, 0, 100, 60);
    cover->SetParent(panel);
    int afterPaints = 0;
    panel->OnAfterPaint = [&](TControl*, TDeviceContext*) {
        ++afterPaints;
    };
    // Lets the painting left over from creation happen now, so that the counters reset below see
    // just the paint asked for by the test.
    UpdateWindow(panel->Handle());
    panel->Paints = cover->Paints = afterPaints = 0;
    panel->Invalidate();
    panel->Update();
    EXPECT_EQ(panel->Paints, 0);
    EXPECT_EQ(afterPaints, 0);
    EXPECT_EQ(cover->Paints, 1);

    // Half the width leaves the right side of the panel uncovered, so the panel must paint again.
    // Column 20 lies in the child and is red; column 70 lies beyond 50 and shows the panel.
    cover->SetBounds(0, 0, 50, 60);
    panel->Invalidate();
    panel->Update();
    EXPECT_EQ(panel->Paints, 1);
    EXPECT_EQ(afterPaints, 1);
    auto shown = GrabWindow(panel->Handle());
    EXPECT_EQ(PixelToColor(shown->Row(30)[20]), Rgb(255, 0, 0)) << "the child painted at its place";
    EXPECT_EQ(PixelToColor(shown->Row(30)[70]), Rgb(255, 255, 255));
}

// Windows sends these messages to the parent, which must hand them to the child they concern.
// WM_DRAWITEM finds the child by the control id in the structure, WM_NOTIFY by the sender's handle
// in the header. The child receives its own message number with the same pointer in LParam.
TEST_F(TWinControlTest, DrawItemReachesTheOwnerDrawnChildThroughItsControlId)
{
    TForm* form = NewForm();
    auto* list = new TProbeControl(m_owner.get());
    list->SetParent(form);
    TMessageLog log(*list);
    TDrawItemStruct item;
    item.CtlId = uint32_t(GetDlgCtrlID(list->Handle()));
    SendMessage(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<TLParam>(&item));
    ASSERT_EQ(log.Count(XN_DRAWITEM), 1u);
    EXPECT_EQ(XN_DRAWITEM, 0xBC2Bu);
    EXPECT_EQ(log.Seen().back().LParam, reinterpret_cast<TLParam>(&item));

    TNotifyHeader header;
    header.HwndFrom = list->Handle();
    SendMessage(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<TLParam>(&header));
    EXPECT_EQ(log.Count(XN_NOTIFY), 1u);
}

TEST_F(TWinControlTest, PressOnAWindowlessLabelReachesTheLabelInItsCoordinates)
{
    TForm* form = NewForm();
    auto* panel = new TProbeControl(m_owner.get());
    panel->SetBounds(20, 20, 200, 100);
    panel->SetParent(form);
    auto* label = new TProbeGraphic(m_owner.get());
    label->SetBounds(30, 40, 60, 20);
    label->SetParent(panel);
    // Starts at a point the click cannot give, so a click that never reached the label shows up.
    TPoint labelPoint{-1, -1};
    bool panelSawIt = false;
    label->OnMouseDown = [&](TComponent*, ::TMouseButton, TShiftState, int32_t x, int32_t y) {
        labelPoint = {x, y};
    };
    panel->OnMouseDown = [&](TComponent*, ::TMouseButton, TShiftState, int32_t, int32_t) {
        panelSawIt = true;
    };
    ClickAt(*panel, {35, 47});
    // The label stands at 30, 40 in the panel, so a press at 35, 47 of the panel is 5, 7 for the
    // label.
    EXPECT_EQ(labelPoint, (TPoint{5, 7}));
    EXPECT_FALSE(panelSawIt);
}

// A press captures the mouse for a child without a window, until the release. The first move
// passes over the other label, which spans 120 to 180, and the second ends at 400, 300, outside
// the panel of 200 by 100. Both must go to the capturing label, in its own coordinates, even when
// they lie beyond its edges.
TEST_F(TWinControlTest, ACapturingWindowlessChildGetsMovesFarOutside)
{
    TForm* form = NewForm();
    auto* panel = new TProbeControl(m_owner.get());
    panel->SetBounds(20, 20, 200, 100);
    panel->SetParent(form);
    auto* label = new TProbeGraphic(m_owner.get());
    label->SetBounds(30, 40, 60, 20);
    label->SetParent(panel);
    auto* other = new TProbeGraphic(m_owner.get());
    other->SetBounds(120, 40, 60, 20);
    other->SetParent(panel);
    TPoint last{};
    int otherMoves = 0;
    label->OnMouseMove = [&](TComponent*, TShiftState, int32_t x, int32_t y) {
        last = {x, y};
    };
    other->OnMouseMove = [&](TComponent*, TShiftState, int32_t, int32_t) {
        ++otherMoves;
    };
    SendMouseInput(TPointerAction::Press, TPointerButton::Left, panel->ClientToScreen({35, 45}));
    Pump();
    EXPECT_EQ(GetMouseCaptureControl(), label);
    SendMouseInput(TPointerAction::Move, TPointerButton::None, panel->ClientToScreen({130, 45}));
    SendMouseInput(TPointerAction::Move, TPointerButton::None, panel->ClientToScreen({400, 300}));
    Pump();
    EXPECT_EQ(otherMoves, 0);
    EXPECT_EQ(last, (TPoint{400 - 30, 300 - 40}));
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, panel->ClientToScreen({400, 300}));
    Pump();
    EXPECT_EQ(GetMouseCaptureControl(), nullptr);
}

TEST_F(TWinControlTest, EraseWithoutBackgroundFillsNothingAndAnswersOne)
{
    TForm* form = NewForm();
    auto* panel = new TProbeControl(m_owner.get());
    panel->SetBounds(0, 0, 50, 50);
    panel->SetParent(form);
    panel->SetColor(0x0000FF00);
    TDeviceContext* dc = GetDC(panel->Handle());
    EXPECT_EQ(SendMessage(panel->Handle(), WM_ERASEBKGND, reinterpret_cast<TWParam>(dc), 0), 1);
    EXPECT_EQ(dc->GetPixel(5, 5), Rgb(0, 255, 0));
    // Blackens the surface by hand, so that an erase which fills nothing leaves black where the
    // first one left green.
    TGdiBrush black{0, false};
    dc->FillRect({0, 0, 50, 50}, &black);
    panel->SetNoEraseBackground(true);
    // The answer is 1 here too: it tells the sender that the background has been dealt with,
    // although nothing was filled.
    EXPECT_EQ(SendMessage(panel->Handle(), WM_ERASEBKGND, reinterpret_cast<TWParam>(dc), 0), 1);
    EXPECT_EQ(dc->GetPixel(5, 5), Rgb(0, 0, 0));
    ReleaseDC(panel->Handle(), dc);
}

// A panel that paints itself and erases nothing still gives its face to a child that draws its
// parent's background (a check box's caption on the board's find page showed on black); other
// controls leave the print to the default handling.
TEST_F(TWinControlTest, APanelThatErasesNothingPrintsItsFaceForAChild)
{
    TForm* form = NewForm();
    struct TCase {
        const char* Name;
        bool NoErase;
        TColorRef Seen;
    };
    for (const TCase& c : {TCase{"erases nothing: prints its face", true, Rgb(0xF0, 0xE0, 0xC0)},
                           TCase{"erases: the erase gives the face", false, Rgb(0, 0, 0)}}) {
        SCOPED_TRACE(c.Name);
        auto* panel = new TProbeControl(m_owner.get());
        panel->SetBounds(0, 0, 50, 50);
        panel->SetParent(form);
        // The colour value keeps red in its lowest byte, so 0x00C0E0F0 is red F0, green E0 and
        // blue C0, as in the expected colour of the first case.
        panel->Fill = 0x00C0E0F0;
        panel->SetNoEraseBackground(c.NoErase);
        TDeviceContext* dc = GetDC(panel->Handle());
        TGdiBrush black{0, false};
        // Black is the sign that nothing was printed: it must be gone when the panel erases
        // nothing and still be there when the panel leaves the message to the default handling.
        dc->FillRect({0, 0, 50, 50}, &black);
        SendMessage(panel->Handle(), WM_PRINTCLIENT, reinterpret_cast<TWParam>(dc), 4);
        EXPECT_EQ(dc->GetPixel(5, 5), c.Seen);
        ReleaseDC(panel->Handle(), dc);
        // Removes the panel before the next round puts another at the same place on the form.
        delete panel;
    }
}

TEST_F(TWinControlTest, AnExceptionInAHandlerIsReportedAndTheWindowProcedureReturns)
{
    TForm* form = NewForm();
    auto* control = new TProbeControl(m_owner.get());
    control->SetParent(form);
    auto previous = control->WindowProc;
    // The handler sets a result and then throws. The exception must stop at the window procedure,
    // which still returns the 5 set before the throw, and its text must appear in one error box.
    // The old procedure is captured by copy, as it has to serve the other messages after this one
    // replaces it.
    control->WindowProc = [previous](TMessage& message) {
        if (message.Msg == WM_USER + 7) {
            message.Result = 5;
            throw host::Exception("défaillance");
        }
        previous(message);
    };
    EXPECT_EQ(SendMessage(control->Handle(), WM_USER + 7, 0, 0), 5);
    ASSERT_EQ(m_errorBoxes.size(), 1u);
    EXPECT_EQ(m_errorBoxes[0], u"défaillance");
    // No canvas may keep hold of a device context after the exception has cut the handling short.
    EXPECT_EQ(HeldCanvasDCCount(), 0u);
}

TEST_F(TWinControlTest, UtilityWindowHandsItsMessagesToItsMethod)
{
    std::vector<uint32_t> seen;
    // Messages below WM_USER get the default answer and are kept out of the list, so the list
    // shows the posted message alone.
    THwnd window = AllocateUtilityWindow([&](TMessage& message) {
        if (message.Msg >= WM_USER)
            seen.push_back(message.Msg);
        else
            message.Result = DefWindowProc(NullHwnd, message.Msg, message.WParam, message.LParam);
    });
    ASSERT_NE(window, NullHwnd);
    EXPECT_EQ(GetClassName(window), u"TPUtilWindow");
    PostMessage(window, WM_USER + 4, 0, 0);
    Pump();
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_USER + 4}));
    // The method refers to seen, a local variable, so the window has to go before the test
    // returns.
    FreeUtilityWindow(window);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
} // namespace uitest
