/*
 * Runs compiled search patterns over paragraphs held in memory and checks what a matcher reports.
 * Pattern text goes through Compile into a TFindPattern, a TPatternMatcher is built from that, and
 * FindForward or FindBackward returns a result with the occurrence, its groups and how the run
 * ended. The table test also repeats each search with the reference walk, which has to agree with
 * the default run. Later tests cover limits and scopes, the number of steps, program size, pattern
 * lifetime and cancelling.
 */
#include "SearchTextSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace editing::search;

namespace {

// MatchCase plays no part in compiling: Find passes it on with the match options, while Wildcards
// decides how the pattern text is read.
struct TSearch {
    const char16_t* Pattern;
    bool Wildcards;
    bool MatchCase;
};

// A failed compile is reported but does not end the test, and the pattern is returned all the
// same.
TFindPattern Compile(const TSearch& search)
{
    TPatternOptions options;
    options.Wildcards = search.Wildcards;
    TFindPattern pattern;
    std::u16string detail;
    EXPECT_TRUE(CompileFindText(search.Pattern, options, pattern, detail));
    return pattern;
}

/// The first occurrence from the start, or the last one from the end; "-" when none.
std::u16string Find(const TSearch& search, TStringText& text, bool backward, bool walk = false)
{
    const TFindPattern pattern = Compile(search);
    const TPatternMatcher matcher(pattern);
    TMatchOptions options;
    options.MatchCase = search.MatchCase;
    options.ReferenceWalk = walk;
    const TSearchSpan all = text.Everything();
    // Going backward, the position given is the limit an occurrence must end by, so the end of the
    // text leaves all of it open to the search.
    const TMatchResult r = backward ? matcher.FindBackward(text, all.End, all, options)
                                    : matcher.FindForward(text, {0, 0}, all, options);
    return r.Found ? text.TextOf(r.Occurrence) : u"-";
}

// Makes text printable in failure messages: each UTF-16 unit from 128 up becomes one tilde, so "É"
// prints as "~".
std::string Utf8(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 128 ? char(c) : '~';
    return out;
}

} // namespace

