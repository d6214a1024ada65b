/*
 * Follows keys from simulated input to whatever ends up using them: the focused control, the
 * form's preview, the default or cancel button, a mnemonic or the hot-key manager. The fixture
 * builds one form with edits, a cancel button and a group of radio buttons, and the tests add the
 * controls they need. Key sends a press and a release and pumps the queue, after which the tests
 * read the active control and the click counts. Creation order matters, since Tab follows it.
 */
#include "platform/controls/ExtCtrls.h"
#include "platform/Services.h"
#include "host/window/Input.h"
#include "host/window/MessageQueue.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/THotKey.h"
#include "platform/controls/TLabel.h"
#include "platform/settings/OptionRecords.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace host;

namespace uitest {
namespace {

/// The hot-key manager as the framework sees it: it records the keys it is offered and uses none.
class TRecordingShell : public TShellHooks {
public:
    // False says the key was not used, so it goes on to the control and recording does not change
    // what a test sees.
    bool KeyDownNotify(TMessage& message) override
    {
        Keys.push_back(uint16_t(message.WParam));
        return false;
    }
    std::vector<uint16_t> Keys;
};

class KeysTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The shell is a member of the fixture, so it is still there when the test body has ended.
        platform::Services().Install(&m_shell);
        m_form = NewForm(100, 100, 500, 300);
        SetActiveWindow(m_form->Handle());
        m_first = AddEdit(10);
        // The test of the hot-key manager types in this edit and expects its keys to be offered to
        // the shell.
        m_first->SetHotKeysEnabled(true);
        m_second = AddEdit(40);
        m_cancel = new TButton(m_owner.get());
        m_cancel->SetBounds(10, 70, 90, 24);
        m_cancel->SetWideCaption(u"&Annuler");
        m_cancel->SetCancel(true);
        m_cancel->SetParent(m_form);
        m_cancel->OnClick = [this](TComponent*) {
            ++m_cancelClicks;
        };
        m_group = new TGroupBox(m_owner.get());
        m_group->SetBounds(200, 10, 200, 120);
        m_group->SetParent(m_form);
        // Three buttons with the same caption, told apart by their place in m_radios. Their parent
        // is the group, which makes them siblings of one another but not of the edits.
        for (int i = 0; i < 3; ++i) {
            auto* radio = new TRadioButton(m_owner.get());
            radio->SetBounds(10, 20 + 25 * i, 150, 20);
            radio->SetWideCaption(u"Choix");
            radio->SetParent(m_group);
            m_radios.push_back(radio);
        }
        // Made last, so it comes last in the Tab order, and Shift+Tab from m_first lands on it.
        m_last = AddEdit(150);
    }
    void TearDown() override
    {

        // The options are global. One test changes this value, and the next one must start from 0.
        GeneralOptions().KAccels = 0;
        UiTest::TearDown();
    }
    TEdit* AddEdit(int32_t top)
    {
        auto* edit = new TEdit(m_owner.get());
        edit->SetBounds(10, top, 150, 22);
        edit->SetParent(m_form);
        return edit;
    }
    void Key(uint32_t key, uint32_t modifiers = 0, std::u16string_view text = {})
    {
        // The text goes with the press alone, so one call types the character once.
        SendKeyInput(key, true, modifiers, text);
        SendKeyInput(key, false, modifiers);
        Pump();
    }
    void Focus(TWinControl& control)
    {
        m_form->SetActiveControl(&control);
        Pump();
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_EQ(m_form->ActiveControl(), &control);
    }

    TRecordingShell m_shell;
    TForm* m_form = nullptr;
    TEdit* m_first = nullptr;
    TEdit* m_second = nullptr;
    TEdit* m_last = nullptr;
    TButton* m_cancel = nullptr;
    TGroupBox* m_group = nullptr;
    std::vector<TRadioButton*> m_radios;
    int m_cancelClicks = 0;
};

TEST_F(KeysTest, TabLeavesAnEditAndShiftTabWrapsToTheLast)
{
    Focus(*m_first);
    Key(vk::Tab);
    EXPECT_EQ(m_form->ActiveControl(), m_second);
    // The focus is put back first, so that Shift+Tab really starts from the first control.
    Focus(*m_first);
    Key(vk::Tab, MOD_SHIFT);
    EXPECT_EQ(m_form->ActiveControl(), m_last) << "Shift+Tab from the first control wraps to the last";
    Key(vk::Tab);
    EXPECT_EQ(m_form->ActiveControl(), m_first) << "Tab from the last wraps to the first";
}

TEST_F(KeysTest, AControlWantingTabKeepsIt)
{
    auto* box = new THotKey(m_owner.get());
    box->SetBounds(10, 200, 150, 22);
    box->SetParent(m_form);
    Focus(*box);
    Key(vk::Tab);
    EXPECT_EQ(m_form->ActiveControl(), box);
    // The key stands in the high byte. The low byte is 0, as no modifier was held.
    EXPECT_EQ(box->HotKey(), vk::Tab << 8) << "Tab became the shortcut";
}

