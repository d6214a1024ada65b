/*
 * Checks command bars from the tint of single pixels up to bars living in windows. The fixture
 * builds a bar on a form, finds items through its layout and aims the mouse at them; the painting
 * tests then force a repaint, grab the window and read pixels back. Overflow tests mostly feed
 * TrackOverflow with made-up, rising times and screen points, so opening and closing do not depend
 * on the speed of the machine. The colour mode, the mouse tool and the menu tracker are shared
 * beyond one bar, so a test that changes one puts it back before it ends.
 */
#include "shell/bars/BarNameLabel.h"
#include "shell/bars/BarSidePlaces.h"
#include "shell/bars/ButtonTint.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TExtCommandBarForm.h"
#include "shell/bars/ToolbarImages.h"
#include "shell/commands/TCommandManager.h"

#include "host/base/TickClock.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"
#include "platform/controls/TAdvComboBox.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/ColorModes.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using platform::TCommandId;

using namespace shell;

// The table goes through TintButtonPixels one pixel at a time, which suffices for looks that do
// not depend on position. The striped mixed look does, so it gets a row of its own. Results are
// whole numbers with fractions dropped: black lightened by 3/10 is 255 * 3 / 10 = 76, or 0x4C.
TEST(ButtonTintTest, PixelsTakeTheTintOfTheirState)
{
    struct TCase {
        const char* Name;
        TPixel In;
        TButtonLook Look;
        TPixel Out;
    };
    TButtonLook enabled;
    TButtonLook disabled;
    disabled.Enabled = disabled.LooksEnabled = false;
    TButtonLook checked;
    checked.Checked = TChecked::Yes;
    // Copied from the disabled look so that both effects apply to the same pixel. The expected
    // 0xC4C4C4 has three equal channels, which shows that the blue tint is greyed and does not
    // survive.
    TButtonLook checkedDisabled = disabled;
    checkedDisabled.Checked = TChecked::Yes;
    TButtonLook hot;
    hot.Brightness = 4;
    hot.Frameless = hot.Hot = true;
    // Starts from the hot look, so it keeps brightness 4 and the missing frame; the Pressed flag
    // alone turns the result for 0x909090 from 0xA0A0A0 into 0x595959.
    TButtonLook pressed = hot;
    pressed.Pressed = true;
    TButtonLook grey;
    grey.Brightness = 4;
    grey.InterfaceColor = 0x808080;
    const TCase cases[] = {
        {"white stays white", 0xFFFFFF, enabled, 0xFFFFFF},
        {"black lightened by 3/10 at brightness 1", 0x000000, enabled, 0x4C4C4C},
        {"disabled: lightened by 6/10, grey", 0x000000, disabled, 0x999999},
        {"checked white is the blue tint", 0xFFFFFF, checked, 0xC8DFF7},
        {"checked and disabled: darker, then grey", 0xFFFFFF, checkedDisabled, 0xC4C4C4},
        {"hot without a frame: raised by 10/9", 0x909090, hot, 0xA0A0A0},
        {"pressed without a frame", 0x909090, pressed, 0x595959},
        {"blended towards a grey interface", 0xFFFFFF, grey, 0xC0C0C0},
    };
    for (const TCase& c : cases) {
        TPixel pixel = c.In;
        // A span of one pixel with a row width of 1. TPixel has red in the high byte, unlike the
        // 0x00BBGGRR colours that PixelToColor returns in the window tests below.
        TintButtonPixels({&pixel, 1}, 1, c.Look);
        EXPECT_EQ(pixel, c.Out) << c.Name;
    }
    // Mixed: diagonal stripes two pixels wide.
    TButtonLook mixed;
    mixed.Checked = TChecked::Mixed;
    std::vector<TPixel> row(4, 0xFFFFFF);
    // The width of 4 makes this a single row. The stripes start tinted at the left edge: two
    // pixels of the checked tint, then two untouched white ones.
    TintButtonPixels(row, 4, mixed);
    EXPECT_EQ(row, (std::vector<TPixel>{0xC8DFF7, 0xC8DFF7, 0xFFFFFF, 0xFFFFFF}));
    EXPECT_EQ(BarFaceColor(0xF0F0F0), 0xFEFEFEu);
    EXPECT_EQ(BarFaceColor(0xFFFFFF), 0xFFFFFFu);
}

