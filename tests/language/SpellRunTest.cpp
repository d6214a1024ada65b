// The document's spell-check run with a scripted questioner: where it starts and wraps, what each
// answer does to the text, the undo step of its replacements, and the capitals question of a word
// being added.

#include "AutocorrectTestSupport.h"
#include "LanguageTestSupport.h"

#include "tests/editing/EditingTestSupport.h"

#include "language/Services.h"
#include "language/spell/SpellRun.h"
#include "language/spell/Spelling.h"
#include "language/spell/Spellchecker.h"
#include "language/spell/SpellcheckManager.h"

#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Sections.h"
#include "editing/Undo.h"
#include "host/base/Utf.h"
#include "layout/Pagination.h"
#include "model/Services.h"
#include "model/ModelHelpers.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TField.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace language;
using language::test::TTempFolder;

namespace {

/// Answers the run from a script and records what it was asked.
class TScript final : public TSpellRunQuestions {
public:
    // Ask hands these out in order. A word asked beyond the last one gets a default answer, which
    // stops the run, so a script that is too short shows up as a stopped result.
    std::vector<TSpellRunAnswer> Answers;
    std::vector<std::string> Asked;   // the words, "2:" before a repeated one
    std::vector<int32_t> CaseOptions; // the option preselected by each capitals question
    int32_t CaseChoice = 0;           // 0: keep the preselected option
    std::vector<std::string> Closing;
    std::vector<std::string> Questions;
    bool ContinueAnswer = false;
    // Makes Ask throw before the word is recorded, standing in for a checker that fails in the
    // middle of a run.
    bool Throw = false;

    // Also clears ContinueAnswer, Throw and ChosenLanguage, so a test must set those after this
    // call. OnAsk is left as it is: a hook that captures locals has to be taken off by the test
    // that set it.
    void Reset(std::vector<TSpellRunAnswer> answers, int32_t caseChoice = 0)
    {
        Answers = std::move(answers);
        Asked.clear();
        CaseOptions.clear();
        CaseChoice = caseChoice;
        Closing.clear();
        Questions.clear();
        ContinueAnswer = false;
        Throw = false;
        LanguageQuestions.clear();
        ChosenLanguage = 0;
        NoChecker.clear();
    }

    TSpellRunAnswer Ask(const TSpellRunWord& word) override
    {
        if (Throw)
            throw std::runtime_error("checker failed");
        // The hook runs before the word is recorded, when the run has already prepared the
        // document for the question, so it can look at the selection and the edited container.
        if (OnAsk)
            OnAsk();
        Asked.push_back((word.Doubled ? "2:" : "") + host::Utf16ToUtf8(word.Word));
        // The word has just been added, so the first question sees a size of 1 and takes
        // Answers[0]. With two answers, the third question falls through to the default answer.
        if (Asked.size() > Answers.size())
            return {};
        return Answers[Asked.size() - 1];
    }
    bool AskCaseScheme(const TCaseSchemeQuestion& question, int32_t& choice) override
    {
        CaseOptions.push_back(question.Preselected);
        // The choice is left untouched for 0, so whatever the caller put there as its preselection
        // stands.
        if (CaseChoice != 0)
            choice = CaseChoice;
        return true;
    }
    bool AskContinue(const std::u16string& question) override
    {
        Questions.push_back(host::Utf16ToUtf8(question));
        return ContinueAnswer;
    }
    void Finished(const std::u16string& message) override { Closing.push_back(host::Utf16ToUtf8(message)); }
    bool AskTextLanguage(const std::u16string& message, model::TLanguageId& language) override
    {
        LanguageQuestions.push_back(host::Utf16ToUtf8(message));
        // Returning false without touching the language is how a cancelled question is reported.
        if (ChosenLanguage == 0)
            return false;
        language = model::LanguageIdOf(ChosenLanguage);
        return true;
    }
    void LanguageWithoutChecker(model::TLanguageId language, const std::u16string& warning) override
    {
        // The language number goes in front of the text, as in "1041:Aucun...", so one string
        // comparison covers both.
        NoChecker.push_back(std::to_string(model::Raw(language)) + ":" + host::Utf16ToUtf8(warning));
    }
    std::vector<std::string> NoChecker;
    std::vector<std::string> LanguageQuestions;
    uint32_t ChosenLanguage = 0; ///< 0: the language question is cancelled
    /// Called as each word is asked about, to look at the document then.
    std::function<void()> OnAsk;
};

// Builds a replacing answer; an empty text is allowed and is how a doubled word is removed.
TSpellRunAnswer Replace(std::u16string text, TSpellRunChoice choice = TSpellRunChoice::Replace)
{
    return {choice, std::move(text), -1};
}
const TSpellRunAnswer Ignore{TSpellRunChoice::Ignore, {}, -1};
const TSpellRunAnswer IgnoreAll{TSpellRunChoice::IgnoreAll, {}, -1};
const TSpellRunAnswer AddWord{TSpellRunChoice::AddWord, {}, -1};

class TSpellRunTest : public editing::TEditingFixture {
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running on a machine without the dictionary.
        // googletest still calls TearDown afterwards.
        if (!language::test::AddFrenchEngine(Folder))
            GTEST_SKIP() << "the French dictionary is not installed";
        // The options are pinned before the checkers are enumerated, so every test of the fixture
        // works with the same ones.
        Manager.PinOptions(0x1F0 | 0x20);
        Manager.EnumerateCheckers();
        model::Services().Install(static_cast<const model::TSpellcheckFacts*>(&Facts));
        // Generation() dereferences this pointer without a check, so it must be set before
        // anything asks the installed facts for it.
        Facts.Manager = &Manager;
    }
    void TearDown() override
    {
        // The services keep a pointer to a member of this fixture, and they outlive it, so it has
        // to be withdrawn before the fixture is destroyed.
        model::Services().Uninstall(static_cast<const model::TSpellcheckFacts*>(&Facts));
    }

