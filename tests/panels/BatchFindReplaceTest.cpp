/*
 * Tests batches of saved searches: how they are stored and edited, how they run over documents,
 * and how a saved search moves to and from the search window's state. A batch is one line holding
 * its name and then the names of its searches, separated by single bars; a double bar separates
 * batches in a stored value. RunBatch looks the names up among the saved searches, checks them
 * all, then applies them in order, each working on the text left by the one before. It reports
 * through the prompts object, which these tests replace with one that records.
 */
#include "../editing/EditingTestSupport.h"

#include "panels/search/BatchFindReplace.h"
#include "editing/search/DocumentSearch.h"
#include "panels/search/FindReplaceState.h"

#include "editing/Undo.h"
#include "model/TDoc.h"
#include "platform/Services.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "model/TDoc.h"

using namespace panels::search;
using namespace editing::search;

namespace {

// Stands in for the dialogs: it agrees to every wrap question and counts it, and keeps each
// message so that tests can compare the texts.
class TBatchPrompts : public TSearchPrompts {
public:
    int WrapQuestions = 0;
    std::vector<std::u16string> Shown;
    bool AskWrapAround(bool) override
    {
        ++WrapQuestions;
        return true;
    }
    void ShowInformation(std::u16string_view text) override { Shown.emplace_back(text); }
};

TSavedSearch BatchSaved(std::u16string name, std::u16string find, std::u16string replace, uint8_t flags = 0)
{
    TSavedSearch s;
    s.Name = std::move(name);
    s.FindText = std::move(find);
    s.ReplaceText = std::move(replace);
    s.Flags = flags;
    // Options are marked as shown because a search captured with hidden options has no
    // replacement.
    s.OptionsShown = true;
    return s;
}

class TBatchRunTest : public editing::TEditingFixture {
protected:
    TBatchPrompts Prompts;
    TFindReplaceState State;
    // The order in a batch matters. "double" swaps b and l, so on the texts below it finds
    // something only after "noir" has written "blanc", which then becomes "lbanc". "cassée" names
    // a third group although its pattern has none, so its replacement is invalid.
    std::vector<TSavedSearch> Searches = {
        BatchSaved(u"chat", u"chat", u"chien", FindFlag::WholeWords),
        BatchSaved(u"noir", u"noir", u"blanc"),
        BatchSaved(u"double", u"(b)(l)", u"\\2\\1", FindFlag::Wildcards),
        BatchSaved(u"cassée", u"chat", u"\\3", FindFlag::Wildcards),
    };

    /// Runs with a second document made of `other`; the texts of the main document and the
    /// other one afterwards.
    std::unique_ptr<model::TDoc> MakeOther(const std::vector<std::u16string>& paragraphs)
    {
        auto other = std::make_unique<model::TDoc>(model::TDocKind::WithWindow);
        // SetText works on the fixture's current document, so Doc points to the new one for a
        // moment and is then put back. The caller owns the result and must keep it alive through
        // the run.
        model::TDoc* main = Doc;
        Doc = other.get();
        SetText(paragraphs);
        Doc = main;
        return other;
    }
    // Borrows Doc in the same way to read another document. Paragraphs come back joined by a bar.
    std::u16string TextOf(model::TDoc& doc)
    {
        model::TDoc* main = Doc;
        Doc = &doc;
        std::u16string text = Text();
        Doc = main;
        return text;
    }
};

} // namespace

