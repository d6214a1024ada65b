// The main window's bars on the screen: the band's, the tab bar's and the status bar's context
// menus, the band hidden automatically, and the band at a side that scrolls.

#include "dialogs/tools/StringListPopup.h"
#include "shell/mainwindow/MainWindowBars.h"
#include "app/ShellServices.h"
#include "shell/tabbar/TDocBar.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/statusbar/TStatusBar.h"
#include "shell/mainwindow/DocWindowMouse.h"
#include "shell/bars/BarContextMenus.h"
#include "shell/bars/TCommandBar.h"
#include "shell/bars/TCommandBarBand.h"
#include "shell/bars/TToolbarManager.h"
#include "shell/commands/CommandMenus.h"
#include "shell/commands/TCommandManager.h"

#include "docwindow/Services.h"
#include "docwindow/menus/ContextMenus.h"
#include "editing/fields/FieldRegistry.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "platform/dialogs/Menus.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/ui/TApp.h"

#include "tests/shell/ShellTestSupport.h"
#include "platform/CommandIds.h"

#include "model/Languages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::TCommandId;

namespace fs = std::filesystem;

// Runs the real main form with its menus and bars in a temporary folder. The tests change state
// that outlives a form: the view options, the view controls and the toolbar manager. The fixture
// copies the first two before building anything and puts all three back, so that the order of the
// tests does not matter.
class BarContextMenusTest : public ::testing::Test {
protected:
    BarContextMenusTest()
        : m_view(platform::ViewOptions()), m_controls(platform::GetOptionsHolder().ViewControls)
    {
        m_main = shell::MakeMainForm();
        docwindow::InstallDefaultServices();
        m_folder = shell::MakeTestFolder("corvalen-bar-menus");
        m_main->SetBounds(0, 0, 900, 700);
        m_main->CreateMenus();
        m_main->Show();
        m_main->UpdateUI();
    }
    ~BarContextMenusTest() override
    {
        // A fresh manager drops the hidden bars, the style and the place that a test chose, which
        // the next form would otherwise start from.
        shell::GetToolbarManager() = shell::TToolbarManager();
        // A copy of the list is walked, because closing a document can change the original during
        // the loop.
        for (model::TDoc* doc : std::vector<model::TDoc*>(Dispatcher().OpenDocuments()))
            Dispatcher().CloseDocument(doc, true);
        shell::PutAwayMainForm(m_main);
        docwindow::UninstallDefaultServices();
        platform::ViewOptions() = m_view;
        platform::GetOptionsHolder().ViewControls = m_controls;
        // Comes after both assignments, so that the holder applies its settings with the test's
        // changes already undone.
        platform::GetOptionsHolder().ApplyViewModeSettings(false);
        fs::remove_all(m_folder);
    }
    // Writes and opens a one-line document. The text is long enough for the bookmark test to put
    // its caret at character 3.
    model::TDoc& Open(const std::string& name)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path) << "{\\rtf1\\ansi Un texte assez long\\par}";
        EXPECT_TRUE(Dispatcher().OpenPath(host::Utf8ToUtf16(path.string())));
        return *Dispatcher().OpenDocuments().back();
    }
    static shell::TCommandManager& Manager() { return shell::GetCommandManager(); }
    static shell::TDocDispatcher& Dispatcher() { return *shell::GetDocDispatcher(); }
    shell::TCommandBarBand& Band() const { return *m_main->Band(); }

    /// The band's menu as it would show: brought up to date first.
    platform::TMenuItem& BandMenu()
    {
        // No menu is really shown here, so the hook that runs before a popup is called by hand. It
        // refreshes the bar list and the check marks, which is why the tests call BandMenu() again
        // after a change.
        platform::TPopupMenu* menu = Band().PopupMenu();
        EXPECT_NE(menu, nullptr);
        menu->OnBeforePopup(menu);
        return *menu->Items();
    }
    // Searches the top level only and returns the first match, or null. Items inside submenus,
    // such as the band's places, are looked up by their tag instead.
    static platform::TMenuItem* ItemCaptioned(platform::TMenuItem& root, const std::string& caption)
    {
        for (int32_t i = 0; i < root.GetCount(); ++i)
            if (root.GetItem(i)->Caption() == caption)
                return root.GetItem(i);
        return nullptr;
    }

    platform::TViewOptions m_view;
    std::array<platform::TViewControls, 2> m_controls;
    shell::TMainForm* m_main = nullptr;
    fs::path m_folder;
};

} // namespace

