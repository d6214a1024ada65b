/*
 * Drives the standard controls as a program does, by messages, and as a user does, by simulated
 * mouse and keyboard input. Controls are made as children of one recording parent; tests then
 * compare the state a control reports with the WM_COMMAND, WM_NOTIFY or scroll messages the parent
 * received. Click and Key pump the queue before they return, while a bare SendMouseInput needs a
 * PumpMessages before its effect is checked. The record keeps growing through a test, so m_parent
 * is cleared between steps whose notifications are compared separately.
 */
#include "host/window/StdControls.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/window/Input.h"
#include "host/window/Paint.h"
#include "tests/host/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace host::testing {
namespace {

/// A shown top-level parent that records what its controls tell it.
class StdControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWindowing();
        // Without CS_DBLCLKS a window class gets no double-click messages.
        RegisterRecordingClass(u"RecStdParent", m_parent, CS_DBLCLKS);
        // The parent stands away from the screen's origin, so mixing up client and screen
        // coordinates shows as a miss.
        m_top = CreateWindowEx(0, u"RecStdParent", u"", WS_POPUP, 200, 100, 400, 300, NullHwnd, 0, nullptr);
        ShowWindow(m_top, SW_SHOWNORMAL);
        PumpMessages();
        m_parent.Clear();
    }
    void TearDown() override
    {
        // A test that stops between a press and its release could leave the mouse captured, which
        // would disturb the next one.
        ReleaseCapture();
        DestroyAllWindows();
    }

    // Makes a visible child at a place relative to the parent's client area. It pumps the queue,
    // but it does not clear m_parent, so messages sent during creation remain in the record.
    THwnd Make(const char16_t* className, uint32_t style, int32_t x, int32_t y, int32_t w, int32_t h,
               std::u16string_view text = u"", uint32_t exStyle = 0)
    {
        THwnd hwnd = CreateWindowEx(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                    m_top, 0, nullptr);
        PumpMessages();
        return hwnd;
    }
    /// The notification codes of WM_COMMAND from `control`, in order.
    std::vector<uint32_t> Commands(THwnd control) const
    {
        std::vector<uint32_t> codes;
        for (const TSeen& s : m_parent.Of(WM_COMMAND))
            if (ParamToHwnd(s.LParam) == control)
                codes.push_back(HighWordU(TLParam(s.WParam)));
        return codes;
    }
    // Gives the scroll codes from the low word of WParam, in order. Unlike Commands it does not
    // look at the sender, so it suits tests with a single scrolling control.
    std::vector<uint32_t> ScrollCodes(uint32_t message) const
    {
        std::vector<uint32_t> codes;
        for (const TSeen& s : m_parent.Of(message))
            codes.push_back(LowWordU(TLParam(s.WParam)));
        return codes;
    }
    void Click(THwnd hwnd, TPoint client, TPointerAction action = TPointerAction::Press)
    {
        // Mouse input takes screen positions, so the by-value point is converted in place. A
        // double click is sent as one action, without a release after it.
        ClientToScreen(hwnd, client);
        if (action == TPointerAction::DoubleClick) {
            SendMouseInput(action, TPointerButton::Left, client);
        } else {
            SendMouseInput(TPointerAction::Press, TPointerButton::Left, client);
            SendMouseInput(TPointerAction::Release, TPointerButton::Left, client);
        }
        PumpMessages();
    }
    // Presses and releases one key, then pumps. The input goes to the window with the focus, so a
    // test sets that first, by SetFocus or by a click.
    void Key(uint32_t key, std::u16string_view text = {}, uint32_t modifiers = 0)
    {
        SendKeyInput(key, true, modifiers, text);
        SendKeyInput(key, false, modifiers, text);
        PumpMessages();
    }
    static std::u16string ListText(THwnd list, int32_t index, uint32_t getLen = LB_GETTEXTLEN,
                                   uint32_t get = LB_GETTEXT)
    {
        // One more character than the reported length leaves room for the terminating zero; the
        // resize then cuts the string to the count actually copied. The index must name an
        // existing item, because both results are used as lengths without a check.
        std::u16string text(size_t(SendMessage(list, getLen, TWParam(index), 0)) + 1, u'\0');
        text.resize(size_t(SendMessage(list, get, TWParam(index), reinterpret_cast<TLParam>(text.data()))));
        return text;
    }

    TRecorder m_parent;
    THwnd m_top{};
};

// ---------------------------------------------------------------------------------------------
// BUTTON

