// The typing assistant's list: the words of a language's completion lists in the list editor with
// the assistant's switches around them, headless, with a scripted run.

#include "dialogs/tools/StringListEditor.h"
#include "tests/support/DialogRuns.h"
#include "dialogs/tools/TypingAssistantList.h"

#include "tests/dialogs/AnsweringBoxes.h"

#include "language/spell/CompletionSource.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TValEdit.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace dialogs;
namespace flags = platform::EditFlags;

namespace {

// Runs the typing assistant's list on a small completion source and on the process's own option
// records. The constructor saves those records and the run hook, switches the assistant's options
// on and offers the source for one language; the destructor puts everything saved back. Each test
// sets a callback that plays the user inside the form, then checks the word counts and flags left
// after OK or Annuler. The switches write their options during the run, so both moments are
// checked.
class TypingAssistantListTest : public ::testing::Test {
protected:
    // The process id in the file name keeps test processes that run side by side from sharing one
    // cache file.
    TypingAssistantListTest()
        : m_source((std::filesystem::temp_directory_path() /
                    ("typing-assistant-" + std::to_string(getpid()) + ".cache"))
                       .string())
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
        // The whole record is copied before the changes below, because later tests in the same
        // process read the same options.
        m_edit = platform::EditOptions();
        m_checking = platform::GeneralOptions().SCFlags;
        m_runner = dialogruns::AcceptRun<dialogs::TStrLstEditForm>();
        // The counts differ so that a word that lost or swapped its count shows; the phrase is
        // there to check that editing the words leaves it alone.
        m_source.Lists().Assign({{u"chaton", 3}, {u"maison", 7}}, {{u"la maison", 2}});
        // Language 1036 alone has a source; another one gets null, which the last check of the
        // first test relies on.
        language::SetCompletionSourceFinder([this](model::TLanguageId language) {
            return language == model::LanguageIdOf(1036) ? &m_source : nullptr;
        });
        platform::EditOptions().Flags =
            (m_edit.Flags | flags::WordCompletion | flags::NoCollectionInEncrypted |
             flags::TypingAssistantOffWithSpelling);
        platform::EditOptions().SuggAddedLength = 2;
        // With this bit set, ticking the assistant's box asks no question; the second test clears
        // it to get the question.
        platform::GeneralOptions().SCFlags |= 0x80;
    }
    ~TypingAssistantListTest() override
    {
        // The finder refers to m_source through this object, so it is removed before the members
        // are destroyed.
        language::SetCompletionSourceFinder({});
        dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = m_runner;
        platform::EditOptions() = m_edit;
        platform::GeneralOptions().SCFlags = m_checking;
    }
    template <typename T> static T* Find(platform::TForm& form, const char* name)
    {
        auto* control = dynamic_cast<T*>(form.FindComponent(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // The new state is set before the handler is called by hand, so the handler sees the box as it
    // is after a user's click.
    static void Click(platform::TCheckBox& box, bool checked)
    {
        box.SetChecked(checked);
        if (box.OnClick)
            box.OnClick(&box);
    }

    language::TCompletionSource m_source;
    test::TAnsweringBoxes Boxes;

private:
    platform::TEditOptions m_edit;
    int32_t m_checking = 0;
    std::function<bool(TStrLstEditForm&)> m_runner;
};

} // namespace

TEST_F(TypingAssistantListTest, OkKeepsTheCountsOfTheWordsLeftAndCancelPutsTheSwitchesBack)
{
    // Annuler comes first: it must leave the lists and options as they were, so the OK round
    // starts from the same state. In the other order \"chaton\" would already be gone.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Annuler");
        dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [&](TStrLstEditForm& form) {
            EXPECT_EQ(form.Caption(), "Assistance dactylographique - Français (France)");
            TStringListEditor& editor = form.Editor();
            EXPECT_EQ(editor.Entries(), (std::vector<std::u16string>{u"chaton", u"maison"}));
            editor.SetText(std::u16string(64, u'x'));
            EXPECT_FALSE(editor.CanAdd()) << "63 characters at most";
            // The text box names the entry that Delete takes out, so the text is set first; Add
            // works on it in the same way.
            editor.SetText(u"chaton");
            editor.Delete();
            editor.SetText(u"jardin");
            editor.Add();
            // Each switch writes its option at once.
            Click(*Find<platform::TCheckBox>(form, "ExcludeChkBx"), false);
            EXPECT_FALSE(platform::EditOptions().Flags & flags::NoCollectionInEncrypted);
            auto* length = Find<platform::TUpDownEdit>(form, "LengthEdt");
            EXPECT_EQ(length->Value(), 2);
            // Setting the caption stands for typing, and the change handler is then called by hand
            // so that the option follows.
            length->SetWideCaption(u"5");
            if (length->OnChange)
                length->OnChange(length);
            EXPECT_EQ(platform::EditOptions().SuggAddedLength, 5);
            // This switch goes last, because turning the assistant off disables the length box and
            // the exclusion box used above.
            Click(*Find<platform::TCheckBox>(form, "AssistOnChkBx"), false);
            EXPECT_FALSE(platform::EditOptions().Flags & flags::WordCompletion);
            EXPECT_FALSE(Find<platform::TControl>(form, "LengthEdt")->Enabled());
            EXPECT_FALSE(Find<platform::TControl>(form, "ExcludeChkBx")->Enabled());
            return accept;
        };
        EXPECT_EQ(ShowTypingAssistantList(model::LanguageIdOf(1036), {}), accept);
        // Read from the source itself, not from the form, to see what the run wrote back.
        const language::TCompletionLists& lists = m_source.Lists();
        const uint32_t edit = platform::EditOptions().Flags;
        if (!accept) {
            EXPECT_EQ(lists.WordCount(u"chaton"), 3);
            EXPECT_EQ(lists.WordCount(u"jardin"), 0);
            EXPECT_TRUE(edit & flags::WordCompletion);
            EXPECT_TRUE(edit & flags::NoCollectionInEncrypted);
            EXPECT_TRUE(edit & flags::TypingAssistantOffWithSpelling);
            EXPECT_EQ(platform::EditOptions().SuggAddedLength, 2);
            continue;
        }
        EXPECT_EQ(lists.WordCount(u"chaton"), 0);
        EXPECT_EQ(lists.WordCount(u"maison"), 7) << "a word kept keeps its count";
        // A word added in the editor starts with a count of 1, while a deleted one reads as 0.
        EXPECT_EQ(lists.WordCount(u"jardin"), 1);
        EXPECT_EQ(lists.PhraseCount(u"la maison"), 2);
        EXPECT_FALSE(edit & flags::WordCompletion);
        // No click above touches this flag: it is cleared in the round ended with OK and still set
        // after Annuler.
        EXPECT_FALSE(edit & flags::TypingAssistantOffWithSpelling);
        EXPECT_EQ(platform::EditOptions().SuggAddedLength, 5);
    }
    EXPECT_FALSE(ShowTypingAssistantList(model::LanguageIdOf(1031), {})) << "no checker";
}

TEST_F(TypingAssistantListTest, SwitchingOnWithoutCheckingAsYouTypeAsksForIt)
{
    platform::EditOptions().Flags &= ~flags::WordCompletion;
    platform::GeneralOptions().SCFlags &= ~0x80;
    int switchedOn = 0;
    // Stands for the caller's way of turning checking on: it sets the bit the list looks at,
    // reports success and counts its calls.
    const TSwitchOnChecking switchOn = [&] {
        ++switchedOn;
        platform::GeneralOptions().SCFlags |= 0x80;
        return true;
    };
    dialogruns::AcceptRun<dialogs::TStrLstEditForm>() = [&](TStrLstEditForm& form) {
        auto* on = Find<platform::TCheckBox>(form, "AssistOnChkBx");
        EXPECT_FALSE(on->Checked());
        EXPECT_FALSE(Find<platform::TControl>(form, "CollectChkBx")->Enabled());
        // One answer for the one box the next click brings up; a refusal must leave the box, the
        // flag and the checking as they were.
        Boxes.Answers = {platform::ModalResult::No};
        Click(*on, true);
        EXPECT_FALSE(on->Checked()) << "refused: unticked";
        EXPECT_EQ(switchedOn, 0);
        EXPECT_FALSE(platform::EditOptions().Flags & flags::WordCompletion);
        Boxes.Answers = {platform::ModalResult::Yes};
        Click(*on, true);
        EXPECT_TRUE(on->Checked());
        EXPECT_EQ(switchedOn, 1);
        EXPECT_TRUE(platform::EditOptions().Flags & flags::WordCompletion);
        EXPECT_TRUE(Find<platform::TControl>(form, "CollectChkBx")->Enabled());
        // The Yes above has set the checking bit, so going off and on again must leave the count
        // at two boxes, the refused one and the accepted one.
        Click(*on, false);
        Click(*on, true);
        EXPECT_EQ(Boxes.Texts.size(), 2u) << "checking is on now: no more question";
        return true;
    };
    EXPECT_TRUE(ShowTypingAssistantList(model::LanguageIdOf(1036), switchOn));
    ASSERT_FALSE(Boxes.Texts.empty());
    // A search from position 0 that must return 0 compares the beginning only, so the rest of the
    // message may change.
    EXPECT_EQ(Boxes.Texts[0].rfind("La fonction d'assistance dactylographique nécessite", 0), 0u);
}