// Three kinds of button are told apart by two functions. Paste has a menu but a click on it does
// not open it, so it is a split button; ChangeCase opens its menu on the click itself; Bold has
// none and gives an empty name.
TEST(CommandBarMenusTest, SplitAndMenuButtonsKnowTheirMenus)
{
    EXPECT_EQ(DropDownMenuName(Id(TCommandId::EditPaste)), "PASTEOPTIONS");
    EXPECT_EQ(DropDownMenuName(Id(TCommandId::ChangeCase)), "CASE");
    EXPECT_EQ(DropDownMenuName(Id(TCommandId::Bold)), "");
    EXPECT_TRUE(OpensMenuOnClick(Id(TCommandId::ChangeCase)));
    EXPECT_FALSE(OpensMenuOnClick(Id(TCommandId::EditPaste)));
}

// Gives the tests a bar with a window and ways to find its items. Items are looked up by command
// and not by position, because a split button takes two entries in the layout and commands that do
// not fit are absent from it.
class CommandBarTest : public uitest::UiTest {
protected:
    // Makes a one-row bar on a form 40 pixels wider than the bar's room. The bar is created with
    // m_owner as its owner, so the tests never delete it. The parent is set before FillCommands.
    TCommandBar* NewBar(std::span<const int32_t> commands, int32_t width = 600)
    {
        auto* bar = new TCommandBar(m_owner.get(), 1);
        bar->SetParent(NewForm(100, 100, width + 40, 200));
        bar->FillCommands(commands, GetButtonMetrics(TButtonSize::Normal, true, 96), 1, width, true);
        return bar;
    }
    // Returns the first match, so with a repeated command the later copies are not reachable. The
    // main part and the arrow part of a split button share one command and differ in IsArrowPart.
    // The result is -1 when the command is not in the layout, and must be checked or known to be
    // present before it serves as an index.
    static int32_t ItemOf(const TCommandBar& bar, int32_t command, bool arrow = false)
    {
        for (size_t i = 0; i < bar.Layout().Items.size(); ++i)
            if (bar.Layout().Items[i].Command == command && bar.Layout().Items[i].IsArrowPart == arrow)
                return int32_t(i);
        return -1;
    }
    // Client coordinates of the bar, not screen ones; the hover test converts them with
    // ClientToScreen before sending mouse input. The item must be a valid index, since a negative
    // one turns into a huge size_t.
    static host::TPoint Centre(const TCommandBar& bar, int32_t item)
    {
        const TBarItemPlace& place = bar.Layout().Items[size_t(item)];
        return {place.Left + place.Width / 2, place.Top + place.Height / 2};
    }
};

TEST_F(CommandBarTest, ButtonsShowTheirPicturesAndACheckedButtonItsTint)
{
    const int32_t commands[] = {Id(TCommandId::Bold), Id(TCommandId::Italic), SeparatorCommand,
                                Id(TCommandId::EditPaste)};
    TCommandBar* bar = NewBar(commands);
    ASSERT_TRUE(bar->HasWindow());
    const int32_t bold = ItemOf(*bar, Id(TCommandId::Bold)), paste = ItemOf(*bar, Id(TCommandId::EditPaste));
    ASSERT_GE(bold, 0);
    ASSERT_GE(ItemOf(*bar, Id(TCommandId::EditPaste), true), 0) << "the paste button has its arrow part";
    bar->SetItemState(size_t(bold), {true, TChecked::Yes});
    // Paints at once. The grab reads what the window shows, so without this it could miss the
    // state set just before.
    host::UpdateWindow(bar->Handle());
    const auto shown = host::GrabWindow(bar->Handle());
    ASSERT_NE(shown, nullptr);
    // Dark ink in the middle of each picture; the checked button's corner carries the blue tint.
    auto darkest = [&](int32_t item) {
        // The inset of 4 pixels keeps the frame and the edge out of the search, so a low result
        // can only come from the picture. Only the low byte, red, is compared, which is enough for
        // dark ink.
        const TBarItemPlace& place = bar->Layout().Items[size_t(item)];
        uint32_t least = 255;
        for (int32_t y = place.Top + 4; y < place.Top + place.Height - 4; ++y)
            for (int32_t x = place.Left + 4; x < place.Left + place.Width - 4; ++x)
                least = std::min(least, host::PixelToColor(shown->Row(y)[x]) & 0xFF);
        return least;
    };
    EXPECT_LT(darkest(bold), 0x80u);
    EXPECT_LT(darkest(paste), 0x80u);
    const TBarItemPlace& place = bar->Layout().Items[size_t(bold)];
    // One pixel in from the corner lies inside the frame but outside the picture, so the plain
    // tint can be read there. Red goes from 200 towards 240 by 40 / 17, a little over 2, giving
    // 202; blue is only 7 away from 240, moves by less than half a step and stays 0xF7.
    const uint32_t corner = host::PixelToColor(shown->Row(place.Top + 1)[place.Left + 1]);
    // The checked tint 200, 223, 247, blended 1/17 towards the light interface colour 240.
    EXPECT_EQ(corner & 0xFF, 202u) << std::hex << corner << ": red (0x00BBGGRR)";
    EXPECT_EQ(corner >> 16 & 0xFF, 0xF7u);
}