TEST_F(StdControlsTest, ButtonClicksOnlyWhenReleasedOverItself)
{
    THwnd button = Make(ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 80, 24, u"&OK");
    Click(button, {20, 10});
    // Taking the focus adds no notification of its own here: the list holds BN_CLICKED and nothing
    // else.
    EXPECT_EQ(Commands(button), (std::vector<uint32_t>{BN_CLICKED}));
    EXPECT_EQ(GetFocus(), button) << "a click gives a button the focus";

    m_parent.Clear();
    TPoint inside{20, 10}, outside{200, 200};
    ClientToScreen(button, inside);
    ClientToScreen(button, outside);
    SendMouseInput(TPointerAction::Press, TPointerButton::Left, inside);
    PumpMessages();
    EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    // The point (200, 200) is far outside the 80 by 24 button. Moving there while the button is
    // held ends the pushed look, and the release there reports no click.
    SendMouseInput(TPointerAction::Move, TPointerButton::None, outside);
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, outside);
    PumpMessages();
    EXPECT_TRUE(Commands(button).empty());
    EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0u);

    // The keyboard still reaches the button because the first click gave it the focus.
    Key(vk::Space, u" ");
    EXPECT_EQ(Commands(button), (std::vector<uint32_t>{BN_CLICKED})) << "the space bar clicks on its release";
}

TEST_F(StdControlsTest, CheckBoxesChangeOnlyWhenAutomatic)
{
    // One button style with the check state expected after successive clicks.
    struct TCase {
        const char* Name;
        uint32_t Style;
        std::vector<TLResult> Checks; ///< after each of three clicks
    };
    const TCase cases[] = {
        {"automatic check box", BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {"automatic three states", BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {"the parent decides", BS_3STATE, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THwnd box = Make(ButtonClass, c.Style, 10, 50, 120, 20, u"Case");
        m_parent.Clear();
        for (TLResult expected : c.Checks) {
            Click(box, {5, 5});
            EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), expected);
        }
        // Three clicks are reported whether or not the state changed, which is how a parent can
        // decide for a box that is not automatic.
        EXPECT_EQ(Commands(box).size(), 3u);
        // A two-state box does not take on the third state and reads BST_CHECKED. BS_3STATE takes
        // it, since a state set by the program is not subject to the rule for clicks.
        SendMessage(box, BM_SETCHECK, BST_INDETERMINATE, 0);
        EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0),
                  c.Style == BS_AUTOCHECKBOX ? TLResult(BST_CHECKED) : TLResult(BST_INDETERMINATE));
        DestroyWindow(box);
    }
}

TEST_F(StdControlsTest, AMultiLineCheckBoxWrapsItsCaptionAgainWhenItsWidthOrCaptionChanges)
{
    // The caption is wrapped to the width each time the control is placed; placing it again at the
    // same size and caption changes nothing.
    const std::u16string longCaption = u"un deux trois quatre cinq six sept huit";
    THwnd box = Make(ButtonClass, BS_AUTOCHECKBOX | BS_MULTILINE, 10, 10, 70, 200, longCaption);
    const int32_t wrapped = ButtonSizeNeeded(box).Cy;
    MoveWindow(box, 10, 10, 380, 200, false);
    const int32_t oneLine = ButtonSizeNeeded(box).Cy;
    // Both heights are measured, not fixed numbers. If they were equal, the steps below could not
    // tell a wrapped caption from one on a single line.
    ASSERT_LT(oneLine, wrapped);
    struct TStep {
        const char* what;
        int32_t width;
        std::u16string caption;
        // Selects which of the two measured heights is expected. The short caption fits on one
        // line even at a width of 70, so it expects the lower one.
        bool wraps;
    };
    const TStep steps[] = {
        {"narrow again", 70, longCaption, true},         {"placed again, same size", 70, longCaption, true},
        {"a short caption", 70, u"un", false},           {"the long one back", 70, longCaption, true},
        {"wide, long caption", 380, longCaption, false},
    };
    for (const TStep& step : steps) {
        // The caption is set before the control is placed, because the placing wraps whatever
        // caption is there at that moment.
        SetWindowText(box, step.caption);
        MoveWindow(box, 10, 10, step.width, 200, false);
        PumpMessages();
        EXPECT_EQ(ButtonSizeNeeded(box).Cy, step.wraps ? wrapped : oneLine) << step.what;
    }
}

