/*
 * Builds the demo form from its stored layout, shows it, and checks captions, sizes and painted
 * pixels before and after a synthetic click on the swatch. The window is grabbed once on each side
 * of the click, so the pixel check first expects red and then the green that the counted click
 * leaves.
 */
#include "tests/platform/demo/DemoForm.h"

#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/window/Paint.h"
#include "tests/platform/demo/DemoChecks.h"
#include "tests/platform/ui/UiTestSupport.h"
using namespace graphics;
using namespace platform;

using namespace host;

namespace uitest {
namespace {

class DemoFormTest : public UiTest {};

TEST_F(DemoFormTest, StoredLayoutShowsAndAnswersSyntheticInput)
{
    demo::RegisterDemo();
    auto* form = new demo::TDemoForm(m_owner.get());
    ASSERT_TRUE(form->LayoutStatus.IsOk()) << form->LayoutStatus.Error().Message;
    ASSERT_TRUE(form->TopPanel() && form->Title() && form->Swatch());
    EXPECT_EQ(form->Caption(), "Démonstration de Corvalen");
    EXPECT_EQ(form->Title()->Caption(), "Bonjour, écrivains");
    EXPECT_EQ(form->Title()->Parent(), form->TopPanel());

    form->Show();
    Pump();
    EXPECT_EQ(form->ClientWidth(), 320);
    EXPECT_EQ(form->TopPanel()->BoundsRect(), (TRect{0, 0, 320, 60})) << "aligned to the top";

    auto image = GrabWindow(form->Handle());
    ASSERT_EQ(image->Width(), 320);
    demo::ExpectDemoLooks(*image, Rgb(255, 0, 0));

    // SendMouseInput is given no window, so the point 40, 40 inside the swatch is first turned
    // into screen coordinates.
    const TPoint centre = form->Swatch()->ClientToScreen({40, 40});
    SendMouseInput(TPointerAction::Press, TPointerButton::Left, centre);
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, centre);
    Pump();
    EXPECT_EQ(form->SwatchClicks, 1);
    image = GrabWindow(form->Handle());
    demo::ExpectDemoLooks(*image, Rgb(0, 192, 0));
}

} // namespace
} // namespace uitest
