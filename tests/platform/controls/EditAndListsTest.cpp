/*
 * Checks edit fields, list boxes and combo boxes by sending them keys, clicks and messages and
 * reading back their text, selection and events. One group couples an edit field to a list: the
 * field has the focus, passes its navigation keys to the list, and the list's OnClick copies the
 * choice back into the field. Other tests cover what survives when a list's window is replaced,
 * how much a list paints, and how a combo box opens, sizes and closes its list. Queued input is
 * pumped before its results are read.
 */
#include "host/window/Input.h"
#include "host/window/Paint.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/dialogs/Menus.h"
#include "platform/ui/ControlHelpers.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace host;

namespace uitest {
namespace {

class EditAndListsTest : public UiTest {
protected:
    void Key(uint32_t key, uint32_t modifiers = 0, std::u16string_view text = {})
    {
        // The modifier keys go down first and up last, as the user presses them.
        if (modifiers & MOD_CONTROL)
            SendKeyInput(vk::Control, true, MOD_CONTROL);
        // The text goes with the press alone, so a stroke types its character once. Ctrl is the
        // one modifier that gets key events of its own here.
        SendKeyInput(key, true, modifiers, text);
        SendKeyInput(key, false, modifiers);
        if (modifiers & MOD_CONTROL)
            SendKeyInput(vk::Control, false, 0);
        Pump();
    }
    void Type(std::u16string_view text)
    {
        for (char16_t c : text)
            Key(uint32_t(ToUpperAscii(c)), 0, std::u16string(1, c));
    }
    static char16_t ToUpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
};

TEST_F(EditAndListsTest, SettingTheTextFiresOnChangeOnceWithOrWithoutAWindow)
{
    // The field has no parent yet and therefore no window, so the first change must be reported by
    // the control itself.
    auto* edit = new TEdit(m_owner.get());
    int changes = 0;
    edit->OnChange = [&](TComponent*) {
        ++changes;
    };
    edit->SetCaption("sans fenêtre");
    EXPECT_EQ(changes, 1);

    TForm* form = NewForm();
    edit->SetParent(form);
    ASSERT_TRUE(edit->HasWindow());
    // Clears the count so that the next check sees the second change alone, whatever creating the
    // window may have reported.
    changes = 0;
    edit->SetCaption("avec fenêtre");
    Pump();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GetWindowText(edit->Handle()), u"avec fenêtre");

    auto* memo = new TMemo(m_owner.get());
    memo->SetParent(form);
    int memoChanges = 0;
    memo->OnChange = [&](TComponent*) {
        ++memoChanges;
    };
    // The line break must not split the change in two: both lines arrive as one.
    memo->SetCaption("deux\r\nlignes");
    Pump();
    EXPECT_EQ(memoChanges, 1);
}

class CoupledEditTest : public EditAndListsTest {
protected:
    void SetUp() override
    {
        EditAndListsTest::SetUp();
        m_form = NewForm(100, 100, 400, 300);
        SetActiveWindow(m_form->Handle());
        m_edit = new TEdit(m_owner.get());
        m_edit->SetBounds(10, 10, 200, 22);
        m_edit->SetParent(m_form);
        m_list = new TListBox(m_owner.get());
        // Room for five rows of 16 pixels plus 4 more, which the scrolling and paging tests build
        // on.
        m_list->SetBounds(10, 40, 200, 5 * 16 + 4);
        m_list->SetItemHeight(16);
        m_list->SetParent(m_form);
        // This link makes the field hand its navigation keys to the list.
        m_edit->ListBox = m_list;
        // As the font box does: the list's choice is copied into the field.
        m_list->OnClick = [this](TComponent*) {
            // Counts the moves reported by the list. Setting the index from code adds nothing, as
            // the tests' totals show.
            ++m_clicks;
            m_edit->SetWideCaption(m_list->SelectedTextW());
        };
        // The focus stays in the field, so every key in these tests is typed there and reaches the
        // list only through the link.
        m_form->SetActiveControl(m_edit);
        Pump();
    }
    // On an empty list the number in each name is also its index, so the tests can tell the
    // expected text from the expected position.
    void Fill(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            m_list->Items().Add("Élément " + std::to_string(i));
    }

