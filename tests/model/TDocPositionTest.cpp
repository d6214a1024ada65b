/*
 * Checks the arithmetic on document positions and ranges: ordering, membership, intersection and
 * the difference between two ranges. Positions are built with P and ranges with Range, and each
 * result is compared with values written out by hand. A position also carries Page and Line as a
 * layout cache, which takes no part in comparisons.
 */
#include "model/TDocPosition.h"

#include "tests/model/DocTestSupport.h"

#include <gtest/gtest.h>

using namespace model;

static TDocPosition P(int32_t paragraph, int32_t offset)
{
    TDocPosition p;
    MakePosition(paragraph, offset, p);
    return p;
}

TEST(TDocPositionTest, ComparesByParagraphThenOffsetIgnoringTheLayoutCache)
{
    EXPECT_EQ(ComparePositions(P(3, 5), P(3, 5)), 0);
    // The paragraph decides first, so offset 99 in paragraph 2 still comes before offset 0 in
    // paragraph 3.
    EXPECT_EQ(ComparePositions(P(2, 99), P(3, 0)), -1);
    EXPECT_EQ(ComparePositions(P(3, 1), P(3, 0)), 1);
    TDocPosition cached = P(3, 5);
    cached.Page = 7;
    cached.Line = 2;
    EXPECT_EQ(ComparePositions(cached, P(3, 5)), 0);
}

TEST(TDocPositionTest, ConstructorsLeaveTheCacheWordsAlone)
{
    // The odd values 8 and 9 would show if MakePosition wrote more than the paragraph and offset.
    TDocPosition p{1, 2, 8, 9};
    MakePosition(4, 5, p);
    EXPECT_EQ(p.Page, 8);
    EXPECT_EQ(p.Line, 9);
    // A span is a start and a length: offset 3 plus 4 gives an end of 7 in the same paragraph.
    TDocSpan span{P(2, 3), 4};
    TDocRange word;
    MakeWordRange(span, word);
    EXPECT_EQ(word.Start.Offset, 3);
    EXPECT_EQ(word.End.Offset, 7);
    EXPECT_EQ(word.End.Paragraph, 2);
}

TEST(TDocPositionTest, RangeEndIsExcludedUnlessInclusive)
{
    const TDocRange r = Range(1, 2, 1, 6);
    EXPECT_TRUE(PositionInRange(P(1, 2), r));
    EXPECT_FALSE(PositionInRange(P(1, 6), r));
    EXPECT_TRUE(PositionInRangeInclusive(P(1, 6), r));
    EXPECT_FALSE(PositionInRangeInclusive(P(1, 7), r));
}

TEST(TDocPositionTest, TouchingRangesDoNotIntersectButWriteTheMeetingPoint)
{
    // Filled with 9s so the test can see what is written. Even when the answer is false, the empty
    // range 5 to 5 is stored and the cache words are set to 0.
    TDocRange out{{9, 9, 9, 9}, {9, 9, 9, 9}};
    EXPECT_FALSE(IntersectRanges(&out, Range(0, 0, 0, 5), Range(0, 5, 0, 9)));
    EXPECT_TRUE(SameRange(out, Range(0, 5, 0, 5)));
    EXPECT_EQ(out.Start.Page, 0);
    EXPECT_EQ(out.End.Line, 0);
    EXPECT_TRUE(IntersectRanges(&out, Range(0, 0, 2, 0), Range(1, 3, 4, 0)));
    // The result runs from the later start, 1:3, to the earlier end, 2:0.
    EXPECT_TRUE(SameRange(out, Range(1, 3, 2, 0)));
    // The output may be null when just the answer is wanted. The ranges share offset 4, which is
    // enough.
    EXPECT_TRUE(IntersectRanges(nullptr, Range(0, 0, 0, 5), Range(0, 4, 0, 9)));
}

TEST(TDocPositionTest, SymmetricDifferenceGivesWhatChanged)
{
    struct TCase {
        const char* Name;
        TDocRange A, B;
        int Count;
        TDocRange First, Second;
    };
    const TDocRange none{};
    // The result holds what lies in exactly one of the ranges, in document order whichever comes
    // first. An empty range counts as nothing wherever it stands: "old empty" lies inside the new
    // range but doesn't split it. In "overlap", 1 to 6 and 4 to 9 share 4 to 6, leaving 1 to 4 and
    // 6 to 9.
    const TCase cases[] = {
        {"both empty", Range(0, 3, 0, 3), Range(0, 7, 0, 7), 0, none, none},
        {"equal", Range(0, 1, 0, 5), Range(0, 1, 0, 5), 0, none, none},
        {"old empty", Range(0, 3, 0, 3), Range(0, 1, 0, 5), 1, Range(0, 1, 0, 5), none},
        {"new empty", Range(0, 1, 0, 5), Range(0, 2, 0, 2), 1, Range(0, 1, 0, 5), none},
        {"same start, grown", Range(0, 1, 0, 5), Range(0, 1, 0, 9), 1, Range(0, 5, 0, 9), none},
        {"same start, shrunk", Range(0, 1, 0, 9), Range(0, 1, 0, 5), 1, Range(0, 5, 0, 9), none},
        {"same end", Range(0, 4, 0, 9), Range(0, 1, 0, 9), 1, Range(0, 1, 0, 4), none},
        {"overlap", Range(0, 1, 0, 6), Range(0, 4, 0, 9), 2, Range(0, 1, 0, 4), Range(0, 6, 0, 9)},
        {"overlap, swapped", Range(0, 4, 0, 9), Range(0, 1, 0, 6), 2, Range(0, 1, 0, 4), Range(0, 6, 0, 9)},
        {"nested", Range(0, 1, 0, 9), Range(0, 3, 0, 5), 2, Range(0, 1, 0, 3), Range(0, 5, 0, 9)},
        {"disjoint", Range(0, 1, 0, 2), Range(1, 0, 1, 3), 2, Range(0, 1, 0, 2), Range(1, 0, 1, 3)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocRange first{}, second{};
        // Outputs beyond the returned count are not compared. A wrong count ends the whole test,
        // since the comparisons below depend on it.
        ASSERT_EQ(RangeSymmetricDifference(first, second, c.A, c.B), c.Count);
        if (c.Count >= 1) {
            EXPECT_TRUE(SameRange(first, c.First));
        }
        if (c.Count == 2) {
            EXPECT_TRUE(SameRange(second, c.Second));
        }
    }
}