TEST_F(CommandBarTest, ButtonsShowTheirColourBarsTheirStateFramesAndTheFormatPaintersMarks)
{
    const int32_t commands[] = {Id(TCommandId::Highlighting), Id(TCommandId::FontColourMode),
                                Id(TCommandId::Bold), Id(TCommandId::Italic)};
    TCommandBar* bar = NewBar(commands);
    const int32_t bold = ItemOf(*bar, Id(TCommandId::Bold)), italic = ItemOf(*bar, Id(TCommandId::Italic));
    bar->SetItemState(size_t(bold), {true, TChecked::Yes});
    // Repaints and grabs anew on every call, so a reading follows the latest Invalidate.
    // Coordinates are client ones and the result is 0x00BBGGRR: 0x0000FF is red and 0x00FFFF
    // yellow.
    auto pixel = [&](int32_t x, int32_t y) {
        host::UpdateWindow(bar->Handle());
        const auto shown = host::GrabWindow(bar->Handle());
        return host::PixelToColor(shown->Row(y)[x]) & 0xFFFFFF;
    };
    // The colour bar sits from 2/24 to 22/24 of the picture's width and 18/24 to 22/24 of its height.
    auto colourBarMiddle = [&](int32_t command) {
        const TBarItemPlace& place = bar->Layout().Items[size_t(ItemOf(*bar, command))];
        // The picture is a centred square no larger than the item, so a small item shrinks it. The
        // probe sits at 20/24 of its height, halfway between 18/24 and 22/24; for a picture of 24
        // pixels that is 20 pixels below its top.
        const int32_t image = std::min({place.Width, place.Height, bar->Metrics().ImageSize});
        const int32_t left = place.Left + (place.Width - image) / 2,
                      top = place.Top + (place.Height - image) / 2;
        return host::TPoint{left + image / 2, top + image * 20 / 24};
    };
    const host::TPoint font = colourBarMiddle(Id(TCommandId::FontColourMode)),
                       highlight = colourBarMiddle(Id(TCommandId::Highlighting));
    EXPECT_EQ(pixel(font.X, font.Y), 0x0000FFu) << "the last font colour, red at first";
    EXPECT_EQ(pixel(highlight.X, highlight.Y), 0x00FFFFu) << "the last highlight, yellow at first";

    const TBarItemPlace& boldPlace = bar->Layout().Items[size_t(bold)];
    const TBarItemPlace& italicPlace = bar->Layout().Items[size_t(italic)];
    EXPECT_EQ(pixel(boldPlace.Left, boldPlace.Top), 0xB0B0B0u) << "a checked button's grey frame";
    EXPECT_NE(pixel(italicPlace.Left, italicPlace.Top), 0xB0B0B0u);
    EXPECT_NE(pixel(italicPlace.Left, italicPlace.Top), 0x0000FFu);

    // Bold is among the formats the painter carries: a double red frame.
    GetCommandManager().SetMouseTool(TMouseTool::FormatPainter);
    bar->Invalidate();
    // The same corner pixel was grey a moment ago, so the painter's frame wins over the checked
    // one. Red at offsets 0 and 2 with another colour at 1 is what makes the frame double.
    EXPECT_EQ(pixel(boldPlace.Left, boldPlace.Top), 0x0000FFu);
    EXPECT_EQ(pixel(boldPlace.Left + 2, boldPlace.Top + 2), 0x0000FFu);
    EXPECT_NE(pixel(boldPlace.Left + 1, boldPlace.Top + 1), 0x0000FFu);
    // The command manager outlives this bar. With the painter still chosen, the red frames would
    // also show in later tests that read a button's corner.
    GetCommandManager().SetMouseTool(TMouseTool::Normal);

    // While customising the colour bars go.
    bar->Customising = true;
    bar->Invalidate();
    EXPECT_NE(pixel(font.X, font.Y), 0x0000FFu);
}

