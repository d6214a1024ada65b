#include "../editing/EditingTestSupport.h"

#include "panels/search/FindReplaceState.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"
#include "platform/settings/OptionRecords.h"

#include <optional>

using namespace panels::search;
using namespace editing::search;
using model::TDocRange;

namespace {

// Refuses to wrap round, so a search ends where the document does, and keeps the messages shown.
class TQuietPrompts : public TSearchPrompts {
public:
    std::vector<std::u16string> Shown;
    bool AskWrapAround(bool) override { return false; }
    void ShowInformation(std::u16string_view text) override { Shown.emplace_back(text); }
};

class TFindReplaceStateTest : public editing::TEditingFixture {
protected:
    TQuietPrompts Prompts;
    // Built with the prompts above, which must therefore be declared first.
    TDocumentSearch Search{Prompts};
    TFindReplaceState State;
};

} // namespace

// The table spells out two conditions. A find runs once something was searched or the panel is
// shown; a replacement needs an earlier replacement, or the panel with its options open. Otherwise
// the matching page opens. Repeat stands for the last command, and opens the find page when there
// was none.
TEST(FindReplaceStateRules, CommandsSearchOnceASearchIsReady)
{
    struct TCase {
        const char* Name;
        TSearchCommand Last;
        bool FindDone;
        bool ReplaceDone;
        bool OptionsShown;
        bool PanelShown;
        TSearchCommand Command;
        TSearchAction Action;
    } cases[] = {
        {"find before any search", TSearchCommand::Nothing, false, false, false, false,
         TSearchCommand::FindNext, TSearchAction::OpenFindPage},
        {"repeat before any search", TSearchCommand::Nothing, false, false, false, false,
         TSearchCommand::Repeat, TSearchAction::OpenFindPage},
        {"find after a find", TSearchCommand::FindNext, true, false, false, false, TSearchCommand::FindNext,
         TSearchAction::FindNext},
        {"find with the panel shown", TSearchCommand::Nothing, false, false, false, true,
         TSearchCommand::FindNext, TSearchAction::FindNext},
        {"replace before any replacement", TSearchCommand::FindNext, true, false, false, false,
         TSearchCommand::ReplaceNext, TSearchAction::OpenReplacePage},
        {"replace with the panel but no options", TSearchCommand::Nothing, false, false, false, true,
         TSearchCommand::ReplaceNext, TSearchAction::OpenReplacePage},
        {"replace with the panel and its options", TSearchCommand::Nothing, false, false, true, true,
         TSearchCommand::ReplaceAll, TSearchAction::ReplaceAll},
        {"repeat after a replace all", TSearchCommand::ReplaceAll, true, true, false, false,
         TSearchCommand::Repeat, TSearchAction::ReplaceAll},
        {"repeat after a replace", TSearchCommand::ReplaceNext, true, true, false, false,
         TSearchCommand::Repeat, TSearchAction::ReplaceNext},
        {"repeat after a find", TSearchCommand::FindNext, true, true, false, false, TSearchCommand::Repeat,
         TSearchAction::FindNext},
        {"no action", TSearchCommand::FindNext, true, true, false, false, TSearchCommand::Nothing,
         TSearchAction::Nothing},
    };
    for (const TCase& c : cases) {
        TFindReplaceState state;
        state.LastCommand = c.Last;
        state.FindDone = c.FindDone;
        state.ReplaceDone = c.ReplaceDone;
        state.OptionsShown = c.OptionsShown;
        // Decide only chooses an action and takes the panel's visibility as an argument, so no
        // window or document is needed.
        EXPECT_EQ(state.Decide(c.Command, c.PanelShown), c.Action) << c.Name;
    }
}