TEST_F(KeysTest, EscapeAlwaysReachesTheFormAndKeyPreviewWithKeyZeroStopsTheKey)
{
    // The log is in place before the key is sent, so it sees the dialog key on its way to the
    // form.
    TMessageLog formLog(*m_form);
    Focus(*m_first);
    Key(vk::Escape);
    EXPECT_EQ(m_cancelClicks, 1) << "the form's cancel button took Escape";
    size_t dialogKeys = 0;
    for (const TMessage& m : formLog.Seen())
        dialogKeys += m.Msg == XM_DIALOGKEY && m.WParam == vk::Escape ? 1 : 0;
    EXPECT_GE(dialogKeys, 1u);

    int editKeys = 0;
    // Counts the keys that get past the form's preview.
    m_first->OnKeyDown = [&](TComponent*, uint16_t&, TShiftState) {
        ++editKeys;
    };
    m_form->SetKeyPreview(true);
    // The key is passed by reference, and setting it to 0 marks it as used. 'B' is left alone and
    // shows that the preview lets other keys through.
    m_form->OnKeyDown = [](TComponent*, uint16_t& key, TShiftState) {
        if (key == 'A')
            key = 0;
    };
    Key('A', 0, u"a");
    EXPECT_EQ(editKeys, 0) << "the preview used the key";
    Key('B', 0, u"b");
    EXPECT_EQ(editKeys, 1);
    m_form->SetKeyPreview(false);
}

TEST_F(KeysTest, DeleteAndReturnNeverReachTheHotKeyManager)
{
    Focus(*m_first);
    // Drops whatever was recorded while the form was set up and focused.
    m_shell.Keys.clear();
    Key(vk::Delete);
    Key(vk::Return);
    // F5 is the counter-check: without it, an empty list could also mean that no key is ever
    // offered. One entry for it also shows that the release is not recorded.
    Key(vk::F(5));
    EXPECT_EQ(m_shell.Keys, (std::vector<uint16_t>{uint16_t(vk::F(5))}));
}

TEST_F(KeysTest, ArrowsStayAmongSiblings)
{
    Focus(*m_radios[0]);
    Key(vk::Down);
    EXPECT_EQ(m_form->ActiveControl(), m_radios[1]);
    // From the second button these two presses go to the third and then round to the first. The
    // edit that follows the group in Tab order is not reached.
    Key(vk::Down);
    Key(vk::Down);
    EXPECT_EQ(m_form->ActiveControl(), m_radios[0]) << "past the last sibling back to the first, never out";
    Key(vk::Up);
    EXPECT_EQ(m_form->ActiveControl(), m_radios[2]);
}

TEST_F(KeysTest, AcceleratorOptionTwoNeverUnderlines)
{
    // Set before the form is made, because the test looks at the state a new form starts with.
    GeneralOptions().KAccels = 2;
    TForm* form = NewForm(150, 150, 300, 200);
    auto* edit = new TEdit(m_owner.get());
    edit->SetParent(form);
    SetActiveWindow(form->Handle());
    form->SetActiveControl(edit);
    Pump();
    // The flag set means that the underlines are hidden.
    EXPECT_TRUE(form->Perform(WM_QUERYUISTATE) & UISF_HIDEACCEL) << "a new form starts without underlines";
    Key(vk::Menu);
    EXPECT_TRUE(form->Perform(WM_QUERYUISTATE) & UISF_HIDEACCEL) << "Alt does not show them";
    // The low word holds the action and the high word the flags it applies to, hence the shift by
    // 16. This asks for the underlines to be shown, and option 2 overrules it.
    form->Perform(WM_CHANGEUISTATE, UIS_CLEAR | (UISF_HIDEACCEL << 16));
    Pump();
    EXPECT_TRUE(form->Perform(WM_QUERYUISTATE) & UISF_HIDEACCEL);

    GeneralOptions().KAccels = 1;
    // The opposite request, to hide them, is overruled by option 1 in the same way.
    form->Perform(WM_CHANGEUISTATE, UIS_SET | (UISF_HIDEACCEL << 16));
    Pump();
    EXPECT_FALSE(form->Perform(WM_QUERYUISTATE) & UISF_HIDEACCEL) << "option 1 always underlines";
}