TEST(PatternMatcherTest, OccurrencesFoundBothWays)
{
    // Without match case a plain e also finds É, and a plain hyphen also finds dashes. How far a
    // repeat runs depends on its form: "a?{1,}b" stops at the first b and gives "axxb", while
    // "a?{1,5}b" passes over a nearer b to give "axbxxb". An empty match does not count, so
    // "x{0,3}" finds nothing in "abc".
    struct TCase {
        TSearch Search;
        std::vector<std::u16string> Paragraphs;
        const char16_t* First;
        // The occurrence that starts latest, not the forward one read from the other side:
        // "x{0,3}" in "axxxxb" gives "xxx" forward, but backward the single x at offset 4.
        const char16_t* Last;
    } cases[] = {
        {{u"e", false, false}, {u"xÉyéE"}, u"É", u"E"},
        {{u"e", false, true}, {u"xÉyéEe"}, u"e", u"e"},
        {{u"-", false, false}, {u"a\u2013b\u2014c-"}, u"\u2013", u"-"},
        {{u"-", false, false}, {u"a\u000Cb"}, u"\u000C", u"\u000C"}, // a non-breaking hyphen
        {{u"\"", false, false}, {u"il dit \u201Cbon\u201D"}, u"\u201C", u"\u201D"},
        {{u"a b", false, false}, {u"a\u000Bb"}, u"a\u000Bb", u"a\u000Bb"}, // a no-break space
        {{u"^+", false, false}, {u"a-b\u2013c\u2014d"}, u"\u2014", u"\u2014"},
        {{u"Rue", false, true}, {u"rue Rue rue"}, u"Rue", u"Rue"},
        {{u"^U^L", true, true}, {u"abCdE"}, u"Cd", u"Cd"},
        {{u"a?@b", true, false}, {u"xaxxbxb"}, u"axxb", u"axxb"},
        {{u"a?{1,}b", true, false}, {u"xaxxbxb"}, u"axxb", u"axxb"},
        {{u"a?{1,5}b", true, false}, {u"axbxxbxxxxxxb"}, u"axbxxb", u"axbxxb"},
        {{u"*b", true, false}, {u"aab"}, u"ab", u"b"},
        {{u"(ab)\\1", true, false}, {u"xabABx"}, u"abAB", u"abAB"},
        {{u"(ab)\\1", true, true}, {u"xabABxabab"}, u"abab", u"abab"},
        {{u"<chat>", true, false}, {u"chaton chat chats"}, u"chat", u"chat"},
        {{u"chat", false, false}, {u"chaton"}, u"chat", u"chat"},
        {{u"chat|noir", true, false}, {u"noir chatnoir noir"}, u"noir", u"noir"},
        {{u"^p^p", false, false}, {u"a", u"", u"b"}, u"¶¶", u"¶¶"},
        {{u"x{0,3}", true, false}, {u"abc"}, u"-", u"-"},
        {{u"x{0,3}", true, false}, {u"axxxxb"}, u"xxx", u"x"},
        {{u"mot", false, false}, {u"le m\u000Fot"}, u"m\u000Fot", u"m\u000Fot"}, // an optional hyphen
        {{u"m^-ot", false, false}, {u"le mot m\u000Fot"}, u"m\u000Fot", u"m\u000Fot"},
        {{u"[a-c]@", true, false}, {u"xxBAcx"}, u"B", u"c"},
        {{u"[!a-c]{2}", true, false}, {u"abxyc"}, u"xy", u"xy"},
        {{u"^#{2,}", true, false}, {u"a 1 234 56"}, u"234", u"56"},
        {{u"^w", false, false}, {u"a \u00A0 b"}, u" \u00A0 ", u" "},
    };
    for (TCase& c : cases) {
        TStringText text(c.Paragraphs);
        EXPECT_EQ(Find(c.Search, text, false), c.First) << Utf8(c.Search.Pattern) << " forward";
        EXPECT_EQ(Find(c.Search, text, true), c.Last) << Utf8(c.Search.Pattern) << " backward";
        // The backtracking walk, kept as the reference, finds the same.
        EXPECT_EQ(Find(c.Search, text, false, true), c.First) << Utf8(c.Search.Pattern) << " walk";
        EXPECT_EQ(Find(c.Search, text, true, true), c.Last) << Utf8(c.Search.Pattern) << " walk backward";
    }
}

TEST(PatternMatcherTest, ParagraphStartsAndWhereOccurrencesMayRun)
{
    TStringText text({u"Le Le", u"Le"});
    const TFindPattern pattern = Compile({u"<<Le", true, false});
    const TPatternMatcher matcher(pattern);
    // Starting at offset 1 skips the first Le. The one at offset 3 is not at a paragraph start, so
    // the answer lies in the second paragraph.
    const TMatchResult first = matcher.FindForward(text, {0, 1}, text.Everything(), {});
    ASSERT_TRUE(first.Found);
    EXPECT_EQ(first.Occurrence.Start, (TSearchPosition{1, 0}));

    // Never from one story into another, never into a table from outside it.
    const TFindPattern across = Compile({u"a^pb", false, false});
    const TPatternMatcher acrossMatcher(across);
    TStringText notes({u"a", u"b"});
    // The pattern does match across a paragraph end, so the refusals below come from the story and
    // table settings alone.
    EXPECT_TRUE(acrossMatcher.FindForward(notes, {0, 0}, notes.Everything(), {}).Found);
    // One entry per paragraph: a stays in story 0 and b moves to story 1.
    notes.Stories = {0, 1};
    EXPECT_FALSE(acrossMatcher.FindForward(notes, {0, 0}, notes.Everything(), {}).Found);
    TStringText table({u"a", u"b"});
    table.Tables = {false, true};
    EXPECT_FALSE(acrossMatcher.FindForward(table, {0, 0}, table.Everything(), {}).Found);
    EXPECT_FALSE(acrossMatcher.FindBackward(table, table.Everything().End, table.Everything(), {}).Found);
}