TEST_F(BarContextMenusTest, TheBandsMenuListsItsBarsCheckedWhileShownAndTheirPlacesAndStyle)
{
    Open("texte.rtf");
    platform::TMenuItem& root = BandMenu();
    // The bars of the banded style, then the stored menu from its mark on.
    struct TBarItem {
        const char* Caption;
        bool Checked;
    };
    const TBarItem bars[] = {{"Fichier", true},   {"Édition", true},   {"Police", true}, {"Paragraphe", true},
                             {"Insertion", true}, {"Affichage", true}, {"Outils", true}, {"Perso 1", false},
                             {"Perso 2", false},  {"Perso 3", false},  {"Aide", true}};
    ASSERT_GT(root.GetCount(), int32_t(std::size(bars)));
    for (size_t i = 0; i < std::size(bars); ++i) {
        EXPECT_EQ(root.GetItem(int32_t(i))->Caption(), bars[i].Caption) << i;
        EXPECT_EQ(root.GetItem(int32_t(i))->Checked(), bars[i].Checked) << bars[i].Caption;
    }
    // The mark comes directly after the list, so its index equals the number of bars: 11 entries
    // take indexes 0 to 10 and the mark is item 11.
    const platform::TMenuItem& mark = *root.GetItem(int32_t(std::size(bars)));
    EXPECT_EQ(mark.Tag(), shell::BandMenuBarListMark);
    EXPECT_TRUE(mark.Visible());

    // The stored items carry their commands' states: shown at the top in the banded style.
    const struct {
        int32_t Command;
        bool Checked;
    } states[] = {{Id(TCommandId::HideToolbars), false},    {Id(TCommandId::AutoHideToolbars), false},
                  {Id(TCommandId::ToolbarsTop), true},      {Id(TCommandId::ToolbarsLeft), false},
                  {Id(TCommandId::ToolbarsRight), false},   {Id(TCommandId::ToolbarsPartitioned), true},
                  {Id(TCommandId::ToolbarsClassic), false}, {Id(TCommandId::CustomizeToolbars), false}};
    // A command may sit at the top level or one level down, so both are searched. The "!item"
    // conditions end both loops at the first match, and a command that is missing stops the test
    // with its number.
    for (const auto& s : states) {
        const platform::TMenuItem* item = nullptr;
        for (int32_t i = 0; i < root.GetCount() && !item; ++i) {
            const platform::TMenuItem& top = *root.GetItem(i);
            if (top.Tag() == s.Command)
                item = &top;
            for (int32_t k = 0; k < top.GetCount() && !item; ++k)
                if (top.GetItem(k)->Tag() == s.Command)
                    item = top.GetItem(k);
        }
        ASSERT_NE(item, nullptr) << s.Command;
        EXPECT_EQ(item->Checked(), s.Checked) << s.Command;
        EXPECT_TRUE(item->Enabled()) << s.Command;
    }

    // A right click in a bar's overflow window opens the same menu.
    const shell::TCommandBar* overflow = Band().Bar(0)->OverflowBar();
    ASSERT_NE(overflow, nullptr);
    ASSERT_NE(overflow->Parent(), nullptr);
    // Comparing the pointers shows that the two places share one menu object, not two menus with
    // equal items.
    EXPECT_EQ(overflow->Parent()->GetPopupMenu(), Band().PopupMenu());

    // Opening it again does not add the list twice.
    const int32_t count = root.GetCount();
    EXPECT_EQ(BandMenu().GetCount(), count);
}

