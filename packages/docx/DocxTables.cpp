// Tables of the DOCX reader: rows, cells, the grid, table styles and their
// conditional formats.

#include "packages/docx/DocxReaderInternal.h"
#include "packages/docx/DocxVocabulary.h"

#include "files/LoadContext.h"
#include "files/LoaderSteps.h"

#include "model/ContentStream.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TTableRow.h"

#include <algorithm>

namespace packages {

using namespace model;

/// The grid columns a table may have: each row reaches at most 63 cells of 63 columns.
constexpr size_t MaxGridColumns = 4096;
/// Nested table styles are followed this deep.
constexpr int MaxTableStyleDepth = 16;

// Leaves `target` as it was when the element is missing, its type is not one handled here, or its
// number does not parse. Callers depend on this: properties are read into one record from the
// weakest source to the strongest, and a source that says nothing must not wipe an inherited
// value.
void TDocxReader::ReadTwipsWidth(const TXML& element, int32_t& target) const
{
    if (element.IsNull())
        return;
    const std::string_view type = element.WAttr("type");
    if (type == "nil") {
        target = 0;
        return;
    }
    // Without a type the width is in twips, as the format's default says.
    int64_t value = 0;
    if ((type.empty() || type == "dxa") && ParseDocxInt(element.WAttr("w"), value))
        target = int32_t(std::clamp<int64_t>(value, -DocxMaxTwips, DocxMaxTwips));
}

// Adds the conditions of one more level to those gathered so far, one digit per condition:
// "100000000000" from the row and "001000000000" from the cell give "101000000000". Digits are
// only turned on, so ReadRow and ReadCell save the mask and put it back afterwards.
void TDocxReader::MergeCnfStyle(const TXML& cnfStyle)
{
    const std::string_view value = cnfStyle.WAttr("val");
    if (value.empty())
        return;
    std::string& condition = m_table.Condition;
    if (condition.empty()) {
        condition = std::string(value.substr(0, 64));
        return;
    }
    for (size_t i = 0; i < std::min(condition.size(), value.size()); ++i)
        if (value[i] == '1')
            condition[i] = '1';
}

// Lists where a row or cell finds inherited properties, in reverse order of reading: the matching
// w:tblStylePr parts, then the styles from the last applied back to the first. Callers walk it
// from the end, so with styles A then B they read A, B and only then the conditional parts, which
// override both.
std::vector<const TXML*> TDocxReader::ConditionalStyleSources() const
{
    std::vector<const TXML*> sources;
    if (m_table.Styles.empty())
        return sources;
    // A name's place here is the place of its digit in the mask, so the order must not change: a
    // "1" in the first digit selects firstRow.
    static constexpr const char* Conditions[12] = {"firstRow",  "lastRow",   "firstCol",  "lastCol",
                                                   "band1Vert", "band2Vert", "band1Horz", "band2Horz",
                                                   "nwCell",    "neCell",    "swCell",    "seCell"};
    const std::string& condition = m_table.Condition;
    for (const TXML* style : m_table.Styles) {
        for (const TXML& child : style->Children()) {
            if (child.Name() != "w:tblStylePr")
                continue;
            const std::string_view type = child.WAttr("type");
            for (size_t i = 0; i < 12 && i < condition.size(); ++i)
                if (condition[i] == '1' && type == Conditions[i]) {
                    sources.push_back(&child);
                    break;
                }
        }
    }
    for (size_t i = m_table.Styles.size(); i-- > 0;)
        sources.push_back(m_table.Styles[i]);
    return sources;
}

// Reads the based-on style before the style itself so that the style's own values win. The style
// joins m_table.Styles only after that, which puts each base ahead of what is built on it, the
// order ConditionalStyleSources needs.
void TDocxReader::ApplyTableStyle(std::string_view id, TTableRowRecord& row, int depth)
{
    if (id.empty() || depth > MaxTableStyleDepth)
        return;
    const TXML* style = nullptr;
    for (const TXML& child : m_styles.Root->Children())
        if (child.Name() == "w:style" && child.Attr("w:styleId") == id)
            style = &child;
    if (!style)
        return;
    // A chain that comes back to a style being applied stops there.
    if (std::find(m_applyingStyles.begin(), m_applyingStyles.end(), style) != m_applyingStyles.end())
        return;
    // Stays listed while its base and its own properties are read, since either can lead back
    // here: w:basedOn directly, or a w:tblStyle through ReadTableProps.
    m_applyingStyles.push_back(style);
    ApplyTableStyle(style->FindChild("w:basedOn").WAttr("val"), row, depth + 1);
    ReadTableProps(style->FindChild("w:tblPr"), row, depth + 1);
    ReadRowProps(style->FindChild("w:trPr"), row);
    m_applyingStyles.pop_back();
    m_table.Styles.push_back(style);
}

// Lays one w:tblPr over `row`. The default table style comes first, then the table's own
// properties with the style they name, and last a row's w:tblPrEx on that row's copy.
void TDocxReader::ReadTableProps(const TXML& tblPr, TTableRowRecord& row, int depth)
{
    if (tblPr.IsNull())
        return;
    const TXML& style = tblPr.FindChild("w:tblStyle");
    if (!style.IsNull())
        ApplyTableStyle(style.WAttr("val"), row, depth + 1);
    const TXML& borders = tblPr.FindChild("w:tblBorders");
    ReadBorder(borders.FindChild2("w:left", "w:start"), row.Borders[0]);
    ReadBorder(borders.FindChild("w:top"), row.Borders[1]);
    ReadBorder(borders.FindChild2("w:right", "w:end"), row.Borders[2]);
    ReadBorder(borders.FindChild("w:bottom"), row.Borders[3]);
    ReadBorder(borders.FindChild("w:insideH"), row.Borders[4]);
    ReadBorder(borders.FindChild("w:insideV"), row.Borders[5]);
    const TXML& margins = tblPr.FindChild("w:tblCellMar");
    ReadTwipsWidth(margins.FindChild2("w:left", "w:start"), row.Padding[0]);
    ReadTwipsWidth(margins.FindChild("w:top"), row.Padding[1]);
    ReadTwipsWidth(margins.FindChild2("w:right", "w:end"), row.Padding[2]);
    ReadTwipsWidth(margins.FindChild("w:bottom"), row.Padding[3]);
    for (int32_t& padding : row.Padding)
        padding = std::max(padding, 0);
    const TXML& floating = tblPr.FindChild("w:tblpPr");
    std::string_view alignment = tblPr.FindChild("w:jc").WAttr("val");
    // A floating table's horizontal position outranks w:jc; a value not handled below keeps the
    // inherited alignment.
    if (floating.HasAttr("w:tblpXSpec"))
        alignment = floating.WAttr("tblpXSpec");
    if (alignment == "center")
        row.Alignment = model::TRowAlign::Center;
    else if (alignment == "right" || alignment == "end")
        row.Alignment = model::TRowAlign::Right;
    else if (alignment == "left" || alignment == "start")
        row.Alignment = model::TRowAlign::Left;
    // A centred or right-aligned table is placed by its alignment, its cells kept where they are to
    // one another: its indent moves no cell then, and is kept as the rows' start.
    ReadTwipsWidth(tblPr.FindChild("w:tblInd"), row.Indent);
    const TXML& width = tblPr.FindChild("w:tblW");
    if (!width.IsNull()) {
        // Percentages are held in fiftieths of a percent, 5000 being the full width: "2500" stays
        // 2500 and "50%" becomes 50 * 50 = 2500. A width of any other type sets 0, dropping an
        // inherited percentage.
        if (width.WAttr("type") == "pct") {
            std::string_view text = width.WAttr("w");
            int64_t value = 0;
            // A percentage may also be written as such ("50%").
            const bool percent = !text.empty() && text.back() == '%';
            if (percent)
                text.remove_suffix(1);
            if (ParseDocxInt(text, value))
                row.PreferredWidth = int32_t(std::clamp<int64_t>(percent ? value * 50 : value, 0, 5000));
        } else {
            row.PreferredWidth = 0;
        }
    }
    ReadShading(tblPr.FindChild("w:shd"), row.Shading.BackColor);
}

void TDocxReader::ReadRowProps(const TXML& trPr, TTableRowRecord& row)
{
    const TXML& height = trPr.FindChild("w:trHeight");
    row.Height = DocxIntOr(height.WAttr("val"), 0, 0, DocxMaxTwips);
    // The sign tells an exact height from any other: 400 with the rule "exact" is stored as -400.
    if (height.WAttr("hRule") == "exact")
        row.Height = -row.Height;
    const TXML& cantSplit = trPr.FindChild("w:cantSplit");
    // An element with an off value still writes 0, so a row can cancel what a style turned on.
    if (!cantSplit.IsNull())
        row.KeepTogether = IsDocxOn(cantSplit) ? 1 : 0;
    const TXML& header = trPr.FindChild("w:tblHeader");
    if (!header.IsNull())
        row.HeaderRow = IsDocxOn(header) ? 1 : 0;
    row.GridBefore = DocxIntOr(trPr.FindChild("w:gridBefore").WAttr("val"), 0, 0, MaxTableCells);
}

void TDocxReader::ReadCellProps(const TXML& tcPr, TTableCell& cell)
{
    if (tcPr.IsNull())
        return;
    const TXML& margins = tcPr.FindChild("w:tcMar");
    ReadTwipsWidth(margins.FindChild2("w:left", "w:start"), cell.Padding[0]);
    ReadTwipsWidth(margins.FindChild("w:top"), cell.Padding[1]);
    ReadTwipsWidth(margins.FindChild2("w:right", "w:end"), cell.Padding[2]);
    ReadTwipsWidth(margins.FindChild("w:bottom"), cell.Padding[3]);
    // Sides still Unset are passed over, so that the clamp cannot turn "not given" into a real
    // margin of 0.
    for (int32_t& padding : cell.Padding)
        if (padding != Unset)
            padding = std::max(padding, 0);
    cell.RelativeWidth = tcPr.FindChild("crv:tcRelativeWidth").IsNull() ? 0 : 1;
    const TXML& merge = tcPr.FindChild("w:vMerge");
    // Without "restart" the cell continues a merge begun above, so it is marked merged but not as
    // the start.
    if (!merge.IsNull()) {
        cell.Merged = 1;
        cell.MergeStart = merge.WAttr("val") == "restart" ? 1 : 0;
    }
    const std::string_view alignment = tcPr.FindChild("w:vAlign").WAttr("val");
    if (alignment == "top")
        cell.VerticalAlignment = model::TCellVAlign::Top;
    else if (alignment == "center")
        cell.VerticalAlignment = model::TCellVAlign::Center;
    else if (alignment == "bottom")
        cell.VerticalAlignment = model::TCellVAlign::Bottom;
    const TXML& borders = tcPr.FindChild("w:tcBorders");
    ReadBorder(borders.FindChild2("w:left", "w:start"), cell.Borders[0]);
    ReadBorder(borders.FindChild("w:top"), cell.Borders[1]);
    ReadBorder(borders.FindChild2("w:right", "w:end"), cell.Borders[2]);
    ReadBorder(borders.FindChild("w:bottom"), cell.Borders[3]);
    ReadShading(tcPr.FindChild("w:shd"), cell.Shading.BackColor);
    const TXML& span = tcPr.FindChild("w:gridSpan");
    if (!span.IsNull())
        cell.Span = DocxIntOr(span.WAttr("val"), cell.Span, 1, MaxTableCells);
}

// Gives the table a state of its own, gathers its properties in Template, which ReadRow copies for
// each row, then reads the content. Only an outermost table yields rows and cells; in a nested one
// ReadRow and ReadCell just pass their content on, so its text joins the enclosing cell.
void TDocxReader::ReadTable(const TXML& tbl)
{
    if (m_doc.GetStateFlag(TStateFlag::TablesNotAllowed)) {
        ReadContainer(tbl);
        return;
    }
    ++m_tableDepth;
    // Row and Template are held by pointer, so moving the state aside and back leaves the records
    // at their addresses. The references ReadRow and ReadCell hold to the outer row stay valid
    // across a nested table for that reason.
    TDocxTableState saved = std::move(m_table);
    m_table = TDocxTableState{};
    for (const TXML& column : tbl.FindChild("w:tblGrid").Children())
        if (column.Name() == "w:gridCol" && m_table.Grid.size() < MaxGridColumns)
            m_table.Grid.push_back(DocxIntOr(column.WAttr("w"), 180, 0, DocxMaxTwips));
    m_table.Template = std::make_unique<TTableRowRecord>();
    TTableRowRecord& row = *m_table.Template;
    for (TBorder& border : row.Borders) {
        border.Width = 10;
        border.Color = AutoColor;
        border.Style = 0;
    }
    row.Shading.BackColor = AutoColor;
    row.Shading.PatternColor = AutoColor;
    // The style is looked for once per reader; a flag is needed because nullptr also means that
    // there is no default table style.
    if (!m_defaultTableStyleLooked) {
        m_defaultTableStyleLooked = true;
        for (const TXML& child : m_styles.Root->Children()) {
            const std::string_view isDefault = child.Attr("w:default");
            if (child.Name() == "w:style" && child.Attr("w:type") == "table" &&
                (isDefault == "1" || isDefault == "true" || isDefault == "on"))
                m_defaultTableStyle = &child;
        }
    }
    if (m_defaultTableStyle) {
        m_table.Styles.push_back(m_defaultTableStyle);
        ReadTableProps(m_defaultTableStyle->FindChild("w:tblPr"), row);
    }
    ReadTableProps(tbl.FindChild("w:tblPr"), row);
    const int32_t first = m_ctx.ParagraphIndex();
    ReadContainer(tbl);
    // LastRowEnd is still -1 when no row had a cell, and the paragraphs are then left unmarked.
    if (m_tableDepth == 1 && m_table.LastRowEnd >= first) {
        for (int32_t i = first; i <= m_table.LastRowEnd; ++i)
            (*m_ctx.List)[size_t(i)]->Format().InTable = 1;
        m_doc.Settings.HasTables = true;
        m_doc.SetStateFlag(TStateFlag::TablesRead, true);
    }
    m_table = std::move(saved);
    --m_tableDepth;
}

// Fills a copy of the template and turns the current paragraph into the row's end, which carries
// the finished record. A row of a nested table, or one met inside another row, only hands on its
// content.
void TDocxReader::ReadRow(const TXML& tr)
{
    if (m_tableDepth != 1 || m_table.Row || !m_table.Template) {
        ReadContainer(tr);
        return;
    }
    m_table.Row = std::make_unique<TTableRowRecord>(*m_table.Template);
    TTableRowRecord& row = *m_table.Row;
    row.CellCount = 0;
    // A style named in w:tblPrEx is appended to the list; this count lets it be dropped at the
    // row's end, before the next row.
    const size_t styleCount = m_table.Styles.size();
    ReadTableProps(tr.FindChild("w:tblPrEx"), row);
    const std::string savedCondition = m_table.Condition;
    const TXML& trPr = tr.FindChild("w:trPr");
    MergeCnfStyle(trPr.FindChild("w:cnfStyle"));
    const std::vector<const TXML*> sources = ConditionalStyleSources();
    for (size_t i = sources.size(); i-- > 0;)
        ReadRowProps(sources[i]->FindChild("w:trPr"), row);
    ReadRowProps(trPr, row);
    // The left edge is the indent plus the skipped grid columns, with 180 for a column the grid
    // lacks: an indent of 100 and GridBefore 2 over columns of 1000 and 2000 give 3100. The first
    // cell then starts at grid index 2 and measures its right edge from 3100.
    int64_t start = row.Indent;
    for (int32_t i = 0; i < row.GridBefore; ++i)
        start += size_t(i) < m_table.Grid.size() ? m_table.Grid[size_t(i)] : 180;
    row.Left = int32_t(std::clamp<int64_t>(start, -DocxMaxTwips, DocxMaxTwips));
    m_table.GridIndex = size_t(row.GridBefore);
    m_table.GridRight = row.Left;
    m_table.LastCellParagraph = -1;
    ReadContainer(tr);
    m_table.Styles.resize(std::min(styleCount, m_table.Styles.size()));
    if (row.CellCount > 0) {
        // The paragraph left open after the last cell serves as the row end, so it is reset before
        // the code is added. The record is copied into the document first, as Row is released
        // below.
        TPar& par = *m_ctx.Paragraph;
        files::KeepOnlyObjectCodes(par);
        DefaultParFormat(par.Format());
        par.Format().InTable = 1;
        TTableRow* record = m_doc.NewTableRow();
        record->Record = row;
        par.AppendCode(CodeType::RowEnd, int32_t(uint32_t(record->Handle())));
        m_table.LastRowEnd = m_ctx.ParagraphIndex();
        m_ctx.NewParagraph(m_ctx.DefaultPar);
        DefaultCharFormat(m_emitted);
    }
    m_table.Condition = savedCondition;
    m_table.Row.reset();
}

/// Rewrites the last position element of a paragraph when it is of the kind
/// given (a code type, or a special character's kind as negative); false when it is not.
static bool ReplaceLastEnd(TPar& par, int fromKind, uint8_t type, int32_t value)
{
    const host::TMemory& content = par.Content();
    const uint8_t* d = content.Data();
    size_t end = content.Size();
    // Walks back over the codes that close the content, each recognised by the word 1 at its end.
    // Codes that take no position are stepped over, the first that does decides the result, and
    // ordinary text stops the walk.
    while (end >= CodeBytes && ReadWord(d + end - CharBytes) == 1) {
        const uint8_t* code = d + end - CodeBytes;
        const uint8_t found = CodeTypeAt(code);
        if (CodeTakesPosition(found)) {
            const int kind = found == CodeType::Special ? -CodeValueAt(code) : found;
            if (kind != fromKind)
                return false;
            const size_t at = end - CodeBytes;
            uint8_t bytes[CodeBytes];
            WriteCode(bytes, type, value);
            return par.DeleteContent(at, CodeBytes).IsOk() && par.InsertContent(at, bytes, CodeBytes).IsOk();
        }
        end -= CodeBytes;
    }
    return false;
}

bool TDocxReader::EndCellAtPreviousParagraph()
{
    // The last paragraph in the list is still open, so the one just ended is the last but one.
    if (m_ctx.List->size() < 2)
        return false;
    TPar& par = *(*m_ctx.List)[m_ctx.List->size() - 2];
    return ReplaceLastEnd(par, -SpecialChar::ParagraphEnd, CodeType::CellEnd, 0);
}

// Takes the cell's properties from the styles and then from its own w:tcPr, its right edge from
// the grid, and reads its text into the paragraph list, where the last ended paragraph receives
// the cell end.
void TDocxReader::ReadCell(const TXML& tc)
{
    if (m_tableDepth != 1 || !m_table.Row) {
        ReadContainer(tc);
        return;
    }
    TTableRowRecord& row = *m_table.Row;
    TTableCell cell;
    files::InitImportedCell(cell);
    const std::string savedCondition = m_table.Condition;
    const TXML& tcPr = tc.FindChild("w:tcPr");
    MergeCnfStyle(tcPr.FindChild("w:cnfStyle"));
    const std::vector<const TXML*> sources = ConditionalStyleSources();
    for (size_t i = sources.size(); i-- > 0;)
        ReadCellProps(sources[i]->FindChild("w:tcPr"), cell);
    ReadCellProps(tcPr, cell);
    // Each spanned column moves the right edge on: from 3100, a span of 2 over columns of 1500 and
    // 1200 ends at 5800. The index advances past the grid's end too, where 180 is used.
    for (int32_t i = 0; i < cell.Span; ++i) {
        // With no grid the widths are mere fallbacks, so the row asks for the full width, 5000
        // fiftieths of a percent.
        if (m_table.Grid.empty())
            row.PreferredWidth = 5000;
        m_table.GridRight += m_table.GridIndex < m_table.Grid.size() ? m_table.Grid[m_table.GridIndex] : 180;
        m_table.GridRight = std::clamp<int64_t>(m_table.GridRight, -DocxMaxTwips, DocxMaxTwips);
        ++m_table.GridIndex;
    }
    cell.Right = int32_t(m_table.GridRight);
    // Cells past the last the model holds join their text to it.
    const bool overflow = row.CellCount >= MaxTableCells;
    // The last stored cell's end becomes a plain paragraph end before the new text is read. The
    // cell end is then set behind that text, and the last record is widened to this cell's right
    // edge.
    if (overflow && m_table.LastCellParagraph >= 0 && size_t(m_table.LastCellParagraph) < m_ctx.List->size())
        ReplaceLastEnd(*(*m_ctx.List)[size_t(m_table.LastCellParagraph)], CodeType::CellEnd,
                       CodeType::Special, SpecialChar::ParagraphEnd);
    const size_t before = m_ctx.List->size();
    const bool savedInCell = m_inCell;
    m_inCell = true;
    ReadContainer(tc);
    m_inCell = savedInCell;
    // A paragraph must have ended inside this cell. Without the size test, a first cell that adds
    // none could turn the end of the paragraph before the table into a cell end.
    if (m_ctx.List->size() > before && EndCellAtPreviousParagraph()) {
        m_table.LastCellParagraph = int32_t(m_ctx.List->size()) - 2;
        if (!overflow)
            row.Cells[size_t(row.CellCount++)] = cell;
        else
            row.Cells[size_t(MaxTableCells - 1)].Right = cell.Right;
    }
    // Otherwise this cell's conditions would also apply to the cells after it.
    m_table.Condition = savedCondition;
}

} // namespace packages
