/*
 * Checks the palette and interface-colour combos, the forms they drop down, and the editor that
 * changes a list of colours. The tests drive the controls directly through calls such as
 * ClickCell, KeyDown and Click, then compare the state of form and combo, or read back painted
 * pixels. The palette and the colour modes are shared settings, so the fixture puts known colours
 * in place before each test and undoes the changes afterwards.
 */
#include "platform/dialogs/ColorPalForms.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/window/Paint.h"
#include "graphics/Canvas.h"
#include "platform/controls/TColorPal.h"
#include "platform/controls/TGUIColorPal.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TListBox.h"
#include "model/Colors.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/SystemHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/TThemeServices.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <algorithm>

namespace uitest {
namespace {

using TCellKind = TColorPalCell::TKind;

class ColorPalFormsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The vector is copied before the palette is overwritten through the reference below, so
        // TearDown has the original to put back.
        m_savedPalette = GetOptionsHolder().Colors.Palette;
        // The reserved entry and 10 colours: two rows.
        std::vector<uint32_t>& palette = GetOptionsHolder().Colors.Palette;
        // The loop adds greys from 0x101010 to 0xA0A0A0. The tests count on two of them: 0x202020
        // (i = 1) as a starting colour and 0x505050 (i = 4) as the one clicked.
        palette.assign(1, 0xFF000000);
        for (uint32_t i = 0; i < 10; ++i)
            palette.push_back(0x101010 * (i + 1));
    }
    void TearDown() override
    {
        GetOptionsHolder().Colors.Palette = m_savedPalette;
        // Undoes the UIColor that one of the tests writes into the current mode; without this the
        // colour would carry over to later tests.
        ResetColorModes();
        UiTest::TearDown();
    }
    TColorPalComboBox* NewCombo()
    {
        auto* combo = new TColorPalComboBox(m_owner.get());
        combo->SetParent(NewForm(100, 100, 400, 300));
        combo->SetBounds(20, 30, 150, 22);
        return combo;
    }
    // Returns the index of the first cell that matches both kind and colour, or -1. Callers must
    // check for -1 before the cast to size_t, which would turn it into a huge index. The kind
    // matters because an Add cell also carries a colour, the one it would add.
    static int32_t FindCell(const TColorPal& palette, TCellKind kind, uint32_t colour)
    {
        for (size_t i = 0; i < palette.Cells().size(); ++i)
            if (palette.Cells()[i].Kind == kind && palette.Cells()[i].Colour == colour)
                return int32_t(i);
        return -1;
    }
    /// The colour at (x, y) after drawing into a fresh white surface.
    template <typename TDraw> static uint32_t PixelAfter(TDraw draw, int32_t x, int32_t y)
    {
        // The surface is 160 by 24, so x must stay below 160 and y below 24. Surface, device
        // context and canvas are declared in this order so that they are destroyed in reverse,
        // each before the one it draws on.
        host::TDibSection surface(160, 24);
        host::TDeviceContext dc(&surface);
        graphics::TCanvas canvas;
        canvas.SetHandle(&dc);
        draw(canvas);
        // The canvas lets go of the device context before the pixel is read and before the context
        // is destroyed.
        canvas.SetHandle(nullptr);
        return host::PixelToColor(surface.Row(y)[x]);
    }
    std::vector<uint32_t> m_savedPalette;
};

} // namespace

