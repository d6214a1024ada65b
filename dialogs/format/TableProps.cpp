/*
 * Holds an editable copy of a table's rows together with the selected rows and cells, answers what
 * a properties dialog should show, and writes changes back into that copy. Cells store just their
 * right edge, so widths and columns are worked out from neighbouring edges. Width queries and
 * edits go through WidthTargets, which in column mode matches cells against ColumnSpans; border
 * work goes through BorderTargets and Touching, so both cells sharing a line are seen. The
 * untouched starting rows are kept for restoring grey check boxes. Copied borders live outside the
 * editors and are shared between them.
 */
#include "dialogs/format/TableProps.h"

#include "host/base/Utf.h"
#include "model/BorderSets.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace dialogs {

namespace {

// DefaultPadding in a cell's Padding means the side has no margin of its own and follows the
// default margin. NoShading in a cell means that the row's shading shows through. Both are
// markers, so neither may be used in arithmetic or shown as a measure.
constexpr int32_t DefaultPadding = int32_t(0x80000000);
constexpr int32_t NoShading = int32_t(0xFF000000);
constexpr int32_t AutomaticColour = int32_t(0xFF000000);
/// The height a row gets when its height box is checked while it has none (0,5 cm).
constexpr int32_t CheckedRowHeight = 283;

// The stored count is limited to the capacity of the Cells array, so a damaged or negative count
// cannot lead a loop outside it. Loops over cells should use this and not CellCount directly.
int32_t RowCellCount(const model::TTableRowRecord& row)
{
    return std::clamp(row.CellCount, 0, model::MaxTableCells);
}

// A border counts as absent in two ways: style 255, which NoBorder writes, or a width that is not
// positive whatever its style.
bool HasNoLine(const model::TBorder& border)
{
    return border.Style == 255 || border.Width <= 0;
}

// Two absent borders are equal even if their colours, widths or styles differ, so leftover values
// in an invisible border do not make a state look mixed.
bool SameBorderLine(const model::TBorder& a, const model::TBorder& b)
{
    if (HasNoLine(a) || HasNoLine(b))
        return HasNoLine(a) && HasNoLine(b);
    return a.Width == b.Width && a.Style == b.Style && a.Color == b.Color;
}

// Decides which of two facing borders stands for the shared line. On a tie the first argument is
// returned. The result refers to one of the arguments, so it must not outlive them.
const model::TBorder& WinningBorder(const model::TBorder& a, const model::TBorder& b)
{
    return model::CompareBorderPriority(a, b) >= 0 ? a : b;
}

std::u16string Decimal(int32_t n)
{
    return host::Utf8ToUtf16(std::to_string(n));
}

/// "Ligne 2", "Lignes 2-4", "3 lignes" from sorted indices.
std::u16string IndexRangeLabel(const std::vector<int32_t>& sorted, std::u16string_view one,
                               std::u16string_view several, std::u16string_view count)
{
    // The indices must be sorted and distinct, since the test for a run below compares their span
    // with their number. They count from zero; the label counts from one.
    if (sorted.size() == 1)
        return std::u16string(one) + u" " + Decimal(sorted.front() + 1);
    // Indices 1, 2, 3 span 3 - 1 + 1 = 3 places and number three, so they form a run and read 2-4.
    // Indices 0 and 2 span three places but number two, so just the count is shown.
    const bool run = !sorted.empty() && sorted.back() - sorted.front() + 1 == int32_t(sorted.size());
    if (run)
        return std::u16string(several) + u" " + Decimal(sorted.front() + 1) + u"-" +
               Decimal(sorted.back() + 1);
    return Decimal(int32_t(sorted.size())) + u" " + std::u16string(count);
}

/// The common value of a list, MixedValue when it differs or is empty.
template <typename F> int32_t CommonCellValue(const std::vector<TCellRef>& cells, F value)
{
    // The value function must not return MixedValue for a real value, because callers could not
    // tell it from a list whose cells differ.
    if (cells.empty())
        return MixedValue;
    const int32_t first = value(cells.front());
    for (const TCellRef& cell : cells)
        if (value(cell) != first)
            return MixedValue;
    return first;
}

} // namespace

// False for a mixed element as well as for one without a line, so callers may use Border as a
// single definite line only after this returns true.
bool TBorderState::HasLine() const
{
    return Present && !Mixed && !HasNoLine(Border);
}

model::TBorder SingleBorder(int32_t width, int32_t colour)
{
    model::TBorder border{};
    border.Width = width;
    border.Style = 1;
    border.Color = colour;
    return border;
}

model::TBorder NoBorder()
{
    model::TBorder border{};
    border.Style = 255;
    border.Color = AutomaticColour;
    return border;
}

// Formats a width for display with a decimal comma. 30 gives whole 1 and rest 10, shown as "1 ½";
// 15 gives "¾"; 40 gives "2"; 22 is no multiple of a quarter point and gives "1,1".
std::u16string BorderPoints(int32_t twips)
{
    // Points are twentieths; quarters of a point show as fractions.
    const int32_t whole = twips / 20, rest = twips % 20;
    if (rest % 5 != 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", twips / 20.0);
        std::u16string text = host::Utf8ToUtf16(buffer);
        std::replace(text.begin(), text.end(), u'.', u',');
        // Stripping zeros cannot leave a bare comma: the rest is not a multiple of 5 here, so at
        // least one decimal is not zero. 1.10 becomes "1,1" and 1.05 stays "1,05".
        while (!text.empty() && text.back() == u'0')
            text.pop_back();
        return text;
    }
    static constexpr const char16_t* Quarters[] = {u"", u"¼", u"½", u"¾"};
    if (whole == 0)
        return rest ? std::u16string(Quarters[rest / 5]) : u"0";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
    // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
    return Decimal(whole) + (rest ? u" " + std::u16string(Quarters[rest / 5]) : u"");
#pragma GCC diagnostic pop
}