TEST_F(CommandBarTest, InTheDarkColourModeTheBarIsDarkAndThePicturesInkShowsLight)
{
    const int32_t commands[] = {Id(TCommandId::Bold)};
    // Puts mode 0 back from a destructor, so the light colours return on every way out of the
    // test, including an early one.
    struct TModeBack {
        ~TModeBack() { platform::SelectColorMode(0); }
    } back;
    auto look = [&](int mode) {
        // The mode is chosen before the bar is made, and each call makes a new bar, so the two
        // readings share no painted state.
        platform::SelectColorMode(mode);
        TCommandBar* bar = NewBar(commands);
        host::UpdateWindow(bar->Handle());
        const auto shown = host::GrabWindow(bar->Handle());
        const host::TRect client = bar->GetClientRect();
        // The face is read near the right edge at half height, away from the button at the start
        // of the bar.
        const uint32_t face = host::PixelToColor(shown->Row(client.Bottom / 2)[client.Right - 3]) & 0xFFFFFF;
        const TBarItemPlace& place = bar->Layout().Items[size_t(ItemOf(*bar, Id(TCommandId::Bold)))];
        // Both start at the opposite end of the range, so the first pixel replaces them. As
        // before, only red is compared, and the inset of 3 leaves the frame out.
        uint32_t lightest = 0, darkest = 255;
        for (int32_t y = place.Top + 3; y < place.Top + place.Height - 3; ++y)
            for (int32_t x = place.Left + 3; x < place.Left + place.Width - 3; ++x) {
                lightest = std::max(lightest, host::PixelToColor(shown->Row(y)[x]) & 0xFF);
                darkest = std::min(darkest, host::PixelToColor(shown->Row(y)[x]) & 0xFF);
            }
        return std::tuple{face, lightest, darkest};
    };
    const auto [lightFace, lightLightest, lightDarkest] = look(0);
    EXPECT_GT(lightFace & 0xFF, 0xF0u);
    EXPECT_LT(lightDarkest, 0x80u) << "dark ink on a light face";
    const auto [darkFace, darkLightest, darkDarkest] = look(1);
    for (int shift : {0, 8, 16})
        EXPECT_LE(darkFace >> shift & 0xFF, 80u) << std::hex << darkFace;
    EXPECT_GT(darkLightest, 0xB0u) << "the ink shows light on the dark face";
    // The margin of 4 allows for small differences in shade between the button's background and
    // the face of the bar. Ink left dark would fall well below it.
    EXPECT_GE(darkDarkest, (darkFace & 0xFF) - 4) << "nothing darker than the face";
}

TEST_F(CommandBarTest, HoveringShowsTheRichHintAfterTheDelayOfTheHintStyle)
{
    const int32_t commands[] = {Id(TCommandId::Bold), Id(TCommandId::Italic)};
    TCommandBar* bar = NewBar(commands);
    bar->HintStyle = THintStyle::Detailed;
    // The hover starts between these two readings of the clock, however slow the machine.
    const int64_t beforeMove = int64_t(host::TickCount64());
    // Input is given in screen coordinates and only takes effect once Pump has handled the
    // messages, so Pump must come before the first Tick.
    host::SendMouseInput(host::TPointerAction::Move, host::TPointerButton::None,
                         bar->ClientToScreen(Centre(*bar, ItemOf(*bar, Id(TCommandId::Bold)))));
    Pump();
    // The hover cannot have started before beforeMove, so at most 100 ms have passed by this tick
    // and the hint must stay away.
    bar->Tick(beforeMove + 100);
    EXPECT_FALSE(bar->IsRichHintShown());
    // The clock is read again after the hover has begun, so at least 600 ms have passed here even
    // if the machine was slow in between.
    bar->Tick(int64_t(host::TickCount64()) + 600);
    EXPECT_TRUE(bar->IsRichHintShown()) << "\"Gras\" after 600 ms";
}

TEST_F(CommandBarTest, TheArrowOfPasteDropsItsMenu)
{
    const int32_t commands[] = {Id(TCommandId::EditCut), Id(TCommandId::EditCopy), Id(TCommandId::EditPaste)};
    TCommandBar* bar = NewBar(commands);
    std::vector<int32_t> shown;
    // The tracker stands in for the display of the menu, which would otherwise wait for the user.
    // It records the Tag of each item, which holds the item's command.
    TCommandBar::SetMenuTracker([&shown](platform::TPopupMenu& menu, host::TPoint) {
        for (int32_t i = 0; i < menu.Items()->GetCount(); ++i)
            shown.push_back(int32_t(menu.Items()->GetItem(i)->Tag()));
    });
    ClickAt(*bar, Centre(*bar, ItemOf(*bar, Id(TCommandId::EditPaste), true)));
    // The tracker is static and captures a local vector by reference, so it has to go before the
    // test returns. Doing this ahead of the ASSERT covers the failing case too.
    TCommandBar::SetMenuTracker(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), TCommandId::EditPastePlain);
}

