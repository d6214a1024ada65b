// The HTML writer's tables, pictures and horizontal rules.

#include "packages/html/HtmlWriterInternal.h"

#include "packages/html/HtmlText.h"
#include "packages/html/WebPage.h"

#include "editing/tables/Tables.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "platform/system/FileUtils.h"

#include <algorithm>
#include <filesystem>

namespace packages {

using namespace model;

// Gives the width with its closing ";", so callers append the next declaration directly. It reads
// m_relativeTable and m_tableWidthDivisor, which WriteTable sets before the first cell.
std::string THtmlWriter::CellWidthCss(int64_t width) const
{
    // A width of 2500 in a table 7500 wide gives 33.33%. The divisor test keeps a table of no
    // width away from the division and uses points instead.
    if (m_relativeTable && m_tableWidthDivisor > 0)
        return "width:" + CssNumber(double(width) * 100.0 / m_tableWidthDivisor, 5, 2) + "%;";
    return "width:" + TwipsToCssPt(width) + ";";
}

/// The index of the last edge within 4 twips of x, -1 when none.
static int32_t HtmlColumnIndexOfEdge(const std::vector<int32_t>& edges, int32_t x)
{
    // Searched from the right, so of two edges that both lie near x the later one wins.
    for (size_t i = edges.size(); i-- > 0;)
        if (NearlyEqual(edges[i], x))
            return int32_t(i);
    return -1;
}

// Writes the table at m_current and leaves m_current behind its last paragraph. A first pass over
// the rows finds row spans and the row that states column widths, since both must be known before
// the first tag goes out; a second pass writes the rows.
void THtmlWriter::WriteTable()
{
    std::vector<TTableRow*> rows;
    TDocRange range;
    m_doc.TableRows(m_current, rows, range);
    // Without rows the paragraph is written as plain text, so the caller still moves forward.
    if (rows.empty()) {
        WriteParagraph();
        return;
    }
    // The edges of all rows together form the column grid: edges 0, 2000 and 5000 make two
    // columns. A cell's colspan is the number of grid columns between its own two edges.
    const std::vector<int32_t> edges = editing::CollectColumnEdges(m_doc, m_current, &rows, false);
    if (edges.size() < 2) {
        // A table without cells: its paragraphs as they are.
        while (m_current <= std::min(range.End.Paragraph, m_lastOfRange))
            WriteParagraph();
        return;
    }
    const int32_t columns = int32_t(edges.size()) - 1;
    const TTableRowRecord& first = rows.front()->Record;
    // CellWidthCss depends on this pair until the flag is cleared at the end of the table.
    m_relativeTable = first.PreferredWidth > 0;
    m_tableWidthDivisor = edges.back() - edges.front();

    // Row spans of merge starts, the height column and the row that carries the widths.
    std::vector<std::vector<int32_t>> spans(rows.size());
    bool heightColumn = false;
    int32_t fullRow = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        const TTableRowRecord& row = rows[r]->Record;
        const int32_t count = std::clamp(row.CellCount, 0, MaxTableCells);
        // A cell without a merge keeps span 1. The count is clamped because it indexes the
        // record's cell array.
        spans[r].assign(size_t(count), 1);
        // The first row with as many cells as the grid has columns states the widths; cells of
        // other rows leave them out.
        if (fullRow < 0 && count == columns)
            fullRow = int32_t(r);
        for (int32_t c = 0; c < count; ++c) {
            const TTableCell& cell = row.Cells[size_t(c)];
            if (!cell.MergeStart)
                continue;
            // A merge that starts in a row with a set height adds a zero-width cell at the end of
            // the table's rows, which carries the row height apart from the spanning cells.
            if (row.Height != 0)
                heightColumn = true;
            // Cells are matched by right edge and not by index, because rows may differ in cell
            // count. A start with continuations in the next two rows and none in the third gets
            // rowspan 3. Another MergeStart at the same edge does not count as a continuation and
            // so ends the span.
            for (size_t below = r + 1; below < rows.size(); ++below) {
                const TTableRowRecord& next = rows[below]->Record;
                bool continues = false;
                for (int32_t k = 0; k < std::clamp(next.CellCount, 0, MaxTableCells); ++k) {
                    const TTableCell& other = next.Cells[size_t(k)];
                    if (NearlyEqual(other.Right, cell.Right) && other.Merged && !other.MergeStart)
                        continues = true;
                }
                if (!continues)
                    break;
                ++spans[r][size_t(c)];
            }
        }
    }