// Members are initialised in the order of their declaration, whatever the order written here, so
// m_rows must be declared before m_originals for the second to copy the rows. Indices outside the
// table are dropped, and a negative available width becomes 0.
TTablePropsEditor::TTablePropsEditor(std::vector<model::TTableRowRecord> rows,
                                     std::vector<int32_t> selectedRows, std::vector<TCellRef> selectedCells,
                                     int32_t availableWidth)
    : m_rows(std::move(rows)), m_originals(m_rows), m_selectedRows(std::move(selectedRows)),
      m_selectedCells(std::move(selectedCells)), m_availableWidth(std::max(availableWidth, 0))
{
    std::sort(m_selectedRows.begin(), m_selectedRows.end());
    std::erase_if(m_selectedRows, [this](int32_t r) { return r < 0 || r >= int32_t(m_rows.size()); });
    std::erase_if(m_selectedCells, [this](const TCellRef& c) {
        return c.Row < 0 || c.Row >= int32_t(m_rows.size()) || c.Cell < 0 ||
               c.Cell >= RowCellCount(m_rows[size_t(c.Row)]);
    });
    // With at least one row, some row ends up selected: the first selected cell's row, otherwise
    // row 0. The row methods that call front() or back() without a test depend on this. The cell
    // list can still be empty when the first selected row has no cells.
    if (m_selectedRows.empty() && !m_rows.empty())
        m_selectedRows.push_back(m_selectedCells.empty() ? 0 : m_selectedCells.front().Row);
    if (m_selectedCells.empty() && !m_rows.empty() &&
        RowCellCount(m_rows[size_t(m_selectedRows.front())]) > 0)
        m_selectedCells.push_back({m_selectedRows.front(), 0});
}

// ---- geometry

model::TTableCell& TTablePropsEditor::CellOf(const TCellRef& cell)
{
    return m_rows[size_t(cell.Row)].Cells[size_t(cell.Cell)];
}

const model::TTableCell& TTablePropsEditor::CellOf(const TCellRef& cell) const
{
    return m_rows[size_t(cell.Row)].Cells[size_t(cell.Cell)];
}

// A cell stores just its right edge, so the left one is the right edge of the cell before it, or
// the row's own left for cell 0. Moving one cell's right edge therefore also resizes the next
// cell.
int32_t TTablePropsEditor::CellLeftEdge(const TCellRef& cell) const
{
    const model::TTableRowRecord& row = m_rows[size_t(cell.Row)];
    return cell.Cell == 0 ? row.Left : row.Cells[size_t(cell.Cell - 1)].Right;
}

int32_t TTablePropsEditor::CellRightEdge(const TCellRef& cell) const
{
    return CellOf(cell).Right;
}

std::vector<TCellRef> TTablePropsEditor::AllCells(bool withCovered) const
{
    // Cells come row by row, left to right. Without withCovered, cells flagged Merged, which
    // continue the cell above, are left out; width edits skip them, while border and shading work
    // needs them.
    std::vector<TCellRef> cells;
    for (int32_t r = 0; r < int32_t(m_rows.size()); ++r)
        for (int32_t c = 0; c < RowCellCount(m_rows[size_t(r)]); ++c)
            if (withCovered || !m_rows[size_t(r)].Cells[size_t(c)].Merged)
                cells.push_back({r, c});
    return cells;
}

int32_t TTablePropsEditor::TableLeft() const
{
    // The flag makes the first row set the value. Starting from 0 alone would be wrong for a table
    // indented to the right: lefts of 200 and 150 must give 150, not 0.
    int32_t left = 0;
    bool first = true;
    for (const model::TTableRowRecord& row : m_rows)
        if (first || row.Left < left) {
            left = row.Left;
            first = false;
        }
    return left;
}

// Measured from the leftmost row start to the rightmost last edge, so it can exceed the width of
// each single row when rows are shifted against each other. A table without cells gives 0.
int32_t TTablePropsEditor::TableWidth() const
{
    const int32_t left = TableLeft();
    int32_t width = 0;
    for (const model::TTableRowRecord& row : m_rows)
        if (RowCellCount(row) > 0)
            width = std::max(width, row.Cells[size_t(RowCellCount(row) - 1)].Right - left);
    return width;
}

// Stretches the edges about the table's left side, which stays in place. With left 100, an edge at
// 1100 scaled by 3/2 lands at 100 + 1500 = 1600. Edges are scaled, not widths, so equal edges in
// different rows stay equal and rounding does not add up along a row. A zero or negative factor
// changes nothing.
void TTablePropsEditor::ScaleEdges(int32_t numerator, int32_t denominator)
{
    if (denominator <= 0 || numerator <= 0)
        return;
    const int64_t left = TableLeft();
    const auto scale = [&](int32_t x) {
        return int32_t(left + std::llround(double(x - left) * numerator / denominator));
    };
    for (model::TTableRowRecord& row : m_rows) {
        row.Left = scale(row.Left);
        for (int32_t c = 0; c < RowCellCount(row); ++c)
            row.Cells[size_t(c)].Right = scale(row.Cells[size_t(c)].Right);
    }
}

// ---- "Tableau"

bool TTablePropsEditor::WidthInPercent() const
{
    return !m_rows.empty() && m_rows.front().PreferredWidth > 0;
}

// Thousandths of the available width: a table 4500 wide in 9000 gives 500. Without an available
// width the result is 0, which ScaleEdges then refuses as a denominator.
int32_t TTablePropsEditor::RelativeWidth() const
{
    if (m_availableWidth <= 0)
        return 0;
    return int32_t(std::llround(double(TableWidth()) * 1000 / m_availableWidth));
}

