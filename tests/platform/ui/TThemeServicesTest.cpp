/*
 * Checks when theme data is opened, closed and drawn, and how element numbers turn into parts and
 * states. Most of the tests that draw or switch styles use a fake library whose functions count
 * their calls, so they need no window or desktop style. The last test uses the library of the
 * running desktop, draws into an image and looks at the pixels.
 */
#include "platform/ui/TThemeServices.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "tests/platform/ui/UiTestSupport.h"
using namespace graphics;
using namespace platform;

using namespace host;

namespace uitest {
namespace {

/// A styles library that counts what is asked of it.
struct TFakeLibrary {
    // The counters and the switch are static because the library's functions capture nothing and
    // have to reach them from any test. They are shared between tests, so Make resets them.
    static inline int Opens = 0, Closes = 0, Draws = 0;
    static inline bool Active = true;
    static host::TThemeLibrary Make()
    {
        Opens = Closes = Draws = 0;
        Active = true;
        host::TThemeLibrary l;
        l.OpenThemeData = [](THwnd, std::u16string_view) -> THTheme {
            // The number of the opening serves as the handle: the first is 1, so a handle is never
            // 0, the value GetTheme gives when there is no library.
            return THTheme(++Opens);
        };
        l.CloseThemeData = [](THTheme) -> int32_t {
            ++Closes;
            return 0;
        };
        l.DrawThemeBackground = [](THTheme, TDeviceContext*, int32_t, int32_t, const TRect&,
                                   const TRect*) -> int32_t {
            ++Draws;
            return 0;
        };
        // Reads the switch at each call, so a test can change it after the library has been made.
        l.IsThemeActive = [] {
            return Active;
        };
        return l;
    }
};

// With a null library the questions are answered with false, the theme handle is 0 and drawing
// returns -1, even though no device context is passed.
TEST(TThemeServicesTest, WithoutTheLibraryThemesAreOffAndNothingIsCalled)
{
    TThemeServices services(nullptr);
    EXPECT_FALSE(services.Available());
    EXPECT_FALSE(services.GetThemesEnabled());
    EXPECT_EQ(services.GetTheme(0), 0u);
    EXPECT_EQ(services.DrawElement(nullptr, {0, 1, 1}, {0, 0, 1, 1}), -1);
}

TEST(TThemeServicesTest, StylesSwitchedOffTakeEffectAtTheNextThemeChange)
{
    host::TThemeLibrary library = TFakeLibrary::Make();
    // Has to follow Make, which sets the switch to true, and to precede the constructor below, so
    // that the services start with styles off.
    TFakeLibrary::Active = false;
    TThemeServices services(&library);
    EXPECT_TRUE(services.Available());
    EXPECT_FALSE(services.GetThemesEnabled());
    EXPECT_EQ(TFakeLibrary::Opens, 0);
    TFakeLibrary::Active = true;
    // The answer is remembered, not asked for anew, so turning the library's switch has no effect
    // until UpdateThemes.
    EXPECT_FALSE(services.GetThemesEnabled()) << "not before the theme change";
    int changes = 0;
    services.OnThemeChange = [&](TThemeServices*) {
        ++changes;
    };
    services.UpdateThemes();
    EXPECT_TRUE(services.GetThemesEnabled());
    EXPECT_EQ(changes, 1);
}

// Data is opened when needed and kept until a theme change. The first drawing brings the openings
// to 2, UpdateThemes closes both, and the second drawing adds just one, since it needs the toolbar
// data alone.
TEST(TThemeServicesTest, AThemeChangeClosesTheDataAndTheNextDrawingReopensIt)
{
    host::TThemeLibrary library = TFakeLibrary::Make();
    TThemeServices services(&library);
    ASSERT_TRUE(services.GetThemesEnabled());
    services.DrawElement(nullptr, services.GetToolbarDetails(2), {0, 0, 10, 10});
    EXPECT_EQ(TFakeLibrary::Opens, 2) << "button data, then toolbar data";
    services.UpdateThemes();
    EXPECT_EQ(TFakeLibrary::Closes, 2);
    services.DrawElement(nullptr, services.GetToolbarDetails(2), {0, 0, 10, 10});
    EXPECT_EQ(TFakeLibrary::Opens, 3);
    EXPECT_EQ(TFakeLibrary::Draws, 2);
}

TEST(TThemeServicesTest, ButtonAndToolbarElementsMapToPartsAndStates)
{
    struct TCase {
        int32_t Element;
        TThemedElementDetails Details;
    };
    // Shows the ends of each run of numbers. Elements 1 to 5 give part 1 with the same state, 6 to
    // 13 give part 2 with the number less 5, 14 to 21 part 3 less 13, and 22 and 23 part 4 less
    // 21. So 13 is part 2, state 8. The numbers 0 and 24 lie outside the runs and give zeros.
    const TCase buttons[] = {
        {0, {0, 0, 0}},  {1, {0, 1, 1}},  {5, {0, 1, 5}},  {6, {0, 2, 1}},  {13, {0, 2, 8}},
        {14, {0, 3, 1}}, {21, {0, 3, 8}}, {22, {0, 4, 1}}, {23, {0, 4, 2}}, {24, {0, 0, 0}},
    };
    for (const TCase& c : buttons) {
        SCOPED_TRACE(c.Element);
        EXPECT_EQ(TThemeServices::GetButtonDetails(c.Element), c.Details);
    }
    EXPECT_EQ(TThemeServices::GetToolbarDetails(3), (TThemedElementDetails{3, 1, 3}));
    EXPECT_EQ(TThemeServices::GetToolbarDetails(7), (TThemedElementDetails{3, 0, 8}));
}

TEST(TThemeServicesTest, DesktopStylesDrawAButtonAndAClassicFallbackIsPossible)
{
    // This test has no UiTest fixture, so it starts the control framework itself before using the
    // shared theme services.
    InitControlFramework();
    TThemeServices services(host::LoadThemeLibrary());
    ASSERT_TRUE(services.GetThemesEnabled());
    TDibSection image(60, 30);
    TDeviceContext dc(&image);
    TGdiBrush white{Rgb(255, 255, 255), false};
    dc.FillRect({0, 0, 60, 30}, &white);
    EXPECT_EQ(services.DrawElement(&dc, TThemeServices::GetButtonDetails(1), {5, 5, 55, 25}), 0);
    int changed = 0;
    // Counts the pixels that are no longer white. The button's rectangle holds 50 * 20 = 1000, so
    // more than 100 means real drawing without depending on how the style looks.
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 60; ++x)
            changed += dc.GetPixel(x, y) != Rgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(changed, 100) << "the push button was drawn";
    EXPECT_EQ(dc.GetPixel(1, 1), Rgb(255, 255, 255)) << "nothing outside its rectangle";

    // From here the program's shared services are asked, not the local object. The styles are
    // switched on again because the setting reaches beyond this test.
    SetVisualStylesEnabled(false);
    EXPECT_FALSE(ThemeServices().GetThemesEnabled()) << "the theme change reached the program";
    SetVisualStylesEnabled(true);
    EXPECT_TRUE(ThemeServices().GetThemesEnabled());
}

} // namespace
} // namespace uitest
