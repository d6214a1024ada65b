// The view commands that act on the main window's bars: the command bars' visibility, place and
// style, the status bar, the scroll bars, full screen with what "FS_GUI" keeps, the colour mode,
// and the commands whose dialog is not built yet.

#include "shell/mainwindow/MainWindowBars.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/ToolDialogRun.h"
#include "platform/ui/TForm.h"
#include "app/ShellServices.h"
#include "shell/tabbar/TDocBar.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/commands/TCommandManager.h"

#include "docwindow/Services.h"
#include "editing/sections/Sections.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/Painting.h"
#include "docwindow/TDocForm.h"
#include "docwindow/TRuler.h"
#include "host/base/Utf.h"
#include "host/window/Menu.h"
#include "model/TDoc.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/CommandLine.h"
#include "platform/ui/TApp.h"

#include "tests/shell/ShellTestSupport.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;

// Builds a real main window for each test and puts the process-wide settings back afterwards. The
// view options, both view control records and the colour modes are copied before the window
// exists, so a change made by a command or by a test does not reach the next test.
class ViewBarCommandsTest : public ::testing::Test {
protected:
    // The initialisers copy the settings before the body runs, so whatever building and showing
    // the window changes is undone too.
    ViewBarCommandsTest()
        : m_view(platform::ViewOptions()), m_controls(platform::GetOptionsHolder().ViewControls),
          m_modes(platform::ColorModes())
    {
        m_main = shell::MakeMainForm();
        docwindow::InstallDefaultServices();
        m_folder = shell::MakeTestFolder("corvalen-view-bars");
        m_main->SetBounds(0, 0, 900, 700);
        m_main->CreateMenus();
        m_main->Show();
        m_main->UpdateUI();
    }
    // The order matters: full screen is left and the documents are closed while the main window
    // still stands, then the window is put away, and the saved settings come back last so that
    // nothing done on the way out can overwrite them.
    ~ViewBarCommandsTest() override
    {
        // FullScreen is a toggle, so it is sent only when the mode is on; a test that stopped
        // halfway would otherwise leave it set.
        if (Manager().IsFullScreen())
            Manager().Execute(TCommandId::FullScreen);
        // The loop runs over a copy, because closing a document changes the dispatcher's own list.
        for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
            Dispatcher().CloseDocument(doc, true);
        shell::PutAwayMainForm(m_main);
        platform::ViewOptions() = m_view;
        platform::GetOptionsHolder().ViewControls = m_controls;
        // Writing the record back is not enough: this call carries its values over to the live
        // view state.
        platform::GetOptionsHolder().ApplyViewModeSettings(false);
        platform::ColorModes() = m_modes;
        // A test may have put its own answer in place of the desktop's, and a null probe removes
        // it.
        platform::SetSystemDarkModeProbe(nullptr);
        fs::remove_all(m_folder);
    }
    // Writes the RTF into the test's folder and opens it as a user's file would be. The document
    // is taken from the back of the open list, which relies on a new one being added there. The
    // helper returns a reference, so it uses EXPECT: ASSERT needs a function that returns nothing.
    model::TDoc& Open(const std::string& name, const std::string& rtf = "{\\rtf1\\ansi Texte\\par}")
    {
        const fs::path path = m_folder / name;
        std::ofstream(path) << rtf;
        EXPECT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(path.string())));
        return *Dispatcher().OpenDocuments().back();
    }
    static shell::TCommandManager& Manager() { return shell::GetCommandManager(); }
    static shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }
    shell::TCommandBarBand& Band() const { return *m_main->Band(); }
    // The native window has no menu while the menu bar is hidden, so the handle tells whether it
    // shows.
    bool MenuShown() const { return host::GetMenu(m_main->Handle()) != host::NullMenu; }

    platform::TViewOptions m_view;
    std::array<platform::TViewControls, 2> m_controls;
    platform::TColorModeState m_modes;
    shell::TMainForm* m_main = nullptr;
    fs::path m_folder;
    // Initialised before the constructor's body and destroyed after the destructor's, so a message
    // box raised while the window is built or its documents close is also recorded and answered
    // with Cancel.
    shell::TBoxLog Boxes{platform::ModalResult::Cancel};
};