// Only the preferred width changes; the edges stay where they are. A table at 500 thousandths
// stores 2500, which is 50 percent in fiftieths. Zero means that no percentage is set, as
// WidthInPercent reads it.
void TTablePropsEditor::SetWidthInPercent(bool percent)
{
    // Fiftieths of a percent: five per thousandth of the available width.
    const int32_t preferred = percent ? RelativeWidth() * 5 : 0;
    for (model::TTableRowRecord& row : m_rows)
        row.PreferredWidth = preferred;
}

// The edges are scaled to the new width and the percentage is dropped, so the table is measured in
// absolute units from then on. The percentage goes even when the width is not positive and the
// scaling is skipped.
void TTablePropsEditor::SetTableWidth(int32_t twips)
{
    ScaleEdges(twips, TableWidth());
    for (model::TTableRowRecord& row : m_rows)
        row.PreferredWidth = 0;
}

// The ratio of wanted to present relative width serves as the scale factor, so going from 500 to
// 750 multiplies the widths by 1.5. The preferred width is stored even if the edges could not be
// scaled.
void TTablePropsEditor::SetTableRelativeWidth(int32_t thousandths)
{
    ScaleEdges(thousandths, RelativeWidth());
    for (model::TTableRowRecord& row : m_rows)
        row.PreferredWidth = thousandths > 0 ? thousandths * 5 : 0;
}

int32_t TTablePropsEditor::Alignment() const
{
    return m_rows.empty() ? 0 : static_cast<int32_t>(m_rows.front().Alignment);
}

void TTablePropsEditor::SetAlignment(int32_t alignment)
{
    for (model::TTableRowRecord& row : m_rows)
        row.Alignment = static_cast<model::TRowAlign>(alignment);
}

// One shift is worked out before the loop and applied to each row's left and its cell edges, so
// widths and the offsets between rows are kept. Computing it inside the loop would use a left side
// already moved.
void TTablePropsEditor::SetLeftIndent(int32_t left)
{
    const int32_t shift = left - TableLeft();
    for (model::TTableRowRecord& row : m_rows) {
        row.Left += shift;
        for (int32_t c = 0; c < RowCellCount(row); ++c)
            row.Cells[size_t(c)].Right += shift;
    }
}

// The first row speaks for the whole table, while SetDefaultMargin writes to all rows. The mask
// keeps the side within 0 to 3.
int32_t TTablePropsEditor::DefaultMargin(int side) const
{
    return m_rows.empty() ? 0 : m_rows.front().Padding[side & 3];
}

void TTablePropsEditor::SetDefaultMargin(int side, int32_t twips)
{
    for (model::TTableRowRecord& row : m_rows)
        row.Padding[side & 3] = twips;
}

// ---- "Ligne"

std::u16string TTablePropsEditor::RowLabel() const
{
    return IndexRangeLabel(m_selectedRows, u"Ligne", u"Lignes", u"lignes");
}

// Steps on from the last selected row, or back from the first, and wraps at the ends. With three
// rows, going back from row 0 gives (0 + 2) % 3 = 2. The new row is selected with all its cells,
// merged ones included.
int32_t TTablePropsEditor::StepRow(bool next)
{
    const int32_t count = int32_t(m_rows.size());
    if (count == 0)
        return 0;
    const int32_t from = next ? m_selectedRows.back() : m_selectedRows.front();
    const int32_t to = (from + (next ? 1 : count - 1)) % count;
    std::vector<TCellRef> cells;
    for (int32_t c = 0; c < RowCellCount(m_rows[size_t(to)]); ++c)
        cells.push_back({to, c});
    m_selectedRows = {to};
    m_selectedCells = cells;
    return to;
}

// Grey means that the selected rows differ. The sign counts too, since a negative height stands
// for an exact one: 400 and -400 are different.
TCheckState TTablePropsEditor::HeightState() const
{
    const int32_t first = m_rows[size_t(m_selectedRows.front())].Height;
    for (int32_t r : m_selectedRows)
        if (m_rows[size_t(r)].Height != first)
            return TCheckState::Grey;
    return first == 0 ? TCheckState::Off : TCheckState::On;
}

// Looks at the starting rows, not the edited ones, so the answer stays the same while heights are
// being changed.
bool TTablePropsEditor::HeightMayBeGrey() const
{
    return std::any_of(m_originals.begin(), m_originals.end(), [this](const model::TTableRowRecord& row) {
        return row.Height != m_originals.front().Height;
    });
}

int32_t TTablePropsEditor::HeightValue() const
{
    return HeightState() == TCheckState::On ? std::abs(m_rows[size_t(m_selectedRows.front())].Height) : 0;
}

bool TTablePropsEditor::HeightExactly() const
{
    return m_rows[size_t(m_selectedRows.front())].Height < 0;
}

// Grey gives each row back its starting height. On fills in a height just where there is none, so
// rows that already have one keep both size and sign.
void TTablePropsEditor::SetHeightState(TCheckState state)
{
    for (int32_t r : m_selectedRows) {
        int32_t& height = m_rows[size_t(r)].Height;
        if (state == TCheckState::Grey)
            height = m_originals[size_t(r)].Height;
        else if (state == TCheckState::Off)
            height = 0;
        else if (height == 0)
            height = CheckedRowHeight;
    }
}

// The sign carries the choice between exact and not exact, so switching keeps the size. A height
// of 0 has no sign and stays 0.
void TTablePropsEditor::SetHeightExactly(bool exactly)
{
    for (int32_t r : m_selectedRows) {
        int32_t& height = m_rows[size_t(r)].Height;
        height = exactly ? -std::abs(height) : std::abs(height);
    }
}

