/*
 * Checks fragments, ordered sets of document ranges, and the records that collect the effects of
 * an edit. Fragment builds the input from offsets in paragraph 0 and Show turns a result into
 * text, so most tests compare one readable string. They cover normalising, subtracting, following
 * edits of the document, queries, copying and the pool that released fragments return to. A
 * fragment keeps at least one range through these operations, so nothing selected appears as an
 * empty range. The last tests cover resetting post-edit actions and joining text changes.
 */
#include "model/TCompoundFragment.h"

#include "tests/model/DocTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace model;

// Ranges of paragraph 0 given by offsets.
static TFragmentPtr Fragment(std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    TFragmentPtr f = AcquireFragment();
    // A fragment comes from the pool with one empty range, which would otherwise stand after or
    // between the given ones. Inserting at the current count keeps the order of the list, which
    // lets tests pass unsorted ranges.
    f->SetCount(0);
    for (auto [start, end] : ranges)
        f->InsertRangeAt(f->GetCount(), Range(0, start, 0, end));
    return f;
}

static std::string Show(const TCompoundFragment& f)
{
    std::string out;
    for (int32_t i = 0; i < f.GetCount(); ++i) {
        const TDocRange& r = f.GetRange(i);
        if (!out.empty())
            out += ", ";
        // Paragraph numbers appear if either end lies outside paragraph 0, and then for both ends,
        // as in 0:5..1:2. Otherwise offsets are enough.
        if (r.Start.Paragraph || r.End.Paragraph)
            out += std::to_string(r.Start.Paragraph) + ":" + std::to_string(r.Start.Offset) + ".." +
                   std::to_string(r.End.Paragraph) + ":" + std::to_string(r.End.Offset);
        else
            out += std::to_string(r.Start.Offset) + ".." + std::to_string(r.End.Offset);
    }
    return out;
}

TEST(TCompoundFragmentTest, NewFragmentHoldsOneEmptyRange)
{
    TFragmentPtr f = AcquireFragment();
    EXPECT_EQ(Show(*f), "0..0");
    EXPECT_TRUE(IsFragmentEmpty(f.get()));
    EXPECT_TRUE(IsFragmentEmpty(nullptr));
    // Two ranges count as content even if each is empty; IsFragmentEmpty is true for a null
    // pointer or a single empty range.
    TFragmentPtr two = Fragment({{3, 3}, {5, 5}});
    EXPECT_FALSE(IsFragmentEmpty(two.get()));
}

