/*
 * Tests menus as data, as pop-ups run by a modal loop, and as a bar on a window. Since the loop
 * returns only once the menu closes, a test either queues keys beforehand or leaves a step in
 * OnIdle, which the owner's handler runs when the loop sends WM_ENTERIDLE. Such a step inspects
 * the open menus and queues the input that moves the loop on or ends it. A second fixture puts the
 * same drop-down in a bar, where the loop runs inside PumpMessages. Results are read from the
 * owner's recorded messages or from the command the loop returns.
 */
#include "host/window/Menu.h"

#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/window/StdControls.h"
#include "tests/host/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace host::testing {
namespace {

// The identifiers differ from one another, so a returned or posted command names exactly one
// entry.
constexpr uint32_t IdOpen = 101, IdSave = 102, IdClose = 103, IdRecentA = 201, IdRecentB = 202;

/// A window with a recording procedure, a drop-down menu "&Fichier" (Ouvrir, Enregistrer, a separator,
/// a sub-menu of recent files, Fermer) and a bar holding it.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        RegisterRecordingClass(u"RecMenuOwner", m_recorder);
        m_recorder.Handler = [this](THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam,
                                    TLResult& result) {
            // An idle step comes before Answer, so a test that sets both does not see in Answer
            // the idle message the step consumed.
            if (message == WM_ENTERIDLE && OnIdle) {
                // The step is moved out and OnIdle emptied before it runs. A step may therefore
                // assign the next one to OnIdle without destroying the function being executed,
                // and a step that assigns nothing runs once.
                auto step = std::move(OnIdle);
                OnIdle = nullptr;
                step();
                result = 0;
                return true;
            }
            if (Answer)
                return Answer(hwnd, message, wParam, lParam, result);
            return false;
        };
        m_owner = CreateWindowEx(0, u"RecMenuOwner", u"", WS_OVERLAPPEDWINDOW, 100, 100, 500, 300, NullHwnd,
                                 0, nullptr);
        ShowWindow(m_owner, SW_SHOWNORMAL);
        // Key input goes to the focused window, and the menu tests expect it at the owner.
        SetFocus(m_owner);
        m_recent = CreatePopupMenu();
        Append(m_recent, u"&A.rtf", IdRecentA);
        Append(m_recent, u"&B.rtf", IdRecentB);
        // Positions used throughout: 0 Ouvrir, 1 Enregistrer, 2 the separator, 3 the sub-menu, 4
        // Fermer.
        m_file = CreatePopupMenu();
        Append(m_file, u"&Ouvrir\tCtrl+O", IdOpen);
        Append(m_file, u"&Enregistrer", IdSave);
        Append(m_file, u"-", 0, MFT_SEPARATOR);
        Append(m_file, u"&Récents", 0, 0, m_recent);
        Append(m_file, u"&Fermer", IdClose);
        PumpMessages();
        m_recorder.Clear();
    }
    void TearDown() override
    {
        // Windows go before the menus they use. m_bar stays null in plain MenuTest cases; in the
        // bar's tests destroying it takes m_file along, and m_recent always goes with m_file.
        DestroyAllWindows();
        DestroyMenu(m_bar);
        DestroyMenu(m_file);
    }

    // Inserts by position at the current count, which is one past the last entry, so entries keep
    // the order of the calls.
    static void Append(THMenu menu, const char16_t* text, uint32_t id, uint32_t type = 0,
                       THMenu sub = NullMenu)
    {
        TMenuItemInfo info;
        info.Mask = MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
        info.Type = type;
        info.Text = text;
        info.Id = id;
        info.SubMenu = sub;
        InsertMenuItem(menu, uint32_t(GetMenuItemCount(menu)), true, info);
    }
    // The keys wait in the queue until a menu loop starts reading, so this is called before
    // TrackPopupMenuEx.
    void PostKeys(std::initializer_list<uint32_t> keys)
    {
        for (uint32_t key : keys)
            PostMessage(m_owner, WM_KEYDOWN, key, 0);
    }
    std::vector<TSeen> Commands() const { return m_recorder.Of(WM_COMMAND); }

    TRecorder m_recorder;
    // Runs once, at the next WM_ENTERIDLE; a step that needs a successor must set it again.
    std::function<void()> OnIdle;
    // Gives a test its say on the owner's messages: true means that the result it filled in is the
    // answer, false leaves the message unanswered.
    std::function<bool(THwnd, uint32_t, TWParam, TLParam, TLResult&)> Answer;
    THwnd m_owner{};
    THMenu m_file{}, m_recent{}, m_bar{};
};

