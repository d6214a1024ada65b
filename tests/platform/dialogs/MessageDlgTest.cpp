/*
 * Checks the message boxes and the optional messages that can remember their answer.
 * ShowMessageBox and AskConfirmation block in a modal loop, so a test first registers its reaction
 * with OnEachBox; the reaction runs once the box is idle, reads the form and presses a button. It
 * has to close the box, or the blocked call does not return. The recording services of the base
 * fixture show which sounds and spelling pauses a box caused. The last test needs no window and
 * checks the text helpers alone.
 */
#include "tests/platform/dialogs/DialogTestSupport.h"

#include "host/window/Messages.h"
#include "host/window/Input.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TRichViewer.h"
#include "host/base/Utf.h"
#include "platform/dialogs/MessageDlg.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "editing/SoundIds.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr uint16_t YesNo = MessageButtons::Yes | MessageButtons::No;
constexpr uint16_t YesNoCancel = YesNo | MessageButtons::Cancel;

class MessageDlgTest : public DialogTest {
protected:
    /// Every box that shows runs `step` with its form once the modal loop is idle.
    void OnEachBox(std::function<void(TMessageDlgForm&)> step)
    {
        // The handler stays installed until TearDown or the next OnEachBox, so one call serves
        // several boxes in a row.
        MessageDlgPresenter().OnShowing = [this, step](TMessageDlgForm& form) {
            ++m_shown;
            // Kept as a pointer, because capturing the reference by value would copy the form.
            TMessageDlgForm* shown = &form;
            AtIdle([step, shown] { step(*shown); });
        };
    }
    /// Presses a button as Escape does: through the dialog key of the cancel button.
    static void PressEscape(TButton& button) { button.Perform(host::XM_DIALOGKEY, host::vk::Escape, 0); }
    // Counts the boxes that really came up. An answer given from memory leaves it unchanged.
    int m_shown = 0;
};

TEST_F(MessageDlgTest, TheCloseButtonAnswersByTheSet)
{
    struct TCase {
        const char* Name;
        uint16_t Buttons;
        ModalResult Result;
    };
    // Annuler wins wherever it is offered. Without it Oui and Non give Non, and a lone OK can only
    // give OK.
    const TCase cases[] = {
        {"Oui and Non give Non", YesNo, ModalResult::No},
        {"OK alone gives OK", MessageButtons::Ok, ModalResult::Ok},
        {"with Annuler, Annuler", YesNoCancel, ModalResult::Cancel},
        {"Réessayer and Annuler give Annuler", MessageButtons::Retry | MessageButtons::Cancel,
         ModalResult::Cancel},
    };
    OnEachBox([](TMessageDlgForm& form) { form.Close(); });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ShowMessageBox("Fermer ?", TMessageKind::Confirmation, c.Buttons), c.Result);
    }
}

TEST_F(MessageDlgTest, ARememberedAnswerReturnsUnseenAndSilent)
{
    // This step would press Oui if a box came up, so the Non below can only be the stored answer.
    OnEachBox([](TMessageDlgForm& form) { form.Button(0)->Click(); });
    // Bit 0x80 says that an answer is kept, and the bits below it hold the button's index: 0 for
    // Oui, 1 for Non, 2 for OK, 3 for Annuler.
    GeneralOptions().OptionalMessageAnswers[1] = 0x81; // Non, do not ask again
    EXPECT_EQ(AskConfirmation("Revenir à la version enregistrée ?", TMessageKind::Confirmation, 1),
              ModalResult::No);
    EXPECT_EQ(m_shown, 0);
    EXPECT_TRUE(m_shell.Sounds.empty());
    EXPECT_TRUE(m_pause.Pauses.empty());
}