TEST_F(StdControlsTest, RadioButtonReachedByTheKeyboardReportsAClick)
{
    THwnd first = Make(ButtonClass, BS_RADIOBUTTON | WS_TABSTOP, 10, 10, 120, 20, u"Un");
    THwnd second = Make(ButtonClass, BS_RADIOBUTTON, 10, 40, 120, 20, u"Deux");
    // SetFocus involves no mouse, and yet each radio button reports one click on receiving the
    // focus; losing it adds nothing for the first one.
    SetFocus(first);
    SetFocus(second);
    EXPECT_EQ(Commands(first), (std::vector<uint32_t>{BN_CLICKED}));
    EXPECT_EQ(Commands(second), (std::vector<uint32_t>{BN_CLICKED}));
    EXPECT_EQ(SendMessage(second, BM_GETCHECK, 0, 0), TLResult(BST_UNCHECKED)) << "no automatic exclusion";
}

TEST_F(StdControlsTest, DialogCodesOfTheClasses)
{
    struct TCase {
        const char* Name;
        const char16_t* Class;
        uint32_t Style;
        // Compared as a whole, so a flag too many fails as surely as one missing.
        TLResult Code;
    };
    const TCase cases[] = {
        {"push button", ButtonClass, BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {"default button", ButtonClass, BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {"radio button", ButtonClass, BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {"check box", ButtonClass, BS_3STATE, DLGC_BUTTON},
        {"static", StaticClass, 0, DLGC_STATIC},
        {"edit", EditClass, 0, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        {"multi-line edit", EditClass, ES_MULTILINE,
         DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS},
        {"list", ListBoxClass, 0, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {"scroll bar", ScrollBarClass, 0, DLGC_WANTARROWS},
        {"track bar", TrackBarClass, 0, DLGC_WANTARROWS},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THwnd hwnd = Make(c.Class, c.Style, 0, 0, 50, 20);
        // Dialog keyboard handling sends this message to learn which keys to leave to a control.
        // The multi-line edit adds DLGC_WANTALLKEYS and so claims keys that a dialog would
        // otherwise use itself.
        EXPECT_EQ(SendMessage(hwnd, WM_GETDLGCODE, 0, 0), c.Code);
        DestroyWindow(hwnd);
    }
}

// ---------------------------------------------------------------------------------------------
// STATIC and the keyboard cues

TEST_F(StdControlsTest, StaticUnderlinesItsMnemonicOnlyOnceCuesShowAndLetsTheMouseThrough)
{
    THwnd label = Make(StaticClass, SS_LEFT, 10, 10, 200, 20, u"&Nom :");
    // A screen point: the parent starts at (200, 100) and the label at (10, 10) in it, so (215,
    // 115) is 5 pixels inside the label both ways.
    TLParam point = MakeLParam(215, 115);
    EXPECT_EQ(SendMessage(label, WM_NCHITTEST, 0, point), HTTRANSPARENT);
    // With SS_NOTIFY the label takes part in mouse input, and the same point now belongs to it and
    // not to what lies under it.
    SetWindowLongPtr(label, GWL_STYLE, GetWindowLongPtr(label, GWL_STYLE) | SS_NOTIFY);
    EXPECT_EQ(SendMessage(label, WM_NCHITTEST, 0, point), HTCLIENT);

    // Draws the label on a surface of its own and looks for text-coloured pixels just below the
    // baseline. No letter of "Nom :" reaches down there, so ink in that row must be the underline.
    auto underlined = [&] {
        TDibSection surface(200, 20);
        TDeviceContext dc(&surface);
        SendMessage(label, WM_PRINTCLIENT, reinterpret_cast<TWParam>(&dc), 0);
        const TTextMetrics tm = [&] {
            // The row depends on the font's ascent, so this has to be the font that the label
            // draws with.
            dc.SelectFont(StockSystemFont());
            return dc.TextMetrics();
        }();
        int32_t ink = 0;
        const uint32_t* row = surface.Row(tm.Ascent + 1);
        for (int32_t x = 0; x < 200; ++x)
            ink += (row[x] & 0xFFFFFF) == ColorToPixel(GetSysColor(syscolor::WindowText)) ? 1 : 0;
        return ink > 0;
    };
    // The low word of WParam is the action and the high word the cue it concerns, hence the shift
    // by 16.
    SendMessage(m_top, WM_CHANGEUISTATE, UIS_SET | (UISF_HIDEACCEL << 16), 0);
    EXPECT_EQ(SendMessage(label, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL, UISF_HIDEACCEL);
    EXPECT_FALSE(underlined());
    // A change asked by a child is decided by the top-level window and reaches every child.
    SendMessage(label, WM_CHANGEUISTATE, UIS_CLEAR | (UISF_HIDEACCEL << 16), 0);
    EXPECT_EQ(SendMessage(m_top, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL, 0);
    EXPECT_EQ(SendMessage(label, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL, 0);
    EXPECT_TRUE(underlined());
}

TEST_F(StdControlsTest, StaticFillsWithTheParentsBrushUnlessItIsHollow)
{
    // An empty caption leaves nothing but the background on the surface.
    THwnd label = Make(StaticClass, 0, 10, 10, 50, 20, u"");
    TGdiBrush red{Rgb(255, 0, 0), false};
    m_parent.Handler = [&](THwnd, uint32_t message, TWParam, TLParam, TLResult& result) {
        if (message != WM_CTLCOLORSTATIC)
            return false;
        // The answer to WM_CTLCOLORSTATIC is the brush itself, passed as a pointer, so the brush
        // must still exist while the label paints.
        result = reinterpret_cast<TLResult>(&red);
        return true;
    };
    TDibSection surface(50, 20);
    TDeviceContext dc(&surface);
    SendMessage(label, WM_PRINTCLIENT, reinterpret_cast<TWParam>(&dc), 0);
    EXPECT_EQ(PixelToColor(surface.Row(5)[5]) & 0xFFFFFF, Rgb(255, 0, 0));
    TGdiBrush hollow{0, true};
    m_parent.Handler = [&](THwnd, uint32_t message, TWParam, TLParam, TLResult& result) {
        if (message != WM_CTLCOLORSTATIC)
            return false;
        result = reinterpret_cast<TLResult>(&hollow);
        return true;
    };
    // A fresh surface is needed, since the first one already holds red and could not show that
    // nothing was drawn.
    TDibSection blank(50, 20);
    TDeviceContext dc2(&blank);
    SendMessage(label, WM_PRINTCLIENT, reinterpret_cast<TWParam>(&dc2), 0);
    EXPECT_EQ(PixelToColor(blank.Row(5)[5]) & 0xFFFFFF, 0u)
        << "a hollow brush leaves the background as it was";
}

// ---------------------------------------------------------------------------------------------
// EDIT

TEST_F(StdControlsTest, EditReportsEveryChangeAndTypesCharacters)
{
    THwnd edit = Make(EditClass, ES_AUTOHSCROLL, 10, 10, 200, 22, u"abc");
    EXPECT_EQ(GetWindowText(edit), u"abc");
    SetWindowText(edit, u"Été");
    // The text "abc" given at creation is not reported: the record holds one update and one
    // change, both from SetWindowText.
    EXPECT_EQ(Commands(edit), (std::vector<uint32_t>{EN_UPDATE, EN_CHANGE}))
        << "setting the text is a change";
    EXPECT_EQ(GetWindowText(edit), u"Été");

    SetFocus(edit);
    // Cleared after SetFocus, so that focus notifications do not enter the count of changes.
    m_parent.Clear();
    // An empty selection at 3 places the caret after the three characters of "Été".
    SendMessage(edit, EM_SETSEL, 3, 3);
    SendMessage(edit, WM_CHAR, u'!', 0);
    // Character 8 is the backspace and removes the "!" just typed, so "?" lands in its place.
    SendMessage(edit, WM_CHAR, 8, 0);
    SendMessage(edit, WM_CHAR, u'?', 0);
    EXPECT_EQ(GetWindowText(edit), u"Été?");
    EXPECT_EQ(Commands(edit).size(), 3u * 2) << "a change for each character typed or erased";

    SendMessage(edit, EM_SETSEL, 0, 2);
    uint32_t from = 0, to = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<TWParam>(&from), reinterpret_cast<TLParam>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 2u);
    // Replaces the selected characters 0 and 1, "Ét", and keeps the rest: "Été?" becomes "Aué?".
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<TLParam>(u"Au"));
    EXPECT_EQ(GetWindowText(edit), u"Aué?");

    SendMessage(edit, EM_SETREADONLY, 1, 0);
    SendMessage(edit, WM_CHAR, u'x', 0);
    EXPECT_EQ(GetWindowText(edit), u"Aué?") << "a read-only field types nothing";
    // The message also updates the style, so code that reads GWL_STYLE sees the field as
    // read-only.
    EXPECT_TRUE(GetWindowLongPtr(edit, GWL_STYLE) & ES_READONLY);
}

TEST_F(StdControlsTest, EditKeepsItsLimitAndSaysWhenItIsFull)
{
    THwnd edit = Make(EditClass, 0, 10, 10, 200, 22, u"");
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    for (char16_t c : std::u16string(u"abcd"))
        SendMessage(edit, WM_CHAR, c, 0);
    EXPECT_EQ(GetWindowText(edit), u"abc");
    const auto codes = Commands(edit);
    // "abc" fills the limit of 3 without a notice; only the rejected "d" causes EN_MAXTEXT.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 1);
}

TEST_F(StdControlsTest, MultiLineEditCountsLineEndsAsTwoCharacters)
{
    THwnd memo = Make(EditClass, ES_MULTILINE | WS_VSCROLL, 10, 10, 200, 100, u"un\r\ndeux");
    EXPECT_EQ(GetWindowText(memo), u"un\r\ndeux");
    // Two letters, two characters for the line end and four letters make 8; the second line
    // therefore starts at index 4.
    EXPECT_EQ(GetWindowTextLength(memo), 8);
    EXPECT_EQ(SendMessage(memo, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(memo, EM_LINEINDEX, 1, 0), 4);
    SendMessage(memo, EM_SETSEL, 4, 8);
    // A single carriage return is stored as the pair "\r\n". It replaces the selected "deux", so
    // the text ends with two line ends.
    SendMessage(memo, WM_CHAR, u'\r', 0);
    EXPECT_EQ(GetWindowText(memo), u"un\r\n\r\n");
    EXPECT_FALSE(GetWindowLongPtr(memo, GWL_STYLE) & WS_VSCROLL) << "the widget shows its own bars";
}

TEST_F(StdControlsTest, EditTypesWhatTheKeyboardTypes)
{
    THwnd edit = Make(EditClass, 0, 10, 10, 200, 22, u"");
    SetFocus(edit);
    // What counts is the text that comes with the key, not the key code: 'E' types "é" here.
    Key('E', u"é");
    Key('T', u"t");
    // Moves the caret between "é" and "t", so the backspace erases the "é".
    Key(vk::Left);
    Key(vk::Back, u"\b");
    EXPECT_EQ(GetWindowText(edit), u"t");
}

// ---------------------------------------------------------------------------------------------
// LISTBOX

TEST_F(StdControlsTest, ListSortsKeepsDataAndTellsOnlyTheUsersChoices)
{
    // LBS_NOTIFY is what makes a list box tell its parent about selection changes.
    THwnd list = Make(ListBoxClass, LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS | WS_VSCROLL, 10, 10, 150, 100,
                      u"", WS_EX_CLIENTEDGE);
    for (const char16_t* s : {u"poire", u"Abricot", u"éclair", u"banane"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<TLParam>(s));
    EXPECT_EQ(ListText(list, 0), u"Abricot");
    EXPECT_EQ(ListText(list, 1), u"banane");
    EXPECT_EQ(ListText(list, 2), u"éclair") << "accents sort with their letter";
    SendMessage(list, LB_SETITEMDATA, 2, 77);
    // Inserting at a given index ignores the sort order: "zèbre" goes first and "éclair" moves
    // from 2 to 3 with its data.
    SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<TLParam>(u"zèbre"));
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 3, 0), 77) << "data stays with its item";

    SendMessage(list, LB_SETCURSEL, 1, 0);
    EXPECT_TRUE(Commands(list).empty()) << "the program's selection is not reported";
    const TLResult height = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    // Two pixels into the third row, which is "banane" at index 2 now that "zèbre" stands first.
    Click(list, {10, int32_t(height) * 2 + 2});
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // The click first gives the list the focus and then selects, so the two notifications come in
    // that order.
    EXPECT_EQ(Commands(list), (std::vector<uint32_t>{LBN_SETFOCUS, LBN_SELCHANGE}));
    m_parent.Clear();
    Key(vk::Down);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Commands(list), (std::vector<uint32_t>{LBN_SELCHANGE}));
    m_parent.Clear();
    // The search starts from "éclair" at 3 and has to go round the end of the list to reach
    // "banane" at 2.
    Key('B', u"b");
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2) << "typing finds the item that starts so";
    // Exact means the whole string, not its case. A start of -1 searches from the first item.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, TWParam(-1), reinterpret_cast<TLParam>(u"BANANE")), 2);
    // The search begins after item 2 and comes back to that item last, so the starting item can
    // match itself.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 2, reinterpret_cast<TLParam>(u"b")), 2) << "the search wraps";
}

TEST_F(StdControlsTest, ExtendedListSelectsRangesWithShift)
{
    THwnd list = Make(ListBoxClass, LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_HASSTRINGS, 10, 10, 150, 200);
    for (int i = 0; i < 6; ++i) {
        std::u16string s = u"élément ";
        s.push_back(char16_t(u'0' + i));
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<TLParam>(s.c_str()));
    }
    const int32_t h = int32_t(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // A plain click on item 1 sets the fixed end of the range that the Shift click extends.
    Click(list, {5, h + 2});
    TPoint fourth{5, 4 * h + 2};
    ClientToScreen(list, fourth);
    // Sent directly because Click has no way to pass a modifier.
    SendMouseInput(TPointerAction::Press, TPointerButton::Left, fourth, MOD_SHIFT);
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, fourth, MOD_SHIFT);
    PumpMessages();
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 4);
    int32_t items[8] = {};
    // Items 1 to 4 make four; the 8 in WParam is the room in the array, while the result is the
    // number written.
    ASSERT_EQ(SendMessage(list, LB_GETSELITEMS, 8, reinterpret_cast<TLParam>(items)), 4);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[3], 4);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), LB_ERR) << "multiple selection has no current item";
}

