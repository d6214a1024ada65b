/*
 * Support for tests of the control framework: probes that record what reaches a control, and a
 * fixture that drives real forms through the message queue. SetUp starts the framework and diverts
 * error boxes into a list. Tests then make forms owned by m_owner, send input and pump the queue
 * before they check anything. TearDown frees the forms and empties the queue, so one test's
 * messages never reach the next.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
using namespace graphics;
using namespace platform;

namespace uitest {

TMessageLog::TMessageLog(TControl& control)
{
    // Logs on one control chain: the newest records first, then calls the one before it.
    auto previous = control.WindowProc;
    control.WindowProc = [seen = m_seen, previous](TMessage& message) {
        seen->push_back(message);
        previous(message);
    };
}

size_t TMessageLog::Count(uint32_t msg) const
{
    size_t n = 0;
    for (const TMessage& m : *m_seen)
        n += m.Msg == msg ? 1 : 0;
    return n;
}

void TProbeControl::Paint()
{
    ++Paints;
    Canvas().FillRectColor(Fill, GetClientRect());
}

void TProbeGraphic::Paint()
{
    ++Paints;
    Canvas().FillRectColor(Fill, {0, 0, Width(), Height()});
}

void UiTest::SetUp()
{
    InitControlFramework();
    TForm::SetScreenTextHeight(TForm::LayoutTextHeight);
    App().ShowErrorBox = [this](const std::u16string& text) {
        m_errorBoxes.push_back(text);
    };
    App().OnIdle = nullptr;
    App().OnMessage = nullptr;
    App().OnException = nullptr;
    m_owner = std::make_unique<TComponent>(nullptr);
}

void UiTest::TearDown()
{
    host::ReleaseCapture();
    // Forms go before the queue is drained, so messages left over from their destruction are
    // dropped too.
    m_owner.reset();
    App().OnIdle = nullptr;
    App().SetMainForm(nullptr);
    host::TMsg msg;
    while (host::PeekMessage(msg, host::NullHwnd, 0, 0, host::PM_REMOVE | host::PM_NOYIELD)) {
    }
    App().ResetQuitState();
}

TForm* UiTest::NewForm(int32_t left, int32_t top, int32_t width, int32_t height)
{
    auto* form = new TForm(m_owner.get());
    form->SetBorderStyle(bsNone);
    form->SetBounds(left, top, width, height);
    // Set around Show only, so later activation of the form works as usual.
    form->IncludeState(cstate::NoActivateShow);
    form->Show();
    form->ExcludeState(cstate::NoActivateShow);
    return form;
}

void UiTest::Pump()
{
    App().ProcessMessages();
}

void UiTest::ClickAt(TControl& control, host::TPoint point)
{
    host::TPoint screen = control.ClientToScreen(point);
    host::SendMouseInput(host::TPointerAction::Press, host::TPointerButton::Left, screen);
    host::SendMouseInput(host::TPointerAction::Release, host::TPointerButton::Left, screen);
    Pump();
}

} // namespace uitest
