/*
 * Surrounds a dialog test with a reset platform state and recording services, and lets it act
 * inside a modal loop through a one-shot idle step.
 */
#include "tests/platform/dialogs/DialogTestSupport.h"

#include "host/base/ServiceRegistry.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "platform/Services.h"
#include "platform/dialogs/MessageDlg.h"
#include "platform/dialogs/UiTexts.h"
#include "platform/system/MessageBoxes.h"
#include "tests/platform/PlatformTestSupport.h"

namespace platform {

void DialogTest::SetUp()
{
    uitest::UiTest::SetUp();
    ResetPlatformState();
    Services().Install(&m_shell);
    Services().Install(&m_pause);
    Services().Install(&MessageDlgPresenter());
    MessageDlgPresenter().OnShowing = nullptr;
}

void DialogTest::TearDown()
{
    MessageDlgPresenter().OnShowing = nullptr;
    Services().Uninstall(&m_shell);
    Services().Uninstall(&m_pause);
    Services().Uninstall(&MessageDlgPresenter());
    ResetMessageButtonCaptions();
    ClearQueuedMessageBoxes();
    SetMessageBoxesMuted(false);
    ResetPlatformState();
    uitest::UiTest::TearDown();
}

void DialogTest::AtIdle(std::function<void()> step)
{
    App().OnIdle = [step = std::move(step)] {
        // The copy outlives the stored closure, which clearing OnIdle destroys. Clearing before
        // the run lets the step arm another AtIdle, as nested boxes need.
        auto run = step;
        App().OnIdle = nullptr;
        run();
        // Gives the loop one more message to turn on after the step.
        host::PostMessage(App().Handle(), host::WM_NULL, 0, 0);
    };
    host::PostMessage(App().Handle(), host::WM_NULL, 0, 0);
}

} // namespace platform