TEST_F(MenuTest, EntriesKeepTheirStateAndCommandsAreFoundInSubMenus)
{
    EXPECT_EQ(GetMenuItemCount(m_file), 5);
    EXPECT_EQ(GetMenuItemID(m_file, 0), IdOpen);
    EXPECT_EQ(GetMenuItemID(m_file, 3), 0xFFFFFFFFu) << "an entry with a sub-menu has no command";
    EXPECT_EQ(GetSubMenu(m_file, 3), m_recent);
    EXPECT_EQ(GetMenuState(m_file, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    // For an entry with a sub-menu the second byte holds the number of its entries: two recent
    // files give 2 << 8, or 0x200, beside the flags.
    EXPECT_EQ(GetMenuState(m_file, 3, MF_BYPOSITION), MF_POPUP | (2u << 8));

    // By command id the search reaches the sub-menu's entries.
    EXPECT_EQ(CheckMenuItem(m_file, IdRecentB, MF_BYCOMMAND | MF_CHECKED), 0u);
    EXPECT_EQ(GetMenuState(m_recent, 1, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(m_file, IdSave, MF_BYCOMMAND | MF_GRAYED), 0u);
    EXPECT_EQ(EnableMenuItem(m_file, IdSave, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED | MF_DISABLED)
        << "a greyed entry cannot be chosen either";
    // An unknown command is reported as all bits set, which cannot be mistaken for an earlier
    // state of 0.
    EXPECT_EQ(CheckMenuItem(m_file, 999, MF_BYCOMMAND), 0xFFFFFFFFu);

    EXPECT_TRUE(RemoveMenu(m_file, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(m_recent)) << "RemoveMenu keeps the sub-menu";
    // Puts the sub-menu back, so that destroying m_file can be seen to take it along: the count
    // then falls by two.
    Append(m_file, u"&Récents", 0, 0, m_recent);
    const size_t before = MenuCount();
    EXPECT_TRUE(DestroyMenu(m_file));
    EXPECT_FALSE(IsMenu(m_recent)) << "a menu takes its sub-menus with it";
    EXPECT_EQ(MenuCount(), before - 2);
    // The handle is dead by now, and -1 tells this apart from an empty menu, which would give 0.
    EXPECT_EQ(GetMenuItemCount(m_file), -1);
}

TEST_F(MenuTest, TrackingTellsTheOwnerInTheSystemsOrderAndPostsTheCommand)
{
    PostKeys({vk::Down, vk::Return});
    // Without TPM_RETURNCMD the result is a plain success value of 1, not the chosen command.
    EXPECT_EQ(TrackPopupMenuEx(m_file, TPM_LEFTALIGN, 200, 200, m_owner, nullptr), 1);
    EXPECT_FALSE(IsInMenuLoop());
    EXPECT_TRUE(Commands().empty()) << "the command is posted, not sent";
    const auto order = m_recorder.Messages(m_owner, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP,
                                                     WM_MENUSELECT, WM_UNINITMENUPOPUP, WM_EXITMENULOOP});
    // Down causes the first WM_MENUSELECT. Return closes the pop-up, which gives
    // WM_UNINITMENUPOPUP and then a second WM_MENUSELECT that reports the closing.
    const std::vector<uint32_t> expected = {WM_ENTERMENULOOP, WM_INITMENU,        WM_INITMENUPOPUP,
                                            WM_MENUSELECT,    WM_UNINITMENUPOPUP, WM_MENUSELECT,
                                            WM_EXITMENULOOP};
    EXPECT_EQ(order, expected);
    const auto selects = m_recorder.Of(WM_MENUSELECT);
    EXPECT_EQ(LowWordU(TLParam(selects[0].WParam)), IdOpen);
    EXPECT_EQ(ParamToMenu(selects[0].LParam), m_file);
    EXPECT_EQ(HighWordU(TLParam(selects[1].WParam)), 0xFFFF) << "the closing notice";
    EXPECT_EQ(m_recorder.Of(WM_ENTERMENULOOP)[0].WParam, 1u) << "a pop-up of its own";
    // The posted command reaches the owner during this pump, after the loop has ended.
    PumpMessages();
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].WParam, IdOpen);
}

TEST_F(MenuTest, KeysMoveThroughEntriesAndSubMenus)
{
    struct TCase {
        const char* Name;
        std::vector<uint32_t> Keys;
        int32_t Chosen;
    };
    // A trace of the fourth case: Up goes to Fermer and Up again to the sub-menu's entry, Right
    // opens it, Left closes it, and the last Up skips the separator to land on Enregistrer.
    // Opening a sub-menu by key highlights its first entry, so Right then Return gives A.rtf, and
    // Return, Down, Return gives B.rtf.
    const TCase cases[] = {
        {"first entry", {vk::Down, vk::Return}, int32_t(IdOpen)},
        {"the separator is skipped",
         {vk::Down, vk::Down, vk::Down, vk::Right, vk::Return},
         int32_t(IdRecentA)},
        {"up wraps to the last entry", {vk::Up, vk::Return}, int32_t(IdClose)},
        {"left closes the sub-menu",
         {vk::Up, vk::Up, vk::Right, vk::Left, vk::Up, vk::Return},
         int32_t(IdSave)},
        {"return opens a sub-menu", {vk::Up, vk::Up, vk::Return, vk::Down, vk::Return}, int32_t(IdRecentB)},
        {"escape cancels", {vk::Down, vk::Escape}, 0},
        {"escape closes the sub-menu first",
         {vk::Up, vk::Up, vk::Right, vk::Escape, vk::Up, vk::Return},
         int32_t(IdSave)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (uint32_t key : c.Keys)
            PostMessage(m_owner, WM_KEYDOWN, key, 0);
        // With TPM_RETURNCMD the chosen command is the return value, and 0 means that the menu was
        // cancelled.
        EXPECT_EQ(TrackPopupMenuEx(m_file, TPM_RETURNCMD, 200, 200, m_owner, nullptr), c.Chosen);
        PumpMessages();
        EXPECT_TRUE(Commands().empty()) << "TPM_RETURNCMD posts nothing";
        // The two are m_file and m_recent: running the loop neither destroys the menus nor leaves
        // one behind.
        EXPECT_EQ(MenuCount(), 2u);
        m_recorder.Clear();
    }
}

TEST_F(MenuTest, ACaptionsLetterChoosesItsEntry)
{
    // A small e finds the capital E marked in "&Enregistrer", and no entry needs to be highlighted
    // first.
    PostMessage(m_owner, WM_CHAR, u'e', 0);
    EXPECT_EQ(TrackPopupMenuEx(m_file, TPM_RETURNCMD, 200, 200, m_owner, nullptr), int32_t(IdSave));
    EXPECT_TRUE(m_recorder.Of(WM_MENUCHAR).empty()) << "the loop read the caption itself";
}

TEST_F(MenuTest, OwnerDrawnEntriesAreMeasuredDrawnAndAnswerTheirLetters)
{
    for (int32_t i = 0; i < GetMenuItemCount(m_file); ++i) {
        TMenuItemInfo info;
        info.Mask = MIIM_FTYPE;
        // The type is read before it is changed, so the separator keeps its own flag beside
        // MFT_OWNERDRAW.
        GetMenuItemInfo(m_file, uint32_t(i), true, info);
        info.Type |= MFT_OWNERDRAW;
        info.Mask = MIIM_FTYPE | MIIM_DATA;
        // The data encodes the position, so 1002 is the separator, which the measuring below makes
        // 9 high instead of 20.
        info.Data = uintptr_t(1000 + i);
        SetMenuItemInfo(m_file, uint32_t(i), true, info);
    }
    std::vector<TDrawItemStruct> drawn;
    Answer = [&](THwnd, uint32_t message, TWParam wParam, TLParam lParam, TLResult& result) {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<TMeasureItemStruct*>(lParam);
            EXPECT_EQ(measure->CtlType, ODT_MENU);
            measure->ItemWidth = 100;
            measure->ItemHeight = measure->ItemData == 1002 ? 9 : 20;
            result = 1;
            return true;
        }
        if (message == WM_DRAWITEM) {
            // The structure is copied because the pointer belongs to the sender and is good for
            // the length of this message.
            drawn.push_back(*reinterpret_cast<TDrawItemStruct*>(lParam));
            result = 1;
            return true;
        }
        if (message == WM_MENUCHAR) {
            EXPECT_EQ(LowWordU(TLParam(wParam)), u'f');
            // The high word describes the menu in which the letter was typed: MF_POPUP for a
            // drop-down.
            EXPECT_EQ(HighWordU(TLParam(wParam)), MF_POPUP);
            EXPECT_EQ(ParamToMenu(lParam), m_file);
            // The action goes in the high word and an entry's position, not its command, in the
            // low word: position 4 is Fermer.
            result = TLResult(MNC_EXECUTE << 16) | 4;
            return true;
        }
        return false;
    };
    OnIdle = [&] {
        const TMenuLoopView view = GetMenuLoopView();
        ASSERT_EQ(view.Windows.size(), 1u);
        TRect rect;
        GetWindowRect(view.Windows[0], rect);
        // All entries measure 100 wide, so a pop-up of a single such entry has the same width.
        EXPECT_EQ(rect.Width(), PopupMenuSize({{100, 20}}, {false}).Cx);
        // Four entries of 20 and a separator of 9 make 89; the pop-up adds 6, giving 95.
        EXPECT_EQ(rect.Height(), 4 * 20 + 9 + 6);
        // Down highlights Ouvrir, which has it drawn as selected, before the letter ends the loop
        // through WM_MENUCHAR.
        PostMessage(m_owner, WM_KEYDOWN, vk::Down, 0);
        PostMessage(m_owner, WM_CHAR, u'f', 0);
    };
    EXPECT_EQ(TrackPopupMenuEx(m_file, TPM_RETURNCMD, 200, 200, m_owner, nullptr), int32_t(IdClose));
    ASSERT_GE(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].CtlType, ODT_MENU);
    EXPECT_EQ(drawn[0].ItemData, 1000u);
    EXPECT_EQ(drawn[0].RcItem.Width(), 112) << "an entry is 12 pixels wider than measured";
    bool selectedDrawn = false;
    // An entry can be drawn several times, so any one drawing of Ouvrir in the selected state is
    // enough.
    for (const TDrawItemStruct& d : drawn)
        selectedDrawn |= d.ItemId == IdOpen && (d.ItemState & ODS_SELECTED);
    EXPECT_TRUE(selectedDrawn) << "the highlighted entry is drawn with the selected state";
}

TEST_F(MenuTest, ColumnBreaksSetEntriesSideBySide)
{
    // The third flag starts a second column at the third entry. The first column is 50 + 12 = 62
    // wide, and the whole comes to 158.
    EXPECT_EQ(PopupMenuSize({{50, 20}, {50, 20}, {80, 20}}, {false, false, true}).Cx, 62 + 6 + 80 + 10);
    // The taller column sets the height: two entries of 20 plus 6.
    EXPECT_EQ(PopupMenuSize({{50, 20}, {50, 20}, {80, 20}}, {false, false, true}).Cy, 46);
    TMenuItemInfo info;
    info.Mask = MIIM_FTYPE;
    // The mask names the type alone, so the entry keeps its sub-menu and caption while it starts a
    // new column.
    info.Type = MFT_MENUBARBREAK;
    SetMenuItemInfo(m_file, 3, true, info);
    OnIdle = [&] {
        const TMenuLoopView view = GetMenuLoopView();
        ASSERT_EQ(view.Windows.size(), 1u);
        TRect open, recent;
        GetMenuItemRect(m_owner, m_file, 0, open);
        GetMenuItemRect(m_owner, m_file, 3, recent);
        EXPECT_GT(recent.Left, open.Right);
        EXPECT_EQ(recent.Top, open.Top);
        // Ends the loop from inside; no key is queued here, so TrackPopupMenuEx would otherwise go
        // on waiting.
        EndMenu();
    };
    TrackPopupMenuEx(m_file, TPM_RETURNCMD, 200, 200, m_owner, nullptr);
}

TEST_F(MenuTest, APopupStaysOffTheExcludedRectangle)
{
    const TRect work = GetMonitorWorkArea({10, 10});
    struct TCase {
        const char* Name;
        TPoint At;
        TRect Exclude;
        uint32_t Flags;
        bool Below;
    };
    // Both points lie inside their excluded rectangle. In the first case the pop-up moves down to
    // start at y 320. In the second the rectangle ends at the bottom of the work area, so there is
    // no room below and the pop-up must end where the rectangle begins.
    const TCase cases[] = {
        {"below a button", {300, 300}, {290, 280, 400, 320}, TPM_VERTICAL, true},
        {"above a button at the bottom",
         {300, work.Bottom - 5},
         {290, work.Bottom - 25, 400, work.Bottom},
         TPM_VERTICAL,
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRect shown;
        OnIdle = [&] {
            // The rectangle has to be taken during the loop, because the pop-up's window is gone
            // once TrackPopupMenuEx returns.
            GetWindowRect(GetMenuLoopView().Windows.at(0), shown);
            EndMenu();
        };
        TTpmParams params{c.Exclude};
        TrackPopupMenuEx(m_file, c.Flags | TPM_RETURNCMD, c.At.X, c.At.Y, m_owner, &params);
        EXPECT_FALSE(Overlaps(shown, c.Exclude));
        if (c.Below)
            EXPECT_EQ(shown.Top, c.Exclude.Bottom);
        else
            EXPECT_EQ(shown.Bottom, c.Exclude.Top);
    }
    // Sideways, a sub-menu's way: past the right edge of the excluded rectangle.
    TRect shown;
    OnIdle = [&] {
        GetWindowRect(GetMenuLoopView().Windows.at(0), shown);
        EndMenu();
    };
    // Without TPM_VERTICAL the pop-up gives way sideways: x 210 falls between 200 and 260, so it
    // moves to 260.
    TTpmParams params{{200, 200, 260, 220}};
    TrackPopupMenuEx(m_file, TPM_RETURNCMD, 210, 205, m_owner, &params);
    EXPECT_EQ(shown.Left, 260);
}

// Adds a bar whose three entries differ in kind: the drop-down of the base fixture, an empty
// drop-down, and a plain command 300.
class MenuBarTest : public MenuTest {
protected:
    void SetUp() override
    {
        // Must come first, as it creates the owner window and the m_file menu that the bar takes
        // in.
        MenuTest::SetUp();
        m_bar = CreateMenu();
        Append(m_bar, u"&Fichier", 0, 0, m_file);
        // No member keeps this menu's handle; it is destroyed together with the bar.
        Append(m_bar, u"É&dition", 0, 0, CreatePopupMenu());
        Append(m_bar, u"&Aide", 300);
        TRect before;
        // Measured before SetMenu, which shrinks the client area by the height of the bar.
        GetClientRect(m_owner, before);
        m_clientBefore = before;
        ASSERT_TRUE(SetMenu(m_owner, m_bar));
        PumpMessages();
        m_recorder.Clear();
    }
    TRect m_clientBefore;
};

TEST_F(MenuBarTest, TheBarTakesTheTopOfTheWindow)
{
    const int32_t height = GetMenuBarHeight(m_owner);
    EXPECT_GE(height, 19);
    TRect client;
    GetClientRect(m_owner, client);
    EXPECT_EQ(client.Height(), m_clientBefore.Height() - height);
    TRect window;
    GetWindowRect(m_owner, window);
    // WM_NCHITTEST takes screen coordinates: 3 pixels below the window's top is in the bar, and
    // the same distance below the bar is client area.
    EXPECT_EQ(SendMessage(m_owner, WM_NCHITTEST, 0, PointToParam({window.Left + 5, window.Top + 3})), HTMENU);
    EXPECT_EQ(SendMessage(m_owner, WM_NCHITTEST, 0, PointToParam({window.Left + 5, window.Top + height + 3})),
              HTCLIENT);
    const TDibSection* image = MenuBarImage(m_owner);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), window.Width());
    EXPECT_EQ(image->Height(), height);

    TRect file, edit;
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 0, file));
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 1, edit));
    // The bar starts at the window's very top edge, with no caption strip above it, and its
    // entries adjoin without a gap.
    EXPECT_EQ(file.Top, window.Top);
    EXPECT_EQ(edit.Left, file.Right);

    // Taking the bar away must return its whole height to the client area.
    EXPECT_TRUE(SetMenu(m_owner, NullMenu));
    GetClientRect(m_owner, client);
    EXPECT_EQ(client.Height(), m_clientBefore.Height());
}