TEST_F(CommandBarTest, TheBandShowsTheDefaultBarsWithTheHelpBarAtItsRightEnd)
{
    auto* band = new TCommandBarBand(m_owner.get());
    band->SetParent(NewForm(0, 0, 1920, 300));
    const TToolbarSettings settings(TToolbarStyle::Banded, TBarScreen{});
    // The bars are filled for 1900 pixels while the form is 1920 wide. The band must still take
    // the full width, and the help bar must end at that edge and not at 1900.
    band->Fill(settings, TCommandBarBand::DefaultVisibleMask(settings), 1900);
    EXPECT_EQ(band->Width(), 1920) << "the band spans its window";
    EXPECT_TRUE(band->Bar(0)->Visible());
    EXPECT_FALSE(band->Bar(12)->Visible()) << "contextual bars are not shown by default";
    const TCommandBar& help = *band->Bar(HelpBarIndex);
    ASSERT_TRUE(help.Visible());
    EXPECT_EQ(help.Left() + help.Width(), band->Width());
    EXPECT_GT(band->Height(), 0);
}

TEST_F(CommandBarTest, ItemsThatDoNotFitShowInTheOverflowWindowWhileTheMouseStaysNear)
{
    std::vector<int32_t> commands;
    // Alternating commands keep neighbouring buttons different. Thirty of them against two rows of
    // ten leave exactly ten for the overflow bar.
    for (int32_t i = 0; i < 30; ++i)
        commands.push_back(i % 2 ? Id(TCommandId::Bold) : Id(TCommandId::Italic));
    const TButtonMetrics metrics = GetButtonMetrics(TButtonSize::Normal, true, 96);
    auto* bar = new TCommandBar(m_owner.get(), 2);
    bar->SetParent(NewForm(100, 100, 400, 200));
    // Two rows with room for ten buttons each.
    bar->FillCommands(commands, metrics, 2, 330, true);
    ASSERT_EQ(bar->Layout().Items.size(), 20u);
    EXPECT_EQ(bar->Layout().RowsUsed, 2);
    ASSERT_NE(bar->OverflowBar(), nullptr);
    EXPECT_EQ(bar->OverflowBar()->Layout().Items.size(), 10u);
    EXPECT_TRUE(bar->OverflowBar()->IsOverflowBar());

    // Both points are client positions turned into screen ones, the form TrackOverflow takes. The
    // second lies far below the bar and its overflow window.
    const host::TPoint over = bar->ClientToScreen({100, 20});
    const host::TPoint away = bar->ClientToScreen({100, 600});
    struct TStep {
        int64_t Ms;
        bool Over;
        bool Shown;
        const char* Why;
    };
    // The return at 1300 must restart the wait. At 1350 the first leave is already 250 ms old, the
    // same span that closes the window at 1600, yet the window has to stay open because the mouse
    // was back in between.
    const TStep steps[] = {
        {1000, true, false, "the first tick over the bar notes the time"},
        {1050, true, true, "the next one opens the window"},
        {1100, false, true, "the mouse leaves"},
        {1250, false, true, "150 ms away keeps it open"},
        {1300, true, true, "the mouse comes back"},
        {1350, false, true, "and leaves again"},
        {1600, false, false, "250 ms away closes it"},
    };
    for (const TStep& step : steps) {
        bar->TrackOverflow(step.Ms, step.Over ? over : away);
        EXPECT_EQ(bar->IsOverflowShown(), step.Shown) << step.Ms << ": " << step.Why;
    }

    // The close at 1600 also ends the earlier hover, so opening takes two ticks over the bar
    // again.
    bar->TrackOverflow(2000, over);
    bar->TrackOverflow(2050, over);
    ASSERT_TRUE(bar->IsOverflowShown());
    host::TRect barRect, overflowRect;
    host::GetWindowRect(bar->Handle(), barRect);
    host::GetWindowRect(bar->OverflowForm()->Handle(), overflowRect);
    // The window lines up with the bar on both sides and starts exactly at its bottom edge, with
    // no gap for the pointer to cross on its way down.
    EXPECT_EQ(overflowRect.Left, barRect.Left);
    EXPECT_EQ(overflowRect.Top, barRect.Bottom) << "joined below the bar";
    EXPECT_EQ(overflowRect.Width(), barRect.Width());
    EXPECT_GT(overflowRect.Height(), 0);
    // The window shows the pictures of its buttons.
    Pump();
    bar->OverflowBar()->Invalidate();
    host::UpdateWindow(bar->OverflowBar()->Handle());
    const auto shown = host::GrabWindow(bar->OverflowBar()->Handle());
    ASSERT_NE(shown, nullptr);
    int32_t darkPixels = 0;
    for (int32_t y = 0; y < shown->Height(); ++y)
        for (int32_t x = 0; x < shown->Width(); ++x)
            darkPixels += (host::PixelToColor(shown->Row(y)[x]) & 0xFF) < 0x80;
    EXPECT_GT(darkPixels, 50);

    // A shorter list fits: the overflow window is emptied and closed.
    bar->FillCommands(std::span<const int32_t>(commands).first(12), metrics, 2, 330, true);
    // Twelve commands fit into the twenty places. The overflow bar itself still exists afterwards,
    // merely without items, so it can still be asked for its layout.
    EXPECT_TRUE(bar->OverflowBar()->Layout().Items.empty());
    EXPECT_FALSE(bar->IsOverflowShown());
}