    TForm* m_form = nullptr;
    TEdit* m_edit = nullptr;
    TListBox* m_list = nullptr;
    int m_clicks = 0;
};

TEST_F(CoupledEditTest, HomeAndEndEditCtrlHomeAndCtrlEndMoveTheList)
{
    Fill(20);
    m_list->SetItemIndex(3);
    m_edit->SetWideCaption(u"Élément 3");
    // Puts the caret inside the text, so that a plain Home has something to move.
    m_edit->SetSelStart(4);
    Key(vk::Home);
    EXPECT_EQ(m_edit->GetSelStart(), 0) << "plain Home moved the caret";
    EXPECT_EQ(m_list->ItemIndex(), 3);
    Key(vk::End, MOD_CONTROL);
    EXPECT_EQ(m_list->ItemIndex(), 19);
    EXPECT_GT(m_list->TopIndex(), 0) << "the list scrolled to its end";
    Key(vk::Home, MOD_CONTROL);
    EXPECT_EQ(m_list->ItemIndex(), 0);
    EXPECT_EQ(m_list->TopIndex(), 0);
    // One report for each Ctrl key. Plain Home and the SetItemIndex call gave none.
    EXPECT_EQ(m_clicks, 2);
}

TEST_F(CoupledEditTest, ATypedNameIsSelectedFirstThenDownStepsFromIt)
{
    Fill(10);
    m_list->SetItemIndex(1);
    // The field names item 3 while the list stands on item 1. The first Down only brings the list
    // to the named item, and the second steps on to 4.
    m_edit->SetWideCaption(u"Élément 3");
    Key(vk::Down);
    EXPECT_EQ(m_list->ItemIndex(), 3) << "the named item, no step";
    Key(vk::Down);
    EXPECT_EQ(m_list->ItemIndex(), 4);
}

TEST_F(CoupledEditTest, AnOutOfViewSelectionComesToTheTopVisibleItem)
{
    Fill(30);
    m_list->SetItemIndex(25);
    // Scrolls the selected item 25 out of view, as only the rows from 0 on show now. Down then
    // takes the top row instead of stepping to 26.
    m_list->SetTopIndex(0);
    Key(vk::Down);
    EXPECT_EQ(m_list->ItemIndex(), 0);
    EXPECT_EQ(m_edit->GetWideCaption(), u"Élément 0");
}

TEST_F(CoupledEditTest, PageDownStopsAtTheLastAndPageUpAtTheFirst)
{
    Fill(7);
    m_list->SetItemIndex(4);
    m_edit->SetWideCaption(u"Élément 4");
    // A full page from item 4 would go past the end, so the move is cut to the last item, 6, and a
    // second press stays there.
    Key(vk::Next);
    EXPECT_EQ(m_list->ItemIndex(), 6);
    Key(vk::Next);
    EXPECT_EQ(m_list->ItemIndex(), 6);
    // Paging to the end may have scrolled the list. Back at the top, item 1 is in view, so the
    // rule for selections out of view doesn't come into play.
    m_list->SetTopIndex(0);
    m_list->SetItemIndex(1);
    m_edit->SetWideCaption(u"Élément 1");
    Key(vk::Prior);
    EXPECT_EQ(m_list->ItemIndex(), 0);
}

TEST_F(CoupledEditTest, AnEmptyListOrAListLowerThanAnItemTakesTheKeyAndChangesNothing)
{
    m_edit->SetWideCaption(u"texte");
    Key(vk::Down);
    Key(vk::Next);
    // With no items there is nothing to select: the index stays -1, the typed text is kept and no
    // click is reported.
    EXPECT_EQ(m_list->ItemIndex(), -1);
    EXPECT_EQ(m_edit->GetWideCaption(), u"texte");
    EXPECT_EQ(m_clicks, 0);

    Fill(3);
    // A height of 4 can't hold even one row of 16 pixels, so a page counted in whole rows would be
    // zero. The two keys below together move the selection from 0 to 1.
    m_list->SetHeight(4);
    m_list->SetItemIndex(0);
    m_edit->SetWideCaption(u"Élément 0");
    Key(vk::Next);
    Key(vk::Down);
    EXPECT_EQ(m_list->ItemIndex(), 1) << "one row still steps";
}

TEST_F(EditAndListsTest, RecreatingAListKeepsItemsDataTopIndexAndSelection)
{
    TForm* form = NewForm();
    auto* list = new TListBox(m_owner.get());
    list->SetBounds(10, 10, 150, 84);
    list->SetParent(form);
    // Add returns the new index, which ties the value 1000 + i to line i. Item 20 must therefore
    // still carry 1020 at the end.
    for (int i = 0; i < 40; ++i)
        list->Items().PutObject(list->Items().Add("ligne " + std::to_string(i)), uintptr_t(1000 + i));
    // The top row and the selection differ, so a list that restored just one of them and derived
    // the other would be caught.
    list->SetTopIndex(12);
    list->SetItemIndex(14);
    const THwnd before = list->Handle();
    list->SetSorted(false);
    list->SetMultiSelect(false);
    list->SetStyle(lbOwnerDrawFixed);
    // The checks below mean something only if the window was really replaced, so the test stops
    // here otherwise.
    ASSERT_NE(list->Handle(), before) << "a new window";
    EXPECT_EQ(list->Items().Count(), 40);
    EXPECT_EQ(list->Items().Get(39), "ligne 39");
    EXPECT_EQ(list->Items().GetObject(20), uintptr_t(1020));
    EXPECT_EQ(list->TopIndex(), 12);
    EXPECT_EQ(list->ItemIndex(), 14);
}

TEST_F(EditAndListsTest, AListPaintsOnlyItsVisibleItemsWhateverTheirText)
{
    TForm* form = NewForm();
    auto* list = new TListBox(m_owner.get());
    list->SetBounds(10, 10, 150, 100);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    list->SetParent(form);
    // One text holds all the awkward cases: great length, a tab, a line break, a control character
    // and half a surrogate pair. None of them may make a row taller or the list wider.
    std::u16string odd(5000, u'x');
    odd[10] = u'\t';
    odd[20] = u'\r';
    odd[30] = u'\x01';
    odd[40] = char16_t(0xD800); // a lone surrogate, as a damaged name gives
    list->Items().BeginUpdate();
    for (int i = 0; i < 2000; ++i)
        list->Items().AddW(odd);
    list->Items().EndUpdate();
    // Counting starts once the list is filled, so drawing done while items were added is left out.
    int drawn = 0;
    list->OnDrawItem = [&](TComponent*, int32_t index, const TRect& rect, TOwnerDrawState) {
        ++drawn;
        list->Canvas().FillRect(rect);
        list->Canvas().TextRect(rect, rect.Left, rect.Top, list->Items().GetW(index));
    };
    host::RedrawWindowTree(list->Handle());
    EXPECT_GT(drawn, 0);
    // Rows of 20 pixels in a height of 100 give five, and the sixth allows for one that is partly
    // in view.
    EXPECT_LE(drawn, 6) << "the rows that show, no more";
    EXPECT_EQ(list->Width(), 150) << "a long text never resizes the list";
    // The stored text keeps its 5000 units, whatever was drawn of it.
    EXPECT_EQ(list->Items().GetW(1999).size(), odd.size());
}

class TRecordingPopup : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Notes the position and returns at once without opening a menu, so the test needs no one to
    // choose an item or close it.
    int32_t Popup(int32_t x, int32_t y) override
    {
        Shown.push_back({x, y});
        return 1;
    }
    std::vector<TPoint> Shown;
};

