/*
 * Follows a hint from the pointer's arrival on a control to its disappearance. The tests do not
 * wait: they read the mode and interval of the application's hint timer and call HintTimerExpired
 * themselves, which shows the hint in one mode and hides it in the other. The application object
 * is shared between tests, so what a test changes there it has to put back. The last tests look at
 * the text itself, at how colons are bound and how long words are cut.
 */
#include "platform/ui/THintWindow.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace host;

namespace uitest {
namespace {

class HintsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_form = NewForm(100, 100, 400, 200);
        SetActiveWindow(m_form->Handle());
        // The three controls stand 10 px apart in one row. The third has an empty hint and serves
        // as the control without one.
        m_first = Probe(10, "Premier");
        m_second = Probe(120, "Second");
        m_plain = Probe(230, "");
        // From a bare spot of the form, so that every test's first move is a move (the desktop drops a
        // move to where the pointer already is).
        SendMouseInput(TPointerAction::Move, TPointerButton::None, m_form->ClientToScreen({390, 190}));
        Pump();
    }
    TProbeControl* Probe(int32_t left, std::string_view hint)
    {
        auto* probe = new TProbeControl(m_owner.get());
        probe->SetBounds(left, 10, 100, 50);
        probe->SetHint(hint);
        probe->SetParent(m_form);
        return probe;
    }
    void MoveTo(TControl& control)
    {
        // The point is the same in each control, so moving to the control the pointer is already
        // on would be no move at all.
        SendMouseInput(TPointerAction::Move, TPointerButton::None, control.ClientToScreen({20, 20}));
        Pump();
    }

    TForm* m_form = nullptr;
    TProbeControl* m_first = nullptr;
    TProbeControl* m_second = nullptr;
    TProbeControl* m_plain = nullptr;
};

TEST_F(HintsTest, FirstHintWaitsHalfASecondTheNextOnlyFiftyAfterOneWithoutHintHalfASecondAgain)
{
    MoveTo(*m_first);
    EXPECT_EQ(App().HintControl(), m_first);
    EXPECT_EQ(App().HintTimerMode(), platform::THintTimer::Show);
    EXPECT_EQ(App().HintTimerInterval(), 500u);
    // Stands for the half second having passed.
    App().HintTimerExpired();
    ASSERT_TRUE(App().HintShown());
    ASSERT_NE(App().HintWindow(), nullptr);
    EXPECT_TRUE(App().HintWindow()->IsShowing());
    EXPECT_EQ(App().HintTimerMode(), platform::THintTimer::Hide)
        << "the hide timer runs while the hint shows";
    EXPECT_EQ(App().HintTimerInterval(), uint32_t(App().HintHideDelay()));

    // The first hint still shows at this moment, which is what shortens the wait to 50.
    MoveTo(*m_second);
    EXPECT_EQ(App().HintControl(), m_second);
    EXPECT_EQ(App().HintTimerInterval(), 50u) << "straight from one hint to the next";
    App().HintTimerExpired();
    EXPECT_TRUE(App().HintShown());

    // Passing over a control without a hint hides the window and ends the quick succession, so the
    // next wait is 500 again.
    MoveTo(*m_plain);
    EXPECT_EQ(App().HintControl(), nullptr);
    EXPECT_FALSE(App().HintWindow()->IsShowing());
    MoveTo(*m_first);
    EXPECT_EQ(App().HintTimerInterval(), 500u) << "after a control without hint the pause is long again";
}

TEST_F(HintsTest, AKeyOrAClickHidesTheHint)
{
    MoveTo(*m_first);
    App().HintTimerExpired();

    ASSERT_TRUE(App().HintWindow()->IsShowing());
    // Shift types nothing by itself, so the key press alone is enough to hide the hint.
    SendKeyInput(vk::Shift, true);
    SendKeyInput(vk::Shift, false);
    Pump();
    EXPECT_FALSE(App().HintWindow()->IsShowing());
    EXPECT_EQ(App().HintControl(), nullptr);

    MoveTo(*m_second);
    App().HintTimerExpired();
    ASSERT_TRUE(App().HintWindow()->IsShowing());
    ClickAt(*m_second, {25, 25});
    EXPECT_FALSE(App().HintWindow()->IsShowing());
}

TEST_F(HintsTest, SettableHideDelayIsTheHideTimersInterval)
{
    App().SetHintHideDelay(2500);
    MoveTo(*m_first);
    App().HintTimerExpired();
    EXPECT_EQ(App().HintTimerInterval(), 2500u);
    // The second expiry comes in hide mode and takes the hint away.
    App().HintTimerExpired();
    EXPECT_FALSE(App().HintWindow()->IsShowing());
    // The delay belongs to the shared application object and would otherwise reach later tests.
    App().SetHintHideDelay(TApp::DefaultHintHideDelay);
}

TEST_F(HintsTest, FrenchColonsAreBoundByANoBreakSpace)
{
    EXPECT_EQ(BindFrenchColons("Nom : valeur"), "Nom\u00A0: valeur");
    // Only the space before a colon is replaced. The ones after it stay ordinary, so a line can
    // still break there.
    EXPECT_EQ(BindFrenchColons("a :b : c"), "a\u00A0:b\u00A0: c");
    EXPECT_EQ(BindFrenchColons("sans"), "sans");
    m_first->SetHint("Largeur :");
    MoveTo(*m_first);
    App().HintTimerExpired();
    EXPECT_EQ(App().HintWindow()->Hint(), "Largeur\u00A0:");
}

TEST_F(HintsTest, ANarrowMaximumStillEndsAndKeepsEveryCharacter)
{
    THintWindow* window = nullptr;
    MoveTo(*m_first);
    App().HintTimerExpired();
    window = App().HintWindow();
    ASSERT_NE(window, nullptr);
    std::string text = "Anticonstitutionnellement long";
    // The text is passed by reference and comes back with its line breaks put in. Three pixels
    // force cuts inside words.
    const TRect r = window->CalcHintRect(3, text);
    EXPECT_GT(r.Height(), 0);
    std::string letters;
    // Spaces and line breaks are left out of the comparison, because the wrapping may change them.
    // The letters must match in number and order.
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n')
            letters += c;
    EXPECT_EQ(letters, "Anticonstitutionnellementlong") << "cut pieces keep each character once";

    std::string empty;
    // No width and no text: the call just has to return.
    EXPECT_NO_FATAL_FAILURE(window->CalcHintRect(0, empty));
}

} // namespace
} // namespace uitest