TEST_F(CommandBarTest, TheOverflowWindowClosesWhenAnotherWindowIsActiveAndOpensOnlyOverTheActiveOne)
{
    std::vector<int32_t> commands(30, Id(TCommandId::Bold));
    auto* bar = new TCommandBar(m_owner.get(), 2);
    platform::TForm* form = NewForm(100, 100, 400, 200);
    bar->SetParent(form);
    bar->FillCommands(commands, GetButtonMetrics(TButtonSize::Normal, true, 96), 1, 330, true);
    const host::TPoint over = bar->ClientToScreen({100, 10});
    // Opening depends on the bar's own form being the active window, so this must come before the
    // two ticks.
    host::SetActiveWindow(form->Handle());
    bar->TrackOverflow(1000, over);
    bar->TrackOverflow(1050, over);
    ASSERT_TRUE(bar->IsOverflowShown());

    // Another window of the program takes the activation (the help window, a dialog): the window
    // closes at once, though the pointer stays over the bar, and does not open again meanwhile.
    platform::TForm* other = NewForm(600, 100, 300, 200);
    host::SetActiveWindow(other->Handle());
    // Only 50 ms after the last tick and with the pointer still over the bar: losing the
    // activation skips the 250 ms that a leaving mouse is granted.
    bar->TrackOverflow(1100, over);
    EXPECT_FALSE(bar->IsOverflowShown());
    // Two ticks over the bar are what normally opens the window, so one alone would prove nothing
    // here.
    bar->TrackOverflow(1150, over);
    bar->TrackOverflow(1200, over);
    EXPECT_FALSE(bar->IsOverflowShown());
    // A modal window disables the bar's window: the same.
    host::SetActiveWindow(form->Handle());
    bar->TrackOverflow(1250, over);
    bar->TrackOverflow(1300, over);
    ASSERT_TRUE(bar->IsOverflowShown());
    host::EnableWindow(form->Handle(), false);
    bar->TrackOverflow(1350, over);
    EXPECT_FALSE(bar->IsOverflowShown());
    // Enabled again so that the form is not left disabled when the fixture takes it down.
    host::EnableWindow(form->Handle(), true);
}

