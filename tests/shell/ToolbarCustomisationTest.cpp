// "Personnaliser les barres d'outils": the live settings changed in place and put back on Annuler,
// the list of bars of each style, the document bar's place, resizes and the form on its layout.

#include "shell/bars/ToolbarCustomisation.h"

#include "platform/ui/InterfaceLook.h"
#include "app/ShellServices.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "app/Startup.h"
#include "platform/CommandIds.h"
#include "platform/settings/OptionRecords.h"
#include "shell/bars/CustomizeToolbarsForm.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/commands/TCommandManager.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace shell {
namespace {

using platform::TCommandId;

// The command manager is shared by the whole program and remembers whether toolbars are being
// customised. It is therefore reset before and after each test, since some tests end with a dialog
// that was not closed. The services are installed before the first reset.
class ToolbarCustomisationTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        app::InstallServices();
        app::InstallShellServices();
        ResetCommandManager();
    }
    void TearDown() override
    {
        ResetCommandManager();
        UiTest::TearDown();
    }
    // The controller works on the fixture's own Manager and View, so the tests see its changes
    // there at once. Its callback holds this, so the dialog has to be destroyed before the
    // fixture; the tests keep it in a local variable.
    std::unique_ptr<TToolbarCustomisation> Open()
    {
        return std::make_unique<TToolbarCustomisation>(Manager, View, [this] { ++Rebuilds; });
    }
    // Reduces the list to bar indices, because an entry's position and its bar index can differ.
    static std::vector<int32_t> Bars(const TToolbarCustomisationState& state)
    {
        std::vector<int32_t> bars;
        for (const TToolbarListItem& item : state.Toolbars)
            bars.push_back(item.Bar);
        return bars;
    }
    TToolbarManager Manager{TBarScreen{96, 1920, 17}};
    platform::TViewOptions View;
    int Rebuilds = 0;
    // Supplies the answers to message boxes from Answers and keeps their texts in Texts.
    TBoxLog Boxes;
};

TEST_F(ToolbarCustomisationTest, EachStyleListsItsBarsAndTheContextualOnesOnRequest)
{
    auto dialog = Open();
    EXPECT_TRUE(GetCommandManager().IsCustomizing());
    // Opening the dialog already causes one rebuild, before anything is changed.
    EXPECT_EQ(Rebuilds, 1);
    // A copy of the state at this moment. It does not follow later changes, so the test fetches it
    // again after each step.
    TToolbarCustomisationState state = dialog->State();
    EXPECT_EQ(state.Toolbars.size(), 12u) << "0 to 9, help and the document bar";
    EXPECT_EQ(state.Toolbars.front().Check, TToolbarCheck::Shown);
    EXPECT_EQ(state.Toolbars[7].Check, TToolbarCheck::Hidden) << "the user's bars are hidden by default";
    EXPECT_EQ(state.SelectedBar, 0);
    EXPECT_EQ(state.Hints.size(), 4u);
    ASSERT_TRUE(state.CommandsShown);
    EXPECT_FALSE(state.CategoryShown);
    ASSERT_GE(state.Commands.size(), 2u);
    // The separator and the line break close the list of commands on offer.
    EXPECT_EQ(state.Commands[state.Commands.size() - 2], SeparatorCommand);
    EXPECT_EQ(state.Commands.back(), LineBreakCommand);
    // What is already on the bar is not offered again. The loop covers the last two entries as
    // well, so it relies on bar 0 having neither a separator nor a line break.
    for (const int32_t command : state.Commands) {
        const auto onBar = Manager.Settings(TToolbarStyle::Banded).GetBarCommands(0);
        EXPECT_EQ(std::find(onBar.begin(), onBar.end(), command), onBar.end()) << command;
    }

    dialog->SetContextualBars(true);
    state = dialog->State();
    EXPECT_EQ(state.Toolbars.size(), 32u);
    // The change is in the live settings at once, without waiting for the dialog to close.
    EXPECT_TRUE(Manager.Settings(TToolbarStyle::Banded).Modified);
    EXPECT_TRUE(state.InitialEnabled);

    dialog->SetStyle(TToolbarStyle::Classic);
    state = dialog->State();
    // The contextual bars switched on above belong to the banded settings, so the classic style
    // still lists two entries.
    EXPECT_EQ(Bars(state), (std::vector<int32_t>{ClassicBarIndex, DocumentBarIndex}));
    EXPECT_EQ(state.Toolbars[0].Name, u"Barres d'outils classiques");
    EXPECT_EQ(state.Toolbars[0].Check, TToolbarCheck::AlwaysShown);
    // The argument is a position in the list, not a bar index: position 0 is the classic bar here.
    dialog->CheckToolbar(0, false);
    EXPECT_EQ(dialog->State().Toolbars[0].Check, TToolbarCheck::AlwaysShown)
        << "the classic bar always shows";

    // The user's own bar offers the commands of the category chosen for it.
    dialog->SetStyle(TToolbarStyle::Banded);
    dialog->CheckToolbar(7, true);
    state = dialog->State();
    // Checking a bar also selects it, and with it the commands on offer.
    EXPECT_EQ(state.SelectedBar, 7);
    EXPECT_TRUE(state.CategoryShown);
    EXPECT_FALSE(Manager.Settings(TToolbarStyle::Banded).HiddenBars[7]);
}

