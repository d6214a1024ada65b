/*
 * Checks how AskConfirmation asks an optional question, keeps its answer and gives it back later.
 * A scripted presenter takes the place of the message box: it logs the text, buttons and number of
 * each question, then returns a fixed answer and tick. The tests compare that log with the result
 * of AskConfirmation and with the byte left in OptionalMessageAnswers under the question's number.
 * Those bytes sit in the global options, so the fixture resets the platform state before and after
 * each test.
 */
#include "tests/platform/PlatformTestSupport.h"

#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

/// Answers optional messages with a scripted result and ticks the box on demand.
class TTickingBoxes final : public TRecordingMessageBoxes {
public:
    ModalResult ShowOptionalMessageBox(std::string_view text, TMessageKind, uint16_t buttons, int messageNo,
                                       bool& dontAskAgain) override
    {
        Texts.emplace_back(text);
        Buttons.push_back(buttons);
        Numbers.push_back(messageNo);
        // Written on each call, so with Tick false the box reports itself unticked whatever the
        // caller passed in.
        dontAskAgain = Tick;
        return Answer;
    }
    std::vector<uint16_t> Buttons;
    std::vector<int> Numbers;
    bool Tick = false;
};

class MessageBoxesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPlatformState(); }
    void TearDown() override { ResetPlatformState(); }
};

} // namespace

TEST_F(MessageBoxesTest, AnOptionalQuestionTakesTheButtonsOfItsNumber)
{
    TTickingBoxes boxes;
    boxes.Answer = ModalResult::Cancel;
    EXPECT_EQ(AskConfirmation("changé ?", TMessageKind::Confirmation, 3), ModalResult::Cancel);
    // Questions 2 and 5 offer no Cancel button, yet the presenter's Cancel comes back unchanged:
    // the answer of the box is not checked against the buttons.
    EXPECT_EQ(AskConfirmation("perdu ?", TMessageKind::Warning, 2), ModalResult::Cancel);
    EXPECT_EQ(AskConfirmation("recto verso", TMessageKind::Warning, 5), ModalResult::Cancel);
    ASSERT_EQ(boxes.Buttons.size(), 3u);
    EXPECT_EQ(boxes.Buttons[0], MessageButtons::Yes | MessageButtons::No | MessageButtons::Cancel);
    EXPECT_EQ(boxes.Buttons[1], MessageButtons::Yes | MessageButtons::No);
    EXPECT_EQ(boxes.Buttons[2], MessageButtons::No | MessageButtons::Ignore);
    EXPECT_EQ(boxes.Numbers, (std::vector<int>{3, 2, 5}));
    // An unticked box keeps nothing.
    EXPECT_EQ(GeneralOptions().OptionalMessageAnswers[3], 0);
}

TEST_F(MessageBoxesTest, ATickedAnswerIsKeptAndGivenWithoutAsking)
{
    TTickingBoxes boxes;
    boxes.Answer = ModalResult::No;
    boxes.Tick = true;
    EXPECT_EQ(AskConfirmation("perdu ?", TMessageKind::Warning, 2), ModalResult::No);
    // 0x80 marks the answer as kept and the low bits hold its index, here 1 for No. Yes has index
    // 0, so without the mark a kept Yes would look like an empty entry.
    EXPECT_EQ(GeneralOptions().OptionalMessageAnswers[2], 0x81);
    boxes.Answer = ModalResult::Yes;
    // The script now says Yes, so a No can only come from the kept byte.
    EXPECT_EQ(AskConfirmation("perdu ?", TMessageKind::Warning, 2), ModalResult::No);
    EXPECT_EQ(boxes.Texts.size(), 1u);
    // Forced, the question is asked once whatever was kept.
    ForceNextConfirmation();
    EXPECT_EQ(AskConfirmation("perdu ?", TMessageKind::Warning, 2), ModalResult::Yes);
    // The forced question was answered Yes with the box ticked, but No is still the kept answer:
    // forcing covers one call and does not replace the entry.
    EXPECT_EQ(AskConfirmation("perdu ?", TMessageKind::Warning, 2), ModalResult::No);
    EXPECT_EQ(boxes.Texts.size(), 2u);
}

TEST_F(MessageBoxesTest, AKeptAnswerOutsideTheSetIsAskedAgain)
{
    TTickingBoxes boxes;
    boxes.Answer = ModalResult::Yes;
    // Bit 7 with the index of Annuler, which question 2 does not offer.
    GeneralOptions().OptionalMessageAnswers[2] = 0x83;
    EXPECT_EQ(AskConfirmation("perdu ?", TMessageKind::Warning, 2), ModalResult::Yes);
    // One text means the box was really shown. Tick is false here, so this Yes is not kept.
    EXPECT_EQ(boxes.Texts.size(), 1u);
    // A remembered Oui without bit 7 still asks.
    GeneralOptions().OptionalMessageAnswers[2] = 0x00;
    (void)AskConfirmation("perdu ?", TMessageKind::Warning, 2);
    EXPECT_EQ(boxes.Texts.size(), 2u);
}

TEST_F(MessageBoxesTest, PresentersWithoutTheBoxShowThePlainMessage)
{
    TRecordingMessageBoxes boxes;
    boxes.Answer = ModalResult::Yes;
    EXPECT_EQ(AskConfirmation("copie ?", TMessageKind::Confirmation, 0), ModalResult::Yes);
    EXPECT_EQ(boxes.Texts, (std::vector<std::string>{"copie ?"}));
    // This presenter reports no tick, so the Yes it returned leaves entry 0 untouched.
    EXPECT_EQ(GeneralOptions().OptionalMessageAnswers[0], 0);
}