    /// French paragraphs, the caret at an offset of the first.
    void SetFrench(const std::vector<std::u16string>& paragraphs, int32_t caret = 0)
    {
        // SetText gives the document its paragraphs; the loop then empties each one and writes its
        // text again with 1036, the language identifier of French, since the language decides
        // which checker the words go to.
        SetText(paragraphs);
        for (int32_t p = 0; p < Doc->ParagraphCount(); ++p) {
            model::TPar& par = *Doc->Paragraph(p);
            (void)par.DeleteContent(0, par.Content().Size());
            model::TParBuilder(par).Attr(model::CharAttr::Language, 1036).Text(paragraphs[size_t(p)]).End();
        }
        // The caret comes last because the rebuilding above replaces the content it would stand
        // in.
        SetCaret(0, caret);
    }

    // Runs without the single-word argument, so the run may go on to the rest of the document.
    TSpellRunResult Run() { return RunSpellCheck(Manager, *Doc, Script); }

    // Passes the manager's generation on to the model, so that the model follows the manager under
    // test.
    struct TFacts final : model::TSpellcheckFacts {
        TSpellcheckManager* Manager = nullptr;
        uint32_t Generation() const override { return Manager->Generation(); }
        int32_t DictionaryCount() const override { return 0; }
    };

    // Declared before Manager, whose initializer reads the folder's path. Members are destroyed in
    // reverse order, so the manager goes before its folder does.
    TTempFolder Folder;
    TSpellcheckManager Manager{Folder.Path16()};
    TFacts Facts;
    TScript Script;
};

} // namespace

TEST_F(TSpellRunTest, EachAnswerActsOnTheWordsOfTheRun)
{
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Text;
        int32_t Caret;
        std::vector<TSpellRunAnswer> Answers;
        std::vector<std::string> Asked;
        // The expected text of the whole document, with "|" between paragraphs as Text() joins
        // them.
        std::u16string After;
        int32_t Replacements;
    };
    // In the first case the caret at 13 stands before the second "un". "mott" at 16 to 20 comes
    // next, then "chatt" in the second paragraph, and the run wraps to "tecxte" at 3 to 9. In the
    // second case offset 5 lies inside "tecxte", which is therefore taken whole at the start and
    // not met again after wrapping.
    const TCase cases[] = {
        {"from the caret to the end, then wrapped to the caret",
         {u"Un tecxte et un mott. ", u"Le chatt dort. "},
         13,
         {Ignore, Ignore, Ignore},
         {"mott", "chatt", "tecxte"},
         u"Un tecxte et un mott. |Le chatt dort. ",
         0},
        {"a word holding the caret is asked first",
         {u"Un tecxte ici. "},
         5,
         {Ignore},
         {"tecxte"},
         u"Un tecxte ici. ",
         0},
        {"replacements before and after the caret",
         {u"Un tecxte et un mott. "},
         13,
         {Replace(u"mot"), Replace(u"texte")},
         {"mott", "tecxte"},
         u"Un texte et un mot. ",
         2},
        {"replace all asks once",
         {u"mott, mott et mott. "},
         0,
         {Replace(u"mot", TSpellRunChoice::ReplaceAll)},
         {"mott"},
         u"mot, mot et mot. ",
         3},
        {"ignore all asks once",
         {u"mott, mott et mott. "},
         0,
         {IgnoreAll},
         {"mott"},
         u"mott, mott et mott. ",
         0},
        {"a repeated word replaced by nothing goes with its space",
         {u"Il voit le le chat. "},
         0,
         {Replace(u"")},
         {"2:le"},
         u"Il voit le chat. ",
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetFrench(c.Text, c.Caret);
        // Each case has exactly as many answers as expected questions, so one question too many
        // gets the default answer and fails the check on Stopped below.
        Script.Reset(c.Answers);
        const TSpellRunResult result = Run();
        EXPECT_EQ(Script.Asked, c.Asked);
        EXPECT_EQ(Text(), c.After);
        // The count is of places changed, not of answers given: one "replace all" over three
        // occurrences of "mott" counts 3.
        EXPECT_EQ(result.Replacements, c.Replacements);
        EXPECT_FALSE(result.Stopped);
        ASSERT_EQ(Script.Closing.size(), 1u);
        // The message has two lines separated by a carriage return, and it is shown even when
        // nothing was replaced, with a count of 0.
        EXPECT_EQ(Script.Closing[0], "Vérification orthographique terminée.\r" +
                                         std::to_string(c.Replacements) + " changement(s) effectué(s).");
    }
}