    std::string style = "border-spacing:0;border-collapse:collapse;";
    // The position of the first edge matters only for left alignment; centred and right-aligned
    // tables are placed by automatic margins below.
    if (first.Alignment == model::TRowAlign::Left && edges.front() != 0)
        style += "margin-left:" + TwipsToCssPt(edges.front()) + ";";
    // PreferredWidth counts fiftieths of a percent, so 5000 becomes 100%. No ";" ends this part,
    // which is why the alignment parts begin with one.
    style += "width:" + (m_relativeTable ? std::to_string(first.PreferredWidth / 50) + "%"
                                         : TwipsToCssPt(edges.back() - edges.front()));
    if (first.Alignment == model::TRowAlign::Center)
        style += ";margin-left:auto;margin-right:auto";
    else if (first.Alignment == model::TRowAlign::Right)
        style += ";margin-left:auto;margin-right:0";
    Out("<table " + StyleAttribute(style) + ">\r\n");

    for (size_t r = 0; r < rows.size() && m_current <= range.End.Paragraph; ++r) {
        const TTableRowRecord& row = rows[r]->Record;
        // A height may be negative, and its size alone is written. It is widened to 64 bits first,
        // so that the lowest 32-bit value has an absolute value too.
        Out(row.Height != 0 ? "<tr style=\"height:" + TwipsToCssPt(std::abs(int64_t(row.Height))) + "\">\r\n"
                            : "<tr>\r\n");
        // A left edge that is not in the grid counts as column 0. With edges 0, 1000 and 3000, a
        // row starting at 1000 gets index 1 and so one empty borderless cell, 1000 wide, in front.
        const int32_t leftIndex = std::max(HtmlColumnIndexOfEdge(edges, row.Left), 0);
        if (leftIndex > 0)
            Out("<td colspan=\"" + std::to_string(leftIndex) + "\" " +
                StyleAttribute(CellWidthCss(row.Left - edges.front()) + "border:none") + "></td>\r\n");
        int32_t previousIndex = leftIndex;
        int32_t previousEdge = row.Left;
        const int32_t count = std::clamp(row.CellCount, 0, MaxTableCells);
        for (int32_t c = 0; c < count; ++c) {
            const TTableCell& cell = row.Cells[size_t(c)];
            // Never less than the previous index, so an edge missing from the grid yields no
            // columns instead of a negative colspan.
            const int32_t rightIndex = std::max(HtmlColumnIndexOfEdge(edges, cell.Right), previousIndex);
            TDocRange cellRange;
            // Relies on m_current standing in the cell about to be written; both branches below
            // move it to the paragraph after the cell.
            m_doc.CellRange(m_current, cellRange);
            // The rowspan of the start cell already covers this place, so no tag is written and
            // the paragraphs are skipped. The column index still advances below, or later cells
            // would get wrong spans.
            if (cell.Merged && !cell.MergeStart) {
                m_current = cellRange.End.Paragraph + 1;
            } else {
                std::string tag = "<td";
                tag += cell.VerticalAlignment == model::TCellVAlign::Top      ? " valign=\"top\""
                       : cell.VerticalAlignment == model::TCellVAlign::Center ? " valign=\"middle\""
                                                                              : " valign=\"bottom\"";
                if (cell.MergeStart)
                    tag += " rowspan=\"" + std::to_string(spans[r][size_t(c)]) + "\"";
                if (rightIndex - previousIndex > 1)
                    tag += " colspan=\"" + std::to_string(rightIndex - previousIndex) + "\"";
                std::string css;
                if (int32_t(r) == fullRow)
                    css += CellWidthCss(cell.Right - previousEdge);
                // A cell's own padding wins, and an Unset side takes the row's value.
                auto padding = [&](int side) {
                    return cell.Padding[side] != Unset ? cell.Padding[side] : row.Padding[side];
                };
                // Sides are passed in the order 0, 2, 1, 3 and not by index; the borders below use
                // the same order.
                css += PaddingCss(padding(0), padding(2), padding(1), padding(3));
                if (cell.Shading.BackColor != AutoColor && cell.Shading.BackColor != Unset)
                    css += "background:" + ColorToHtml(cell.Shading.BackColor) + ";";
                css += BorderSetCss(cell.Borders[0], cell.Borders[2], cell.Borders[1], cell.Borders[3]);
                Out(tag + " " + StyleAttribute(css) + ">\r\n");
                // The written range may end inside the cell, so only paragraphs up to
                // m_lastOfRange go out.
                const int32_t last = std::min(cellRange.End.Paragraph, m_lastOfRange);
                while (m_current <= last)
                    WriteParagraph();
                // Skips what the range cut off, so that the next CellRange call looks at the next
                // cell.
                m_current = std::max(m_current, cellRange.End.Paragraph + 1);
                Out("</td>\r\n");
            }
            previousIndex = rightIndex;
            previousEdge = cell.Right;
        }
        // A row that ends before the last grid edge is filled up with one empty borderless cell.
        if (previousIndex < columns)
            Out("<td colspan=\"" + std::to_string(columns - previousIndex) + "\" " +
                StyleAttribute(CellWidthCss(edges.back() - previousEdge) + "border:none") + "></td>\r\n");
        if (heightColumn)
            Out("<td style=\"width:0;height:" + TwipsToCssPt(std::abs(int64_t(row.Height))) +
                ";border:none\"></td>\r\n");
        Out("</tr>\r\n");
        // The row-end paragraph.
        if (m_current <= range.End.Paragraph && m_doc.IsRowEndMarker(m_current))
            ++m_current;
    }
    // No row had a cell for each column, so a closing row of no height states the widths: edges 0,
    // 1000 and 3000 give cells of 1000 and 2000 twips.
    if (fullRow < 0) {
        Out("<tr style=\"height:0;border:none\">\r\n");
        for (int32_t i = 1; i <= columns; ++i)
            Out("<td " +
                StyleAttribute(CellWidthCss(edges[size_t(i)] - edges[size_t(i - 1)]) + "border:none") +
                "></td>\r\n");
        // Matches the extra height cell of the rows above, so this row has the same number of
        // columns.
        if (heightColumn)
            Out("<td style=\"width:0;border:none\"></td>\r\n");
        Out("</tr>\r\n");
    }
    Out("</table>\r\n");
    // The row loop can stop early, and the table must still be passed as a whole.
    m_current = std::max(m_current, range.End.Paragraph + 1);
    m_relativeTable = false;
}