TEST_F(ColorPalFormsTest, TheComboOpensThePaletteUnderItselfAndAChoiceClosesIt)
{
    TColorPalComboBox* combo = NewCombo();
    int changes = 0;
    combo->OnChange = [&](TComponent*) {
        ++changes;
    };
    combo->Palette().Color = 0x202020;
    combo->DropDown();

    TColorPalForm& form = combo->Form();
    ASSERT_TRUE(form.Visible());
    // The point just below the combo's bottom edge, in screen coordinates. Without themes the form
    // is expected 2 pixels further right.
    const host::TPoint under =
        combo->ClientToScreen({ThemeServices().GetThemesEnabled() ? 0 : 2, combo->Height()});
    EXPECT_EQ(form.Left(), under.X);
    EXPECT_EQ(form.Top(), under.Y);
    EXPECT_EQ(form.ClientWidth(), form.Palette().Width()) << "the form takes the palette's size";
    EXPECT_EQ(form.ClientHeight(), form.Palette().Height());
    EXPECT_EQ(form.Palette().GridRows(), 2);

    const int32_t cell = FindCell(form.Palette(), TCellKind::Grid, 0x505050);
    ASSERT_GE(cell, 0);
    form.Palette().ClickCell(size_t(cell));
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->Palette().Color, 0x505050u);
}

TEST_F(ColorPalFormsTest, EscapeClosesThePaletteWithoutAChoice)
{
    TColorPalComboBox* combo = NewCombo();
    int changes = 0;
    combo->OnChange = [&](TComponent*) {
        ++changes;
    };
    combo->Palette().Color = 0x202020;
    combo->DropDown();
    ASSERT_TRUE(combo->Form().Visible());
    // KeyDown takes the key by reference and sets it to 0 once it is used, so a variable is passed
    // and checked afterwards.
    uint16_t key = uint16_t(host::vk::Escape);
    combo->Form().KeyDown(key, 0);
    EXPECT_FALSE(combo->Form().Visible());
    EXPECT_EQ(key, 0) << "the key is used";
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(combo->Palette().Color, 0x202020u);
}

TEST_F(ColorPalFormsTest, TheFormFollowsThePalettesSizeWhenAColourIsAdded)
{
    TColorPalComboBox* combo = NewCombo();
    combo->Palette().Color = 0x123456; // not in the palette: the custom row shows
    combo->DropDown();
    TColorPalForm& form = combo->Form();
    ASSERT_TRUE(form.Palette().HasCustomRow());
    // Read before the click, because the form shrinks as soon as the custom row goes.
    const int32_t withRow = form.ClientHeight();
    const int32_t add = FindCell(form.Palette(), TCellKind::Add, 0x123456);
    ASSERT_GE(add, 0);
    // The click puts 0x123456 into the palette. The colour then has a grid cell of its own, so the
    // custom row is no longer needed.
    form.Palette().ClickCell(size_t(add));
    EXPECT_FALSE(form.Palette().HasCustomRow());
    EXPECT_EQ(form.ClientHeight(), form.Palette().Height());
    EXPECT_LT(form.ClientHeight(), withRow);
    EXPECT_TRUE(form.Visible()) << "adding a colour keeps the palette open";
}

TEST_F(ColorPalFormsTest, TheEditPartShowsTheColourOrTheSpecialEntry)
{
    TColorPalComboBox* combo = NewCombo();
    TColorPal& palette = combo->Palette();
    // The first number is the value that palette.Color is matched against, the second the colour
    // painted for it. With Color at 0xFF000000 the swatch is therefore expected to show 0x0000FF.
    palette.Specials[0] = {0xFF000000, 0x0000FF, "Automatique", true};
    const host::TRect rect{0, 0, 160, 24};

    palette.Color = 0x00FF00;
    // The pixel at 10, 10 lies inside the swatch, while 2, 10 in the next check lies on its frame.
    EXPECT_EQ(PixelAfter([&](graphics::TCanvas& c) { combo->DrawEditPart(c, rect, false); }, 10, 10),
              0x00FF00u);
    EXPECT_EQ(PixelAfter([&](graphics::TCanvas& c) { combo->DrawEditPart(c, rect, false); }, 2, 10),
              graphics::ResolveColor(graphics::ClBtnShadow))
        << "the swatch's frame in the button-shadow colour";

    palette.Color = 0xFF000000;
    EXPECT_EQ(PixelAfter([&](graphics::TCanvas& c) { combo->DrawEditPart(c, rect, false); }, 10, 10),
              0x0000FFu)
        << "a special entry shows its display colour";
    palette.Color = ColorPalUnset;
    // Each PixelAfter call draws on a new surface, so the green of the first check cannot linger
    // here. What an unset colour does paint is left open.
    EXPECT_NE(PixelAfter([&](graphics::TCanvas& c) { combo->DrawEditPart(c, rect, false); }, 10, 10),
              0x00FF00u);
}