TEST_F(TSpellRunTest, OneUndoTakesBackEveryReplacementOfTheRun)
{
    // The first text has both replacements in one paragraph; the second spreads them over two and
    // includes the removal of a doubled word, so the single undo step must hold across paragraphs.
    const std::vector<std::u16string> cases[] = {
        {u"Un tecxte et un mott. "},
        {u"Il voit le le chat. ", u"Un tecxte. "},
    };
    for (const std::vector<std::u16string>& text : cases) {
        SetFrench(text);
        // Joined with "|" in the same way as Text(), so the two can be compared directly.
        std::u16string before;
        for (size_t i = 0; i < text.size(); ++i)
            before += (i ? u"|" : u"") + text[i];
        // The paragraph count tells the two texts apart. In the second, the doubled "le" is met
        // before "tecxte", hence the empty replacement first.
        if (text.size() == 2)
            Script.Reset({Replace(u""), Replace(u"texte")});
        else
            Script.Reset({Replace(u"texte"), Replace(u"mot")});
        EXPECT_EQ(Run().Replacements, 2);
        // Makes sure the run did change the text; otherwise the comparison after the undo would
        // pass without proving anything.
        EXPECT_NE(Text(), before);
        // One call has to undo both replacements; a step per replacement would leave the first one
        // in place.
        editing::UndoLast(*Doc);
        EXPECT_EQ(Text(), before);
    }
}

TEST_F(TSpellRunTest, StoppingLeavesTheWordSelectedAndSaysNothing)
{
    SetFrench({u"Un tecxte et un mott. "});
    // The second answer is a default one, which stops the run at "mott". The replacement already
    // made stays in the text and in the count.
    Script.Reset({Replace(u"texte"), TSpellRunAnswer{}});
    const TSpellRunResult result = Run();
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(result.Replacements, 1);
    EXPECT_TRUE(Script.Closing.empty());
    EXPECT_EQ(Text(), u"Un texte et un mott. ");
    ASSERT_TRUE(Doc->Select().HasSelection());
    // "mott" stood at 16 to 20 before the run. Replacing "tecxte" by the shorter "texte" moved it
    // back by one, so the selection must be 15 to 19.
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Offset, 15);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).End.Offset, 19);
}

TEST_F(TSpellRunTest, AFailingQuestionLeavesNoRunGoingOn)
{
    SetFrench({u"Un tecxte. "});
    // Set without a Reset, which would clear it again.
    Script.Throw = true;
    EXPECT_THROW(Run(), std::runtime_error);
    // The exception passes through the run to the caller, and the mark of an active run must be
    // gone by then, or the next run could not begin.
    EXPECT_FALSE(SpellRunActive());
    // Reset also switches Throw off, which lets the second run ask its question.
    Script.Reset({Ignore});
    (void)Run();
    EXPECT_EQ(Script.Asked, std::vector<std::string>{"tecxte"}) << "a new run starts";
}

TEST_F(TSpellRunTest, AddedWordsAskForTheirCapitalsOnlyWhenTheyHaveSome)
{
    struct TCase {
        const char* Word;
        // 0 keeps the preselected option; 1 says that the word is written in lower case.
        int32_t Choice;
        std::vector<int32_t> Asked;
        const char16_t* NowCorrect;
        const char16_t* StillWrong;
    };
    // Added words stay in the one manager through the loop, so each case invents its own.
    // "Zorglubie" keeps option 2: the form in capitals is accepted and the lower-case one stays
    // wrong. "Zorglubo" with option 1 is accepted in lower case as well. "iZorglub" has capitals
    // that fit none of the forms, so it is added as written, without a question.
    const TCase cases[] = {
        {"Zorglubie", 0, {2}, u"ZORGLUBIE", u"zorglubie"},
        {"Zorglubo", 1, {2}, u"zorglubo", nullptr},
        {"zorglubu", 0, {}, u"Zorglubu", nullptr},
        {"iZorglub", 0, {}, u"iZorglub", u"izorglub"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Word);
        SetFrench({u"Un " + host::Utf8ToUtf16(c.Word) + u" ici. "});
        Script.Reset({AddWord}, c.Choice);
        (void)Run();
        EXPECT_EQ(Script.CaseOptions, c.Asked);
        TSpellchecker* checker = Manager.GetChecker(model::LanguageIdOf(1036), true);
        ASSERT_NE(checker, nullptr);
        // Anything but Wrong is accepted here, so the test does not depend on which other verdict
        // the checker gives for an added word.
        EXPECT_NE(checker->CheckWord(c.NowCorrect, false, nullptr, model::LanguageIdOf(1036)),
                  CheckResult::Wrong);
        if (c.StillWrong) {
            EXPECT_EQ(checker->CheckWord(c.StillWrong, false, nullptr, model::LanguageIdOf(1036)),
                      CheckResult::Wrong);
        }
    }
}