TEST_F(CommandBarTest, TheBarsNameShowsInALabelJoinedBelowItsOverflowWindowWhichItKeepsOpen)
{
    std::vector<int32_t> commands(30, Id(TCommandId::Bold));
    auto* bar = new TCommandBar(m_owner.get(), 20);
    bar->SetParent(NewForm(100, 100, 400, 200));
    bar->FillCommands(commands, GetButtonMetrics(TButtonSize::Normal, true, 96), 1, 330, true);
    // The name is set before the first tick, since the label comes up together with the overflow
    // window.
    bar->Name = u"Images";
    const host::TPoint over = bar->ClientToScreen({100, 10});
    bar->TrackOverflow(1000, over);
    bar->TrackOverflow(1050, over);
    ASSERT_TRUE(bar->IsOverflowShown());
    // The label is fetched from the class and not from the bar, so IsShowingFor is needed to tell
    // whose name it shows. The pointer is used again after the label has closed: closing hides it
    // and does not destroy it.
    TCommandBarCatHintWindow* label = TCommandBarCatHintWindow::Existing();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->IsShowingFor(*bar));
    EXPECT_EQ(label->Text(), u"Images") << "no document: the name alone";
    host::TRect overflowRect;
    host::GetWindowRect(bar->OverflowForm()->Handle(), overflowRect);
    const host::TRect labelRect = label->ScreenRect();
    EXPECT_EQ(labelRect.Left, overflowRect.Left);
    EXPECT_EQ(labelRect.Top, overflowRect.Bottom) << "joined below the overflow window";
    EXPECT_GE(labelRect.Width(), overflowRect.Width());
    EXPECT_GT(labelRect.Height(), 8);

    // The pointer resting on the label keeps the overflow window open; leaving both closes both.
    const host::TPoint onLabel{labelRect.Left + 5, labelRect.Top + labelRect.Height() / 2};
    // These two ticks are 300 ms apart, longer than the 250 ms that closes the window, so the
    // label must count as being near the bar.
    bar->TrackOverflow(1100, onLabel);
    bar->TrackOverflow(1400, onLabel);
    EXPECT_TRUE(bar->IsOverflowShown());
    const host::TPoint away = bar->ClientToScreen({100, 800});
    // The first tick away starts the wait and the second, 250 ms later, ends it for both windows.
    bar->TrackOverflow(1450, away);
    bar->TrackOverflow(1700, away);
    EXPECT_FALSE(bar->IsOverflowShown());
    EXPECT_FALSE(label->IsShowingFor(*bar));

    // Without a name no label comes.
    bar->Name.clear();
    bar->TrackOverflow(2000, over);
    bar->TrackOverflow(2050, over);
    ASSERT_TRUE(bar->IsOverflowShown());
    EXPECT_FALSE(label->IsShowingFor(*bar));
    // Closes the pop-up explicitly, so that it is not left open at the end of the test.
    bar->HideOverflow();
}

} // namespace

namespace {

// Customising swaps each box's list for a single entry, and the change must be undone completely.
// The test records the normal lists, switches the mode on, refreshes twice, switches it off and
// compares. Setting Customising is followed by RefreshState each time, since that call brings the
// boxes into line with the flag.
TEST_F(CommandBarTest, WhileCustomisingEachComboBoxOnlyListsItsCommandsName)
{
    struct TCase {
        int32_t Command;
        platform::TComboBoxStyle Normal;
    };
    const TCase cases[] = {
        {Id(TCommandId::ZoomTo), platform::csDropDown},           // zoom: takes typed factors
        {Id(TCommandId::OutlineLevel), platform::csDropDownList}, // outline level: list only
        {Id(TCommandId::FontSize), platform::csDropDown},         // size: takes typed sizes
    };
    std::vector<int32_t> commands;
    for (const TCase& c : cases)
        commands.push_back(c.Command);
    TCommandBar* bar = NewBar(commands);
    bar->RefreshState();
    std::map<int32_t, int32_t> normalCounts;
    for (const TCase& c : cases) {
        platform::TAdvComboBox* box = bar->ComboBox(c.Command);
        ASSERT_NE(box, nullptr) << c.Command;
        normalCounts[c.Command] = box->Items().Count();
        // More than one entry is required here, otherwise the single entry seen while customising
        // could not be told from the normal list.
        EXPECT_GT(normalCounts[c.Command], 1) << c.Command;
    }

    bar->Customising = true;
    bar->RefreshState();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        platform::TAdvComboBox& box = *bar->ComboBox(c.Command);
        EXPECT_EQ(box.Style(), platform::csDropDownList);
        ASSERT_EQ(box.Items().Count(), 1);
        EXPECT_EQ(box.Items().GetW(0), GetCommandManager().GetCommandHint(platform::TCommandId(c.Command)));
        EXPECT_EQ(box.ItemIndex(), 0) << "the name is shown";
        EXPECT_TRUE(box.Enabled());
    }

    // A second refresh while customising leaves the boxes as they are; ending it brings back
    // each box's kind and list.
    bar->RefreshState();
    // A repeated refresh must not add the name a second time, nor take the one-entry list for the
    // normal one that is to come back later.
    EXPECT_EQ(bar->ComboBox(Id(TCommandId::FontSize))->Items().Count(), 1);
    bar->Customising = false;
    bar->RefreshState();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        platform::TAdvComboBox& box = *bar->ComboBox(c.Command);
        EXPECT_EQ(box.Style(), c.Normal);
        EXPECT_EQ(box.Items().Count(), normalCounts[c.Command]);
        // The right count alone would not show that the command's name has left the list, so the
        // first entry is compared as well.
        EXPECT_NE(box.Items().GetW(0), GetCommandManager().GetCommandHint(platform::TCommandId(c.Command)));
    }
}