TEST(FindReplaceStateRules, HistoriesKeepTheNewestFirst)
{
    TFindReplaceState state;
    state.HistoryLimit = 30;
    std::vector<std::u16string> history;
    // Makes 31 different texts from a letter and a digit. For i = 31 the letter is 'A' + 5 and the
    // digit 31 / 26 = 1, giving "tF1"; i = 2 gives "tC0". One more than the limit pushes out the
    // oldest, "tB0".
    for (int i = 1; i <= 31; ++i)
        state.AddToHistory(history,
                           u"t" + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26));
    ASSERT_EQ(history.size(), 30u);
    EXPECT_EQ(history.front(), u"tF1"); // the 31st
    EXPECT_EQ(history.back(), u"tC0");  // the 2nd: the 1st went
    // An equal text moves to the top, whatever its case unless match case is on.
    state.AddToHistory(history, u"TC0");
    EXPECT_EQ(history.front(), u"TC0");
    EXPECT_EQ(std::count(history.begin(), history.end(), u"tC0"), 0);
    state.Flags = FindFlag::MatchCase;
    // With match case on, "tc0" and "TC0" are different searches and both stay.
    state.AddToHistory(history, u"tc0");
    EXPECT_EQ(history[0], u"tc0");
    EXPECT_EQ(history[1], u"TC0");
    // An empty text is not recorded.
    state.AddToHistory(history, u"");
    EXPECT_EQ(history[0], u"tc0");
}

TEST(FindReplaceStateRules, BoxesAndOptions)
{
    // A carriage return with its line feed is one break and gives one code; either character alone
    // gives the same code.
    EXPECT_EQ(BoxText(u"a\tb\r\nc\rd\ne"), u"a^tb^pc^pd^pe");
    TFindReplaceState state;
    state.Flags = FindFlag::WholeWords;
    EXPECT_TRUE(state.WholeWordsShown());
    // The whole words flag stays set underneath while wildcards hide it, so it takes effect again
    // as soon as wildcards are cleared.
    state.Flags |= FindFlag::Wildcards;
    EXPECT_FALSE(state.WholeWordsShown());
    state.Flags &= uint8_t(~FindFlag::Wildcards);
    EXPECT_TRUE(state.WholeWordsShown());

    platform::TFindReplaceOptions stored;
    stored.Size = 1;
    stored.FindTextFlags = FindFlag::Upward | FindFlag::MatchCase;
    stored.FindHistory = {u"a", u"b", u"c"};
    // The limit must be set before loading, because that is when the history is cut: of three
    // stored texts the first two, the newest, remain.
    state.HistoryLimit = 2;
    state.Load(stored);
    EXPECT_TRUE(state.OptionsShown);
    EXPECT_EQ(state.FindHistory, (std::vector<std::u16string>{u"a", u"b"}));
    platform::TFindReplaceOptions written;
    state.Save(written);
    EXPECT_EQ(written.FindTextFlags, stored.FindTextFlags);
    // The stored size doubles as the mark for open options: 1 was read as shown and is written
    // back as 1.
    EXPECT_EQ(written.Size, 1);
}

TEST_F(TFindReplaceStateTest, OpeningTextComesFromTheDocument)
{
    SetText({u"y = f(x) ici"});
    Select(0, 4, 0, 8);
    EXPECT_EQ(FindTextFromDocument(*Doc, true), u"f\\(x\\)");
    EXPECT_EQ(FindTextFromDocument(*Doc, false), u"f(x)");
    // With no selection the word around the caret is taken: offset 10 lies inside "ici", which
    // begins at 9.
    SetCaret(0, 10);
    EXPECT_EQ(FindTextFromDocument(*Doc, false), u"ici");
    SetText({u"un", u"deux"});
    // A selection that crosses a paragraph is not proposed as text to find.
    Select(0, 0, 1, 2);
    EXPECT_EQ(FindTextFromDocument(*Doc, false), u"");
}