TEST_F(StdControlsTest, OwnerDrawnListDrawsTheVisibleItemsOnlyAndTellsOfDeletions)
{
    THwnd list =
        Make(ListBoxClass, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 50);
    // The question came during Make, so it has to be read before the record is cleared further
    // down.
    const auto measures = m_parent.Of(WM_MEASUREITEM);
    ASSERT_EQ(measures.size(), 1u) << "a fixed height is asked once, when the list is made";
    for (int i = 0; i < 100; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<TLParam>(u"x"));
    SendMessage(list, LB_SETITEMDATA, 5, 9);
    m_parent.Clear();
    InvalidateRect(list, nullptr, true);
    UpdateWindow(list);
    const size_t drawn = m_parent.Of(WM_DRAWITEM).size();
    EXPECT_GT(drawn, 0u);
    EXPECT_LE(drawn, 5u) << "a 50-pixel list draws a handful of items, not 100";
    m_parent.Clear();
    // Item 4 has no data. Once it is gone, the item with data 9 moves from 5 to 4, so the same
    // index deletes it next and gives the single WM_DELETEITEM.
    SendMessage(list, LB_DELETESTRING, 4, 0);
    EXPECT_TRUE(m_parent.Of(WM_DELETEITEM).empty()) << "an item without data is removed silently";
    SendMessage(list, LB_DELETESTRING, 4, 0);
    ASSERT_EQ(m_parent.Of(WM_DELETEITEM).size(), 1u);
}

