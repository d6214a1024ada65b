// Autocorrection over a whole document with a scripted popup: what each answer does to the text
// and to the questions that follow, the closing message, the one undo step of the run, and the
// end of a run however it ends.

#include "AutocorrectTestSupport.h"

#include "tests/editing/EditingTestSupport.h"

#include "language/autocorrect/AutocorrectRun.h"

#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "platform/system/ProgramState.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace language;
using namespace language::test;

namespace {

/// Answers from a script (Accept once it runs out) and records the questions.
class TScriptedPopup final : public TAutocorrectQuestions {
public:
    // The nth answer goes to the nth question, so a case has to list its answers in the order the
    // run asks.
    std::vector<TAutocorrectAnswer> Answers;
    std::vector<std::string> Asked;
    std::vector<std::string> Closing;
    // EndedAtClosing stays at -1 until the closing message arrives, then holds how many times End
    // had been called by that moment, which is how the order of the two is checked.
    int Begun = 0, Ended = 0, EndedAtClosing = -1;
    bool Throw = false;
    /// Whether the main window's timed work was held while a question waited.
    bool LongOperationAsked = false;

    void Begin() override { ++Begun; }
    TAutocorrectAnswer Ask(const std::u16string& question, const std::u16string&, model::TLanguageId) override
    {
        // Noted before the possible throw, so it is known for a failing question too. Each
        // question overwrites it, so it tells about the last one.
        LongOperationAsked = platform::HasProgramState(platform::ProgramState::LongOperation);
        if (Throw)
            throw std::runtime_error("popup failed");
        Asked.push_back(host::Utf16ToUtf8(question));
        // The question has just been added, so the size is its number counted from one: the second
        // reads Answers[1]. With two answers scripted, a third question finds 3 > 2 and gets
        // Accept.
        return Asked.size() <= Answers.size() ? Answers[Asked.size() - 1] : TAutocorrectAnswer::Accept;
    }
    TAutocorrectAnswer Poll() override { return TAutocorrectAnswer::None; }
    void End() override { ++Ended; }
    void Finished(const std::u16string& message) override
    {
        EndedAtClosing = Ended;
        Closing.push_back(host::Utf16ToUtf8(message));
    }
};

// Fixture for runs over a whole document. Run sets the text, puts the caret at the start and plays
// the scripted answers, after which the test reads the outcome from the result, the document,
// Popup and MainWindow.
class TAutocorrectRunTest : public editing::TEditingFixture {
protected:
    TAutocorrectRunResult Run(const std::vector<std::u16string>& text,
                              std::vector<TAutocorrectAnswer> answers)
    {
        SetText(text);
        SetCaret(0, 0);
        // A fresh popup for each run, so its counts and records cover that run alone; a test has
        // to read them before it calls Run again.
        Popup = {};
        Popup.Answers = std::move(answers);
        return AutocorrectDocument(*Doc, Popup);
    }

    TFakeAutocorrect Env;
    TAutocorrectFactsScope Facts;
    TScriptedPopup Popup;
};

// Two different replacements, so that a case can show whether an answer given for teh also reaches
// tehy.
const std::string TehQuestion = "Remplacer\r\"teh\" par\r\"the\"";
const std::string TehyQuestion = "Remplacer\r\"tehy\" par\r\"they\"";

} // namespace

