// Saving a page's layout state, restoring it (more than once if need be) and
// dropping it. A state records four numbers per box: restoring cuts the boxes'
// line lists back and releases the boxes made since, never copying lines.

#include "layout/LayoutState.h"

#include "host/base/MemoryStatus.h"
#include "layout/Box.h"
#include "model/TLine.h"

#include <algorithm>
#include <cassert>

namespace layout {

using namespace model;

namespace {
// `InUse` counts the blocks handed out and `Free` holds those waiting for reuse. `Stamp` changes
// with every restore, so marks left on boxes by an earlier restore do not match the current one.
struct TStatePool {
    std::vector<TLayoutState*> Free;
    size_t InUse = 0;
    uint32_t Stamp = 0;
};
} // namespace

// The pool is created on first use and never deleted, so it also outlives static destructors that
// may still give blocks back.
static TStatePool& StatePool()
{
    static auto* pool = new TStatePool;
    return *pool;
}

/// What the layout states do to boxes' own bookkeeping.
struct TLayoutStateOps {
    // Records a box before its children, so the page itself is always the first record.
    static void Record(TBox* box, TLayoutState& state)
    {
        state.Records.push_back({box, int32_t(box->Lines.size()), box->Bounds.Bottom, box->FillY});
        for (TBox* child : box->m_children)
            Record(child, state);
    }

    static void CutLines(TBox* box, int32_t count)
    {
        if (count < 0 || size_t(count) >= box->Lines.size())
            return;
        for (size_t i = size_t(count); i < box->Lines.size(); ++i) {
            TLine* line = box->Lines[i];
            // A line placed in another box since then names that box, and this link must survive
            // the cut.
            if (line && line->Box == box)
                line->Box = nullptr;
        }
        box->Lines.resize(size_t(count));
    }

    static void Mark(TBox* box, uint32_t stamp) { box->m_stateMark = stamp; }

    // Releases, depth first, every box below `box` that the restore did not record.
    static void ReleaseUnrecorded(TBox* box, uint32_t stamp)
    {
        std::vector<TBox*>& children = box->m_children;
        // Walking backwards keeps the indexes of the children still to visit valid after an erase.
        for (size_t i = children.size(); i-- > 0;) {
            TBox* child = children[i];
            if (child->m_stateMark != stamp) {
                children.erase(children.begin() + ptrdiff_t(i));
                ReleaseBox(child);
            } else {
                ReleaseUnrecorded(child, stamp);
            }
        }
    }
};

static TLayoutState* TakeBlock()
{
    TStatePool& pool = StatePool();
    ++pool.InUse;
    if (pool.Free.empty())
        return new TLayoutState;
    TLayoutState* state = pool.Free.back();
    pool.Free.pop_back();
    return state;
}

void FreeLayoutStateBlock(TLayoutState* state)
{
    if (!state)
        return;
    TStatePool& pool = StatePool();
    assert(pool.InUse > 0 && "layout state freed twice");
    --pool.InUse;
    // Clearing keeps the vectors' capacity for the next save, while the pending fragments are
    // released at once instead of waiting in the pool.
    state->Records.clear();
    state->Shapes.clear();
    state->PendingFootnotes.reset();
    state->PendingEndnotes.reset();
    if (host::IsHeapLarge()) {
        delete state;
        return;
    }
    pool.Free.push_back(state);
}

size_t PooledLayoutStateCount()
{
    return StatePool().Free.size();
}

size_t LiveLayoutStateCount()
{
    return StatePool().InUse;
}

void ClearLayoutStatePool()
{
    for (TLayoutState* state : StatePool().Free)
        delete state;
    StatePool().Free.clear();
}

void TPage::SaveLayoutState()
{
    TLayoutState* state = TakeBlock();
    TLayoutStateOps::Record(this, *state);
    state->NextFootnote = NextFootnote;
    state->NextEndnote = NextEndnote;
    // Pending notes are cloned, so later changes to the page's fragments leave the saved ones
    // intact.
    if (PendingFootnotes)
        state->PendingFootnotes = CloneFragment(*PendingFootnotes);
    if (PendingEndnotes)
        state->PendingEndnotes = CloneFragment(*PendingEndnotes);
    state->Shapes = Shapes;
    LayoutStates.push_back(state);
}

static void RestoreFragment(TFragmentPtr& page, const TFragmentPtr& saved)
{
    // An empty saved fragment empties the page's too; otherwise the page's existing fragment is
    // overwritten in place, and a new one is cloned only when it has none.
    if (!saved)
        page.reset();
    else if (page)
        page->Assign(*saved);
    else
        page = CloneFragment(*saved);
}

// Returns the page to its newest state, which stays on the stack and can be restored again until
// it is dropped. Records hold plain pointers, so every recorded box must still exist.
void TPage::RestoreLayoutState()
{
    if (LayoutStates.empty())
        return;
    const TLayoutState& state = *LayoutStates.back();
    NextFootnote = state.NextFootnote;
    NextEndnote = state.NextEndnote;
    RestoreFragment(PendingFootnotes, state.PendingFootnotes);
    RestoreFragment(PendingEndnotes, state.PendingEndnotes);
    if (!HasFlag(BoxFlag::KeepShapes))
        Shapes = state.Shapes;
    TStatePool& pool = StatePool();
    // Skips 0 when the counter wraps, so no restore ever marks boxes with 0.
    if (++pool.Stamp == 0)
        ++pool.Stamp;
    const uint32_t stamp = pool.Stamp;
    for (auto it = state.Records.rbegin(); it != state.Records.rend(); ++it) {
        TLayoutStateOps::Mark(it->Box, stamp);
        TLayoutStateOps::CutLines(it->Box, it->LineCount);
        it->Box->Bounds.Bottom = it->Bottom;
        it->Box->FillY = it->FillY;
    }
    // Runs only after all records are marked, since an unmarked child is taken for a box made
    // after the save and is released.
    TLayoutStateOps::ReleaseUnrecorded(this, stamp);
}

void TPage::DiscardLayoutState(TLayoutState* state)
{
    auto it = std::find(LayoutStates.begin(), LayoutStates.end(), state);
    // A state that is not on this page's stack is left alone, so its block is not given back from
    // here.
    if (it == LayoutStates.end())
        return;
    LayoutStates.erase(it);
    FreeLayoutStateBlock(state);
}

void TPage::DropLayoutState()
{
    if (!LayoutStates.empty())
        DiscardLayoutState(LayoutStates.back());
}

} // namespace layout
