// "Options d'origine", "Barre d'état", "Objectif d'écriture" and the keyboard layout chooser: the
// copies started and their arguments, the refusal while another copy runs, the status bar's value
// changed live and put back, the writing target's base, and the two layout lists.

#include "tests/dialogs/AnsweringBoxes.h"
#include "dialogs/tools/SettingsDialogs.h"
#include "dialogs/tools/ToolDialogHost.h"

#include "model/DocSettings.h"
#include "model/Languages.h"
#include "platform/Services.h"
#include "platform/system/MessageBoxes.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace dialogs {
namespace {

// Stands in for the program around the dialogs: it records what a controller asks for instead of
// doing it. A test sets Instances and TrialRunning by hand to play other running copies, because
// starting a copy here changes neither.
class TFakeHost final : public TToolDialogHost {
public:
    void ZoomTo(model::TDoc&, int32_t, model::TZoomMode) override {}
    bool EditDefaultZoom() override { return false; }
    void RefreshDocumentWindows() override {}
    void RefreshInterface() override { ++Refreshes; }
    void RunCommand(int32_t id) override { Commands.push_back(id); }
    int32_t RunningInstances() override { return Instances; }
    bool InstanceWithoutSettingsRunning() override { return TrialRunning; }
    // Reports success each time, so the tests tell a refusal by Started not growing.
    bool StartProgramCopy(const std::vector<std::u16string>& arguments) override
    {
        Started.push_back(arguments);
        return true;
    }
    // The count includes the program itself: 1 means it runs alone, and 2 is enough for Restore to
    // refuse.
    int32_t Instances = 1;
    bool TrialRunning = false;
    int32_t Refreshes = 0;
    std::vector<int32_t> Commands;
    std::vector<std::vector<std::u16string>> Started;
};

/// Records the boxes and answers from a queue (OK when it is empty).
using dialogs::test::TAnsweringBoxes;

// The trial and the restore are refused on different grounds: the trial looks at whether another
// trial copy runs, the restore at the number of running copies.
TEST(FactorySettings, TheTrialCopyAndTheRestoreAskWhatTheyMust)
{
    TAnsweringBoxes boxes;
    TFakeHost host;
    TFactorySettingsController controller(host);
    controller.TryFactoryOptions();
    ASSERT_EQ(host.Started.size(), 1u);
    EXPECT_EQ(host.Started[0], (std::vector<std::u16string>{u"-dls", u"-dss"}));
    // The fake does not notice the copy it has just started, so the flag is raised by hand before
    // the second call.
    host.TrialRunning = true;
    controller.TryFactoryOptions();
    EXPECT_EQ(host.Started.size(), 1u) << "a trial copy already runs";

    const std::string question = "Êtes-vous sûr(e) de vouloir restaurer les options d'origine de Corvalen ?";
    const std::string closeOthers =
        "S'il vous plaît, fermez tout autre exemplaire de Corvalen éventuellement ouvert.";
    struct TCase {
        const char* Name;
        int32_t Instances;
        platform::ModalResult Answer;
        bool Restores;
        std::string Shown;
    };
    // The first case queues Yes on purpose: the result must still be false and the only box the
    // request to close the others, which shows that the answer plays no part there. In the last
    // case Cancel counts as a no, since only Yes restores.
    const TCase cases[] = {
        {"another copy runs: refused, nothing asked", 2, platform::ModalResult::Yes, false, closeOthers},
        {"alone, Oui", 1, platform::ModalResult::Yes, true, question},
        {"alone, Non", 1, platform::ModalResult::No, false, question},
        {"alone, a foreign answer", 1, platform::ModalResult::Cancel, false, question},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The boxes and the host serve all four cases, so the texts and answers of the case before
        // are dropped first.
        boxes.Texts.clear();
        boxes.Answers = {c.Answer};
        host.Instances = c.Instances;
        EXPECT_EQ(controller.Restore(), c.Restores);
        // Comparing the whole list also proves that one box was shown, not the request followed by
        // the question.
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{c.Shown});
    }
    // The settings file stays one argument, whatever it holds.
    EXPECT_EQ(FactoryRestoreArguments(u"Mes réglages \"2\"; rm -rf.ini"),
              (std::vector<std::u16string>{u"-dls", u"-sfn", u"Mes réglages \"2\"; rm -rf.ini"}));
}

TEST(StatusBarChoice, EachBoxAppliesAtOnceAndAnnulerPutsTheOpeningValueBack)
{
    std::vector<uint32_t> applied;
    // The low bits 0x75 have bit 0 set and bit 1 clear, which is what the first two Shown checks
    // read. Bit 31 belongs to none of the twenty boxes.
    const uint32_t opening = 0xFC075u | 0x80000000u; // a damaged high bit
    TStatusBarChoiceController controller(opening, [&applied](uint32_t value) { applied.push_back(value); });
    EXPECT_TRUE(controller.Shown(0));
    EXPECT_FALSE(controller.Shown(1));
    // Setting bit 1 turns 0x75 into 0x77. The value is put together from the boxes alone, so bit
    // 31 drops out with the first change.
    controller.Check(1, true);
    EXPECT_EQ(applied.back(), 0xFC077u) << "rebuilt from the twenty boxes";
    controller.CheckAll(false);
    EXPECT_EQ(applied.back(), 0u) << "all unchecked stores 0";
    // The boxes are numbered 0 to 19. An index past them must not call the apply function, so the
    // count stays at the two calls made by Check(1) and CheckAll.
    controller.Check(25, true);
    EXPECT_EQ(applied.size(), 2u) << "no such element";
    // The opening value goes back exactly as it was given, bit 31 included, and not as the boxes
    // would rebuild it.
    controller.Cancel();
    EXPECT_EQ(applied.back(), opening);
    EXPECT_EQ(StatusElementName(13), u"Objectif d'écriture");
    // Index 20 is the first one past the end and gives an empty name.
    EXPECT_EQ(StatusElementName(20), u"");
}

