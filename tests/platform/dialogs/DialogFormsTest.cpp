/*
 * Checks the standard dialog's button row and the ways a form closes, along with validation, help,
 * edit commands and a popup that goes on deactivation. ShowModal does not return until the dialog
 * closes, so the modal tests queue their clicks and closes with AtIdle beforehand and read the
 * result afterwards. The counting dialog overrides the row's click handler to show which paths
 * pass through it.
 */
#include "tests/platform/dialogs/DialogTestSupport.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "platform/dialogs/DialogForms.h"
#include "platform/CommandIds.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using platform::TCommandId;

/// A standard dialog that counts the clicks of its row and may refuse to be cancelled.
class TCountingDialog : public TStdDlgForm {
public:
    explicit TCountingDialog(TComponent* owner) : TStdDlgForm(owner) {}
    void DlgButtonClick(TComponent* sender) override
    {
        // The base class runs first because it sets the modal result that is examined below.
        TStdDlgForm::DlgButtonClick(sender);
        ++Clicks;
        if (RefuseCancel > 0 && ModalResult() == ModalResult::Cancel) {
            --RefuseCancel;
            // Clearing the result keeps the modal loop going, so the dialog stays open.
            // RefuseCancel counts down, so a later cancel gets through.
            SetModalResult(ModalResult::None);
        }
    }
    int Clicks = 0;
    int RefuseCancel = 0;
};

/// A value edit whose answer the test sets.
class TFakeValueEdit : public TComponent, public TValidatedControl {
public:
    explicit TFakeValueEdit(TComponent* owner) : TComponent(owner) {}
    // Gives back the flag, so a test can make validation fail without a real edit or any text.
    bool ValidateAllowUndefined() override { return Valid; }
    bool Valid = true;
};

class DialogFormsTest : public DialogTest {
protected:
    TCountingDialog* NewDialog(uint8_t buttonSet = dlgbuttons::Ok | dlgbuttons::Cancel)
    {
        auto* dialog = new TCountingDialog(m_owner.get());
        dialog->SetClientWidth(300);
        dialog->SetClientHeight(200);
        dialog->Buttons().ButtonSet = buttonSet;
        // The set is a bit mask, and the row is rebuilt from it after the dialog has its size.
        dialog->Buttons().RebuildButtons();
        return dialog;
    }
};

TEST_F(DialogFormsTest, TheRowStandsAtTheBottomRight)
{
    TCountingDialog* dialog = NewDialog();
    TDlgButton* ok = dialog->Buttons().ButtonCtl(TDlgButtonKind::Ok);
    TDlgButton* cancel = dialog->Buttons().ButtonCtl(TDlgButtonKind::Cancel);
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(dialog->Buttons().ButtonCtl(TDlgButtonKind::Apply), nullptr);
    // Buttons are 74 wide with a gap of 6 and a right margin of 8. In a width of 300, Annuler
    // starts at 300 - 8 - 74 = 218 and OK at 218 - 6 - 74 = 138.
    EXPECT_EQ(ok->Left(), 138);
    EXPECT_EQ(cancel->Left(), 218);
    EXPECT_EQ(ok->Top(), 200 - 30);
    EXPECT_EQ(cancel->Top(), 200 - 30);
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_EQ(cancel->Caption(), "Annuler");
    EXPECT_TRUE(ok->Default());
    EXPECT_TRUE(cancel->Cancel());
}

TEST_F(DialogFormsTest, EscapeClicksAnnulerOnce)
{
    TCountingDialog* dialog = NewDialog();
    AtIdle([dialog] {
        dialog->Buttons().ButtonCtl(TDlgButtonKind::Cancel)->Perform(host::XM_DIALOGKEY, host::vk::Escape, 0);
    });
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
    EXPECT_EQ(dialog->Clicks, 1);
    EXPECT_EQ(dialog->Buttons().LastClicked, uint8_t(TDlgButtonKind::Cancel));
}

TEST_F(DialogFormsTest, TheCloseButtonTakesTheAnnulerPathAndMayBeRefused)
{
    TCountingDialog* dialog = NewDialog();
    dialog->RefuseCancel = 1;
    bool visibleAfterRefusal = false;
    AtIdle([this, dialog, &visibleAfterRefusal] {
        dialog->Close();
        // The second step is queued from inside the first, so it runs after the refused close is
        // over and can see whether the dialog is still visible.
        AtIdle([dialog, &visibleAfterRefusal] {
            visibleAfterRefusal = dialog->Visible();
            dialog->Close();
        });
    });
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
    EXPECT_TRUE(visibleAfterRefusal);
    // One click for the refused close and one for the accepted close.
    EXPECT_EQ(dialog->Clicks, 2);
}