TEST_F(ColorPalFormsTest, BothCombosPaintTheirColourOnTheScreen)
{
    TColorPalComboBox* palette = NewCombo();
    palette->Palette().Color = 0x00C000;
    TColorModeState& modes = ColorModes();
    // The colour goes into the current mode, where the interface combo is expected to take it
    // from; its own palette is not set here.
    modes.Modes[modes.Current].UIColor = 0xD0FFD0;
    auto* interface = new TGUIColorPalComboBox(m_owner.get());
    interface->SetParent(NewForm(100, 100, 400, 300));
    interface->SetBounds(20, 30, 150, 22);
    struct TCase {
        const char* Name;
        TComboBox* Combo;
        uint32_t Colour;
    };
    const TCase cases[] = {
        {"palette", palette, 0x00C000},
        {"interface colour", interface, 0xD0FFD0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Combo->HasWindow());
        c.Combo->Invalidate();
        // Invalidate marks the combo for repainting and UpdateWindow has it painted at once, so
        // the grab below does not depend on the message loop.
        host::UpdateWindow(c.Combo->Handle());
        const auto shown = host::GrabWindow(c.Combo->Handle());
        ASSERT_NE(shown, nullptr);
        bool found = false;
        // Scans the middle row from x = 4 to 39 and stops at the first match, so the test does not
        // fix the swatch's exact place. For a height of 22 that is row 11.
        for (int32_t x = 4; x < 40 && !found; ++x)
            found = host::PixelToColor(shown->Row(c.Combo->Height() / 2)[x]) == c.Colour;
        EXPECT_TRUE(found) << "the swatch shows in the edit part";
    }
}

TEST_F(ColorPalFormsTest, TheInterfaceColourFormOpensAboveNearTheBottomAndEscapeKeepsTheColour)
{
    auto* combo = new TGUIColorPalComboBox(m_owner.get());
    combo->SetParent(NewForm(100, 100, 400, 300));
    combo->SetBounds(20, 30, 150, 22);
    const uint32_t colour = TGUIColorPal::InterfaceColour();
    TGUIColorPalForm& form = combo->Form();

    const host::TRect work = GetWorkArea();
    // An anchor 22 pixels high near the top of the work area leaves room below, so the form is
    // expected right under it.
    const host::TRect high{work.Left + 10, work.Top + 10, work.Left + 160, work.Top + 32};
    form.DropDownAt(high);
    ASSERT_TRUE(form.Visible());
    EXPECT_EQ(form.Top(), high.Bottom);
    EXPECT_EQ(form.Left(), high.Left);
    form.CloseUp();
    EXPECT_FALSE(form.Visible());

    // This anchor ends 8 pixels above the bottom of the work area, too little for the form, so the
    // form's bottom edge must meet the anchor's top instead.
    const host::TRect low{work.Left + 10, work.Bottom - 30, work.Left + 160, work.Bottom - 8};
    form.DropDownAt(low);
    EXPECT_EQ(form.Top(), low.Top - form.Height()) << "it would pass the bottom of the work area";

    uint16_t key = uint16_t(host::vk::Escape);
    form.KeyDown(key, 0);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(TGUIColorPal::InterfaceColour(), colour);
    EXPECT_FALSE(form.Picker().PendingApply());
}