TEST_F(TFindReplaceStateTest, RunningNotesTheCommandForTheRepeat)
{
    SetText({u"chat chat"});
    SetCaret(0, 0);
    State.FindText = u"chat";
    State.ReplaceText = u"chien";
    EXPECT_EQ(State.Decide(TSearchCommand::FindNext, false), TSearchAction::OpenFindPage);
    EXPECT_TRUE(State.Run(TSearchAction::FindNext, *Doc, Search));
    EXPECT_EQ(State.Decide(TSearchCommand::Repeat, false), TSearchAction::FindNext);
    // The find above left the first "chat" selected. That does not narrow the replacement, and
    // both words change.
    EXPECT_TRUE(State.Run(TSearchAction::ReplaceAll, *Doc, Search));
    EXPECT_EQ(Text(), u"chien chien");
    EXPECT_EQ(State.Decide(TSearchCommand::Repeat, false), TSearchAction::ReplaceAll);
    // After a replacement the find command searches at once.
    TFindReplaceState replaced;
    replaced.FindText = u"chien";
    replaced.ReplaceText = u"chat";
    EXPECT_TRUE(replaced.Run(TSearchAction::ReplaceAll, *Doc, Search));
    EXPECT_EQ(replaced.Decide(TSearchCommand::FindNext, false), TSearchAction::FindNext);
    // "chat" was used by both the find and the replacement but is listed once. The second state
    // kept its own histories.
    EXPECT_EQ(State.FindHistory, (std::vector<std::u16string>{u"chat"}));
    EXPECT_EQ(State.ReplaceHistory, (std::vector<std::u16string>{u"chien"}));
    // A faulty text searches nothing and leaves the last command.
    State.FindText = u"[z-a]";
    State.Flags = FindFlag::Wildcards;
    EXPECT_FALSE(State.Run(TSearchAction::FindNext, *Doc, Search));
    EXPECT_EQ(State.LastCommand, TSearchCommand::ReplaceAll);
}

TEST_F(TFindReplaceStateTest, TheSelectionDecidesWhetherASearchKeepsToIt)
{
    const std::u16string word130(130, u'x');
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Paragraphs;
        TDocRange First;
        std::optional<TDocRange> Second;
        std::u16string FindText;
        TScopeState Expected;
    };
    auto range = [](int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
        TDocRange r;
        model::MakeRange(p1, o1, p2, o2, r);
        return r;
    };
    // Each case sits on one side of a limit. Offsets 0 to 29 hold exactly six words, and 128
    // positions are enough even within a single word, whereas two words are not. A short selection
    // counts as well when it crosses a paragraph or has a second range.
    const TCase cases[] = {
        {"a few words", {u"un chat noir", u"fin"}, range(0, 0, 0, 7), {}, u"noir", TScopeState::Document},
        {"six words",
         {u"un deux trois quatre cinq six sept", u"fin"},
         range(0, 0, 0, 29),
         {},
         u"x",
         TScopeState::Selection},
        {"128 positions of one word",
         {word130, u"fin"},
         range(0, 0, 0, 128),
         {},
         u"x",
         TScopeState::Selection},
        {"long but the find text itself",
         {word130, u"fin"},
         range(0, 0, 0, 128),
         {},
         std::u16string(128, u'x'),
         TScopeState::Document},
        {"over two paragraphs",
         {u"un", u"deux", u"fin"},
         range(0, 1, 1, 2),
         {},
         u"x",
         TScopeState::Selection},
        {"two ranges",
         {u"un chat", u"deux", u"fin"},
         range(0, 0, 0, 2),
         range(1, 0, 1, 2),
         u"x",
         TScopeState::Selection},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetText(c.Paragraphs);
        Select(c.First.Start.Paragraph, c.First.Start.Offset, c.First.End.Paragraph, c.First.End.Offset);
        // The second range is added behind the first, which Select has just set at index 0.
        if (c.Second)
            Doc->Select().Ranges().InsertRangeAt(1, *c.Second);
        EXPECT_EQ(DetermineSearchScope(*Doc, c.FindText, false), c.Expected);
    }
    SetText({u"un", u"deux"});
    SetCaret(0, 1);
    EXPECT_EQ(DetermineSearchScope(*Doc, u"x", false), TScopeState::Document);
    // Selecting everything comes to the same as having no scope, though it crosses a paragraph.
    TDocRange whole;
    Doc->DocumentRange(whole);
    Select(whole.Start.Paragraph, whole.Start.Offset, whole.End.Paragraph, whole.End.Offset);
    EXPECT_EQ(DetermineSearchScope(*Doc, u"x", false), TScopeState::Document);
}

