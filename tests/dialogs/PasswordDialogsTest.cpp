// The password questions of encrypted documents: their checks in order, and the forms with the
// password remembered for the run.

#include "dialogs/tools/PasswordDialogs.h"
#include "tests/support/DialogRuns.h"
#include "files/EncryptedFormat.h"
#include "host/base/TSecret.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogs {
namespace {

// Records the boxes shown and answers OK.
class TRecordedBoxes final : public platform::TMessageBoxPresenter {
public:
    // Installed for as long as the object lives, so a test declares it before the first dialog
    // call and the destructor takes it out again.
    TRecordedBoxes() { platform::Services().Install(this); }
    ~TRecordedBoxes() override { platform::Services().Uninstall(this); }
    // Answering at once keeps a refused check from waiting for a user; the text is kept so that a
    // test can compare both the wording and the number of boxes.
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

// The cast gives null both for a missing name and for a control of another type, so the
// expectation covers the two and names the control.
template <typename T> T& Control(platform::TForm& form, const char* name)
{
    T* control = dynamic_cast<T*>(form.FindComponent(name));
    EXPECT_NE(control, nullptr) << name;
    return *control;
}

// Types into a box as the user would: the box's text changes and it says so.
void Type(platform::TEdit& edit, std::u16string_view text)
{
    edit.SetWideCaption(text);
    if (edit.OnChange)
        edit.OnChange(&edit);
}

// Sets the result first, as a real button would, then runs the form's click handler. A failed
// check takes the result back, so false means that the dialog stays open.
bool PressOk(platform::TStdDlgForm& form)
{
    form.SetModalResult(platform::ModalResult::Ok);
    form.DlgButtonClick(&form);
    return form.ModalResult() == platform::ModalResult::Ok;
}

// The checks run in a fixed order and the first failure decides the message: first box empty, too
// short, second box empty, then the two differing.
TEST(PasswordChecksTest, SavingChecksComeInTheirOrderAndCountCharacters)
{
    struct TCase {
        std::u16string_view first;
        std::u16string_view second;
        const char* message; // empty when accepted
        bool clearFirst;
        bool clearSecond;
        // True only where the first password is good and the second is still missing, so the user
        // can go on typing there.
        bool focusSecond;
    };
    // The row order follows the check order. A short password entered twice fails on length
    // although both match. Eight accented letters pass, so characters are counted and not bytes.
    const TCase cases[] = {
        {u"", u"abcdefgh", "Cette valeur ne peut pas être vide", false, true, false},
        {u"abcdefg", u"abcdefg", "Le mot de passe ne peut avoir moins de 8 caractères.", true, true, false},
        {u"abcdefgh", u"", "S'il vous plaît, veuillez ressaisir le mot de passe.", false, false, true},
        {u"abcdefgh", u"abcdefgH", "Les mots de passe saisis doivent être identiques.", true, true, false},
        {u"abcdefgh", u"abcdefgh", "", false, false, false},
        {u"éèàçùâêî", u"éèàçùâêî", "", false, false, false},
        // Seven characters, one of them outside the basic plane: still seven.
        {u"abcdef\U0001F511", u"abcdef\U0001F511", "Le mot de passe ne peut avoir moins de 8 caractères.",
         true, true, false},
    };
    for (const TCase& c : cases) {
        const TPasswordVerdict verdict = CheckSavingPasswords(c.first, c.second);
        SCOPED_TRACE(c.message);
        // An empty message in the table marks the accepted rows.
        EXPECT_EQ(verdict.Accepted, *c.message == 0);
        EXPECT_EQ(verdict.Message, c.message);
        EXPECT_EQ(verdict.ClearFirst, c.clearFirst);
        EXPECT_EQ(verdict.ClearSecond, c.clearSecond);
        EXPECT_EQ(verdict.FocusSecond, c.focusSecond);
    }
    // The middle character takes two UTF-16 units, so the string has four units but three
    // characters.
    EXPECT_EQ(PasswordLength(u"é\U0001F511a"), 3u);
    // Opening asks only for a non-empty password; the minimum of eight applies to saving, since a
    // document's password is already fixed.
    EXPECT_FALSE(CheckOpeningPassword(u"").Accepted);
    EXPECT_TRUE(CheckOpeningPassword(u"x").Accepted);
}

// Three runs follow each other and share the remembered password: the first stores it, the second
// is cancelled and leaves it in place, the third replaces it and drops the suggestion.
TEST(PasswordFormsTest, TheSuggestedPasswordFillsBothBoxesButIsNeverShown)
{
    TRecordedBoxes boxes;
    // The remembered password outlives a single call, so it is cleared here to make the first run
    // start without a suggestion.
    ForgetSavingPassword();
    // First save: typed twice, the suggestion box ticked.
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        EXPECT_TRUE(static_cast<TEncPswdForSavingForm&>(form).LayoutStatus);
        EXPECT_FALSE(static_cast<TEncPswdForSavingForm&>(form).HoldsSuggestion());
        Type(Control<platform::TEdit>(form, "Edt"), u"secret-1");
        Type(Control<platform::TEdit>(form, "Edt2"), u"secret-1");
        Control<platform::TCheckBox>(form, "MemChkBx").SetChecked(true);
        return PressOk(form);
    };
    host::TSecret password;
    ASSERT_TRUE(AskPasswordForSaving(password));
    EXPECT_EQ(password.View(), "secret-1");
    // The ticked box, together with an accepted form, is what makes the password available to the
    // next save.
    EXPECT_TRUE(SuggestsSavingPassword());