TEST_F(EditAndListsTest, ARightClickInAComboBoxsFieldOpensTheBoxsMenuWhereItWasClicked)
{
    TForm* form = NewForm();
    auto* combo = new TComboBox(m_owner.get());
    combo->SetBounds(10, 10, 120, 24);
    combo->SetStyle(csDropDown);
    combo->SetParent(form);
    TRecordingPopup menu(m_owner.get());
    combo->SetPopupMenu(&menu);
    ASSERT_NE(combo->EditWindow(), NullHwnd);
    TPoint point{4, 5};
    // The click goes to the field's own window, which is a child of the box, so its position is in
    // the field's coordinates.
    SendMessage(combo->EditWindow(), WM_RBUTTONUP, 0, PointToParam(point));
    // Converts the point in place from the field to the box, because ClientToScreen below belongs
    // to the box. This has to come after the message, which needs the original values.
    MapWindowPoints(combo->EditWindow(), combo->Handle(), &point, 1);
    ASSERT_EQ(menu.Shown.size(), 1u);
    EXPECT_EQ(menu.Shown[0], combo->ClientToScreen(point));
    // The menu is a local object and the box outlives it, so the link is cut before the menu is
    // destroyed.
    combo->SetPopupMenu(nullptr);
}

TEST_F(EditAndListsTest, TheOpenListIsAsWideAsTheWidestItem)
{
    TForm* form = NewForm();
    auto* combo = new TComboBox(m_owner.get());
    combo->SetBounds(10, 10, 80, 24);
    combo->SetStyle(csDropDownList);
    combo->SetParent(form);
    combo->Items().Add("court");
    combo->Items().Add("un élément bien plus long que la boîte");
    combo->SetDroppedDown(true);
    Pump();
    EXPECT_GT(combo->DroppedWidth(), combo->Width());
    EXPECT_EQ(SendMessage(combo->Handle(), CB_GETDROPPEDWIDTH, 0, 0), combo->DroppedWidth());
    combo->SetDroppedDown(false);
    // The list opened wide a moment ago. With one short item left, the width must be worked out
    // anew and come back to that of the box.
    combo->Items().Clear();
    combo->Items().Add("a");
    combo->SetDroppedDown(true);
    Pump();
    EXPECT_EQ(combo->DroppedWidth(), combo->Width()) << "never narrower than the box";
    combo->SetDroppedDown(false);
}

