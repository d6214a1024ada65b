// Tables and pictures of the DOCX writer: the table step of a range with its
// grid, rows and cells; drawings, media files, SVG pictures, picture bullets
// and horizontal rules.

#include "packages/docx/DocxVocabulary.h"
#include "packages/docx/DocxWriterInternal.h"

#include "host/base/Utf.h"
#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/TContentCursor.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TDoc.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <cstdio>

namespace packages {

using namespace model;

// Turns a table range into a tbl element and shapes into drawings or VML pictures, appending to
// the XML tree that the caller passes in. WriteTable gathers the rows, builds one grid from their
// cell edges and hands cell contents to WriteRange, so the paragraphs inside a table take the same
// path as other text. Pictures first store their bytes and get a relationship id in m_currentPart,
// and the markup is built around that id. The open and deferred object lists, the media list and
// the picture and drawing counters are members that carry over from one call to the next.
static void TwipsWidth(TXML& parent, const char* name, int32_t twips)
{
    parent.AddWChild(name).AddWAttrInt("w", twips).AddWAttr("type", "dxa");
}

// Serves two callers in WriteTable. With a null earlier it writes the properties of the whole
// table from its first row; otherwise it writes a row's exceptions, where alignment and padding
// appear just when they differ from that first row. The child elements are added in the order the
// WordprocessingML schema demands, so a new one must go in its schema place.
void TDocxWriter::WriteTableLevelProps(const TTableRowRecord* earlier, const TTableRowRecord& row,
                                       TXML& element, const int32_t* indent)
{
    if (row.PreferredWidth != 0 && row.PreferredWidth != Unset)
        element.AddWChild("tblW").AddWAttrInt("w", row.PreferredWidth).AddWAttr("type", "pct");
    if (!earlier || earlier->Alignment != row.Alignment) {
        static constexpr const char* Alignments[] = {"left", "center", "right"};
        element.AddWChild("jc").AddWVal(Alignments[std::clamp(static_cast<int32_t>(row.Alignment), 0, 2)]);
    }
    if (indent)
        TwipsWidth(element, "tblInd", *indent);
    // A row without a colour of its own must still write auto when the first row has a different
    // one, or it would take on the table's colour.
    const int32_t shading = row.Shading.BackColor;
    if ((shading != AutoColor && shading != Unset) || (earlier && earlier->Shading.BackColor != shading))
        element.AddWChild("shd")
            .AddWVal("clear")
            .AddWAttr("color", "auto")
            .AddWAttr("fill", FormatDocxColor(shading == Unset ? AutoColor : shading));
    // The indent pointer also marks the table level. The fixed layout keeps readers from resizing
    // columns to their contents, so the grid widths hold.
    if (indent)
        element.AddWChild("tblLayout").AddWAttr("type", "fixed");
    TXML& margins = element.AddWChild("tblCellMar");
    // Padding is indexed left 0, top 1, right 2, bottom 3, while the schema wants top, left,
    // bottom, right; the pairs map one order to the other.
    static constexpr std::pair<int, const char*> Sides[] = {
        {1, "top"}, {0, "left"}, {3, "bottom"}, {2, "right"}};
    for (const auto& [side, name] : Sides)
        if (!earlier || earlier->Padding[side] != row.Padding[side])
            TwipsWidth(margins, name, row.Padding[side]);
}

// The marker is the last paragraph of the written part of a row. When the range was cut before the
// row's end, that paragraph is no row end marker and nothing is written. m_open must match the
// objects started so far, since an end is written or deferred just for an object found in it.
void TDocxWriter::WriteRowEndObjects(int32_t marker, TXML& tr, TXML& tbl)
{
    // Bookmarks that start or end with the row go in the row, or after it when they
    // follow its end; other objects that end there end with the next paragraph.
    if (marker < 0 || marker >= m_doc.ParagraphCount() || !m_doc.IsRowEndMarker(marker))
        return;
    const host::TMemory& content = m_doc.Paragraph(marker)->Content();
    TXML* holder = &tr;
    // The item order decides the place: until the RowEnd item the holder is tr, from there on it
    // is tbl.
    for (const TContentItem& item : TContentCursor(content)) {
        if (item.Kind == TContentKind::RowEnd)
            holder = &tbl;
        if (!item.IsObject())
            continue;
        TField* field = TField::FromHandle(item.Field());
        if (!field || field->Owner() != &m_doc)
            continue;
        const bool open = item.Kind == TContentKind::ObjectOpen;
        const bool known = std::find(m_open.begin(), m_open.end(), field) != m_open.end();
        if (field->Kind != ObjectKind::Bookmark) {
            // The end is queued once, even when the same object is met again; the field stays in
            // m_open here.
            if (!open && known &&
                std::find(m_deferredEnds.begin(), m_deferredEnds.end(), field) == m_deferredEnds.end())
                m_deferredEnds.push_back(field);
            continue;
        }
        const int64_t index = BookmarkId(*field);
        if (open) {
            // A hidden bookmark gets no element but is still added to m_open and removed from it,
            // so the tracking stays the same for both sorts.
            if (!(field->Flags & FieldFlag::HiddenBookmark))
                holder->AddWChild("bookmarkStart").AddWAttrInt("id", index).AddWAttrW("name", field->Text);
            m_open.push_back(field);
        } else if (known) {
            if (!(field->Flags & FieldFlag::HiddenBookmark))
                holder->AddWChild("bookmarkEnd").AddWAttrInt("id", index);
            m_open.erase(std::find(m_open.begin(), m_open.end(), field));
        }
    }
}

// Gives the number of distinct edges left of x, which is the grid column that starts at x when x
// is itself an edge. With edges 0, 1000, 2000 and 5000, x = 2000 gives 2.
static size_t EdgeIndex(const std::vector<int32_t>& edges, int32_t x)
{
    return size_t(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin());
}

// Writes the consecutive table rows that the range touches, and moves range.Start past what was
// written so that the caller can go on from there. m_tableDepth is 1 while the contents are
// written and goes back to 0 on both ways out.
void TDocxWriter::WriteTable(TDocRange& range, TXML& parent)
{
    struct TRow {
        const TTableRowRecord* Record;
        // The row's first paragraph before any clipping. Cells are looked up from it, so their
        // numbers stay right when the range begins in the middle of the row.
        int32_t First;
        TDocRange Range;
    };
    std::vector<TRow> rows;
    int32_t p = range.Start.Paragraph;
    while (p <= range.End.Paragraph && p < m_doc.ParagraphCount() && m_doc.IsInTable(p)) {
        TDocRange rowRange;
        m_doc.RowRange(p, rowRange);
        TTableRow* row = m_doc.TableRowOf(p);
        // A row range that ends before p would move the loop backwards and could repeat it for
        // ever, so collecting stops there.
        if (!row || rowRange.End.Paragraph < p)
            break;
        TRow entry{&row->Record, rowRange.Start.Paragraph, rowRange};
        // The copy of the row range is cut to the requested range at both ends, while p below
        // moves on by the full row.
        if (ComparePositions(entry.Range.Start, range.Start) < 0)
            entry.Range.Start = range.Start;
        if (ComparePositions(range.End, entry.Range.End) < 0)
            entry.Range.End = range.End;
        rows.push_back(entry);
        p = rowRange.End.Paragraph + 1;
    }
    if (rows.empty()) {
        // A table paragraph without its row: written as a plain paragraph.
        m_tableDepth = 1;
        const int32_t index = range.Start.Paragraph;
        const int32_t length = m_doc.ParagraphLength(index);
        WriteParagraph(index, range.Start.Offset,
                       index == range.End.Paragraph ? std::min(range.End.Offset, length) : length, parent);
        m_tableDepth = 0;
        // Moving to the next paragraph guarantees progress even though no row was found.
        range.Start = TDocPosition{index + 1, 0};
        return;
    }
    m_tableDepth = 1;
    // Every left and right edge in the written rows becomes a grid line. A row from 0 with cells
    // ending at 2000 and 5000 and a row from 1000 with one cell ending at 5000 give the edges 0,
    // 1000, 2000, 5000 and the column widths 1000, 1000, 3000.
    std::vector<int32_t> edges;
    int32_t smallest = rows.front().Record->Left;
    for (const TRow& row : rows) {
        smallest = std::min(smallest, row.Record->Left);
        edges.push_back(row.Record->Left);
        for (int32_t c = 0; c < std::min(row.Record->CellCount, int32_t(MaxTableCells)); ++c)
            edges.push_back(row.Record->Cells[size_t(c)].Right);
    }
    std::sort(edges.begin(), edges.end());
    // unique removes just neighbouring duplicates, so the sort must come first. EdgeIndex relies
    // on the sorted order too.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    TXML& tbl = parent.AddWChild("tbl");
    WriteTableLevelProps(nullptr, *rows.front().Record, tbl.AddWChild("tblPr"), &smallest);
    TXML& grid = tbl.AddWChild("tblGrid");
    for (size_t i = 1; i < edges.size(); ++i)
        grid.AddWChild("gridCol").AddWAttrInt("w", edges[i] - edges[i - 1]);
    for (const TRow& entry : rows) {
        const TTableRowRecord& row = *entry.Record;
        TXML& tr = tbl.AddWChild("tr");
        // The first row is the source of tblPr, so it has no exceptions to state; later rows are
        // compared with it and not with the row above them.
        if (&entry != &rows.front())
            WriteTableLevelProps(rows.front().Record, row, tr.AddWChild("tblPrEx"), nullptr);
        TXML& trPr = tr.AddWChild("trPr");
        // The cap keeps the index within the fixed number of cells a record holds; the edge loop
        // above uses the same cap.
        const int32_t count = std::min(row.CellCount, int32_t(MaxTableCells));
        const size_t before = EdgeIndex(edges, row.Left);
        // A row that ends before the table's right edge simply ends: the grid columns after it
        // would be counted as a cell of their own by some readers (an empty one, without borders).
        if (before > 0)
            trPr.AddWChild("gridBefore").AddWValInt(int64_t(before));
        if (row.Left != smallest)
            TwipsWidth(trPr, "wBefore", row.Left);
        if (row.KeepTogether)
            trPr.AddWChild("cantSplit");
        // The sign of the height carries the rule: -300 is written as exactly 300, 300 as at least
        // 300, and 0 leaves the height to the contents.
        trPr.AddWChild("trHeight")
            .AddWValInt(std::abs(row.Height))
            .AddWAttr("hRule", row.Height == 0  ? "auto"
                               : row.Height < 0 ? "exact"
                                                : "atLeast");
        if (row.HeaderRow)
            trPr.AddWChild("tblHeader");
        for (int32_t c = 0; c < count; ++c) {
            TDocRange cellRange;
            if (!m_doc.CellRangeAt(entry.First, c, cellRange))
                break;
            // A range that begins or ends inside a cell writes just its share of that cell.
            if (ComparePositions(cellRange.Start, entry.Range.Start) < 0)
                cellRange.Start = entry.Range.Start;
            if (ComparePositions(entry.Range.End, cellRange.End) < 0)
                cellRange.End = entry.Range.End;
            const TTableCell& cell = row.Cells[size_t(c)];
            TXML& tc = tr.AddWChild("tc");
            TXML& tcPr = tc.AddWChild("tcPr");
            // A cell stores its right edge alone, so its left edge is the right edge of the cell
            // before it, or the row's left for the first cell.
            const int32_t left = c == 0 ? row.Left : row.Cells[size_t(c - 1)].Right;
            // The span counts the grid columns between the two edges. With edges 0, 1000, 2000 and
            // 5000, a cell from 0 to 2000 spans 2 - 0 = 2 columns; a span of 1 is the default and
            // is left out.
            const int64_t span = int64_t(EdgeIndex(edges, cell.Right)) - int64_t(EdgeIndex(edges, left));
            if (span > 1)
                tcPr.AddWChild("gridSpan").AddWValInt(span);
            // MergeStart wins when both flags are set: the cell then opens a new vertical merge
            // instead of continuing the one above.
            if (cell.Merged || cell.MergeStart)
                tcPr.AddWChild("vMerge").AddWVal(cell.MergeStart ? "restart" : "continue");
            TXML& borders = tcPr.AddWChild("tcBorders");
            static constexpr std::pair<int, const char*> BorderSides[] = {
                {1, "top"}, {0, "left"}, {3, "bottom"}, {2, "right"}};
            for (const auto& [side, name] : BorderSides)
                WriteBorder(cell.Borders[side], borders.AddWChild(name), false);
            if (cell.Shading.BackColor != AutoColor && cell.Shading.BackColor != Unset)
                tcPr.AddWChild("shd")
                    .AddWVal("clear")
                    .AddWAttr("color", "auto")
                    .AddWAttr("fill", FormatDocxColor(cell.Shading.BackColor));
            TXML& margins = tcPr.AddWChild("tcMar");
            static constexpr std::pair<int, const char*> MarginSides[] = {
                {1, "top"}, {0, "left"}, {3, "bottom"}, {2, "right"}};
            // An unset side is left out, so the cell takes that margin from the table or from the
            // row's exceptions.
            for (const auto& [side, name] : MarginSides)
                if (cell.Padding[side] != Unset)
                    TwipsWidth(margins, name, cell.Padding[side]);
            if (cell.RelativeWidth) {
                TXML& relative = tcPr.AddChild("crv:tcRelativeWidth");
                // The three crv elements written in this code, here and in WriteShape, carry Tag
                // 1.
                relative.Tag = 1;
            }
            static constexpr const char* Alignments[] = {"top", "center", "bottom"};
            // Values above 2 are written as bottom, which keeps the index inside the array.
            tcPr.AddWChild("vAlign").AddWVal(
                Alignments[std::min(static_cast<int>(cell.VerticalAlignment), 2)]);
            WriteRange(cellRange, tc);
            // A cell holds at least one paragraph.
            if (tc.FindChild("w:p").IsNull())
                tc.AddWChild("p");
        }
        // Must follow the cells, because bookmarks at the row's end belong behind the last tc.
        WriteRowEndObjects(entry.Range.End.Paragraph, tr, tbl);
    }
    m_tableDepth = 0;
    const TDocRange& last = rows.back().Range;
    range.Start = last.End;
    // A row written to the end of its last paragraph moves the start to the next one: after
    // paragraph 12 it is paragraph 13, offset 0. A range cut earlier leaves the start at the cut.
    if (range.Start.Offset >= m_doc.ParagraphLength(range.Start.Paragraph))
        range.Start = TDocPosition{range.Start.Paragraph + 1, 0};
}

// ---- pictures

std::string TDocxWriter::StoreMedia(std::string bytes, std::string_view extension)
{
    for (const TDocxMedia& media : m_media)
        if (media.Bytes == bytes)
            return media.Name.substr(std::string("word/media/").size());
    std::string name = "image" + std::to_string(m_pictures) + "." + std::string(extension);
    m_media.push_back(TDocxMedia{"word/media/" + name, std::move(bytes)});
    return name;
}

// Returns the relationship id of the stored picture, or an empty string when the kind is not
// handled or there are no bytes. Both callers then write no picture element, so no markup points
// to a missing image.
std::string TDocxWriter::WritePictureMedia(TShape& shape)
{
    TDocGraphic& picture = shape.Picture();
    std::vector<uint8_t> data;
    const char* extension = "png";
    const char* type = "image/png";
    switch (picture.Kind()) {
    case TPictureKind::Jpeg:
        extension = "jpeg";
        type = "image/jpeg";
        data = picture.ReadBackingBytes();
        break;
    case TPictureKind::Png:
        data = picture.ReadBackingBytes();
        break;
    case TPictureKind::Emf:
        // An enhanced metafile goes as it is: drawings hold them, readers draw them at any size, and
        // a rendering would cost a large bitmap and its PNG for a coarser copy of the same picture.
        extension = "emf";
        type = "image/x-emf";
        data = picture.ReadBackingBytes();
        break;
    case TPictureKind::Svg: {
        // The fallback of an SVG picture is its PNG rendering; the SVG goes in its own blip.
        const bool wasUnloaded = picture.IsUnloaded();
        data = picture.EnsurePngData();
        if (wasUnloaded && PictureMemoryExceeded())
            picture.SetUnloaded(true);
        break;
    }
    default:
        break;
    }
    if (data.empty())
        return {};
    ++m_pictures;
    const std::string name = StoreMedia(std::string(data.begin(), data.end()), extension);
    AddDefaultContentType(extension, type);
    // Relationship ids are valid within one part, so the entry goes to the part now being written.
    // A shared media file still gets its relationship requested for each use.
    return AddRelationship(*m_currentPart, DocxRelationshipType("/image"), "media/" + name);
}

// Adds the vector original as an extension of a blip whose r:embed already names the PNG. Readers
// that do not know the extension show the PNG. The SVG takes a picture number of its own, for
// example image1.png and image2.svg.
void TDocxWriter::WriteSvgBlip(TShape& shape, TXML& blip)
{
    const std::vector<uint8_t> data = shape.Picture().ReadBackingBytes();
    if (data.empty())
        return;
    ++m_pictures;
    const std::string name = StoreMedia(std::string(data.begin(), data.end()), "svg");
    AddDefaultContentType("svg", "image/svg+xml");
    TXML& ext = blip.AddChild("a:extLst").AddChild("a:ext");
    ext.AddAttr("uri", SvgBlipExtension);
    ext.AddChild("asvg:svgBlip")
        .AddAttr("xmlns:asvg", DocxNamespace::Asvg)
        .AddAttr("r:embed", AddRelationship(*m_currentPart, DocxRelationshipType("/image"), "media/" + name));
}

// A twip is a twentieth of a point, and %g drops trailing zeros: 1440 gives 72pt and 30 gives
// 1.5pt.
static std::string Points(int64_t twips)
{
    char text[32];
    std::snprintf(text, sizeof text, "%gpt", double(twips) * 0.05);
    return text;
}

void TDocxWriter::WriteVmlPicture(TShape& shape, TXML& parent)
{
    const TShapeProps& props = shape.Props();
    int32_t horizontal = 100, vertical = 100;
    shape.GetScale(horizontal, vertical);
    const std::string id = WritePictureMedia(shape);
    if (id.empty())
        return;
    TXML& vml = parent.AddWChild("pict").AddChild("v:shape");
    // The scales are percentages of the natural size: 1000 twips at 150 become 1500, written as
    // 75pt. The 64-bit product cannot overflow before the division.
    vml.AddAttr("style", "width:" + Points(int64_t(props.NaturalWidth) * horizontal / 100) +
                             ";height:" + Points(int64_t(props.NaturalHeight) * vertical / 100));
    vml.AddChild("v:imagedata").AddAttr("r:id", id).AddAttr("o:title", "");
}

// A horizontal rule becomes a VML rectangle and returns early without touching media. Other shapes
// become a DrawingML picture, wp:anchor when floating and wp:inline otherwise, with the same
// picture body for both.
void TDocxWriter::WriteShape(TShape& shape, TXML& run)
{
    const TShapeProps& props = shape.Props();
    if (shape.IsHorizontalRule()) {
        TXML& rect = run.AddWChild("pict").AddChild("v:rect");
        std::string style;
        const int32_t width = props.GetProp(ShapeProp::WidthHR);
        const int32_t height = props.GetProp(ShapeProp::HeightHR);
        // An unset or non-positive size is left out of the style, and the separator is added just
        // when a width came first.
        if (width != ShapeNotSet && width > 0)
            style = "width:" + Points(width);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
        // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
        if (height != ShapeNotSet && height > 0)
            style += (style.empty() ? "" : ";") + ("height:" + Points(height));
#pragma GCC diagnostic pop
        if (!style.empty())
            rect.AddAttr("style", style);
        const int32_t percent = props.GetProp(ShapeProp::PercentHR);
        if (percent != ShapeNotSet && percent >= 0)
            rect.AddAttrInt("o:hrpct", percent);
        const int32_t align = props.GetProp(ShapeProp::AlignHR);
        // An unset alignment, like any value other than 1 and 2, is written as left.
        rect.AddAttr("o:hralign", align == 1 ? "center" : align == 2 ? "right" : "left");
        rect.AddAttr("o:hrstd", "t").AddAttr("o:hrnoshade", "t").AddAttr("o:hr", "t");
        const int32_t fill = props.GetProp(ShapeProp::FillColor);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 takes a literal added to a fresh string for an overlapping copy of 2^63 bytes
        // or more (-Wstringop-overflow, -Wrestrict, inside libstdc++); these strings are short.
        if (fill != ShapeNotSet)
            rect.AddAttr("fillcolor", "#" + FormatDocxColor(fill & 0xFFFFFF));
#pragma GCC diagnostic pop
        rect.AddAttr("stroked", "f");
        return;
    }
    // The media comes before the drawing element, so a picture without data leaves the run
    // unchanged.
    const std::string id = WritePictureMedia(shape);
    if (id.empty())
        return;
    const bool floating = props.WrapType != model::ShapeWrap::Inline;
    TXML& drawing = run.AddWChild("drawing");
    int32_t horizontal = props.HorizontalScale, vertical = props.VerticalScale;
    // The fit scale replaces both scales when it is set, so the proportions of the natural size
    // are kept.
    if (props.FitToWidth && props.FitScale != 0)
        horizontal = vertical = props.FitScale;
    // Adding 50 before dividing rounds to the nearest twip, and a twip is 635 EMU. A width of 1001
    // at 50 percent gives 50100 / 100 = 501 twips, or 318135 EMU.
    int64_t cx = (int64_t(props.NaturalWidth) * horizontal + 50) / 100 * 635;
    int64_t cy = (int64_t(props.NaturalHeight) * vertical + 50) / 100 * 635;
    TXML* frame = nullptr;
    if (floating) {
        frame = &drawing.AddChild("wp:anchor");
        static constexpr std::pair<const char*, int32_t> Distances[] = {{"distL", ShapeProp::WrapDistLeft},
                                                                        {"distT", ShapeProp::WrapDistTop},
                                                                        {"distR", ShapeProp::WrapDistRight},
                                                                        {"distB", ShapeProp::WrapDistBottom}};
        for (const auto& [name, prop] : Distances) {
            const int32_t value = props.GetProp(prop);
            frame->AddAttrInt(name, value == ShapeNotSet ? 0 : value);
        }
        // relativeHeight is unsigned in the schema, so negative z-orders are written as 0.
        frame->AddAttr("simplePos", "0").AddAttrInt("relativeHeight", std::max(props.ZOrder, 0));
        frame->AddAttr("behindDoc", props.GetProp(ShapeProp::BehindDocument) == 1 ? "1" : "0");
        frame->AddAttr("locked", "0");
        frame->AddAttr("layoutInCell", props.GetProp(ShapeProp::LayoutInCell) == 1 ? "1" : "0");
        frame->AddAttr("allowOverlap", "1");
        // The schema requires this element even though the simplePos attribute turns it off. The
        // positions, extent, wrap and docPr that follow are also in schema order.
        frame->AddChild("wp:simplePos").AddAttr("x", "0").AddAttr("y", "0");
        const host::TRect& rect = props.Rect;
        static constexpr const char* HorizontalAligns[] = {"left", "center", "right", "inside", "outside"};
        static constexpr const char* VerticalAligns[] = {"top", "center", "bottom", "inside", "outside"};
        static constexpr const char* HorizontalRelatives[] = {"margin",       "page",         "column",
                                                              "character",    "leftMargin",   "rightMargin",
                                                              "insideMargin", "outsideMargin"};
        static constexpr const char* VerticalRelatives[] = {"margin",       "page",         "paragraph",
                                                            "line",         "topMargin",    "bottomMargin",
                                                            "insideMargin", "outsideMargin"};
        // Alignments 1 to 5 are written by name and make the edge irrelevant; other values give an
        // offset in EMU, so an edge of 720 twips becomes 457200. A relative value outside 0 to 7
        // falls back to page.
        auto position = [&](const char* name, int32_t alignProp, int32_t relativeProp,
                            const char* const* aligns, const char* const* relatives, int32_t edge) {
            TXML& element = frame->AddChild(name);
            const int32_t relative = props.GetProp(relativeProp);
            element.AddAttr("relativeFrom", relatives[relative >= 0 && relative < 8 ? relative : 1]);
            const int32_t align = props.GetProp(alignProp);
            if (align >= 1 && align <= 5)
                element.AddChild("wp:align").Text = host::Utf8ToUtf16(aligns[align - 1]);
            else
                element.AddChild("wp:posOffset").SetTextInt(int64_t(edge == ShapeNotSet ? 0 : edge) * 635);
        };
        position("wp:positionH", ShapeProp::PosH, ShapeProp::PosRelH, HorizontalAligns, HorizontalRelatives,
                 rect.Left);
        position("wp:positionV", ShapeProp::PosV, ShapeProp::PosRelV, VerticalAligns, VerticalRelatives,
                 rect.Top);
        // A valid rectangle overrides the scaled natural size, separately for width and height. An
        // empty or inverted one keeps the scaled value.
        if (rect.Left != ShapeNotSet && rect.Right != ShapeNotSet && rect.Right > rect.Left)
            cx = int64_t(rect.Right - rect.Left) * 635;
        if (rect.Top != ShapeNotSet && rect.Bottom != ShapeNotSet && rect.Bottom > rect.Top)
            cy = int64_t(rect.Bottom - rect.Top) * 635;
    } else {
        frame = &drawing.AddChild("wp:inline");
    }
    frame->AddChild("wp:extent").AddAttrInt("cx", cx).AddAttrInt("cy", cy);
    if (floating) {
        static constexpr const char* Wraps[] = {nullptr,       "wp:wrapTopAndBottom", "wp:wrapSquare",
                                                "wp:wrapNone", "wp:wrapTight",        "wp:wrapThrough"};
        // The lower bound of 1 keeps the null entry at index 0 out of reach.
        const int type = std::clamp(props.WrapType, 1, 5);
        TXML& wrap = frame->AddChild(Wraps[type]);
        static constexpr const char* Sides[] = {"bothSides", "left", "right", "largest"};
        if (type == 2 || type == 4 || type == 5)
            wrap.AddAttr("wrapText", Sides[std::clamp(props.WrapSide, 0, 3)]);
        // Tight and through wrapping need a contour, so a shape without its own polygon gets the
        // default one.
        if (type == 4 || type == 5) {
            const bool own = props.HasWrapPolygon();
            TXML& polygon = wrap.AddChild("wp:wrapPolygon");
            polygon.AddAttr("edited", own ? "1" : "0");
            const std::vector<host::TPoint>& points = own ? props.WrapPolygon : DefaultWrapPolygon();
            if (!points.empty()) {
                // Starting at the last point and then drawing to every point closes the outline:
                // A, B, C, D is written as start D, then lines to A, B, C and D.
                polygon.AddChild("wp:start")
                    .AddAttrInt("x", points.back().X)
                    .AddAttrInt("y", points.back().Y);
                for (const host::TPoint& point : points)
                    polygon.AddChild("wp:lineTo").AddAttrInt("x", point.X).AddAttrInt("y", point.Y);
            }
        }
    }
    // Raising the counter first makes the ids start one above its old value and keeps them
    // distinct among the drawings written here.
    frame->AddChild("wp:docPr").AddAttrInt("id", ++m_drawings).AddAttr("name", "");
    if (props.GetProp(ShapeProp::LockAspectRatio) > 0 &&
        props.GetProp(ShapeProp::LockAspectRatio) != ShapeNotSet)
        frame->AddChild("wp:cNvGraphicFramePr")
            .AddChild("a:graphicFrameLocks")
            .AddAttr("xmlns:a", DocxSchemaUri("/drawingml/2006/main"))
            .AddAttr("noChangeAspect", "1");
    TXML& graphic = frame->AddChild("a:graphic");
    graphic.AddAttr("xmlns:a", DocxSchemaUri("/drawingml/2006/main"));
    TXML& data = graphic.AddChild("a:graphicData");
    data.AddAttr("uri", DocxSchemaUri("/drawingml/2006/picture"));
    TXML& pic = data.AddChild("pic:pic");
    pic.AddAttr("xmlns:pic", DocxSchemaUri("/drawingml/2006/picture"));
    TXML& nv = pic.AddChild("pic:nvPicPr");
    nv.AddChild("pic:cNvPr").AddAttr("id", "0").AddAttr("name", "");
    nv.AddChild("pic:cNvPicPr");
    TXML& fill = pic.AddChild("pic:blipFill");
    TXML& blip = fill.AddChild("a:blip");
    blip.AddAttr("r:embed", id);
    if (shape.Picture().Kind() == TPictureKind::Svg)
        WriteSvgBlip(shape, blip);
    fill.AddChild("a:srcRect");
    fill.AddChild("a:stretch").AddChild("a:fillRect");
    TXML& properties = pic.AddChild("pic:spPr");
    properties.AddAttr("bwMode", "auto");
    TXML& transform = properties.AddChild("a:xfrm");
    transform.AddChild("a:off").AddAttr("x", "0").AddAttr("y", "0");
    // The same cx and cy as in wp:extent, so the picture fills its frame exactly.
    transform.AddChild("a:ext").AddAttrInt("cx", cx).AddAttrInt("cy", cy);
    properties.AddChild("a:prstGeom").AddAttr("prst", "rect").AddChild("a:avLst");
    properties.AddChild("a:noFill");
    if (props.FitToWidth) {
        TXML& entry = frame->AddChild("crv:zoomToFitPage");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
        // GCC 12 at -O3 takes this assignment of a short literal for a copy of 2^63 bytes or more
        // (-Wstringop-overflow, -Wrestrict, inside libstdc++).
        entry.Text = u"1";
#pragma GCC diagnostic pop
        entry.Tag = 1;
    }
    // The natural size the scales are of (twips), which the picture's pixels do not always give
    // back: without it the extents would drift by a percent's rounding at every save.
    TXML& natural = frame->AddChild("crv:naturalSize");
    const std::string size = std::to_string(props.NaturalWidth) + " " + std::to_string(props.NaturalHeight);
    // The text is digits, a space and possibly a minus sign, so widening each char gives correct
    // UTF-16; for example 1440 720.
    natural.Text = std::u16string(size.begin(), size.end());
    natural.Tag = 1;
}

} // namespace packages