TEST_F(BarContextMenusTest, ABarChosenInTheBandsMenuShowsOrHidesAndTheStylesSettingsKeepIt)
{
    Open("texte.rtf");
    // A reference, so each pass of the loop below reads the manager's current settings after the
    // click.
    const shell::TToolbarSettings& settings =
        shell::GetToolbarManager().Settings(shell::TToolbarStyle::Banded);
    // The rows build on each other. "Fichier" is hidden and then shown again, while "Perso 1"
    // stays shown and "Aide" stays hidden, which the checks after the move to the left depend on.
    const struct {
        const char* Caption;
        int32_t Bar;
        bool Shown;
    } cases[] = {{"Perso 1", 7, true},
                 {"Fichier", 0, false},
                 {"Aide", shell::HelpBarIndex, false},
                 {"Fichier", 0, true}};
    for (const auto& c : cases) {
        platform::TMenuItem* item = ItemCaptioned(BandMenu(), c.Caption);
        ASSERT_NE(item, nullptr) << c.Caption;
        item->Click();
        // One click must reach the band's mask, the bar itself, the stored settings and the menu's
        // check mark. The mask has one bit for each bar, so "Perso 1" is bit 7; the settings hold
        // the opposite sense, hidden instead of shown.
        EXPECT_EQ((Band().VisibleMask() >> c.Bar) & 1, c.Shown ? 1u : 0u) << c.Caption;
        EXPECT_EQ(Band().Bar(c.Bar)->Visible(), c.Shown) << c.Caption;
        EXPECT_EQ(settings.HiddenBars[size_t(c.Bar)], !c.Shown) << c.Caption;
        EXPECT_TRUE(settings.Modified) << "saved with the options";
        EXPECT_EQ(ItemCaptioned(BandMenu(), c.Caption)->Checked(), c.Shown) << c.Caption;
    }
    // A place chosen in the menu runs its command: the band goes to the left.
    platform::TMenuItem& root = BandMenu();
    platform::TMenuItem* left = nullptr;
    // Only submenus are searched here, as the places are not at the top level of the menu.
    for (int32_t i = 0; i < root.GetCount() && !left; ++i)
        for (int32_t k = 0; k < root.GetItem(i)->GetCount() && !left; ++k)
            if (root.GetItem(i)->GetItem(k)->Tag() == TCommandId::ToolbarsLeft)
                left = root.GetItem(i)->GetItem(k);
    ASSERT_NE(left, nullptr);
    left->Click();
    EXPECT_TRUE(Band().AtSide());
    EXPECT_EQ(Band().Align(), platform::alLeft);
    // Placed again, the band keeps the user's choices: the help bar stays hidden, "Fichier" shown.
    EXPECT_EQ((Band().VisibleMask() >> shell::HelpBarIndex) & 1, 0u);
    EXPECT_EQ(Band().VisibleMask() & 1, 1u);

    // The classic style has no bars to choose: no list and no separator ahead of the rest.
    Manager().Execute(TCommandId::ToolbarsClassic);
    platform::TMenuItem& classic = BandMenu();
    ASSERT_GT(classic.GetCount(), 0);
    // With no bars listed the mark moves up to index 0. It stays in the menu but is invisible, so
    // no separator is left at the top.
    EXPECT_EQ(classic.GetItem(0)->Tag(), shell::BandMenuBarListMark);
    EXPECT_FALSE(classic.GetItem(0)->Visible());
}

