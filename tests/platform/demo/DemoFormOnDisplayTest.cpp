// The demonstration form on a real display (a virtual X server started by the test command), driven by
// real input from xdotool and checked on the display's own pixels.

#include "tests/platform/demo/DemoForm.h"

#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "tests/platform/demo/DemoChecks.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
using namespace layout;
using namespace platform;

using namespace host;

namespace uitest {
namespace {

class DemoFormOnDisplayTest : public UiTest {
protected:
    /// Runs the program's loop until the condition holds or the time is up.
    template <typename TCondition>
    bool PumpUntil(TCondition condition, int milliseconds = 5000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }
    void Settle() { PumpUntil([] { return false; }, 300); }
};

TEST_F(DemoFormOnDisplayTest, ShowsOnTheDisplayAndAnswersRealInput)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    ASSERT_TRUE(platform && std::string(platform) == "xcb") << "run under a virtual X display";
    demo::RegisterDemo();
    auto* form = new demo::TDemoForm(m_owner.get());
    ASSERT_TRUE(form->LayoutStatus.IsOk()) << form->LayoutStatus.Error().Message;
    TMessageLog log(*form);
    form->Show();
    ASSERT_TRUE(PumpUntil([form] { return IsWindowOnScreen(form->Handle()); })) << "the window never showed";
    Settle();

    const TPoint origin = form->ClientToScreen({0, 0});
    const TRect area{origin.X, origin.Y, origin.X + form->ClientWidth(), origin.Y + form->ClientHeight()};
    auto shown = GrabScreen(area);
    demo::ExpectDemoLooks(*shown, Rgb(255, 0, 0));

    const TPoint centre = form->Swatch()->ClientToScreen({40, 40});
    const std::string click = "xdotool mousemove " + std::to_string(centre.X) + " " + std::to_string(centre.Y) +
                              " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0) << click;
    ASSERT_TRUE(PumpUntil([form] { return form->SwatchClicks == 1; })) << "the click never arrived";
    Settle();
    shown = GrabScreen(area);
    demo::ExpectDemoLooks(*shown, Rgb(0, 192, 0));

    ASSERT_EQ(std::system("xdotool key --clearmodifiers e"), 0);
    ASSERT_TRUE(PumpUntil([&log] { return log.Count(WM_CHAR) > 0; })) << "the key never arrived";
    for (const TMessage& m : log.Seen()) {
        if (m.Msg == WM_CHAR) {
            EXPECT_EQ(m.WParam, TWParam(u'e'));
        }
    }
}

} // namespace
} // namespace uitest