TEST_F(MenuBarTest, OwnerDrawnEntriesOfTheBarGetTheSameRoomAsInADropDown)
{
    // Owners measure a bar entry as its caption's width alone and draw the caption a few pixels in:
    // the bar adds the room a drop-down adds, or the caption's last letter is cut off.
    for (int32_t i = 0; i < GetMenuItemCount(m_bar); ++i) {
        TMenuItemInfo info;
        info.Mask = MIIM_FTYPE;
        GetMenuItemInfo(m_bar, uint32_t(i), true, info);
        info.Type |= MFT_OWNERDRAW;
        info.Mask = MIIM_FTYPE;
        SetMenuItemInfo(m_bar, uint32_t(i), true, info);
    }
    Answer = [&](THwnd, uint32_t message, TWParam, TLParam lParam, TLResult& result) {
        if (message != WM_MEASUREITEM)
            return false;
        auto* measure = reinterpret_cast<TMeasureItemStruct*>(lParam);
        measure->ItemWidth = 40;
        measure->ItemHeight = 19;
        result = 1;
        return true;
    };
    DrawMenuBar(m_owner);
    // The width of 501 differs from the 500 given at creation, so the window really changes size.
    // SWP_NOMOVE makes the two zeros before it meaningless.
    SetWindowPos(m_owner, NullHwnd, 0, 0, 501, 300, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    for (int32_t i = 0; i < GetMenuItemCount(m_bar); ++i) {
        TRect entry;
        ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, uint32_t(i), entry));
        // The owner measured 40, and the bar adds the 12 pixels that drop-down entries also get.
        EXPECT_EQ(entry.Width(), 52) << "entry " << i;
    }
}