namespace {

// Adds the question asked when the selection has been searched through: it is counted and given
// the answer the test chose.
class TRestPrompts : public TQuietPrompts {
public:
    bool Answer = false;
    int Asked = 0;
    bool AskRestOfDocument() override
    {
        ++Asked;
        return Answer;
    }
};

} // namespace

TEST_F(TFindReplaceStateTest, ASearchInsideTheSelectionGoesOnToTheRestOnlyWhenAsked)
{
    for (const bool rest : {false, true}) {
        SCOPED_TRACE(rest ? "the rest too" : "the selection only");
        TRestPrompts prompts;
        prompts.Answer = rest;
        TDocumentSearch search(prompts);
        TFindReplaceState state;
        SetText({u"chat", u"un chat, deux chats", u"le chat chat", u"chat"});
        // Runs from "chat, deux chats" to just after the first "chat" of the next paragraph, which
        // holds 3 matches. The whole document has 6.
        Select(1, 3, 2, 7);
        state.FindText = u"chat";
        // Longer than "chat" by three characters, so the end of the scope has to move with the
        // text. Otherwise the wrong matches near that end could be taken or missed.
        state.ReplaceText = u"chienne";
        EXPECT_TRUE(state.Run(TSearchAction::ReplaceAll, *Doc, search));
        EXPECT_EQ(prompts.Asked, 1);
        EXPECT_EQ(Text(), rest ? u"chienne|un chienne, deux chiennes|le chienne chienne|chienne"
                               : u"chat|un chienne, deux chiennes|le chienne chat|chat");
        ASSERT_FALSE(prompts.Shown.empty());
        EXPECT_EQ(prompts.Shown.back(), rest ? u"Recherche terminée. 6 remplacement(s) effectué(s)."
                                             : u"Recherche terminée. 3 remplacement(s) effectué(s).");
        // The run ended the scope: the next search is over the document again.
        EXPECT_EQ(state.Scope.State, TScopeState::Document);
    }
}

TEST_F(TFindReplaceStateTest, FindNextStaysInTheSelectionUntilTheUserMoves)
{
    TRestPrompts prompts;
    TDocumentSearch search(prompts);
    SetText({u"chat", u"un chat et puis un chat", u"chat"});
    // The whole middle paragraph, 23 characters and six words, which is enough to make it the
    // scope. Its matches are at offsets 3 and 19.
    Select(1, 0, 1, 23);
    State.FindText = u"chat";
    EXPECT_TRUE(State.Run(TSearchAction::FindNext, *Doc, search));
    // The found word is now what the document has selected, so the original range must be
    // remembered in the state for the next find to stay inside it.
    EXPECT_EQ(State.Scope.State, TScopeState::Selection);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Offset, 3);
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 1);
    EXPECT_TRUE(State.Run(TSearchAction::FindNext, *Doc, search));
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Offset, 19);
    // The selection is done: the rest is not wanted, nothing more is found.
    EXPECT_FALSE(State.Run(TSearchAction::FindNext, *Doc, search));
    EXPECT_EQ(prompts.Asked, 1);
    EXPECT_EQ(State.Scope.State, TScopeState::Document);
    // A move of the user's own begins a new run over the document.
    SetCaret(0, 0);
    EXPECT_TRUE(State.Run(TSearchAction::FindNext, *Doc, search));
    EXPECT_EQ(Doc->Select().Ranges().GetRange(0).Start.Paragraph, 0);
}
