/*
 * Runs the document search against scripted prompts and checks selections, replaced text, messages
 * and undo steps. A test first calls Prepare, which compiles the find and replace texts and
 * reports faults, then places the caret and calls FindNext, ReplaceNext, ReplaceAll or SelectAll.
 * The prepared pattern stays in use until the next Prepare, even when the document text is
 * replaced. Questions and messages go to the prompts object, so the tests can choose the answer
 * and see what the user would have been told. Later fixtures add cancelling and text with formats.
 */
#include "../EditingTestSupport.h"

#include "editing/Undo.h"
#include "model/TCharFormat.h"
#include "model/TCompoundFragment.h"
#include "model/TPar.h"
#include "editing/search/DocumentSearch.h"

using namespace editing::search;
using namespace model;

namespace {

// Stands in for the dialogs. WrapAnswer is the reply to the next wrap question, WrapQuestions
// counts how often it came, and Shown keeps the messages in order. Cancelled is not overridden
// here; TEscapePrompts below does that.
class TFakePrompts : public TSearchPrompts {
public:
    bool WrapAnswer = true;
    int WrapQuestions = 0;
    std::vector<std::u16string> Shown;
    bool AskWrapAround(bool) override
    {
        ++WrapQuestions;
        return WrapAnswer;
    }
    void ShowInformation(std::u16string_view text) override { Shown.emplace_back(text); }
};

class TDocumentSearchTest : public editing::TEditingFixture {
protected:
    // Must be declared before Search, which is constructed with it: members are built in the order
    // of their declaration.
    TFakePrompts Prompts;
    TDocumentSearch Search{Prompts};

    // Returns false when the pattern is refused. The reason has then been added to Prompts.Shown.
    bool Prepare(std::u16string find, std::u16string replace = {}, uint8_t flags = 0)
    {
        TSearchSettings settings;
        settings.FindText = std::move(find);
        settings.ReplaceText = std::move(replace);
        settings.Flags = flags;
        return Search.Prepare(settings, true);
    }

    /// The single selected range as text.
    std::u16string Selected()
    {
        // A dash stands for no selection, so that a failed check prints something readable.
        if (!Doc->Select().HasSelection())
            return u"-";
        return Doc->GetRangeText(Doc->Select().Ranges().GetRange(0), 0x10);
    }
    TSearchPosition SelectionStart()
    {
        // Reads the first range without checking that there is one, so use it after a search that
        // has found something.
        const TDocRange& r = Doc->Select().Ranges().GetRange(0);
        return {r.Start.Paragraph, r.Start.Offset};
    }
    // UndoIndex is -1 with nothing to undo, so adding one gives the number of applied operations.
    // Tests compare it before and after a command.
    int32_t UndoSteps() { return Doc->UndoIndex + 1; }
};

} // namespace

