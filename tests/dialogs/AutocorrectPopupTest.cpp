// The correction popup from its stored layout, headless: its buttons' answers, the correction
// blinking in the document while it waits, and answers given while the blink has the
// correction undone.

#include "dialogs/tools/AutocorrectPopup.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/AutocorrectOptions.h"

#include "tests/dialogs/AnsweringBoxes.h"
#include "tests/editing/EditingTestSupport.h"
#include "tests/language/AutocorrectTestSupport.h"

#include "editing/Actions.h"
#include "host/base/Utf.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace dialogs;
using language::TAutocorrectAnswer;

namespace {

// Gives the popup tests an editable document, a fake autocorrect environment and a restored popup
// runner. Most tests replace the runner in ShowRun with a lambda, and AutocorrectDocument then
// reaches that lambda through TAutocorrectPopupQuestions whenever it has a correction to ask
// about. The lambda plays the user: it ticks the blink, clicks buttons or answers, and the test
// then reads the document back.
class AutocorrectPopupTest : public editing::TEditingFixture {
protected:
    void SetUp() override
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        // The runner is shared by the whole program and the tests' lambdas capture their locals by
        // reference. TearDown puts the saved one back so that no later test calls a lambda whose
        // locals are gone.
        m_runner = dialogruns::ShowRun<dialogs::TAutocorrectForm>();
    }
    void TearDown() override { dialogruns::ShowRun<dialogs::TAutocorrectForm>() = m_runner; }

    // UTF-8, to compare with narrow literals. Several paragraphs come back joined by "|", as in
    // "The the one|The teh two|The teh three".
    std::string Plain() { return host::Utf16ToUtf8(Text()); }

    language::test::TFakeAutocorrect Env;
    language::test::TAutocorrectFactsScope Facts;

private:
    std::function<void(TAutocorrectForm&)> m_runner;
};

} // namespace

TEST_F(AutocorrectPopupTest, EachButtonAnswersItsNumber)
{
    // No runner is involved here: the form is built directly and its handlers are called by hand.
    TAutocorrectForm form(nullptr);
    ASSERT_TRUE(form.LayoutStatus.IsOk());
    // The number 1036 must reach the caption as the language's name, and the \r line breaks must
    // reach the label unchanged.
    form.ShowSuggestion(model::LanguageIdOf(1036), u"Remplacer\r\"teh\" par\r\"the\"");
    EXPECT_EQ(form.Caption(), "Correction automatique : Français (France)");
    auto* label = dynamic_cast<platform::TLabel*>(form.FindComponent("Lbl2"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), "Remplacer\r\"teh\" par\r\"the\"");
    // The picture buttons: squares of even side (as the pictures), left of "D'accord", centred on it.
    auto* accept = dynamic_cast<platform::TControl*>(form.FindComponent("AcceptBtn"));
    ASSERT_NE(accept, nullptr);
    // The limit moves left with the loop: OptionsBtn must end before AcceptBtn begins, then
    // ExceptBtn before OptionsBtn begins. The comparison is strict, so touching buttons fail too.
    int32_t right = accept->Left();
    for (const char* name : {"OptionsBtn", "ExceptBtn"}) {
        SCOPED_TRACE(name);
        auto* picture = dynamic_cast<platform::TControl*>(form.FindComponent(name));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), picture->Height());
        EXPECT_EQ(picture->Width() % 2, 0);
        EXPECT_GE(picture->Height(), accept->Height());
        EXPECT_LT(picture->Left() + picture->Width(), right);
        EXPECT_GE(picture->Left(), 0);
        // Twice the top plus the height is twice the centre, which avoids halves. With a top of 10
        // and a height of 25 the button gives 45; a picture of height 26 at the same top gives 46.
        // An even picture cannot match an odd button exactly, hence the tolerance of 1, half a
        // pixel.
        EXPECT_LE(std::abs(2 * picture->Top() + picture->Height() - 2 * accept->Top() - accept->Height()), 1);
        right = picture->Left();
    }
    const std::pair<const char*, TAutocorrectAnswer> buttons[] = {
        {"AcceptBtn", TAutocorrectAnswer::Accept},       {"AcceptAllBtn", TAutocorrectAnswer::AcceptAll},
        {"AutoAllBtn", TAutocorrectAnswer::Automatic},   {"RejectBtn", TAutocorrectAnswer::Reject},
        {"RejectAllBtn", TAutocorrectAnswer::RejectAll}, {"CancelBtn", TAutocorrectAnswer::Cancel},
    };
    for (const auto& [name, answer] : buttons) {
        SCOPED_TRACE(name);
        auto* button = dynamic_cast<platform::TButton*>(form.FindComponent(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->OnClick);
        // The same form takes all six clicks without a reset, so each click has to overwrite the
        // result of the one before.
        button->OnClick(button);
        EXPECT_EQ(form.Result(), answer);
    }
}