TEST_F(MessageDlgTest, ARememberedAnswerOutsideTheButtonsAsks)
{
    struct TCase {
        const char* Name;
        uint8_t Answer;
    };
    // Without bit 0x80 these are the indexes 3, 10, 12 and 127. None of them is an answer that
    // this message offers, so the box has to come up and ask.
    const TCase cases[] = {
        {"Annuler is not offered", 0x83},
        {"the help button has no answer", 0x8A},
        {"an index past the buttons", 0x8C},
        {"the highest index", 0xFF},
    };
    OnEachBox([](TMessageDlgForm& form) { form.Button(0)->Click(); });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        m_shown = 0;
        GeneralOptions().OptionalMessageAnswers[1] = c.Answer;
        EXPECT_EQ(AskConfirmation("Revenir ?", TMessageKind::Confirmation, 1), ModalResult::Yes);
        EXPECT_EQ(m_shown, 1);
    }
}

TEST_F(MessageDlgTest, ATickedBoxKeepsOnlyARealAnswer)
{
    struct TCase {
        const char* Name;
        int MessageNo;
        std::function<void(TMessageDlgForm&)> Press;
        ModalResult Result;
        uint8_t Kept;
    };
    // The first row uses message 3 because it offers Annuler, which message 1 does not. The second
    // and third rows both end in Non, yet only the click is kept: leaving with Escape does not
    // count as a decision.
    const TCase cases[] = {
        {"Annuler keeps nothing", 3, [](TMessageDlgForm& form) { form.Button(3)->Click(); },
         ModalResult::Cancel, 0},
        {"Escape keeps nothing", 1, [](TMessageDlgForm& form) { PressEscape(*form.Button(1)); },
         ModalResult::No, 0},
        {"a click on Non keeps it", 1, [](TMessageDlgForm& form) { form.Button(1)->Click(); },
         ModalResult::No, 0x81},
        {"Oui keeps 0x80", 1, [](TMessageDlgForm& form) { form.Button(0)->Click(); }, ModalResult::Yes, 0x80},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this, the 0x81 kept by the third row would answer the fourth one before a box
        // came up.
        GeneralOptions().OptionalMessageAnswers.fill(0);
        OnEachBox([&c](TMessageDlgForm& form) {
            ASSERT_NE(form.DontAskBox(), nullptr);
            form.DontAskBox()->SetChecked(true);
            c.Press(form);
        });
        EXPECT_EQ(AskConfirmation("Continuer ?", TMessageKind::Confirmation, c.MessageNo), c.Result);
        EXPECT_EQ(GeneralOptions().OptionalMessageAnswers[size_t(c.MessageNo)], c.Kept);
    }
    // The kept Oui answers the next call without a box.
    m_shown = 0;
    EXPECT_EQ(AskConfirmation("Continuer ?", TMessageKind::Confirmation, 1), ModalResult::Yes);
    EXPECT_EQ(m_shown, 0);
}