TEST_F(TDocumentSearchTest, FindNextWrapsOnlyFromTheMiddle)
{
    SetText({u"un chat", u"le chat noir"});
    ASSERT_TRUE(Prepare(u"chat"));
    // From the top, the first pass covers the whole document. The matches are at offset 3 of both
    // paragraphs, after "un " and "le ".
    SetCaret(0, 0);
    EXPECT_TRUE(Search.FindNext(*Doc));
    EXPECT_EQ(SelectionStart(), (TSearchPosition{0, 3}));
    EXPECT_TRUE(Search.FindNext(*Doc));
    EXPECT_EQ(SelectionStart(), (TSearchPosition{1, 3}));
    // Nothing after the last one: the question comes, and yes starts again from the top.
    EXPECT_TRUE(Search.FindNext(*Doc));
    EXPECT_EQ(Prompts.WrapQuestions, 1);
    EXPECT_EQ(SelectionStart(), (TSearchPosition{0, 3}));

    // From the top with nothing to find: the message, and no question.
    ASSERT_TRUE(Prepare(u"chien"));
    SetCaret(0, 0);
    // The search began at the top, so going round again could find nothing new. The count of
    // questions stays at 1.
    EXPECT_FALSE(Search.FindNext(*Doc));
    EXPECT_EQ(Prompts.WrapQuestions, 1);
    EXPECT_EQ(Prompts.Shown.back(), NotFoundMessage);

    // One empty paragraph never asks.
    SetText({u""});
    // The pattern is still "chien" from the last Prepare, and the search reports failure without
    // asking.
    EXPECT_FALSE(Search.FindNext(*Doc));
    EXPECT_EQ(Prompts.WrapQuestions, 1);

    // Upwards, from the end, the last one first.
    SetText({u"un chat", u"le chat noir"});
    ASSERT_TRUE(Prepare(u"chat", {}, FindFlag::Upward));
    // Offset 12 is the end of "le chat noir". Searching upwards from there covers everything, just
    // as searching down from the top does.
    SetCaret(1, 12);
    EXPECT_TRUE(Search.FindNext(*Doc));
    EXPECT_EQ(SelectionStart(), (TSearchPosition{1, 3}));
    EXPECT_TRUE(Search.FindNext(*Doc));
    EXPECT_EQ(SelectionStart(), (TSearchPosition{0, 3}));
    // Upwards from the end with nothing to find: no question either.
    ASSERT_TRUE(Prepare(u"chien", {}, FindFlag::Upward));
    // Taken after the earlier wraps, so that the check sees only what this search adds.
    const int asked = Prompts.WrapQuestions;
    SetCaret(1, 12);
    EXPECT_FALSE(Search.FindNext(*Doc));
    EXPECT_EQ(Prompts.WrapQuestions, asked);
}

// A run of "Suivant" that ends with nothing more found takes the caret back to where the run began;
// replacements before that place move it with the text, and the user's own move starts a new run.
TEST_F(TDocumentSearchTest, ARunOfSearchesEndsWhereItBegan)
{
    SetText({u"un chat", u"le chat noir", u"fin"});
    // Forgets any earlier run, so that the next FindNext records the caret as the new origin.
    ResetFindOrigin(*Doc);
    ASSERT_TRUE(Prepare(u"chat"));
    // Inside "noir", past the last "chat". The first search has to wrap to reach (0, 3), and the
    // second match at (1, 3) is still before the origin.
    SetCaret(1, 9);
    EXPECT_TRUE(Search.FindNext(*Doc));
    EXPECT_EQ(SelectionStart(), (TSearchPosition{0, 3}));
    EXPECT_TRUE(Search.FindNext(*Doc));
    EXPECT_EQ(SelectionStart(), (TSearchPosition{1, 3}));
    Prompts.WrapAnswer = false;
    // Nothing is left and a wrap would be declined, so the run ends: the match is deselected and
    // the caret returns to (1, 9).
    EXPECT_FALSE(Search.FindNext(*Doc));
    EXPECT_EQ(Prompts.Shown.back(), NotFoundMessage);
    EXPECT_FALSE(Doc->Select().HasSelection());
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1);
    EXPECT_EQ(Doc->Select().Caret.Offset, 9);

    // A replacement before the origin moves it: "chien" is one longer than "chat".
    ResetFindOrigin(*Doc);
    SetCaret(1, 9);
    Prompts.WrapAnswer = true;
    ASSERT_TRUE(Prepare(u"chat", u"chien"));
    // Starts at (1, 9) and wraps to reach both matches. The one at (1, 3) lies before the origin
    // in the same paragraph and pushes it from 9 to 10. The one in paragraph 0 does not change
    // offsets in paragraph 1.
    EXPECT_EQ(Search.ReplaceAll(*Doc, false), 2);
    EXPECT_EQ(Text(1), u"le chien noir");
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 1);
    EXPECT_EQ(Doc->Select().Caret.Offset, 10);

    // Once forgotten (the user moved the caret), the next search starts a run of its own.
    ResetFindOrigin(*Doc);
    SetCaret(2, 1);
    Prompts.WrapAnswer = false;
    ASSERT_TRUE(Prepare(u"chien"));
    // "chien" occurs only above the caret and the wrap is declined, so the caret stays at (2, 1).
    // The failed search still leaves an origin behind, which lasts until ResetFindOrigin.
    EXPECT_FALSE(Search.FindNext(*Doc));
    EXPECT_EQ(Doc->Select().Caret.Paragraph, 2);
    EXPECT_EQ(Doc->Select().Caret.Offset, 1);
    TSearchPosition origin;
    EXPECT_TRUE(GetFindOrigin(*Doc, origin));
    ResetFindOrigin(*Doc);
    EXPECT_FALSE(GetFindOrigin(*Doc, origin));
}