// Gives a shape the same file name each time it is met: ShapeNames holds its index in
// PictureNames, and a new name is made only when there is no usable entry.
std::u16string THtmlWriter::PictureNameOf(TShape& shape)
{
    auto found = m_page.ShapeNames.find(&shape);
    if (found != m_page.ShapeNames.end() && found->second < m_page.PictureNames.size())
        return m_page.PictureNames[found->second];
    const std::u16string name = NextPictureName(m_page, PageFolder(), &shape, u"");
    // The index is the list's size before the name is added, so this line must stay ahead of
    // push_back.
    m_page.ShapeNames[&shape] = m_page.PictureNames.size();
    m_page.PictureNames.push_back(name);
    return name;
}

/// Writes a picture's bytes as the named file: a metafile or SVG as PNG, the others as they are.
static bool WritePictureFile(TShape& shape, const std::u16string& path)
{
    TDocGraphic& picture = shape.Picture();
    std::vector<uint8_t> bytes;
    if (picture.Kind() == TPictureKind::Emf)
        bytes = picture.EnsurePngData();
    else
        bytes = picture.ReadBackingBytes();
    // Unloading waits until the data is in the local vector, which stays valid afterwards.
    if (picture.Kind() == TPictureKind::Emf && PictureMemoryExceeded())
        picture.SetUnloaded(true);
    return WritePageFile(path, bytes);
}