TEST_F(StdControlsTest, ListTopIndexStopsAtTheLastFullPage)
{
    THwnd list = Make(ListBoxClass, LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 10, 10, 150, 100);
    const int32_t h = int32_t(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Whole rows that fit into 100 pixels; LBS_NOINTEGRALHEIGHT keeps the height at exactly 100.
    const int32_t rows = 100 / h;
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<TLParam>(u"x"));
    SendMessage(list, LB_SETTOPINDEX, 19, 0);
    // Asking for 19 would show one item above an empty space. If an item were 16 high, 6 rows
    // would fit and the top index would stop at 14.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 20 - rows);
    TRect r;
    SendMessage(list, LB_GETITEMRECT, 20 - rows, reinterpret_cast<TLParam>(&r));
    EXPECT_EQ(r.Top, 0);
}

// ---------------------------------------------------------------------------------------------
// COMBOBOX

TEST_F(StdControlsTest, DropDownListTellsTheBrowsingAndTheEnd)
{
    THwnd combo = Make(ComboBoxClass, CBS_DROPDOWNLIST | CBS_HASSTRINGS, 10, 10, 150, 24);
    for (const char16_t* s : {u"un", u"deux", u"trois"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<TLParam>(s));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    // Drops what SetFocus reported, so the expected list can start with CBN_DROPDOWN.
    m_parent.Clear();
    SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
    Key(vk::Down);
    // The two steps lead from 0 to 1 and then to 2, each with its own CBN_SELCHANGE while the list
    // is still open.
    Key(vk::Down);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // Return accepts the choice: CBN_SELENDOK comes before CBN_CLOSEUP. Escape gives
    // CBN_SELENDCANCEL in the same place.
    Key(vk::Return);
    EXPECT_EQ(Commands(combo),
              (std::vector<uint32_t>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    m_parent.Clear();
    SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
    Key(vk::Up);
    Key(vk::Escape);
    EXPECT_EQ(Commands(combo),
              (std::vector<uint32_t>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
}

TEST_F(StdControlsTest, DropDownChoiceByTheMouse)
{
    THwnd combo = Make(ComboBoxClass, CBS_DROPDOWNLIST | CBS_HASSTRINGS, 10, 10, 150, 24);
    for (const char16_t* s : {u"un", u"deux", u"trois"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<TLParam>(s));
    Click(combo, {140, 10});
    ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
    TComboBoxInfo info;
    // The dropped list is a window of its own, so its handle is needed to measure a row and to
    // click in it.
    SendMessage(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<TLParam>(&info));
    const int32_t h = int32_t(SendMessage(info.List, LB_GETITEMHEIGHT, 0, 0));
    // The click that opened the list has been reported already; what follows belongs to the choice
    // alone.
    m_parent.Clear();
    // Two pixels into the second row, which is "deux" at index 1.
    Click(info.List, {10, h + 2});
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Commands(combo), (std::vector<uint32_t>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(GetWindowText(combo), u"deux");
}

TEST_F(StdControlsTest, DropDownComboHasAnEditPartAndClearingEmptiesIt)
{
    THwnd combo = Make(ComboBoxClass, CBS_DROPDOWN | CBS_HASSTRINGS | CBS_AUTOHSCROLL, 10, 10, 150, 24);
    TComboBoxInfo info;
    ASSERT_EQ(SendMessage(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<TLParam>(&info)), 1);
    ASSERT_NE(info.Edit, combo);
    EXPECT_EQ(GetClassName(info.Edit), EditClass);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<TLParam>(u"Arial"));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<TLParam>(u"Courier"));
    m_parent.Clear();
    // The change is made in the edit part, but the parent hears of it from the combo, with the
    // combo's own codes.
    SetWindowText(info.Edit, u"Cou");
    EXPECT_EQ(Commands(combo), (std::vector<uint32_t>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    // "Cou" is only the beginning of "Courier" and already selects it in the list.
    EXPECT_EQ(SendMessage(info.List, LB_GETCURSEL, 0, 0), 1) << "the text names an item";
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(GetWindowText(info.Edit), u"Arial");
    // Emptying the list also clears the edit part, which still showed "Arial".
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(GetWindowText(combo), u"");
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
}

// ---------------------------------------------------------------------------------------------
// SCROLLBAR, track bar, progress bar, up-down, tab strip

TEST_F(StdControlsTest, ScrollBarKeepsThirtyTwoBitPositionsAndTellsItsParent)
{
    THwnd bar = Make(ScrollBarClass, SBS_VERT, 10, 10, 16, 200);
    TScrollInfo info;
    info.Mask = SIF_ALL;
    info.Min = 0;
    // Range, page and position are all above 65535, so a value cut to 16 bits anywhere would show.
    info.Max = 3000000;
    info.Page = 100000;
    info.Pos = 2500000;
    SetScrollInfo(bar, SB_CTL, info, true);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2500000);
    SetScrollPos(bar, SB_CTL, 5000000, true);
    // The highest position is 3000000 - 100000 + 1 = 2900001.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2900001) << "clamped to the last page";
    // Five pixels above the lower end of the 200-pixel bar, which is on its down arrow.
    Click(bar, {8, 195});
    const auto codes = ScrollCodes(WM_VSCROLL);
    ASSERT_FALSE(codes.empty());
    // Only the first and the last code are checked, so a line step that repeats while the button
    // is held does no harm.
    EXPECT_EQ(codes.front(), SB_LINEDOWN);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    EXPECT_EQ(ParamToHwnd(m_parent.Of(WM_VSCROLL).front().LParam), bar);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2900001) << "the owner moves the bar, not the bar itself";
}

TEST_F(StdControlsTest, TrackBarClampsAndReportsItsSteps)
{
    THwnd track = Make(TrackBarClass, TBS_VERT | TBS_AUTOTICKS, 10, 10, 30, 150);
    SendMessage(track, TBM_SETRANGEMIN, 0, 0);
    SendMessage(track, TBM_SETRANGEMAX, 0, 10);
    // The position goes in LParam; the 1 in WParam asks for a redraw.
    SendMessage(track, TBM_SETPOS, 1, 20);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 10)
        << "a position outside the range shows the nearest bound";
    SendMessage(track, TBM_SETPOS, 1, 4);
    SetFocus(track);
    m_parent.Clear();
    Key(vk::Up);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 3) << "Up goes towards the minimum, at the top";
    // The press gives the step and the release gives TB_ENDTRACK. The bar is vertical, so both
    // arrive as WM_VSCROLL.
    EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<uint32_t>{TB_LINEUP, TB_ENDTRACK}));
}

TEST_F(StdControlsTest, ProgressBarTakesThirtyTwoBitRanges)
{
    THwnd progress = Make(ProgressClass, 0, 10, 10, 200, 16);
    SendMessage(progress, PBM_SETRANGE32, 0, 1000000);
    SendMessage(progress, PBM_SETPOS, 500000, 0);
    EXPECT_EQ(SendMessage(progress, PBM_GETPOS, 0, 0), 500000);
    // The result is the position before the step, 500000. The sum of 1100000 is over the range, so
    // the bar stops at 1000000.
    EXPECT_EQ(SendMessage(progress, PBM_DELTAPOS, 600000, 0), 500000);
    EXPECT_EQ(SendMessage(progress, PBM_GETPOS, 0, 0), 1000000);
}

TEST_F(StdControlsTest, UpDownAsksItsParentAndReportsTheNewPosition)
{
    THwnd spin = Make(UpDownClass, 0, 10, 10, 18, 30);
    // The low word holds the upper bound 10 and the high word the lower bound 0.
    SendMessage(spin, UDM_SETRANGE, 0, MakeLParam(10, 0));
    SendMessage(spin, UDM_SETPOS, 0, 9);
    // The upper half of the 30-pixel control counts up, from 9 to 10; the lower half, clicked at y
    // 25 further down, counts down.
    Click(spin, {9, 5});
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), 10);
    Click(spin, {9, 5});
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), 10) << "stops at the upper bound";
    const auto notes = m_parent.Of(WM_NOTIFY);
    // The parent is asked on both clicks, even on the second one, which the bound then stops.
    ASSERT_EQ(notes.size(), 2u);
    // The first click reports a position and an end. The second changes nothing, so only its
    // SB_ENDSCROLL follows.
    EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<uint32_t>{SB_THUMBPOSITION, SB_ENDSCROLL, SB_ENDSCROLL}));
    m_parent.Clear();
    m_parent.Handler = [](THwnd, uint32_t message, TWParam, TLParam, TLResult& result) {
        if (message != WM_NOTIFY)
            return false;
        // A result other than 0 refuses the step, so the position stays at 10 and does not go down
        // to 9.
        result = 1;
        return true;
    };
    Click(spin, {9, 25});
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), 10) << "the parent refused the step";
}

