// The borders dialog's rules on its five borders, and what OK hands back.

#include "dialogs/format/Borders.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/format/BordersForm.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "files/Services.h"
#include "layout/FontManager.h"
#include "layout/Services.h"
#include "model/Colors.h"
#include "model/TCharFormat.h"
#include "platform/dialogs/Menus.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TValEdit.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace dialogs;
using model::Unset;

// Tests the border rules on TBordersEditor alone, then through the forms whose clicks, menus and
// buttons drive an editor of their own. An editor starts from a border set and a background, and
// lays the chosen width and colour on the borders toggled or covered by a button, so the choice
// must come before the click. Copying goes through one clipboard shared by the editors, which is
// why both fixtures empty it before a test. Dialogs that would wait for a user are answered by
// callbacks held by AcceptRun.
constexpr TBorderSide Sides[] = {TBorderSide::Left, TBorderSide::Top, TBorderSide::Right, TBorderSide::Bottom,
                                 TBorderSide::Between};

// Picks a border by the numeric value of side, so the pointers must stand in the order of
// TBorderSide: Left 0, Top 1, Right 2, Bottom 3, Between 4. The result refers into set and is
// valid only as long as set is.
const model::TBorder& SideOf(const model::TBorderSet& set, TBorderSide side)
{
    const model::TBorder* borders[] = {&set.Left, &set.Top, &set.Right, &set.Bottom, &set.Between};
    return *borders[size_t(side)];
}

class BordersEditorTest : public ::testing::Test {
protected:
    void SetUp() override { ResetBorderClipboard(); }
    void TearDown() override { ResetBorderClipboard(); }
};

TEST_F(BordersEditorTest, AnyOfTheFiveBordersSetIsKeptOnOk)
{
    for (const TBorderSide side : Sides) {
        SCOPED_TRACE(int(side));
        // The source has a line on all five borders but copies one. Pasted into an editor with
        // nothing set, that one border must be enough for Result to succeed.
        TBordersEditor source(Unset, -1, true);
        source.ChooseWidth(60);
        source.All();
        source.CopyBorder(side);
        TBordersEditor editor(Unset, Unset, true);
        editor.PasteBorder(side);
        int32_t set = Unset, background = Unset;
        ASSERT_TRUE(editor.Result(set, background)) << "one border set is enough";
        EXPECT_EQ(background, Unset);
        const model::TBorderSet& kept = model::BorderSetAt(set);
        EXPECT_EQ(SideOf(kept, side).Style, 1);
        EXPECT_EQ(SideOf(kept, side).Width, 60);
    }
    TBordersEditor untouched(Unset, Unset, true);
    int32_t set = 7, background = 3;
    EXPECT_FALSE(untouched.Result(set, background)) << "nothing set, nothing to apply";
    EXPECT_EQ(set, 7);
    TBordersEditor backgroundOnly(Unset, 0x00FF00, true);
    EXPECT_TRUE(backgroundOnly.Result(set, background));
    EXPECT_EQ(set, 7) << "no border set: the set stays";
    EXPECT_EQ(background, 0x00FF00);
}

TEST_F(BordersEditorTest, ClicksToggleTheChosenLineAndALongPressPicksItUp)
{
    TBordersEditor editor(0, -1, false);
    editor.Toggle(TBorderSide::Top);
    EXPECT_EQ(editor.Border(TBorderSide::Top).Style, 1);
    EXPECT_EQ(editor.Border(TBorderSide::Left).Style, model::NoBorderStyle) << "only the border clicked";
    editor.Toggle(TBorderSide::Top);
    EXPECT_EQ(editor.Border(TBorderSide::Top).Style, model::NoBorderStyle)
        << "the same line again removes it";

    editor.Toggle(TBorderSide::Top);
    // Toggle compares the border with the chosen line. An equal line is removed, but Top still has
    // the earlier width here, so choosing 60 makes the click replace it instead.
    editor.ChooseWidth(60);
    editor.Toggle(TBorderSide::Top);
    EXPECT_EQ(editor.Border(TBorderSide::Top).Width, 60) << "another width replaces the line";

    editor.ChooseColour(0x0000FF);
    editor.Toggle(TBorderSide::Bottom);
    // The choice is moved away from the bottom line first, so that 60 and red can come back only
    // through PickUp.
    editor.ChooseWidth(5);
    editor.ChooseColour(0);
    editor.PickUp(TBorderSide::Bottom);
    EXPECT_EQ(editor.ChosenWidth(), 60);
    EXPECT_EQ(editor.ChosenColour(), 0x0000FF);

    TBordersEditor mixed(Unset, -1, true);
    mixed.Toggle(TBorderSide::Right);
    for (const TBorderSide side : Sides)
        EXPECT_EQ(mixed.Border(side).Style, 1) << "a border not set gives the line to all five";
}