TEST_F(ViewBarCommandsTest, BarCommandsActOnTheBandAndTheStatusBarAndShowThemChecked)
{
    // The three values are tested together, since a band moved to the left must also know that it
    // stands at a side, and one back at the top must have dropped that.
    const auto bandAt = [this](platform::TAlign align, bool side) {
        return Band().Visible() && Band().Align() == align && Band().AtSide() == side;
    };
    // The mask has one bit per bar, so equality with this single bit means that the classic bar
    // shows and the others do not.
    const uint32_t classicOnly = 1u << shell::ClassicBarIndex;
    struct TCase {
        int32_t Id;
        std::function<bool()> Holds;
        bool Checked;
    };
    // The rows form one sequence, each starting from the state the row before it left.
    // AutoHideToolbars comes three times, for instance: on, off, then on again, so that
    // ShowToolbars has hidden bars to bring back.
    const TCase cases[] = {
        {Id(TCommandId::HideToolbars), [this] { return !Band().Visible(); }, true},
        // A checked way of hiding chosen again is turned off: the bars show.
        {Id(TCommandId::HideToolbars), [&] { return bandAt(platform::alTop, false); }, false},
        {Id(TCommandId::AutoHideToolbars), [this] { return !Band().Visible(); }, true},
        {Id(TCommandId::AutoHideToolbars), [&] { return bandAt(platform::alTop, false); }, false},
        {Id(TCommandId::AutoHideToolbars), [this] { return !Band().Visible(); }, true},
        {Id(TCommandId::ShowToolbars), [&] { return bandAt(platform::alTop, false); }, true},
        {Id(TCommandId::ToolbarsLeft), [&] { return bandAt(platform::alLeft, true); }, true},
        {Id(TCommandId::ToolbarsRight), [&] { return bandAt(platform::alRight, true); }, true},
        {Id(TCommandId::ToolbarsTop), [&] { return bandAt(platform::alTop, false); }, true},
        {Id(TCommandId::ToolbarsClassic),
         [&] { return bandAt(platform::alTop, false) && Band().VisibleMask() == classicOnly; }, true},
        // The classic style stands at the top whatever position is stored.
        {Id(TCommandId::ToolbarsPartitioned),
         [&] { return bandAt(platform::alTop, false) && (Band().VisibleMask() & 1) != 0; }, true},
        {Id(TCommandId::StatusBar), [this] { return !m_main->StatusBar()->Visible(); }, false},
        {Id(TCommandId::StatusBar), [this] { return m_main->StatusBar()->Visible(); }, true},
    };
    // The first row expects the band to disappear and the status bar rows start from a visible
    // one, so both must show at the outset.
    ASSERT_TRUE(Band().Visible());
    ASSERT_TRUE(m_main->StatusBar()->Visible());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_TRUE(c.Holds());
        EXPECT_EQ(Manager().GetChecked(platform::TCommandId(c.Id)),
                  c.Checked ? shell::TChecked::Yes : shell::TChecked::No);
    }
    // The last toolbar command chosen was the partitioned style at the top, so neither hiding nor
    // the left position may still be marked.
    EXPECT_EQ(Manager().GetChecked(TCommandId::HideToolbars), shell::TChecked::No);
    EXPECT_EQ(Manager().GetChecked(TCommandId::ToolbarsLeft), shell::TChecked::No);
    EXPECT_EQ(platform::GetOptionsHolder().ViewControls[0].StatusBar, 1)
        << "the choice is kept in the view record";
}

