/*
 * Keeps a set of document ranges as raw bytes in a growable buffer, so the count follows from the
 * buffer size and an index becomes a byte offset. Inserting and appending leave the order alone;
 * Normalise sorts and merges, and the subtraction and inline adjustment finish with it. Fragments
 * are recycled through a process-wide pool: acquiring resets one, and the smart pointer's deleter
 * returns it. The edit records at the end gather what an action changed and borrow their selection
 * from that pool.
 */
#include "model/TCompoundFragment.h"

#include "host/base/MemoryStatus.h"
#include "host/base/Numeric.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace model {

constexpr size_t RangeBytes = sizeof(TDocRange);
constexpr size_t InitialPoolCapacity = 16384;
// A returned fragment with a larger buffer gives that buffer up, so one huge selection does not
// stay in memory.
constexpr size_t KeptBufferBytes = 256;

TCompoundFragment::TCompoundFragment()
{
    Reset();
}

TCompoundFragment::~TCompoundFragment() = default;

void TCompoundFragment::Assign(const host::TMemory& other)
{
    host::TMemory::Assign(other);
    // Only another fragment carries a block flag; after a plain memory block the current flag
    // stays.
    if (const auto* fragment = dynamic_cast<const TCompoundFragment*>(&other))
        m_block = fragment->m_block;
    // A source too short for one whole range would break the rule that a fragment holds at least
    // one.
    if (GetCount() == 0)
        SetCount(1), GetRange(0) = TDocRange{};
}

// A negative count is treated as zero; converted to size_t it would become a huge size. Zero
// leaves no range at all, which GetSpan and LastRange cannot handle.
void TCompoundFragment::SetCount(int32_t count)
{
    SetSize(size_t(std::max(count, 0)) * RangeBytes);
}

// The reference points into the buffer, so do not keep it across calls that change the number of
// ranges. The bounds are checked only in builds with assertions.
TDocRange& TCompoundFragment::GetRange(int32_t index)
{
    assert(index >= 0 && index < GetCount() && "range index out of bounds");
    return reinterpret_cast<TDocRange*>(Data())[index];
}

const TDocRange& TCompoundFragment::GetRange(int32_t index) const
{
    assert(index >= 0 && index < GetCount() && "range index out of bounds");
    return reinterpret_cast<const TDocRange*>(Data())[index];
}

void TCompoundFragment::Reset()
{
    SetCount(1);
    GetRange(0) = TDocRange{};
    m_block = false;
}

void TCompoundFragment::SetSingleRange(int32_t startParagraph, int32_t startOffset, int32_t endParagraph,
                                       int32_t endOffset)
{
    SetCount(1);
    // Clearing first keeps old buffer content out of any word of the range that MakeRange does not
    // write.
    GetRange(0) = TDocRange{};
    MakeRange(startParagraph, startOffset, endParagraph, endOffset, GetRange(0));
    m_block = false;
}

// An index equal to the count appends. Order and overlaps are not checked, so call Normalise
// afterwards where they matter.
void TCompoundFragment::InsertRangeAt(int32_t index, const TDocRange& range)
{
    Insert(size_t(index) * RangeBytes, &range, RangeBytes);
}

void TCompoundFragment::RemoveRangeAt(int32_t index)
{
    Delete(size_t(index) * RangeBytes, RangeBytes);
}

void TCompoundFragment::AppendFragment(const TCompoundFragment& other)
{
    // Growing the buffer could move the very bytes being appended, so appending to itself goes
    // through a copy.
    if (&other == this) {
        const TCompoundFragment copy = other;
        Append(copy.Data(), copy.Size());
        return;
    }
    Append(other.Data(), other.Size());
}

// Both ends are inclusive, so an empty range at offset 5 lies within 2 to 5. A range covered only
// by two neighbours together is not found unless they were merged first.
int32_t TCompoundFragment::IndexOfRangeContaining(const TDocRange& range) const
{
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        const TDocRange& r = GetRange(i);
        if (ComparePositions(r.Start, range.Start) <= 0 && ComparePositions(r.End, range.End) >= 0)
            return i;
    }
    return -1;
}

bool TCompoundFragment::ContainsFragment(const TCompoundFragment& other) const
{
    for (int32_t i = 0; i < other.GetCount(); ++i)
        if (IndexOfRangeContaining(other.GetRange(i)) < 0)
            return false;
    return true;
}

// This covers everything only when the ranges are sorted and merged.
void TCompoundFragment::GetSpan(TDocRange& out) const
{
    MakeRangeFromPositions(GetRange(0).Start, GetRange(GetCount() - 1).End, out);
}

// Ranges are compared pairwise, so order matters; the block flag is ignored.
bool TCompoundFragment::SameRanges(const TCompoundFragment& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (!SameRange(GetRange(i), other.GetRange(i)))
            return false;
    return true;
}