// First checks the choice of menu as a plain function of field, facts and languages, then checks
// the menus that a real status bar gives at those fields. The second half runs without bookmarks
// until its last block, because a bookmark takes the menu away from fields 0 and 1.
TEST_F(BarContextMenusTest, EachStatusFieldOpensItsOwnMenu)
{
    shell::TStatusHintFacts plain, bookmarks, noSpelling;
    bookmarks.Bookmarks = true;
    noSpelling.SpellState = shell::TStatusSpell::Hidden;
    using shell::TStatusMenu;
    const struct {
        uint8_t Field;
        // Each row refers to one of the three objects above instead of copying it, so they have to
        // outlive the table.
        const shell::TStatusHintFacts& Facts;
        bool Languages;
        TStatusMenu Menu;
    } cases[] = {
        {0, bookmarks, false, TStatusMenu::Bookmarks}, {1, bookmarks, false, TStatusMenu::Bookmarks},
        {0, plain, false, TStatusMenu::Bar},           {2, bookmarks, false, TStatusMenu::Bar},
        {5, plain, true, TStatusMenu::Languages},      {5, plain, false, TStatusMenu::Bar},
        {6, plain, false, TStatusMenu::SpellCheck},    {6, noSpelling, false, TStatusMenu::Bar},
        {11, plain, false, TStatusMenu::WritingData},  {12, plain, false, TStatusMenu::WritingData},
        {13, plain, false, TStatusMenu::Bar},          {shell::NoField, plain, true, TStatusMenu::Bar},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusMenuOfField(c.Field, c.Facts, c.Languages), c.Menu) << int(c.Field);

    // On the bar itself: the writing data's menu holds the statistics, the bar's own menu its
    // customisation and the command that hides it, checked from the commands before it shows.
    model::TDoc& doc = Open("signets.rtf");
    // The window is made wide so that the fields have room; commandsAt() expects the rectangle of
    // the field it asks for not to be empty.
    m_main->SetBounds(0, 0, 1900, 700);
    shell::TStatusBar& status = *m_main->StatusBar();
    // Sets one low bit for each field, so all of them are shown. With a count of 4, for example,
    // the mask would be 16 - 1 = 15.
    status.SetShownFields((1u << shell::StatusFieldCount) - 1);
    m_main->UpdateUI();
    // Takes the menu one pixel inside the field's top left corner, runs its hook as a real popup
    // would, and returns the tags in order. Items with tag 0 are kept, so the lists below also
    // check where they stand.
    const auto commandsAt = [&status](int field) {
        const host::TRect rect = status.FieldRect(field);
        EXPECT_FALSE(rect.IsEmpty()) << field;
        platform::TPopupMenu* menu = status.ContextMenuAt({rect.Left + 1, rect.Top + 1});
        menu->OnBeforePopup(menu);
        std::vector<int64_t> commands;
        for (int32_t i = 0; i < menu->Items()->GetCount(); ++i)
            commands.push_back(menu->Items()->GetItem(i)->Tag());
        return commands;
    };
    EXPECT_EQ(commandsAt(11), (std::vector<int64_t>{Id(TCommandId::Statistics)}));
    EXPECT_EQ(commandsAt(6),
              (std::vector<int64_t>{Id(TCommandId::SpellCheck), Id(TCommandId::NextMisspelling), 0,
                                    Id(TCommandId::DefaultLanguage)}));
    EXPECT_EQ(commandsAt(0),
              (std::vector<int64_t>{Id(TCommandId::CustomizeStatusBar), 0, Id(TCommandId::StatusBar)}));
    // The language field keeps its menu with the history emptied: "Langue par défaut..." stays.
    model::GetLangManager().ClearHistory();
    const std::vector<int64_t> languages = commandsAt(5);
    // Looks for single commands instead of comparing the whole list, as the field's menu can hold
    // languages too. The absence of CustomizeStatusBar shows that this is not the bar's own menu.
    EXPECT_NE(std::find(languages.begin(), languages.end(), Id(TCommandId::DefaultLanguage)),
              languages.end());
    EXPECT_EQ(std::find(languages.begin(), languages.end(), Id(TCommandId::CustomizeStatusBar)),
              languages.end());
    const host::TRect first = status.FieldRect(0);
    EXPECT_EQ(status.ContextMenuAt({first.Left + 1, first.Top + 1}),
              status.ContextMenuAt({first.Left + 2, first.Top + 2}))
        << "kept";

    // With bookmarks, fields 0 and 1 have no menu: they list the bookmarks in the pop-up list, and
    // the bar ignores the pointer while it is open.
    doc.Select().Caret = {0, 3};
    // The bookmark goes in at the caret, at character 3, and the caret then returns to the start
    // of the text.
    editing::InsertBookmark(doc, u"Début");
    doc.Select().Caret = {0, 0};
    // The names as the field registry keeps them.
    doc.Fields().BookmarkNames() = {u"Début"};
    const host::TRect page = status.FieldRect(1);
    // Null does not mean that nothing opens here. ShowContextMenu() at the same point returns true
    // and opens the list instead.
    EXPECT_EQ(status.ContextMenuAt({page.Left + 1, page.Top + 1}), nullptr);
    EXPECT_TRUE(status.ShowContextMenu({page.Left + 1, page.Top + 1}));
    EXPECT_TRUE(dialogs::StringListPopupOpen());
    EXPECT_EQ(status.HitTest({page.Left + 1, page.Top + 1}), shell::NoField);
    dialogs::CloseStringListPopup();
    EXPECT_FALSE(dialogs::StringListPopupOpen());
    // The same point gives field 1 again once the list is closed, so the NoField result above came
    // from the open list and not from the position.
    EXPECT_EQ(status.HitTest({page.Left + 1, page.Top + 1}), 1);
}

