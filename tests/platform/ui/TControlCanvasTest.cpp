/*
 * Verifies when a control's canvas takes a device context and when it gives it back. A canvas
 * takes one at its first drawing and may keep it until the message being handled ends, so two
 * tests replace the form's window procedure and draw inside a private message to see the state in
 * between. The others look at the clipping of a windowless control and at moving a canvas to
 * another control. The held count is shared by all canvases and must be back at 0 after each
 * message.
 */
#include "platform/ui/TControlCanvas.h"

#include "host/gdi/TDibSection.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "tests/platform/ui/UiTestSupport.h"
using namespace graphics;
using namespace platform;

using namespace host;

namespace uitest {
namespace {

class TControlCanvasTest : public UiTest {};

TEST_F(TControlCanvasTest, AtMostFourDeviceContextsAreHeldAndAllGoBackAfterTheMessage)
{
    TForm* form = NewForm();
    std::vector<TProbeControl*> controls;
    for (int i = 0; i < 5; ++i) {
        auto* c = new TProbeControl(m_owner.get());
        c->SetBounds(i * 30, 0, 25, 25);
        c->SetParent(form);
        controls.push_back(c);
    }
    size_t mostHeld = 0;
    // Starts as true so that the later check fails if the handler never ran.
    bool firstHeldAtTheEnd = true;
    auto previous = form->WindowProc;
    form->WindowProc = [&, previous](TMessage& message) {
        if (message.Msg != WM_USER + 20) {
            previous(message);
            return;
        }
        for (TProbeControl* c : controls) {
            c->Canvas().FillRectColor(0x0000FF00, {0, 0, 5, 5});
            // The maximum is taken inside the handler, because after the message the count is 0
            // again.
            mostHeld = std::max(mostHeld, HeldCanvasDCCount());
        }
        // The fifth drawing needed a context while four were held, so the first canvas had to give
        // up its own. Drawing on it again must fetch a new one.
        firstHeldAtTheEnd = controls[0]->Canvas().HoldsDeviceContext();
        controls[0]->Canvas().FillRectColor(0x0000FF00, {0, 0, 5, 5});
        EXPECT_TRUE(controls[0]->Canvas().HoldsDeviceContext()) << "the first draws again: a context anew";
    };
    SendMessage(form->Handle(), WM_USER + 20, 0, 0);
    EXPECT_EQ(mostHeld, 4u);
    EXPECT_FALSE(firstHeldAtTheEnd);
    EXPECT_EQ(HeldCanvasDCCount(), 0u);
    EXPECT_EQ(OpenDeviceContextCount(), 0u);
}

TEST_F(TControlCanvasTest, DrawingGoesOnAfterThePaintingOfTheSameMessage)
{
    TForm* form = NewForm(0, 0, 200, 100);
    form->SetColor(0x00FFFFFF);
    auto* graphic = new TProbeGraphic(m_owner.get());
    graphic->SetControlStyle(graphic->ControlStyle() | cstyle::Opaque); // repainted at once
    graphic->Fill = 0x00FFFFFF;
    graphic->SetBounds(10, 10, 50, 50);
    graphic->SetParent(form);
    auto previous = form->WindowProc;
    form->WindowProc = [&, previous](TMessage& message) {
        if (message.Msg != WM_USER + 21) {
            previous(message);
            return;
        }
        graphic->Canvas().FillRectColor(0x000000FF, {0, 0, 5, 5}); // takes a context
        // The count is compared with its value just before, since earlier painting may already
        // have raised it.
        const int32_t paints = graphic->Paints;
        graphic->Repaint(); // lends the canvas the painting context and takes it back
        EXPECT_EQ(graphic->Paints, paints + 1);
        graphic->Canvas().FillRectColor(0x000000FF, {0, 0, 5, 5}); // draws again
    };
    UpdateWindow(form->Handle()); // nothing left to paint afterwards
    SendMessage(form->Handle(), WM_USER + 21, 0, 0);
    auto shown = GrabWindow(form->Handle());
    // The graphic starts at (10, 10), so its 5 by 5 square covers form pixels 10 to 14 and
    // includes (12, 12). Pixel (20, 20) lies in the graphic but outside the square and keeps the
    // white background.
    EXPECT_EQ(PixelToColor(shown->Row(12)[12]), Rgb(255, 0, 0));
    EXPECT_EQ(PixelToColor(shown->Row(20)[20]), Rgb(255, 255, 255));
    EXPECT_EQ(HeldCanvasDCCount(), 0u);
}

TEST_F(TControlCanvasTest, AWindowlessControlDrawsFromItsOwnCornerAndNotOutside)
{
    TForm* form = NewForm(0, 0, 200, 100);
    form->SetColor(0x00FFFFFF);
    auto* graphic = new TProbeGraphic(m_owner.get());
    graphic->SetBounds(40, 20, 30, 10);
    graphic->SetParent(form);
    THwnd window{};
    // A windowless control draws in a window that is not its own. That window comes back through
    // the argument and is needed for the release.
    TDeviceContext* dc = graphic->GetDeviceContext(window);
    ASSERT_NE(dc, nullptr);
    TGdiBrush red{Rgb(255, 0, 0), false};
    // The rectangle reaches far past the control on every side, so only clipping can limit it.
    // With bounds 40, 20, 30, 10 the red must fill columns 40 to 69 and rows 20 to 29. The checks
    // take the first and last pixel inside, then the one just above and the one just to the right.
    dc->FillRect({-50, -50, 500, 500}, &red);
    ReleaseDC(window, dc);
    auto shown = GrabWindow(form->Handle());
    EXPECT_EQ(PixelToColor(shown->Row(20)[40]), Rgb(255, 0, 0));
    EXPECT_EQ(PixelToColor(shown->Row(29)[69]), Rgb(255, 0, 0));
    EXPECT_NE(PixelToColor(shown->Row(19)[40]), Rgb(255, 0, 0));
    EXPECT_NE(PixelToColor(shown->Row(20)[70]), Rgb(255, 0, 0));
}

TEST_F(TControlCanvasTest, ChangingTheControlGivesTheContextBack)
{
    TForm* form = NewForm();
    auto* a = new TProbeControl(m_owner.get());
    auto* b = new TProbeControl(m_owner.get());
    a->SetParent(form);
    b->SetParent(form);
    TControlCanvas canvas;
    canvas.SetControl(a);
    canvas.FillRectColor(0, {0, 0, 1, 1});
    EXPECT_TRUE(canvas.HoldsDeviceContext());
    // The context belongs to the window of the old control, so it goes back at once and not at the
    // next drawing on b.
    canvas.SetControl(b);
    EXPECT_FALSE(canvas.HoldsDeviceContext());
    EXPECT_EQ(HeldCanvasDCCount(), 0u);
}

} // namespace
} // namespace uitest
