#pragma once

// What "Propriétés du tableau" edits, without its widgets: copies of a table's row records and the
// changes of each page (table width and place, rows, columns and cells, borders, shading). Nothing
// reaches the document until the dialog's OK hands the copies to the table action.

#include "dialogs/CheckState.h"
#include "model/TTableRow.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace model {
class TDoc;
}

namespace dialogs {

/// A value that differs among the cells or rows it stands for.
constexpr int32_t MixedValue = int32_t(0x80000000);
/// The narrowest a cell or a table is made, twips.
constexpr int32_t MinCellWidth = 180;

/// A cell by its row and its place in the row.
struct TCellRef {
    int32_t Row = 0;
    int32_t Cell = 0;
    bool operator==(const TCellRef&) const = default;
};

/// The six borders the user edits: the outer sides of the target cells and the lines inside them.
namespace BorderElement {
constexpr int Left = 0, Top = 1, Right = 2, Bottom = 3, InsideHorizontal = 4, InsideVertical = 5, Count = 6;
}

/// What an element shows: no cell has that side (Present false), one border, or borders that differ.
struct TBorderState {
    bool Present = false;
    bool Mixed = false;
    model::TBorder Border{};
    /// A drawn line: present, not mixed, with a style and a width.
    bool HasLine() const;
};

/// The four presets below the border preview.
enum class TBorderPreset : uint8_t { None = 0, Inside = 1, Outside = 2, All = 3 };

/// The width of a column or of cells: their "relative" bytes, and the width common to them.
struct TWidthState {
    bool KindMixed = false; ///< some are relative, some not: the edit is empty and off
    bool Relative = false;  ///< thousandths of the table width, else twips
    int32_t Value = MixedValue;
};

/// The table being edited: the copies, the selection within the table, and the changes.
class TTablePropsEditor {
public:
    /// `selectedRows` (indices into the rows) and `selectedCells` name the selection or the caret's cell;
    /// `availableWidth` is the width a table may take, twips (0 when unknown).
    TTablePropsEditor(std::vector<model::TTableRowRecord> rows, std::vector<int32_t> selectedRows,
                      std::vector<TCellRef> selectedCells, int32_t availableWidth);

    const std::vector<model::TTableRowRecord>& Rows() const { return m_rows; }
    std::vector<model::TTableRowRecord>& Rows() { return m_rows; }
    const std::vector<int32_t>& SelectedRows() const { return m_selectedRows; }
    const std::vector<TCellRef>& SelectedCells() const { return m_selectedCells; }

    // ---- "Tableau"
    int32_t TableLeft() const;
    int32_t TableWidth() const;
    /// The first row has a preferred width.
    bool WidthInPercent() const;
    /// The table width in thousandths of the available width; 0 without an available width.
    int32_t RelativeWidth() const;
    void SetWidthInPercent(bool percent);
    /// Every edge scales about the table's left edge; twips.
    void SetTableWidth(int32_t twips);
    /// Thousandths of the available width.
    void SetTableRelativeWidth(int32_t thousandths);
    int32_t Alignment() const;
    void SetAlignment(int32_t alignment);
    /// Moves every edge so that the table's left edge is `left`.
    void SetLeftIndent(int32_t left);
    int32_t DefaultMargin(int side) const;
    void SetDefaultMargin(int side, int32_t twips);

    // ---- "Ligne"
    /// "Ligne 2", "Lignes 2-4" or "3 lignes".
    std::u16string RowLabel() const;
    /// The selection moves to the previous or next row (wrapping); the new row's index.
    int32_t StepRow(bool next);
    TCheckState HeightState() const;
    /// Grey is offered only while the rows' heights in the table differ.
    bool HeightMayBeGrey() const;
    /// The selected rows' common height without its sign; 0 when it differs.
    int32_t HeightValue() const;
    bool HeightExactly() const;
    void SetHeightState(TCheckState state);
    void SetHeightExactly(bool exactly);
    void SetHeight(int32_t twips);
    /// "&Placer les lignes à cheval..." is on while the rows may split.
    TCheckState SplitState() const;
    void SetSplitState(TCheckState state);
    TCheckState HeaderState() const;
    bool HeaderEnabled() const;
    void SetHeaderState(TCheckState state);

