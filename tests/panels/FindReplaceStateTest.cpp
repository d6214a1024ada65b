#include "../editing/EditingTestSupport.h"

#include "panels/search/FindReplaceState.h"
#include "platform/settings/OptionRecords.h"

using namespace panels::search;

namespace {

class TQuietPrompts : public TSearchPrompts {
public:
    std::vector<std::u16string> Shown;
    bool AskWrapAround(bool) override { return false; }
    void ShowInformation(std::u16string_view text) override { Shown.emplace_back(text); }
};

class TFindReplaceStateTest : public editing::TEditingFixture {
protected:
    TQuietPrompts Prompts;
    TDocumentSearch Search{Prompts};
    TFindReplaceState State;
};

} // namespace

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
        EXPECT_EQ(state.Decide(c.Command, c.PanelShown), c.Action) << c.Name;
    }
}

TEST(FindReplaceStateRules, HistoriesKeepTheNewestFirst)
{
    TFindReplaceState state;
    state.HistoryLimit = 30;
    std::vector<std::u16string> history;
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
    state.AddToHistory(history, u"tc0");
    EXPECT_EQ(history[0], u"tc0");
    EXPECT_EQ(history[1], u"TC0");
    state.AddToHistory(history, u"");
    EXPECT_EQ(history[0], u"tc0");
}

TEST(FindReplaceStateRules, BoxesAndOptions)
{
    EXPECT_EQ(BoxText(u"a\tb\r\nc\rd\ne"), u"a^tb^pc^pd^pe");
    TFindReplaceState state;
    state.Flags = FindFlag::WholeWords;
    EXPECT_TRUE(state.WholeWordsShown());
    state.Flags |= FindFlag::Wildcards;
    EXPECT_FALSE(state.WholeWordsShown());
    state.Flags &= uint8_t(~FindFlag::Wildcards);
    EXPECT_TRUE(state.WholeWordsShown());

    platform::TFindReplaceOptions stored;
    stored.Size = 1;
    stored.FindTextFlags = FindFlag::Upward | FindFlag::MatchCase;
    stored.FindHistory = {u"a", u"b", u"c"};
    state.HistoryLimit = 2;
    state.Load(stored);
    EXPECT_TRUE(state.OptionsShown);
    EXPECT_EQ(state.FindHistory, (std::vector<std::u16string>{u"a", u"b"}));
    platform::TFindReplaceOptions written;
    state.Save(written);
    EXPECT_EQ(written.FindTextFlags, stored.FindTextFlags);
    EXPECT_EQ(written.Size, 1);
}

TEST_F(TFindReplaceStateTest, OpeningTextComesFromTheDocument)
{
    SetText({u"y = f(x) ici"});
    Select(0, 4, 0, 8);
    EXPECT_EQ(FindTextFromDocument(*Doc, true), u"f\\(x\\)");
    EXPECT_EQ(FindTextFromDocument(*Doc, false), u"f(x)");
    SetCaret(0, 10);
    EXPECT_EQ(FindTextFromDocument(*Doc, false), u"ici");
    SetText({u"un", u"deux"});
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
    EXPECT_TRUE(State.Run(TSearchAction::ReplaceAll, *Doc, Search));
    EXPECT_EQ(Text(), u"chien chien");
    EXPECT_EQ(State.Decide(TSearchCommand::Repeat, false), TSearchAction::ReplaceAll);
    // After a replacement the find command searches at once.
    TFindReplaceState replaced;
    replaced.FindText = u"chien";
    replaced.ReplaceText = u"chat";
    EXPECT_TRUE(replaced.Run(TSearchAction::ReplaceAll, *Doc, Search));
    EXPECT_EQ(replaced.Decide(TSearchCommand::FindNext, false), TSearchAction::FindNext);
    EXPECT_EQ(State.FindHistory, (std::vector<std::u16string>{u"chat"}));
    EXPECT_EQ(State.ReplaceHistory, (std::vector<std::u16string>{u"chien"}));
    // A faulty text searches nothing and leaves the last command.
    State.FindText = u"[z-a]";
    State.Flags = FindFlag::Wildcards;
    EXPECT_FALSE(State.Run(TSearchAction::FindNext, *Doc, Search));
    EXPECT_EQ(State.LastCommand, TSearchCommand::ReplaceAll);
}