TEST_F(MenuBarTest, AltFOpensFichierAndALetterSendsTheCommand)
{
    THMenu opened{};
    OnIdle = [&] {
        const TMenuLoopView view = GetMenuLoopView();
        EXPECT_EQ(view.BarSelected, 0);
        // The open drop-down is noted here and compared after the loop, when the view no longer
        // holds it.
        opened = view.Menus.empty() ? NullMenu : view.Menus[0];
        PostMessage(m_owner, WM_CHAR, u'o', 0);
    };
    SendKeyInput(vk::Menu, true, MOD_ALT);
    SendKeyInput(u'F', true, MOD_ALT, u"f");
    // The menu loop runs within this pump: F opens the drop-down, the idle step types o, and
    // Ouvrir is chosen. The key releases are sent once that is over.
    PumpMessages();
    SendKeyInput(u'F', false, MOD_ALT);
    SendKeyInput(vk::Menu, false, 0);
    PumpMessages();
    EXPECT_EQ(opened, m_file);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].WParam, IdOpen);
    EXPECT_EQ(m_recorder.Of(WM_ENTERMENULOOP).at(0).WParam, 0u) << "the bar's loop";
    // WM_INITMENU names the menu the loop started from, here the bar and not the drop-down that
    // was opened.
    EXPECT_EQ(ParamToMenu(TLParam(m_recorder.Of(WM_INITMENU).at(0).WParam)), m_bar);
    EXPECT_FALSE(IsInMenuLoop());
}