// Sorting by start lets one pass merge neighbours. Offsets 0-3, 3-5 and 4-4 in one paragraph
// become 0-5: the second touches and extends the first, and the third is swallowed.
void TCompoundFragment::Normalise()
{
    auto* ranges = reinterpret_cast<TDocRange*>(Data());
    const int32_t count = GetCount();
    std::stable_sort(ranges, ranges + count, [](const TDocRange& a, const TDocRange& b) {
        if (const int c = ComparePositions(a.Start, b.Start))
            return c < 0;
        return ComparePositions(a.End, b.End) < 0;
    });
    int32_t current = 0;
    while (current + 1 < GetCount()) {
        TDocRange& range = GetRange(current);
        const TDocRange& next = GetRange(current + 1);
        if (ComparePositions(next.Start, range.End) <= 0) {
            if (ComparePositions(next.End, range.End) > 0)
                range.End = next.End;
            // The current index stays put after a merge, because the extended range may reach the
            // following one too.
            RemoveRangeAt(current + 1);
        } else {
            ++current;
        }
    }
    // Going backwards keeps the indexes still to be visited valid. If all ranges are empty, the
    // first survives.
    for (int32_t i = GetCount() - 1; i >= 0 && GetCount() > 1; --i)
        if (IsRangeEmpty(GetRange(i)))
            RemoveRangeAt(i);
}

// Cutting 3-5 out of 2-8 leaves 2-3 and 5-8. A range that is wholly covered becomes empty and
// Normalise drops it, though one empty range remains when nothing else does.
void TCompoundFragment::SubtractFragment(const TCompoundFragment& other)
{
    const TCompoundFragment cut = other; // `other` may be this fragment
    for (int32_t b = cut.GetCount() - 1; b >= 0; --b) {
        for (int32_t a = GetCount() - 1; a >= 0; --a) {
            TDocRange piece;
            if (!IntersectRanges(&piece, GetRange(a), cut.GetRange(b)))
                continue;
            TDocRange& range = GetRange(a);
            if (SamePosition(piece.Start, range.Start)) {
                MakePosition(piece.End.Paragraph, piece.End.Offset, range.Start);
            } else if (ComparePositions(piece.End, range.End) < 0) {
                TDocRange tail = range;
                MakePosition(piece.End.Paragraph, piece.End.Offset, tail.Start);
                MakePosition(piece.Start.Paragraph, piece.Start.Offset, range.End);
                // The tail goes in last, since inserting may move the buffer under the range
                // reference. At the end of the list it does not disturb the descending index, and
                // later cuts still visit it.
                InsertRangeAt(GetCount(), tail);
            } else {
                MakePosition(piece.Start.Paragraph, piece.Start.Offset, range.End);
            }
        }
    }
    Normalise();
}

// With 4 positions at offset 10 replaced by 2, offset 10 stays, 12 and 13 become 11, and 14
// becomes 12. Positions in other paragraphs do not move.
void TCompoundFragment::AdjustForInlineReplace(const TDocPosition& position, int32_t oldLength,
                                               int32_t newLength)
{
    if (oldLength == newLength)
        return;
    const int32_t o = position.Offset;
    auto shift = [&](TDocPosition& p) {
        if (p.Paragraph != position.Paragraph || p.Offset <= o)
            return;
        if (p.Offset < o + oldLength)
            p.Offset = std::min(p.Offset, o + std::max(0, newLength - 1));
        else
            p.Offset += newLength - oldLength;
    };
    for (int32_t i = 0; i < GetCount(); ++i) {
        shift(GetRange(i).Start);
        shift(GetRange(i).End);
    }
    Normalise();
}

// Each end first moves as if the old text were deleted, then as if the new text were inserted.
// Deleting (2,5)-(4,3) takes (4,10) to (2,12); inserting (2,5)-(3,4) then takes it to (3,11).
void TCompoundFragment::AdjustForReplace(const TDocRange& oldRange, const TDocRange& newRange)
{
    if (SameRange(oldRange, newRange))
        return;
    auto remove = [&](TDocPosition& p) {
        if (PositionInRange(p, oldRange)) {
            MakePosition(oldRange.Start.Paragraph, oldRange.Start.Offset, p);
        } else if (ComparePositions(p, oldRange.End) >= 0) {
            // The offset is corrected before the paragraph number, because this test needs the
            // original paragraph.
            if (p.Paragraph == oldRange.End.Paragraph)
                p.Offset += oldRange.Start.Offset - oldRange.End.Offset;
            p.Paragraph -= oldRange.End.Paragraph - oldRange.Start.Paragraph;
        }
    };
    auto insert = [&](TDocPosition& p) {
        if (p.Paragraph == newRange.Start.Paragraph) {
            p.Paragraph = newRange.End.Paragraph;
            p.Offset += newRange.End.Offset - newRange.Start.Offset;
        } else {
            p.Paragraph += newRange.End.Paragraph - newRange.Start.Paragraph;
        }
    };
    for (int32_t i = 0; i < GetCount(); ++i) {
        TDocRange& range = GetRange(i);
        remove(range.Start);
        remove(range.End);
        // A start at the insertion point stays while an end there moves, so the range takes in the
        // new text.
        if (ComparePositions(range.Start, newRange.Start) > 0)
            insert(range.Start);
        if (ComparePositions(range.End, newRange.Start) >= 0)
            insert(range.End);
    }
}