TEST(PatternMatcherTest, UpwardSearchStaysBeforeTheLimit)
{
    TStringText text({u"chat chat chat"});
    const TFindPattern pattern = Compile({u"chat", false, false});
    const TPatternMatcher matcher(pattern);
    struct TCase {
        // An occurrence must end at or before the limit. The three end at 4, 9 and 14, so limit 13
        // rules out the last and gives 5, limit 9 still allows 5, and limit 8 falls back to 0.
        int32_t Limit;
        int32_t Start; // -1: none
    } cases[] = {{14, 10}, {13, 5}, {9, 5}, {8, 0}, {3, -1}};
    for (const TCase& c : cases) {
        const TMatchResult r = matcher.FindBackward(text, {0, c.Limit}, text.Everything(), {});
        EXPECT_EQ(r.Found ? r.Occurrence.Start.Offset : -1, c.Start) << c.Limit;
    }
    // A scope keeps both ways inside it.
    const TSearchSpan scope{{0, 3}, {0, 12}};
    EXPECT_EQ(matcher.FindForward(text, {0, 0}, scope, {}).Occurrence.Start.Offset, 5);
    EXPECT_EQ(matcher.FindBackward(text, {0, 14}, scope, {}).Occurrence.Start.Offset, 5);
}

TEST(PatternMatcherTest, GroupsAndContextsOfTheOccurrence)
{
    TStringText text({u"un chat noir"});
    const TFindPattern pattern = Compile({u"(chat) (noir)", true, false});
    const TPatternMatcher matcher(pattern);
    const TMatchResult r = matcher.FindForward(text, {0, 0}, text.Everything(), {});
    ASSERT_TRUE(r.Found);
    // Groups holds the bracketed parts only, counted from 0, so the first group is at index 0.
    ASSERT_EQ(r.Groups.size(), 2u);
    EXPECT_EQ(text.TextOf(r.Groups[0]), u"chat");
    EXPECT_EQ(text.TextOf(r.Groups[1]), u"noir");
    // The bars set off the context: the text around them must match too, but it is reported in
    // Whole and left out of Occurrence.
    const TFindPattern context = Compile({u"un |chat| noir", true, false});
    const TMatchResult c = TPatternMatcher(context).FindForward(text, {0, 0}, text.Everything(), {});
    ASSERT_TRUE(c.Found);
    EXPECT_EQ(text.TextOf(c.Occurrence), u"chat");
    EXPECT_EQ(text.TextOf(c.Whole), u"un chat noir");
}

// Patterns that would make a backtracking walk try every way of splitting the text cost a bounded
// number of steps per instruction and character, counted rather than timed.
TEST(PatternMatcherTest, StepsStayLinearInTheText)
{
    std::vector<std::u16string> paragraphs;
    for (int i = 0; i < 20; ++i)
        paragraphs.push_back(u"Les chats noirs dorment au soleil pendant que les chiens aboient.");
    TStringText text(paragraphs);
    int64_t characters = 0;
    for (const std::u16string& p : text.Paragraphs)
        characters += int64_t(p.size());
    // Each pattern needs a z, y or x at its end, and the sentence has none of them. No search can
    // succeed early, so the whole text has to be worked through.
    for (const char16_t* p : {u"?@?@?@?@?@z", u"[!x]{1,1000}y", u"*?@*?@x", u"(?@)(?@)z"}) {
        const TFindPattern pattern = Compile({p, true, false});
        const TPatternMatcher matcher(pattern);
        // With 20 paragraphs of 65 characters, characters is 1300. A program of 10 instructions
        // may then take 4 * 10 * 1301 = 52040 steps.
        const int64_t bound = 4 * matcher.InstructionCount() * (characters + 1);
        const TMatchResult forward = matcher.FindForward(text, {0, 0}, text.Everything(), {});
        EXPECT_FALSE(forward.Found) << Utf8(p);
        EXPECT_LE(forward.Steps, bound) << Utf8(p);
        const TMatchResult backward =
            matcher.FindBackward(text, text.Everything().End, text.Everything(), {});
        EXPECT_FALSE(backward.Found) << Utf8(p);
        EXPECT_LE(backward.Steps, bound) << Utf8(p);
    }
    // A reference back to a group stops at its budget and says so.
    const TFindPattern pattern = Compile({u"(?@)\\1z", true, false});
    const TPatternMatcher matcher(pattern);
    const TMatchResult r = matcher.FindForward(text, {0, 0}, text.Everything(), {});
    EXPECT_FALSE(r.Found);
    // Interrupted tells a search that gave up from one that went through the text and found
    // nothing.
    EXPECT_TRUE(r.Interrupted);
    EXPECT_LE(r.Steps, 64 * matcher.InstructionCount() * (characters + 1) + 1);
    // The lower bound shows that the budget was really being used up. For 10 instructions the
    // steps must lie above 416000 and at most at 832641.
    EXPECT_GT(r.Steps, 64 * matcher.InstructionCount() * characters / 2);
}

