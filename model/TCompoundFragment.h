#pragma once

#include "host/base/TMemory.h"
#include "model/TDocPosition.h"

#include <memory>

namespace model {

/// An ordered set of ranges kept back to back in one buffer: the selection,
/// multiple selections, repaint ranges, find results. Always holds at least one
/// range; a new or reset fragment holds one empty range at (0, 0).
class TCompoundFragment : public host::TMemory {
public:
    TCompoundFragment();
    ~TCompoundFragment() override;

    /// Copies the ranges and, from another fragment, the block flag.
    void Assign(const host::TMemory& other) override;

    int32_t GetCount() const { return int32_t(Size() / sizeof(TDocRange)); }
    /// Grows with undefined ranges or truncates.
    void SetCount(int32_t count);
    TDocRange& GetRange(int32_t index);
    const TDocRange& GetRange(int32_t index) const;
    TDocRange& LastRange() { return GetRange(GetCount() - 1); }

    /// True for a column (rectangular) selection: one range per line.
    bool IsBlock() const { return m_block; }
    void SetBlock(bool block) { m_block = block; }

    void Reset();
    void SetSingleRange(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset);
    void InsertRangeAt(int32_t index, const TDocRange& range);
    void RemoveRangeAt(int32_t index);
    /// Appends every range of the other fragment; the block flag stays.
    void AppendFragment(const TCompoundFragment& other);

    /// Index of the last range that contains the whole range, -1 when none.
    int32_t IndexOfRangeContaining(const TDocRange& range) const;
    bool ContainsFragment(const TCompoundFragment& other) const;
    /// Start of the first range to end of the last.
    void GetSpan(TDocRange& out) const;
    bool SameRanges(const TCompoundFragment& other) const;

    /// Sorts, merges touching and overlapping ranges and drops empty ones (one stays).
    void Normalise();
    void SubtractFragment(const TCompoundFragment& other);
    /// Shifts the range ends after a run of `oldLength` positions at `position`
    /// became `newLength` positions long, then normalises.
    void AdjustForInlineReplace(const TDocPosition& position, int32_t oldLength, int32_t newLength);
    /// Shifts the ranges after `oldRange` was removed and `newRange` inserted at
    /// its start. Not normalised: an empty range at the insertion point grows.
    void AdjustForReplace(const TDocRange& oldRange, const TDocRange& newRange);

private:
    bool m_block = false;
};

/// True for nullptr and for a fragment of exactly one empty range.
bool IsFragmentEmpty(const TCompoundFragment* fragment);

bool PositionInFragment(const TDocPosition& position, const TCompoundFragment& fragment);
bool PositionInFragmentInclusive(const TDocPosition& position, const TCompoundFragment& fragment);

/// Gives a fragment back to the process-wide pool; the deleter of TFragmentPtr.
void ReleaseFragment(TCompoundFragment* fragment);

struct TFragmentReleaser {
    void operator()(TCompoundFragment* fragment) const { ReleaseFragment(fragment); }
};
/// A fragment taken from the pool; it goes back when the pointer lets go.
using TFragmentPtr = std::unique_ptr<TCompoundFragment, TFragmentReleaser>;

/// A pooled fragment reset to one empty range with the block flag cleared.
TFragmentPtr AcquireFragment();
/// A pooled fragment holding a copy of the range (all eight words).
TFragmentPtr AcquireFragmentOfRange(const TDocRange& range);
/// A pooled fragment assigned from another.
TFragmentPtr CloneFragment(const TCompoundFragment& fragment);

/// Number of fragments waiting in the pool.
size_t PooledFragmentCount();
/// Frees every pooled fragment (tests and shutdown).
void ClearFragmentPool();

/// An edit of one paragraph's text: `Removed` positions from `From` gave way to `Inserted`.
struct TTextChange {
    int32_t From = 0, Removed = 0, Inserted = 0;
};

/// What the edits of one action changed in one paragraph's text, when they changed nothing
/// else: its positions `From` to `OldEnd` before the action are `From` to `NewEnd` after it.
struct TEditedText {
    static constexpr int32_t None = -1;  // nothing changed yet
    static constexpr int32_t Other = -2; // something other than one paragraph's text changed
    int32_t Paragraph = None;
    int32_t From = 0, OldEnd = 0, NewEnd = 0;

    /// One more change: of a paragraph's text (`change`), or of anything else (null).
    void Add(int32_t paragraph, const TTextChange* change);
};

/// What the edit-action dispatcher still has to do after an action.
class TPostActions {
public:
    static constexpr int32_t NoPage = int32_t(0x80000000);
    static constexpr int32_t NoPoint = int32_t(0x80000000);

    TPostActions();
    ~TPostActions();
    TPostActions(const TPostActions&) = delete;
    TPostActions& operator=(const TPostActions&) = delete;

    /// First page to paginate again, none, an empty repaint range (the whole view),
    /// one empty selection range and no point; caret and anchor stay.
    void Reset();

    int32_t FirstPage = NoPage;
    /// All zeros: repaint the whole view.
    TDocRange RepaintRange;
    /// The text the action changed, for keeping the pixels of lines it left as they were.
    TEditedText EditedText;
    TDocPosition Caret;
    TFragmentPtr Selection;
    /// Twips relative to the line that holds the anchor; X = NoPoint: none.
    int32_t PointX = NoPoint;
    int32_t PointY = 0;
    TDocPosition Anchor;
    /// The remembered x of vertical caret moves that outlives the new
    /// selection; NoPoint: forgotten, as any selection change forgets it.
    int32_t VerticalMoveX = NoPoint;
};

} // namespace model