// Several empty ranges do not count as empty here; Normalise reduces them to one.
bool IsFragmentEmpty(const TCompoundFragment* fragment)
{
    return !fragment || (fragment->GetCount() == 1 && IsRangeEmpty(fragment->GetRange(0)));
}

bool PositionInFragment(const TDocPosition& position, const TCompoundFragment& fragment)
{
    for (int32_t i = fragment.GetCount() - 1; i >= 0; --i)
        if (PositionInRange(position, fragment.GetRange(i)))
            return true;
    return false;
}

bool PositionInFragmentInclusive(const TDocPosition& position, const TCompoundFragment& fragment)
{
    for (int32_t i = fragment.GetCount() - 1; i >= 0; --i)
        if (PositionInRangeInclusive(position, fragment.GetRange(i)))
            return true;
    return false;
}

// The pool is never destroyed, so fragments held by static objects can still be returned during
// shutdown.
static std::vector<TCompoundFragment*>& FragmentPool()
{
    static auto* pool = [] {
        auto* p = new std::vector<TCompoundFragment*>;
        p->reserve(InitialPoolCapacity);
        return p;
    }();
    return *pool;
}

TFragmentPtr AcquireFragment()
{
    std::vector<TCompoundFragment*>& pool = FragmentPool();
    if (pool.empty())
        return TFragmentPtr(new TCompoundFragment);
    TCompoundFragment* fragment = pool.back();
    pool.pop_back();
    fragment->Reset();
    return TFragmentPtr(fragment);
}

TFragmentPtr AcquireFragmentOfRange(const TDocRange& range)
{
    TFragmentPtr fragment = AcquireFragment();
    fragment->GetRange(0) = range;
    return fragment;
}

TFragmentPtr CloneFragment(const TCompoundFragment& source)
{
    TFragmentPtr fragment = AcquireFragment();
    fragment->Assign(source);
    return fragment;
}

// Each fragment may be released once only: a second release would pool it twice and later give it
// to two owners. When the heap is large it is deleted instead of kept.
void ReleaseFragment(TCompoundFragment* fragment)
{
    if (!fragment)
        return;
    if (host::IsHeapLarge()) {
        delete fragment;
        return;
    }
    if (fragment->Capacity() > KeptBufferBytes)
        fragment->Free();
    FragmentPool().push_back(fragment);
}

size_t PooledFragmentCount()
{
    return FragmentPool().size();
}

// Fragments still held by their owners are untouched and may enter the pool later.
void ClearFragmentPool()
{
    for (TCompoundFragment* fragment : FragmentPool())
        delete fragment;
    FragmentPool().clear();
}

void TEditedText::Add(int32_t paragraph, const TTextChange* change)
{
    // Other is final: once set, it matches no real paragraph, so each later change ends here too.
    if (!change || change->From < 0 || change->Removed < 0 || change->Inserted < 0 ||
        (Paragraph != None && Paragraph != paragraph)) {
        Paragraph = Other;
        return;
    }
    // The sums are made in 64 bits so that large positions cannot overflow before they are
    // narrowed.
    const int64_t from = change->From, end = from + change->Removed;
    if (Paragraph == None) {
        Paragraph = paragraph;
        From = change->From;
        OldEnd = host::Saturate(end);
        NewEnd = host::Saturate(from + change->Inserted);
        return;
    }
    // Both changes as one span, in the positions the text had before the first and has after
    // the second; what lies between them counts as changed.
    const int64_t current = std::max<int64_t>(NewEnd, end);
    From = std::min(From, change->From);
    // OldEnd is worked out first because it needs the NewEnd of the earlier changes.
    OldEnd = host::Saturate(current - (int64_t(NewEnd) - OldEnd));
    NewEnd = host::Saturate(current + change->Inserted - change->Removed);
}

// The fragment is acquired before Reset, which dereferences it. Code that moves Selection out must
// put another in before the next Reset.
TPostActions::TPostActions() : Selection(AcquireFragment())
{
    Reset();
}

TPostActions::~TPostActions() = default;

// PointY keeps its old value, which means nothing while PointX is NoPoint.
void TPostActions::Reset()
{
    FirstPage = NoPage;
    ClearRange(RepaintRange);
    EditedText = {};
    Selection->Reset();
    PointX = NoPoint;
    VerticalMoveX = NoPoint;
}

} // namespace model