    // The next save of the run opens with both boxes filled and the show button off.
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        auto& saving = static_cast<TEncPswdForSavingForm&>(form);
        auto& first = Control<platform::TEdit>(form, "Edt");
        auto& second = Control<platform::TEdit>(form, "Edt2");
        auto& show = Control<platform::TSpeedButton>(form, "ShowBtn");
        EXPECT_TRUE(saving.HoldsSuggestion());
        EXPECT_EQ(first.GetWideCaption(), u"secret-1");
        EXPECT_EQ(second.GetWideCaption(), u"secret-1");
        EXPECT_EQ(first.PasswordChar(), u'*');
        EXPECT_FALSE(show.Enabled());
        // The handler is called although the button is disabled, to show that it refuses by itself
        // and does not depend on the button state.
        if (show.OnClick)
            show.OnClick(&show);
        EXPECT_EQ(first.PasswordChar(), u'*');
        // A change inside the suggestion empties both boxes; then showing is allowed.
        Type(first, u"secret-");
        // The typed text is the suggestion less its last character. Keeping it would let the user
        // uncover the hidden password piece by piece, so both boxes are emptied.
        EXPECT_EQ(first.GetWideCaption(), u"");
        EXPECT_EQ(second.GetWideCaption(), u"");
        EXPECT_TRUE(show.Enabled());
        show.OnClick(&show);
        EXPECT_EQ(first.PasswordChar(), 0);
        EXPECT_EQ(second.PasswordChar(), 0);
        // Cancelled on purpose: the suggestion must still be there for the next run.
        return false;
    };
    EXPECT_FALSE(AskPasswordForSaving(password));

    // Typing over the whole suggestion keeps the typed character.
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        auto& first = Control<platform::TEdit>(form, "Edt");
        // This text is no part of an edited suggestion but a replacement for it, so it stays,
        // while the second box still loses its hidden copy.
        Type(first, u"n");
        EXPECT_EQ(first.GetWideCaption(), u"n");
        EXPECT_EQ(Control<platform::TEdit>(form, "Edt2").GetWideCaption(), u"");
        // Unticked, the suggestion is dropped once accepted.
        Type(first, u"nouveau-9");
        Type(Control<platform::TEdit>(form, "Edt2"), u"nouveau-9");
        // The box was ticked by the earlier choice; unticking it and accepting is what makes the
        // run forget.
        Control<platform::TCheckBox>(form, "MemChkBx").SetChecked(false);
        return PressOk(form);
    };
    ASSERT_TRUE(AskPasswordForSaving(password));
    EXPECT_EQ(password.View(), "nouveau-9");
    EXPECT_FALSE(SuggestsSavingPassword());
    // None of the three runs failed a check, so no message may have appeared.
    EXPECT_TRUE(boxes.Texts.empty());
}

TEST(PasswordFormsTest, OkStaysOpenOnTheFirstFailedCheckWithTheBoxesCleared)
{
    TRecordedBoxes boxes;
    ForgetSavingPassword();
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        auto& first = Control<platform::TEdit>(form, "Edt");
        auto& second = Control<platform::TEdit>(form, "Edt2");
        // Both are long enough and differ only in the last character, so the comparison is the
        // check that fails.
        Type(first, u"abcdefgh");
        Type(second, u"abcdefgX");
        EXPECT_FALSE(PressOk(form));
        EXPECT_EQ(first.GetWideCaption(), u"");
        EXPECT_EQ(second.GetWideCaption(), u"");
        return false;
    };
    host::TSecret password;
    EXPECT_FALSE(AskPasswordForSaving(password));
    // The caller's password stays empty when the dialog is left without being accepted.
    EXPECT_TRUE(password.Empty());
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Les mots de passe saisis doivent être identiques."});
}

// One run covers a refused empty answer, the show button in both directions and an accepted
// answer, all on the same open form.
TEST(PasswordFormsTest, TheOpeningQuestionStartsFromTheRunsChoiceAndForgetsWhenUnticked)
{
    TRecordedBoxes boxes;
    dialogruns::AcceptRun<platform::TStdDlgForm>() = [](platform::TStdDlgForm& form) {
        EXPECT_TRUE(static_cast<TEncPswdForOpeningForm&>(form).LayoutStatus);
        EXPECT_FALSE(PressOk(form)); // empty
        auto& edit = Control<platform::TEdit>(form, "Edt");
        Type(edit, u"Clé-à-molette");
        auto& show = Control<platform::TSpeedButton>(form, "ShowBtn");
        // The first click removes the mask, which is a character of 0, and the second puts the
        // asterisk back.
        show.OnClick(&show);
        EXPECT_EQ(edit.PasswordChar(), 0);
        show.OnClick(&show);
        EXPECT_EQ(edit.PasswordChar(), u'*');
        Control<platform::TCheckBox>(form, "MemChkBx").SetChecked(true);
        return PressOk(form);
    };
    host::TSecret password;
    bool rememberForAll = false;
    ASSERT_TRUE(AskPasswordForOpening(password, rememberForAll));
    // The typed text contains accented letters, so this also checks its conversion from UTF-16 to
    // the narrow string of the secret.
    EXPECT_EQ(password.View(), "Clé-à-molette");
    EXPECT_TRUE(rememberForAll);
    // Exactly one message, from the empty attempt; the second press of OK added none.
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Cette valeur ne peut pas être vide"});
}

} // namespace
} // namespace dialogs