TEST_F(BordersEditorTest, TheButtonsAndTheSpacing)
{
    TBordersEditor editor(0, -1, false);
    EXPECT_FALSE(editor.CanEditSpacing()) << "no line";
    editor.OuterOnly();
    EXPECT_TRUE(editor.CanEditSpacing());
    editor.InnerOnly();
    for (const TBorderSide side : Sides)
        EXPECT_EQ(editor.Border(side).Style, side == TBorderSide::Between ? 1 : model::NoBorderStyle);
    editor.SetSpacings({20, 40, 60, 80});
    EXPECT_EQ(editor.Border(TBorderSide::Between).Spacing, 40) << "between takes the top spacing";
    editor.RemoveAll();
    EXPECT_FALSE(editor.CanEditSpacing());
    TBordersEditor notSet(Unset, -1, true);
    EXPECT_FALSE(notSet.CanEditSpacing());
}

TEST_F(BordersEditorTest, PastingAllTakesLinesAndLeavesWhatWasNotSet)
{
    EXPECT_FALSE(TBordersEditor(0, -1, false).CanPasteAll()) << "an empty clipboard";
    TBordersEditor source(Unset, -1, true);
    // Pasting from the empty clipboard must leave the borders unset. The click on Left then gives
    // all five a line, and the click on Top takes that one off; had the paste cleared the borders,
    // Top would end up with a line.
    source.PasteAll();
    source.Toggle(TBorderSide::Left);
    source.Toggle(TBorderSide::Top);
    source.CopyAll();
    TBordersEditor target(0, -1, false);
    target.OuterOnly();
    ASSERT_TRUE(target.CanPasteAll());
    target.PasteAll();
    EXPECT_EQ(target.Border(TBorderSide::Top).Style, model::NoBorderStyle) << "no line takes the line away";
    EXPECT_EQ(target.Border(TBorderSide::Left).Style, 1);
    EXPECT_FALSE(target.CanPasteBorder()) << "the clipboard holds all borders";
}

class BordersFormTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        ResetBorderClipboard();
    }
    void TearDown() override
    {
        // The callbacks are stored outside the test and would otherwise answer the dialogs of a
        // later one.
        dialogruns::AcceptRun<dialogs::TBorderForm>() = nullptr;
        dialogruns::AcceptRun<dialogs::TBorderSpacingForm>() = nullptr;
        uitest::UiTest::TearDown();
    }
};