TEST(WritingTarget, OnlyANewTargetOrANewKindTakesANewBase)
{
    // Plays the document's count. Each kind gives its own number, so the base found in the target
    // tells which kind was counted: 300 for kind 2, 1700 for kind 0.
    const auto countOf = [](int32_t kind) -> int64_t {
        return kind == 2 ? 300 : 1700;
    };
    struct TCase {
        const char* Name;
        model::TWritingTarget Before;
        bool Checked;
        bool Valid;
        int32_t Number, Kind;
        bool Accepted;
        model::TWritingTarget After;
    };
    // Targets read as value, base, kind. Going from {800, 120, 2} to 1000 of the same kind keeps
    // 120, so progress already made still counts; going to kind 0 takes 1700, since a base counted
    // in one kind means nothing in another. The last two cases are refused by different tests: one
    // by the validity flag, the other by the number 5 itself.
    const TCase cases[] = {
        {"a new target counts from now", {}, true, true, 1000, 2, true, {1000, 300, 2}},
        {"only the number changed: the base stays", {800, 120, 2}, true, true, 1000, 2, true, {1000, 120, 2}},
        {"the kind changed: counted again", {800, 120, 2}, true, true, 800, 0, true, {800, 1700, 0}},
        {"unchecked: no target", {800, 120, 2}, false, true, 800, 2, true, {0, 0, 0}},
        {"an invalid number keeps the dialog open", {800, 120, 2}, true, false, 0, 2, false, {800, 120, 2}},
        {"a number below the range too", {}, true, true, 5, 2, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // 500 and 2 are the defaults for new targets; the number 500 shows only when the earlier
        // target has no value.
        TWritingTargetController controller(c.Before, 500, 2);
        EXPECT_EQ(controller.State().Checked, c.Before.Value > 0);
        EXPECT_EQ(controller.State().Number, c.Before.Value > 0 ? c.Before.Value : 500);
        controller.SetChecked(c.Checked);
        controller.SetKind(c.Kind);
        // Accept writes through its reference arguments, so the target starts as the earlier one:
        // after a refusal it must still hold that.
        model::TWritingTarget target = c.Before;
        int32_t defaultNumber = 500, defaultKind = 2;
        EXPECT_EQ(controller.Accept(c.Valid, c.Number, countOf, target, defaultNumber, defaultKind),
                  c.Accepted);
        EXPECT_EQ(target.Value, c.After.Value);
        EXPECT_EQ(target.CountedFrom, c.After.CountedFrom);
        EXPECT_EQ(target.Kind, c.After.Kind);
        // The defaults are compared only where a target was really set.
        if (c.Accepted && c.Checked) {
            EXPECT_EQ(defaultNumber, c.Number) << "the defaults of new targets follow";
            EXPECT_EQ(defaultKind, c.Kind);
        }
    }
}

TEST(KeyboardLayouts, ChoosingTheOtherListsLayoutMovesItAndNamesTellTwinsApart)
{
    // The two lists may not name the same layout while there is another to move to.
    TKeyboardLayoutController controller(0, 1, 3);
    controller.ChooseWanted(0);
    EXPECT_EQ(controller.Wanted(), 0);
    EXPECT_EQ(controller.Wrong(), 1) << "the first installed layout that differs";
    // Layout 0 is the wanted one at this point, so the wanted list gives way and moves to 1, the
    // first index other than 0.
    controller.ChooseWrong(0);
    EXPECT_EQ(controller.Wanted(), 1);
    controller.ChooseWrong(7);
    EXPECT_EQ(controller.Wrong(), 0) << "no such layout";
    // With a single layout there is nothing to move to, so both lists keep 0.
    TKeyboardLayoutController single(0, 0, 1);
    single.ChooseWanted(0);
    EXPECT_EQ(single.Wrong(), 0);
    EXPECT_EQ(single.Wanted(), 0);

    // The first two layouts share the language 0x040C, so each name gets its layout code in
    // brackets; the third is alone in its language and gets none.
    const std::vector<std::u16string> names =
        LayoutDisplayNames({{"fr", 0x040C}, {"bepo", 0x040C}, {"us", 0x0409}});
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[1].ends_with(u" (bepo)"));
    EXPECT_TRUE(names[0].ends_with(u" (fr)"));
    EXPECT_EQ(names[2], model::LanguageName(model::LanguageIdOf(0x0409)))
        << "a language of one layout reads as it stands";
}

} // namespace
} // namespace dialogs
