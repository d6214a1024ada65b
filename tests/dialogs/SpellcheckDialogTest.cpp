// The spell-check dialog from its stored layout, headless: what it shows for a word and what
// each button answers the run; the capitals question of a word being added.

#include "dialogs/tools/SpellcheckDialog.h"
#include "tests/support/DialogRuns.h"

#include "host/base/Utf.h"
#include "model/Languages.h"
#include "platform/Services.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListBox.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogs;
using language::TSpellRunChoice;

namespace {

/// Answers every box with OK and records the texts.
class TRecordingBoxes final : public platform::TMessageBoxPresenter {
public:
    // The presenter is installed for exactly as long as the object lives, so a test must keep it
    // in scope while the form can show a box.
    TRecordingBoxes() { platform::Services().Install(this); }
    ~TRecordingBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        // The text arrives as a view, so a copy is stored that outlives the call.
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

class SpellcheckDialogTest : public ::testing::Test {
protected:
    // Runs before each test builds a form. The text height is fixed to the layouts' own, so it
    // does not depend on the machine's screen.
    void SetUp() override
    {
        platform::InitControlFramework();
        platform::TForm::SetScreenTextHeight(platform::TForm::LayoutTextHeight);
    }

    // Looks a control up by its layout name and checks its class in one step: an unknown name and
    // a control of another class both fail the test with that name.
    template <typename T> static T& Item(platform::TForm& form, const char* name)
    {
        auto* control = dynamic_cast<T*>(form.FindComponent(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    // Builds the word as a run would hand it to the dialog, in French (language 1036).
    static language::TSpellRunWord Word(std::u16string text, std::vector<std::u16string> suggestions,
                                        bool doubled = false)
    {
        language::TSpellRunWord word;
        word.Word = std::move(text);
        word.Suggestions = std::move(suggestions);
        word.Doubled = doubled;
        // The first suggestion is proposed, so "tecxte" with "texte" and "textes" gives "texte"; a
        // repeated word or one without suggestions gets an empty replacement. The member is read
        // because the parameter has been moved from by now.
        word.Replacement = doubled || word.Suggestions.empty() ? u"" : word.Suggestions.front();
        word.Language = model::LanguageIdOf(1036);
        return word;
    }
};

} // namespace

TEST_F(SpellcheckDialogTest, AWordIsShownWithItsSuggestions)
{
    struct TCase {
        const char* Name;
        language::TSpellRunWord Word;
        std::vector<std::u16string> Dictionaries;
        const char* Label;
        std::vector<std::u16string> Listed;
        bool ListEnabled;
        const char* Dictionary; // the one selected, nullptr when the box is off
    };
    // The list has three states. Suggestions fill it; none leaves a single notice in a disabled
    // list; a repeated word gets one empty entry in an enabled list, matching its empty
    // replacement. Dictionary names show without their extension, so "Mes mots.tlx" reads "Mes
    // mots".
    const TCase cases[] = {
        {"a misspelt word",
         Word(u"tecxte", {u"texte", u"textes"}),
         {u"Mes mots.tlx"},
         "A&bsent du dictionnaire :",
         {u"texte", u"textes"},
         true,
         "Mes mots"},
        {"without suggestions",
         Word(u"zzqx", {}),
         {},
         "A&bsent du dictionnaire :",
         {u"(aucune suggestion)"},
         false,
         nullptr},
        {"a repeated word", Word(u"le", {}, true), {u"a.tlx", u"b.tlx"}, "&Doublon :", {u""}, true, "a"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSpellcheckForm form(nullptr);
        ASSERT_TRUE(form.LayoutStatus) << form.LayoutStatus.Error().Message;
        // The last argument picks the dictionary selected at first: index 0 of a.tlx and b.tlx
        // shows "a".
        form.ShowWord(c.Word, c.Dictionaries, 0);
        EXPECT_EQ(form.Caption(), "Vérification orthographique - " +
                                      host::Utf16ToUtf8(model::LanguageName(model::LanguageIdOf(1036))));
        EXPECT_EQ(Item<platform::TLabel>(form, "MisspeltWordLbl").Caption(), c.Label);
        EXPECT_EQ(Item<platform::TEdit>(form, "MisspeltWordEdt").GetWideCaption(), c.Word.Word);
        EXPECT_EQ(form.Replacement(), c.Word.Replacement);
        auto& list = Item<platform::TListBox>(form, "SuggestLstBx");
        // The entries are gathered first so that one comparison covers their number, order and
        // text.
        std::vector<std::u16string> listed;
        for (int32_t i = 0; i < list.Items().Count(); ++i)
            listed.push_back(list.Items().GetW(i));
        EXPECT_EQ(listed, c.Listed);
        EXPECT_EQ(list.Enabled(), c.ListEnabled);
        auto& dictionaries = Item<platform::TComboBox>(form, "LexCmbBx");
        EXPECT_EQ(dictionaries.Enabled(), c.Dictionary != nullptr);
        // Without dictionaries the box is disabled and there is no selection to read.
        if (c.Dictionary) {
            EXPECT_EQ(dictionaries.Items().GetW(dictionaries.ItemIndex()), host::Utf8ToUtf16(c.Dictionary));
        }
        // A replacement that is listed (a suggestion, or a repeated word's) cannot be added to a
        // dictionary.
        EXPECT_EQ(Item<platform::TButton>(form, "AddReplacementToLexBtn").Enabled(), !c.ListEnabled);
    }
}

// Each click is judged by three things: the modal result that closes the dialog or leaves it open,
// the choice handed to the run, and the message shown on the way.
TEST_F(SpellcheckDialogTest, EachButtonAnswersTheRun)
{
    struct TCase {
        const char* Button;
        bool SingleWord;
        std::u16string Typed;
        platform::ModalResult Result;
        TSpellRunChoice Choice;
        const char* Told; // the message shown, nullptr for none
    };
    // Typed is what stands in the replacement field at the click. An empty one makes
    // "AddReplacementToLexBtn" show its message and leave the result at None, so the dialog stays
    // open and the choice still reads Stop. In the last row, replacing everywhere makes no sense
    // for a single word, so the button asks for the whole document and ends this run with Cancel.
    const TCase cases[] = {
        {"ChangeBtn", false, u"texte", platform::ModalResult::Ok, TSpellRunChoice::Replace, nullptr},
        {"ChangeAllBtn", false, u"texte", platform::ModalResult::Ok, TSpellRunChoice::ReplaceAll, nullptr},
        {"IgnoreBtn", false, u"texte", platform::ModalResult::Ok, TSpellRunChoice::Ignore, nullptr},
        {"IgnoreAllBtn", false, u"texte", platform::ModalResult::Ok, TSpellRunChoice::IgnoreAll, nullptr},
        {"AddToLexBtn", false, u"texte", platform::ModalResult::Ok, TSpellRunChoice::AddWord, nullptr},
        {"CloseBtn", false, u"texte", platform::ModalResult::Cancel, TSpellRunChoice::Stop, nullptr},
        {"AddReplacementToLexBtn", false, u"Zorglub", platform::ModalResult::Ok,
         TSpellRunChoice::AddReplacement, nullptr},
        {"AddReplacementToLexBtn", false, u"", platform::ModalResult::None, TSpellRunChoice::Stop,
         "S'il vous plaît, veuillez préciser les mots que vous voulez ajouter au dictionnaire."},
        {"ChangeAllBtn", true, u"texte", platform::ModalResult::Cancel, TSpellRunChoice::Stop,
         "Cette fonction nécessite une vérification orthographique de tout le document.\r\r"
         "Voulez-vous vérifier toute l'orthographe de ce document ?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Button) + (c.SingleWord ? " (one word)" : ""));
        TRecordingBoxes boxes;
        TSpellcheckForm form(nullptr);
        // Set before ShowWord, after which "IgnoreBtn" must be off for a single word.
        form.SingleWord = c.SingleWord;
        std::vector<std::string> asked;
        // Answers yes to the question and keeps its text; the single-word case relies on that yes
        // to end with WholeDocumentWanted set.
        form.Confirm = [&](const std::string& text) {
            asked.push_back(text);
            return true;
        };
        form.ShowWord(Word(u"tecxte", {u"texte"}), {u"Mes mots.tlx"}, 0);
        EXPECT_EQ(Item<platform::TButton>(form, "IgnoreBtn").Enabled(), !c.SingleWord);
        // Typed only after ShowWord, which fills in the proposed replacement and would overwrite
        // it.
        Item<platform::TEdit>(form, "RplcWithEdt").SetWideCaption(c.Typed);
        // Cleared so that the result read below can only come from the click.
        form.SetModalResult(platform::ModalResult::None);
        // The handler is called directly with the button as sender, as no message loop runs here.
        Item<platform::TButton>(form, c.Button).OnClick(form.FindComponent(c.Button));
        EXPECT_EQ(form.ModalResult(), c.Result);
        EXPECT_EQ(form.Answer().Choice, c.Choice);
        // The replacement is compared only when the dialog closed with Ok; a stopped run has no
        // use for it.
        if (c.Result == platform::ModalResult::Ok) {
            EXPECT_EQ(form.Answer().Replacement, c.Typed);
        }
        // Messages can come through the boxes or through Confirm. Joining both lists checks the
        // text and also that nothing else was said.
        std::vector<std::string> told = boxes.Texts;
        told.insert(told.end(), asked.begin(), asked.end());
        EXPECT_EQ(told, c.Told ? std::vector<std::string>{c.Told} : std::vector<std::string>{});
        EXPECT_EQ(form.WholeDocumentWanted, c.SingleWord);
    }
}

TEST_F(SpellcheckDialogTest, ClickingASuggestionMakesItTheReplacement)
{
    TSpellcheckForm form(nullptr);
    form.ShowWord(Word(u"tecxte", {u"texte", u"textes"}), {}, 0);
    auto& list = Item<platform::TListBox>(form, "SuggestLstBx");
    // The test selects the entry and then calls the click handler itself; the second entry is used
    // because the first is already the proposed replacement.
    list.SetItemIndex(1);
    list.OnClick(&list);
    EXPECT_EQ(form.Replacement(), u"textes");
    // A double click does what "ChangeBtn" does: it closes with Ok and answers Replace.
    list.OnDblClick(&list);
    EXPECT_EQ(form.ModalResult(), platform::ModalResult::Ok);
    EXPECT_EQ(form.Answer().Choice, TSpellRunChoice::Replace);
    EXPECT_EQ(form.Answer().Replacement, u"textes");
}

TEST_F(SpellcheckDialogTest, TheCapitalsQuestionShowsTheFormsAndReturnsTheChoice)
{
    // "Paris" has a capital first letter only, which is the second of the three schemes the form
    // offers, so 2 is the choice it opens with.
    const language::TCaseSchemeQuestion paris = language::CaseSchemeFor(u"Paris", model::LanguageIdOf(1036));
    struct TCase {
        int32_t Click; // the label clicked, 0 for none
        bool Accept;
        int32_t Choice;
    };
    // Choice is the caller's value after the run. It starts at 7, which no label stands for, so
    // the last case shows that a cancelled run leaves it alone even after a label was clicked.
    const TCase cases[] = {{0, true, 2}, {1, true, 1}, {3, true, 3}, {1, false, 7}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Click);
        // The hook is shared by everything that opens this form, and the one set below refers to
        // locals of this loop, so the earlier one is put back at the end of each case.
        const auto saved = dialogruns::AcceptRun<dialogs::TAdjustWordCaseFrm>();
        dialogruns::AcceptRun<dialogs::TAdjustWordCaseFrm>() = [&](TAdjustWordCaseFrm& form) {
            EXPECT_TRUE(form.LayoutStatus) << form.LayoutStatus.Error().Message;
            // The first label lists each form the word may take, the third only the capitals.
            EXPECT_EQ(Item<platform::TLabel>(form, "L1").Caption(), "paris\nParis\nPARIS");
            EXPECT_EQ(Item<platform::TLabel>(form, "L3").Caption(), "PARIS");
            EXPECT_EQ(form.Choice(), 2);
            if (c.Click != 0) {
                // The number makes the control's name: 3 clicks "L3".
                auto& label = Item<platform::TLabel>(form, ("L" + std::to_string(c.Click)).c_str());
                label.OnClick(&label);
            }
            return c.Accept;
        };
        int32_t choice = 7;
        EXPECT_EQ(ShowAdjustWordCaseDialog(paris, choice), c.Accept);
        EXPECT_EQ(choice, c.Choice);
        dialogruns::AcceptRun<dialogs::TAdjustWordCaseFrm>() = saved;
    }
}