// Needs no dictionary and no fixture, because the question is worked out from the word and its
// language alone.
TEST(SpellCaseSchemeTest, FormsOfAWordWithCapitals)
{
    struct TCase {
        std::u16string Word;
        uint32_t Language;
        // 1 is lower case, 2 an initial capital, 3 all capitals; 0 means that there is nothing to
        // ask, and then the three forms are empty.
        int32_t Preselected;
        std::u16string Lower, Initial, Capitals;
    };
    // Single letters and mixed forms such as "iPhone" give no question. "Jean-pierre" starts with
    // a capital and gets option 2, though its initial form capitalizes the second part too. The
    // same "L'homme" becomes "L'Homme" in French (1036) but keeps its small h in German (1031), so
    // the apostrophe divides a word in some languages and not in others.
    const TCase cases[] = {
        {u"Paris", 1036, 2, u"paris", u"Paris", u"PARIS"},
        {u"paris", 1036, 0, {}, {}, {}},
        {u"x", 1036, 0, {}, {}, {}},
        {u"X", 1036, 0, {}, {}, {}},
        {u"iPhone", 1033, 0, {}, {}, {}},
        {u"ÉCOLE", 1036, 3, u"école", u"École", u"ÉCOLE"},
        {u"Jean-pierre", 1036, 2, u"jean-pierre", u"Jean-Pierre", u"JEAN-PIERRE"},
        {u"L'homme", 1036, 2, u"l'homme", u"L'Homme", u"L'HOMME"},
        {u"L'homme", 1031, 2, u"l'homme", u"L'homme", u"L'HOMME"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(host::Utf16ToUtf8(c.Word));
        const TCaseSchemeQuestion question = CaseSchemeFor(c.Word, model::LanguageIdOf(c.Language));
        EXPECT_EQ(question.Preselected, c.Preselected);
        EXPECT_EQ(question.Lower, c.Lower);
        EXPECT_EQ(question.Initial, c.Initial);
        EXPECT_EQ(question.Capitals, c.Capitals);
    }
}

TEST_F(TSpellRunTest, AnAddedReplacementIsKnownAndPutInTheWordsPlace)
{
    SetFrench({u"Un tecxte ici. "});
    // The word added is the replacement, not the misspelling: the capitals question below comes
    // from "Zorglubia", as "tecxte" has no capital to ask about.
    Script.Reset({TSpellRunAnswer{TSpellRunChoice::AddReplacement, u"Zorglubia", -1}}, 0);
    EXPECT_EQ(Run().Replacements, 1);
    EXPECT_EQ(Text(), u"Un Zorglubia ici. ");
    EXPECT_EQ(Script.CaseOptions, std::vector<int32_t>{2});
    TSpellchecker* checker = Manager.GetChecker(model::LanguageIdOf(1036), true);
    ASSERT_NE(checker, nullptr);
    EXPECT_NE(checker->CheckWord(u"Zorglubia", false, nullptr, model::LanguageIdOf(1036)),
              CheckResult::Wrong);
}

// With a selection, its words come first; the rest of the document only when the user agrees,
// from the selection's end round to its start, each word asked once.
TEST_F(TSpellRunTest, ASelectionIsCheckedFirstThenTheRestOnRequest)
{
    struct TCase {
        const char* Name;
        int32_t From, To; ///< the selection, in the first paragraph
        std::vector<TSpellRunAnswer> Answers;
        bool Continue;
        std::vector<std::string> Asked;
        std::u16string After;
    };
    // Offsets 13 to 21 hold "un mott.", so "mott" comes first and the rest follows as "chatt",
    // then "tecxte". Offsets 5 to 15 begin inside "tecxte" (3 to 9): the whole word is asked with
    // the selection and must not return when the run comes round to the start. In the last case
    // "texte" is one letter shorter, so "mott" and the selection's end both move back by one and
    // the word still belongs to the selection.
    const TCase cases[] = {
        {"the selection alone", 13, 21, {Ignore}, false, {"mott"}, u"Un tecxte et un mott. |Le chatt dort. "},
        {"then the rest, wrapping",
         13,
         21,
         {Ignore, Ignore, Ignore},
         true,
         {"mott", "chatt", "tecxte"},
         u"Un tecxte et un mott. |Le chatt dort. "},
        {"a word cut by the selection is asked once",
         5,
         15,
         {Ignore, Ignore, Ignore},
         true,
         {"tecxte", "mott", "chatt"},
         u"Un tecxte et un mott. |Le chatt dort. "},
        {"a replacement moves the selection's end",
         3,
         20,
         {Replace(u"texte"), Replace(u"mot"), Ignore},
         true,
         {"tecxte", "mott", "chatt"},
         u"Un texte et un mot. |Le chatt dort. "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetFrench({u"Un tecxte et un mott. ", u"Le chatt dort. "});
        Doc->Select().SetSelection(0, c.From, 0, c.To, 0);
        Script.Reset(c.Answers);
        // Has to follow Reset, which sets it to false.
        Script.ContinueAnswer = c.Continue;
        const TSpellRunResult result = Run();
        EXPECT_FALSE(result.Stopped);
        EXPECT_EQ(Script.Asked, c.Asked);
        // The question is put once whatever the answer is; refusing it ends the run normally, with
        // its closing message.
        EXPECT_EQ(Script.Questions.size(), 1u);
        EXPECT_EQ(Text(), c.After);
        EXPECT_EQ(Script.Closing.size(), 1u);
    }
    // Nothing is left when the selection holds the whole document.
    SetFrench({u"Un tecxte. "});
    // The paragraph is 11 characters long, its final space included, so this selection leaves
    // nothing to offer.
    Doc->Select().SetSelection(0, 0, 0, 11, 0);
    Script.Reset({Ignore});
    (void)Run();
    EXPECT_TRUE(Script.Questions.empty());
}

// The check of one selected word never offers the rest of the document.
TEST_F(TSpellRunTest, ASingleWordCheckStopsWithTheWord)
{
    SetFrench({u"Un tecxte et un mott. "});
    Doc->Select().SetSelection(0, 3, 0, 9, 0);
    Script.Reset({Ignore});
    // Were the question put, the run would go on to "mott"; the expected list of a single word
    // shows that it does not.
    Script.ContinueAnswer = true;
    const TSpellRunResult result = RunSpellCheck(Manager, *Doc, Script, true);
    EXPECT_FALSE(result.Stopped);
    EXPECT_EQ(Script.Asked, std::vector<std::string>{"tecxte"});
    EXPECT_TRUE(Script.Questions.empty());
}

// The main text and the notes come first; the headers and footers, headers before footers, only
// when the user wants them, and the header or footer being edited is checked first on its own. The
// view edits the header or footer whose word it shows, and afterwards goes back to where the run
// began: the text, or the header being edited.
TEST_F(TSpellRunTest, HeadersAndFootersAreCheckedAfterTheBodyOnRequest)
{
    // Adds a paragraph to the headers and footers story, its text enclosed in a container field,
    // and enters that field in the first section's slot. The new paragraph shifts numbers and
    // positions, so these and the section ranges are brought up to date before the section is
    // looked up.
    auto addContainer = [&](int slot, std::u16string_view text) {
        model::TField* container = model::NewFieldOfKind(*Doc, model::ObjectKind::Container);
        model::TPar& par = model::AddParagraph(*Doc, model::TStory::HeadersFooters);
        model::TParBuilder(par)
            .Open(*container)
            .Attr(model::CharAttr::Language, 1036)
            .Text(text)
            .End()
            .Close(*container);
        Doc->RenumberParagraphs(0);
        editing::MarkFieldPositionsStale(*Doc);
        Doc->Sections().UpdateSectionRanges();
        Doc->Sections().SectionOfParagraph(0)->HeadersFooters[size_t(slot)] = container;
        return container;
    };
    enum TEdited { None, Header, Footer };
    struct TCase {
        const char* Name;
        bool InHeader; ///< the caret in the header being edited
        bool Continue;
        std::vector<std::string> Asked;
        // One entry per asked word, taken at the moment of the question.
        std::vector<TEdited> EditedWhenAsked;
        TEdited EditedAfter;
        const char16_t* Question;
    };
    // The body case still expects the question, because the headers have text; it is refused. In
    // the last case the run begins in the header and its question concerns the other headers and
    // footers, so the body's "tecxte" and "notte" are not asked at all.
    const TCase cases[] = {
        {"body only", false, false, {"tecxte", "notte"}, {None, None}, None, HeadersFootersQuestion},
        {"then headers before footers",
         false,
         true,
         {"tecxte", "notte", "chatt", "mott"},
         {None, None, Header, Footer},
         None,
         HeadersFootersQuestion},
        {"the edited header, then the others",
         true,
         true,
         {"chatt", "mott"},
         {Header, Footer},
         Header,
         OtherHeadersFootersQuestion},
    };
    // The main text comes first in the document, so removing from the end leaves just its
    // paragraphs. The slots are emptied as well, since they point to containers that went with the
    // removed paragraphs.
    auto clearOtherStories = [&] {
        while (Doc->ParagraphCount() > Doc->StoryParagraphCount(model::TStory::Main))
            (void)Doc->RemoveParagraph(Doc->ParagraphCount() - 1);
        Doc->Sections().UpdateSectionRanges();
        Doc->Sections().SectionOfParagraph(0)->HeadersFooters = {};
        editing::MarkFieldPositionsStale(*Doc);
        // The pages are laid out again with the new headers and footers.
        layout::DiscardLayout(*Doc);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Takes away the note, header and footer of the previous case, which SetFrench does not
        // deal with.
        clearOtherStories();
        SetFrench({u"Un tecxte. "});
        model::TPar& note = model::AddParagraph(*Doc, model::TStory::Footnotes);
        model::TParBuilder(note).Attr(model::CharAttr::Language, 1036).Text(u"Une notte. ").End();
        // The footer comes first in its story: the walk still takes the header first.
        model::TField* footer = addContainer(model::HeaderFooterSlot::RightFooter, u"Un mott. ");
        model::TField* header = addContainer(model::HeaderFooterSlot::RightHeader, u"Le chatt. ");
        if (c.InHeader) {
            // The container is opened for editing before the caret is put at its start, so the run
            // finds the caret in the header being edited.
            editing::SetEditedContainer(*Doc, header);
            const model::TDocRange range = editing::GetFieldRange(*Doc, *header);
            SetCaret(range.Start.Paragraph, range.Start.Offset);
        }
        auto edited = [&] {
            const model::TField* container = editing::EditedContainer(*Doc);
            return container == header ? Header : container == footer ? Footer : None;
        };
        std::vector<TEdited> editedWhenAsked;
        // Four answers are enough for the longest case: two words in the body and notes, one in
        // the header and one in the footer.
        Script.Reset(std::vector<TSpellRunAnswer>(4, Ignore));
        // Captures locals of this loop by reference, which is why it is removed as soon as the run
        // returns.
        Script.OnAsk = [&] {
            editedWhenAsked.push_back(edited());
            // The word shown is the selection, inside the header or footer being edited.
            if (editedWhenAsked.back() != None) {
                const model::TDocRange range = editing::EditedHeaderFooterRange(*Doc);
                model::TDocRange selected;
                Doc->Select().Ranges().GetSpan(selected);
                EXPECT_TRUE(range.Start.Paragraph <= selected.Start.Paragraph &&
                            selected.End.Paragraph <= range.End.Paragraph);
                // An empty selection would also lie inside the range, so the offsets must differ
                // as well.
                EXPECT_NE(selected.Start.Offset, selected.End.Offset);
            }
        };
        Script.ContinueAnswer = c.Continue;
        const TSpellRunResult result = Run();
        Script.OnAsk = nullptr;
        // Read before the editing is ended below, which would hide where the run left the view.
        EXPECT_EQ(edited(), c.EditedAfter);
        // The caret must agree with the edited container: in the headers and footers story when
        // one is still edited, outside it otherwise.
        EXPECT_EQ(Doc->StoryOfParagraph(Doc->Select().Caret.Paragraph) == model::TStory::HeadersFooters,
                  c.EditedAfter != None);
        // Ends the editing before the next case removes the container.
        editing::SetEditedContainer(*Doc, nullptr);
        EXPECT_FALSE(result.Stopped);
        EXPECT_EQ(Script.Asked, c.Asked);
        EXPECT_EQ(editedWhenAsked, c.EditedWhenAsked);
        EXPECT_EQ(Script.Questions, std::vector<std::string>{host::Utf16ToUtf8(c.Question)});
        EXPECT_EQ(Script.Closing.size(), 1u);
    }
    // Without text in any header or footer nothing is asked.
    clearOtherStories();
    // The header added next holds a lone space, which does not count as text to check.
    SetFrench({u"Un tecxte. "});
    (void)addContainer(model::HeaderFooterSlot::RightHeader, u" ");
    Script.Reset({Ignore});
    (void)Run();
    EXPECT_TRUE(Script.Questions.empty());
}

// Stopped on a footer's word, the run leaves that footer edited with the word selected.
TEST_F(TSpellRunTest, StoppedInAFooterTheFooterStaysEdited)
{
    // The body has no misspelling, so the first word asked about is the footer's.
    SetFrench({u"Un texte. "});
    model::TField* container = model::NewFieldOfKind(*Doc, model::ObjectKind::Container);
    model::TPar& par = model::AddParagraph(*Doc, model::TStory::HeadersFooters);
    model::TParBuilder(par)
        .Open(*container)
        .Attr(model::CharAttr::Language, 1036)
        .Text(u"Un mott. ")
        .End()
        .Close(*container);
    Doc->RenumberParagraphs(0);
    editing::MarkFieldPositionsStale(*Doc);
    Doc->Sections().UpdateSectionRanges();
    Doc->Sections().SectionOfParagraph(0)->HeadersFooters[size_t(model::HeaderFooterSlot::RightFooter)] =
        container;
    // The default answer stops the run at its first word.
    Script.Reset({TSpellRunAnswer{}});
    // Without this agreement the run would end after the body and not reach the footer.
    Script.ContinueAnswer = true;
    const TSpellRunResult result = Run();
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(Script.Asked, std::vector<std::string>{"mott"});
    EXPECT_EQ(editing::EditedContainer(*Doc), container);
    model::TDocRange selected;
    Doc->Select().Ranges().GetSpan(selected);
    EXPECT_EQ(Doc->GetRangeText(selected, 0), u"mott");
    editing::SetEditedContainer(*Doc, nullptr);
}

// Text of unspecified language is passed over and said so; when the run meets nothing else, the
// user gives the text a language and the run starts again.
TEST_F(TSpellRunTest, TextWithoutLanguageIsPassedOverOrGivenOne)
{
    struct TCase {
        const char* Name;
        // 1024 stands for text of unspecified language, 1036 for French.
        std::vector<uint32_t> Languages; ///< per paragraph
        uint32_t Chosen;                 ///< 0: the question is cancelled
        size_t LanguageQuestions;
        std::vector<std::string> Asked;
        bool Notice; ///< the closing message tells about the text passed over
    };
    // In the first case one paragraph is French, so the run has something to check: no language is
    // asked for, although the script holds one, and the closing message mentions the text passed
    // over. In the second nothing can be checked at first; once French is chosen the run starts
    // again and meets both words, with nothing left to mention.
    const TCase cases[] = {
        {"some text without language", {1036, 1024}, 1036, 0, {"tecxte"}, true},
        {"all of it, given French", {1024, 1024}, 1036, 1, {"tecxte", "mott"}, false},
        {"all of it, question cancelled", {1024, 1024}, 0, 1, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetFrench({u"Un tecxte. ", u"Un mott. "});
        for (int32_t p = 0; p < 2; ++p) {
            model::TPar& par = *Doc->Paragraph(p);
            // The text is copied out before the content is deleted, as the rebuilding needs it.
            const std::u16string text = Text(p);
            (void)par.DeleteContent(0, par.Content().Size());
            model::TParBuilder(par)
                .Attr(model::CharAttr::Language, int32_t(c.Languages[size_t(p)]))
                .Text(text)
                .End();
        }
        Script.Reset({Ignore, Ignore});
        Script.ChosenLanguage = c.Chosen;
        (void)Run();
        EXPECT_EQ(Script.LanguageQuestions.size(), c.LanguageQuestions);
        EXPECT_EQ(Script.Asked, c.Asked);
        // A cancelled language question ends the run without a closing message, so there is
        // nothing further to compare.
        if (c.Chosen == 0 && c.LanguageQuestions == 1) {
            EXPECT_TRUE(Script.Closing.empty());
            continue;
        }
        ASSERT_EQ(Script.Closing.size(), 1u);
        EXPECT_EQ(Script.Closing[0].find("Attention !") != std::string::npos, c.Notice) << Script.Closing[0];
    }
}

// "Ajouter au dictionnaire" of the spelling menu asks the capitals of a word as the run does; a
// cancelled question adds nothing.
TEST(SpellingMenuTest, AddingAWordAsksItsCapitals)
{
    TTempFolder folder;
    if (!language::test::AddFrenchEngine(folder))
        GTEST_SKIP() << "the French dictionary is not installed";
    auto owned = std::make_unique<TSpellcheckManager>(folder.Path16());
    owned->PinOptions(0x1F0 | 0x20);
    owned->EnumerateCheckers();
    // The reference is taken before ownership moves to SetSpellcheckManager, and it holds until
    // the manager is replaced by null at the end of the test.
    TSpellcheckManager& manager = *owned;
    SetSpellcheckManager(std::move(owned));
    std::vector<int32_t> asked;
    int32_t answer = 0; // 0 cancels
    // Holds references to the two locals, so the loop can change the answer and read the record
    // without installing new dialogs for each case.
    struct TCaseDialogs final : TSpellingDialogs {
        TCaseDialogs(std::vector<int32_t>& asked, int32_t& answer) : Asked(asked), Answer(answer) {}
        bool OffersDictionaryEditing() override { return false; }
        bool EditPersonalDictionary(TSpellchecker&, size_t) override { return false; }
        bool AskWordCase(const TCaseSchemeQuestion& question, int32_t& choice) override
        {
            Asked.push_back(question.Preselected);
            choice = Answer;
            // The choice is written even for 0, but the false returned with it is what cancels the
            // question.
            return Answer != 0;
        }
        std::vector<int32_t>& Asked;
        int32_t& Answer;
    } dialogs(asked, answer);
    language::Services().Install(&dialogs);
    struct TCase {
        const char* Name;
        std::u16string Word;
        int32_t Answer;
        std::vector<int32_t> Asked;
        bool Added;
        const char16_t* NowCorrect;
        const char16_t* StillWrong;
    };
    // The cancelled word stays wrong and the call reports that nothing was added. The last case
    // carries the answer 2, which goes unused because a word in lower case raises no question.
    const TCase cases[] = {
        {"cancelled", u"Zorglubia", 0, {2}, false, nullptr, u"Zorglubia"},
        {"an initial capital", u"Zorglubie", 2, {2}, true, u"ZORGLUBIE", u"zorglubie"},
        {"told it is lower case", u"Zorglubo", 1, {2}, true, u"zorglubo", nullptr},
        {"a word in lower case asks nothing", u"zorglubu", 2, {}, true, u"Zorglubu", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        asked.clear();
        answer = c.Answer;
        // Filled in by hand, as if the menu had been opened on a misspelt French word that has a
        // checker.
        TSpellingWord word;
        word.Text = c.Word;
        word.Language = model::LanguageIdOf(1036);
        word.HasChecker = true;
        word.Misspelt = true;
        EXPECT_EQ(AddToDictionary(word, -1), c.Added);
        EXPECT_EQ(asked, c.Asked);
        TSpellchecker* checker = manager.GetChecker(model::LanguageIdOf(1036), true);
        ASSERT_NE(checker, nullptr);
        if (c.NowCorrect) {
            // Stricter than in the run's tests: the verdict has to be Correct, not merely
            // something other than Wrong.
            EXPECT_EQ(checker->CheckWord(c.NowCorrect, false, nullptr, model::LanguageIdOf(1036)),
                      CheckResult::Correct);
        }
        if (c.StillWrong) {
            EXPECT_EQ(checker->CheckWord(c.StillWrong, false, nullptr, model::LanguageIdOf(1036)),
                      CheckResult::Wrong);
        }
    }
    // The dialogs are a local of this test and the services outlive it, so they are withdrawn
    // before it returns.
    language::Services().Uninstall(&dialogs);
    SetSpellcheckManager(nullptr);
}

// "Tout remplacer" teaches autocorrection the pair while its option ("Utiliser les suggestions du
// vérificateur orthographique") is ticked: typed again, the misspelling is corrected. The run shows
// its progress on the status bar.
TEST_F(TSpellRunTest, ReplaceAllTeachesAutocorrectionWhenItsOptionIsTicked)
{
    struct TCase {
        const char* Name;
        uint32_t Switches;
        bool Learnt;
    };
    // 0x1BFF has the bit 0x0400 clear, so the two cases differ in that one switch.
    const TCase cases[] = {
        {"ticked", 0x1BFF | 0x0400u, true},
        {"unticked", 0x1BFF, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Made anew for each case, so a pair learnt in the ticked case cannot carry over to the
        // unticked one.
        language::test::TFakeAutocorrect autocorrect;
        autocorrect.Flags = c.Switches;
        SetFrench({u"mott, mott et mott. "});
        Script.Reset({Replace(u"mot", TSpellRunChoice::ReplaceAll)});
        // The texts accumulate from run to run, so the list is emptied before the one expected
        // entry is compared.
        MainWindow.Progress.clear();
        const TSpellRunResult result = Run();
        EXPECT_EQ(result.Replacements, 3);
        // A known misspelling gives an index from 0 up; a negative result means that the pair was
        // not learnt.
        EXPECT_EQ(autocorrect.Options().FindReplacement(u"mott") >= 0, c.Learnt);
        EXPECT_EQ(MainWindow.Progress, std::vector<std::u16string>{SpellRunProgressText});
        EXPECT_EQ(MainWindow.OpenProgress, 0);
        EXPECT_TRUE(MainWindow.Filled);
        EXPECT_EQ(MainWindow.Position, 1);
        // Typed again.
        SetFrench({u""});
        // Characters go in one at a time, and autocorrection is called after a space, when the
        // word before it is complete.
        for (char16_t ch : std::u16string_view(u"un mott ")) {
            Type(std::u16string_view(&ch, 1));
            if (ch == u' ')
                (void)AutocorrectTyped(*Doc, ch);
        }
        // "un" becomes "Un" in both cases, so autocorrection is at work in the unticked one too;
        // what is missing there is the learnt pair, and "mott" stays.
        EXPECT_EQ(host::Utf16ToUtf8(Text()), c.Learnt ? "Un mot " : "Un mott ");
    }
    // A stopped run leaves the bar unfilled.
    SetFrench({u"Un tecxte. "});
    // With no answers at all, the first word asked gets the default answer and the run stops.
    Script.Reset({});
    MainWindow.Progress.clear();
    EXPECT_TRUE(Run().Stopped);
    // The progress must be closed after a stop too; the bar not being filled is the difference
    // from a finished run.
    EXPECT_EQ(MainWindow.OpenProgress, 0);
    EXPECT_FALSE(MainWindow.Filled);
}

// Words of a language no checker serves stop the run once per language: the word is selected and,
// when no dictionary is left to offer, the warning names the language.
TEST_F(TSpellRunTest, ALanguageWithoutCheckerIsReportedOnce)
{
    SetFrench({u"Un tecxte. "});
    model::TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    // One paragraph in two languages: French up to the first space after "tecxte", then 1041,
    // Japanese, for two words, so that a report per word could be told from a report per language.
    model::TParBuilder(par)
        .Attr(model::CharAttr::Language, 1036)
        .Text(u"Un tecxte ")
        .Attr(model::CharAttr::Language, 1041)
        .Text(u"konnichiwa sayonara ")
        .End();
    SetCaret(0, 0);
    Script.Reset({Ignore});
    const TSpellRunResult result = Run();
    // The missing checker interrupts the run but does not count as the user stopping it.
    EXPECT_FALSE(result.Stopped);
    // The words without a checker do not go through Ask, so a single answer is enough.
    EXPECT_EQ(Script.Asked, std::vector<std::string>{"tecxte"});
    ASSERT_EQ(Script.NoChecker.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message and leaves out the language's name after it.
    EXPECT_EQ(Script.NoChecker[0].rfind("1041:Aucun vérificateur orthographique n'est installé pour cette "
                                        "langue : ",
                                        0),
              0u)
        << Script.NoChecker[0];
}