TEST_F(BarContextMenusTest, BarsHiddenAutomaticallyFloatOverTheDocumentsAndComeAtTheEdge)
{
    Open("texte.rtf");
    Manager().Execute(TCommandId::AutoHideToolbars);
    ASSERT_TRUE(Band().Floating());
    EXPECT_FALSE(Band().Visible()) << "hidden until the pointer calls it";
    EXPECT_EQ(Band().Align(), platform::alNone) << "it takes no room from the documents";
    // Runs one check of the floating band for a pointer given in client coordinates, and returns
    // whether the band is visible afterwards. FloatingFacts() takes a screen point, so the client
    // origin is added first and the facts must give the client point back. The time is passed in,
    // so the delays are simulated and nothing waits.
    const auto check = [&](host::TPoint client, int64_t now) {
        const host::TPoint origin = m_main->ClientToScreen({0, 0});
        shell::TFloatingBandFacts facts = Band().FloatingFacts({origin.X + client.X, origin.Y + client.Y});
        EXPECT_EQ(facts.Cursor, client);
        EXPECT_EQ(facts.Client.Cx, m_main->ClientWidth());
        // The program is active and started in the real window; the test window may not say so.
        facts.AppActive = facts.StartupFinished = true;
        // A document that follows the mouse would send the band away, so this is fixed as well and
        // only pointer and time decide.
        facts.DocumentTracksMouse = false;
        Band().CheckFloating(facts, now);
        return Band().Visible();
    };
    // The pointer leaves at 150. At 549 it has been away for 399 ms and the band stays; at 550 it
    // is 400 ms and the band goes.
    const struct {
        host::TPoint Cursor;
        int64_t Now;
        bool Shown;
    } steps[] = {
        {{400, 300}, 0, false},  // over the document
        {{400, 0}, 50, true},    // at the top edge: shown
        {{400, 20}, 100, true},  // over it
        {{400, 300}, 150, true}, // away, for a moment
        {{400, 300}, 549, true}, //
        {{400, 300}, 550, false} // away long enough
    };
    for (const auto& s : steps) {
        EXPECT_EQ(check(s.Cursor, s.Now), s.Shown) << "at " << s.Now;
        if (s.Shown) {
            // The floating band is placed by hand, as it has no alignment: at the top left corner
            // and over the whole client width.
            EXPECT_EQ(Band().Top(), 0);
            EXPECT_EQ(Band().Left(), 0);
            EXPECT_EQ(Band().Width(), m_main->ClientWidth());
            EXPECT_TRUE(Band().Bar(0)->Visible());
        }
    }

    // A command that needs a box of the bars brings the band at once.
    ASSERT_FALSE(Band().Visible());
    EXPECT_TRUE(Manager().Execute(TCommandId::FontSizeList));
    EXPECT_TRUE(Band().Visible());

    // At the right the band comes to the right edge.
    Manager().Execute(TCommandId::ToolbarsRight);
    ASSERT_TRUE(Band().Floating());
    ASSERT_EQ(Band().FloatingPosition(), 2);
    // The times only grow from block to block (550, 10000, 20000), so the wait from an earlier
    // block has long run out when the next one starts.
    EXPECT_FALSE(check({m_main->ClientWidth() / 2, 300}, 10000));
    // The last pixel column inside the window, so the pointer is right at the edge that calls the
    // band.
    EXPECT_TRUE(check({m_main->ClientWidth() - 1, 300}, 10050));
    EXPECT_EQ(Band().Left() + Band().Width(), m_main->ClientWidth());
    EXPECT_EQ(Band().Height(), m_main->ClientHeight());

    // Shown again: docked at the top and visible.
    Manager().Execute(TCommandId::ToolbarsTop);
    // ToolbarsRight above left the band floating, so choosing a place is not relied on to dock it;
    // ShowToolbars is run as well.
    Manager().Execute(TCommandId::ShowToolbars);
    EXPECT_FALSE(Band().Floating());
    EXPECT_TRUE(Band().Visible());
    EXPECT_EQ(Band().Align(), platform::alTop);

    // A full screen that hides the bars lets them come at the top edge; leaving it docks them again.
    platform::ViewOptions().FSGui = 128;
    ASSERT_TRUE(Manager().Execute(TCommandId::FullScreen));
    EXPECT_TRUE(Band().Floating());
    EXPECT_FALSE(check({400, 300}, 20000));
    EXPECT_TRUE(check({400, 0}, 20050));
    // The same command leaves the full screen again, so the two calls have to stay paired.
    ASSERT_TRUE(Manager().Execute(TCommandId::FullScreen));
    EXPECT_FALSE(Band().Floating());
    EXPECT_TRUE(Band().Visible());
    EXPECT_EQ(Band().Align(), platform::alTop);
}