// Bit 1 stands for the horizontal bar and bit 2 for the vertical one, so 3 shows both. Each
// command flips its own bit: from 3, the horizontal command gives 2 and, sent again, 3; the
// vertical one gives 1, then 3; one of each ends at 0.
TEST_F(ViewBarCommandsTest, ScrollBarCommandsToggleTheirBitInEveryWindow)
{
    model::TDoc& doc = Open("un.rtf");
    docwindow::TDocForm& form = *docwindow::DocFormOf(doc);
    struct TCase {
        int32_t Id;
        uint8_t State;
    };
    // Twice returns to the first state; both from "both shown" hides both.
    const TCase cases[] = {{Id(TCommandId::HorizontalScrollBar), 2}, {Id(TCommandId::HorizontalScrollBar), 3},
                           {Id(TCommandId::VerticalScrollBar), 1},   {Id(TCommandId::VerticalScrollBar), 3},
                           {Id(TCommandId::HorizontalScrollBar), 2}, {Id(TCommandId::VerticalScrollBar), 0}};
    // The expected states are worked out from both bars showing, so another start would make every
    // row wrong.
    ASSERT_EQ(platform::GetOptionsHolder().LiveViewState().ScrollBars, 3);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        Manager().Execute(platform::TCommandId(c.Id));
        // The state is read in three places that must agree: the live view state, the stored
        // record, and the bar of a window that was already open before the command.
        EXPECT_EQ(platform::GetOptionsHolder().LiveViewState().ScrollBars, c.State);
        EXPECT_EQ(platform::GetOptionsHolder().ViewControls[0].ScrollBars, c.State);
        EXPECT_EQ(form.VerticalBar->Visible(), (c.State & 2) != 0);
        EXPECT_EQ(Manager().GetChecked(TCommandId::HorizontalScrollBar),
                  (c.State & 1) ? shell::TChecked::Yes : shell::TChecked::No);
        EXPECT_EQ(Manager().GetChecked(TCommandId::VerticalScrollBar),
                  (c.State & 2) ? shell::TChecked::Yes : shell::TChecked::No);
    }
}

TEST_F(ViewBarCommandsTest, FullScreenHidesWhatFsGuiDoesNotKeepAndGivesEverythingBack)
{
    model::TDoc& doc = Open("un.rtf");
    // A second document is opened because the tab bar is one of the elements that must be showing
    // before full screen.
    Open("deux.rtf");
    // The ruler is switched on first, because an element hidden from the start could not show that
    // full screen hides it or gives it back.
    platform::GetOptionsHolder().ViewControls[0].HorizontalRuler = 1;
    platform::GetOptionsHolder().ApplyViewModeSettings(false);
    docwindow::TDocForm& form = *docwindow::DocFormOf(*Dispatcher().ActiveDoc());
    (void)doc;
    // The layout is refreshed before the first reading, so that the ruler and scroll bar stand as
    // the applied settings want them.
    form.RefreshLayout();
    m_main->UpdateUI();
    // The six flags keep the order used in the table below, and the defaulted comparison lets a
    // whole state be checked at once.
    struct TShown {
        bool Menu, Band, Ruler, ScrollBar, DocBar, StatusBar;
        bool operator==(const TShown&) const = default;
    };
    const auto shown = [&] {
        return TShown{MenuShown(),
                      Band().Visible(),
                      form.Ruler->Visible(),
                      form.VerticalBar->Visible(),
                      m_main->DocBar()->Visible(),
                      m_main->StatusBar()->Visible()};
    };
    const TShown before = shown();
    ASSERT_EQ(before, (TShown{true, true, true, true, true, true}));
    const TShown cases[] = {
        // "FS_GUI" 128, the default: nothing kept.
        {false, false, false, false, false, false}, {true, false, false, false, false, false},
        {false, true, false, false, false, false},  {false, false, true, false, false, false},
        {false, false, false, true, false, false},  {false, false, false, false, true, false},
        {false, false, false, false, false, true},  {true, true, true, true, true, true},
    };
    // Each value goes with the row at the same index: 0x01 keeps the menu, 0x02 the band, 0x04 the
    // ruler, 0x08 the scroll bar, 0x20 the tab bar and 0x40 the status bar. So 0x20, at index 5,
    // meets the row whose fifth flag alone is true, and 0x7F keeps all six.
    const uint8_t bits[] = {128, 0x01, 0x02, 0x04, 0x08, 0x20, 0x40, 0x7F};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(int(bits[i]));
        // The choice is set before the command, while the window is in its normal state, so each
        // round enters full screen with its own value.
        platform::ViewOptions().FSGui = bits[i];
        ASSERT_TRUE(Manager().Execute(TCommandId::FullScreen));
        EXPECT_EQ(shown(), cases[i]);
        // The same command leaves full screen. The next round depends on it, because entering must
        // start from the complete window again.
        ASSERT_TRUE(Manager().Execute(TCommandId::FullScreen));
        EXPECT_EQ(shown(), before) << "leaving full screen gives every element back";
    }
}