TEST_F(TDocumentSearchTest, FaultyPatternsAreReportedAndChangeNothing)
{
    SetText({u"abc"});
    EXPECT_FALSE(Prepare(u"[]", {}, FindFlag::Wildcards));
    EXPECT_EQ(Prompts.Shown.back(),
              u"Le schéma de recherche n'est pas valide.\r\r\"[]\" n'est pas autorisé.");
    // The find text has a single group, so "\2" in the replacement refers to nothing. The fault is
    // found by Prepare, before the document is touched.
    EXPECT_FALSE(Prepare(u"(a)", u"\\2", FindFlag::Wildcards));
    EXPECT_EQ(
        Prompts.Shown.back(),
        u"Le schéma de remplacement n'est pas valide.\r\r\"\\2\" n'est pas un numéro valide de groupe.");
    EXPECT_FALSE(Prepare(u""));
    // After a refused Prepare there is no usable pattern, and ReplaceAll counts 0 instead of
    // running an earlier one.
    EXPECT_EQ(Search.ReplaceAll(*Doc, false), 0);
    EXPECT_EQ(Text(), u"abc");
}

TEST_F(TDocumentSearchTest, ReplaceAllIsOneUndoStep)
{
    SetText({u"un chat", u"deux chats", u"le chat noir"});
    const int32_t before = UndoSteps();
    // WholeWords makes the search pass over "chats", which leaves two replacements in three
    // paragraphs.
    ASSERT_TRUE(Prepare(u"chat", u"chien", FindFlag::WholeWords));
    SetCaret(0, 0);
    EXPECT_EQ(Search.ReplaceAll(*Doc, false), 2);
    EXPECT_EQ(Text(), u"un chien|deux chats|le chien noir");
    EXPECT_EQ(Prompts.Shown.back(), u"Recherche terminée. 2 remplacement(s) effectué(s).");
    EXPECT_EQ(Prompts.WrapQuestions, 0);
    // Two replacements, one more operation in the history: the whole command is a single step.
    EXPECT_EQ(UndoSteps(), before + 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), u"un chat|deux chats|le chat noir");
}

// Replacing a by aa from the middle and wrapping: the pass after the wrap stops where the run
// began, so each a is doubled once, and both passes undo together.
TEST_F(TDocumentSearchTest, TheWrappedPassEndsWhereTheRunBegan)
{
    SetText({u"a b a", u"a"});
    ASSERT_TRUE(Prepare(u"a", u"aa"));
    // From offset 2, the first pass doubles the "a" at offset 4 and the one in paragraph 1. After
    // the wrap, the "a" at offset 0 is doubled and the pass ends at the starting place. Going on
    // would double the new "aa" again.
    SetCaret(0, 2);
    EXPECT_EQ(Search.ReplaceAll(*Doc, false), 3);
    EXPECT_EQ(Prompts.WrapQuestions, 1);
    EXPECT_EQ(Text(), u"aa b aa|aa");
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), u"a b a|a");

    // The same upwards.
    ASSERT_TRUE(Prepare(u"a", u"aa", FindFlag::Upward));
    // Upwards from offset 3, the "a" at offset 0 comes first. The wrapped pass then starts at the
    // bottom, takes paragraph 1 and the last "a" of paragraph 0, and stops.
    SetCaret(0, 3);
    EXPECT_EQ(Search.ReplaceAll(*Doc, false), 3);
    EXPECT_EQ(Text(), u"aa b aa|aa");
}

