#pragma once

#include <cstdint>

namespace model {

/// A place in a document: paragraph index over all stories and offset in the
/// paragraph, then the page and line of the laid-out line as a layout cache.
/// Comparisons use paragraph and offset only.
struct TDocPosition {
    int32_t Paragraph = 0;
    int32_t Offset = 0;
    int32_t Page = 0;
    int32_t Line = 0;
};
static_assert(sizeof(TDocPosition) == 16);

/// A start and an end position; the end is excluded.
struct TDocRange {
    TDocPosition Start;
    TDocPosition End;
};
static_assert(sizeof(TDocRange) == 32);

/// A run inside one paragraph: a position and a length in positions.
struct TDocSpan {
    TDocPosition Position;
    int32_t Length = 0;
};
static_assert(sizeof(TDocSpan) == 20);

// The constructors write paragraph and offset of each end and leave the cache words alone.
void MakePosition(int32_t paragraph, int32_t offset, TDocPosition& out);
void StartOfParagraph(int32_t paragraph, TDocPosition& out);
void ClearRange(TDocRange& out);
void MakeRange(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset,
               TDocRange& out);
void MakeRangeInParagraph(int32_t paragraph, int32_t startOffset, int32_t endOffset, TDocRange& out);
void MakeCollapsedRange(int32_t paragraph, int32_t offset, TDocRange& out);
void MakeCharRange(int32_t paragraph, int32_t offset, TDocRange& out);
void MakeRangeFromPositions(const TDocPosition& start, const TDocPosition& end, TDocRange& out);
void MakeWordRange(const TDocSpan& span, TDocRange& out);

/// -1, 0 or 1 by paragraph, then offset.
int ComparePositions(const TDocPosition& a, const TDocPosition& b);
inline bool SamePosition(const TDocPosition& a, const TDocPosition& b)
{
    return a.Paragraph == b.Paragraph && a.Offset == b.Offset;
}
bool IsRangeEmpty(const TDocRange& range);
bool SameRange(const TDocRange& a, const TDocRange& b);
/// start <= position < end.
bool PositionInRange(const TDocPosition& position, const TDocRange& range);
/// start <= position <= end.
bool PositionInRangeInclusive(const TDocPosition& position, const TDocRange& range);

/// True when the intersection is not empty. When `out` is given it is written
/// whatever the answer (from the later start to the earlier end), cache words 0.
bool IntersectRanges(TDocRange* out, const TDocRange& a, const TDocRange& b);

/// The parts that differ between two ranges, for repainting only what changed
/// between an old and a new selection. Returns how many ranges were written (0 to 2).
int RangeSymmetricDifference(TDocRange& first, TDocRange& second, const TDocRange& a, const TDocRange& b);

} // namespace model