// Changing a combo box's style remakes its window, and a remade window inside an open pop-up could
// stay hidden. The test goes through both changes, into customising and out again, while the
// overflow window is open.
TEST_F(CommandBarTest, ABoxInTheOverflowWindowStillShowsOnceCustomisingTurnsItListOnly)
{
    // The box arrives in the overflow window while it shows.
    std::vector<int32_t> commands(12, Id(TCommandId::Bold));
    TCommandBar* bar = NewBar(commands, 200);
    // Opened directly, without hover ticks, because only the open state matters here.
    bar->ShowOverflow();
    ASSERT_TRUE(bar->IsOverflowShown());
    // Added last, behind twelve buttons that already exceed 200 pixels, so the box is sure to land
    // in the overflow bar.
    commands.push_back(Id(TCommandId::FontSize));
    bar->FillCommands(commands, GetButtonMetrics(TButtonSize::Normal, true, 96), 1, 200, true);
    TCommandBar* inner = bar->OverflowBar();
    ASSERT_NE(inner->ComboBox(Id(TCommandId::FontSize)), nullptr) << "the size box overflows";
    Pump();
    ASSERT_TRUE(host::IsWindowVisible(inner->ComboBox(Id(TCommandId::FontSize))->Handle()))
        << "shown at first";
    for (const bool customising : {true, false}) {
        SCOPED_TRACE(customising ? "customising" : "after");
        bar->Customising = inner->Customising = customising;
        // The flag is set on both bars, but only the outer one is refreshed; the box in the inner
        // bar is expected to follow.
        bar->RefreshState();
        Pump();
        // Looked up again in each round, after the refresh, so the checks apply to the box as it
        // is now.
        platform::TAdvComboBox& box = *inner->ComboBox(Id(TCommandId::FontSize));
        EXPECT_EQ(box.Style(), customising ? platform::csDropDownList : platform::csDropDown);
        ASSERT_TRUE(box.HasWindow());
        EXPECT_TRUE(host::IsWindowVisible(box.Handle())) << "remade in the pop-up, shown again";
    }
    bar->HideOverflow();
}

// The overflow window and the label must look like one piece. Without a name the window closes its
// own frame at the bottom; with one it leaves that edge open and the label, which sits below,
// draws no line at its top.
TEST_F(CommandBarTest, WithANameTheOverflowWindowHasNoBottomBorderAndTheLabelNoTopLine)
{
    std::vector<int32_t> commands(30, Id(TCommandId::Bold));
    auto* bar = new TCommandBar(m_owner.get(), 20);
    bar->SetParent(NewForm(100, 100, 400, 200));
    bar->FillCommands(commands, GetButtonMetrics(TButtonSize::Normal, true, 96), 1, 330, true);
    struct TCase {
        const char16_t* Name;
        bool BottomBorder;
    };
    for (const TCase& c : {TCase{u"", true}, TCase{u"Images", false}}) {
        SCOPED_TRACE(c.BottomBorder ? "no name" : "named");
        bar->Name = c.Name;
        bar->ShowOverflow();
        ASSERT_TRUE(bar->IsOverflowShown());
        Pump();
        TCommandBar& inner = *bar->OverflowBar();
        inner.Invalidate();
        host::UpdateWindow(inner.Handle());
        const auto shot = host::GrabWindow(inner.Handle());
        ASSERT_NE(shot, nullptr);
        // The middle of the last row is clear of the side borders, so a pixel of BandColor there
        // can only be the bottom one.
        const uint32_t bottom =
            host::PixelToColor(shot->Row(inner.Height() - 1)[inner.Width() / 2]) & 0xFFFFFF;
        EXPECT_EQ(bottom == BandColor, c.BottomBorder);
        if (!c.BottomBorder) {
            const TCommandBarCatHintWindow* label = TCommandBarCatHintWindow::Existing();
            ASSERT_TRUE(label && label->IsShowingFor(*bar));
            EXPECT_FALSE(label->HasTopLine()) << "at the top the label joins the window's items";
        }
        // Closed before the next round, so that the window is opened anew with the new name.
        bar->HideOverflow();
    }
}

} // namespace