TEST_F(TAutocorrectRunTest, EachAnswerActsOnTheChangesOfTheRun)
{
    using A = TAutocorrectAnswer;
    struct TCase {
        const char* Name;
        std::u16string Text;
        std::vector<A> Answers;
        std::vector<std::string> Asked;
        std::u16string After;
        // Changes that remain in the text, so a rejected one is not counted: one rejected and one
        // accepted make 1.
        int32_t Changes;
    };
    // A run-wide answer covers one replacement or one rule. After RejectAll on teh, its second
    // occurrence is skipped without a question, but tehy is still asked and, with the script used
    // up, accepted: one change. For sentence capitals and extra spaces a single question settles
    // every later place. Automatic settles everything, so three changes follow from one question.
    const TCase cases[] = {
        {"every change asked and accepted",
         u"The cat saw teh dog and teh bird and teh fish",
         {},
         {TehQuestion, TehQuestion, TehQuestion},
         u"The cat saw the dog and the bird and the fish",
         3},
        {"a rejected change is taken back",
         u"The cat saw teh dog and teh bird",
         {A::Reject, A::Accept},
         {TehQuestion, TehQuestion},
         u"The cat saw teh dog and the bird",
         1},
        {"accepting a replacement for the run still asks for others",
         u"The cat saw teh dog and tehy saw teh bird",
         {A::AcceptAll},
         {TehQuestion, TehyQuestion},
         u"The cat saw the dog and they saw the bird",
         3},
        {"refusing a replacement for the run",
         u"The cat saw teh dog and tehy saw teh bird",
         {A::RejectAll},
         {TehQuestion, TehyQuestion},
         u"The cat saw teh dog and they saw teh bird",
         1},
        {"automatic correction asks no more",
         u"The cat saw teh dog and tehy saw teh bird",
         {A::Automatic},
         {TehQuestion},
         u"The cat saw the dog and they saw the bird",
         3},
        {"a rule accepted for the run",
         u"The cat. the dog. the bird",
         {A::AcceptAll},
         {"Caractère en début de phrase - Mettre en majuscule"},
         u"The cat. The dog. The bird",
         2},
        {"extra spaces refused for the run",
         u"The cat  saw the  dog",
         {A::RejectAll},
         {"Espace(s) ou tabulation(s) superflue(s) - Supprimer"},
         u"The cat  saw the  dog",
         0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Env.Language = English;
        const TAutocorrectRunResult result = Run({c.Text}, c.Answers);
        EXPECT_EQ(Popup.Asked, c.Asked);
        EXPECT_EQ(host::Utf16ToUtf8(Text()), host::Utf16ToUtf8(c.After));
        EXPECT_EQ(result.Changes, c.Changes);
        EXPECT_FALSE(result.Stopped);
        // Must hold before Closing[0] is read. A run that reaches its end reports even when
        // nothing changed, with a count of 0.
        ASSERT_EQ(Popup.Closing.size(), 1u);
        EXPECT_EQ(Popup.Closing[0], "Correction automatique terminée.\r" + std::to_string(c.Changes) +
                                        " changement(s) effectué(s).");
    }
}

TEST_F(TAutocorrectRunTest, OneUndoTakesBackTheWholeRun)
{
    Env.Language = English;
    const std::u16string before = u"The cat saw teh dog and teh bird and teh fish";
    EXPECT_EQ(Run({before}, {}).Changes, 3);
    // Makes sure the run did change the text; otherwise the comparison after the undo would pass
    // without proving anything.
    EXPECT_NE(Text(), before);
    // A single undo has to bring back all three replacements, so the run must record them as one
    // step.
    editing::UndoLast(*Doc);
    EXPECT_EQ(host::Utf16ToUtf8(Text()), host::Utf16ToUtf8(before));
}

TEST_F(TAutocorrectRunTest, CancelLeavesTheShownChangeUndoneAndSaysNothing)
{
    Env.Language = English;
    const std::u16string before = u"The cat saw teh dog and teh bird";
    // Cancelling at the first question takes back the change being asked about: the text is as
    // before, the count is 0, and no closing message comes.
    const TAutocorrectRunResult first = Run({before}, {TAutocorrectAnswer::Cancel});
    EXPECT_TRUE(first.Stopped);
    EXPECT_EQ(first.Changes, 0);
    EXPECT_EQ(host::Utf16ToUtf8(Text()), host::Utf16ToUtf8(before));
    EXPECT_TRUE(Popup.Closing.empty());
    // A change accepted before the cancel stays.
    const TAutocorrectRunResult second =
        Run({before}, {TAutocorrectAnswer::Accept, TAutocorrectAnswer::Cancel});
    EXPECT_TRUE(second.Stopped);
    // The first teh was accepted and stays replaced; only the second, on show at the cancel, is
    // back to what it was.
    EXPECT_EQ(host::Utf16ToUtf8(Text()), "The cat saw the dog and teh bird");
}

TEST_F(TAutocorrectRunTest, ARunEndsAndForgetsItsDecisionsHoweverItEnds)
{
    Env.Language = English;
    (void)Run({u"The cat. the dog. teh bird"},
              {TAutocorrectAnswer::AcceptAll, TAutocorrectAnswer::RejectAll});
    EXPECT_EQ(Popup.Begun, 1);
    EXPECT_EQ(Popup.Ended, 1);
    EXPECT_EQ(Popup.EndedAtClosing, 1) << "the popup goes before the closing message";
    // The run was given two run-wide answers, so there was something to forget. Both stores can be
    // read after the run, and anything left in them would settle questions of the next one
    // unasked.
    for (TRunDecision decision : RuleDecisions())
        EXPECT_EQ(decision, TRunDecision::Ask);
    EXPECT_TRUE(RunDecisions().empty());
    // The status bar shows the run's progress till it ends, filled when it went to its end; the
    // main window's timed work waits meanwhile.
    ASSERT_FALSE(MainWindow.Progress.empty());
    EXPECT_EQ(host::Utf16ToUtf8(MainWindow.Progress.back()),
              "Veuillez patienter pendant la correction automatique ...");
    // Zero means that every progress display opened has been closed again; the same is checked
    // after a cancel and after an exception.
    EXPECT_EQ(MainWindow.OpenProgress, 0);
    EXPECT_TRUE(MainWindow.Filled);
    EXPECT_TRUE(Popup.LongOperationAsked);
    EXPECT_FALSE(platform::HasProgramState(platform::ProgramState::LongOperation));

    (void)Run({u"The cat saw teh dog"}, {TAutocorrectAnswer::Cancel});
    EXPECT_EQ(MainWindow.OpenProgress, 0);
    EXPECT_FALSE(MainWindow.Filled) << "a cancelled run leaves its bar as it was";

    // Run is not used here because it replaces Popup and would clear Throw before the first
    // question.
    SetText({u"The cat saw teh dog"});
    Popup = {};
    Popup.Throw = true;
    // The exception must reach the caller, yet the popup is ended once, the decisions are dropped,
    // the progress is closed and the flag is lowered, just as after a normal end.
    EXPECT_THROW((void)AutocorrectDocument(*Doc, Popup), std::runtime_error);
    EXPECT_EQ(Popup.Ended, 1);
    EXPECT_TRUE(RunDecisions().empty());
    EXPECT_EQ(MainWindow.OpenProgress, 0);
    EXPECT_FALSE(platform::HasProgramState(platform::ProgramState::LongOperation));

    // Inside another long operation, the run leaves the flag raised for it.
    platform::SetProgramState(platform::ProgramState::LongOperation, true);
    (void)Run({u"The cat saw teh dog"}, {});
    // The run has to put the flag back as it found it, not simply clear it, or the outer operation
    // would lose its protection halfway.
    EXPECT_TRUE(platform::HasProgramState(platform::ProgramState::LongOperation));
    // The flag is program-wide, so it is lowered by hand to keep it from reaching the tests that
    // follow.
    platform::SetProgramState(platform::ProgramState::LongOperation, false);
}
