// The rulers: the snapshot of what they show, their geometry and their painting.

#include "docwindow/TRuler.h"

#include "platform/ui/InterfaceLook.h"
#include "docwindow/RulerGrid.h"
#include "docwindow/RulerInternal.h"
#include "docwindow/TDocForm.h"
#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "layout/Box.h"
#include "graphics/Canvas.h"
#include "graphics/GraphicsObjects.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TTableRow.h"
#include "model/TabStops.h"
#include "model/Units.h"
#include "platform/settings/OptionRecords.h"
#include "platform/ui/StoredLayout.h"
#include "platform/ui/THintWindow.h"

#include <algorithm>
#include <string>

namespace docwindow {

using host::TPoint;
using host::TRect;

using namespace ruler;

// Keeps a snapshot of what a ruler shows around the caret and draws the horizontal or vertical
// ruler from it. `RefreshSnapshot` reads the document, `Refresh` compares the result with the
// shown one through `SameRuler`, and only a difference invalidates the control. Document lengths
// stay in twips until `Pixels` converts them at the snapshot's zoom. The geometry builds up in
// steps: `PageBar` gives the page, `TextArea` takes off the margins, `ColumnOffsets` and
// `IndentOrigin` add column and table cell. The tab kind is a single value shared by all rulers
// and handed out by reference, so that callers can change it.
model::TabKind& CurrentTabKind()
{
    static model::TabKind kind = model::TabKind::Left;
    return kind;
}

// Compares what one orientation depends on, so that a change that concerns the other ruler alone
// causes no repaint: a sideways scroll changes `ScrollOrigin.X`, which only the horizontal branch
// reads. `CellCount` is compared before `std::equal`, which then needs to look only at the entries
// filled in.
bool SameRuler(const TRulerSnapshot& a, const TRulerSnapshot& b, uint8_t orientation)
{
    if (a.Caret.Page != b.Caret.Page || !(a.PageRect == b.PageRect) || !(a.ViewRect == b.ViewRect) ||
        a.Zoom != b.Zoom || a.Unit != b.Unit || a.PrintPreview != b.PrintPreview)
        return false;
    if (orientation == RulerOrientation::Horizontal)
        return model::SameParFormat(a.Common, b.Common) &&
               model::SameParFormat(a.CaretFormat, b.CaretFormat) && a.Page.PaperWidth == b.Page.PaperWidth &&
               a.Page.LeftMargin == b.Page.LeftMargin && a.Page.RightMargin == b.Page.RightMargin &&
               a.Page.MirrorMargins == b.Page.MirrorMargins && a.ScrollOrigin.X == b.ScrollOrigin.X &&
               a.DefaultTab == b.DefaultTab && a.TabTable == b.TabTable &&
               model::SameSectionFormat(a.Section, b.Section) && a.Column == b.Column &&
               a.HideIndents == b.HideIndents && a.CellCount == b.CellCount &&
               std::equal(a.Cells.begin(), a.Cells.begin() + a.CellCount, b.Cells.begin()) &&
               a.CellLeft == b.CellLeft && a.CellRight == b.CellRight && a.ViewMode == b.ViewMode;
    return a.Page.PaperHeight == b.Page.PaperHeight && a.Page.TopMargin == b.Page.TopMargin &&
           a.Page.BottomMargin == b.Page.BottomMargin && a.ScrollOrigin.Y == b.ScrollOrigin.Y &&
           a.WhiteSpaceHidden == b.WhiteSpaceHidden && a.Editing == b.Editing &&
           a.Page.HeaderDistance == b.Page.HeaderDistance && a.Page.FooterDistance == b.Page.FooterDistance;
}

const char* TRuler::ClassName() const
{
    return "TRuler";
}

bool TRuler::Refresh(const TRulerSnapshot& snapshot)
{
    // Before the first paint a snapshot is taken even when it equals the stored one, since nothing
    // has been drawn from that yet. The result tells whether the snapshot was replaced.
    if (m_painted && SameRuler(m_shown, snapshot, Orientation))
        return false;
    m_shown = snapshot;
    if (Visible())
        Invalidate();
    return true;
}

// The column of the caret's line: the one whose extent holds the line's box.
static int32_t CaretColumn(model::TDoc& doc, const model::TSectionFormat& format,
                           const model::TPageParams& page)
{
    if (format.ColumnCount <= 1)
        return 0;
    model::TPar* par = doc.Paragraph(std::clamp(doc.Select().Caret.Paragraph, 0, doc.ParagraphCount() - 1));
    if (par->GetLineCount() == 0)
        return 0;
    model::TLine* line = par->GetLine(std::clamp(doc.Select().Caret.Line, 0, par->GetLineCount() - 1));
    // Without lines or a box the place of the caret's line is unknown, and column 0 stands in.
    if (!line->Box)
        return 0;
    const layout::TBox* box = layout::TBox::From(line->Box);
    const layout::TBox* page0 = box;
    while (page0->Parent)
        page0 = page0->Parent;
    // The distance from the left edge of the outermost box, less the margin, is measured from the
    // same point as the column's `X` below.
    const int32_t x =
        doc.View().PixelsToTwips(box->PixelPointToView({0, 0}).X - page0->PixelBounds.Left) - page.LeftMargin;
    // Going from the last column back, the first match is the rightmost column that starts at or
    // before the line. Half the gap is allowed on its left: with `X` 5000 and `Gap` 720, a line at
    // 4640 already counts as in that column. Column 0 needs no test.
    for (int32_t column = format.ColumnCount - 1; column > 0; --column) {
        model::TColumnGeometry geometry;
        model::GetColumnGeometry(format, page, column, geometry);
        if (x >= geometry.X - geometry.Gap / 2)
            return column;
    }
    return 0;
}

bool TRuler::RefreshSnapshot()
{
    if (m_committing || !Window || !Window->Doc())
        return false;
    model::TDoc& doc = *Window->Doc();
    // Starting from the shown state, whatever is not read below keeps its value. During a drag
    // that is everything but the scroll origin, so the margins, indents and cells stay fixed while
    // the mouse moves.
    TRulerSnapshot s = m_shown;
    if (m_drag == TRulerDrag::None) {
        doc.CommonParagraphFormat(nullptr, nullptr, s.Common);
        const int32_t caretPar = std::clamp(doc.Select().Caret.Paragraph, 0, doc.ParagraphCount() - 1);
        s.CaretFormat = doc.Paragraph(caretPar)->Format();
        doc.Sections().GetPageParamsAtCaret(s.Page);
        // With mirrored margins a page with an odd index has inner and outer side exchanged:
        // margins of 1440 and 1080 become 1080 and 1440. Only the snapshot's copy is swapped.
        if (s.Page.MirrorMargins && (doc.Select().Caret.Page & 1))
            std::swap(s.Page.LeftMargin, s.Page.RightMargin);
        s.Caret = doc.Select().Caret;
        doc.View().GetPageViewRect(doc.Select().Caret.Page, s.PageRect);
        s.Zoom = doc.View().Zoom();
        s.ViewRect = Window->ViewRect;
        s.Unit = uint8_t(platform::GeneralOptions().Measurements);
        s.DefaultTab = doc.DefaultTabWidth();
        s.TabTable = s.Common.TabTable;
        s.PrintPreview = doc.View().IsPrintPreview();
        s.ViewMode = doc.View().GetViewMode();
        const bool editing = model::Services().Editing().IsEditingHeaderFooter(doc);
        if (model::TSection* section = doc.Sections().SectionOfParagraph(caretPar))
            s.Section = section->Format;
        // -1 stands for a header or footer being edited; `ColumnOffsets` then gives the whole text
        // width, and no column gaps are painted.
        s.Column = editing ? -1 : CaretColumn(doc, s.Section, s.Page);
        if (editing) {
            s.Section.ColumnCount = 1;
            // A footer is edited when its container fills a footer slot of its section.
            int32_t page = 0;
            model::TField* container = model::Services().Editing().EditedHeaderFooter(doc, page);
            // Taken as a header unless the container is the very field held in one of the three
            // footer slots; a null container therefore stays a header.
            s.Editing = RulerStory::Header;
            if (model::TSection* section = model::Services().Editing().EditedHeaderFooterSection(doc))
                for (int slot : {model::HeaderFooterSlot::LeftFooter, model::HeaderFooterSlot::RightFooter,
                                 model::HeaderFooterSlot::FirstFooter})
                    if (container && section->HeadersFooters[size_t(slot)] == container)
                        s.Editing = RulerStory::Footer;
        } else {
            s.Editing = RulerStory::Body;
        }
        // At a row's end marker there is no cell text to indent. With a selection this holds only
        // if its first range starts at that marker.
        s.HideIndents =
            doc.IsRowEndMarker(caretPar) &&
            (!doc.Select().HasSelection() || doc.Select().Ranges().GetRange(0).Start.Paragraph == caretPar);
        // The snapshot began as a copy of the shown one, so without this reset the cells of a
        // table would stay on the ruler after the caret left it.
        s.CellCount = 0;
        s.CellLeft = s.CellRight = 0;
        if (doc.IsInTable(caretPar)) {
            if (model::TTableRow* row = doc.TableRowOf(caretPar)) {
                const model::TTableRowRecord& record = row->Record;
                // At most 64 cells are taken. A caret in a later cell fails the index test below
                // and gets no cell edges.
                const int32_t count = std::min(record.CellCount, 64);
                for (int32_t i = 0; i < count; ++i) {
                    const model::TTableCell& cell = record.Cells[size_t(i)];
                    // A record stores only right edges, so a cell starts where the one before
                    // ends, and the first at the row's left. If cell 0 ends at 3000 and both
                    // paddings are 108, its text ends at 2892 and that of cell 1 starts at 3108.
                    const int32_t left = i == 0 ? record.Left : record.Cells[size_t(i - 1)].Right;
                    // The smallest 32-bit value marks a padding the cell does not set itself; the
                    // row's padding then applies.
                    const int32_t padLeft =
                        cell.Padding[0] == int32_t(0x80000000) ? record.Padding[0] : cell.Padding[0];
                    const int32_t padRight =
                        cell.Padding[2] == int32_t(0x80000000) ? record.Padding[2] : cell.Padding[2];
                    s.Cells[size_t(i)] = {left + padLeft, cell.Right - padRight};
                }
                s.CellCount = count;
                const int32_t index = doc.CellIndexOfParagraph(caretPar);
                if (!s.HideIndents && index >= 0 && index < count) {
                    int32_t width = 0;
                    model::TColumnGeometry geometry{};
                    // While a header or footer is edited the column is -1, and column 0 of the
                    // single-column copy serves instead.
                    model::GetColumnGeometry(s.Section, s.Page, std::max(s.Column, 0), geometry);
                    width = geometry.Width;
                    s.CellLeft = s.Cells[size_t(index)].first;
                    // Kept as a distance from the column's right edge, because painting subtracts
                    // it there: in a column 9360 wide, a cell whose text ends at 4572 gives 4788.
                    s.CellRight = width - s.Cells[size_t(index)].second;
                }
            }
        }
    }
    // Read during a drag as well, so that the ruler follows when the view scrolls under the mouse.
    s.ScrollOrigin = doc.View().ScrollOrigin();
    return Refresh(s);
}

int32_t TRuler::Pixels(int32_t twips) const
{
    // One inch is 1440 twips and 96 pixels at zoom 100, hence the divisor 144000. Halves round
    // away from zero, and negative lengths mirror positive ones: 8 twips give 1 pixel, -8 give -1,
    // and 7 give 0. The product needs 64 bits: 31680 twips at zoom 1000 exceed 32.
    const int64_t scaled = int64_t(twips) * 96 * std::max(m_shown.Zoom, 1);
    return int32_t(scaled >= 0 ? (scaled + 72000) / 144000 : -((-scaled + 72000) / 144000));
}

int32_t TRuler::Twips(int32_t pixels) const
{
    // The inverse of `Pixels`, rounded the same way: 1 pixel is 15 twips at zoom 100 and 10 at
    // zoom 150. Converting there and back can change a length, since a pixel spans several twips.
    const int64_t scaled = int64_t(pixels) * 144000;
    const int64_t per = int64_t(96) * std::max(m_shown.Zoom, 1);
    return int32_t(scaled >= 0 ? (scaled + per / 2) / per : -((-scaled + per / 2) / per));
}

TRect TRuler::PageBar() const
{
    const TRulerSnapshot& s = m_shown;
    if (Orientation == RulerOrientation::Horizontal) {
        // From page to ruler coordinates: the scroll is taken off, the view's place in the window
        // added and the ruler's own place subtracted. A page at 20 scrolled by 100, with view and
        // ruler both at 30, starts at -80.
        const int32_t left = s.PageRect.Left - s.ScrollOrigin.X + s.ViewRect.Left - Left();
        int32_t right = left + s.PageRect.Width();
        // This view shows the text width with 360 twips on each side, 24 pixels at zoom 100, in
        // place of the paper's width.
        if (s.ViewMode == model::TViewMode::DraftPartial)
            right =
                left + Pixels(s.Page.PaperWidth - s.Page.LeftMargin - s.Page.RightMargin) + 2 * Pixels(360);
        return {left, BarInset, right, Height() - BarInset};
    }
    int32_t top = s.PageRect.Top - s.ScrollOrigin.Y + s.ViewRect.Top - Top();
    int32_t bottom = top + s.PageRect.Height();
    if (s.WhiteSpaceHidden && !s.PrintPreview) {
        top += Pixels(100);
        bottom -= Pixels(100);
    }
    return {BarInset, top, Width() - BarInset, bottom};
}

TRect TRuler::TextArea() const
{
    TRect bar = PageBar();
    const TRulerSnapshot& s = m_shown;
    if (Orientation == RulerOrientation::Horizontal) {
        bar.Left += Pixels(s.Page.LeftMargin);
        bar.Right -= Pixels(s.Page.RightMargin);
        return bar;
    }
    if (s.WhiteSpaceHidden && !s.PrintPreview)
        return bar;
    const int32_t top = bar.Top, bottom = bar.Bottom;
    switch (s.Editing) {
    case RulerStory::Header: // a header: its band from the header distance to the larger of it and the top
                             // margin
        bar.Top = top + Pixels(s.Page.HeaderDistance);
        bar.Bottom = top + Pixels(std::max(s.Page.TopMargin, s.Page.HeaderDistance));
        break;
    case RulerStory::Footer:
        // The band starts at the bottom margin or the footer distance, whichever lies higher. On
        // paper 15840 high with a margin of 1440 and a distance of 720 it runs from 14400 to
        // 15120; a distance larger than the margin leaves it empty.
        bar.Top = top + Pixels(std::min(s.Page.PaperHeight - s.Page.BottomMargin,
                                        s.Page.PaperHeight - s.Page.FooterDistance));
        bar.Bottom = bottom - Pixels(s.Page.FooterDistance);
        break;
    default:
        bar.Top = top + Pixels(s.Page.TopMargin);
        bar.Bottom = bottom - Pixels(s.Page.BottomMargin);
        break;
    }
    return bar;
}

void TRuler::ColumnOffsets(int32_t& left, int32_t& right, int32_t& width) const
{
    const TRulerSnapshot& s = m_shown;
    const int32_t textWidth = s.Page.PaperWidth - s.Page.LeftMargin - s.Page.RightMargin;
    // One column, or none while a header or footer is edited, fills the whole text width.
    if (s.Column < 0 || s.Section.ColumnCount <= 1) {
        left = right = 0;
        width = textWidth;
        return;
    }
    model::TColumnGeometry geometry{};
    model::GetColumnGeometry(s.Section, s.Page, s.Column, geometry);
    // The two offsets are in pixels, but `width` stays in twips; callers must convert it before
    // drawing with it.
    left = Pixels(geometry.X);
    right = Pixels(textWidth - geometry.X - geometry.Width);
    width = geometry.Width;
}

int32_t TRuler::IndentOrigin() const
{
    int32_t left = 0, right = 0, width = 0;
    ColumnOffsets(left, right, width);
    // `CellLeft` is 0 outside tables, so the origin is then the column's left edge.
    return TextArea().Left + left + Pixels(m_shown.CellLeft);
}

// ---------------------------------------------------------------------------------------------
// Painting

/// The colours of the ruler: face, margins, page, text, greyed markers, selected tab, preview.
struct TRulerColours {
    // Read again for each `PaintSnapshot`, which makes its own object; no colour is kept between
    // paints.
    graphics::TColor Face = graphics::SystemColor(15);
    graphics::TColor Margin = graphics::SystemColor(16);
    graphics::TColor Page = graphics::SystemColor(5);
    graphics::TColor Text = graphics::SystemColor(8);
    graphics::TColor Grey = graphics::SystemColor(17);
    graphics::TColor Selected = graphics::SystemColor(13);
};

// A five-sided marker of the marker width centred on x: its point at `tipY`, pointing down or up.
static void DrawMarker(graphics::TCanvas& canvas, int32_t x, int32_t tipY, bool down, graphics::TColor fill,
                       graphics::TColor outline)
{
    const int32_t half = MarkerWidth / 2;
    const int32_t dir = down ? 1 : -1;
    for (int32_t row = 0; row < MarkerHeight; ++row) {
        const int32_t y = tipY + dir * row;
        // The tip is one pixel and each row adds one on both sides until half the width is
        // reached, after which the sides run straight: row 2 covers `x - 2` to `x + 2`. `dir` sets
        // which way the rows run from the tip.
        const int32_t spread = std::min(row, half);
        canvas.FillRectColor(fill, {x - spread, y, x + spread + 1, y + 1});
        canvas.SetPixel(x - spread, y, outline);
        canvas.SetPixel(x + spread, y, outline);
    }
    const int32_t last = tipY + dir * (MarkerHeight - 1);
    canvas.FillRectColor(outline, {x - half, last, x + half + 1, last + 1});
}

static void DrawTabGlyph(graphics::TCanvas& canvas, model::TabKind kind, int32_t x, int32_t bottom,
                         graphics::TColor colour)
{
    const auto line = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        canvas.FillRectColor(colour, {l, t, r, b});
    };
    // Every glyph is 6 pixels high with strokes 2 thick, and `bottom` itself is not painted. The
    // tab's position is the stroke's left edge for a left tab, its right edge for a right tab and
    // its middle for the centred ones.
    const int32_t top = bottom - 6;
    switch (kind) {
    case model::TabKind::Left: // an upright stroke with a foot to the right
        line(x, top, x + 2, bottom);
        line(x, bottom - 2, x + 6, bottom);
        break;
    case model::TabKind::Center:
        line(x - 1, top, x + 1, bottom);
        line(x - 4, bottom - 2, x + 4, bottom);
        break;
    case model::TabKind::Right:
        line(x - 2, top, x, bottom);
        line(x - 6, bottom - 2, x, bottom);
        break;
    case model::TabKind::Decimal: // the centre glyph with a dot
        line(x - 1, top, x + 1, bottom);
        line(x - 4, bottom - 2, x + 4, bottom);
        line(x + 2, top + 1, x + 4, top + 3);
        break;
    default: // bar
        line(x, top, x + 2, bottom);
        break;
    }
}