TEST(TCompoundFragmentTest, NormaliseSortsMergesAndDropsEmptyRanges)
{
    struct TCase {
        const char* Name;
        std::initializer_list<std::pair<int32_t, int32_t>> Ranges;
        const char* Expected;
    };
    // In the first row sorting gives 0..3, 3..4, 5..9, 8..12; the first two touch and the last two
    // overlap, which leaves 0..4 and 5..12. If all ranges are empty, the first after sorting
    // stays, 2..2, so the fragment does not end up without a range.
    const TCase cases[] = {
        {"the documented example", {{5, 9}, {0, 3}, {3, 4}, {8, 12}}, "0..4, 5..12"},
        {"two empty ranges keep the first", {{4, 4}, {2, 2}}, "2..2"},
        {"empty range next to a real one goes", {{2, 2}, {5, 9}}, "5..9"},
        {"touching ranges merge", {{0, 3}, {3, 6}}, "0..6"},
        {"nested range disappears", {{0, 10}, {2, 4}}, "0..10"},
        {"gap stays", {{0, 3}, {4, 6}}, "0..3, 4..6"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFragmentPtr f = Fragment(c.Ranges);
        f->Normalise();
        EXPECT_EQ(Show(*f), c.Expected);
    }
}

TEST(TCompoundFragmentTest, SubtractCutsAndSplits)
{
    TFragmentPtr f = Fragment({{0, 10}});
    f->SubtractFragment(*Fragment({{2, 4}}));
    EXPECT_EQ(Show(*f), "0..2, 4..10");

    TFragmentPtr g = Fragment({{2, 4}});
    g->SubtractFragment(*Fragment({{0, 10}}));
    // Removing everything leaves one empty range, not a count of zero.
    EXPECT_EQ(g->GetCount(), 1);
    EXPECT_TRUE(IsRangeEmpty(g->GetRange(0)));

    TFragmentPtr h = Fragment({{0, 10}, {20, 30}});
    // The first cut spans the gap and shortens both ranges, to 0..5 and 25..30. The second then
    // splits 25..30 around 27..28.
    h->SubtractFragment(*Fragment({{5, 25}, {27, 28}}));
    EXPECT_EQ(Show(*h), "0..5, 25..27, 28..30");

    TFragmentPtr self = Fragment({{1, 5}});
    // The argument is the object being changed, so its ranges must not be altered while they are
    // still being read.
    self->SubtractFragment(*self);
    EXPECT_TRUE(IsRangeEmpty(self->GetRange(0)));
}

TEST(TCompoundFragmentTest, InlineReplaceMovesEndsInsideTheRunToItsNewEnd)
{
    TDocPosition at;
    MakePosition(0, 10, at);
    // A 5-position run at 10 becomes 2 positions: 13 (3 into the run) -> 11, 17 -> 14.
    TFragmentPtr f = Fragment({{8, 13}, {17, 20}});
    // An offset before the run stays, as 8 does. Offsets behind it move by 2 - 5 = -3, which takes
    // 17..20 to 14..17.
    f->AdjustForInlineReplace(at, 5, 2);
    EXPECT_EQ(Show(*f), "8..11, 14..17");

    TFragmentPtr unchanged = Fragment({{8, 13}});
    // A replacement of equal length moves nothing, even an end inside the run.
    unchanged->AdjustForInlineReplace(at, 3, 3);
    EXPECT_EQ(Show(*unchanged), "8..13");

    // The offsets 12 and 14 would fall inside the run, but they belong to paragraph 1 and the run
    // is in paragraph 0.
    TFragmentPtr otherParagraph = AcquireFragmentOfRange(Range(1, 12, 1, 14));
    otherParagraph->AdjustForInlineReplace(at, 5, 2);
    EXPECT_EQ(Show(*otherParagraph), "1:12..1:14");

    TFragmentPtr removed = Fragment({{12, 14}});
    removed->AdjustForInlineReplace(at, 5, 0); // the run is gone: both ends fall back to its start
    EXPECT_EQ(Show(*removed), "10..10");
}

TEST(TCompoundFragmentTest, ReplaceMovesEndsAtTheInsertionPointButNotStarts)
{
    const TDocRange noRemoval = Range(0, 5, 0, 5);
    const TDocRange inserted = Range(0, 5, 1, 2); // a paragraph break and two characters
    TFragmentPtr selection = Fragment({{5, 8}});
    // The start lies exactly at the insertion point and stays. The end was 3 characters behind it
    // and is now 3 behind the end of the insertion: 1:2 becomes 1:5.
    selection->AdjustForReplace(noRemoval, inserted);
    EXPECT_EQ(Show(*selection), "0:5..1:5");

    TFragmentPtr caret = Fragment({{5, 5}});
    caret->AdjustForReplace(noRemoval, inserted);
    EXPECT_EQ(Show(*caret), "0:5..1:2"); // the owner collapses it if it wants a caret

    // Removing 1:3..3:4 pulls later text of paragraph 3 into paragraph 1.
    TFragmentPtr later = AcquireFragmentOfRange(Range(3, 6, 5, 1));
    // 3:6 is 2 characters behind the removed text, so it lands 2 behind 1:3, at 1:5. 5:1 is in a
    // later paragraph and keeps its offset; only its paragraph drops by the 2 that were removed.
    later->AdjustForReplace(Range(1, 3, 3, 4), Range(1, 3, 1, 3));
    EXPECT_EQ(Show(*later), "1:5..3:1");

    TFragmentPtr inside = AcquireFragmentOfRange(Range(2, 0, 2, 5));
    // Both ends lie inside the removed text and collapse to the place where it was.
    inside->AdjustForReplace(Range(1, 3, 3, 4), Range(1, 3, 1, 3));
    EXPECT_EQ(Show(*inside), "1:3..1:3");
}

TEST(TCompoundFragmentTest, QueriesOverRanges)
{
    TFragmentPtr f = Fragment({{0, 4}, {6, 9}, {6, 12}});
    // Both 6..9 and 6..12 cover 7..9, and the later of them is expected. The query below fails
    // because a single range must contain the whole, and 3..7 crosses the gap.
    EXPECT_EQ(f->IndexOfRangeContaining(Range(0, 7, 0, 9)), 2);
    EXPECT_EQ(f->IndexOfRangeContaining(Range(0, 3, 0, 7)), -1);
    EXPECT_TRUE(f->ContainsFragment(*Fragment({{1, 2}, {10, 12}})));
    // 4..6 is exactly the gap between the ranges. One range that is not contained makes the whole
    // answer false.
    EXPECT_FALSE(f->ContainsFragment(*Fragment({{1, 2}, {4, 6}})));
    TDocRange span;
    f->GetSpan(span);
    EXPECT_TRUE(SameRange(span, Range(0, 0, 0, 12)));
    TDocPosition p;
    MakePosition(0, 4, p);
    // A range's end is not part of it, so position 4 is outside 0..4 unless the inclusive form is
    // asked.
    EXPECT_FALSE(PositionInFragment(p, *f));
    EXPECT_TRUE(PositionInFragmentInclusive(p, *f));
}

TEST(TCompoundFragmentTest, AssignCopiesRangesAndBlockFlag)
{
    TFragmentPtr source = Fragment({{1, 2}, {3, 4}});
    source->SetBlock(true);
    TFragmentPtr copy = CloneFragment(*source);
    EXPECT_TRUE(copy->SameRanges(*source));
    EXPECT_TRUE(copy->IsBlock());
    // Appending a fragment to itself must copy the ranges it had at the start, once; a loop that
    // follows the growing count would not end.
    copy->AppendFragment(*copy);
    EXPECT_EQ(Show(*copy), "1..2, 3..4, 1..2, 3..4");
    // Setting a single range also drops the block flag.
    copy->SetSingleRange(0, 1, 0, 2);
    EXPECT_FALSE(copy->IsBlock());
}

TEST(TCompoundFragmentTest, PoolReusesReleasedFragmentsReset)
{
    // The pool is shared between tests, so it is emptied first to make the count of 1 below depend
    // on this test alone.
    ClearFragmentPool();
    // Used only to compare addresses: on release the fragment goes to the pool and is not
    // destroyed, so the next request returns the same object.
    TCompoundFragment* raw;
    {
        TFragmentPtr f = Fragment({{1, 2}, {3, 4}});
        f->SetBlock(true);
        raw = f.get();
    }
    EXPECT_EQ(PooledFragmentCount(), 1u);
    TFragmentPtr again = AcquireFragment();
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(Show(*again), "0..0");
    EXPECT_FALSE(again->IsBlock());

    // A released fragment with a large buffer gives it back but is still reusable.
    for (int i = 0; i < 40; ++i)
        again->InsertRangeAt(0, Range(0, i, 0, i + 1));
    // The fragment must be released before the next request, or the pool would have to hand out a
    // different one.
    again.reset();
    TFragmentPtr reused = AcquireFragment();
    EXPECT_EQ(reused.get(), raw);
    EXPECT_EQ(Show(*reused), "0..0");
    EXPECT_LE(reused->Capacity(), 256u);
}

TEST(TCompoundFragmentTest, PostActionsResetKeepsCaretAndAnchor)
{
    TPostActions post;
    EXPECT_EQ(post.FirstPage, TPostActions::NoPage);
    EXPECT_EQ(post.PointX, TPostActions::NoPoint);
    // Gives the fields values other than their defaults, so that the checks after Reset can tell
    // the cleared ones from the caret, which stays.
    MakePosition(4, 2, post.Caret);
    post.FirstPage = 3;
    post.RepaintRange = Range(1, 0, 2, 0);
    post.Selection->SetSingleRange(0, 1, 0, 5);
    post.PointX = 10;
    post.Reset();
    EXPECT_EQ(post.FirstPage, TPostActions::NoPage);
    EXPECT_TRUE(SameRange(post.RepaintRange, TDocRange{}));
    EXPECT_TRUE(IsFragmentEmpty(post.Selection.get()));
    EXPECT_EQ(post.PointX, TPostActions::NoPoint);
    EXPECT_EQ(post.Caret.Paragraph, 4);
}

TEST(TCompoundFragmentTest, EditedTextJoinsTheChangesOfOneParagraphAndNothingElse)
{
    using TChanges = std::vector<std::pair<int32_t, std::optional<TTextChange>>>;
    struct TCase {
        const char* Name;
        TChanges Changes;
        TEditedText Expected; ///< From and the ends matter only for one paragraph
    };
    const TEditedText other{TEditedText::Other};
    // A change gives position, removed length and inserted length, in the text left by the changes
    // before it. The expected values are paragraph, start, end in the old text and end in the new
    // text. For the deletion past an insertion, 2 characters go in at 10, then 5 are removed from
    // 11: one inserted and four old ones. So the old end is 10 + 4 = 14 and the new end 11.
    const TCase cases[] = {
        {"one character typed", {{3, TTextChange{10, 0, 1}}}, {3, 10, 10, 11}},
        {"two typed one after the other",
         {{3, TTextChange{10, 0, 1}}, {3, TTextChange{11, 0, 1}}},
         {3, 10, 10, 12}},
        {"a deletion, then typing before it",
         {{3, TTextChange{20, 5, 0}}, {3, TTextChange{2, 0, 3}}},
         {3, 2, 25, 23}},
        {"a replacement inside an insertion",
         {{3, TTextChange{10, 0, 6}}, {3, TTextChange{12, 2, 1}}},
         {3, 10, 10, 15}},
        {"a deletion reaching past an insertion",
         {{3, TTextChange{10, 0, 2}}, {3, TTextChange{11, 5, 0}}},
         {3, 10, 14, 11}},
        {"two paragraphs", {{3, TTextChange{10, 0, 1}}, {4, TTextChange{0, 0, 1}}}, other},
        {"a change that is no text edit", {{3, TTextChange{10, 0, 1}}, {3, std::nullopt}}, other},
        {"nothing after something else", {{3, std::nullopt}, {3, TTextChange{1, 0, 1}}}, other},
        {"a negative position", {{3, TTextChange{-1, 0, 1}}}, other},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditedText edited;
        for (const auto& [paragraph, change] : c.Changes)
            edited.Add(paragraph, change ? &*change : nullptr);
        EXPECT_EQ(edited.Paragraph, c.Expected.Paragraph);
        // Rows that expect a marker instead of a paragraph number skip the positions, which carry
        // no meaning then.
        if (c.Expected.Paragraph >= 0) {
            EXPECT_EQ(edited.From, c.Expected.From);
            EXPECT_EQ(edited.OldEnd, c.Expected.OldEnd);
            EXPECT_EQ(edited.NewEnd, c.Expected.NewEnd);
        }
    }
    TPostActions post;
    // Moves the record away from None first, so that the check shows Reset clearing it.
    post.EditedText.Add(3, nullptr);
    post.Reset();
    EXPECT_EQ(post.EditedText.Paragraph, TEditedText::None);
}
