#pragma once

// The state of one FlowParagraphs call, shared by the paragraph and table
// halves of the flow engine.

#include "layout/Box.h"
#include "model/TDoc.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TTableRow;
} // namespace model

namespace layout {

struct TLayoutState;

/// Kinds of checkpoints: the placement each one brackets.
enum class TCheckpoint : uint8_t { FlowBox = 0, Table = 1, Row = 2, KeepChain = 3 };

/// One FlowParagraphs call: the box, the range, the result bits, the keep
/// chain and the stack of checkpoints (a saved layout state of the page each).
class TFlow {
public:
    TFlow(TBox& box, model::TDocRange& range);
    ~TFlow();
    TFlow(const TFlow&) = delete;
    TFlow& operator=(const TFlow&) = delete;

    uint32_t Run();

private:
    struct TEntry {
        TLayoutState* State;
        TCheckpoint Kind;
        uint32_t Bits;
    };

    // Checkpoints.
    void Push(TCheckpoint kind);
    bool Has(TCheckpoint kind) const;
    /// Back to the newest checkpoint of the kind (also dropped), taking its bits.
    void RestoreTo(TCheckpoint kind);
    void Drop(TCheckpoint kind);

    // Keep chains.
    bool MustKeepWithNext(int32_t paragraph);
    void BeginKeepChain(const model::TDocRange& range);

    /// One paragraph outside tables (or in the cell being flowed); false stops the flow.
    bool FlowParagraph();
    /// The collapsed headings' hidden paragraphs are stepped over.
    void SkipCollapsed();

    // Tables (FlowTables.cpp).
    /// Lays a table out from the range's start; false stops the flow.
    bool LayOutTable();
    void CollectLastRowCells(int32_t tableStart, std::vector<TCellBox*>& cells);
    void LayOutHiddenCell(int32_t paragraph, int32_t cellIndex, model::TTableRow* row,
                          const model::TDocRange& rowRange);
    void EqualiseRowBottoms(std::vector<TCellBox*>& cells, int32_t rowOnPage);
    void FinishTableBox(const model::TDoc::TCachedTable& table);
    /// The cell box of a new row of the table box.
    TCellBox* NewCellBox(int32_t rowOnPage);
    // The steps of LayOutTable, over the state of one call.
    struct TTableRun;
    enum class TNextRow : uint8_t { Found, TableDone, Missing };
    void PrepareRows(TTableRun& run, int32_t width);
    TTableBox* OpenTableBox(const model::TDocRange& tableRange);
    void StartTableRows(TTableRun& run);
    void CloseRowAbove(TTableRun& run, const TCellBox& last, int32_t lastOrdinal);
    TNextRow FindNextRow(TTableRun& run);
    int32_t NewCellTop(const TTableRun& run, const TCellBox& cell) const;
    void PlaceRowCells(TTableRun& run);
    TCellBox* AddRowEndBox(TTableRun& run);
    void FlowCellContents(TTableRun& run);
    bool RowMustMoveWhole(const TTableRun& run) const;
    void FlowRowEnd(const TTableRun& run, TCellBox& rowEnd);
    bool LayOutRow(TTableRun& run);
    bool CloseTable(TTableRun& run);

    TBox& m_box;
    model::TDocRange& m_range;
    model::TDoc& m_doc;
    TPage* m_page;
    uint32_t m_bits = 0;
    std::vector<TEntry> m_checkpoints;
    int32_t m_chainEnd = INT32_MIN;
    bool m_chainAtTop = false;
    bool m_shapePlaced = false;
    /// The last placement reported a new shape: a restore keeps the page's shapes.
    bool m_lastPlacementShape = false;
    /// The table box being built.
    TTableBox* m_table = nullptr;
};

/// Table helpers that need no flow state.
/// Fits the rows to a width and resolves the widths of meeting borders, when
/// neighbours, width or the changed flag say the geometry is stale.
void PrepareTableRows(model::TDoc& doc, int32_t width, const std::vector<model::TTableRow*>& rows);
/// Every examined cell's content is placed to its end (those in a vertical
/// merge reaching below the row into rows not laid out yet are not examined
/// when merge-aware); examined cells are then marked complete.
bool CellsComplete(model::TDoc& doc, const std::vector<TCellBox*>& cells, bool mergeAware);

/// The last line of the story in the column box where a box lies, for the space before.
model::TLine* LastLineOfColumnStory(TBox& box);
/// The flow box is the last box of the page's last band.
bool IsLastBoxOnPage(const TBox& box);

} // namespace layout