TEST_F(TDocumentSearchTest, ReplacementsBuiltFromTheOccurrence)
{
    // The codes in the table: "\1" and "\2" insert what a group matched, "^&" the whole match and
    // "^p" a paragraph mark, while "^w" finds white space. The "^p" case shows as "un chat | ici"
    // because the spaces around "noir" are not part of the match.
    struct TCase {
        const char16_t* Find;
        const char16_t* Replace;
        uint8_t Flags;
        const char16_t* Result;
    } cases[] = {
        {u"(chat) (noir)", u"\\2 \\1", FindFlag::Wildcards, u"un noir chat ici"},
        {u"chat", u"^&^&", 0, u"un chatchat noir ici"},
        {u"chat ", u"", 0, u"un noir ici"},
        {u"<[a-z]@>", u"(^&)", FindFlag::Wildcards, u"(un) (chat) (noir) (ici)"},
        {u"noir", u"^p", 0, u"un chat | ici"},
        {u"^w", u"_", 0, u"un_chat_noir_ici"},
    };
    for (const TCase& c : cases) {
        // Each case starts from fresh text, so the results do not build on one another.
        SetText({u"un chat noir ici"});
        ASSERT_TRUE(Prepare(c.Find, c.Replace, c.Flags));
        SetCaret(0, 0);
        Search.ReplaceAll(*Doc, true);
        EXPECT_EQ(Text(), c.Result);
    }
    EXPECT_TRUE(Prompts.Shown.empty()); // quiet runs tell nothing
}

TEST_F(TDocumentSearchTest, SwappedGroupsKeepTheirFormats)
{
    SetText({u""});
    // The paragraph is emptied, its end included, because the builder writes the runs and a new
    // end from nothing.
    TPar& par = *Doc->Paragraph(0);
    (void)par.DeleteContent(0, par.Content().Size());
    TParBuilder(par)
        .Text(u"un ")
        .Attr(CharAttr::Bold, 1)
        .Text(u"chat")
        .Attr(CharAttr::Bold, 0)
        .Text(u" noir")
        .End();
    ASSERT_TRUE(Prepare(u"(chat) (noir)", u"\\2 \\1", FindFlag::Wildcards));
    SetCaret(0, 0);
    // The groups trade places: "noir" now fills offsets 3 to 6 and "chat" 8 to 11. Bold has to
    // travel with "chat" rather than stay at its old place, which started at offset 3.
    EXPECT_EQ(Search.ReplaceAll(*Doc, true), 1);
    ASSERT_EQ(Text(), u"un noir chat");
    const TPar& after = *Doc->Paragraph(0);
    EXPECT_EQ(after.CharAttrAt(CharAttr::Bold, 3), 0);  // noir
    EXPECT_NE(after.CharAttrAt(CharAttr::Bold, 8), 0);  // chat
    EXPECT_NE(after.CharAttrAt(CharAttr::Bold, 11), 0); // chat
}

TEST_F(TDocumentSearchTest, TheLastParagraphMarkIsNeverReplaced)
{
    SetText({u"a", u"b"});
    ASSERT_TRUE(Prepare(u"^p", u"-"));
    SetCaret(0, 0);
    // The text has two paragraph marks but the count is 1. Replacing the first joins "a" and "b",
    // and the last must stay because it ends the document.
    EXPECT_EQ(Search.ReplaceAll(*Doc, false), 1);
    EXPECT_EQ(Text(), u"a-b");
    // Replacing the selected last mark is refused with a message.
    SetText({u"a"});
    ASSERT_TRUE(Prepare(u"^p", u"-"));
    // Offsets 1 to 2 cover just the paragraph end after "a", which matches "^p" and is the last
    // mark of the document.
    Select(0, 1, 0, 2);
    Search.ReplaceNext(*Doc, false);
    EXPECT_EQ(
        Prompts.Shown.back(),
        u"Désolé, mais les marques de paragraphe incluses dans la sélection ne peuvent pas être remplacées.");
    EXPECT_EQ(Text(), u"a");
}