// Uses the band of the real form, where ArrangeBand()'s rules show up as bar positions and button
// states. The height first forces scrolling, then the buttons and a requested bar move the view,
// and a tall window ends it.
TEST_F(BarContextMenusTest, ABandAtASideThatIsTooShortScrollsItsBarsUpAndDown)
{
    Open("texte.rtf");
    Manager().Execute(TCommandId::ToolbarsLeft);
    ASSERT_TRUE(Band().AtSide());
    // Too low for all the bars stacked at the side, which the Scrolling() check below requires
    // before the rest can mean anything.
    m_main->SetBounds(0, 0, 900, 380);
    m_main->UpdateUI();
    ASSERT_TRUE(Band().Scrolling());
    shell::TBandScrollButton* back = Band().ScrollButton(true);
    shell::TBandScrollButton* on = Band().ScrollButton(false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Top(), 0);
    EXPECT_EQ(on->Top() + on->Height(), Band().Height());
    EXPECT_LT(back->Left() + back->Width(), Band().Width()) << "across the band";
    EXPECT_FALSE(back->Enabled());
    EXPECT_TRUE(on->Enabled());
    // The bars are stacked between the buttons and clear of them.
    int32_t below = back->Top() + back->Height();
    for (int32_t i = 0; i < shell::BarCount; ++i) {
        const shell::TCommandBar& bar = *Band().Bar(i);
        if (!bar.Visible())
            continue;
        // One pixel of tolerance, because neighbouring bars overlap by their shared border. Below
        // the back button it applies to the first bar as well.
        EXPECT_GE(bar.Top(), below - 1) << i;
        EXPECT_LE(bar.Top() + bar.Height(), on->Top()) << i;
        below = bar.Top() + bar.Height();
    }
    // Bar 0 has to be visible first, or its absence after the click would prove nothing.
    ASSERT_TRUE(Band().Bar(0)->Visible());
    on->Click();
    EXPECT_EQ(Band().FirstShown(), 1);
    EXPECT_FALSE(Band().Bar(0)->Visible());
    EXPECT_TRUE(back->Enabled());
    back->Click();
    EXPECT_EQ(Band().FirstShown(), 0);

    // The help bar at the end, asked for, comes into view.
    ASSERT_FALSE(Band().Bar(shell::HelpBarIndex)->Visible());
    // The argument names a bar that must be in view, and the band moves its first shown bar as far
    // as that needs. The help bar is the last one, so nothing remains to scroll to and the on
    // button is disabled.
    Band().Arrange(shell::HelpBarIndex);
    EXPECT_TRUE(Band().Bar(shell::HelpBarIndex)->Visible());
    EXPECT_FALSE(on->Enabled());
    EXPECT_LE(Band().Bar(shell::HelpBarIndex)->Top() + Band().Bar(shell::HelpBarIndex)->Height(), on->Top());
    // Tall enough, the bars no longer scroll and start at the top.
    m_main->SetBounds(0, 0, 900, 1400);
    m_main->UpdateUI();
    EXPECT_FALSE(Band().Scrolling());
    // This is the pointer taken while the band was scrolling. The button must still exist here,
    // hidden and not destroyed.
    EXPECT_FALSE(on->Visible());
    EXPECT_EQ(Band().Bar(0)->Top(), 0);
}

TEST_F(BarContextMenusTest, TheTabBarsMenuIsKeptAndItsItemsRunTheirCommands)
{
    Open("un.rtf");
    Open("deux.rtf");
    m_main->UpdateUI();
    shell::TDocBar& docBar = *m_main->DocBar();
    platform::TPopupMenu* menu = docBar.ContextMenu();
    ASSERT_EQ(docBar.ContextMenu(), menu) << "kept: the choice arrives once it has closed";
    // Finds a top-level item by its command, or returns null. The lambda holds the menu pointer,
    // so it relies on the menu being kept as checked above.
    const auto item = [menu](int32_t command) -> platform::TMenuItem* {
        for (int32_t i = 0; i < menu->Items()->GetCount(); ++i)
            if (menu->Items()->GetItem(i)->Tag() == command)
                return menu->Items()->GetItem(i);
        return nullptr;
    };
    // A table of the flags its items toggle, each shown checked once set.
    const struct {
        int32_t Command;
        uint32_t Flag;
    } cases[] = {{Id(TCommandId::DocBarExtensions), 0x80}, {Id(TCommandId::DocBarSortButtons), 0x400}};
    for (const auto& c : cases) {
        // The value is either 0 or the flag itself. For 0x80, a click has to turn 0 into 0x80 or
        // the reverse, so a simple "not equal" below proves the toggle.
        const uint32_t before = platform::ViewOptions().Flags & c.Flag;
        menu->OnBeforePopup(menu);
        ASSERT_NE(item(c.Command), nullptr) << c.Command;
        EXPECT_EQ(item(c.Command)->Checked(), before != 0) << c.Command;
        item(c.Command)->Click();
        EXPECT_NE(platform::ViewOptions().Flags & c.Flag, before) << c.Command << ": the click ran it";
        // The check marks are read when the hook runs, so it has to run again after the click
        // before the item can show the new state.
        menu->OnBeforePopup(menu);
        EXPECT_EQ(item(c.Command)->Checked(), before == 0) << c.Command;
    }
}