TEST_F(ToolbarCustomisationTest, TheDocumentBarGoesBackToItsPlaceOfTheOpening)
{
    // Both cases open with the document bar shown. ShownAfter and PositionAfter are the first two
    // bytes expected in DocBar once the bar has been checked and then unchecked.
    struct TCase {
        const char* Name;
        uint8_t Position;
        uint8_t ShownAfter, PositionAfter;
    };
    for (const TCase& c : {TCase{"inside the bars", 0, 0, 0}, TCase{"at the bottom", 2, 1, 2}}) {
        SCOPED_TRACE(c.Name);
        View.DocBar = {1, c.Position, 1};
        auto dialog = Open();
        // The document bar is the last entry of the list.
        const int32_t item = int32_t(dialog->State().Toolbars.size()) - 1;
        // Checking puts the bar inside the bars, position 0. In the second case this moves it away
        // from the bottom, position 2.
        dialog->CheckToolbar(item, true);
        EXPECT_EQ(View.DocBar[1], 0);
        EXPECT_EQ(dialog->State().Toolbars.back().Check, TToolbarCheck::Shown);
        EXPECT_EQ(dialog->State().Hints.size(), 1u) << "a document bar takes no buttons";
        dialog->CheckToolbar(item, false);
        // Unchecking returns the bar to where it stood at the opening: 2 goes back to 2 and the
        // bar stays shown. If it was already inside the bars there is no other place to return to,
        // so it is hidden.
        EXPECT_EQ(View.DocBar[0], c.ShownAfter);
        EXPECT_EQ(View.DocBar[1], c.PositionAfter);
        // Ends this customisation before the next case opens another with a different position.
        dialog->Close(true);
    }
}

TEST_F(ToolbarCustomisationTest, AnnulerPutsBackTheOpeningsSettingsAfterTheInitialConfiguration)
{
    // A reference to the manager's own object, so the checks below see what the dialog does to it
    // without fetching it again.
    TToolbarSettings& banded = Manager.Settings(TToolbarStyle::Banded);
    banded.ButtonSize = TButtonSize::Large;
    banded.Rows = 4;
    banded.Modified = true;
    // Taken before the opening. Comparing the whole stored form at the end covers every stored
    // field, not just the two changed here.
    const std::vector<uint8_t> stored = banded.StoredForm();
    View.DocBar = {1, 3, 1};
    auto dialog = Open();
    // The question is asked inside the call, so its answer must be ready beforehand.
    Boxes.Answers = {platform::ModalResult::No};
    dialog->InitialConfiguration();
    EXPECT_EQ(banded.ButtonSize, TButtonSize::Large) << "Non changes nothing";
    Boxes.Answers = {platform::ModalResult::Yes};
    dialog->InitialConfiguration();
    EXPECT_EQ(Boxes.Texts.back(),
              "Voulez-vous revenir à la configuration initiale des barres d'outils de Corvalen ?");
    EXPECT_EQ(banded.Rows, 3);
    // The reset clears the flag as well, so Annuler has to restore the flag along with the values.
    EXPECT_FALSE(banded.Modified);
    dialog->SetStyle(TToolbarStyle::Classic);
    // Position 1 of the classic list is the document bar, so this moves it from position 3 to 0.
    dialog->CheckToolbar(1, true);
    // 6 and 0 lie just outside the accepted rows of 1 to 5, the same limits as for stored
    // settings.
    EXPECT_FALSE(dialog->SetRows(6));
    EXPECT_FALSE(dialog->SetRows(0));
    // The command acts on the style chosen at that moment, so it changes the classic settings.
    dialog->MenuCommand(platform::Id(TCommandId::HintsDelayedDetail));
    EXPECT_EQ(Manager.Settings(TToolbarStyle::Classic).HintStyle, THintStyle::ConciseThenDetailed);
    // Leaving without accepting restores the settings of both styles and the view, although just
    // the classic style is selected now.
    dialog->Close(false);
    EXPECT_FALSE(GetCommandManager().IsCustomizing());
    EXPECT_EQ(banded.StoredForm(), stored);
    EXPECT_TRUE(banded.Modified);
    EXPECT_FALSE(Manager.Settings(TToolbarStyle::Classic).Modified);
    EXPECT_EQ(View.Toolbars[1], 0);
    EXPECT_EQ(View.DocBar[0], 1);
    EXPECT_EQ(View.DocBar[1], 3);
    // -1 means that no bar is marked as the selected one any more.
    EXPECT_EQ(CustomisedBar(), -1);
}