TEST_F(TDocumentSearchTest, ReplaceNextReplacesTheSelectedOccurrenceThenFindsOn)
{
    SetText({u"chat chat chat"});
    ASSERT_TRUE(Prepare(u"chat", u"chien"));
    SetCaret(0, 0);
    ASSERT_TRUE(Search.FindNext(*Doc));
    // FindNext has selected the first "chat", which is replaced. The search goes on after "chien
    // ", so the next match is at offset 6.
    EXPECT_TRUE(Search.ReplaceNext(*Doc));
    EXPECT_EQ(Text(), u"chien chat chat");
    EXPECT_EQ(SelectionStart(), (TSearchPosition{0, 6}));
    // A selection that is no occurrence is left alone: the command only finds.
    Select(0, 0, 0, 2);
    EXPECT_TRUE(Search.ReplaceNext(*Doc));
    EXPECT_EQ(Text(), u"chien chat chat");
    EXPECT_EQ(SelectionStart(), (TSearchPosition{0, 6}));
}

TEST_F(TDocumentSearchTest, SelectAllStopsAtTheLargestSelection)
{
    // 40 paragraphs of 1000 letters give 40000 matches, more than the 32767 that can be selected.
    std::vector<std::u16string> paragraphs(40, std::u16string(1000, u'a'));
    SetText(paragraphs);
    ASSERT_TRUE(Prepare(u"a"));
    EXPECT_EQ(Search.SelectAll(*Doc), MaxSelectedOccurrences);
    EXPECT_EQ(Doc->Select().Ranges().GetCount(), MaxSelectedOccurrences);
    EXPECT_EQ(Prompts.Shown.back(), WithNumber(TooManySelectedMessage, 32767));
    SetText({u"le chien, deux chiens"});
    // The pattern is still "a" here, and the new text has no such letter.
    EXPECT_EQ(Search.SelectAll(*Doc), 0);
    SetText({u"un chat, deux chats"});
    ASSERT_TRUE(Prepare(u"chat"));
    // Without WholeWords, the start of "chats" counts as a match too.
    EXPECT_EQ(Search.SelectAll(*Doc), 2);
    EXPECT_EQ(Prompts.Shown.back(), u"Recherche terminée. Corvalen a trouvé et sélectionné 2 occurrence(s).");
}

TEST_F(TDocumentSearchTest, ATooComplexSearchStopsAndChangesNothing)
{
    std::vector<std::u16string> paragraphs(30, u"abcdefghij abcdefghij abcdefghij");
    SetText(paragraphs);
    // The group takes a run of any characters, which must be repeated and then followed by "z".
    // The text has no "z", so every way of splitting it is tried in vain, until the search gives
    // up.
    ASSERT_TRUE(Prepare(u"(?@)\\1z", u"x", FindFlag::Wildcards));
    SetCaret(0, 0);
    EXPECT_EQ(Search.ReplaceAll(*Doc, false), 0);
    // Tells this apart from a search that simply found nothing, which would also return 0.
    EXPECT_TRUE(Search.WasInterrupted());
    EXPECT_EQ(Prompts.Shown.back(), PatternTooComplexMessage);
    EXPECT_EQ(Text(0), u"abcdefghij abcdefghij abcdefghij");
}

