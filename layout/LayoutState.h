#pragma once

// Saved layout states of a page: what the flow engine restores when a trial
// placement fails. Shared by the layout sources only.

#include "host/base/Geometry.h"
#include "model/TCompoundFragment.h"

#include <cstdint>
#include <vector>

namespace model {
class TShape;
}

namespace layout {

class TBox;

/// Four numbers per box of the page, depth first, then the page's note
/// counters, pending notes and shapes. Blocks are pooled.
struct TLayoutState {
    struct TRecord {
        TBox* Box;
        int32_t LineCount;
        int32_t Bottom;
        int32_t FillY;
    };
    std::vector<TRecord> Records;
    int32_t NextFootnote = 0;
    int32_t NextEndnote = 0;
    model::TFragmentPtr PendingFootnotes;
    model::TFragmentPtr PendingEndnotes;
    std::vector<model::TShape*> Shapes;
};

/// Gives a block back to its pool (or frees it when the heap is large).
void FreeLayoutStateBlock(TLayoutState* state);
size_t PooledLayoutStateCount();
/// Layout states taken from the pool and not given back.
size_t LiveLayoutStateCount();
/// Frees every pooled layout state (memory pressure, tests and shutdown).
void ClearLayoutStatePool();

} // namespace layout