TEST_F(BordersFormTest, ClicksOnTheSampleToggleTheBorderTheyPointAt)
{
    auto* form = new TBorderForm(m_owner.get(), 0, -1, false);
    ASSERT_TRUE(form->LayoutStatus.IsOk());
    auto* sample = form->Find<platform::TPaintBox>("Sample");
    ASSERT_NE(sample, nullptr);
    const int32_t middleX = sample->Width() / 2, middleY = sample->Height() / 2;
    struct TCase {
        const char* Name;
        int32_t X, Y;
        int32_t Border;
    };
    // The outer lines run about 25 pixels inside the sample, and Border is the value of
    // TBorderSide, or -1 for none. The left and right cases stay 20 pixels above the middle, clear
    // of the strip between the rows at half the height.
    const TCase cases[] = {
        {"left edge", 25, middleY - 20, 0},
        {"top edge", middleX, 25, 1},
        {"right edge", sample->Width() - 25, middleY - 20, 2},
        {"bottom edge", middleX, sample->Height() - 25, 3},
        {"between the rows", middleX, (25 + sample->Height() - 25) / 2, 4},
        {"inside a cell", middleX, 45, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(form->BorderAt(c.X, c.Y), c.Border);
    }
    // The last argument is how long the button is held: 100 counts as a click, 1500 further down
    // as a long press.
    form->ClickSample(middleX, 25, 100);
    EXPECT_EQ(form->Editor().Border(TBorderSide::Top).Style, 1);
    form->ClickSample(middleX, 25, 100);
    EXPECT_EQ(form->Editor().Border(TBorderSide::Top).Style, model::NoBorderStyle);

    // A long press on a 3-point red line picks it up and changes no border.
    form->Editor().ChooseWidth(60);
    form->Editor().ChooseColour(0x0000FF);
    form->ClickSample(middleX, 25, 100);
    form->Editor().ChooseWidth(5);
    form->Editor().ChooseColour(0);
    // The choice was changed on the editor directly, so the controls are brought up to date before
    // the press. The combo box then has to move to index 6 because of the pick-up.
    form->Refresh();
    form->ClickSample(middleX, 25, 1500);
    EXPECT_EQ(form->Editor().Border(TBorderSide::Top).Width, 60);
    EXPECT_EQ(form->Find<platform::TComboBox>("WidthCombo")->ItemIndex(), 6) << "\"3 pt\"";
    EXPECT_EQ(form->Editor().ChosenColour(), 0x0000FF);
}

TEST_F(BordersFormTest, ThePointedBorderIsTintedAndNamedInTheHint)
{
    auto* form = new TBorderForm(m_owner.get(), Unset, -1, false);
    auto* sample = form->Find<platform::TPaintBox>("Sample");
    ASSERT_NE(sample, nullptr);
    const int32_t width = sample->Width(), height = sample->Height(), middleX = width / 2;
    // A click on a border not set gives all five the chosen 3-point red line; the left one is then
    // taken off.
    form->Editor().ChooseWidth(60);
    form->Editor().ChooseColour(0x0000FF);
    form->Editor().Toggle(TBorderSide::Top);
    form->Editor().Toggle(TBorderSide::Left);
    ASSERT_EQ(form->Editor().Border(TBorderSide::Top).Style, 1);
    ASSERT_EQ(form->Editor().Border(TBorderSide::Left).Style, model::NoBorderStyle);
    form->Refresh();

    // Drawn straight without the document engine's fonts, then laid out by the engine.
    std::unique_ptr<layout::TFontManager> fonts;
    // The pixels are checked on both drawing paths, and the order matters: the plain path needs a
    // process without a font manager, which the second pass brings in.
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "laid out" : "drawn");
        if (engine) {
            layout::InstallDefaultServices();
            files::InstallDefaultServices();
            // Made only when no manager exists yet, and held outside the loop so that it outlives
            // the pass.
            if (!layout::TFontManager::Instance())
                fonts = std::make_unique<layout::TFontManager>();
        }
        // An earlier test may have left a font manager behind; the plain path cannot be reached
        // then and is skipped.
        if (!engine && layout::TFontManager::Instance())
            continue;
        graphics::TBitmap plain, pointed;
        for (graphics::TBitmap* bitmap : {&plain, &pointed}) {
            bitmap->SetPixelFormat(graphics::TPixelFormat::Bit32);
            bitmap->SetSize(width, height);
        }
        // A point inside a cell, where no border is hot. In the second pass this also drops the
        // highlight left by the first, which ended on the top border.
        form->HoverSample(middleX, 45);
        form->PaintSample(plain.Canvas(), width, height);
        // The red line lies along the table's top edge; above it, in the top strip, the page is white.
        int32_t red = 0;
        // Counts red pixels down one column, rows 20 to 31. The mask drops the top byte of a
        // 32-bit pixel and leaves the colour. A line one pixel thinner than the expected 4 still
        // passes.
        for (int32_t y = 20; y < 32; ++y)
            red += (plain.Canvas().GetPixel(middleX, y) & 0xFFFFFF) == 0x0000FF;
        EXPECT_GE(red, 3) << "a 3-point line is 4 pixels thick";
        EXPECT_EQ(plain.Canvas().GetPixel(middleX, 21) & 0xFFFFFF, 0xFFFFFFu);

        // Pointed at, the strip turns to the highlight: white becomes the highlight itself.
        form->HoverSample(middleX, 25);
        EXPECT_EQ(form->HotBorder(), 1);
        EXPECT_EQ(sample->Hint(), "Largeur : 3 pt\rCouleur : " +
                                      host::Utf16ToUtf8(model::TColorManager::ColorName(0x0000FF)));
        form->PaintSample(pointed.Canvas(), width, height);
        EXPECT_EQ(pointed.Canvas().GetPixel(middleX, 21) & 0xFFFFFF,
                  host::GetSysColor(host::syscolor::Highlight) & 0xFFFFFF);
        EXPECT_EQ(pointed.Canvas().GetPixel(middleX, 45), plain.Canvas().GetPixel(middleX, 45))
            << "the cell untouched";
    }

    // The border keeps the mouse a pixel past its strip, then lets it go.
    form->HoverSample(middleX, 30);
    // This depends on the loop having ended with the mouse on the top border: at y 30 a border
    // already pointed at stays hot, and at 45 it is let go.
    EXPECT_EQ(form->HotBorder(), 1);
    form->HoverSample(middleX, 45);
    EXPECT_EQ(form->HotBorder(), -1);
    EXPECT_TRUE(sample->Hint().empty());

    // Left was taken off by a click, so it is known to have no line; an unset border gets another
    // wording.
    EXPECT_EQ(form->BorderHint(int32_t(TBorderSide::Left)), u"Sans bordure");
    // A border not set is a mixture, or nothing where values may stay unset.
    auto* mixed = new TBorderForm(m_owner.get(), Unset, -1, false);
    // The last constructor argument says whether borders may stay unset, and decides what an unset
    // one is called in the hint.
    auto* unset = new TBorderForm(m_owner.get(), Unset, -1, true);
    EXPECT_EQ(mixed->BorderHint(int32_t(TBorderSide::Bottom)), u"Mélange de différentes bordures");
    EXPECT_EQ(unset->BorderHint(int32_t(TBorderSide::Bottom)), u"Pas de bordure");
}