TEST_F(KeysTest, AFocusedHotKeyBoxKeepsEnterEscapeAndMnemonicsFromButtonsAndLabels)
{
    auto* box = new THotKey(m_owner.get());
    box->SetBounds(10, 200, 150, 22);
    box->SetParent(m_form);
    auto* ok = new TButton(m_owner.get());
    ok->SetBounds(110, 70, 80, 24);
    ok->SetWideCaption(u"OK");
    // The default button is the one that would take Enter if the box let the key go.
    ok->SetDefault(true);
    ok->SetParent(m_form);
    int okClicks = 0;
    ok->OnClick = [&](TComponent*) {
        ++okClicks;
    };
    auto* label = new TLabel(m_owner.get());
    label->SetBounds(300, 200, 80, 16);
    label->SetWideCaption(u"&Nom");
    label->SetParent(m_form);
    // The label cannot take the keyboard itself. Its mnemonic sends the focus to this edit.
    label->SetFocusControl(m_second);

    Focus(*box);
    Key(vk::Return);
    EXPECT_EQ(okClicks, 0);
    Key(vk::Escape);
    EXPECT_EQ(m_cancelClicks, 0);
    EXPECT_EQ(box->Caption(), "Aucun(e)") << "Escape is no shortcut";
    Key('N', MOD_ALT, u"n");
    EXPECT_EQ(m_form->ActiveControl(), box) << "the label's mnemonic did not move the focus";
    // Alt+A is the letter of the "&Annuler" button, so this covers a button's mnemonic as Alt+N
    // covered a label's.
    Key('A', MOD_ALT, u"a");
    EXPECT_EQ(m_cancelClicks, 0);

    // The counter-check: the same Alt+N from an ordinary edit moves the focus, so it was the box
    // that held it back.
    Focus(*m_first);
    Key('N', MOD_ALT, u"n");
    EXPECT_EQ(m_form->ActiveControl(), m_second) << "elsewhere the label's mnemonic works";
}

TEST_F(KeysTest, ALabelsMnemonicDropsItsComboBoxOnlyWithItemsToOffer)
{
    auto* combo = new TComboBox(m_owner.get());
    combo->SetBounds(10, 230, 150, 22);
    combo->SetParent(m_form);
    auto* ok = new TButton(m_owner.get());
    ok->SetBounds(110, 70, 80, 24);
    ok->SetWideCaption(u"OK");
    ok->SetDefault(true);
    ok->SetParent(m_form);
    // Tells where Enter went: the count rises when the default button got it and stands still when
    // the list used it.
    int okClicks = 0;
    ok->OnClick = [&](TComponent*) {
        ++okClicks;
    };
    auto* label = new TLabel(m_owner.get());
    label->SetBounds(300, 230, 80, 16);
    label->SetWideCaption(u"&Rechercher :");
    label->SetParent(m_form);
    label->SetFocusControl(combo);

    // An empty history: the box takes the keyboard, closed, and Entrée goes to the default button.
    Focus(*m_first);
    Key('R', MOD_ALT, u"r");
    EXPECT_EQ(m_form->ActiveControl(), combo);
    EXPECT_FALSE(combo->DroppedDown());
    Key(vk::Return);
    EXPECT_EQ(okClicks, 1);

    // With items the list drops, and the first Entrée closes it.
    combo->Items().Add("chat");
    // The combo box still has the focus from the first half. It has to lose it, so that the
    // mnemonic brings it back.
    Focus(*m_first);
    Key('R', MOD_ALT, u"r");
    EXPECT_TRUE(combo->DroppedDown());
    Key(vk::Return);
    EXPECT_FALSE(combo->DroppedDown());
    // Still 1 from the first half: the Enter that closed the list did not go on to the button.
    EXPECT_EQ(okClicks, 1);
}

// A label on a page not shown (its control cannot take the focus) leaves its letter to a button of
// the page shown that has the same one.
TEST_F(KeysTest, ALabelOfAHiddenPageLeavesItsMnemonicToTheShownPage)
{
    // The panel plays the part of a page, and hiding it below also keeps the edit on it from
    // taking the focus.
    auto* hidden = new TPanel(m_owner.get());
    hidden->SetBounds(10, 200, 300, 60);
    hidden->SetParent(m_form);
    auto* edit = new TEdit(m_owner.get());
    edit->SetBounds(100, 10, 100, 22);
    edit->SetParent(hidden);
    auto* label = new TLabel(m_owner.get());
    label->SetBounds(10, 10, 80, 16);
    label->SetWideCaption(u"&Couleur :");
    label->SetParent(hidden);
    label->SetFocusControl(edit);
    // Hides the panel alone. The label and the edit are not hidden themselves, so their own
    // visibility would not tell that they are out of sight.
    hidden->SetVisible(false);
    auto* button = new TButton(m_owner.get());
    button->SetBounds(10, 270, 160, 24);
    // Shares the letter C with the hidden label, which was created earlier and so stands ahead of
    // it among the form's controls.
    button->SetWideCaption(u"&Curseur de texte...");
    button->SetParent(m_form);
    int clicks = 0;
    button->OnClick = [&](TComponent*) {
        ++clicks;
    };
    Focus(*m_first);
    Key('C', MOD_ALT, u"c");
    EXPECT_EQ(clicks, 1);
    // The click alone would not show that the hidden label stayed out of it, so the focus is
    // checked too.
    EXPECT_NE(m_form->ActiveControl(), edit);
}

} // namespace
} // namespace uitest