TEST_F(StdControlsTest, TabStripKeepsWholeCaptionsAndAsksBeforeChanging)
{
    THwnd tabs = Make(TabControlClass, WS_CLIPCHILDREN, 10, 10, 300, 200);
    std::u16string longCaption(600, u'é');
    for (std::u16string caption : {std::u16string(u"Général"), longCaption}) {
        TTabItem item;
        // The mask names the fields that count, for inserting as well as for reading back.
        item.Mask = TCIF_TEXT | TCIF_PARAM;
        item.WholeText = caption;
        item.Param = 7;
        // The current number of tabs serves as the index, so each new tab goes to the end.
        SendMessage(tabs, TCM_INSERTITEMW, TWParam(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0)),
                    reinterpret_cast<TLParam>(&item));
    }
    TTabItem back;
    back.Mask = TCIF_TEXT | TCIF_PARAM;
    SendMessage(tabs, TCM_GETITEMW, 1, reinterpret_cast<TLParam>(&back));
    EXPECT_EQ(back.WholeText, longCaption);
    EXPECT_EQ(back.Param, 7);
    // The strip has a current tab without being told: the first one inserted.
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0);

    TRect display{0, 0, 300, 200};
    // A WParam of 0 asks for the display area that belongs to a window rectangle, not the other
    // way round.
    SendMessage(tabs, TCM_ADJUSTRECT, 0, reinterpret_cast<TLParam>(&display));
    EXPECT_GT(display.Top, 10) << "the display area starts under the row of tabs";

    TRect second;
    ASSERT_EQ(SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<TLParam>(&second)), 1);
    bool refuse = true;
    std::vector<int32_t> codes;
    m_parent.Handler = [&](THwnd, uint32_t message, TWParam, TLParam lParam, TLResult& result) {
        if (message != WM_NOTIFY)
            return false;
        const int32_t code = int32_t(reinterpret_cast<const TNotifyHeader*>(lParam)->Code);
        codes.push_back(code);
        // Answering 1 to TCN_SELCHANGING keeps the current tab; the handler reads refuse by
        // reference, so the test can change the answer later.
        result = code == TCN_SELCHANGING && refuse ? 1 : 0;
        return true;
    };
    // Ten pixels into the second tab, but not past 290, so that the click stays inside the
    // 300-pixel control.
    Click(tabs, {std::min(second.Left + 10, 290), second.Top + 5});
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0);
    // After a refusal TCN_SELCHANGE must not follow, since it reports a change that has taken
    // place.
    EXPECT_EQ(codes, (std::vector<int32_t>{TCN_SELCHANGING}));
    refuse = false;
    codes.clear();
    Click(tabs, {std::min(second.Left + 10, 290), second.Top + 5});
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes, (std::vector<int32_t>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

} // namespace
} // namespace host::testing