TEST_F(EditAndListsTest, BrowsingTheOpenListThenCancellingRestoresTheChoiceAndReportsIt)
{
    TForm* form = NewForm(100, 100, 400, 300);
    SetActiveWindow(form->Handle());
    auto* combo = new TComboBox(m_owner.get());
    combo->SetBounds(10, 10, 150, 24);
    combo->SetStyle(csDropDownList);
    combo->SetParent(form);
    for (const char* item : {"rouge", "vert", "bleu"})
        combo->Items().Add(item);
    combo->SetItemIndex(0);
    form->SetActiveControl(combo);
    std::vector<int32_t> reported;
    combo->OnChange = [&](TComponent*) {
        reported.push_back(combo->ItemIndex());
    };
    combo->SetDroppedDown(true);
    Pump();
    ASSERT_TRUE(combo->DroppedDown());
    // The key is pressed but not yet released, so the selection is read while the list is still
    // open.
    SendKeyInput(vk::Down, true);
    Pump();
    EXPECT_EQ(combo->ItemIndex(), 1) << "browsing shows the item";
    SendKeyInput(vk::Down, false);
    Key(vk::Escape);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0) << "cancelling goes back";
    ASSERT_FALSE(reported.empty());
    // Browsing may add reports of its own, so only the last one is fixed: whoever listens must end
    // up with the restored item 0.
    EXPECT_EQ(reported.back(), 0) << "and the return is reported";
}

// A click opens a drop-down list: anywhere on a list-only box, on the arrow of an editable one (a
// click in its text places the caret). The list stays open once the button is up, and a second click
// on an item chooses it.
TEST_F(EditAndListsTest, AClickOnTheBoxOrItsArrowOpensItsListAndAClickOnAnItemChoosesIt)
{
    struct TCase {
        const char* Name;
        TComboBoxStyle Style;
        int32_t ClickX; ///< from the box's right edge when negative
        bool Opens;
    };
    const TCase cases[] = {
        {"list-only box, its text", csDropDownList, 20, true},
        {"list-only box, its arrow", csDropDownList, -6, true},
        {"owner-drawn box, its text", csOwnerDrawFixed, 20, true},
        {"editable box, its arrow", csDropDown, -6, true},
        {"editable box, its text", csDropDown, 20, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* form = NewForm(100, 100, 400, 300);
        SetActiveWindow(form->Handle());
        auto* combo = new TComboBox(m_owner.get());
        combo->SetBounds(10, 10, 150, 24);
        combo->SetStyle(c.Style);
        combo->SetParent(form);
        for (const char* item : {"Gauche", "Centré", "Droite", "Justifié"})
            combo->Items().Add(item);
        combo->SetItemIndex(0);
        int32_t changes = 0;
        combo->OnChange = [&](TComponent*) {
            ++changes;
        };
        // A negative value counts back from the right edge, so -6 lands on the arrow whatever the
        // client width is.
        const int32_t x = c.ClickX < 0 ? combo->ClientWidth() + c.ClickX : c.ClickX;
        ClickAt(*combo, {x, combo->ClientHeight() / 2});
        EXPECT_EQ(combo->DroppedDown(), c.Opens);
        if (!c.Opens)
            continue;
        TComboBoxInfo info;
        // The open list is a window of its own, and its handle is needed to measure the rows and
        // check the capture.
        ASSERT_EQ(SendMessage(combo->Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<TLParam>(&info)), 1);
        EXPECT_EQ(GetCapture(), info.List) << "the open list has the mouse";
        const int32_t itemHeight = int32_t(SendMessage(info.List, LB_GETITEMHEIGHT, 0, 0));
        TRect list;
        GetWindowRect(info.List, list);
        // The middle of the third row: two full rows and half of one below the list's top. The
        // point is taken back to the box's coordinates because ClickAt expects them.
        const TPoint third =
            combo->ScreenToClient({list.Left + 10, list.Top + 2 * itemHeight + itemHeight / 2});
        ClickAt(*combo, third);
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_EQ(combo->ItemIndex(), 2);
        // Opening the list reports nothing, so choosing the item accounts for the one change.
        EXPECT_EQ(changes, 1);
        // Removes the box before the next case puts a new form at the same place on the screen.
        delete combo;
    }
}

} // namespace
} // namespace uitest