TEST_F(AutocorrectPopupTest, TheCorrectionBlinksAndStandsAgainAtTheEnd)
{
    SetText({u"abc"});
    model::TDocRange range;
    model::MakeRangeInParagraph(0, 0, 3, range);
    // The replacement is the edit that the blink undoes and redoes, so it has to be made before
    // the first tick.
    editing::actions::ReplaceText(*Doc, range, u"xyz");
    TCorrectionBlink blink(*Doc);
    for (int tick = 1; tick <= 5; ++tick)
        blink.Tick();
    EXPECT_EQ(Plain(), "xyz");
    // The sixth tick takes the correction away and the seventh brings it back. The count then
    // starts afresh: ticks 8 to 13 are six more, and end with "abc" again.
    blink.Tick();
    EXPECT_TRUE(blink.Undone());
    EXPECT_EQ(Plain(), "abc");
    blink.Tick();
    EXPECT_FALSE(blink.Undone());
    EXPECT_EQ(Plain(), "xyz");
    for (int tick = 1; tick <= 6; ++tick)
        blink.Tick();
    EXPECT_EQ(Plain(), "abc");
    // Ended on purpose while the correction is undone: End has to redo it, or the document would
    // keep "abc".
    blink.End();
    EXPECT_EQ(Plain(), "xyz");
}