void TTablePropsEditor::SetHeight(int32_t twips)
{
    // Read before the loop, which overwrites the first selected row it is taken from. If that row
    // holds -400, a new height of 300 is written as -300 to all selected rows.
    const bool exactly = HeightExactly();
    for (int32_t r : m_selectedRows)
        m_rows[size_t(r)].Height = exactly ? -std::abs(twips) : std::abs(twips);
}

// The check box is the reverse of the stored flag: KeepTogether set means that the row may not
// split, so the box is off. SetSplitState reverses it in the same way.
TCheckState TTablePropsEditor::SplitState() const
{
    const uint8_t first = m_rows[size_t(m_selectedRows.front())].KeepTogether;
    for (int32_t r : m_selectedRows)
        if (m_rows[size_t(r)].KeepTogether != first)
            return TCheckState::Grey;
    return first ? TCheckState::Off : TCheckState::On;
}

void TTablePropsEditor::SetSplitState(TCheckState state)
{
    for (int32_t r : m_selectedRows)
        m_rows[size_t(r)].KeepTogether = state == TCheckState::Grey  ? m_originals[size_t(r)].KeepTogether
                                         : state == TCheckState::Off ? uint8_t(1)
                                                                     : uint8_t(0);
}

TCheckState TTablePropsEditor::HeaderState() const
{
    const uint8_t first = m_rows[size_t(m_selectedRows.front())].HeaderRow;
    for (int32_t r : m_selectedRows)
        if (m_rows[size_t(r)].HeaderRow != first)
            return TCheckState::Grey;
    return first ? TCheckState::On : TCheckState::Off;
}

// Header rows must form an unbroken block from the top. The selection qualifies if it has no gaps
// and starts at row 0 or directly below a row already marked as header.
bool TTablePropsEditor::HeaderEnabled() const
{
    const int32_t first = m_selectedRows.front();
    const bool consecutive = m_selectedRows.back() - first + 1 == int32_t(m_selectedRows.size());
    return consecutive && (first == 0 || m_rows[size_t(first - 1)].HeaderRow);
}

void TTablePropsEditor::SetHeaderState(TCheckState state)
{
    for (int32_t r : m_selectedRows)
        m_rows[size_t(r)].HeaderRow = state == TCheckState::Grey ? m_originals[size_t(r)].HeaderRow
                                      : state == TCheckState::On ? uint8_t(1)
                                                                 : uint8_t(0);
}

// ---- "Colonne"

