// Painting a box of the layout tree and its subtree: a page's margin colour,
// floating shapes behind and in front of the text, the lines pass by pass,
// cell shading, table borders cut against each other, note and column
// separators, and on screen the margin guides and header and footer labels.

#include "layout/Painting.h"

#include "host/base/Numeric.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "layout/Box.h"
#include "layout/PrinterMargins.h"
#include "layout/Services.h"
#include "layout/ViewGeometry.h"
#include "graphics/Canvas.h"
#include "graphics/DrawHelpers.h"
#include "graphics/Environment.h"
#include "graphics/ServiceBitmap.h"
#include "model/BorderSets.h"
#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"

#include <algorithm>
#include <memory>

namespace layout {

using namespace model;

namespace {

// The three channels are equal, so byte order does not matter. Each use passes it through
// AdaptToPageColor first.
constexpr host::TColorRef LightGrey = 0xC0C0C0;

bool IsPageLayout(const TDoc& doc)
{
    return doc.View().GetViewMode() == TViewMode::PageLayout;
}

// Keeps the low 24 bits only, so a marker in an entry's top byte does not reach the drawing calls.
host::TColorRef PaletteColor(int entry)
{
    return ColorManager().ActivePalette().Color(entry) & 0xFFFFFF;
}

// --- table borders --------------------------------------------------------------------------

/// One painted piece of a table border, pixels in the table box.
struct TSegment {
    // Also the index into TBorderChains::Chains, so the two values must stay 0 and 1.
    uint8_t Kind; // 0 horizontal, 1 vertical
    TBorder Border;
    // The fixed coordinate: y for a horizontal piece, x for a vertical one. The thickness is laid
    // around it only when the piece is drawn.
    int32_t Line;
    // Start belongs to the piece and End does not. Two pieces touch without a gap when one's End
    // equals the next one's Start.
    int32_t Start, End;
};

/// Chains of segments along each line coordinate, sorted by start, not overlapping.
struct TBorderChains {
    // All pieces entered for one x or one y. Borders share a chain only when their line
    // coordinates are exactly equal.
    struct TChain {
        int32_t Line;
        std::vector<TSegment> Segments;
    };
    // Indexed by TSegment::Kind: horizontal chains at 0, vertical chains at 1.
    std::vector<TChain> Chains[2];
};

// Styles 255 and Unset count as having no width. Any other border gets at least one pixel, so a
// thin line does not vanish when its twips round down to 0.
int32_t PixelWidthOf(const TDoc& doc, const TBorder& border)
{
    if (border.Style == 255 || border.Style == Unset)
        return 0;
    return std::max(1, doc.View().TwipsToPixelsY(border.Width));
}

// Works like PixelWidthOf but prefers the width stored under ResolvedWidth when that is positive.
// AddBorderSegment uses it for the borders met at the two ends, and PixelWidthOf for the border
// being added.
int32_t ResolvedPixelWidth(const TDoc& doc, const TBorder& border)
{
    if (border.Style == 255 || border.Style == Unset)
        return 0;
    const int32_t width = border.Extra[BorderExtra::ResolvedWidth] > 0
                              ? border.Extra[BorderExtra::ResolvedWidth]
                              : border.Width;
    return std::max(1, doc.View().TwipsToPixelsY(width));
}

// Enters one cell border into the chain of its line. The stretch from start to end is walked from
// left to right (or top to bottom): free gaps take the new border, and where a piece already lies
// there CompareBorderPriority decides between the two.
void AddBorderSegment(const TDoc& doc, bool gridlines, TBorderChains& chains, const TBorder& border,
                      uint8_t kind, int32_t line, const TBorder& startNeighbour, const TBorder& endNeighbour,
                      int32_t start, int32_t end)
{
    // Style 255 enters the chains only when gridlines are wanted. An Unset border does pass here
    // and holds its place in the chain, though TableBorders later draws nothing for it.
    if (border.Style == 255 && !gridlines)
        return;
    const int32_t w = PixelWidthOf(doc, border);
    const int32_t ws = ResolvedPixelWidth(doc, startNeighbour);
    const int32_t we = ResolvedPixelWidth(doc, endNeighbour);
    // Both ends are lengthened to fill the corner with the crossing border, by half of the thinner
    // of the two. The lower half is rounded down and the upper half up, matching how TableBorders
    // centres a line. With w = 3, ws = 5 and we = 2, start moves back by min(3, 5) / 2 = 1 and end
    // moves on by min(2 - 1, 3 - 1) = 1.
    start -= std::min(w, ws) / 2;
    end = std::min(end + we - we / 2, end + w - w / 2);
    std::vector<TBorderChains::TChain>& list = chains.Chains[kind];
    // Searched from the back, where the chains added last are found first.
    auto chainIt = std::find_if(list.rbegin(), list.rend(), [&](const auto& c) { return c.Line == line; });
    if (chainIt == list.rend()) {
        list.push_back({line, {}});
        // push_back may have moved the vector's storage, so the iterator is taken afresh. The new
        // chain is the last one, which is what rbegin gives.
        chainIt = list.rbegin();
    }
    std::vector<TSegment>& segs = chainIt->Segments;
    int32_t s = -1; // the segment under `start`
    size_t r = 0;   // the next segment to look at
    // Each turn either deals with the piece under start, steps on to the next piece, or fills a
    // gap. Take pieces 0..4 and 8..12 and a weaker border from 2 to 10: the piece 0..4 wins and
    // start becomes 4, the gap 4..8 is filled with the new border, then 8..12 wins and start
    // becomes 12, which ends the loop.
    while (start < end) {
        if (s >= 0 && segs[size_t(s)].Start <= start && start < segs[size_t(s)].End) {
            // The comparison is strict, so on equal priority the border entered first stays. That
            // makes the order in which TableBorders visits the cells matter.
            if (CompareBorderPriority(border, segs[size_t(s)].Border) > 0) {
                if (end < segs[size_t(s)].End) {
                    TSegment tail = segs[size_t(s)];
                    tail.Start = end;
                    segs.insert(segs.begin() + s + 1, tail);
                }
                if (start == segs[size_t(s)].Start) {
                    segs[size_t(s)].Border = border;
                } else {
                    TSegment piece{kind, border, line, start, segs[size_t(s)].End};
                    segs[size_t(s)].End = start;
                    segs.insert(segs.begin() + s + 1, piece);
                    ++s;
                }
                // Insertions shift the indices behind s, so the next piece to look at is counted
                // again from s.
                r = size_t(s) + 1;
            }
            // Whichever border won, this piece is settled, and the walk goes on from its end.
            start = segs[size_t(s)].End;
        } else if (r < segs.size() && segs[r].Start <= start) {
            // Pieces lying wholly before start are also stepped over here, one a turn, because the
            // test above then fails for them.
            s = int32_t(r);
            ++r;
        } else {
            // The new piece stops where the next existing one begins, so that one is compared by
            // priority in a later turn instead of being covered.
            const int32_t pieceEnd = (r < segs.size() && segs[r].Start < end) ? segs[r].Start : end;
            segs.insert(segs.begin() + ptrdiff_t(r), TSegment{kind, border, line, start, pieceEnd});
            s = int32_t(r);
            ++r;
            start = pieceEnd;
        }
    }
}

// Finds the section by pointer and counts from 1. A section that is not in the list, or a null
// one, gives 1.
int32_t SectionNumber(const TDoc& doc, const TSection* section)
{
    for (int32_t i = 0; i < doc.Sections().Count(); ++i)
        if (doc.Sections().At(i) == section)
            return i + 1;
    return 1;
}

} // namespace

// True when the page shows a header (which = 0) or footer (any other value) that is not in its own
// section's slots, meaning that it comes from elsewhere. A page without a section or without such
// a field gives false.
bool HeaderFooterInherited(const TPage& page, int which)
{
    const TField* field = which == 0 ? page.HeaderField : page.FooterField;
    if (!page.Section || !field)
        return false;
    for (const TField* slot : page.Section->HeadersFooters)
        if (slot == field)
            return false;
    return true;
}

// Builds the French label for a header (which = 0) or footer. The first-page wording takes
// precedence over the odd and even wording, and the plain one is left for when neither applies.
std::u16string HeaderFooterLabel(TDoc& doc, TPage& page, int which)
{
    std::u16string label;
    const TPageParams* params = page.Section ? &page.Section->PageParams : nullptr;
    // Header and footer lines are left out of the search, since only the text and its notes tell
    // where the page begins.
    const TLine* first =
        page.FirstLine(RoleBit(BoxRole::Main) | RoleBit(BoxRole::Footnotes) | RoleBit(BoxRole::Endnotes));
    if (params && params->TitlePage && first && first->LineIndex == 0 && first->Paragraph &&
        first->Paragraph->GetIndex() == page.Section->FirstParagraph)
        label = which == 0 ? u"En-tête de première page" : u"Pied de première page";
    else if (params && params->OddEvenHeaders)
        label = (page.PageIndex + 1) % 2 == 1
                    ? (which == 0 ? u"En-tête de page impaire" : u"Pied de page impaire")
                    : (which == 0 ? u"En-tête de page paire" : u"Pied de page paire");
    else
        label = which == 0 ? u"En-tête" : u"Pied de page";
    // The section number is added only when there is more than one, for example "En-tête de page
    // impaire de section 2".
    if (doc.Sections().Count() > 1) {
        const std::string number = std::to_string(SectionNumber(doc, page.Section));
        label += u" de section ";
        // The digits are plain ASCII, so each char widens to one UTF-16 unit without conversion.
        label.append(number.begin(), number.end());
    }
    return label;
}

/// Everything one PaintBox call of a page shares.
struct TBoxPainter {
    TDoc& Doc;
    TDocPaint& Paint;
    host::TDeviceContext& DC;