TEST_F(AutocorrectPopupTest, AnAnswerWhileBlinkedAwayActsOnTheCorrection)
{
    struct TCase {
        const char* Name;
        TAutocorrectAnswer Answer;
        const char* After;
    };
    const TCase cases[] = {
        {"accepted", TAutocorrectAnswer::Accept, "The cat saw the dog now"},
        {"rejected", TAutocorrectAnswer::Reject, "The cat saw teh dog now"},
        {"cancelled", TAutocorrectAnswer::Cancel, "The cat saw teh dog now"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Env.Language = language::test::English;
        SetText({u"The cat saw teh dog"});
        // Offset 19 is the end of "The cat saw teh dog". Typing " now" there puts an edit of the
        // user's before the correction, so a blink or a rejection that undid one step too many
        // would lose " now" from the expected text.
        SetCaret(0, 19);
        Type(u" now");
        SetCaret(0, 0);
        int asked = 0;
        // Runs instead of showing the popup, once for each question of the run.
        dialogruns::ShowRun<dialogs::TAutocorrectForm>() = [&](TAutocorrectForm& form) {
            ++asked;
            // Six ticks: the correction is undone when the user answers.
            for (int tick = 0; tick < 6; ++tick)
                form.OnBlink();
            form.Answer(c.Answer);
        };
        TAutocorrectPopupQuestions questions(*Doc);
        (void)language::AutocorrectDocument(*Doc, questions);
        // Only "teh" is to be corrected, so a second question would mean that the run came back to
        // a word already answered.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Plain(), c.After);
    }
}

TEST_F(AutocorrectPopupTest, OptionsOpenWithTheCorrectionStandingAndTheExceptionRejects)
{
    Env.Language = language::test::English;
    SetText({u"The cat saw BOnjour"});
    SetCaret(0, 19);
    Type(u" now");
    SetCaret(0, 0);
    // TearDown restores the ShowRun runner only, so this one is saved and put back by the test
    // itself.
    const auto savedOptionsRunner = dialogruns::ModalRun<platform::TForm>();
    std::string shownWithOptions;
    int32_t keptWhileShown = 0;
    // Called while the options dialog would be open. It notes the text and the count of kept
    // status messages at that moment, the only time they can be seen.
    dialogruns::ModalRun<platform::TForm>() = [&](platform::TForm&) {
        shownWithOptions = Plain();
        keptWhileShown = MainWindow.SavedMessages;
        return platform::ModalResult::Cancel;
    };
    dialogruns::ShowRun<dialogs::TAutocorrectForm>() = [&](TAutocorrectForm& form) {
        for (int tick = 0; tick < 6; ++tick)
            form.OnBlink();
        auto* options = dynamic_cast<platform::TControl*>(form.FindComponent("OptionsBtn"));
        ASSERT_NE(options, nullptr);
        // The six ticks have left "BOnjour" in the document. The click has to redo the correction
        // before the dialog opens, which is why "Bonjour" is expected in shownWithOptions.
        options->OnClick(options);
        // Blinked away again after the dialog: the rejection still takes back the correction only.
        for (int tick = 0; tick < 6; ++tick)
            form.OnBlink();
        auto* exception = dynamic_cast<platform::TControl*>(form.FindComponent("ExceptBtn"));
        ASSERT_NE(exception, nullptr);
        EXPECT_TRUE(exception->Visible());
        // No Answer call follows: the click alone has to reject the correction and record the
        // exception.
        exception->OnClick(exception);
    };
    TAutocorrectPopupQuestions questions(*Doc);
    (void)language::AutocorrectDocument(*Doc, questions);
    dialogruns::ModalRun<platform::TForm>() = savedOptionsRunner;
    EXPECT_EQ(shownWithOptions, "The cat saw Bonjour now");
    EXPECT_EQ(keptWhileShown, 1) << "the run's status message is kept while the options show";
    EXPECT_EQ(MainWindow.SavedMessages, 0) << "and put back after";
    EXPECT_EQ(Plain(), "The cat saw BOnjour now");
    // The exception is stored as the word was typed, "BOnjour", not as corrected; an index of 0 or
    // more means found.
    EXPECT_GE(Env.Options().OtherEx.Find(u"BOnjour"), 0);
}

TEST_F(AutocorrectPopupTest, BetweenParagraphsOnlyAnnulerActsAndItStopsTheRun)
{
    // The pump is global like the runners, and the lambda below captures loop locals, so it is
    // restored at the end.
    const auto savedPump = AutocorrectPopupPump();
    struct TCase {
        const char* Name;
        bool CloseWindow; // else the button
    };
    for (const TCase& c : {TCase{"Annuler", false}, TCase{"the window closed", true}}) {
        SCOPED_TRACE(c.Name);
        Env.Language = language::test::English;
        SetText({u"The teh one", u"The teh two", u"The teh three"});
        SetCaret(0, 0);
        int asked = 0;
        dialogruns::ShowRun<dialogs::TAutocorrectForm>() = [&](TAutocorrectForm& form) {
            ++asked;
            form.Answer(TAutocorrectAnswer::Accept);
        };
        int polls = 0;
        // Called between paragraphs, when no question is open. The answer buttons would have no
        // correction to act on, so they are disabled, the two picture buttons are hidden, and
        // CancelBtn alone stays usable.
        AutocorrectPopupPump() = [&](TAutocorrectForm& form) {
            ++polls;
            EXPECT_TRUE(form.Busy());
            for (const char* name :
                 {"AcceptBtn", "AcceptAllBtn", "AutoAllBtn", "RejectBtn", "RejectAllBtn"}) {
                auto* button = dynamic_cast<platform::TButton*>(form.FindComponent(name));
                ASSERT_NE(button, nullptr);
                EXPECT_FALSE(button->Enabled()) << name;
            }
            for (const char* name : {"ExceptBtn", "OptionsBtn"}) {
                auto* button = dynamic_cast<platform::TControl*>(form.FindComponent(name));
                ASSERT_NE(button, nullptr);
                EXPECT_FALSE(button->Visible()) << name;
            }
            auto* cancel = dynamic_cast<platform::TButton*>(form.FindComponent("CancelBtn"));
            ASSERT_NE(cancel, nullptr);
            EXPECT_TRUE(cancel->Enabled());
            // Closing the window must stop the run just as the button does; both rounds share the
            // checks below.
            if (c.CloseWindow)
                form.Perform(host::WM_CLOSE);
            else
                cancel->OnClick(cancel);
        };
        TAutocorrectPopupQuestions questions(*Doc);
        const language::TAutocorrectRunResult result = language::AutocorrectDocument(*Doc, questions);
        EXPECT_TRUE(result.Stopped);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(polls, 1);
        // The correction accepted in the first paragraph stays. The stop comes at the first poll,
        // before the second paragraph is asked about, so the other two keep their "teh".
        EXPECT_EQ(host::Utf16ToUtf8(Text()), "The the one|The teh two|The teh three");
    }
    AutocorrectPopupPump() = savedPump;
}

TEST_F(AutocorrectPopupTest, TheOtherWindowsTakeNoInputWhileTheRunWorks)
{
    // An ordinary window beside the popup, shown so that it has a handle whose enabled state can
    // be read.
    platform::TForm window(nullptr);
    window.SetBounds(0, 0, 200, 100);
    window.Show();
    const host::THwnd handle = window.Handle();
    ASSERT_TRUE(host::IsWindowEnabled(handle));
    test::TAnsweringBoxes boxes;
    Env.Language = language::test::English;
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "the run fails" : "the run ends");
        SetText({u"The teh one", u"The teh two"});
        SetCaret(0, 0);
        bool disabledWhileAsked = false;
        dialogruns::ShowRun<dialogs::TAutocorrectForm>() = [&](TAutocorrectForm& form) {
            disabledWhileAsked = !host::IsWindowEnabled(handle);
            // Thrown from inside the question, so it passes through AutocorrectDocument and leaves
            // the run by its error path.
            if (failing)
                throw std::runtime_error("failed");
            form.Answer(TAutocorrectAnswer::Automatic);
        };
        {
            // The inner block destroys the questions object before the checks below, so the
            // window's state is read after its clean-up on both paths.
            TAutocorrectPopupQuestions questions(*Doc);
            try {
                (void)language::AutocorrectDocument(*Doc, questions);
            } catch (const std::runtime_error&) {
                // Only the failing round may arrive here; an exception in the other one is an
                // error.
                EXPECT_TRUE(failing);
            }
        }
        EXPECT_TRUE(disabledWhileAsked);
        EXPECT_TRUE(host::IsWindowEnabled(handle)) << "enabled again however the run ends";
    }
    window.Hide();
}