std::vector<std::pair<int32_t, int32_t>> TTablePropsEditor::ColumnSpans() const
{
    // A column is a distinct pair of left and right edges, as rows need not have the same cells.
    // Rows with edges 0, 1000, 3000 and 0, 3000 give three spans: 0-1000, 0-3000 and 1000-3000.
    // Edges that are nearly equal count as the same. The indices used elsewhere are positions in
    // this sorted list, so they hold only until the edges change.
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (const TCellRef& cell : AllCells(true)) {
        const std::pair<int32_t, int32_t> span{CellLeftEdge(cell), CellRightEdge(cell)};
        const bool known = std::any_of(spans.begin(), spans.end(), [&](const auto& other) {
            return model::NearlyEqual(other.first, span.first) &&
                   model::NearlyEqual(other.second, span.second);
        });
        if (!known)
            spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

// Indices come out ascending and once each, as IndexRangeLabel needs. If no selected cell matches
// a span, the first span is used, so the result is empty only when the table has no cells.
std::vector<int32_t> TTablePropsEditor::SelectedSpans() const
{
    const std::vector<std::pair<int32_t, int32_t>> spans = ColumnSpans();
    std::vector<int32_t> found;
    for (int32_t s = 0; s < int32_t(spans.size()); ++s)
        for (const TCellRef& cell : m_selectedCells)
            if (model::NearlyEqual(CellLeftEdge(cell), spans[size_t(s)].first) &&
                model::NearlyEqual(CellRightEdge(cell), spans[size_t(s)].second)) {
                found.push_back(s);
                break;
            }
    if (found.empty() && !spans.empty())
        found.push_back(0);
    return found;
}

std::u16string TTablePropsEditor::ColumnLabel() const
{
    return IndexRangeLabel(SelectedSpans(), u"Colonne", u"Colonnes", u"colonnes");
}

// Wraps around like StepRow, then selects the cells with the edges of the new span, leaving out
// merged ones. If nothing remains, SelectCells ignores the empty list and the old selection
// stands.
int32_t TTablePropsEditor::StepColumn(bool next)
{
    const std::vector<std::pair<int32_t, int32_t>> spans = ColumnSpans();
    if (spans.empty())
        return 0;
    const std::vector<int32_t> selected = SelectedSpans();
    const int32_t count = int32_t(spans.size());
    const int32_t from = next ? selected.back() : selected.front();
    const int32_t to = (from + (next ? 1 : count - 1)) % count;
    std::vector<TCellRef> cells;
    for (const TCellRef& cell : AllCells(false))
        if (model::NearlyEqual(CellLeftEdge(cell), spans[size_t(to)].first) &&
            model::NearlyEqual(CellRightEdge(cell), spans[size_t(to)].second))
            cells.push_back(cell);
    SelectCells(cells);
    return to;
}

// Rebuilds the selected rows from the cells, distinct and sorted, because the row methods rely on
// that order. The indices are not checked here as they are in the constructor, so they must lie
// within the table.
void TTablePropsEditor::SelectCells(std::vector<TCellRef> cells)
{
    if (cells.empty())
        return;
    m_selectedCells = std::move(cells);
    m_selectedRows.clear();
    for (const TCellRef& cell : m_selectedCells)
        if (std::find(m_selectedRows.begin(), m_selectedRows.end(), cell.Row) == m_selectedRows.end())
            m_selectedRows.push_back(cell.Row);
    std::sort(m_selectedRows.begin(), m_selectedRows.end());
}

// ---- widths

std::vector<TCellRef> TTablePropsEditor::WidthTargets(bool columns) const
{
    // For columns, these are the unmerged cells anywhere in the table whose edges match a selected
    // span; otherwise just the unmerged cells of the selection. The cell alignment and margin
    // methods use the second form.
    std::vector<TCellRef> targets;
    if (columns) {
        const std::vector<std::pair<int32_t, int32_t>> spans = ColumnSpans();
        const std::vector<int32_t> selected = SelectedSpans();
        for (const TCellRef& cell : AllCells(false))
            for (int32_t s : selected)
                if (model::NearlyEqual(CellLeftEdge(cell), spans[size_t(s)].first) &&
                    model::NearlyEqual(CellRightEdge(cell), spans[size_t(s)].second)) {
                    targets.push_back(cell);
                    break;
                }
        return targets;
    }
    for (const TCellRef& cell : m_selectedCells)
        if (!CellOf(cell).Merged)
            targets.push_back(cell);
    return targets;
}

// KindMixed is set when there is no target or when absolute and relative cells are mixed; Value
// then has no meaning. With one kind, Value is the common width or MixedValue. A relative cell
// 3000 wide in a table of 9000 gives 333 thousandths.
TWidthState TTablePropsEditor::Width(bool columns) const
{
    TWidthState state;
    const std::vector<TCellRef> targets = WidthTargets(columns);
    if (targets.empty()) {
        state.KindMixed = true;
        return state;
    }
    state.Relative = CellOf(targets.front()).RelativeWidth != 0;
    if (CommonCellValue(targets, [this](const TCellRef& c) {
            return int32_t(CellOf(c).RelativeWidth != 0);
        }) == MixedValue) {
        state.KindMixed = true;
        return state;
    }
    const int32_t table = TableWidth();
    state.Value = CommonCellValue(targets, [&](const TCellRef& c) {
        const int32_t width = CellRightEdge(c) - CellLeftEdge(c);
        if (!state.Relative)
            return width;
        return table > 0 ? int32_t(std::llround(double(width) * 1000 / table)) : 0;
    });
    return state;
}

// Changes the unit the width is shown and entered in, not the width itself.
void TTablePropsEditor::SetRelative(bool columns, bool relative)
{
    for (const TCellRef& cell : WidthTargets(columns))
        CellOf(cell).RelativeWidth = relative ? 1 : 0;
}

namespace {

// Turns right edges into widths: a left of 100 with edges 600 and 1600 gives 500 and 1000.
// PlaceCellWidths does the reverse, so widths can be edited freely in between.
std::vector<int32_t> CellWidthsOf(const model::TTableRowRecord& row)
{
    std::vector<int32_t> widths;
    int32_t left = row.Left;
    for (int32_t c = 0; c < RowCellCount(row); ++c) {
        widths.push_back(row.Cells[size_t(c)].Right - left);
        left = row.Cells[size_t(c)].Right;
    }
    return widths;
}

// Edges are summed again from the row's left, so a changed width moves all cells to its right. The
// list must not be longer than the row's cells.
void PlaceCellWidths(model::TTableRowRecord& row, const std::vector<int32_t>& widths)
{
    int32_t x = row.Left;
    for (size_t c = 0; c < widths.size(); ++c) {
        x += widths[c];
        row.Cells[c].Right = x;
    }
}

} // namespace

// The other cells keep their widths, so the row grows or shrinks by the difference. Targets are
// cell indices within this row.
void TTablePropsEditor::SetUnitWidth(model::TTableRowRecord& row, const std::vector<int32_t>& targets,
                                     int32_t width)
{
    std::vector<int32_t> widths = CellWidthsOf(row);
    for (int32_t t : targets)
        widths[size_t(t)] = width;
    PlaceCellWidths(row, widths);
}

// Gives the targets a share of the table width and takes or returns the difference from the other
// cells of the row. With a table of 9000, three cells of 3000 and cell 0 set to 500, the total is
// 4500; cell 0 needs 1500 more and takes it from cell 1 first, as far as MinCellWidth allows.
void TTablePropsEditor::SetPercentWidth(model::TTableRowRecord& row, const std::vector<int32_t>& targets,
                                        int32_t thousandths)
{
    std::vector<int32_t> widths = CellWidthsOf(row);
    const int32_t count = int32_t(widths.size());
    const int32_t n = int32_t(targets.size());
    int64_t rowWidth = 0;
    for (int32_t w : widths)
        rowWidth += w;
    int64_t total = int64_t(TableWidth()) * n * thousandths / 1000;
    // The upper limit leaves MinCellWidth for each cell that is not a target. The lower limit
    // comes second, so in a row too narrow for both the targets still get their minimum.
    total = std::min<int64_t>(total, rowWidth - int64_t(MinCellWidth) * (count - n));
    total = std::max<int64_t>(total, int64_t(MinCellWidth) * n);
    const auto isTarget = [&](int32_t c) {
        return std::find(targets.begin(), targets.end(), c) != targets.end();
    };
    for (int32_t k = 0; k < n; ++k) {
        const int32_t t = targets[size_t(k)];
        // The remainder of the division goes to the first targets one unit each, so the shares add
        // up exactly: 1000 over three cells gives 334, 333, 333.
        const int32_t share = int32_t(total / n + (k < total % n ? 1 : 0));
        int32_t delta = share - widths[size_t(t)];
        widths[size_t(t)] = share;
        // The cells to the right in order, then those to the left from the nearest.
        std::vector<int32_t> others;
        for (int32_t c = t + 1; c < count; ++c)
            if (!isTarget(c))
                others.push_back(c);
        for (int32_t c = t - 1; c >= 0; --c)
            if (!isTarget(c))
                others.push_back(c);
        // A target that shrinks hands its freed width to one cell, the nearest to the right or,
        // failing that, to the left. The delta is negative, so subtracting it widens that cell.
        if (delta < 0) {
            if (!others.empty())
                widths[size_t(others.front())] -= delta;
            continue;
        }
        for (int32_t c : others) {
            if (delta <= 0)
                break;
            // Each cell gives at most what it has above MinCellWidth, and no more than is still
            // needed. A cell already below the minimum gives nothing.
            const int32_t take = std::clamp(widths[size_t(c)] - MinCellWidth, 0, delta);
            widths[size_t(c)] -= take;
            delta -= take;
        }
    }
    PlaceCellWidths(row, widths);
}

void TTablePropsEditor::SetWidth(bool columns, int32_t value)
{
    const std::vector<TCellRef> targets = WidthTargets(columns);
    if (targets.empty() || value <= 0)
        return;
    // The first target decides how the value is read for all of them: thousandths of the table if
    // it is relative, otherwise an absolute width.
    const bool relative = CellOf(targets.front()).RelativeWidth != 0;
    if (relative && TableWidth() <= 0)
        return;
    // Rows are handled one at a time because the compensation for a relative width takes place
    // among the cells of a single row.
    for (int32_t r = 0; r < int32_t(m_rows.size()); ++r) {
        std::vector<int32_t> inRow;
        for (const TCellRef& cell : targets)
            if (cell.Row == r)
                inRow.push_back(cell.Cell);
        if (inRow.empty())
            continue;
        if (relative)
            SetPercentWidth(m_rows[size_t(r)], inRow, value);
        else
            SetUnitWidth(m_rows[size_t(r)], inRow, value);
    }
}

// ---- "Cellule"

int32_t TTablePropsEditor::VerticalAlignment() const
{
    return CommonCellValue(WidthTargets(false), [this](const TCellRef& c) {
        return static_cast<int32_t>(CellOf(c).VerticalAlignment);
    });
}

void TTablePropsEditor::SetVerticalAlignment(int32_t alignment)
{
    for (const TCellRef& cell : WidthTargets(false))
        CellOf(cell).VerticalAlignment = static_cast<model::TCellVAlign>(alignment);
}

// Judged by side 0 alone, which stands for the other three; SetUseDefaultMargins writes all four
// sides together. Grey means that the cells differ.
TCheckState TTablePropsEditor::DefaultMarginsState() const
{
    const int32_t common = CommonCellValue(WidthTargets(false), [this](const TCellRef& c) {
        return int32_t(CellOf(c).Padding[0] == DefaultPadding);
    });
    return common == MixedValue ? TCheckState::Grey : common ? TCheckState::On : TCheckState::Off;
}

// Switching the defaults off copies their present values into the cells, so each side starts from
// a real number that can be edited.
void TTablePropsEditor::SetUseDefaultMargins(bool use)
{
    for (const TCellRef& cell : WidthTargets(false))
        for (int side = 0; side < 4; ++side)
            CellOf(cell).Padding[side] = use ? DefaultPadding : DefaultMargin(side);
}

// Returns the stored value as it is: a side that follows the default gives DefaultPadding, not the
// margin it resolves to.
int32_t TTablePropsEditor::CellMargin(int side) const
{
    return CommonCellValue(WidthTargets(false),
                           [this, side](const TCellRef& c) { return CellOf(c).Padding[side & 3]; });
}

void TTablePropsEditor::SetCellMargin(int side, int32_t twips)
{
    for (const TCellRef& cell : WidthTargets(false))
        CellOf(cell).Padding[side & 3] = twips;
}

// ---- borders

std::vector<TCellRef> TTablePropsEditor::SelectedWithPartners() const
{
    // Starts with the selection and adds cells of the same vertical merge. The list grows while it
    // is being walked, so a merge over several rows is followed step by step: selecting the top
    // cell adds the one below, which then adds the next.
    std::vector<TCellRef> cells = m_selectedCells;
    // Kept beside the list so that a whole table of many rows stays linear.
    std::set<std::pair<int32_t, int32_t>> listed;
    for (const TCellRef& cell : cells)
        listed.insert({cell.Row, cell.Cell});
    const auto add = [&cells, &listed](const TCellRef& cell) {
        if (listed.insert({cell.Row, cell.Cell}).second)
            cells.push_back(cell);
    };
    // Only the row above or below can touch a cell there.
    const auto rowCells = [this](int32_t row) {
        std::vector<TCellRef> found;
        if (row >= 0 && row < int32_t(m_rows.size()))
            for (int32_t c = 0; c < RowCellCount(m_rows[size_t(row)]); ++c)
                found.push_back({row, c});
        return found;
    };
    // The cells of the same vertical merge, above and below, share the borders.
    for (size_t i = 0; i < cells.size(); ++i) {
        // Copied, not referenced, because adding to the list may move its elements in memory.
        const TCellRef cell = cells[i];
        for (int side : {1, 3}) {
            // The lower cell of a pair carries the Merged flag. Looking up, the cell itself must
            // have it; looking down, the cell found there must.
            const bool partner = side == 1 ? CellOf(cell).Merged != 0 : true;
            if (!partner)
                continue;
            for (const TCellRef& other : Touching(cell, side, rowCells(cell.Row + (side == 1 ? -1 : 1)))) {
                const bool merged = side == 1 ? true : CellOf(other).Merged != 0;
                if (merged && model::NearlyEqual(CellLeftEdge(other), CellLeftEdge(cell)) &&
                    model::NearlyEqual(CellRightEdge(other), CellRightEdge(cell)))
                    add(other);
            }
        }
    }
    return cells;
}

std::vector<TCellRef> TTablePropsEditor::BorderTargets() const
{
    return BorderWholeTable ? AllCells(true) : SelectedWithPartners();
}

std::vector<TCellRef> TTablePropsEditor::Touching(const TCellRef& cell, int side,
                                                  const std::vector<TCellRef>& among) const
{
    // Sides are 0 left, 1 above, 2 right and 3 below. Left and right need the same row and a
    // shared edge. Above and below need an adjacent row and more than 3 units of overlap, so cells
    // meeting just at a corner, give or take rounding, do not count: 0-1000 over 998-2000 overlaps
    // by 2.
    std::vector<TCellRef> found;
    const int32_t left = CellLeftEdge(cell), right = CellRightEdge(cell);
    for (const TCellRef& other : among) {
        if (other == cell)
            continue;
        const int32_t otherLeft = CellLeftEdge(other), otherRight = CellRightEdge(other);
        bool touches = false;
        if (side == 0 || side == 2)
            touches = other.Row == cell.Row &&
                      model::NearlyEqual(side == 0 ? otherRight : otherLeft, side == 0 ? left : right);
        else
            touches = other.Row == cell.Row + (side == 1 ? -1 : 1) &&
                      std::min(right, otherRight) - std::max(left, otherLeft) > 3;
        if (touches)
            found.push_back(other);
    }
    return found;
}

// Sums up each border element over the targets. Present stays false where the targets have no such
// line, as with inside lines for a single cell; Mixed is set once a line differs from the first
// one found.
std::array<TBorderState, BorderElement::Count> TTablePropsEditor::BorderStates() const
{
    std::array<TBorderState, BorderElement::Count> states{};
    const std::vector<TCellRef> targets = BorderTargets();
    const std::vector<TCellRef> all = AllCells(true);
    const auto gather = [&states](int element, const model::TBorder& border) {
        TBorderState& state = states[size_t(element)];
        if (!state.Present) {
            state.Present = true;
            state.Border = border;
        } else if (!SameBorderLine(state.Border, border))
            state.Mixed = true;
    };
    for (const TCellRef& cell : targets) {
        const model::TTableCell& own = CellOf(cell);
        for (int side = 0; side < 4; ++side) {
            // The neighbour's side on the same line: left 0 faces right 2, and above 1 faces below
            // 3.
            const int facing = (side + 2) % 4;
            const std::vector<TCellRef> inTarget = Touching(cell, side, targets);
            // Without a target neighbour on this side, the side lies on the outer edge. It is
            // compared with the cells beyond, if there are some, and the winning border of each
            // pair counts.
            if (inTarget.empty()) {
                const std::vector<TCellRef> outside = Touching(cell, side, all);
                if (outside.empty())
                    gather(side, own.Borders[side]);
                for (const TCellRef& other : outside)
                    gather(side, WinningBorder(own.Borders[side], CellOf(other).Borders[facing]));
            } else if (side == 2 || side == 3) {
                // An inside line is counted from its left or upper cell only, so each pair is seen
                // once.
                for (const TCellRef& other : inTarget)
                    gather(side == 3 ? BorderElement::InsideHorizontal : BorderElement::InsideVertical,
                           WinningBorder(own.Borders[side], CellOf(other).Borders[facing]));
            }
        }
    }
    return states;
}

// Two columns are enough to show an inside vertical line, and one is used when no two targets lie
// side by side. PreviewRows does the same for horizontal lines.
int32_t TTablePropsEditor::PreviewColumns() const
{
    const std::vector<TCellRef> targets = BorderTargets();
    return std::any_of(targets.begin(), targets.end(),
                       [&](const TCellRef& c) { return !Touching(c, 2, targets).empty(); })
               ? 2
               : 1;
}

int32_t TTablePropsEditor::PreviewRows() const
{
    const std::vector<TCellRef> targets = BorderTargets();
    return std::any_of(targets.begin(), targets.end(),
                       [&](const TCellRef& c) { return !Touching(c, 3, targets).empty(); })
               ? 2
               : 1;
}

// A null border removes the line. Elements 0 to 3 are the outer sides and share their numbers with
// the sides in Touching; the others are inside lines.
void TTablePropsEditor::SetBorderElement(int element, const model::TBorder* border)
{
    const model::TBorder written = border ? *border : NoBorder();
    const std::vector<TCellRef> targets = BorderTargets();
    const std::vector<TCellRef> all = AllCells(true);
    for (const TCellRef& cell : targets) {
        if (element < 4) {
            // A target with another target on this side is not on the outer edge there, so its
            // border belongs to an inside line and is left alone.
            if (!Touching(cell, element, targets).empty())
                continue;
            CellOf(cell).Borders[element] = written;
            // The cells beyond the edge get the same border on their facing side. Otherwise their
            // old border could still win over the new one in BorderStates.
            for (const TCellRef& other : Touching(cell, element, all))
                CellOf(other).Borders[(element + 2) % 4] = written;
            continue;
        }
        // Inside lines: both faces of every pair of neighbouring targets.
        const int side = element == BorderElement::InsideHorizontal ? 3 : 2;
        for (const TCellRef& other : Touching(cell, side, targets)) {
            CellOf(cell).Borders[side] = written;
            CellOf(other).Borders[(side + 2) % 4] = written;
        }
    }
}

// Works as a toggle: clicking with the width and colour the element already has removes the line.
// A mixed element has no definite line, so the first click makes it uniform and the second clears
// it.
void TTablePropsEditor::ClickBorderElement(int element, int32_t width, int32_t colour)
{
    const TBorderState state = BorderStates()[size_t(element)];
    if (state.HasLine() && state.Border.Width == width && state.Border.Color == colour &&
        state.Border.Style == 1) {
        SetBorderElement(element, nullptr);
        return;
    }
    const model::TBorder border = SingleBorder(width, colour);
    SetBorderElement(element, &border);
}

// Sets all elements, not only those the preset names: Outside also clears the inside lines, and
// Inside the outer ones. A preset other than All, Inside or Outside clears everything.
void TTablePropsEditor::ApplyBorderPreset(TBorderPreset preset, int32_t width, int32_t colour)
{
    const model::TBorder border = SingleBorder(width, colour);
    for (int element = 0; element < BorderElement::Count; ++element) {
        const bool inside = element >= BorderElement::InsideHorizontal;
        const bool on = preset == TBorderPreset::All || (preset == TBorderPreset::Inside && inside) ||
                        (preset == TBorderPreset::Outside && !inside);
        SetBorderElement(element, on ? &border : nullptr);
    }
}

// Offers the first uniform line found, outer sides before inside lines, as the starting choice.
// With none, the width is 10, which BorderPoints shows as "½".
std::pair<int32_t, int32_t> TTablePropsEditor::FirstBorderChoice() const
{
    for (const TBorderState& state : BorderStates())
        if (state.HasLine())
            return {state.Border.Width, state.Border.Color};
    return {10, AutomaticColour};
}

// ---- copied borders

namespace {

struct TCopiedBorders {
    bool HasOne = false;
    TBorderState One;
    bool HasAll = false;
    std::array<TBorderState, BorderElement::Count> All{};
};

// One store for the whole process, created on first use. It outlives the single editor, so borders
// copied from one table can be pasted into another.
TCopiedBorders& CopiedBorders()
{
    static TCopiedBorders copied;
    return copied;
}

} // namespace

// An element the targets do not have leaves the earlier copy in place. A mixed state is copied as
// well, but PasteState then changes nothing.
void TTablePropsEditor::CopyBorder(int element) const
{
    if (element < 0 || element >= BorderElement::Count)
        return;
    const TBorderState state = BorderStates()[size_t(element)];
    if (!state.Present)
        return;
    CopiedBorders().One = state;
    CopiedBorders().HasOne = true;
}

// Takes the full set, absent and mixed elements included, and replaces the previous one. The
// single copied border is kept separately and is not affected.
void TTablePropsEditor::CopyAllBorders() const
{
    CopiedBorders().All = BorderStates();
    CopiedBorders().HasAll = true;
}

bool TTablePropsEditor::CanPasteBorder()
{
    return CopiedBorders().HasOne;
}

bool TTablePropsEditor::CanPasteAllBorders()
{
    const TCopiedBorders& copied = CopiedBorders();
    return copied.HasAll && std::any_of(copied.All.begin(), copied.All.end(),
                                        [](const TBorderState& state) { return state.Present; });
}

namespace {

// Absent and mixed states are skipped, as they hold no definite line to write. A state that is
// uniformly without a line is pasted too and clears the element.
void PasteState(TTablePropsEditor& editor, int element, const TBorderState& state)
{
    if (!state.Present || state.Mixed)
        return;
    editor.SetBorderElement(element, state.HasLine() ? &state.Border : nullptr);
}

} // namespace

void TTablePropsEditor::PasteBorder(int element)
{
    if (CanPasteBorder() && element >= 0 && element < BorderElement::Count)
        PasteState(*this, element, CopiedBorders().One);
}

// Elements are pasted one by one, each to its own place; those skipped by PasteState keep their
// present borders.
void TTablePropsEditor::PasteAllBorders()
{
    if (!CanPasteAllBorders())
        return;
    for (int element = 0; element < BorderElement::Count; ++element)
        PasteState(*this, element, CopiedBorders().All[size_t(element)]);
}

// ---- shading

int32_t TTablePropsEditor::Shading() const
{
    // Compares the colour that shows: the cell's own or, where it has none, the row's. A cell
    // filled directly and one filled through its row thus count as equal when the colours match.
    const std::vector<TCellRef> targets = ShadingWholeTable ? AllCells(true) : SelectedWithPartners();
    return CommonCellValue(targets, [this](const TCellRef& c) {
        const int32_t own = CellOf(c).Shading.BackColor;
        return own == NoShading ? m_rows[size_t(c.Row)].Shading.BackColor : own;
    });
}

void TTablePropsEditor::SetShading(int32_t colour)
{
    // A mixed display is no colour to write, so the cells keep their different ones.
    if (colour == MixedValue)
        return;
    const std::vector<TCellRef> targets = ShadingWholeTable ? AllCells(true) : SelectedWithPartners();
    // A row's shading first moves into its cells that have none.
    for (const TCellRef& cell : targets) {
        // The row's shading must go, or a target set to no shading would show it again. It is
        // first handed to all unshaded cells of the row, so those outside the targets keep their
        // look. Further targets in the same row find it already cleared and skip this step.
        model::TTableRowRecord& row = m_rows[size_t(cell.Row)];
        if (row.Shading.BackColor == NoShading)
            continue;
        for (int32_t c = 0; c < RowCellCount(row); ++c)
            if (row.Cells[size_t(c)].Shading.BackColor == NoShading)
                row.Cells[size_t(c)].Shading = row.Shading;
        row.Shading.BackColor = NoShading;
    }
    // Comes after the hand-over, which would otherwise fill targets just set to NoShading with the
    // row's colour. Only the back colour is written; the rest of the cell's shading stays.
    for (const TCellRef& cell : targets)
        CellOf(cell).Shading.BackColor = colour;
}

} // namespace dialogs