namespace {

/// Escape pressed once the search has polled a number of times.
class TEscapePrompts : public TFakePrompts {
public:
    int PollsBeforeEscape = 0;
    // Counts down on each poll and says yes once the count has reached 0: with 1, the first poll
    // says no and the second yes. The count is below 0 only after a yes.
    bool Cancelled() override { return PollsBeforeEscape-- <= 0; }
};

} // namespace

TEST_F(TDocumentSearchTest, EscapeEndsALongFindThatFindsNothingQuietly)
{
    TEscapePrompts prompts;
    prompts.PollsBeforeEscape = 1;
    TDocumentSearch search(prompts);
    // 60 paragraphs of 400 letters and a pattern with five open runs before a missing "z" keep the
    // search busy long enough to poll more than once.
    SetText(std::vector<std::u16string>(60, std::u16string(400, u'a')));
    // The middle of the document, where a search that finds nothing would normally ask about
    // wrapping.
    SetCaret(30, 0);
    TSearchSettings settings;
    settings.FindText = u"?@?@?@?@?@z";
    settings.Flags = FindFlag::Wildcards;
    ASSERT_TRUE(search.Prepare(settings, false));
    EXPECT_FALSE(search.FindNext(*Doc));
    // Below 0 means that a poll was answered with yes, so the search really was cancelled and did
    // not end by itself.
    EXPECT_LT(prompts.PollsBeforeEscape, 0) << "the search asked while it ran";
    EXPECT_EQ(prompts.WrapQuestions, 0) << "no going on from the other end after Escape";
    EXPECT_TRUE(prompts.Shown.empty()) << "no \"not found\" after Escape";
    EXPECT_FALSE(Doc->Select().HasSelection());
}

TEST_F(TDocumentSearchTest, ALongReplaceAllShowsProgressAndEscapeKeepsOneUndoStep)
{
    TEscapePrompts prompts;
    // Fifty polls are answered with no. With one match in each paragraph, that lets exactly fifty
    // replacements through.
    prompts.PollsBeforeEscape = 50;
    TDocumentSearch search(prompts);
    SetText(std::vector<std::u16string>(200, u"un chat"));
    SetCaret(0, 0);
    TSearchSettings settings;
    settings.FindText = u"chat";
    settings.ReplaceText = u"chien";
    ASSERT_TRUE(search.Prepare(settings, true));
    EXPECT_EQ(search.ReplaceAll(*Doc, false), 50);
    // A single entry: the message is put up once for the run, not again for each replacement.
    EXPECT_EQ(MainWindow.Progress,
              std::vector<std::u16string>{u"Recherche en cours... Appuyez sur Ech pour annuler."});
    // Builds the expected text, in which the first paragraphs, as many as given, have "chien" and
    // the rest of the 200 still have "chat".
    auto joined = [](int32_t replaced) {
        std::u16string text;
        for (int32_t i = 0; i < 200; ++i)
            text += (i ? u"|" : u"") + std::u16string(i < replaced ? u"un chien" : u"un chat");
        return text;
    };
    EXPECT_EQ(Text(), joined(50));
    // Cancelled: no count is told, and the replacements made are one step.
    EXPECT_TRUE(prompts.Shown.empty());
    // Cancelling keeps the work done so far, closed as one operation, so a single undo gives back
    // the untouched text.
    EXPECT_EQ(UndoSteps(), 1);
    editing::UndoLast(*Doc);
    EXPECT_EQ(Text(), joined(0));
    // A hundred paragraphs show none.
    MainWindow.Progress.clear();
    SetText(std::vector<std::u16string>(100, u"un chat"));
    SetCaret(0, 0);
    // Goes back to the fixture's own Search, whose prompts do not count down to an Escape.
    ASSERT_TRUE(Prepare(u"chat", u"chien"));
    EXPECT_EQ(Search.ReplaceAll(*Doc, true), 100);
    EXPECT_TRUE(MainWindow.Progress.empty());
}