TEST_F(DialogFormsTest, AFormWithoutARowClosesWithoutAClick)
{
    auto* form = new TFormEx(m_owner.get());
    form->SetBounds(0, 0, 200, 100);
    AtIdle([form] { form->Close(); });
    EXPECT_EQ(form->ShowModal(), ModalResult::Cancel);
}

TEST_F(DialogFormsTest, AppliquerAcceptsAndTellsItself)
{
    TCountingDialog* dialog = NewDialog(dlgbuttons::Ok | dlgbuttons::Apply | dlgbuttons::Cancel);
    TDlgButton* apply = dialog->Buttons().ButtonCtl(TDlgButtonKind::Apply);
    ASSERT_NE(apply, nullptr);
    // With three buttons OK moves left to 58.
    EXPECT_EQ(dialog->Buttons().ButtonCtl(TDlgButtonKind::Ok)->Left(), 300 - 3 * 74 - 2 * 6 - 8);
    AtIdle([apply] { apply->Click(); });
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Ok);
    // Appliquer closes with the same result as OK, so LastClicked is what tells the two apart.
    EXPECT_EQ(dialog->Buttons().LastClicked, uint8_t(TDlgButtonKind::Apply));
}

TEST_F(DialogFormsTest, ValuesValidateBeforeAccepting)
{
    TCountingDialog* dialog = NewDialog();
    // Ownership is the only link between edit and dialog, and it is enough for ValidateValues to
    // find the edit.
    auto* edit = new TFakeValueEdit(dialog);
    EXPECT_TRUE(dialog->ValidateValues());
    edit->Valid = false;
    EXPECT_FALSE(dialog->ValidateValues());
    // Any other sender accepts the dialog, as a double click in a list does.
    dialog->DlgButtonClick(edit);
    EXPECT_EQ(dialog->ModalResult(), ModalResult::Ok);
}

TEST_F(DialogFormsTest, HelpOpensTheTopicDirectly)
{
    auto* form = new TFormEx(m_owner.get());
    // A context of 0 means no topic: the help icon is absent and a help request opens nothing.
    form->SetHelpContext(0);
    EXPECT_FALSE(form->BorderIcons() & bordericon::biHelp);
    form->Perform(host::WM_HELP, 0, 0);
    EXPECT_TRUE(m_shell.HelpTopics.empty());
    form->SetHelpContext(4100);
    EXPECT_TRUE(form->BorderIcons() & bordericon::biHelp);
    form->Perform(host::WM_SYSCOMMAND, host::SC_CONTEXTHELP, 0);
    form->Perform(host::WM_KEYDOWN, host::vk::F1, 0);
    // One entry comes from the title bar's help command and one from F1.
    EXPECT_EQ(m_shell.HelpTopics, (std::vector<uint32_t>{4100, 4100}));
}

TEST_F(DialogFormsTest, CommandFormsTurnEditMessagesIntoCommands)
{
    auto* form = new TCommandForm(m_owner.get());
    for (uint32_t msg : {host::WM_CUT, host::WM_COPY, host::WM_PASTE, host::WM_CLEAR})
        EXPECT_EQ(form->Perform(msg, 0, 0), 1);
    EXPECT_EQ(m_shell.Commands, (std::vector<int32_t>{Id(TCommandId::EditCut), Id(TCommandId::EditCopy),
                                                      Id(TCommandId::EditPaste), Id(TCommandId::EditClear)}));
}

TEST_F(DialogFormsTest, APopupGoesWhenItLosesTheActivation)
{
    auto* popup = new TPopupStayOnTopForm(m_owner.get());
    popup->HandleNeeded();
    // The popup frees itself, so the watch is asked about it rather than the pointer, which may no
    // longer be valid.
    TControlWatch watch(popup);
    popup->Deactivate();
    // Messages are run before the check, so a release put off to the queue counts as well.
    Pump();
    EXPECT_FALSE(watch.Alive());
}

} // namespace