// Reading keeps what it can and clears Whole as soon as something had to be dropped: a line
// without a name, an empty search name or a second batch whose name differs only in case. The
// first of two equal names wins. Sorting alone leaves Whole true, as nothing is lost.
TEST(BatchLines, StoredValuesAndNames)
{
    struct TCase {
        const char* Name;
        std::u16string Value;
        std::vector<std::u16string> Lines;
        bool Whole;
    } cases[] = {
        {"a batch and one without search", u"A|x||B", {u"A|x", u"B"}, true},
        {"sorted, case ignored", u"b|s||A|t|u", {u"A|t|u", u"b|s"}, true},
        // "|||" splits after its first two bars: the second line has no name.
        {"three bars", u"A|x|||y", {u"A|x"}, false},
        {"a trailing bar", u"B||A|x|", {u"A|x", u"B"}, false},
        {"a line without a name", u"|x||B", {u"B"}, false},
        {"the same name twice", u"A|x||a|y", {u"A|x"}, false},
        {"empty", u"", {}, true},
    };
    for (const TCase& c : cases) {
        const TBatchListRead read = ReadBatchList(c.Value);
        EXPECT_EQ(read.Lines, c.Lines) << c.Name;
        EXPECT_EQ(read.Whole, c.Whole) << c.Name;
        // What was read is already sorted and sound, so writing and reading it once more must
        // change nothing, even for a damaged value.
        EXPECT_EQ(ReadBatchList(WriteBatchList(read.Lines)).Lines, read.Lines) << c.Name;
    }
    EXPECT_EQ(BatchNameOf(u"lot|a|b"), u"lot");
    EXPECT_EQ(BatchSearchNames(u"lot|a|b"), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_TRUE(BatchSearchNames(u"lot").empty());
}

TEST(BatchLines, NameChecks)
{
    const std::vector<std::u16string> lines = {u"Alpha|x", u"Beta"};
    struct TCase {
        const char* Name;
        std::u16string Text;
        std::optional<size_t> Renamed;
        std::string Fault;
    } cases[] = {
        {"empty", u"  ", std::nullopt, "Cette valeur ne peut pas être vide"},
        {"a bar", u"a|b", std::nullopt, "'|' n'est pas autorisé."},
        {"another batch in capitals", u"BETA", std::nullopt,
         "Ce nom est déjà utilisé pour une recherche par lots."},
        {"own name in capitals on rename", u"ALPHA", size_t(0), ""},
        {"another's name on rename", u"beta", size_t(0),
         "Ce nom est déjà utilisé pour une recherche par lots."},
        {"new", u"Gamma", std::nullopt, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BatchNameFault(lines, c.Text, c.Renamed), c.Fault) << c.Name;
}

TEST(BatchLines, TheDialogsWorkingList)
{
    TBatchEditor editor({u"lot|a|b|c"});
    std::string fault;
    // The copy takes the searches of the current batch and goes to its sorted place, before "lot",
    // where it becomes the current one.
    EXPECT_TRUE(editor.Duplicate(u"copie", &fault));
    EXPECT_EQ(editor.Lines(), (std::vector<std::u16string>{u"copie|a|b|c", u"lot|a|b|c"}));
    EXPECT_EQ(editor.Current(), std::optional<size_t>(0));
    editor.SelectSearch(2);
    editor.RemoveSearch(); // the last: the one before becomes selected
    EXPECT_EQ(editor.SelectedSearch(), 1);
    // Moves "b" ahead of "a", and the selection follows it from 1 to 0.
    editor.MoveSearch(-1);
    EXPECT_EQ(editor.Lines()[0], u"copie|b|a");
    EXPECT_EQ(editor.SelectedSearch(), 0);
    // Removes "b" and then "a". With no search left the selection is -1, and the line is just the
    // name without a bar.
    editor.RemoveSearch();
    editor.RemoveSearch();
    EXPECT_EQ(editor.Lines()[0], u"copie");
    EXPECT_EQ(editor.SelectedSearch(), -1);
    const std::vector<TSavedSearch> searches = {BatchSaved(u"a", u"x", u""), BatchSaved(u"b", u"y", u"")};
    // The check reports the first problem only: "lot" also lacks its search "c", but the empty
    // batch stands before it.
    const TBatchProblem empty = CheckBatchList(editor.Lines(), searches);
    EXPECT_EQ(empty.Kind, TBatchProblem::TKind::NoSearch);
    EXPECT_EQ(empty.Message, BatchWithoutSearchMessage);
    editor.AddSearch(u"b");
    // A batch may take its own name in other capitals. The refused name below leaves the list as
    // it was.
    EXPECT_TRUE(editor.Rename(u"COPIE", &fault)) << fault;
    EXPECT_FALSE(editor.Rename(u"LOT", &fault));
    EXPECT_EQ(fault, "Ce nom est déjà utilisé pour une recherche par lots.");
    EXPECT_EQ(editor.Lines(), (std::vector<std::u16string>{u"COPIE|b", u"lot|a|b|c"}));
    const TBatchProblem missing = CheckBatchList(editor.Lines(), searches);
    EXPECT_EQ(missing.Kind, TBatchProblem::TKind::MissingSearch);
    EXPECT_EQ(missing.Line, 1u);
    EXPECT_EQ(missing.Entry, 2u);
    EXPECT_EQ(missing.Message, u"Aucune recherche enregistrée n'a pour nom 'c'.");
    editor.Select(1);
    // Deleting the last line selects the one before it; deleting the only line leaves nothing
    // selected.
    editor.Delete();
    EXPECT_EQ(editor.Current(), std::optional<size_t>(0));
    editor.Delete();
    EXPECT_EQ(editor.Current(), std::nullopt);
    EXPECT_TRUE(editor.Lines().empty());
}

// Each document gets the whole batch as a single undo step, so one UndoLast per document takes
// back all three searches and returns the undo index to where it was.
TEST_F(TBatchRunTest, TwoDocumentsOneUndoStepEach)
{
    SetText({u"un chat noir", u"le chat"});
    std::unique_ptr<model::TDoc> other = MakeOther({u"chat noir", u"noir"});
    const int32_t mainBefore = Doc->UndoIndex;
    const int32_t otherBefore = other->UndoIndex;
    const TBatchRun run = RunBatch(u"lot|chat|noir|double", Searches, {Doc, other.get()}, State, Prompts);
    EXPECT_FALSE(run.Refused);
    EXPECT_EQ(TextOf(*Doc), u"un chien lbanc|le chien");
    EXPECT_EQ(TextOf(*other), u"chien lbanc|lbanc");
    // The first document has two "chat", one "noir" and one "bl" made by "noir", which makes 4.
    // The other has one, two and two, which makes 5.
    EXPECT_EQ(run.Total, 4 + 5);
    EXPECT_EQ(Prompts.Shown,
              std::vector<std::u16string>{u"Recherche terminée. 9 remplacement(s) effectué(s)."});
    // A batch covers the document from its start, so there is nothing to wrap around and no
    // question to ask.
    EXPECT_EQ(Prompts.WrapQuestions, 0);
    editing::UndoLast(*Doc);
    editing::UndoLast(*other);
    EXPECT_EQ(TextOf(*Doc), u"un chat noir|le chat");
    EXPECT_EQ(TextOf(*other), u"chat noir|noir");
    EXPECT_EQ(Doc->UndoIndex, mainBefore);
    EXPECT_EQ(other->UndoIndex, otherBefore);
}

TEST_F(TBatchRunTest, TheWindowsStateComesBackAsItWas)
{
    // Upwards, options hidden, a replacement typed: the batch runs downwards from the start and
    // the replacement that a captured search would have lost is still there.
    SetText({u"noir chat noir"});
    // Position 14 is the end of the text. A downward search from the caret would find nothing, so
    // the total of 2 shows that the batch does not start there.
    SetCaret(0, 14);
    State.FindText = u"vert";
    State.ReplaceText = u"rouge";
    State.Flags = FindFlag::Upward | FindFlag::MatchCase;
    State.OptionsShown = false;
    const TBatchRun run = RunBatch(u"lot|noir", Searches, {Doc}, State, Prompts);
    EXPECT_EQ(run.Total, 2);
    EXPECT_EQ(Text(), u"blanc chat blanc");
    // The batch works with the window's own state object, so each field it changes has to be put
    // back: the texts, the flags and whether the options are shown.
    EXPECT_EQ(State.FindText, u"vert");
    EXPECT_EQ(State.ReplaceText, u"rouge");
    EXPECT_EQ(State.Flags, FindFlag::Upward | FindFlag::MatchCase);
    EXPECT_FALSE(State.OptionsShown);
}

// All searches are checked before the first replacement. In both cases "chat" is sound and would
// match, yet the text and the undo index stay as they were because a later search is at fault.
TEST_F(TBatchRunTest, ABrokenBatchChangesNothingAndNamesItsFault)
{
    struct TCase {
        const char* Name;
        std::u16string Batch;
        std::u16string Message;
    } cases[] = {
        {"a missing search after good ones", u"lot|chat|absente",
         u"Aucune recherche enregistrée n'a pour nom 'absente'."},
        {"a bad replacement after a good one", u"lot|chat|cassée",
         u"La recherche enregistrée 'cassée' ne peut pas être exécutée : le schéma de remplacement n'est pas "
         u"valide."},
    };
    for (const TCase& c : cases) {
        SetText({u"un chat noir"});
        const int32_t before = Doc->UndoIndex;
        // The prompts are shared by the cases, so old messages go before the count of exactly one
        // is checked.
        Prompts.Shown.clear();
        const TBatchRun run = RunBatch(c.Batch, Searches, {Doc}, State, Prompts);
        EXPECT_TRUE(run.Refused) << c.Name;
        EXPECT_EQ(Text(), u"un chat noir") << c.Name;
        EXPECT_EQ(Doc->UndoIndex, before) << c.Name;
        ASSERT_EQ(Prompts.Shown.size(), 1u) << c.Name;
        // Only the beginning is compared, which leaves room for more text after the message.
        EXPECT_EQ(Prompts.Shown[0].substr(0, c.Message.size()), c.Message) << c.Name;
    }
    // A batch without search runs nothing and says so.
    Prompts.Shown.clear();
    EXPECT_EQ(RunBatch(u"vide", Searches, {Doc}, State, Prompts).Total, 0);
    EXPECT_EQ(Prompts.Shown,
              std::vector<std::u16string>{u"Recherche terminée. 0 remplacement(s) effectué(s)."});
}

// The direction belongs to the window and not to a saved search. Capturing drops Upward, and
// applying keeps the window's Upward while it replaces the other flags: Wildcards goes and
// MatchCase comes. A replacement is captured only while the options are shown.
TEST(SavedSearchState, CaptureAndApply)
{
    TFindReplaceState state;
    state.FindText = u"a";
    state.ReplaceText = u"b";
    state.Flags = FindFlag::Upward | FindFlag::Wildcards;
    state.OptionsShown = false;
    const TSavedSearch hidden = CaptureCurrentSearch(state);
    EXPECT_EQ(hidden.ReplaceText, u"");
    EXPECT_EQ(hidden.Flags, FindFlag::Wildcards);
    state.OptionsShown = true;
    EXPECT_EQ(CaptureCurrentSearch(state).ReplaceText, u"b");
    ApplySavedSearch(BatchSaved(u"n", u"x", u"y", FindFlag::MatchCase), state);
    EXPECT_EQ(state.Flags, FindFlag::Upward | FindFlag::MatchCase);
    EXPECT_EQ(state.FindText, u"x");
    EXPECT_EQ(state.ReplaceText, u"y");
}

// A saved search holds formats only as style names. Applying one replaces both formats as a whole,
// so the bold set before is lost, and an empty style name clears the replacement format that held
// "Normal".
TEST(SavedSearchState, TheStylesOfASavedSearchAreItsFormats)
{
    TFindReplaceState state;
    state.OptionsShown = true;
    state.FindFormat.Char[model::CharAttr::Bold] = 1;
    state.FindFormat.Style = u"Titre 1";
    state.ReplaceFormat.Style = u"Normal";
    const TSavedSearch captured = CaptureCurrentSearch(state);
    EXPECT_EQ(captured.FindStyle, u"Titre 1");
    EXPECT_EQ(captured.ReplaceStyle, u"Normal");
    state.OptionsShown = false;
    EXPECT_EQ(CaptureCurrentSearch(state).ReplaceStyle, u"") << "hidden options keep no replacement";

    TSavedSearch saved = BatchSaved(u"n", u"x", u"y");
    saved.FindStyle = u"Citation";
    ApplySavedSearch(saved, state);
    EXPECT_EQ(state.FindFormat.Style, u"Citation");
    EXPECT_EQ(state.FindFormat.Char[model::CharAttr::Bold], model::Unset) << "only the style is kept";
    EXPECT_TRUE(state.ReplaceFormat.IsEmpty());
    EXPECT_EQ(state.Settings().FindFormat.Style, u"Citation") << "the searches use it";
}

namespace {

// Installs itself as the message box presenter for as long as it lives and answers Ok, so a test
// sees the texts without a box on the screen. It must exist before the code that may show one.
class TCountedBoxes final : public platform::TMessageBoxPresenter {
public:
    TCountedBoxes() { platform::Services().Install(this); }
    ~TCountedBoxes() override { platform::Services().Uninstall(this); }
    platform::ModalResult ShowMessageBox(std::string_view text, platform::TMessageKind, uint16_t) override
    {
        Texts.emplace_back(text);
        return platform::ModalResult::Ok;
    }
    std::vector<std::string> Texts;
};

} // namespace

TEST_F(TBatchRunTest, ADamagedListLoadsItsSoundLinesKeepsTheValueAndSaysSoOnce)
{
    TCountedBoxes boxes;
    // A reference to the program-wide options, so what the test writes is what LoadBatchList
    // reads.
    auto& stored = platform::GeneralOptions().BatchFindReplace;
    // Two of the three lines are faulty: the first has no name, and "LOT" repeats "lot" in
    // capitals.
    stored = {u"|orpheline", u"lot|a", u"LOT|b"};
    const std::vector<std::u16string> kept = stored;
    EXPECT_EQ(LoadBatchList(), std::vector<std::u16string>{u"lot|a"});
    EXPECT_EQ(LoadBatchList(), std::vector<std::u16string>{u"lot|a"});
    // Loading leaves the damaged value alone, so nothing the user had is lost until a new list is
    // stored. The second load gives the same lines but no second message.
    EXPECT_EQ(stored, kept);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{DamagedBatchListMessage});
    StoreBatchList({u"lot|a", u"autre|b"});
    // Storing sorts the lines, so "autre" comes before "lot" whatever order the caller used.
    EXPECT_EQ(stored, (std::vector<std::u16string>{u"autre|b", u"lot|a"}));
    // The options outlive the test, so the list is emptied for the tests that follow.
    stored.clear();
}
