/*
 * Checks helpers that depend on the screen, the main window or a device context, along with the
 * copying of memory blocks. Only the work-area test needs the user-interface fixture, because it
 * creates a form and makes it the main one; the others run on their own.
 */
#include "platform/system/SystemHelpers.h"
#include "host/window/Themes.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace uitest {

class SystemScreenUiTest : public UiTest {};

TEST_F(SystemScreenUiTest, TheWorkAreaIsThatOfTheMainWindowsScreen)
{
    const host::TRect primary =
        host::GetMonitorWorkArea({host::GetScreenRect().Left, host::GetScreenRect().Top});
    EXPECT_EQ(GetWorkArea(), primary) << "before the main window exists";
    TForm* main = NewForm(200, 150, 300, 200);
    App().SetMainForm(main);
    // The point is the centre of the form, 200 + 300 / 2 and 150 + 200 / 2, so the screen holding
    // the middle of the window decides.
    EXPECT_EQ(GetWorkArea(), host::GetMonitorWorkArea({350, 250}));
    App().SetMainForm(nullptr);
    const host::TRect screen = host::GetScreenRect();
    // The taskbar height is what the work area lacks of the full screen height, and it may be
    // zero.
    EXPECT_EQ(TaskbarHeight(), (screen.Bottom - screen.Top) - (primary.Bottom - primary.Top));
    EXPECT_GE(TaskbarHeight(), 0);
}

TEST(SystemScreenTest, WindowsHaveNoPaddedBorder)
{
    // The desktop's window manager draws the frame outside the window, also with the styles on; the styles'
    // other sizes (the caption) are no answer for it.
    EXPECT_EQ(host::LoadThemeLibrary()->GetThemeSysSize(0, 92), 0);
    EXPECT_EQ(ThemePaddedBorder(), 0);
}

TEST(SystemScreenTest, ACharactersAdvanceIsItsWholeWidth)
{
    graphics::TCanvas canvas;
    canvas.SetHandle(&graphics::ScreenDC());
    canvas.Font().SetName("Liberation Sans");
    canvas.Font().SetHeight(-20);
    for (char16_t c : {u'W', u'i', u' ', u'é'}) {
        SCOPED_TRACE(int(c));
        const int32_t width = canvas.TextWidthW(std::u16string_view(&c, 1));
        // A space draws nothing, so a width above zero shows that the advance is measured and not
        // the visible shape.
        EXPECT_GT(width, 0);
        EXPECT_EQ(GetCharAdvance(canvas.Handle(), c), width);
    }
    // The canvas only borrowed the screen's context, so it lets go of it before it is destroyed.
    canvas.SetHandle(nullptr);
    EXPECT_EQ(GetCharAdvance(nullptr, U'W'), 0);
}

TEST(SystemScreenTest, MemoryBlocksCopyEveryByte)
{
    const char bytes[] = {'a', 0, 'b', 0};
    // The size is passed explicitly because the zero at index 1 would end a C string after one
    // byte instead of four.
    const std::string block = CopyToGlobalMemory(bytes, sizeof bytes);
    EXPECT_EQ(block, std::string(bytes, sizeof bytes)) << "zeros inside are kept";
    EXPECT_EQ(DuplicateGlobalMemory(block), block);
    // A null source gives an empty block even though a size of 12 is asked for.
    EXPECT_TRUE(CopyToGlobalMemory(nullptr, 12).empty());
}

} // namespace uitest