TEST_F(MessageDlgTest, SwitchingOffAnOkMessageTellsHowToGetItBackOnce)
{
    std::vector<std::string> texts;
    // The step serves two boxes: the message itself and the notice that follows when it is
    // switched off. The notice may come without a check box, hence the test for null.
    OnEachBox([&texts](TMessageDlgForm& form) {
        texts.push_back(form.TextLabel()->Caption());
        if (form.DontAskBox()) {
            EXPECT_EQ(form.DontAskBox()->Caption(), "Ne plus &afficher ce message à l'avenir");
            form.DontAskBox()->SetChecked(true);
        }
        form.Button(2)->Click();
    });
    EXPECT_EQ(AskConfirmation("Coupure indisponible.", TMessageKind::Information, 21), ModalResult::Ok);
    ASSERT_EQ(texts.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so 0 means that the notice
    // begins with this sentence.
    EXPECT_EQ(texts[1].rfind("Vous venez de désactiver un message facultatif.", 0), 0u);
    EXPECT_EQ(GeneralOptions().OptionalMessageAnswers[21], 0x82);
}

TEST_F(MessageDlgTest, TheBoxShapesItsText)
{
    std::string caption, text;
    OnEachBox([&](TMessageDlgForm& form) {
        caption = form.Caption();
        text = form.TextLabel()->Caption();
        form.Button(0)->Click();
    });
    ShowMessageBox("Voulez-vous continuer ? Dupont & fils : oui", TMessageKind::Confirmation, YesNo);
    // The blank before a question mark or colon becomes a no-break space, so the sign cannot wrap
    // to a line of its own. The ampersand is doubled because a label would take a single one as an
    // accelerator mark.
    EXPECT_EQ(text, "Voulez-vous continuer\u00A0? Dupont && fils\u00A0: oui");
    EXPECT_EQ(caption, "Confirmation");
    EXPECT_EQ(m_shell.Sounds, (std::vector<int32_t>{Id(editing::TSoundId::ConfirmationMessage)}));

    // A plain box plays nothing; its one-off caption serves one box only.
    MessageDlgInfo().CustomCaption = "Statistiques sur le document";
    ShowMessageBox("12 mots", TMessageKind::Plain, YesNo);
    EXPECT_EQ(caption, "Statistiques sur le document");
    EXPECT_EQ(m_shell.Sounds.size(), 1u);
    ShowMessageBox("12 mots", TMessageKind::Plain, YesNo);
    EXPECT_EQ(caption, "");
}

TEST_F(MessageDlgTest, ButtonsStandInBitOrderWithTheChosenOneLast)
{
    std::vector<std::string> captions;
    bool defaultIsOui = false, cancelIsAnnuler = false;
    OnEachBox([&](TMessageDlgForm& form) {
        captions.clear();
        for (TButton* button : form.ButtonRow())
            captions.push_back(button->Caption());
        // Button takes the bit index while ButtonRow follows the order on screen, so Button(0) is
        // still Oui after it has moved to the end of the row.
        defaultIsOui = form.Button(0)->Default();
        cancelIsAnnuler = form.Button(3)->Cancel();
        form.Close();
    });
    // Index 0 names Oui, which turns the usual Oui, Non, Annuler into Non, Annuler, Oui.
    MessageDlgInfo().LastButton = 0;
    ShowMessageBox("Enregistrer ?", TMessageKind::Confirmation, YesNoCancel);
    EXPECT_EQ(captions, (std::vector<std::string>{"&Non", "Annuler", "&Oui"}));
    EXPECT_TRUE(defaultIsOui);
    EXPECT_TRUE(cancelIsAnnuler);
    ShowMessageBox("Enregistrer ?", TMessageKind::Confirmation, YesNoCancel);
    EXPECT_EQ(captions.front(), "&Oui") << "LastButton serves one box";
}

TEST_F(MessageDlgTest, TheRowIsCentredUnderTheTextOrBesideTheCheckBox)
{
    // The measures are copied out during the step, as the box is already closed when the blocked
    // call returns and the checks run.
    struct TGeometry {
        int32_t ClientWidth = 0, ClientHeight = 0, TextLeft = 0, TextHeight = 0, CheckWidth = 0;
        std::vector<int32_t> Lefts, Tops;
    } seen;
    OnEachBox([&seen](TMessageDlgForm& form) {
        // Emptied for each box, or the lists would go on growing over the three boxes of this
        // test.
        seen = {};
        seen.ClientWidth = form.ClientWidth();
        seen.ClientHeight = form.ClientHeight();
        seen.TextLeft = form.TextLabel()->Left();
        seen.TextHeight = form.TextLabel()->Height();
        seen.CheckWidth = form.DontAskBox() ? form.DontAskBox()->Width() : 0;
        for (TButton* button : form.ButtonRow()) {
            seen.Lefts.push_back(button->Left());
            seen.Tops.push_back(button->Top());
            EXPECT_EQ(button->Width(), 83);
            EXPECT_EQ(button->Height(), 23);
        }
        form.Close();
    });
    ShowMessageBox("Remplacer le fichier ?", TMessageKind::Warning, YesNo);
    ASSERT_EQ(seen.Lefts.size(), 2u);
    EXPECT_EQ(seen.TextLeft, 15 + 32 + 15) << "the text stands right of the icon";
    EXPECT_GE(seen.TextHeight, 32);
    // Three gaps of 13 stand above the text, between text and buttons, and under the buttons. With
    // a text 32 high the buttons start at 58 and the client area is 94 high.
    EXPECT_EQ(seen.ClientHeight, seen.TextHeight + 23 + 3 * 13);
    EXPECT_EQ(seen.Tops[0], seen.TextHeight + 2 * 13);
    // Two buttons of 83 and a gap of 6 make a row of 172 pixels, and half of what is left goes to
    // its left.
    EXPECT_EQ(seen.Lefts[0], (seen.ClientWidth - (2 * 83 + 6)) / 2);
    EXPECT_EQ(seen.Lefts[1], seen.Lefts[0] + 83 + 6);

    AskConfirmation("Remplacer le fichier ?", TMessageKind::Warning, 2);
    ASSERT_GT(seen.CheckWidth, 0);
    const int32_t rowWidth = 2 * 83 + 6;
    EXPECT_GE(seen.ClientWidth, rowWidth + seen.CheckWidth + 4 * 15);
    // The row starts after the check box and 30 pixels, plus a quarter of the remaining space. At
    // the smallest width allowed above, 30 pixels remain, and 30 / 4 gives 7 in whole numbers.
    EXPECT_EQ(seen.Lefts[0], (seen.ClientWidth - seen.CheckWidth - 30 - rowWidth) / 4 + seen.CheckWidth + 30);

    // A plain box has no icon: its text starts at the margin.
    ShowMessageBox("Sans icône", TMessageKind::Plain, MessageButtons::Ok);
    EXPECT_EQ(seen.TextLeft, 15);
}

TEST_F(MessageDlgTest, TheExplanationNamesTheAnswerButtons)
{
    std::string explanation;
    bool shownBefore = true, shownAfter = false;
    int32_t heightBefore = 0, heightAfter = 0;
    size_t viewerLines = 0;
    bool viewerFitsItsLines = false, viewerShowsTheMarkup = false;
    OnEachBox([&](TMessageDlgForm& form) {
        explanation = form.ExplanationText();
        // The viewer shows the markup itself (bold names, paragraph ends) and is as high as its lines.
        const TRichViewer& viewer = *form.Explanation();
        // Read while the explanation is still hidden, so its text and size must be ready before
        // the box is ticked.
        viewerShowsTheMarkup = viewer.Text() == host::Utf8ToUtf16(explanation);
        viewerLines = viewer.Lines().size();
        viewerFitsItsLines =
            viewer.Height() == viewer.NeededHeight() && viewer.Width() == form.ClientWidth() - 15 - 4;
        shownBefore = form.Explanation()->Visible();
        heightBefore = form.ClientHeight();
        // Ticking the box is what reveals the explanation and makes the form grow, so visibility
        // and height are taken on both sides of this line.
        form.DontAskBox()->SetChecked(true);
        shownAfter = form.Explanation()->Visible();
        heightAfter = form.ClientHeight();
        form.Button(3)->Click();
    });
    AskConfirmation("Enregistrer quand même ?", TMessageKind::Confirmation, 3);
    // Message 3 also offers Annuler, but the explanation names only Oui and Non, the answers that
    // can be kept.
    EXPECT_NE(explanation.find("(^bOui^d ou ^bNon^d)"), std::string::npos);
    EXPECT_NE(explanation.find("avant d'appuyer sur ^bOui^d ou ^bNon^d dans"), std::string::npos);
    EXPECT_FALSE(shownBefore);
    EXPECT_TRUE(shownAfter);
    EXPECT_GT(heightAfter, heightBefore);
    EXPECT_TRUE(viewerShowsTheMarkup);
    EXPECT_TRUE(viewerFitsItsLines);
    EXPECT_GE(viewerLines, 3u) << "the explanation's paragraphs";
}

TEST_F(MessageDlgTest, AnOptionChangedDuringABoxSurvivesAndNestedBoxesKeepThePause)
{
    int32_t& flags = GeneralOptions().SCFlags;
    flags = 0x1F0; // checking as you type on
    int32_t flagsDuring = 0;
    OnEachBox([&](TMessageDlgForm& form) {
        // Only the first box opens another one; without this test each nested box would open the
        // next without end.
        if (m_shown == 1) {
            // Taken while the outer box is up, when bit 0x80 is cleared for a time. The bit must
            // be back once both boxes are gone.
            flagsDuring = flags;
            flags |= 0x40; // the user switches "doubled words" on meanwhile
            // Blocks inside the step of the outer box, so the inner box is answered first and the
            // outer OK is pressed only afterwards.
            ShowMessageBox("Imbriquée", TMessageKind::Information, MessageButtons::Ok);
        }
        form.Button(2)->Click();
    });
    ShowMessageBox("Extérieure", TMessageKind::Information, MessageButtons::Ok);
    EXPECT_EQ(m_shown, 2);
    EXPECT_EQ(flagsDuring & 0x80, 0) << "checking as you type is off while a box is up";
    EXPECT_EQ(flags, 0x1F0 | 0x40);
    EXPECT_EQ(m_pause.Pauses, (std::vector<bool>{true, false})) << "the nested box leaves the pause alone";
}

TEST_F(MessageDlgTest, MutedBoxesAnswerCancelAndQueueNothing)
{
    // TearDown lifts the mute again, so it does not reach the next test.
    SetMessageBoxesMuted(true);
    // The answer is Cancel although only OK was offered, so a caller has to expect a result
    // outside the set it passed.
    EXPECT_EQ(ShowMessageBox("Module absent", TMessageKind::Warning, MessageButtons::Ok),
              ModalResult::Cancel);
    QueueMessageBox("Module absent", TMessageKind::Warning, MessageButtons::Ok);
    EXPECT_EQ(QueuedMessageBoxCount(), 0u);
    EXPECT_EQ(m_shown, 0);
}

TEST_F(MessageDlgTest, QueuedBoxesShowOnePerIdlePass)
{
    std::vector<std::string> texts;
    OnEachBox([&](TMessageDlgForm& form) {
        texts.push_back(form.TextLabel()->Caption());
        // An idle pass while the box is up shows nothing more.
        EXPECT_FALSE(ShowQueuedMessageBox());
        form.Button(2)->Click();
    });
    QueueMessageBox("Coupure des mots indisponible", TMessageKind::Information, MessageButtons::Ok);
    QueueMessageBox("Deuxième", TMessageKind::Information, MessageButtons::Ok);
    // A call shows at most one box, the oldest first, and returns after it is closed. False means
    // that none was shown, because one is already up or the queue is empty.
    EXPECT_TRUE(ShowQueuedMessageBox());
    EXPECT_EQ(texts, (std::vector<std::string>{"Coupure des mots indisponible"}));
    EXPECT_EQ(QueuedMessageBoxCount(), 1u);
    EXPECT_TRUE(ShowQueuedMessageBox());
    EXPECT_FALSE(ShowQueuedMessageBox());
    EXPECT_EQ(texts.size(), 2u);
}

TEST(MessageTextTest, FormatsNeverReadTheArgumentAsAFormat)
{
    // The percent signs inside the argument come through as plain text; only the placeholder of
    // the first string is replaced.
    EXPECT_EQ(FormatMessageText("Impossible d'ouvrir \"%s\".", "100%s%d"),
              "Impossible d'ouvrir \"100%s%d\".");
    EXPECT_EQ(FormatMessageInt("%d modifications", -12), "-12 modifications");
    // 150 percent of 15 is 22.5. Halves are rounded away from zero, which gives 23 here and -23,
    // not -22, for the negative value.
    EXPECT_EQ(ScaleByPercent(15, 150), 23);
    EXPECT_EQ(ScaleByPercent(-15, 150), -23);
}

} // namespace