    // x and y are the box's own top left corner in device pixels, and each level adds a child's
    // PixelBounds to get the child's corner. A null fragment asks for the whole box.
    void Box(TBox& box, int32_t x, int32_t y, const TCompoundFragment* fragment);
    void Lines(TBox& box, int32_t x, int32_t y, const std::vector<int32_t>* indexes);
    void CellHighlights(TBox& cell, const host::TRect& r);
    void TableBorders(TTableBox& table, int32_t x, int32_t y);
    void NoteSeparator(TBox& area, int32_t x, int32_t y);
    void ColumnSeparators(TBox& band, int32_t x, int32_t y);
    void PageMargins(TPage& page, int32_t x, int32_t y);
    void MarginGuides(TPage& page, int32_t x, int32_t y);
    void HeaderFooterLabels(TPage& page, int32_t x, int32_t y);
    void PageShapes(TPage& page, int mode, int layer, int32_t x, int32_t y,
                    const TCompoundFragment* fragment);
};

// Paints the chosen lines of a box, or all of them when indexes is null. Indexes out of range and
// empty slots are dropped first, so the loops below can use each pointer without a test.
void TBoxPainter::Lines(TBox& box, int32_t x, int32_t y, const std::vector<int32_t>* indexes)
{
    const int32_t y0 = y + box.PixelPadding.Top;
    std::vector<TLine*> lines;
    if (indexes) {
        for (int32_t i : *indexes)
            if (i >= 0 && size_t(i) < box.Lines.size() && box.Lines[size_t(i)])
                lines.push_back(box.Lines[size_t(i)]);
    } else {
        for (TLine* line : box.Lines)
            if (line)
                lines.push_back(line);
    }
    // The two loops trim the list from both ends and stop at the first line that is in reach,
    // which relies on the lines running from top to bottom. With clip.Top at 100, a line at 80
    // that is 15 high is skipped (80 + 15 + 5 = 100), while one 16 high is kept.
    size_t first = 0, last = lines.size();
    if (!Paint.Direct && Paint.Bitmap) {
        // Lines outside the clip are skipped, with a tolerance of 5 pixels.
        const host::TRect clip = Paint.Bitmap->ClipRect;
        while (first < last &&
               y0 + Doc.View().TwipsToPixelsY(lines[first]->Top) + lines[first]->PixelHeight() + 5 <=
                   clip.Top)
            ++first;
        while (last > first && y0 + Doc.View().TwipsToPixelsY(lines[last - 1]->Top) - 5 >= clip.Bottom)
            --last;
    }
    // A paragraph's text is read once for all its lines here, not once a line. A line whose rows
    // (with the tolerance) the invalid region misses is left before its widths are worked out:
    // the region of an edit is often a few bands far apart.
    constexpr int32_t wide = 1 << 28;
    for (size_t i = first; i < last; ++i) {
        const int32_t top = y0 + Doc.View().TwipsToPixelsY(lines[i]->Top);
        if (!Paint.Direct && Paint.Invalid &&
            !Paint.Invalid->Intersects({-wide, top - 5, wide, top + lines[i]->PixelHeight() + 5}))
            continue;
        // Pinned before each line is painted and released once after the loop, so lines of the
        // same paragraph that follow each other can share the text.
        PinParagraphText(lines[i]->Paragraph);
        PaintParagraph(*lines[i], DC, x + box.PixelPadding.Left, Paint.PassBits, top);
    }
    // With an empty range the loop has pinned nothing, so there is nothing to release.
    if (first < last)
        UnpinParagraphText();
}

// Marks a selected cell through the overlay instead of filling it, and not at all when painting
// directly. The shading colour is drawn whether or not the cell is selected.
void TBoxPainter::CellHighlights(TBox& cell, const host::TRect& r)
{
    if (!Paint.Direct && Doc.Select().HasSelection() && cell.CellInSelection())
        AddOverlayRect(Doc, r);
    // AutoColor means no shading: nothing is filled, and whatever lies beneath the cell stays
    // visible.
    const int32_t color = cell.CellBackgroundColor();
    if (color == AutoColor)
        return;
    PaintFill(Doc, r, host::TColorRef(color) & 0xFFFFFF);
}

// Works in four steps: collect the cells' borders into chains, join equal neighbours, sort by
// priority, then draw. Shared edges are settled in the chains, so neighbouring cells do not each
// draw their own line there.
void TBoxPainter::TableBorders(TTableBox& table, int32_t x, int32_t y)
{
    // The setting counts only on screen and outside print preview. The PreviewGridlines flag
    // switches gridlines on regardless of both.
    const bool gridlines = (PaintSettings().ShowGridlines && !Paint.Direct && !Doc.View().IsPrintPreview()) ||
                           Doc.GetStateFlag(TStateFlag::PreviewGridlines);
    const host::TColorRef gridColor = ColorManager().AdaptToPageColor(0x808080);
    const bool dimmed = Doc.IsParagraphDimmed(table.TableStart);
    // The colour for borders without one of their own. It is grey only for a dimmed table on
    // screen outside print preview.
    const host::TColorRef automatic = (Paint.Direct || Doc.View().IsPrintPreview() || !dimmed)
                                          ? PaletteColor(ColorEntry::AutoText)
                                          : ColorManager().AdaptToPageColor(LightGrey);
    TBorderChains chains;
    const bool pageLayout = IsPageLayout(Doc);
    // Cells are visited last to first. As a tie keeps the border already in the chain, the later
    // cell's border stays on a shared edge of equal priority.
    for (auto it = table.Children().rbegin(); it != table.Children().rend(); ++it) {
        TBox* child = *it;
        if (child->Kind != TBoxKind::Cell)
            continue;
        TCellBox& cell = static_cast<TCellBox&>(*child);
        if (!cell.IsRealCell() || !cell.CellDef)
            continue;
        // Cell bounds are relative to the table, so the chains hold table coordinates until x and
        // y are added just before drawing.
        const host::TRect& p = cell.PixelBounds;
        const TBorder* b = cell.CellDef->Borders; // left, top, right, bottom
        // A vertical edge meets the top border at its start and the bottom border at its end,
        // hence b[1] and b[3] as neighbours. Horizontal edges take the left and right borders in
        // the same way.
        AddBorderSegment(Doc, gridlines, chains, b[0], 1, p.Left, b[1], b[3], p.Top, p.Bottom);
        AddBorderSegment(Doc, gridlines, chains, b[2], 1, p.Right, b[1], b[3], p.Top, p.Bottom);
        // Outside page layout a top edge needs CellStarts, and for a cell flagged FirstRowOnPage
        // the table must carry TableStarts too. The bottom edge likewise waits for CellComplete,
        // so a cell cut by a break is not closed off there.
        if (pageLayout || (cell.HasFlag(BoxFlag::CellStarts) &&
                           (!cell.HasFlag(BoxFlag::FirstRowOnPage) || table.HasFlag(BoxFlag::TableStarts))))
            AddBorderSegment(Doc, gridlines, chains, b[1], 0, p.Top, b[0], b[2], p.Left, p.Right);
        if (pageLayout || cell.HasFlag(BoxFlag::CellComplete))
            AddBorderSegment(Doc, gridlines, chains, b[3], 0, p.Bottom, b[0], b[2], p.Left, p.Right);
    }
    // Equal neighbours along a line become one piece.
    std::vector<TSegment> all;
    // Vertical pieces are listed before horizontal ones. The sort below is stable, so at equal
    // priority the horizontal lines are painted later and lie on top at the crossings.
    for (int kind : {1, 0})
        for (auto chain = chains.Chains[kind].rbegin(); chain != chains.Chains[kind].rend(); ++chain) {
            std::vector<TSegment>& segs = chain->Segments;
            for (size_t i = 0; i < segs.size(); ++i) {
                TSegment s = segs[i];
                // Joins only pieces that touch exactly and compare as equal: 0..20, 20..45 and
                // 45..60 become a single 0..60. A gap or a change of border starts a new piece.
                while (i + 1 < segs.size() && segs[i + 1].Start == s.End &&
                       CompareBorderPriority(s.Border, segs[i + 1].Border) == 0) {
                    s.End = segs[i + 1].End;
                    ++i;
                }
                all.push_back(s);
            }
        }
    // Ascending priority means that the strongest borders are painted last and cover the weaker
    // ones where they cross.
    std::stable_sort(all.begin(), all.end(), [](const TSegment& a, const TSegment& b) {
        return CompareBorderPriority(a.Border, b.Border) < 0;
    });
    const int32_t tw = table.PixelBounds.Right - table.PixelBounds.Left;
    const int32_t th = table.PixelBounds.Bottom - table.PixelBounds.Top;
    for (const TSegment& s : all) {
        if (s.Start >= s.End)
            continue;
        const bool unset = s.Border.Style == Unset;
        // A gridline is measured as if it were 10 twips wide. All drawn pieces are at least one
        // pixel thick.
        const int32_t t =
            unset ? 0 : std::max(1, Doc.View().TwipsToPixelsY(s.Border.Style == 255 ? 10 : s.Border.Width));
        host::TRect r;
        // The thickness is centred on the line, then the whole strip is pushed inside the table
        // instead of being thinned, because Box clips to the table's rectangle. With t = 3, a line
        // at 0 gives -1..2 and becomes 0..3; with th = 100, a line at 100 gives 99..102 and
        // becomes 97..100.
        if (s.Kind == 0) {
            r.Left = std::max(0, s.Start);
            r.Right = std::min(tw, s.End);
            r.Top = s.Line - t / 2;
            r.Bottom = r.Top + t;
            if (r.Top < 0) {
                r.Top = 0;
                r.Bottom = t;
            } else if (r.Bottom > th) {
                r.Bottom = th;
                r.Top = th - t;
            }
        } else {
            r.Top = std::max(0, s.Start);
            r.Bottom = std::min(th, s.End);
            r.Left = s.Line - t / 2;
            r.Right = r.Left + t;
            if (r.Left < 0) {
                r.Left = 0;
                r.Right = t;
            } else if (r.Right > tw) {
                r.Right = tw;
                r.Left = tw - t;
            }
        }
        // From here on the rectangle is in device pixels. The clamping above had to come first,
        // since it compares with the table's own size.
        r = host::TRect{r.Left + x, r.Top + y, r.Right + x, r.Bottom + y};
        if (s.Border.Style == 255) {
            // Gridlines are dotted along the middle of their strip: through the device context
            // when painting directly, otherwise straight into the service bitmap.
            if (Paint.Direct) {
                if (s.Kind == 0)
                    graphics::DottedLineH(DC, r.Left, r.Right - 1, (r.Top + r.Bottom) / 2, gridColor);
                else
                    graphics::DottedLineV(DC, (r.Left + r.Right) / 2, r.Top, r.Bottom - 1, gridColor);
            } else if (Paint.Bitmap) {
                if (s.Kind == 0)
                    Paint.Bitmap->PatternLineH(r.Left, r.Right - 1, (r.Top + r.Bottom) / 2, gridColor, 2);
                else
                    Paint.Bitmap->PatternLineV((r.Left + r.Right) / 2, r.Top, r.Bottom - 1, gridColor, 2);
            }
            continue;
        }
        if (unset)
            continue; // an unset style has no width and is drawn nowhere but in the dialogs' previews
        // On screen a dimmed table loses its own border colours as well, and all its lines take
        // the automatic one.
        const host::TColorRef color = (s.Border.Color == AutoColor || (dimmed && !Paint.Direct))
                                          ? automatic
                                          : host::TColorRef(s.Border.Color) & 0xFFFFFF;
        PaintFill(Doc, r, color);
    }
}

// Draws the short rule above a note area, inside the area's top padding. It is 16 twips thick, at
// least one pixel, and at most 2880 twips (two inches) long, or as long as the inner width allows.
void TBoxPainter::NoteSeparator(TBox& area, int32_t x, int32_t y)
{
    const int32_t thickness = std::max(1, Doc.View().TwipsToPixelsY(16));
    const int32_t length =
        std::min(Doc.View().TwipsToPixelsY(2880), area.PixelBounds.Right - area.PixelBounds.Left -
                                                      area.PixelPadding.Left - area.PixelPadding.Right);
    const int32_t left = x + area.PixelPadding.Left;
    // Centres the rule in the padding. If the padding is 20 pixels and 16 twips come to 1, the
    // rule starts (20 - 1) / 2 = 9 pixels below y.
    const int32_t top = y + (area.PixelPadding.Top - Doc.View().TwipsToPixelsY(16)) / 2;
    const host::TColorRef color = (Paint.Direct || Doc.View().IsPrintPreview())
                                      ? PaletteColor(ColorEntry::AutoText)
                                      : ColorManager().AdaptToPageColor(LightGrey);
    // In a very narrow area the inner width can fall below zero; the length is then taken as 0 so
    // the rectangle does not turn inside out.
    PaintFill(Doc, {left, top, left + std::max(0, length), top + thickness}, color);
}

// Draws a vertical rule at the right edge of each column but the last, so three columns get two
// rules. The rules start at the top of their column.
void TBoxPainter::ColumnSeparators(TBox& band, int32_t x, int32_t y)
{
    const TBox* lastColumn = nullptr;
    // Searched from the back because the band may also hold children that are not columns after
    // the last one.
    for (auto it = band.Children().rbegin(); it != band.Children().rend(); ++it)
        if ((*it)->HasFlag(BoxFlag::Column)) {
            lastColumn = *it;
            break;
        }
    const int32_t height = Doc.View().TwipsToPixelsX(band.SeparatorHeight);
    for (TBox* column : band.Children()) {
        if (!column->HasFlag(BoxFlag::Column) || column == lastColumn)
            continue;
        const int32_t right = x + column->PixelBounds.Right;
        const int32_t top = y + column->PixelBounds.Top;
        if (Paint.Direct) {
            // When painting directly the rule is centred on the column's edge: it begins 8 twips
            // to the left and is 16 twips wide.
            const int32_t left = right - Doc.View().TwipsToPixelsX(8);
            PaintFill(Doc, {left, top, left + std::max(1, Doc.View().TwipsToPixelsX(16)), top + height},
                      PaletteColor(ColorEntry::AutoText));
        } else {
            // On screen the rule has the common line width and ends at the column's edge. It turns
            // grey while a header or footer is being edited, as the columns are then not the
            // active text.
            PaintFill(Doc, {right - graphics::LineWidth(), top, right, top + height},
                      Paint.EditedHeaderFooterPage >= 0 && !Doc.View().IsPrintPreview()
                          ? ColorManager().AdaptToPageColor(LightGrey)
                          : PaletteColor(ColorEntry::AutoText));
        }
    }
}

// Fills the four margin bands and the four corners of a page with the scheme's margin colour. The
// default entry means no tint, and then nothing is drawn. Box calls this before the shapes and the
// text, which therefore lie on top of it.
void TBoxPainter::PageMargins(TPage& page, int32_t x, int32_t y)
{
    const uint32_t entry = model::Services().Options().CurrentColorScheme().Colors[ColorEntry::PageMargin];
    if (entry == model::TColorScheme::DefaultColor || !page.Section || !Paint.Bitmap)
        return;
    const host::TColorRef color = host::TColorRef(entry) & 0xFFFFFF;
    TSideMargins margins;
    GetPageSideMargins(Doc, page.Section->PageParams, page.PageIndex, margins);
    const int32_t pw = page.PixelBounds.Right - page.PixelBounds.Left;
    const int32_t ph = page.PixelBounds.Bottom - page.PixelBounds.Top;
    // L, Rt, T and U are the inner edges of the left, right, top and bottom margins in device
    // pixels.
    const int32_t L = x + margins.LeftPixels, Rt = x + pw - margins.RightPixels;
    // With white space hidden or a header being edited, these values stand. The top and bottom
    // bands and the corners then have no height, and the side bands run down the whole page.
    int32_t T = y, U = y + ph;
    if (!model::Services().Options().ViewOptions().HideWhiteSpace && Paint.EditedHeaderFooterPage < 0) {
        // A header box can reach below the nominal top margin, so its bottom edge is used when
        // there is one. The footer's top edge serves the lower margin in the same way.
        T = y + (page.HeaderBox ? page.HeaderBox->PixelBounds.Bottom
                                : Doc.View().TwipsToPixelsY(page.Section->PageParams.TopMargin));
        U = 1 + (page.FooterBox ? y + page.FooterBox->PixelBounds.Top
                                : y + ph - Doc.View().TwipsToPixelsY(page.Section->PageParams.BottomMargin));
    }
    graphics::TServiceBitmap& b = *Paint.Bitmap;
    b.FillArea(L, y, Rt, T, color);
    b.FillArea(L, U, Rt, y + ph, color);
    b.FillArea(x, T, L, U, color);
    b.FillArea(Rt, T, x + pw, U, color);
    host::TColorRef corner = color;
    if (color != 0xFFFFFF) {
        // Moves a channel by 4 so the corners stand out slightly from the bands: 200 becomes 196
        // and 40 becomes 44. Splitting at 64 keeps the result within a byte at both ends. A white
        // margin keeps white corners.
        auto shift = [](uint8_t c) {
            return uint8_t(c >= 64 ? c - 4 : c + 4);
        };
        corner =
            host::Rgb(shift(host::RedOf(color)), shift(host::GreenOf(color)), shift(host::BlueOf(color)));
    }
    b.FillArea(x, y, L, T, corner);
    b.FillArea(Rt, y, x + pw, T, corner);
    b.FillArea(x, U, L, y + ph, corner);
    b.FillArea(Rt, U, x + pw, y + ph, corner);
}

// Draws the margin limits as patterned lines into the service bitmap. They lie one line width
// outside the text area, so they do not run over its edge.
void TBoxPainter::MarginGuides(TPage& page, int32_t x, int32_t y)
{
    if (!page.Section || !Paint.Bitmap)
        return;
    const host::TColorRef color = PaletteColor(ColorEntry::MarginLimits);
    const int pattern = PaintSettings().ThickMarginLimits ? 4 : 3;
    TSideMargins margins;
    GetPageSideMargins(Doc, page.Section->PageParams, page.PageIndex, margins);
    const int32_t pw = page.PixelBounds.Right - page.PixelBounds.Left;
    const int32_t ph = page.PixelBounds.Bottom - page.PixelBounds.Top;
    const int32_t lw = graphics::LineWidth();
    graphics::TServiceBitmap& b = *Paint.Bitmap;
    // The same condition as in PageMargins: the horizontal guides appear only where the top and
    // bottom margins are shown. The vertical guides are drawn in either case, over the full page
    // height.
    if (!model::Services().Options().ViewOptions().HideWhiteSpace && Paint.EditedHeaderFooterPage < 0) {
        const int32_t top = y +
                            (page.HeaderBox ? page.HeaderBox->PixelBounds.Bottom
                                            : Doc.View().TwipsToPixelsY(page.Section->PageParams.TopMargin)) -
                            lw;
        const int32_t bottom =
            y +
            (page.FooterBox ? page.FooterBox->PixelBounds.Top
                            : ph - Doc.View().TwipsToPixelsY(page.Section->PageParams.BottomMargin)) +
            lw;
        b.PatternLineH(x, x + pw - 1, top, color, pattern);
        b.PatternLineH(x, x + pw - 1, bottom, color, pattern);
    }
    b.PatternLineV(x + margins.LeftPixels - lw, y, y + ph - 1, color, pattern);
    b.PatternLineV(x + pw - margins.RightPixels + lw, y, y + ph - 1, color, pattern);
}

// Draws lines above and below the header and footer boxes and writes their labels beside them, the
// name at the left and the note about inheritance at the right. Box calls it only while a header
// or footer is being edited.
void TBoxPainter::HeaderFooterLabels(TPage& page, int32_t x, int32_t y)
{
    if (!Paint.Bitmap || !page.Section)
        return;
    const TPaintSettings& settings = PaintSettings();
    const int pattern = settings.ThickMarginLimits ? 4 : 3;
    const int32_t pw = page.PixelBounds.Right - page.PixelBounds.Left;
    const int32_t lw = graphics::LineWidth();
    TSideMargins margins;
    GetPageSideMargins(Doc, page.Section->PageParams, page.PageIndex, margins);
    // Labels keep 10 pixels from the page edge, or from the margin guides when those are shown, so
    // text and guide do not collide.
    int32_t left = x + 10, right = x + pw - 10;
    if (settings.ShowMarginLimits) {
        left = x + margins.LeftPixels + 10;
        right = x + pw - margins.RightPixels - 10;
    }
    for (int i = 0; i < 2; ++i) {
        TBox* box = i == 0 ? page.HeaderBox : page.FooterBox;
        if (!box)
            continue;
        Paint.Bitmap->PatternLineH(x, x + pw - 1, y + box->PixelBounds.Top - lw,
                                   PaletteColor(ColorEntry::FormattingMarks), pattern);
        Paint.Bitmap->PatternLineH(x, x + pw - 1, y + box->PixelBounds.Bottom,
                                   PaletteColor(ColorEntry::FormattingMarks), pattern);
        const std::u16string label = HeaderFooterLabel(Doc, page, i);
        // 8 points, reduced to 85 percent of that at a zoom of 50 or less, where the page leaves
        // less room.
        const int32_t size = Doc.View().Zoom() <= 50 ? host::MulDiv(8, 85, 100) : 8;
        host::TLogFont lf;
        lf.FaceName = graphics::DefaultFontName;
        // In GDI a negative height asks for the character height without internal leading. Points
        // become pixels by the screen's resolution over 72, so 8 points at 96 pixels per inch are
        // about 11 pixels.
        lf.Height = -host::MulDiv(size, graphics::ScreenPixelsPerInch(), 72);
        lf.CharSet = 0;
        host::TGdiFont font(lf);
        host::TGdiFont* old = DC.SelectFont(&font);
        DC.SetBkMode(host::TBkMode::Transparent);
        DC.SetTextColor(PaletteColor(ColorEntry::AutoText));
        const host::TTextMetrics tm = DC.TextMetrics();
        // The header's label goes above its upper line and the footer's below its lower line,
        // outside the box, so it does not cover the text being edited.
        const int32_t top =
            i == 0 ? y + box->PixelBounds.Top - 2 * lw - tm.Height : y + box->PixelBounds.Bottom + 2 * lw;
        DC.TextOut(left, top, label);
        if (HeaderFooterInherited(page, i)) {
            const std::u16string same = u"Identique au précédent";
            // Set flush right by subtracting its measured width, which needs the label font still
            // selected in the device context.
            DC.TextOut(right - DC.TextExtent(same).Cx, top, same);
        }
        // The previous font must be back before this turn ends, because the local font object is
        // destroyed there and GDI must not be left with it selected.
        DC.SelectFont(old);
    }
}

// One walk over the page's shapes with three uses. Mode 0 paints those of the back layer, mode 1
// the others, and mode 2 only frames the selected shapes. Layer 1 stands for header and footer
// shapes and layer 0 for the rest; mode 2 takes no notice of it.
void TBoxPainter::PageShapes(TPage& page, int mode, int layer, int32_t x, int32_t y,
                             const TCompoundFragment* fragment)
{
    for (size_t n = 0; n < page.Shapes.size(); ++n) {
        TShape* shape = page.Shapes[n];
        const host::TRect twips = n < page.ShapeRects.size() ? page.ShapeRects[n] : shape->LaidOutRect;
        const host::TRect r{
            x + Doc.View().TwipsToPixelsX(twips.Left), y + Doc.View().TwipsToPixelsY(twips.Top),
            x + Doc.View().TwipsToPixelsX(twips.Right), y + Doc.View().TwipsToPixelsY(twips.Bottom)};
        if (mode == 2) {
            const auto& selected = Doc.Select().SelectedShapes();
            // Frames go straight into the service bitmap, so without one there is nothing to draw.
            if (!Paint.Bitmap || std::find(selected.begin(), selected.end(), shape) == selected.end())
                continue;
            Paint.Bitmap->ThickFrameRect(r, PaletteColor(ColorEntry::Selection));
            continue;
        }
        // Both filters compare two truth values, so a shape passes for just one layer and one of
        // the modes 0 and 1. It is therefore painted once in a full pass over the page.
        if ((shape->LastBoxRole == uint8_t(BoxRole::HeaderFooter)) != (layer == 1))
            continue;
        if ((mode == 0) != shape->IsBackLayer())
            continue;
        const TPar* anchor = shape->AnchorParagraph();
        if (!Paint.Direct) {
            // Box has set flag 0x1 for shapes whose anchor paragraph is selected. These get a
            // highlight frame in the overlay, and only when the page is painted whole.
            if (!fragment && (shape->Flags & 0x1)) {
                const host::TRect pageRect = page.PixelBounds;
                // The frame lies outside the shape: it begins 8 pixels out and is 6 thick, leaving
                // a gap of 2. For a left edge at 100 the band covers 92..98.
                host::TRect grown{r.Left - 8, r.Top - 8, r.Right + 8, r.Bottom + 8};
                const host::TRect target{x, y, x + pageRect.Right - pageRect.Left,
                                         y + pageRect.Bottom - pageRect.Top};
                // Cut to the page first, so the bands follow the page's edge where the grown
                // rectangle would stick out of it.
                const host::TRect cut = host::Intersect(grown, target);
                if (!Paint.ShapeFrames)
                    Paint.ShapeFrames.emplace();
                // Top, left, right and bottom bands. They overlap at the corners, which does no
                // harm because the region is built as a union.
                const host::TRect bands[4] = {{cut.Left, cut.Top, cut.Right, cut.Top + 6},
                                              {cut.Left, cut.Top, cut.Left + 6, cut.Bottom},
                                              {cut.Right - 6, cut.Top, cut.Right, cut.Bottom},
                                              {cut.Left, cut.Bottom - 6, cut.Right, cut.Bottom}};
                for (const host::TRect& band : bands)
                    if (!cut.IsEmpty())
                        Paint.ShapeFrames->CombineRect(band, host::TCombineMode::Or);
                AddOverlayRect(Doc, grown);
                // Remembers that a frame was shown. On a later partial paint Box finds this flag
                // and repaints the page whole.
                shape->Flags |= 0x2;
            } else if (fragment) {
                AddUpdateRect(Doc, r);
                shape->Flags &= uint8_t(~0x2);
            }
        }
        TShapePaint paint;
        paint.DC = &DC;
        paint.Rect = r;
        // A shape is dimmed along with its anchor paragraph. One without an anchor is painted
        // normally.
        paint.Flags = (anchor && Doc.IsParagraphDimmed(anchor->GetIndex())) ? 2u : 0u;
        paint.Color = 0xFF000000;
        PaintShapePicture(*shape, paint);
    }
}

namespace {

/// Restores the device context's state and the service bitmap's clip on every way out.
class TClipScope {
public:
    // The bitmap may be null, in which case only the device context is saved. Box makes one of
    // these on each level, so a child's narrower clip is undone before its next sibling is
    // painted.
    TClipScope(host::TDeviceContext& dc, graphics::TServiceBitmap* bitmap)
        : m_dc(dc), m_bitmap(bitmap), m_level(dc.SaveState())
    {
        if (bitmap)
            m_clip = bitmap->ClipRect;
    }
    ~TClipScope()
    {
        m_dc.RestoreState(m_level);
        if (m_bitmap)
            m_bitmap->ClipRect = m_clip;
    }
    // A copy would restore the same saved state a second time, so copying is ruled out.
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

private:
    host::TDeviceContext& m_dc;
    graphics::TServiceBitmap* m_bitmap;
    int32_t m_level;
    host::TRect m_clip{};
};

/// Empties a header or footer box laid out for painting when the paint leaves it.
class THeaderFooterScope {
public:
    // A null box makes the scope do nothing, which lets Box declare it unconditionally.
    explicit THeaderFooterScope(TBox* box) : m_box(box) {}
    ~THeaderFooterScope()
    {
        if (m_box)
            ReleaseChildBoxes(m_box);
    }
    THeaderFooterScope(const THeaderFooterScope&) = delete;
    THeaderFooterScope& operator=(const THeaderFooterScope&) = delete;

private:
    TBox* m_box;
};

/// Sets the pass bits for the subtree of a page's child and clears them after.
class TPassScope {
public:
    // Only the outermost scope sets the bits. If PassBits is already nonzero, m_set stays false
    // and the destructor leaves the bits to whoever set them.
    explicit TPassScope(TDocPaint& paint) : m_paint(paint), m_set(paint.PassBits == 0)
    {
        if (m_set) {
            paint.PassBits = PaintPass::All;
            // Top above bottom stands for an empty range: nothing has been painted yet in this
            // subtree.
            paint.PaintedTop = INT32_MAX;
            paint.PaintedBottom = INT32_MIN;
        }
    }
    ~TPassScope()
    {
        if (m_set)
            m_paint.PassBits = 0;
    }
    TPassScope(const TPassScope&) = delete;
    TPassScope& operator=(const TPassScope&) = delete;

private:
    TDocPaint& m_paint;
    bool m_set;
};

/// Lines of a flow box that a fragment touches, with the rows next to them.
std::vector<int32_t> LinesOfFragment(TBox& box, const TCompoundFragment& fragment)
{
    std::vector<int32_t> set;
    const int32_t count = int32_t(box.Lines.size());
    for (int32_t i = 0; i < count; ++i) {
        TLine* line = box.Lines[size_t(i)];
        if (!line)
            continue;
        // In a box with child boxes all lines are taken, without looking at the ranges.
        bool taken = box.ChildCount() > 0;
        const TDocRange range = line->GetRange();
        for (int32_t k = 0; !taken && k < fragment.GetCount(); ++k) {
            const TDocRange& r = fragment.GetRange(k);
            // Paragraph first, then offset. Both tests are strict, so a range that merely touches
            // the line counts as meeting it: if the line starts at paragraph 5, offset 10, a range
            // ending right there takes it.
            const bool before =
                r.End.Paragraph < range.Start.Paragraph ||
                (r.End.Paragraph == range.Start.Paragraph && r.End.Offset < range.Start.Offset);
            const bool after =
                r.Start.Paragraph > range.End.Paragraph ||
                (r.Start.Paragraph == range.End.Paragraph && r.Start.Offset > range.End.Offset);
            taken = !before && !after;
        }
        if (!taken)
            continue;
        // Clamped to the list's ends. With 10 lines, index 2 gives 0..6 and index 8 gives 4..9.
        const int32_t j = std::max(0, i - 4), k = std::min(count - 1, i + 4);
        for (int32_t n = j; n <= k; ++n)
            set.push_back(n);
    }
    // The windows of neighbouring lines overlap, and without this a line would be painted several
    // times. Sorting must come first, as unique only removes equal neighbours.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

} // namespace

// Paints a box and, by recursion, its children. Visibility is tested first, then the clip is
// narrowed, then the content is painted from back to front, and last come the separators and the
// screen-only marks of a page.
void TBoxPainter::Box(TBox& box, int32_t x, int32_t y, const TCompoundFragment* fragment)
{
    if (box.HasFlag(BoxFlag::HiddenCell))
        return;
    // Only the size is taken from PixelBounds, since its position is relative to the parent and is
    // already contained in x and y.
    const host::TRect R{x, y, x + box.PixelBounds.Right - box.PixelBounds.Left,
                        y + box.PixelBounds.Bottom - box.PixelBounds.Top};
    if (!Paint.Direct) {
        // A box outside the invalid region is left together with its whole subtree.
        if (Paint.Invalid && !Paint.Invalid->Intersects(R))
            return;
        // While a header or footer is being edited, or the text is hidden for it, the page's
        // direct children with another role are skipped on screen. Direct painting still shows
        // them.
        if ((Doc.GetStateFlag(TStateFlag::TextHiddenForHeaderFooter) || Paint.EditedHeaderFooterPage >= 0) &&
            box.Parent && box.Parent->Kind == TBoxKind::Page && box.Role != BoxRole::HeaderFooter)
            return;
    }
    // Must exist before any clip below is narrowed. When painting directly the bitmap is not
    // involved, so null is passed and its clip is left alone.
    TClipScope clipScope(DC, Paint.Direct ? nullptr : Paint.Bitmap);
    host::TRect C = R;
    TPage* page = box.Kind == TBoxKind::Page ? static_cast<TPage*>(&box) : nullptr;
    if (page) {
        Paint.PatternOrigin = x;
        if (!Paint.Direct) {
            for (auto it = page->Shapes.rbegin(); it != page->Shapes.rend(); ++it) {
                TShape* shape = *it;
                const TPar* anchor = shape->AnchorParagraph();
                const bool selected = anchor && Doc.Select().IsParagraphSelected(anchor->GetIndex());
                // A partial repaint of lines cannot be relied on when a shape is selected, still
                // carries a frame, does not wrap the text or lies behind it. The fragment is then
                // dropped and the whole page is marked for update. This reads the old flags, so it
                // must come before they are refreshed.
                if (fragment && (selected || (shape->Flags & 0x2) ||
                                 shape->GetWrapType() == model::ShapeWrap::None || shape->IsBackLayer())) {
                    fragment = nullptr;
                    AddUpdateRect(Doc, R);
                }
                // Refreshed for each shape on every screen paint, even after the fragment has been
                // dropped, because PageShapes relies on it.
                shape->Flags = uint8_t(selected ? shape->Flags | 0x1 : shape->Flags & ~0x1);
            }
            if (Doc.View().IsPrintPreview()) {
                // Print preview shows only what the default printer can reach of the paper.
                host::TRect margins;
                // If the printer gives no margins, C remains the full page.
                if (page->Section &&
                    layout::Services().Printer().UnprintableMargins(
                        page->Section->PageParams.PaperWidth, page->Section->PageParams.PaperHeight, margins))
                    C = {C.Left + Doc.View().TwipsToPixelsX(margins.Left),
                         C.Top + Doc.View().TwipsToPixelsY(margins.Top),
                         C.Right - Doc.View().TwipsToPixelsX(margins.Right),
                         C.Bottom - Doc.View().TwipsToPixelsY(margins.Bottom)};
            } else if (IsPageLayout(Doc) && !box.IsEmpty()) {
                PageMargins(*page, x, y);
            }
        }
    }
    // Device context and service bitmap each have their own clip, and painting uses both routes,
    // so both are narrowed to the same rectangle. The bitmap's is also held within the window's
    // page area.
    DC.IntersectClipRect(C);
    if (!Paint.Direct && Paint.Bitmap) {
        host::TRect clip = host::Intersect(Paint.Bitmap->ClipRect, C);
        if (const TDocWindow* window = Doc.Window())
            clip = host::Intersect(clip, window->PageArea());
        Paint.Bitmap->ClipRect = clip;
    }

    TBox* laidOut = nullptr;
    // Headers and footers are laid out just before they are painted and emptied again by
    // headerScope when this call returns. A partial repaint skips this step.
    if (!fragment && box.Role == BoxRole::HeaderFooter && box.Parent && box.Parent->Kind == TBoxKind::Page) {
        TPage* owner = static_cast<TPage*>(box.Parent);
        TField* field = &box == owner->HeaderBox   ? owner->HeaderField
                        : &box == owner->FooterBox ? owner->FooterField
                                                   : nullptr;
        // On the page being edited the box keeps its present content; laying it out here would
        // also have it emptied at the end.
        if (field && !(Paint.EditedHeaderFooterPage == owner->PageIndex)) {
            owner->LayOutHeaderFooter(field);
            laidOut = &box;
        }
    }
    THeaderFooterScope headerScope(laidOut);
    std::unique_ptr<TPassScope> passes;
    // A page's direct children open the passes. Boxes further down find the bits already set by
    // them.
    if (box.Parent && box.Parent->Kind == TBoxKind::Page)
        passes = std::make_unique<TPassScope>(Paint);

    if (box.HasFlag(BoxFlag::Flow)) {
        if (fragment) {
            const std::vector<int32_t> set = LinesOfFragment(box, *fragment);
            for (int32_t i : set) {
                const TLine* line = box.Lines[size_t(i)];
                const int32_t top = Doc.View().TwipsToPixelsY(line->Top);
                // Reports the rows about to be repainted, across the box's width and 3 pixels
                // beyond the line's height, but not past the bottom of the box.
                AddUpdateRect(Doc,
                              {x, y + box.PixelPadding.Top + top, R.Right,
                               std::min(R.Bottom, y + box.PixelPadding.Top + top + line->PixelHeight() + 3)});
            }
            Lines(box, x, y, &set);
        } else {
            Lines(box, x, y, nullptr);
        }
        // Child boxes inside flowing text get a null fragment and are painted whole.
        for (TBox* child : box.Children())
            Box(*child, x + child->PixelBounds.Left, y + child->PixelBounds.Top, nullptr);
    } else {
        // The shading has to come before the children, or it would cover the cell's text.
        if (box.Kind == TBoxKind::Cell && (Paint.PassBits & PaintPass::Under))
            CellHighlights(box, R);
        if (page) {
            // Header and footer shapes first, then by ascending z-order.
            std::stable_sort(page->Shapes.begin(), page->Shapes.end(), [](const TShape* a, const TShape* b) {
                const bool ha = a->LastBoxRole == uint8_t(BoxRole::HeaderFooter),
                           hb = b->LastBoxRole == uint8_t(BoxRole::HeaderFooter);
                if (ha != hb)
                    return ha;
                return a->Props().ZOrder < b->Props().ZOrder;
            });
            // Headers and footers come before the body, and within each layer the order is back
            // shapes, boxes, front shapes. Body content therefore lies over header content where
            // they meet.
            for (int layer : {1, 0}) {
                PageShapes(*page, 0, layer, x, y, fragment);
                for (TBox* child : box.Children())
                    if ((child->Role == BoxRole::HeaderFooter) == (layer == 1))
                        Box(*child, x + child->PixelBounds.Left, y + child->PixelBounds.Top, fragment);
                PageShapes(*page, 1, layer, x, y, fragment);
            }
        } else {
            for (TBox* child : box.Children())
                Box(*child, x + child->PixelBounds.Left, y + child->PixelBounds.Top, fragment);
        }
        // Borders wait until all cells are painted, since the shading of a neighbouring cell would
        // otherwise cover half of a shared line.
        if (box.Kind == TBoxKind::Table && (Paint.PassBits & PaintPass::Over))
            TableBorders(static_cast<TTableBox&>(box), x, y);
    }

    if (Paint.PassBits & PaintPass::Over) {
        // The rule needs the top padding as its room, so an area without any gets none.
        if (box.Parent && box.Parent->HasFlag(BoxFlag::Column) && box.PixelPadding.Top > 0 &&
            (box.Role == BoxRole::Footnotes || box.Role == BoxRole::Endnotes))
            NoteSeparator(box, x, y);
        if (box.SeparatorHeight != 0)
            ColumnSeparators(box, x, y);
    }
    // Aids for the screen only, drawn last so that they lie over the page's content.
    if (page && !Paint.Direct) {
        if (IsPageLayout(Doc) && !Doc.View().IsPrintPreview() && !box.IsEmpty()) {
            if (PaintSettings().ShowMarginLimits)
                MarginGuides(*page, x, y);
            if (Paint.EditedHeaderFooterPage >= 0)
                HeaderFooterLabels(*page, x, y);
        }
        PaintTableHandles(Doc, Paint, DC, *page, x, y);
        // Mode 2 frames the selected shapes of both layers in a single call, after all the shapes
        // have been painted.
        PageShapes(*page, 2, 0, x, y, fragment);
        PaintAnchorMarker(Doc, DC, *page, x, y);
    }
}

// Entry point for painting any box at a given device position. A box without a document is
// ignored. The document's paint state points to this device context during the call and gets its
// former one back afterwards, so a paint inside another leaves the outer one's context in place.
void PaintBox(TBox& box, host::TDeviceContext& dc, int32_t x, int32_t y, const TCompoundFragment* fragment)
{
    if (!box.Doc)
        return;
    TDocPaint& paint = DocPaint(*box.Doc);
    host::TDeviceContext* saved = paint.DC;
    paint.DC = &dc;
    TBoxPainter painter{*box.Doc, paint, dc};
    painter.Box(box, x, y, fragment);
    paint.DC = saved;
}

} // namespace layout