TEST_F(BordersFormTest, TheSamplesMenuCopiesAndPastesOneBorderOrAll)
{
    auto* form = new TBorderForm(m_owner.get(), Unset, -1, false);
    form->Editor().ChooseWidth(30);
    form->Editor().ChooseColour(0x00FF00);
    // From an unset start the first click puts the line on all five and the second takes it off
    // Bottom, leaving a bare border to paste on.
    form->Editor().Toggle(TBorderSide::Top);
    form->Editor().Toggle(TBorderSide::Bottom);
    ASSERT_EQ(form->Editor().Border(TBorderSide::Bottom).Style, model::NoBorderStyle);
    // Lists caption and enabled state in menu order. The separator counts as an entry, so the
    // copies sit at 0 and 1 and the pastes at 3 and 4.
    const auto entries = [](platform::TPopupMenu* menu) {
        std::vector<std::pair<std::u16string, bool>> out;
        for (int32_t i = 0; i < menu->Items()->GetCount(); ++i)
            out.emplace_back(menu->Items()->GetItem(i)->CaptionW(), menu->Items()->GetItem(i)->Enabled());
        return out;
    };
    // Away from the borders only all of them can be copied; nothing is there to paste yet.
    platform::TPopupMenu* menu = form->MakeSampleMenu(-1);
    const std::vector<std::pair<std::u16string, bool>> away{{u"Copier la bordure", false},
                                                            {u"Copier toutes les bordures", true},
                                                            {u"-", true},
                                                            {u"Coller la bordure", false},
                                                            {u"Coller toutes les bordures", false}};
    EXPECT_EQ(entries(menu), away);

    // The top border copied, then pasted on the bottom one.
    menu = form->MakeSampleMenu(int32_t(TBorderSide::Top));
    EXPECT_TRUE(menu->Items()->GetItem(0)->Enabled());
    menu->Items()->GetItem(0)->Click();
    menu = form->MakeSampleMenu(int32_t(TBorderSide::Bottom));
    ASSERT_TRUE(menu->Items()->GetItem(3)->Enabled());
    menu->Items()->GetItem(3)->Click();
    EXPECT_EQ(form->Editor().Border(TBorderSide::Bottom).Style, 1);
    EXPECT_EQ(form->Editor().Border(TBorderSide::Bottom).Width, 30);
    EXPECT_EQ(form->Editor().Border(TBorderSide::Bottom).Color, 0x00FF00);

    // All five copied reach another dialog's borders.
    form->MakeSampleMenu(-1)->Items()->GetItem(1)->Click();
    // The clipboard belongs to no form, so a second one finds what the first copied. Copying all
    // replaced the single border held before, which disables the single paste.
    auto* other = new TBorderForm(m_owner.get(), Unset, -1, false);
    menu = other->MakeSampleMenu(-1);
    EXPECT_FALSE(menu->Items()->GetItem(3)->Enabled()) << "the clipboard holds all borders";
    ASSERT_TRUE(menu->Items()->GetItem(4)->Enabled());
    menu->Items()->GetItem(4)->Click();
    for (TBorderSide side : Sides) {
        SCOPED_TRACE(int(side));
        EXPECT_EQ(other->Editor().Border(side).Style, form->Editor().Border(side).Style);
    }
}