TEST_F(MenuBarTest, AltAloneHighlightsTheBarAndArrowsWalkIt)
{
    std::vector<int32_t> seen;
    // Each step installs its successor, so one step runs per idle notice. The highlight goes from
    // 0 to 1 with Right, Down on the empty drop-down shows nothing, Right goes on to 2, and Return
    // sends command 300.
    OnIdle = [&] {
        seen.push_back(GetMenuLoopView().BarSelected);
        PostMessage(m_owner, WM_KEYDOWN, vk::Right, 0);
        OnIdle = [&] {
            seen.push_back(GetMenuLoopView().BarSelected);
            EXPECT_TRUE(GetMenuLoopView().Menus.empty()) << "walking the bar opens nothing";
            PostMessage(m_owner, WM_KEYDOWN, vk::Down, 0);
            OnIdle = [&] {
                EXPECT_EQ(GetMenuLoopView().Menus.size(), 0u) << "an empty drop-down does not show";
                PostMessage(m_owner, WM_KEYDOWN, vk::Right, 0);
                PostMessage(m_owner, WM_KEYDOWN, vk::Return, 0);
            };
        };
    };
    SendKeyInput(vk::Menu, true, MOD_ALT);
    SendKeyInput(vk::Menu, false, 0);
    PumpMessages();
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1}));
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].WParam, 300u) << "an entry of the bar without a drop-down is a command";
}

