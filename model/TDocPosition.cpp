/*
 * Builds, compares and combines document positions and half-open ranges. The makers pass their
 * numbers down to MakePosition, while order is decided by ComparePositions and equality by
 * SamePosition. On these rest the containment tests, the intersection and the difference of two
 * ranges, which expect a start that is not after the end. Nothing is checked against a real
 * document, so callers must supply paragraphs and offsets that exist.
 */
#include "model/TDocPosition.h"

namespace model {

void MakePosition(int32_t paragraph, int32_t offset, TDocPosition& out)
{
    out.Paragraph = paragraph;
    out.Offset = offset;
}

void StartOfParagraph(int32_t paragraph, TDocPosition& out)
{
    MakePosition(paragraph, 0, out);
}

// Unlike the makers, this also zeroes the cached page and line.
void ClearRange(TDocRange& out)
{
    out = TDocRange{};
}

void MakeRange(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset,
               TDocRange& out)
{
    MakePosition(startParagraph, startOffset, out.Start);
    MakePosition(endParagraph, endOffset, out.End);
}

void MakeRangeInParagraph(int32_t paragraph, int32_t startOffset, int32_t endOffset, TDocRange& out)
{
    MakeRange(paragraph, startOffset, paragraph, endOffset, out);
}

void MakeCollapsedRange(int32_t paragraph, int32_t offset, TDocRange& out)
{
    MakeRange(paragraph, offset, paragraph, offset, out);
}

void MakeCharRange(int32_t paragraph, int32_t offset, TDocRange& out)
{
    MakeRange(paragraph, offset, paragraph, offset + 1, out);
}

// The four numbers are read before the first write, so both positions may lie inside `out` itself,
// even in swapped places.
void MakeRangeFromPositions(const TDocPosition& start, const TDocPosition& end, TDocRange& out)
{
    MakeRange(start.Paragraph, start.Offset, end.Paragraph, end.Offset, out);
}

// A span at offset 3 with length 5 gives 3 to 8.
void MakeWordRange(const TDocSpan& span, TDocRange& out)
{
    MakeRangeInParagraph(span.Position.Paragraph, span.Position.Offset, span.Position.Offset + span.Length,
                         out);
}

int ComparePositions(const TDocPosition& a, const TDocPosition& b)
{
    // Offsets count only within one paragraph: paragraph 2, offset 0 comes after paragraph 1,
    // offset 50.
    if (a.Paragraph != b.Paragraph)
        return a.Paragraph < b.Paragraph ? -1 : 1;
    if (a.Offset != b.Offset)
        return a.Offset < b.Offset ? -1 : 1;
    return 0;
}

bool IsRangeEmpty(const TDocRange& range)
{
    return SamePosition(range.Start, range.End);
}

bool SameRange(const TDocRange& a, const TDocRange& b)
{
    return SamePosition(a.Start, b.Start) && SamePosition(a.End, b.End);
}

// An empty range contains no position under this test, while the inclusive one accepts its single
// point.
bool PositionInRange(const TDocPosition& position, const TDocRange& range)
{
    return ComparePositions(range.Start, position) <= 0 && ComparePositions(position, range.End) < 0;
}

bool PositionInRangeInclusive(const TDocPosition& position, const TDocRange& range)
{
    return ComparePositions(range.Start, position) <= 0 && ComparePositions(position, range.End) <= 0;
}

bool IntersectRanges(TDocRange* out, const TDocRange& a, const TDocRange& b)
{
    const TDocPosition& start = ComparePositions(b.Start, a.Start) > 0 ? b.Start : a.Start;
    const TDocPosition& end = ComparePositions(a.End, b.End) < 0 ? a.End : b.End;
    // Ranges that only touch do not intersect: 0 to 5 and 5 to 9 give 5 to 5 and false. For 0 to 3
    // and 6 to 9, `out` gets 6 to 3, with its end before its start, so test the result before
    // using it.
    const bool notEmpty = ComparePositions(start, end) < 0;
    if (out) {
        // The result is built aside because start and end still refer into a and b, either of
        // which may be `out`.
        TDocRange result;
        MakeRangeFromPositions(start, end, result);
        *out = result;
    }
    return notEmpty;
}

static TDocRange Span(const TDocPosition& start, const TDocPosition& end)
{
    TDocRange range;
    MakeRangeFromPositions(start, end, range);
    return range;
}

// Outputs beyond the returned count keep their old values. `first` is written while a and b are
// still being read, so the outputs must be separate objects from the inputs.
int RangeSymmetricDifference(TDocRange& first, TDocRange& second, const TDocRange& a, const TDocRange& b)
{
    const bool aEmpty = IsRangeEmpty(a);
    const bool bEmpty = IsRangeEmpty(b);
    if ((aEmpty && bEmpty) || SameRange(a, b))
        return 0;
    if (aEmpty || bEmpty) {
        first = aEmpty ? b : a;
        return 1;
    }
    // From here x is the range that starts first, or a when both start together.
    const bool swap = ComparePositions(a.Start, b.Start) > 0;
    const TDocRange& x = swap ? b : a;
    const TDocRange& y = swap ? a : b;
    const int endOrder = ComparePositions(x.End, y.End);
    const TDocPosition& earlierEnd = endOrder <= 0 ? x.End : y.End;
    const TDocPosition& laterEnd = endOrder <= 0 ? y.End : x.End;
    // With a common start only the tails differ: 0 to 5 against 0 to 8 gives 5 to 8.
    if (SamePosition(x.Start, y.Start)) {
        first = Span(earlierEnd, laterEnd);
        return 1;
    }
    // With a common end only the heads differ: 0 to 8 against 3 to 8 gives 0 to 3.
    if (endOrder == 0) {
        first = Span(x.Start, y.Start);
        return 1;
    }
    // Overlapping or nested ranges differ at both ends: 0 to 5 and 3 to 8 give 0 to 3 and 5 to 8.
    // Ranges that are apart or just touch are returned whole, the earlier one first.
    if (ComparePositions(x.End, y.Start) > 0) {
        first = Span(x.Start, y.Start);
        second = Span(earlierEnd, laterEnd);
    } else {
        first = x;
        second = y;
    }
    return 2;
}

} // namespace model