void TRuler::Paint()
{
    if (!Window || !Window->IsReady()) {
        Canvas().FillRectColor(graphics::SystemColor(15), {0, 0, Width(), Height()});
        return;
    }
    // The first paint fetches its own snapshot, since no refresh need have come before it. While
    // the form is not ready the return above leaves `m_painted` unset, so the fetch still happens
    // later.
    if (!m_painted)
        RefreshSnapshot();
    PaintSnapshot();
    // The personalisation wizard points at the rulers.
    if (platform::InterfaceHighlight() & platform::HighlightBits::Rulers)
        platform::PaintBarHighlightFrame(Canvas(), {0, 0, Width(), Height()},
                                         graphics::ScreenPixelsPerInch());
}

void TRuler::PaintSnapshot()
{
    // Set even if the page turns out empty below: from here on `Refresh` may drop a snapshot equal
    // to the shown one.
    m_painted = true;
    graphics::TCanvas& canvas = Canvas();
    const TRulerColours colours;
    const TRect all{0, 0, Width(), Height()};
    canvas.FillRectColor(colours.Face, all);
    const TRulerSnapshot& s = m_shown;
    // Without a page or a zoom there is nothing to measure, and the ruler stays plain face.
    if (s.PageRect.Right <= s.PageRect.Left || s.Zoom <= 0)
        return;
    const TRect bar = PageBar();
    const TRect text = TextArea();
    // In the other views the horizontal ruler shows no margins, only the text area on the face.
    if (Orientation == RulerOrientation::Vertical || s.ViewMode == model::TViewMode::PageLayout)
        canvas.FillRectColor(colours.Margin, bar);
    canvas.FillRectColor(colours.Page, text);

    // The numbers and ticks, from the left (top) margin both ways.
    const TRulerScale scale = ComputeRulerScale(
        s.Unit,
        [](int32_t twips, int32_t zoom) { return int32_t((int64_t(twips) * 96 * zoom + 72000) / 144000); },
        s.Zoom);
    host::TDeviceContext* dc = canvas.Handle();
    host::TLogFont lf;
    lf.FaceName = u"DejaVu Sans";
    // `Pixels` applies the zoom and the division takes it out again, so the numbers keep their
    // size: at zoom 100 this gives 9, at 200 it gives 19 * 100 / 200, again 9. A negative height
    // asks for the character height without the leading.
    lf.Height = -std::max(Pixels(7 * 20) * 100 / std::max(s.Zoom, 1), 9);
    // Escapement counts tenths of a degree, so the vertical ruler's numbers are turned by 90
    // degrees and read upwards.
    lf.Escapement = Orientation == RulerOrientation::Vertical ? 900 : 0;
    host::TGdiFont font(lf);
    // The former font must be selected again before this function ends, because `font` is
    // destroyed there.
    host::TGdiFont* oldFont = dc ? dc->SelectFont(&font) : nullptr;
    if (dc) {
        dc->SetBkMode(host::TBkMode::Transparent);
        dc->SetTextColor(0);
    }
    const int32_t origin = Orientation == RulerOrientation::Horizontal ? text.Left : text.Top;
    const int32_t start = Orientation == RulerOrientation::Horizontal ? bar.Left : bar.Top,
                  end = Orientation == RulerOrientation::Horizontal ? bar.Right : bar.Bottom;
    const int32_t across = Orientation == RulerOrientation::Horizontal ? Height() : Width();
    const int32_t subdivisions = std::max(scale.Subdivisions, 1);
    const int32_t stepTwips = model::UnitsOfToTwips(s.Unit, scale.Step);
    // With a step of 0 the loop below would stay at the origin and never pass `end`.
    if (stepTwips > 0) {
        // One step more than fits between the start and the origin, so that the ticks of a partial
        // step at the edge are reached too. With the origin at 120, the start at 20 and steps of
        // 48 pixels it begins at -3; ticks before the start are skipped.
        const int32_t before = (origin - start) / std::max(Pixels(stepTwips), 1) + 1;
        for (int32_t k = -before;; ++k) {
            const int32_t at = origin + Pixels(int32_t(int64_t(k) * stepTwips));
            if (at > end)
                break;
            for (int32_t sub = 0; sub < subdivisions; ++sub) {
                // This comes to the origin plus the rounded full distance, so rounding errors do
                // not add up from tick to tick. With steps of 1440 twips in 8 parts, the first
                // part after step 1 lies at 1620 twips, 108 pixels at zoom 100.
                const int32_t tick =
                    at + Pixels(int32_t(int64_t(k) * stepTwips + int64_t(stepTwips) * sub / subdivisions)) -
                    Pixels(int32_t(int64_t(k) * stepTwips));
                if (tick < start || tick > end)
                    continue;
                if (sub == 0) {
                    // The margin itself carries neither number nor tick.
                    if (k == 0 || !dc)
                        continue;
                    // `Step` counts hundredths of the unit, and `abs` makes the numbers grow both
                    // ways from the margin: with a step of 200, `k` of -3 and 3 both show 6.
                    const std::u16string number =
                        host::Utf8ToUtf16(std::to_string(std::abs(k) * scale.Step / 100));
                    const host::TSize size = dc->TextExtent(number);
                    // The ticks drawn through the canvas leave its brush's opaque background on the
                    // context: the number goes over the ruler's face as it is.
                    dc->SetBkMode(host::TBkMode::Transparent);
                    dc->SetTextColor(0);
                    // Both centre the number on its tick. Turned text runs upwards from its
                    // starting point, so on the vertical ruler it starts half its length below.
                    if (Orientation == RulerOrientation::Horizontal)
                        dc->TextOut(tick - size.Cx / 2, (across - size.Cy) / 2, number);
                    else
                        dc->TextOut((across - size.Cy) / 2, tick + size.Cx / 2, number);
                    continue;
                }
                // Only an even division has a tick in the middle: the fourth of 8 is drawn longer,
                // while 5 parts have none.
                const bool half =
                    subdivisions % 2 == 0 && sub == subdivisions / 2 &&
                    (s.Unit == model::MeasureUnit::Centimetre || s.Unit == model::MeasureUnit::Inch ||
                     s.Unit == model::MeasureUnit::Millimetre);
                const int32_t length = half ? 6 : 3;
                const int32_t from = (across - length) / 2;
                if (Orientation == RulerOrientation::Horizontal)
                    canvas.FillRectColor(colours.Text, {tick, from, tick + 1, from + length});
                else
                    canvas.FillRectColor(colours.Text, {from, tick, from + length, tick + 1});
            }
        }
    }
    if (dc)
        dc->SelectFont(oldFont);
    // Columns, cells, indents, tabs and the selector belong to the horizontal ruler alone.
    if (Orientation == RulerOrientation::Vertical)
        return;

    int32_t columnLeft = 0, columnRight = 0, columnWidth = 0;
    ColumnOffsets(columnLeft, columnRight, columnWidth);
    const int32_t columnX = text.Left + columnLeft;
    // The table's cell markers.
    for (int32_t i = 0; i + 1 < s.CellCount; ++i) {
        // A marker covers the paddings between the text of two neighbouring cells, hence none
        // after the last cell. It is at least one pixel wide, so it does not vanish at a small
        // zoom.
        const int32_t l = columnX + Pixels(s.Cells[size_t(i)].second);
        const int32_t r = std::max(columnX + Pixels(s.Cells[size_t(i + 1)].first), l + 1);
        canvas.FillRectColor(colours.Margin, {l, bar.Top, r, bar.Bottom});
    }
    // The column gaps.
    if (s.ViewMode == model::TViewMode::PageLayout && s.Column >= 0)
        for (int32_t i = 0; i + 1 < s.Section.ColumnCount; ++i) {
            model::TColumnGeometry a{}, b{};
            model::GetColumnGeometry(s.Section, s.Page, i, a);
            model::GetColumnGeometry(s.Section, s.Page, i + 1, b);
            const TRect gap{text.Left + Pixels(a.X + a.Width), bar.Top, text.Left + Pixels(b.X), bar.Bottom};
            canvas.FillRectColor(colours.Margin, gap);
            // The two face-coloured edges are limited to the gap, so a gap narrower than 2 pixels
            // does not spill into a column.
            canvas.FillRectColor(colours.Face,
                                 {gap.Left, gap.Top, std::min(gap.Left + 2, gap.Right), gap.Bottom});
            canvas.FillRectColor(colours.Face,
                                 {std::max(gap.Right - 2, gap.Left), gap.Top, gap.Right, gap.Bottom});
            if (!s.Section.EqualColumns && gap.Width() > GripSize) {
                // Only columns of unequal width get the dotted grip, and only where the gap leaves
                // room around it. Odd rows start one pixel later, which gives the chequered
                // pattern.
                const int32_t cx = (gap.Left + gap.Right) / 2 - GripSize / 2,
                              cy = (gap.Top + gap.Bottom) / 2 - GripSize / 2;
                for (int32_t y = 0; y < GripSize; ++y)
                    for (int32_t x = (y & 1); x < GripSize; x += 2)
                        canvas.SetPixel(cx + x, cy + y, colours.Text);
            }
        }
    if (!s.HideIndents) {
        // The indents: the caret paragraph's, greyed, when the selected paragraphs differ.
        const bool mixed = s.Common.FirstIndent == int16_t(0x8000) ||
                           s.Common.LeftIndent == int16_t(0x8000) || s.Common.RightIndent == int16_t(0x8000);
        // One differing indent is enough to take all three from the caret's paragraph. The value
        // 0x8000 only marks the difference; as a length it would put a marker 32768 twips to the
        // left.
        const model::TParFormat& shown = mixed ? s.CaretFormat : s.Common;
        const graphics::TColor fill = mixed ? colours.Margin : colours.Face;
        const int32_t indentX = IndentOrigin();
        const int32_t rightX = columnX + Pixels(columnWidth) - Pixels(s.CellRight);
        if (m_drag == TRulerDrag::Indent || mixed) {
            // Drawn at their starting places greyed during a drag.
        }
        // The first line's indent is relative to the left indent: 720 with -360 puts this marker
        // 24 pixels from the origin at zoom 100, and the left one at 48.
        DrawMarker(canvas, indentX + Pixels(shown.LeftIndent + shown.FirstIndent), bar.Top, true, fill,
                   colours.Text);
        DrawMarker(canvas, indentX + Pixels(shown.LeftIndent), bar.Bottom - LeftBoxHeight - 1, false, fill,
                   colours.Text);
        canvas.FillRectColor(
            colours.Text, {indentX + Pixels(shown.LeftIndent) - MarkerWidth / 2, bar.Bottom - LeftBoxHeight,
                           indentX + Pixels(shown.LeftIndent) + MarkerWidth / 2 + 1, bar.Bottom});
        // Measured inwards from the cell's right edge, or from the column's when there is no cell.
        DrawMarker(canvas, rightX - Pixels(shown.RightIndent), bar.Bottom - 1, false, fill, colours.Text);

        // The tab stops, then the default ticks after the last.
        const model::TTabTable& table = model::TabManager().Table(s.TabTable < 0 ? 0 : s.TabTable);
        // The furthest stop in twips, from which the default ticks go on; it stays 0 when the
        // table is empty.
        int32_t last = 0;
        for (uint32_t packed : table) {
            const model::TTabStop stop = model::UnpackTabStop(packed);
            DrawTabGlyph(canvas, stop.Kind, indentX - Pixels(s.CellLeft) + Pixels(s.CellLeft + stop.Position),
                         bar.Bottom, colours.Text);
            last = std::max(last, stop.Position);
        }
        // The smallest 32-bit value means that no tab is being previewed. The glyph is grey to set
        // it apart from the stops that are set.
        if (m_previewTab != int32_t(0x80000000))
            DrawTabGlyph(canvas, CurrentTabKind(), indentX + Pixels(m_previewTab), bar.Bottom, colours.Grey);
        // No default ticks when the selected paragraphs have different tab tables, or when the
        // ticks would stand too close together. They start at the first multiple beyond the last
        // stop: with 720 and a stop at 1000 that is 1440, and with a stop exactly at 1440 it is
        // 2160.
        if (s.TabTable != int16_t(0x8000) && s.DefaultTab > 0 &&
            Pixels(s.DefaultTab) >= RulerScaleRow(s.Unit).SubdivisionSpacing)
            for (int32_t at = (last / s.DefaultTab + 1) * s.DefaultTab; at <= columnWidth; at += s.DefaultTab)
                canvas.FillRectColor(colours.Text, {indentX + Pixels(at), bar.Bottom - 2,
                                                    indentX + Pixels(at) + 1, bar.Bottom});
    }
    // The selector: a framed button with the current kind's glyph.
    canvas.FillRectColor(colours.Face, {0, 0, SelectorSize, SelectorSize});
    // A square of 17 pixels with one of 15 inside leaves a frame one pixel wide. The selector
    // comes last, so it covers any part of the page bar that reaches under it.
    canvas.FillRectColor(colours.Margin, {3, 3, 20, 20});
    canvas.FillRectColor(colours.Face, {4, 4, 19, 19});
    DrawTabGlyph(canvas, CurrentTabKind(), 11, 15, colours.Text);
}

// Takes the orientation from a stored layout and leaves other names to the base class. A value
// that is no integer, or is neither 0 nor 1, is refused with false and the orientation stays as it
// was.
bool TRuler::SetProperty(std::string_view name, const platform::TLayoutValue& value)
{
    if (name == "Orientation") {
        int32_t orientation = 0;
        if (!value.AsInt32(orientation) || orientation < 0 || orientation > 1)
            return false;
        Orientation = uint8_t(orientation);
        return true;
    }
    return platform::TCustomControl::SetProperty(name, value);
}

} // namespace docwindow