TEST_F(ViewBarCommandsTest, ColourModeCommandsFollowTheDesktopOrChooseTheMode)
{
    // For the dark and light commands the desktop is given the opposite mode, so a result taken
    // from the desktop would fail. For the automatic command the desktop decides: dark gives mode
    // 1, light gives mode 0.
    struct TCase {
        int32_t Id;
        bool DesktopDark;
        uint8_t Mode;
        bool Follows;
    };
    const TCase cases[] = {
        {Id(TCommandId::ColourModeDark), false, 1, false},
        {Id(TCommandId::ColourModeLight), true, 0, false},
        {Id(TCommandId::ColourModeCustom), false, 2, false},
        {Id(TCommandId::ColourModeAuto), true, 1, true},
        {Id(TCommandId::ColourModeAuto), false, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        // The probe replaces the desktop's answer and must be in place before the command runs,
        // since the automatic mode reads it. The value is captured by copy, so the probe stays
        // valid after this round.
        platform::SetSystemDarkModeProbe([dark = c.DesktopDark] { return dark; });
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_EQ(platform::ColorModes().Current, c.Mode);
        EXPECT_EQ(platform::ColorModes().FollowSystem, c.Follows);
        EXPECT_EQ(platform::CurrentColorMode(), platform::ColorModes().Modes[c.Mode]);
        EXPECT_EQ(Manager().GetChecked(TCommandId::ColourModeAuto),
                  c.Follows ? shell::TChecked::Yes : shell::TChecked::No);
        // The command ids run in the order of the modes, so the light command's id plus the mode
        // gives the matching item: plus 1 is dark, plus 2 is custom. While the desktop is followed
        // that item stays unmarked, even though its mode is the one in use.
        EXPECT_EQ(Manager().GetChecked(platform::TCommandId(Id(TCommandId::ColourModeLight) + c.Mode)),
                  c.Follows ? shell::TChecked::No : shell::TChecked::Yes);
    }
}

TEST_F(ViewBarCommandsTest, TheZoomAndSpotlightCommandsOpenTheirDialogs)
{
    Open("un.rtf");
    // With the bars hidden, ZoomList has no zoom box to drop down and runs the zoom dialog's command.
    Manager().Execute(TCommandId::HideToolbars);
    // The zoom and the spotlight open their dialogs.
    std::vector<std::string> opened;
    // The hook is called in place of the dialog's modal run, and returning false ends the dialog
    // as cancelled, so no options are changed here.
    dialogruns::AcceptRun<platform::TForm>() = [&opened](platform::TForm& form) {
        opened.emplace_back(form.ClassName());
        return false;
    };
    for (const int32_t id :
         {Id(TCommandId::ZoomList), Id(TCommandId::ZoomOptions), Id(TCommandId::SpotOptions)})
        Manager().Execute(platform::TCommandId(id));
    // The hook is global and refers to the local list, so it must be cleared before the list goes
    // out of scope.
    dialogruns::AcceptRun<platform::TForm>() = nullptr;
    // ZoomList and ZoomOptions lead to the same dialog, hence the zoom form twice.
    EXPECT_EQ(opened, (std::vector<std::string>{"TZoomForm", "TZoomForm", "TSpotlightForm"}));
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(ViewBarCommandsTest, TheSpotlightAsksItsOptionsFirstWhenTheyAskForItAndCancelEndsIt)
{
    model::TDoc& doc = Open("un.rtf");
    // Bit 0x80 asks for the options to be shown before the spotlight is switched on.
    platform::ViewOptions().Spotlight |= 0x80;
    int32_t shown = 0;
    dialogruns::AcceptRun<platform::TForm>() = [&shown](platform::TForm&) {
        ++shown;
        return false;
    };
    Manager().Execute(TCommandId::Spot);
    EXPECT_EQ(shown, 1) << "the options come first";
    EXPECT_FALSE(doc.View().IsSpotlightOn()) << "Annuler leaves the spot off";
    // The request is used up even by a cancelled dialog, so the next Spot goes straight to work.
    EXPECT_EQ(platform::ViewOptions().Spotlight & 0x80, 0) << "and they are not asked again";
    Manager().Execute(TCommandId::Spot);
    dialogruns::AcceptRun<platform::TForm>() = nullptr;
    // The count is still 1 after the second Spot, which proves that it switched the light on
    // without asking.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(doc.View().IsSpotlightOn());
    EXPECT_EQ(Manager().GetChecked(TCommandId::Spot), shell::TChecked::Yes);
    Manager().Execute(TCommandId::SpotOff);
    EXPECT_FALSE(doc.View().IsSpotlightOn());
    Manager().Execute(TCommandId::SpotOff);
    EXPECT_FALSE(doc.View().IsSpotlightOn()) << "switching off never switches on";
    EXPECT_TRUE(Boxes.Texts.empty());
}

// "Limites de marges" toggles its flag and what the views paint; the options applied at a start
// show the limits the flag keeps.
TEST_F(ViewBarCommandsTest, MarginLimitsToggleTheirFlagAndThePaintedGuides)
{
    Open("un.rtf");
    // The starting value is read, not assumed: the bit may be 0 or 0x20, and the exclusive or
    // below gives the other one in both cases.
    const uint32_t before = platform::ViewOptions().Flags & 0x20;
    Manager().Execute(TCommandId::ShowMarginBounds);
    EXPECT_EQ(platform::ViewOptions().Flags & 0x20, before ^ 0x20);
    EXPECT_EQ(Manager().GetChecked(TCommandId::ShowMarginBounds),
              before ? shell::TChecked::No : shell::TChecked::Yes);
    EXPECT_EQ(layout::PaintSettings().ShowMarginLimits, before == 0) << "the views paint the limits";
    // The paint setting is put back to its old value by hand, so that it disagrees with the flag;
    // ApplyOptions must then bring it into line, which is what happens at a start.
    layout::PaintSettings().ShowMarginLimits = before != 0;
    platform::GetOptionsHolder().ApplyOptions();
    EXPECT_EQ(layout::PaintSettings().ShowMarginLimits, before == 0) << "as the options keep them";
    Manager().Execute(TCommandId::ShowMarginBounds);
    // Toggling a second time must return both the flag and the painting to where they began,
    // whichever way that was.
    EXPECT_EQ(platform::ViewOptions().Flags & 0x20, before);
    EXPECT_EQ(layout::PaintSettings().ShowMarginLimits, before != 0);
}

} // namespace

namespace {

TEST_F(ViewBarCommandsTest, HeaderAndFooterCommandsMoveBetweenPagesAndSwitchSides)
{
    // Two sections, the second starting on a new page with its own header and footer, give two
    // pages whose fields differ. That is what lets the test tell them apart.
    model::TDoc& doc =
        Open("sections.rtf", "{\\rtf1\\ansi{\\header Haut un\\par}{\\footer Bas un\\par}Premier\\par"
                             "\\sect\\sectd\\sbkpage{\\header Haut deux\\par}{\\footer Bas deux\\par}"
                             "Second\\par}");
    // Pages exist only after pagination, and the expected fields are taken from them, so this
    // comes before the layout is looked up.
    layout::PaginateAll(doc);
    const layout::TDocLayout* laidOut = layout::FindDocLayout(doc);
    ASSERT_TRUE(laidOut);
    ASSERT_EQ(laidOut->PageCount(), 2);
    const layout::TPage& first = *laidOut->Page(0);
    const layout::TPage& second = *laidOut->Page(1);
    // If both pages shared one footer field, the moves below could not be told from standing
    // still.
    ASSERT_NE(first.FooterField, second.FooterField);
    Manager().Execute(TCommandId::HeaderFooter);
    ASSERT_EQ(editing::EditedContainer(doc), first.HeaderField);
    struct TCase {
        int32_t Id;
        model::TField* Edited;
        int32_t Page;
    };
    // Each row goes on from the one before. Moving to another page keeps the side, so footer leads
    // to footer, and a move past the last or first page stays where it is. The last row ends in
    // the second section's footer, which the linking checks further down need, because the first
    // section has no previous one.
    const TCase cases[] = {
        {Id(TCommandId::SwitchHeaderFooter), first.FooterField, 0},
        {Id(TCommandId::NextHeaderFooter), second.FooterField, 1},
        {Id(TCommandId::NextHeaderFooter), second.FooterField, 1},
        {Id(TCommandId::PreviousHeaderFooter), first.FooterField, 0},
        {Id(TCommandId::PreviousHeaderFooter), first.FooterField, 0},
        {Id(TCommandId::SwitchHeaderFooter), first.HeaderField, 0},
        {Id(TCommandId::NextHeaderFooter), second.HeaderField, 1},
        {Id(TCommandId::SwitchHeaderFooter), second.FooterField, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        Manager().Execute(platform::TCommandId(c.Id));
        EXPECT_EQ(editing::EditedContainer(doc), c.Edited);
        EXPECT_EQ(editing::EditedContainerPage(doc), c.Page);
    }
    // The flag's value is read first, so the two toggles are checked against it and not against an
    // assumed default.
    const bool hidden = doc.GetStateFlag(model::TStateFlag::TextHiddenForHeaderFooter);
    Manager().Execute(TCommandId::ToggleDocumentText);
    EXPECT_NE(doc.GetStateFlag(model::TStateFlag::TextHiddenForHeaderFooter), hidden);
    Manager().Execute(TCommandId::ToggleDocumentText);
    EXPECT_EQ(doc.GetStateFlag(model::TStateFlag::TextHiddenForHeaderFooter), hidden);

    // Linking to the previous section's footer asks first; unlinking does not.
    ASSERT_FALSE(editing::IsSameAsPrevious(doc));
    // The answer is set just before each command that asks; the fixture's standing answer is
    // Cancel.
    Boxes.Answers = {platform::ModalResult::No};
    Manager().Execute(TCommandId::SameAsPrevious);
    EXPECT_FALSE(editing::IsSameAsPrevious(doc)) << "No keeps the section's own footer";
    Boxes.Answers = {platform::ModalResult::Yes};
    Manager().Execute(TCommandId::SameAsPrevious);
    EXPECT_TRUE(editing::IsSameAsPrevious(doc));
    EXPECT_EQ(Boxes.Texts.size(), 2u);
    Manager().Execute(TCommandId::SameAsPrevious);
    EXPECT_FALSE(editing::IsSameAsPrevious(doc));
    // Still two boxes: one for the No and one for the Yes. A question asked on unlinking would
    // make it three.
    EXPECT_EQ(Boxes.Texts.size(), 2u);
    for (const std::string& text : Boxes.Texts)
        EXPECT_EQ(text,
                  "Voulez-vous supprimer cet en-tête ou pied de page et utiliser en remplacement celui de la "
                  "section précédente ?");
}

} // namespace