namespace {

/// "un *chat* noir, le chat ~gris~" and a centred "un chat centré": bold between stars,
/// highlighted between tildes.
class TFormatSearchTest : public TDocumentSearchTest {
protected:
    TFormatSearchTest()
    {
        // Paragraph 0 is left empty here because its runs are built below. In the result, the two
        // "chat" start at offsets 3 and 17 and "gris" at 22; the "chat" of paragraph 1 is at 3.
        SetText({u"", u"un chat centré"});
        TPar& par = *Doc->Paragraph(0);
        (void)par.DeleteContent(0, par.Content().Size());
        TParBuilder(par)
            .Text(u"un ")
            .Attr(CharAttr::Bold, 1)
            .Text(u"chat")
            .Attr(CharAttr::Bold, 0)
            .Text(u" noir, le chat ")
            .Attr(CharAttr::Highlight, 0x00FFFF)
            .Text(u"gris")
            .Attr(CharAttr::Highlight, AutoColor)
            .End();
        Doc->Paragraph(1)->Format().Alignment = ParAlign::Center;
    }

    // Sets one attribute and leaves the others as a new TFindFormat has them, so they put no
    // condition on the search.
    static TFindFormat CharFormat(int attribute, int32_t value)
    {
        TFindFormat format;
        format.Char[attribute] = value;
        return format;
    }

    // Leaves the flags at their default, so these searches run downwards with plain text.
    bool PrepareWith(std::u16string find, const TFindFormat& findFormat, std::u16string replace = {},
                     const TFindFormat& replaceFormat = {})
    {
        TSearchSettings settings;
        settings.FindText = std::move(find);
        settings.ReplaceText = std::move(replace);
        settings.FindFormat = findFormat;
        settings.ReplaceFormat = replaceFormat;
        return Search.Prepare(settings, true);
    }

    /// Where every occurrence starts, from a select all.
    std::vector<TSearchPosition> Starts()
    {
        std::vector<TSearchPosition> starts;
        SetCaret(0, 0);
        // With nothing found, the ranges do not describe occurrences, so they are not read.
        if (Search.SelectAll(*Doc) == 0)
            return starts;
        for (int32_t i = 0; i < Doc->Select().Ranges().GetCount(); ++i) {
            const TDocRange& r = Doc->Select().Ranges().GetRange(i);
            starts.push_back({r.Start.Paragraph, r.Start.Offset});
        }
        return starts;
    }
};

} // namespace