TEST_F(MenuBarTest, AltHeldForAClickOrADragDoesNotSelectTheBarWhenReleased)
{
    TRect bar;
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 0, bar));
    // A point of the client area, well below the bar.
    const TPoint inside{bar.Left + 40, bar.Bottom + 60};
    bool looped = false;
    // Besides noting that a loop began, the step ends it, so a wrong start shows up as a failed
    // check and not as a test that never returns.
    OnIdle = [&] {
        looped = true;
        EndMenu();
    };
    SendKeyInput(vk::Menu, true, MOD_ALT);
    SendMouseInput(TPointerAction::Move, TPointerButton::None, inside);
    SendMouseInput(TPointerAction::Press, TPointerButton::Left, inside);
    // The move with the button held makes this a drag of 30 pixels, still inside the client area.
    SendMouseInput(TPointerAction::Move, TPointerButton::Left, {inside.X + 30, inside.Y});
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, {inside.X + 30, inside.Y});
    PumpMessages(); // the pointer's events arrive before Alt is released, as they do from a user
    SendKeyInput(vk::Menu, false, 0);
    PumpMessages();
    EXPECT_FALSE(looped) << "the release of an Alt that went with the mouse opens no menu loop";
    // The highlight is checked as well as the loop, since an entry could stay marked after a loop
    // had ended.
    EXPECT_EQ(GetMenuState(m_bar, 0, MF_BYPOSITION) & MF_HILITE, 0u);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuBarTest, AltReleasedAfterAKeyTheProgramTookDoesNotSelectTheBar)
{
    // A hot key such as Alt+= is taken from the queue by the program's own loop and never reaches a
    // window procedure; the release of Alt that follows is not the release of an Alt pressed alone.
    bool looped = false;
    OnIdle = [&] {
        looped = true;
        EndMenu();
    };
    const auto pumpTakingTheHotKey = [] {
        TMsg msg;
        while (PeekMessage(msg, NullHwnd, 0, 0, PM_REMOVE)) {
            // Compares WParam without looking at the message, so both the press and the release of
            // the key are dropped before dispatch.
            if (msg.WParam == vk::OemPlus)
                continue;
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    };
    SendKeyInput(vk::Menu, true, MOD_ALT);
    // Alt alone is dispatched first, so the window has seen it go down before the hot key is taken
    // away.
    pumpTakingTheHotKey();
    SendKeyInput(vk::OemPlus, true, MOD_ALT, u"=");
    SendKeyInput(vk::OemPlus, false, MOD_ALT);
    pumpTakingTheHotKey();
    SendKeyInput(vk::Menu, false, 0);
    PumpMessages();
    EXPECT_FALSE(looped) << "Alt went with another key: its release opens no menu loop";
    EXPECT_EQ(GetMenuState(m_bar, 0, MF_BYPOSITION) & MF_HILITE, 0u);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuBarTest, F10HighlightsTheBarAndAltOrEscapeLeavesIt)
{
    struct TCase {
        const char* Name;
        uint32_t Leave;
    };
    for (const TCase& c : {TCase{"Escape", vk::Escape}, TCase{"F10 again", vk::F(10)}}) {
        SCOPED_TRACE(c.Name);
        // Starts at a value other than 0, so the check below fails if the idle step never ran.
        int32_t highlighted = -2;
        OnIdle = [&] {
            highlighted = GetMenuLoopView().BarSelected;
            // The key that leaves the bar is posted from inside the loop, after the highlight has
            // been read.
            PostMessage(m_owner, WM_SYSKEYDOWN, c.Leave, 0);
        };
        SendKeyInput(vk::F(10), true, 0);
        SendKeyInput(vk::F(10), false, 0);
        PumpMessages();
        EXPECT_EQ(highlighted, 0);
        EXPECT_FALSE(IsInMenuLoop());
        EXPECT_TRUE(Commands().empty());
        EXPECT_EQ(GetMenuState(m_bar, 0, MF_BYPOSITION) & MF_HILITE, 0u)
            << "the bar is no longer highlighted";
    }
}

// Escape in a drop-down of the bar ends the menu loop: the keys go back to the window, whether the
// drop-down was opened with the mouse or with the keys.
TEST_F(MenuBarTest, EscapeInADropDownOfTheBarLeavesTheMenus)
{
    TRect file;
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 0, file));
    struct TCase {
        const char* Name;
        bool ByMouse;
    };
    for (const TCase& c : {TCase{"opened by a click", true}, TCase{"opened by Alt and Down", false}}) {
        SCOPED_TRACE(c.Name);
        size_t shown = 0;
        // The bar highlighted by the keys opens its drop-down with Down; then Escape.
        std::function<void()> step;
        // The step is a named function because it may have to install itself again. Opened by a
        // click, the menu is already there on the first run and Escape follows at once; opened by
        // Alt, the first run finds no drop-down, sends Down and waits for the next idle notice.
        step = [&] {
            const TMenuLoopView view = GetMenuLoopView();
            if (view.Menus.empty()) {
                OnIdle = step;
                PostMessage(m_owner, WM_KEYDOWN, vk::Down, 0);
                return;
            }
            shown = view.Menus.size();
            PostMessage(m_owner, WM_KEYDOWN, vk::Escape, 0);
        };
        OnIdle = step;
        if (c.ByMouse) {
            // Five pixels inside the entry's rectangle, which is given in screen coordinates as
            // the mouse input is.
            const TPoint barPoint{file.Left + 5, file.Top + 5};
            SendMouseInput(TPointerAction::Press, TPointerButton::Left, barPoint);
            SendMouseInput(TPointerAction::Release, TPointerButton::Left, barPoint);
        } else {
            SendKeyInput(vk::Menu, true, MOD_ALT);
            SendKeyInput(vk::Menu, false, 0);
        }
        PumpMessages();
        EXPECT_EQ(shown, 1u);
        EXPECT_FALSE(IsInMenuLoop());
        EXPECT_TRUE(Commands().empty());
        EXPECT_EQ(GetMenuState(m_bar, 0, MF_BYPOSITION) & MF_HILITE, 0u)
            << "the bar is no longer highlighted";
    }
}