TEST_F(BarContextMenusTest, TheDocumentsContextMenuJoinsTheMainWindowsMenusWithTheirStatesRead)
{
    // Registers the main window's mouse handler with the document window's services, so that the
    // joined menu gets its states from the commands. The services are shared, so the handler is
    // taken out again at the end of the test.
    docwindow::Services().Install(&shell::DocWindowMouse());
    Open("texte.rtf");
    using docwindow::ContextGroup::Clipboard;
    using docwindow::ContextGroup::TextFormat;
    // The returned pointer owns the joined menu, and the items used below are valid only while it
    // lives.
    const std::unique_ptr<platform::TPopupMenu> joined = docwindow::JoinContextMenus(Clipboard | TextFormat);
    platform::TMenuItem& root = *joined->Items();
    ASSERT_GT(root.GetCount(), 2) << "the clipboard's and the text format's menus, joined";
    int32_t disabled = 0;
    for (int32_t i = 0; i < root.GetCount(); ++i) {
        const platform::TMenuItem& item = *root.GetItem(i);
        const int32_t command = shell::MenuItemCommand(item);
        // Items without a command, such as separators, have no state to compare.
        if (command == 0)
            continue;
        EXPECT_EQ(item.Enabled(), Manager().IsEnabled(platform::TCommandId(command))) << item.Caption();
        disabled += item.Enabled() ? 0 : 1;
    }
    // Keeps the loop above from passing with every item enabled, which would not show that the
    // states were read at all.
    EXPECT_GT(disabled, 0) << "with nothing selected, cutting and copying are refused";
    docwindow::Services().Uninstall(&shell::DocWindowMouse());
}

TEST_F(BarContextMenusTest, TheMousesParametersBecomeTheCommandsTaggedValues)
{
    model::TDoc& doc = Open("texte.rtf");
    host::TRect page;
    // Fills in where page 0 lies in the view. The expected anchor is this corner plus the point
    // within the page, so it holds for any scroll position or margin.
    doc.View().GetPageViewRect(0, page);
    docwindow::TCommandParam zoom;
    zoom.Direction = 1;
    zoom.X = 30;
    zoom.Y = 40;
    zoom.Page = 0;
    zoom.Step = 25;
    // std::get throws if the variant holds another type, so this line also checks that the zoom
    // command gets its own argument type. Direction 1 becomes ZoomIn, and the coordinates count as
    // an anchor because a page is given.
    const auto step = std::get<shell::TZoomStepArg>(shell::CommandArgOf(Id(TCommandId::ZoomStep), zoom));
    EXPECT_TRUE(step.ZoomIn);
    EXPECT_TRUE(step.HasAnchor);
    EXPECT_EQ(step.AnchorX, page.Left + 30) << "relative to its page, the point moves into the view";
    EXPECT_EQ(step.AnchorY, page.Top + 40);
    EXPECT_EQ(step.Step, 25);

    docwindow::TCommandParam link;
    link.Text = u"https://exemple.fr/";
    EXPECT_EQ(std::get<std::u16string>(shell::CommandArgOf(Id(TCommandId::OpenLink), link)),
              u"https://exemple.fr/");
    // The same command gives two results: a Value of 3 arrives as the integer 3, while a parameter
    // left at its defaults gives an empty argument.
    docwindow::TCommandParam tab;
    tab.Value = 3;
    EXPECT_EQ(std::get<int32_t>(shell::CommandArgOf(Id(TCommandId::TabStopsDialog), tab)), 3);
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(shell::CommandArgOf(Id(TCommandId::TabStopsDialog), {})))
        << "no tab stop under the pointer";
}