TEST(PatternMatcherTest, ProgramsOverTheCapAreRefused)
{
    // Nested counts multiply: 100 times up to 1000 allows 100000 b. The pattern still compiles,
    // and the refusal only shows in the matcher's IsValid.
    const TFindPattern pattern = Compile({u"(ab{1,1000}){100}", true, false});
    EXPECT_FALSE(TPatternMatcher(pattern).IsValid());
    EXPECT_TRUE(TPatternMatcher(Compile({u"[!x]{1,1000}y", true, false})).IsValid());
}

TEST(PatternMatcherTest, AMatcherKeepsWorkingAfterItsPatternIsGone)
{
    // The marking of identical text keeps its matcher while the compiled pattern is long gone.
    auto pattern = std::make_unique<TFindPattern>(Compile({u"(b)(r)avo", true, false}));
    const TPatternMatcher matcher(*pattern);
    pattern.reset();
    auto other = std::make_unique<TFindPattern>(Compile({u"x", false, false}));
    // If the matcher still read the destroyed pattern, it could come upon this count in reused
    // memory instead of its own two groups.
    other->GroupCount = 1000000;
    TStringText text({u"un Bravo"});
    const TMatchResult r = matcher.FindForward(text, {0, 0}, text.Everything(), {});
    ASSERT_TRUE(r.Found);
    EXPECT_EQ(text.TextOf(r.Occurrence), u"Bravo");
    EXPECT_EQ(r.Groups.size(), 2u);
}

TEST(PatternMatcherTest, TheCancelQuestionEndsALongRunThatFindsNothing)
{
    // These 20000 letters contain no z, so the search has to run long enough to ask more than
    // once.
    TStringText text(std::vector<std::u16string>(40, std::u16string(500, u'a')));
    for (const bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "the walk" : "the thread run");
        // The compiled pattern is a temporary that is gone after this statement, so the matcher
        // must hold all it needs itself.
        const TPatternMatcher matcher(Compile({u"?@?@z", true, false}));
        int questions = 0;
        TMatchOptions options;
        options.ReferenceWalk = walk;
        options.Cancel = [&] {
            // The first question is answered no and the second yes. A count of exactly 2 therefore
            // also shows that nothing more is asked after the yes.
            return ++questions >= 2;
        };
        const TMatchResult forward = matcher.FindForward(text, {0, 0}, text.Everything(), options);
        EXPECT_FALSE(forward.Found);
        EXPECT_TRUE(forward.Cancelled);
        EXPECT_EQ(questions, 2) << "asked now and then, not at every position";
        // The lambda counts through a reference, so without this reset the backward search would
        // be cancelled at its first question.
        questions = 0;
        const TMatchResult backward =
            matcher.FindBackward(text, text.Everything().End, text.Everything(), options);
        EXPECT_TRUE(backward.Cancelled);
        options.Cancel = [] {
            return false;
        };
        const TMatchResult whole = matcher.FindForward(text, {0, 0}, text.Everything(), options);
        EXPECT_FALSE(whole.Found);
        EXPECT_FALSE(whole.Cancelled) << "a question answered no lets the run go to its end";
    }
}