    // ---- "Colonne"
    /// The distinct (left, right) pairs of the cells, merged within the tolerance, in order.
    std::vector<std::pair<int32_t, int32_t>> ColumnSpans() const;
    std::vector<int32_t> SelectedSpans() const;
    std::u16string ColumnLabel() const;
    /// The selection moves to the cells of the previous or next column (wrapping); the new span.
    int32_t StepColumn(bool next);

    // ---- widths of the columns (`columns` true) or of the selected cells
    std::vector<TCellRef> WidthTargets(bool columns) const;
    TWidthState Width(bool columns) const;
    void SetRelative(bool columns, bool relative);
    /// Twips, or thousandths of the table width when the targets are relative.
    void SetWidth(bool columns, int32_t value);

    // ---- "Cellule"
    int32_t VerticalAlignment() const;
    void SetVerticalAlignment(int32_t alignment);
    TCheckState DefaultMarginsState() const;
    void SetUseDefaultMargins(bool use);
    int32_t CellMargin(int side) const;
    void SetCellMargin(int side, int32_t twips);

    // ---- "Bordures" and "Arrière-plan": the scopes say whether the whole table is the target
    bool BorderWholeTable = false;
    bool ShadingWholeTable = false;
    std::vector<TCellRef> BorderTargets() const;
    std::array<TBorderState, BorderElement::Count> BorderStates() const;
    /// The preview's columns and rows: 2 when some target has a target neighbour that way.
    int32_t PreviewColumns() const;
    int32_t PreviewRows() const;
    /// Sets the element to the border (a single line), or removes it when `border` is nullptr.
    void SetBorderElement(int element, const model::TBorder* border);
    /// A click: sets the element to that width and colour, or removes it when it has exactly them.
    void ClickBorderElement(int element, int32_t width, int32_t colour);
    void ApplyBorderPreset(TBorderPreset preset, int32_t width, int32_t colour);
    /// The width and colour the border box starts with: the first element with a line, else ½ pt automatic.
    std::pair<int32_t, int32_t> FirstBorderChoice() const;
    /// The preview's menu: copied borders stay for the program's run.
    void CopyBorder(int element) const;
    void CopyAllBorders() const;
    static bool CanPasteBorder();
    static bool CanPasteAllBorders();
    /// A copied line is set, a copied "no line" removes; a mixed copy changes nothing.
    void PasteBorder(int element);
    void PasteAllBorders();
    /// The common shading of the shading targets; MixedValue when it differs, 0xFF000000 none.
    int32_t Shading() const;
    void SetShading(int32_t colour);

private:
    std::vector<TCellRef> AllCells(bool withCovered) const;
    std::vector<TCellRef> SelectedWithPartners() const;
    int32_t CellLeftEdge(const TCellRef& cell) const;
    int32_t CellRightEdge(const TCellRef& cell) const;
    model::TTableCell& CellOf(const TCellRef& cell);
    const model::TTableCell& CellOf(const TCellRef& cell) const;
    /// The cells of `among` touching `cell` on a side (0 left, 1 top, 2 right, 3 bottom).
    std::vector<TCellRef> Touching(const TCellRef& cell, int side, const std::vector<TCellRef>& among) const;
    void SelectCells(std::vector<TCellRef> cells);
    void ScaleEdges(int32_t numerator, int32_t denominator);
    void SetUnitWidth(model::TTableRowRecord& row, const std::vector<int32_t>& targets, int32_t width);
    void SetPercentWidth(model::TTableRowRecord& row, const std::vector<int32_t>& targets,
                         int32_t thousandths);

    std::vector<model::TTableRowRecord> m_rows;
    std::vector<model::TTableRowRecord> m_originals;
    std::vector<int32_t> m_selectedRows;
    std::vector<TCellRef> m_selectedCells;
    int32_t m_availableWidth;
};

/// The border of a drawn single line, and the border of no line.
model::TBorder SingleBorder(int32_t width, int32_t colour);
model::TBorder NoBorder();
/// "¼", "1 ½", "2,4": a border width in points as the hint shows it.
std::u16string BorderPoints(int32_t twips);

} // namespace dialogs