TEST_F(ToolbarCustomisationTest, ResizesStoreWidthsAndTheRowsShowOnlyAtTheTop)
{
    auto dialog = Open();
    TToolbarSettings& banded = Manager.Settings(TToolbarStyle::Banded);
    const int32_t natural = banded.DefaultBarWidth(2);
    dialog->BarResized(2, natural + 40, 0);
    EXPECT_EQ(banded.BarWidths[2], natural + 40);
    dialog->BarResized(2, natural, 0);
    // Storing 0 instead of the number lets the bar go on following the button size and spacing.
    EXPECT_EQ(banded.BarWidths[2], 0) << "the default width is stored as 0";
    dialog->BarResized(2, natural + 10, 0);
    dialog->ResetBarWidth(2);
    EXPECT_EQ(banded.BarWidths[2], 0);
    EXPECT_TRUE(dialog->State().RowsShown);

    View.Toolbars[2] = 1; // at the left: the column's width
    EXPECT_FALSE(dialog->State().RowsShown);
    // The new width equals the width passed as the third argument, so nothing is stored. With 180
    // against 150 they differ, and the column gets 180.
    dialog->BarResized(2, 150, 150);
    EXPECT_EQ(banded.SideWidth, 0) << "the automatic width stays automatic";
    dialog->BarResized(2, 180, 150);
    EXPECT_EQ(banded.SideWidth, 180);
    dialog->Close(true);
    EXPECT_EQ(banded.SideWidth, 180);
}

TEST_F(ToolbarCustomisationTest, TheFormShowsTheStateAndOneAtATime)
{
    TCustomizeToolbarsForm& form = ShowCustomizeToolbars();
    EXPECT_TRUE(form.LayoutStatus.IsOk());
    // A second call returns the form that is already open.
    EXPECT_EQ(&ShowCustomizeToolbars(), &form);
    EXPECT_TRUE(GetCommandManager().IsCustomizing());
    form.Controller().SetButtonSize(TButtonSize::Small);
    // The change went through the controller, so the form is told to show the new state.
    form.ShowState();
    // A bar clicked in the main window becomes the selected one at the next idle moment.
    NoteCustomisedBarClicked(3);
    // A click is merely noted. The selection changes in this call, so without it State would still
    // give the old bar.
    CustomizeToolbarsIdle();
    EXPECT_EQ(form.Controller().State().SelectedBar, 3);
    NoteCustomisedBarClicked(DocumentBarIndex);
    CustomizeToolbarsIdle();
    EXPECT_EQ(form.Controller().State().SelectedBar, -1) << "an unchecked bar frames nothing";
    // Finishing ends the customisation and clears the shared pointer but does not destroy the
    // form, which is why the test deletes it below.
    EXPECT_TRUE(form.Finish(false));
    EXPECT_FALSE(GetCommandManager().IsCustomizing());
    EXPECT_EQ(CustomizeToolbarsForm(), nullptr);
    delete &form;
}

TEST(BarHighlightFrame, TwoPixelsInsideTheRectScaledWithTheScreen)
{
    struct TCase {
        int32_t Dpi;
        int32_t Width;
    };
    for (const TCase& c : {TCase{96, 2}, TCase{192, 4}}) {
        graphics::TBitmap bitmap;
        bitmap.SetSize(30, 20);
        bitmap.Canvas().FillRectColor(0xFFFFFF, {0, 0, 30, 20});
        // The right and bottom edges lie outside the frame: from {5, 5, 25, 18} the last column
        // painted is 24 and the last row is 17.
        platform::PaintBarHighlightFrame(bitmap.Canvas(), {5, 5, 25, 18}, c.Dpi);
        // Compares the colour alone, without the top byte of the pixel.
        auto red = [&bitmap](int32_t x, int32_t y) {
            return (bitmap.ScanLine(y)[x] & 0xFFFFFF) == 0xFF0000;
        };
        // Step i looks at the i-th line from the outside on all four sides. At 192 dpi the upper
        // side covers rows 5 to 8 and the lower one rows 14 to 17, so row 10 meets just the left
        // and right sides.
        for (int32_t i = 0; i < c.Width; ++i) {
            EXPECT_TRUE(red(5 + i, 10) && red(24 - i, 10) && red(15, 5 + i) && red(15, 17 - i))
                << c.Dpi << " " << i;
        }
        // The first column behind the left side, 7 at 96 dpi and 9 at 192 dpi, must keep the white
        // background, or the frame would be too thick.
        EXPECT_FALSE(red(5 + c.Width, 10)) << c.Dpi;
        EXPECT_FALSE(red(4, 10)) << "nothing outside the rectangle";
    }
}

} // namespace
} // namespace shell