TEST_F(MenuBarTest, AClickOnTheBarOpensItsMenuAndAClickOnAnEntryChoosesIt)
{
    TRect file;
    ASSERT_TRUE(GetMenuItemRect(m_owner, m_bar, 0, file));
    OnIdle = [&] {
        const TMenuLoopView view = GetMenuLoopView();
        ASSERT_EQ(view.Menus.size(), 1u);
        EXPECT_EQ(view.Menus[0], m_file);
        TRect save;
        // An entry of the drop-down can be located because the step runs while the menu is open.
        ASSERT_TRUE(GetMenuItemRect(m_owner, m_file, 1, save));
        EXPECT_GT(save.Top, file.Bottom) << "the drop-down opens below the bar";
        const TPoint at{save.Left + 10, save.Top + 5};
        // The input is queued from inside the loop, which reads it after the step returns: the
        // move goes to Enregistrer, then the click chooses it.
        SendMouseInput(TPointerAction::Move, TPointerButton::None, at);
        SendMouseInput(TPointerAction::Press, TPointerButton::Left, at);
        SendMouseInput(TPointerAction::Release, TPointerButton::Left, at);
    };
    const TPoint barPoint{file.Left + 5, file.Top + 5};
    SendMouseInput(TPointerAction::Press, TPointerButton::Left, barPoint);
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, barPoint);
    // One pump covers it all: the click on the bar, the loop with its idle step, and the posted
    // command.
    PumpMessages();
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].WParam, IdSave);
}

} // namespace
} // namespace host::testing