TEST_F(BordersFormTest, OkWithNothingSetLeavesTheFormatAlone)
{
    // True plays the user pressing OK, yet the dialog reports false because neither a border nor a
    // background was set.
    dialogruns::AcceptRun<dialogs::TBorderForm>() = [](TBorderForm&) {
        return true;
    };
    int32_t set = Unset, background = Unset;
    EXPECT_FALSE(ShowBordersDialog(set, background, true));
    EXPECT_EQ(set, Unset);
    dialogruns::AcceptRun<dialogs::TBorderForm>() = [](TBorderForm& form) {
        form.Find<platform::TButton>("InnerBtn")->OnClick(nullptr);
        return true;
    };
    EXPECT_TRUE(ShowBordersDialog(set, background, true));
    ASSERT_NE(set, Unset);
    EXPECT_EQ(model::BorderSetAt(set).Between.Style, 1);
    EXPECT_EQ(model::BorderSetAt(set).Left.Style, model::NoBorderStyle);
}

TEST_F(BordersFormTest, TheSpacingDialogTakesUpTo31PointsAndTheLineBetweenFollowsTheTop)
{
    dialogstest::TRecordedBoxes boxes;
    struct TCase {
        const char* Name;
        std::u16string Top;
        bool WantOk;
        int32_t WantTop;
    };
    // A point is 20 twips: 31 gives 620 and 1,5 gives 30. The refused 31,5 would be 630, so the
    // top keeps its earlier 80.
    const TCase cases[] = {
        {"31 points", u"31", true, 620},
        {"31,5 points is too far", u"31,5", false, 80},
        {"a point and a half", u"1,5", true, 30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        boxes.Texts.clear();
        auto* form = new TBorderSpacingForm(m_owner.get(), {0, 80, 35, 80});
        ASSERT_TRUE(form->LayoutStatus.IsOk());
        EXPECT_EQ(form->Find<platform::TUpDownEdit>("TopEdit")->GetWideCaption(), u"4 pt");
        form->Find<platform::TUpDownEdit>("TopEdit")->SetWideCaption(c.Top);
        EXPECT_EQ(form->Accept(), c.WantOk);
        EXPECT_EQ(boxes.Texts.size(), c.WantOk ? 0u : 1u);
        EXPECT_EQ(form->Spacings()[1], c.WantTop);
        // Text was entered in the top box alone. The third value, 35 twips or 1.75 points, must
        // not be rewritten from what its box shows.
        EXPECT_EQ(form->Spacings()[2], 35) << "a box left as shown keeps its twips";
    }

    // From the borders dialog: the four spacings, and the line between paragraphs takes the top one.
    dialogruns::AcceptRun<dialogs::TBorderSpacingForm>() = [](TBorderSpacingForm& form) {
        form.Find<platform::TUpDownEdit>("TopEdit")->SetWideCaption(u"10");
        return form.Accept();
    };
    auto* borders = new TBorderForm(m_owner.get(), Unset, Unset, false);
    auto* spacing = borders->Find<platform::TButton>("SpacingBtn");
    ASSERT_NE(spacing, nullptr);
    // Spacing needs a line to act on. InnerBtn supplies one, and Refresh then enables the spacing
    // button.
    borders->Find<platform::TButton>("InnerBtn")->OnClick(nullptr);
    borders->Refresh();
    ASSERT_TRUE(spacing->Enabled());
    // Opens the spacing dialog, which the callback above answers: 10 points are 200 twips. Top
    // takes them although it has no line.
    spacing->OnClick(nullptr);
    EXPECT_EQ(borders->Editor().Border(TBorderSide::Top).Spacing, 200);
    EXPECT_EQ(borders->Editor().Border(TBorderSide::Between).Spacing, 200);
}

} // namespace