TEST_F(TFormatSearchTest, FormatsNarrowWhatTheTextFinds)
{
    TFindFormat centred;
    SetParAttr(centred.Par, ParAttr::Alignment, int32_t(ParAlign::Center));
    TFindFormat boldAndCentred = CharFormat(CharAttr::Bold, 1);
    // Asks for both conditions at once. The bold "chat" is in paragraph 0 and the centred one in
    // paragraph 1, so no place meets both.
    boldAndCentred.Par = centred.Par;
    struct TCase {
        const char* Name;
        std::u16string Find;
        TFindFormat Format;
        std::vector<TSearchPosition> Starts;
    };
    // Bold 0 is a condition of its own, "not bold", and differs from leaving bold out, which finds
    // all three. With an empty find text, the format alone decides: a run with a character format
    // matches as a whole, and a centred paragraph matches from its offset 0. The colour 0xFF finds
    // nothing because the run was built with 0x00FFFF.
    const TCase cases[] = {
        {"bold text", u"chat", CharFormat(CharAttr::Bold, 1), {{0, 3}}},
        {"text not bold", u"chat", CharFormat(CharAttr::Bold, 0), {{0, 17}, {1, 3}}},
        {"bold runs without text", u"", CharFormat(CharAttr::Bold, 1), {{0, 3}}},
        {"any highlight", u"", CharFormat(CharAttr::Highlight, AnyHighlight), {{0, 22}}},
        {"one highlight colour", u"gris", CharFormat(CharAttr::Highlight, 0xFF), {}},
        {"a centred paragraph", u"chat", centred, {{1, 3}}},
        {"a whole centred paragraph", u"", centred, {{1, 0}}},
        {"both formats", u"chat", boldAndCentred, {}},
        {"no format", u"chat", TFindFormat{}, {{0, 3}, {0, 17}, {1, 3}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(PrepareWith(c.Find, c.Format));
        EXPECT_EQ(Starts(), c.Starts);
    }
    // The highlighted run is the word, not the text after it.
    ASSERT_TRUE(PrepareWith(u"", CharFormat(CharAttr::Highlight, AnyHighlight)));
    ASSERT_EQ(Starts().size(), 1u);
    // The builder sets the highlight back to AutoColor after "gris", which is where the match has
    // to end.
    EXPECT_EQ(Selected(), u"gris");
}

TEST_F(TFormatSearchTest, AnEmptyFindTextNeedsAFormat)
{
    // With neither text nor format there is nothing to look for, so Prepare refuses and tells the
    // user once.
    EXPECT_FALSE(PrepareWith(u"", TFindFormat{}));
    ASSERT_EQ(Prompts.Shown.size(), 1u);
    EXPECT_EQ(Prompts.Shown[0], u"Veuillez préciser le texte à rechercher, s'il vous plaît.");
}

TEST_F(TFormatSearchTest, ReplacementFormatsApplyToTheNewTextOrKeepTheFoundText)
{
    const TFindFormat italic = CharFormat(CharAttr::Italic, 1);
    struct TCase {
        const char* Name;
        std::u16string Find;
        TFindFormat FindFormat;
        std::u16string Replace;
        TFindFormat ReplaceFormat;
        std::u16string Text;
        int32_t ItalicAt; // an offset of paragraph 0 that is italic afterwards, -1 none
        int32_t Count;
    };
    // An empty replacement has two meanings. With a replacement format the found text stays and
    // takes the format; without one it is deleted, as in the last case. The italic offsets fall
    // inside the replaced word: 4 in "chat" (3 to 6) and 5 in "chien" (3 to 7).
    const TCase cases[] = {
        {"a format alone keeps the text",
         u"chat",
         {},
         u"",
         italic,
         u"un chat noir, le chat gris|un chat centré",
         4,
         3},
        {"a new text takes the format", u"chat", CharFormat(CharAttr::Bold, 1), u"chien", italic,
         u"un chien noir, le chat gris|un chat centré", 5, 1},
        {"formatted runs replaced",
         u"",
         CharFormat(CharAttr::Bold, 1),
         u"X",
         {},
         u"un X noir, le chat gris|un chat centré",
         -1,
         1},
        {"an empty replacement deletes", u"chat", {}, u"", {}, u"un  noir, le  gris|un  centré", -1, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(PrepareWith(c.Find, c.FindFormat, c.Replace, c.ReplaceFormat));
        SetCaret(0, 0);
        // Taken anew in each turn, since the undo at the end of a turn moves the index back.
        const int32_t before = UndoSteps();
        EXPECT_EQ(Search.ReplaceAll(*Doc, true), c.Count);
        EXPECT_EQ(Text(), c.Text);
        EXPECT_EQ(UndoSteps(), before + 1) << "one undo step";
        if (c.ItalicAt >= 0) {
            EXPECT_NE(Doc->Paragraph(0)->CharAttrAt(CharAttr::Italic, c.ItalicAt), 0);
            // Offset 1 is the "n" of "un", just outside the replaced word, so the format must not
            // have spread to it.
            EXPECT_EQ(Doc->Paragraph(0)->CharAttrAt(CharAttr::Italic, 1), 0) << "only the replaced text";
        }
        // The next case searches the same document, so the undo has to restore formats as well as
        // text: the third case still needs the bold "chat" that the second one replaced.
        editing::UndoLast(*Doc);
        EXPECT_EQ(Text(), u"un chat noir, le chat gris|un chat centré");
    }
}