TEST_F(ColorPalFormsTest, TheInterfaceComboShowsTheColourAsTheBarsShowIt)
{
    auto* combo = new TGUIColorPalComboBox(m_owner.get());
    combo->SetParent(NewForm());
    // The mask drops the top byte, leaving the 24 colour bits that are compared with the pixel.
    const uint32_t shown = FaceColourOf(TGUIColorPal::InterfaceColour()) & 0xFFFFFF;
    EXPECT_EQ(PixelAfter(
                  [&](graphics::TCanvas& c) {
                      combo->DrawEditPart(c, {0, 0, 160, 24}, false);
                  },
                  20, 12),
              shown);
}

} // namespace uitest

namespace uitest {

// Buttons are reached by index: 0 adds, 1 modifies, 2 deletes, 3 moves up, 4 moves down and 5
// leaves a list of 72 colours. The steps build on one another, so the expected indexes hold in
// this order only.
TEST_F(ColorPalFormsTest, TheEditorKeepsTheSelectionAndTheButtonsInStep)
{
    auto* form = new TEditColPalFrm(m_owner.get(), {0x0000FF, 0x00FF00, 0xFF0000});
    std::vector<uint32_t> offered;
    uint32_t answer = 0x00FF00;
    // Stands in for the colour dialog: the editor passes a colour by reference, the handler
    // replaces it with answer, and true means the user accepted.
    form->ChooseColour = [&](uint32_t& colour) {
        // Stored before the colour is overwritten, so offered holds what the editor passed in.
        offered.push_back(colour);
        colour = answer;
        return true;
    };
    TListBox& list = form->List();
    EXPECT_EQ(list.Items().Count(), 3);
    EXPECT_EQ(list.Items().GetW(0), model::TColorManager::ColorName(0x0000FF));

    // Deleting the last colour selects the new last one.
    list.SetItemIndex(2);
    form->ActionButton(2).Click();
    EXPECT_EQ(form->Colours(), (std::vector<uint32_t>{0x0000FF, 0x00FF00}));
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_TRUE(form->ActionButton(3).Enabled());
    EXPECT_FALSE(form->ActionButton(4).Enabled()) << "the last colour cannot go down";

    // Adding a colour the list holds selects it without a second copy; a new one is appended.
    form->ActionButton(0).Click();
    // The answer is still 0x00FF00, which sits at index 1, so the size stays 2 and the selection
    // lands there.
    EXPECT_EQ(form->Colours().size(), 2u);
    EXPECT_EQ(list.ItemIndex(), 1);
    answer = 0x123456;
    form->ActionButton(0).Click();
    EXPECT_EQ(form->Colours().back(), 0x123456u);
    EXPECT_EQ(list.ItemIndex(), 2);

    // Modifier opens the dialog on the selected colour and renames the entry.
    list.SetItemIndex(0);
    answer = 0x808080;
    form->ActionButton(1).Click();
    EXPECT_EQ(offered.back(), 0x0000FFu);
    EXPECT_EQ(form->Colours().front(), 0x808080u);
    EXPECT_EQ(list.Items().GetW(0), model::TColorManager::ColorName(0x808080));

    // Moving up the first colour is refused by its button; moving it down keeps it selected.
    EXPECT_FALSE(form->ActionButton(3).Enabled());
    form->ActionButton(4).Click();
    // The list was 0x808080, 0x00FF00, 0x123456; moving the first entry down swaps it with the
    // second, and the selection follows from 0 to 1.
    EXPECT_EQ(form->Colours()[1], 0x808080u);
    EXPECT_EQ(list.ItemIndex(), 1);

    form->ActionButton(5).Click();
    EXPECT_EQ(form->Colours().size(), 72u);
    EXPECT_EQ(list.ItemIndex(), 0);

    // Deleting works on the selection, so the first entry is selected again in each pass. The loop
    // ends because each click takes one colour away.
    while (!form->Colours().empty()) {
        list.SetItemIndex(0);
        form->ActionButton(2).Click();
    }
    EXPECT_FALSE(form->ActionButton(1).Enabled());
    EXPECT_FALSE(form->ActionButton(2).Enabled());
    EXPECT_EQ(list.ItemIndex(), -1);
}

} // namespace uitest
