/*
 * Builds controls on test forms, drives them with simulated keys, mouse input and timer messages,
 * and checks the state they report. The layout tests read component text instead and look up the
 * results by name. UiTest supplies the owner and the forms, and the fixtures here add a key stroke
 * helper, a vertical scroll bar and a check list of eight items. Input sent with SendKeyInput or
 * SendMouseInput needs a Pump before its results are read, and scroll bar geometry needs a
 * CalcLayout after its fields change.
 */
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCheckListBox.h"
#include "platform/controls/THotKey.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TScrollBarEx.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TListBox.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/StoredLayout.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace host;

namespace uitest {
namespace {

class ControlsTest : public UiTest {
protected:
    // Sends one full stroke and pumps once after both halves. The text goes with the press alone,
    // so a stroke types its character once. Modifier bits are passed along, but no modifier key is
    // pressed for them.
    void Key(uint32_t key, uint32_t modifiers = 0, std::u16string_view text = {})
    {
        SendKeyInput(key, true, modifiers, text);
        SendKeyInput(key, false, modifiers);
        Pump();
    }
};

// ---------------------------------------------------------------------------------------------
// Stored layouts

TEST_F(ControlsTest, StoredLayoutsMakeTheControlsWithTheirLists)
{
    auto* form = new TForm(m_owner.get());
    // A number after # is a character code placed between quoted pieces, and + joins pieces across
    // a break. The second font is thus 'Tr', character 232 (è), 's ' and 'long nom', which must
    // read back as one item and not as two.
    const std::string layout = "object Dialog: TForm\n"
                               "  object Fonts: TListBox\n"
                               "    Items.Strings = (\n"
                               "      'Arial'\n"
                               "      'Tr'#232's ' + 'long nom')\n"
                               "  end\n"
                               "  object Size: TComboBox\n"
                               "    Style = csDropDownList\n"
                               "    Items.Strings = (\n"
                               "      '10'\n"
                               "      '12')\n"
                               "  end\n"
                               "  object Pages: TTabControl\n"
                               "    Tabs.Strings = (\n"
                               "      'G'#233'n'#233'ral')\n"
                               "  end\n"
                               "  object Ok: TButton\n"
                               "    Caption = 'OK'\n"
                               "    Default = True\n"
                               "  end\n"
                               "end\n";
    // The form exists already and serves as the root, so the reader adds the components to it and
    // FindComponent can then find them by name.
    TLayoutReader reader(layout, form);
    const host::TStatus status = reader.Read();
    ASSERT_TRUE(status.IsOk()) << status.Error().Message;
    auto* fonts = dynamic_cast<TListBox*>(form->FindComponent("Fonts"));
    // The cast gives null both for a missing name and for a component of another class, so the
    // test has to stop here before using the pointer.
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->Items().Count(), 2);
    EXPECT_EQ(fonts->Items().GetW(1), u"Très long nom");
    auto* size = dynamic_cast<TComboBox*>(form->FindComponent("Size"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->Items().Get(1), "12");
    EXPECT_EQ(size->Style(), csDropDownList);
    auto* pages = dynamic_cast<TTabControl*>(form->FindComponent("Pages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->Tabs().GetW(0), u"Général");
    auto* ok = dynamic_cast<TButton*>(form->FindComponent("Ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->Default());
}

/// A form that reads the layout registered under a name of the test's own.
class TPagedForm final : public TForm {
public:
    explicit TPagedForm(TComponent* owner) : TForm(owner)
    {
        // The layout is read during construction, so RegisterStoredLayout must have run under this
        // same name before a form is created.
        Status = LoadStoredLayout({"ControlsTestPagedForm"});
    }
    // Keeps the result of the read, since a constructor can't return one. The initial Ok is
    // replaced in the constructor body, and the test looks at it before it touches any component.
    host::TStatus Status = host::TStatus::Ok();
};

TEST_F(ControlsTest, TheSheetsOfAStoredLayoutKeepTheirOrder)
{
    RegisterStoredLayout("ControlsTestPagedForm", "object Paged: TPagedForm\n"
                                                  "  object Book: TPageControl\n"
                                                  "    object First: TTabSheet\n"
                                                  "      Caption = 'Premier'\n"
                                                  "    end\n"
                                                  "    object Second: TTabSheet\n"
                                                  "      Caption = 'Second'\n"
                                                  "    end\n"
                                                  "    object Third: TTabSheet\n"
                                                  "      Caption = 'Troisi'#232'me'\n"
                                                  "    end\n"
                                                  "  end\n"
                                                  "end\n");
    auto* form = new TPagedForm(m_owner.get());
    ASSERT_TRUE(form->Status.IsOk());
    auto* book = dynamic_cast<TPageControl*>(form->FindComponent("Book"));
    ASSERT_NE(book, nullptr);
    // The captions on the tabs and the list of pages are checked separately, because one could be
    // in order while the other is not.
    std::vector<std::u16string> tabs;
    for (int32_t i = 0; i < book->Tabs().Count(); ++i)
        tabs.push_back(book->Tabs().GetW(i));
    EXPECT_EQ(tabs, (std::vector<std::u16string>{u"Premier", u"Second", u"Troisième"}));
    ASSERT_EQ(book->Pages().size(), 3u);
    EXPECT_EQ(book->Pages()[0]->Name(), "First");
    // Page indexes count from zero, so the third sheet has index 2.
    EXPECT_EQ(book->Pages()[2]->PageIndex(), 2);
}

// ---------------------------------------------------------------------------------------------
// The program's own scroll bar

class ScrollBarExTest : public ControlsTest {
protected:
    // Makes a vertical bar of standard thickness whose length is its height in pixels. The caller
    // sets the range and page and runs CalcLayout before it reads PartRects or VisibleParts.
    TScrollBarEx* NewBar(int32_t length)
    {
        TForm* form = NewForm(0, 0, 300, 500);
        auto* bar = new TScrollBarEx(m_owner.get());
        bar->Kind = sbVertical;
        bar->SetBounds(10, 10, VScrollWidth(), length);
        bar->SetParent(form);
        return bar;
    }
};

TEST_F(ScrollBarExTest, APageAsLargeAsTheRangeFillsTheTrackAndItsThumbStays)
{
    TScrollBarEx* bar = NewBar(300);
    bar->Max = 50;
    bar->PageSize = 50;
    bar->CalcLayout();
    // Entry 2 is the thumb and entry 1 the track. Equal rectangles leave the thumb no room to
    // move, hence a travel of 0.
    EXPECT_EQ(bar->PartRects[2], bar->PartRects[1]);
    EXPECT_EQ(bar->TrackTravel, 0);
    bar->PageSize = 80;
    bar->CalcLayout();
    EXPECT_EQ(bar->PageSize, 50) << "cut to the range";

    // Dragging a thumb with nowhere to go leaves the position alone.
    bar->Min = 10;
    // The span is still 60 - 10 = 50, the same as the page, so the thumb fills the track again
    // although Min is no longer 0.
    bar->Max = 60;
    bar->Position = 10;
    bar->CalcLayout();
    int changes = 0;
    bar->OnChange = [&](TComponent*) {
        ++changes;
    };
    // Taken after CalcLayout, so it matches the new range. The drag starts 20 pixels below the
    // thumb's top and goes 100 pixels down, far enough to change the position if the thumb could
    // move at all.
    const TRect thumb = bar->PartRects[2];
    SendMouseInput(TPointerAction::Press, TPointerButton::Left, bar->ClientToScreen({5, thumb.Top + 20}));
    SendMouseInput(TPointerAction::Move, TPointerButton::None, bar->ClientToScreen({5, thumb.Top + 120}));
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, bar->ClientToScreen({5, thumb.Top + 120}));
    Pump();
    EXPECT_EQ(bar->Position, 10);
    EXPECT_EQ(changes, 0);
}

TEST_F(ScrollBarExTest, WithoutAPageThePositionStopsAtMax)
{
    TScrollBarEx* bar = NewBar(200);
    bar->Max = 20;
    bar->CalcLayout();
    int changes = 0;
    bar->OnChange = [&](TComponent*) {
        ++changes;
    };
    // With no page size set, the highest position is Max itself, so 20 is accepted and 21 is cut
    // back to 20.
    bar->SetPosition(20);
    EXPECT_EQ(bar->Position, 20);
    EXPECT_EQ(changes, 1);
    bar->SetPosition(21);
    EXPECT_EQ(bar->Position, 20);
    EXPECT_EQ(changes, 1) << "nothing changed, nothing told";
    bar->PageSize = 5;
    bar->SetPosition(100);
    // With a page of 5 the highest position is 20 - 5 + 1 = 16, so the last page covers the values
    // 16 to 20.
    EXPECT_EQ(bar->Position, 16) << "Max − PageSize + 1";
}

TEST_F(ScrollBarExTest, ThreeExtraButtonsUnderFiveThicknessesDropTheMiddleOneFirst)
{
    // Lengths are given in multiples of the bar's thickness, so the test doesn't depend on the
    // metrics in use.
    const int32_t t = VScrollWidth();
    TScrollBarEx* bar = NewBar(5 * t);
    // 127 sets bits 0 to 6, and the mask 0x70 below picks out bits 4, 5 and 6, the three extra
    // buttons.
    bar->Buttons = 127;
    bar->Max = 100;
    bar->CalcLayout();
    EXPECT_EQ(bar->VisibleParts & 0x70, 0x70);
    // The argument lays the bar out for a given length without resizing the control. One pixel
    // under five thicknesses leaves 0x50, bits 4 and 6, so part 5 is the one that went.
    bar->CalcLayout(5 * t - 1);
    EXPECT_EQ(bar->VisibleParts & 0x70, 0x50) << "parts 4 and 6 stay";
    // One pixel under four thicknesses the two outer buttons go as well.
    bar->CalcLayout(4 * t - 1);
    EXPECT_EQ(bar->VisibleParts & 0x70, 0);
}

TEST_F(ScrollBarExTest, HoldingOnTheTrackRepeatsPagesUntilTheThumbReachesTheCursor)
{
    TScrollBarEx* bar = NewBar(400);
    bar->Max = 100;
    // Together with Max this puts the last position at 100 - 10 + 1 = 91, the value the thumb must
    // stay short of further down.
    bar->PageSize = 10;
    bar->LargeChange = 10;
    bar->CalcLayout();
    // Three quarters of the way down the 400 pixel bar, below the thumb, which starts at the top.
    // Paging has to stop before the end of the range to pass.
    const TPoint hold{5, 300};
    SendMouseInput(TPointerAction::Press, TPointerButton::Left, bar->ClientToScreen(hold));
    Pump();
    EXPECT_EQ(bar->Position, 10) << "one page at once";
    // Timer messages are handed straight to the bar, so the test needs no real waiting. Going from
    // 0 to 91 takes at most ten pages, so 200 ticks are ample.
    for (int i = 0; i < 200; ++i)
        bar->Perform(WM_TIMER, 1, 0);
    EXPECT_TRUE(bar->PartRects[2].Contains(hold)) << "the thumb came to the cursor";
    EXPECT_LT(bar->Position, 91) << "and stopped there";
    // The button is still down here. Another 50 ticks must not move the bar, which shows that it
    // settled and doesn't swing back and forth around the cursor.
    const int32_t reached = bar->Position;
    for (int i = 0; i < 50; ++i)
        bar->Perform(WM_TIMER, 1, 0);
    EXPECT_EQ(bar->Position, reached);
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, bar->ClientToScreen(hold));
    Pump();
    // Letting go ends the repeat and clears its tick count.
    EXPECT_EQ(bar->RepeatTicks, 0);
}

// ---------------------------------------------------------------------------------------------
// The hot-key box

TEST_F(ControlsTest, HotKeyBoxShowsNoneForEscapeAndTheHeldModifiers)
{
    TForm* form = NewForm(100, 100, 300, 200);
    // The form has to be active and the box its active control, or the simulated keys would not
    // reach the box.
    SetActiveWindow(form->Handle());
    auto* box = new THotKey(m_owner.get());
    box->SetBounds(10, 10, 200, 24);
    box->SetParent(form);
    form->SetActiveControl(box);
    Pump();
    EXPECT_EQ(box->Caption(), "Aucun(e)");
    // Each event states the modifiers in force after it, so the Shift press carries both bits and
    // its release further down only Ctrl.
    SendKeyInput(vk::Control, true, MOD_CONTROL);
    SendKeyInput(vk::Shift, true, MOD_CONTROL | MOD_SHIFT);
    Pump();
    EXPECT_EQ(box->Caption(), "Ctrl+Maj+");
    SendKeyInput('K', true, MOD_CONTROL | MOD_SHIFT);
    SendKeyInput('K', false, MOD_CONTROL | MOD_SHIFT);
    // The modifiers come up after K. The finished shortcut must survive that and not fall back to
    // the caption for held modifiers or for none.
    SendKeyInput(vk::Shift, false, MOD_CONTROL);
    SendKeyInput(vk::Control, false, 0);
    Pump();
    // The key code sits in the second byte and the modifiers in the low one. Ctrl with Shift gives
    // 5 there, so the value is 0x4B00 + 5 = 0x4B05.
    EXPECT_EQ(box->HotKey(), uint32_t(5 | ('K' << 8)));
    EXPECT_EQ(box->Caption(), "Ctrl+Maj+K");
    Key(vk::Escape);
    EXPECT_EQ(box->HotKey(), 0u);
    EXPECT_EQ(box->Caption(), "Aucun(e)");
    Key('A', 0, u"a");
    EXPECT_EQ(box->HotKey(), 0u) << "a key that types one character is no shortcut";
    // F7 brings no text, so it is accepted without a modifier and the low byte stays 0.
    Key(vk::F(7));
    EXPECT_EQ(box->HotKey(), uint32_t(vk::F(7) << 8));
}

// ---------------------------------------------------------------------------------------------
// Tabs

TEST_F(ControlsTest, ATabCaptionOf512CharactersComesBackWhole)
{
    TForm* form = NewForm();
    auto* tabs = new TTabControl(m_owner.get());
    tabs->SetBounds(10, 10, 300, 100);
    tabs->SetParent(form);
    // 512 characters plus the three of the ending make 515, so a buffer that stops at 512 would
    // lose the ending and fail the comparison.
    std::u16string caption(512, u'é');
    caption += u"fin";
    tabs->Tabs().AddW(u"court");
    tabs->Tabs().AddW(caption);
    EXPECT_EQ(tabs->Tabs().GetW(1), caption);
    EXPECT_EQ(tabs->Tabs().GetW(0), u"court");
    // The captions must also outlive the window that showed them.
    tabs->RecreateWindow();
    EXPECT_EQ(tabs->Tabs().GetW(1), caption);
}

// ---------------------------------------------------------------------------------------------
// The check list

class CheckListTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_form = NewForm(100, 100, 300, 300);
        SetActiveWindow(m_form->Handle());
        m_list = new TCheckListBox(m_owner.get());
        m_list->SetBounds(10, 10, 200, 180);
        // Eight rows of 16 pixels take 128 of the 180 available, so every item is in view and
        // ClickItem needs no scrolling.
        m_list->SetItemHeight(16);
        m_list->SetParent(m_form);
        for (int i = 0; i < 8; ++i)
            m_list->Items().Add("choix " + std::to_string(i));
        // Set after the items are added. It counts the check clicks reported for user input.
        m_list->OnClickCheck = [this](TComponent*) {
            ++m_clickChecks;
        };
    }
    // Here x counts from the left edge of the row: 3 falls in the mark column and 60 on the text.
    // The row must be in view, since its rectangle is turned into a screen position.
    void ClickItem(int32_t index, int32_t x, uint32_t modifiers = 0)
    {
        const TRect r = m_list->ItemRect(index);
        const TPoint p = m_list->ClientToScreen({r.Left + x, r.Top + r.Height() / 2});
        SendMouseInput(TPointerAction::Press, TPointerButton::Left, p, modifiers);
        SendMouseInput(TPointerAction::Release, TPointerButton::Left, p, modifiers);
        Pump();
    }
    // Gives the marks in item order as plain numbers, 0 for unchecked and 1 for checked, so that a
    // whole list can be compared at once.
    std::vector<uint32_t> States()
    {
        std::vector<uint32_t> states;
        for (int32_t i = 0; i < m_list->Items().Count(); ++i)
            states.push_back(static_cast<uint32_t>(m_list->GetChecked(i)));
        return states;
    }

    TForm* m_form = nullptr;
    TCheckListBox* m_list = nullptr;
    // The test framework makes a new fixture object for each test, so this starts at zero every
    // time.
    int m_clickChecks = 0;
};

TEST_F(CheckListTest, AClickInTheColumnTogglesAClickOnTheTextOnlySelects)
{
    ClickItem(2, 60);
    EXPECT_EQ(m_list->ItemIndex(), 2);
    EXPECT_EQ(m_list->GetChecked(2), TCheckListBox::Unchecked);
    ClickItem(2, 3);
    EXPECT_EQ(m_list->GetChecked(2), TCheckListBox::Checked);
    // A single report covers both clicks, so the one on the text raised none.
    EXPECT_EQ(m_clickChecks, 1);
    Key(vk::Space, 0, u" ");
    EXPECT_EQ(m_list->GetChecked(2), TCheckListBox::Unchecked) << "space toggles the selected item";
}

TEST_F(CheckListTest, ShiftClickChecksTheRangeAndCtrlShiftClickTogglesIt)
{
    ClickItem(1, 60);
    // The range runs from the selected item 1 to the clicked item 4, both included, and every item
    // in it becomes checked.
    ClickItem(4, 60, MOD_SHIFT);
    EXPECT_EQ(States(), (std::vector<uint32_t>{0, 1, 1, 1, 1, 0, 0, 0}));
    m_list->SetChecked(2, TCheckListBox::Unchecked);
    // Puts the start of the next range back on item 1, as the previous click was on item 4.
    m_list->SetItemIndex(1);
    // Each item in the range is flipped on its own: items 1 to 3 go from 1, 0, 1 to 0, 1, 0. Item
    // 4 lies outside and stays checked.
    ClickItem(3, 60, MOD_SHIFT | MOD_CONTROL);
    EXPECT_EQ(States(), (std::vector<uint32_t>{0, 0, 1, 0, 1, 0, 0, 0}));
}

TEST_F(CheckListTest, InsertedAndSortedItemsKeepEveryMark)
{
    m_list->SetChecked(1, TCheckListBox::Checked);
    m_list->SetChecked(5, TCheckListBox::Grayed);
    // The caller's own value sits on an item that also has a mark, to show that neither overwrites
    // the other.
    m_list->Items().PutObject(5, 55);
    // Inserting at the front moves everything down by one, so the marks on 1 and 5 are now
    // expected on 2 and 6. The deletion below moves them back.
    m_list->Items().Insert(0, "nouveau");
    EXPECT_EQ(m_list->GetChecked(0), TCheckListBox::Unchecked);
    EXPECT_EQ(m_list->GetChecked(2), TCheckListBox::Checked) << "the mark moved with its item";
    EXPECT_EQ(m_list->GetChecked(6), TCheckListBox::Grayed);
    EXPECT_EQ(m_list->Items().GetObject(6), uintptr_t(55)) << "the caller's data too";
    m_list->Items().Delete(0);
    EXPECT_EQ(m_list->GetChecked(1), TCheckListBox::Checked);

    m_list->SetSorted(true);
    // Items are found by their text from here on, so the checks hold wherever sorting puts them.
    const int32_t five = m_list->Items().IndexOf("choix 5");
    const int32_t first = m_list->Items().IndexOf("choix 1");
    EXPECT_EQ(m_list->GetChecked(five), TCheckListBox::Grayed);
    EXPECT_EQ(m_list->GetChecked(first), TCheckListBox::Checked);
    m_list->RecreateWindow();
    EXPECT_EQ(m_list->GetChecked(m_list->Items().IndexOf("choix 5")), TCheckListBox::Grayed)
        << "a new window keeps them";
    m_list->Items().Clear();
    // The list is empty now, and asking for an item that isn't there gives Unchecked.
    EXPECT_EQ(m_list->GetChecked(0), TCheckListBox::Unchecked);
}

TEST_F(CheckListTest, TheSelectAllBoxFollowsTheItems)
{
    m_list->AddSelectAllBox();
    TCheckBox* box = m_list->SelectAllBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetWideCaption(), u"tout s\u00E9lectionner");
    EXPECT_EQ(box->GetTabOrder(), m_list->GetTabOrder() + 1);
    // Marks seven of the eight items, one short of what the box needs to become checked.
    for (int i = 0; i < 7; ++i)
        m_list->SetChecked(i, TCheckListBox::Checked);
    EXPECT_FALSE(box->Checked());
    m_list->SetChecked(7, TCheckListBox::Checked);
    EXPECT_TRUE(box->Checked()) << "the last one checked the box";
    m_list->SetChecked(3, TCheckListBox::Unchecked);
    EXPECT_FALSE(box->Checked());
    box->SetChecked(true);
    EXPECT_EQ(States(), std::vector<uint32_t>(8, 1)) << "checking the box checks every item";
    // The box is checked at this point, so the first click clears all the items and the second
    // marks them again.
    ClickAt(*box, {5, box->Height() / 2});
    EXPECT_EQ(States(), std::vector<uint32_t>(8, 0)) << "the user's click unchecks all";
    ClickAt(*box, {5, box->Height() / 2});
    EXPECT_EQ(States(), std::vector<uint32_t>(8, 1));
}

// ---------------------------------------------------------------------------------------------
// The speed button

TEST_F(ControlsTest, ALatchedSpeedButtonStaysDownAndLeavingBeforeReleaseGivesNoClick)
{
    TForm* form = NewForm();
    auto* button = new TSpeedButton(m_owner.get());
    button->SetBounds(10, 10, 60, 24);
    button->SetParent(form);
    int clicks = 0;
    button->OnClick = [&](TComponent*) {
        ++clicks;
    };
    ClickAt(*button, {10, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->State(), TSpeedButtonState::Up);

    SendMouseInput(TPointerAction::Press, TPointerButton::Left, button->ClientToScreen({10, 10}));
    Pump();
    EXPECT_EQ(button->State(), TSpeedButtonState::Pressed);
    // The button is 60 pixels wide, so x = 200 is well outside it while the mouse button is still
    // held.
    SendMouseInput(TPointerAction::Move, TPointerButton::None, button->ClientToScreen({200, 10}));
    Pump();
    EXPECT_EQ(button->State(), TSpeedButtonState::Up) << "drawn up as soon as the mouse leaves";
    SendMouseInput(TPointerAction::Release, TPointerButton::Left, button->ClientToScreen({200, 10}));
    Pump();
    // Still the one click from before: a press that is released outside doesn't count.
    EXPECT_EQ(clicks, 1);

    button->SetDown(true);
    EXPECT_EQ(button->State(), TSpeedButtonState::Down);
    // A latched button still reports its clicks, but goes back to Down afterwards, not to Up. Only
    // SetDown(false) releases it here.
    ClickAt(*button, {10, 10});
    EXPECT_EQ(button->State(), TSpeedButtonState::Down);
    EXPECT_EQ(clicks, 2);
    button->SetDown(false);
    EXPECT_EQ(button->State(), TSpeedButtonState::Up);
}

} // namespace
} // namespace uitest