// Writes the bytes to the path, making the parent folders as needed. Returns false for empty data
// or a failed write.
bool WritePageFile(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return false;
    // The folder error is not looked at here; a folder that could not be made shows up as a failed
    // write below.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(host::Utf16ToUtf8(path)).parent_path(), error);
    return platform::WriteFileAtomically(
               path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        .IsOk();
}

// Writes a shape as a rule or a picture. A rule is added to the pending text, while a picture
// first gets its file and then a tag sized in pixels. With pictureBullet set, an inline picture
// takes its scale from the list label.
void THtmlWriter::WriteShape(TShape& shape, bool pictureBullet)
{
    const TShapeProps& props = shape.Props();
    if (shape.IsHorizontalRule()) {
        const int32_t percent = props.GetProp(ShapeProp::PercentHR);
        std::string width;
        // The value is in tenths of a percent: 505 gives a width of 50% and side margins of 25%,
        // which centre the rule.
        if (percent >= 10 && percent <= 1000) {
            const int32_t w = percent / 10;
            const int32_t m = std::max(0, 100 - w) / 2;
            width = std::to_string(w) + "%;margin-left:" + std::to_string(m) +
                    "%;margin-right:" + std::to_string(m) + "%;";
        } else {
            // Without a usable percentage the width is absolute, and a missing or non-positive one
            // means the full width.
            const int32_t dx = props.GetProp(ShapeProp::WidthHR);
            width = dx < 1 || dx == ShapeNotSet ? "100%" : TwipsToCssPt(dx);
        }
        // Appended at the end of the style, because in CSS a later margin overrides the centring
        // margins set with the width.
        const int32_t align = props.GetProp(ShapeProp::AlignHR);
        std::string alignment;
        if (align == 0)
            alignment = ";text-align:left;margin-left:0";
        else if (align == 2)
            alignment = ";text-align:right;margin-right:0";
        // Heights outside 2 to 31680 twips are replaced by 30, which is 1.5pt.
        const int32_t dy = props.GetProp(ShapeProp::HeightHR);
        const int32_t height = dy >= 2 && dy <= 31680 ? dy : 30;
        const int32_t fill = props.GetProp(ShapeProp::FillColor);
        m_pending += "<hr " +
                     StyleAttribute("width:" + width + ";height:" + TwipsToCssPt(height) +
                                    ";background:" + ColorToHtml(fill == ShapeNotSet ? 0x808080 : fill) +
                                    ";border:0" + alignment) +
                     ">";
        return;
    }
    const std::u16string name = PictureNameOf(shape);
    const std::u16string target = PageFolder() + name;
    // A picture whose file cannot be written leaves no reference to a missing file.
    if (!WritePictureFile(shape, target))
        return;
    // Text collected so far must go out first, or it would land behind the picture.
    FlushPendingText();
    std::string tag = "<img alt=\"\" src=\"";
    // Clipboard HTML has no folder of its own to resolve a name against, so it gets the full path;
    // a page refers to the bare name.
    tag += m_page.Clipboard ? "file://" + HtmlAddress(target, false) : HtmlAddress(name, false);
    tag += "\"";
    const bool inTable = m_par && m_par->Format().InTable == 1;
    // Such a picture follows the width of its cell, so no pixel size is written.
    if (props.FitToWidth && inTable) {
        Out(tag + " style=\"width:100%;max-height:100%\">");
        return;
    }
    int64_t width = 0, height = 0;
    // Scales are percentages: a natural width of 2880 twips at 50 becomes 1440. The 64-bit product
    // keeps large pictures from overflowing.
    if (props.WrapType == model::ShapeWrap::Inline) {
        int32_t horizontal = props.HorizontalScale, vertical = props.VerticalScale;
        if (pictureBullet && m_par && m_par->ListLabel())
            horizontal = vertical = m_par->ListLabel()->LabelPictureScale;
        width = int64_t(props.NaturalWidth) * horizontal / 100;
        height = int64_t(props.NaturalHeight) * vertical / 100;
    } else {
        const int32_t posh = props.GetProp(ShapeProp::PosH);
        // Distances are in EMU, 635 to a twip: 114300 gives 180 twips, which is 9pt.
        auto distance = [&](int32_t id) {
            const int32_t emu = props.GetProp(id);
            return emu == ShapeNotSet || emu == 0 ? std::string("0") : TwipsToCssPt(emu / 635);
        };
        std::string css;
        std::string left = "0", right = "0";
        // Automatic margins place the block: PosH 1 puts it at the left, 3 at the right, and other
        // values centre it.
        if (props.WrapType == model::ShapeWrap::TopAndBottom) {
            css = "display:block";
            left = posh == 1 ? "0" : "auto";
            right = posh == 3 ? "0" : "auto";
        } else {
            // A floating picture keeps its wrap distance only on the side that faces the text.
            css = std::string("float:") + (posh == 3 ? "right" : "left");
            if (posh == 3)
                left = distance(ShapeProp::WrapDistLeft);
            else
                right = distance(ShapeProp::WrapDistRight);
        }
        css += ";margin:" + distance(ShapeProp::WrapDistTop) + " " + right + " " +
               distance(ShapeProp::WrapDistBottom) + " " + left;
        tag += " " + StyleAttribute(css);
        // The shape's rectangle gives the size when both of its edges are set, else the natural
        // size does.
        width = props.Rect.Right != ShapeNotSet && props.Rect.Left != ShapeNotSet
                    ? props.Rect.Right - props.Rect.Left
                    : props.NaturalWidth;
        height = props.Rect.Bottom != ShapeNotSet && props.Rect.Top != ShapeNotSet
                     ? props.Rect.Bottom - props.Rect.Top
                     : props.NaturalHeight;
    }
    // Twips become pixels at 96 to the inch: 1440 gives 96. Negative sizes count as 0.
    tag += " width=\"" + std::to_string(host::DivRound(std::max<int64_t>(width, 0) * 96, 1440)) +
           "\" height=\"" + std::to_string(host::DivRound(std::max<int64_t>(height, 0) * 96, 1440)) + "\">";
    Out(tag);
}

} // namespace packages
