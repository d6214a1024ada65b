#pragma once

// The table caches of a document; shared by the model's own sources only.

#include "model/TDoc.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace model {

class TTableRow;

struct TDoc::TTableCaches {
    struct TSpan {
        int32_t First;
        int32_t Last;
    };
    struct TCellIndex {
        int32_t First;
        int32_t Last;
        int32_t Index;
    };
    // A deque: the tables found keep their places while more are added.
    std::deque<TCachedTable> Tables;
    std::vector<TSpan> LongRows;
    std::vector<TSpan> LongCells;
    std::vector<TCellIndex> CellIndexes;

    /// The last cached span that holds the paragraph, or null.
    static const TSpan* FindSpan(const std::vector<TSpan>& spans, int32_t paragraph);

    void Clear()
    {
        Tables.clear();
        LongRows.clear();
        LongCells.clear();
        CellIndexes.clear();
    }
};

} // namespace model
