// The page-setup preview picture: the sheet at scale, bars standing for lines
// of text, columns with their separators, the part a setting applies to,
// facing pages, a page number's place or an envelope's address blocks.

#include "layout/PagePreview.h"

#include "host/base/Numeric.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"
#include "model/Colors.h"
#include "model/DocTypes.h"
#include "model/TSection.h"

#include <algorithm>

namespace layout {

using namespace model;

namespace {

/// The colours of the picture: their entries in the default palette.
enum class Palette : int { Text = 0, Page = 3, Outline = 6, Dimmed = 7 };

/// What painting one page of the picture needs.
struct TPreviewPage {
    // The references and pointers are borrowed from the caller of PaintPagePreview and serve for
    // that one call.
    graphics::TCanvas& Canvas;
    const TPageParams& Setup;
    const TSectionFormat* Format;
    const TPageNumberMark* Mark;
    TApplyTo ApplyTo;
    uint32_t Flags;
    const TEnvelopeMarks* Envelope;
    // Twips per pixel, at least 1, so the painting methods can divide by it.
    int64_t Scale;
    int32_t Left; // margins in twips, exchanged on a mirrored left-hand page
    int32_t Right;
    bool InsideIsRight; // where "inside" page numbers stand on this page
};

uint32_t PaletteColor(Palette entry)
{
    return ColorManager().GetDefaultPalette().Color(int(entry));
}

void Fill(graphics::TCanvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t color)
{
    // Callers pass edges they have computed without checking them; an empty or reversed rectangle
    // is dropped here. The test is made in 64 bits, before the edges are saturated.
    if (right <= left || bottom <= top)
        return;
    canvas.FillRectColor(color, host::TRect{host::Saturate(left), host::Saturate(top), host::Saturate(right),
                                            host::Saturate(bottom)});
}

// Bars every two line widths, one line width high; every third one shorter in plain bands.
void Bars(graphics::TCanvas& canvas, int64_t left, int64_t top, int64_t width, int64_t bottom,
          bool highlighted, bool shortenHighlighted)
{
    const int32_t line = std::max(1, graphics::LineWidth());
    const uint32_t color = PaletteColor(highlighted ? Palette::Text : Palette::Dimmed);
    for (int64_t y = top; y < bottom; y += 2 * line) {
        int64_t w = width;
        // With a line width of 1 the bars start at offsets 0, 2, 4, 6, 8, 10, and those at 4 and
        // 10 are six pixels shorter, like the last lines of paragraphs. A narrow column keeps a
        // bar of one pixel.
        if ((y - top) % 6 == 4 && (!highlighted || shortenHighlighted))
            w = std::max<int64_t>(1, width - 6);
        // The last bar is cut at the band's bottom when less than a full line width is left.
        Fill(canvas, left, y, left + w, std::min<int64_t>(y + line, bottom), color);
    }
}

void PaintEnvelope(const TPreviewPage& p, const host::TRect& page)
{
    const int64_t pw = page.Width();
    const int64_t ph = page.Height();
    const uint32_t color = PaletteColor(Palette::Text);
    // Without marks the defaults apply: both blocks start at the page's corner and the return
    // address is drawn.
    const TEnvelopeMarks marks = p.Envelope ? *p.Envelope : TEnvelopeMarks{};
    if (!marks.OmitReturn)
        for (int64_t i = 0; i <= ph / 7; i += 2) {
            // Offsets are ten-thousandths of the page: 2500 on a page 200 pixels wide gives 50,
            // plus the page's left edge and one pixel.
            const int64_t x = host::MulDiv(int32_t(pw), marks.ReturnLeft, 10000) + page.Left + 1;
            const int64_t y = host::MulDiv(int32_t(ph), marks.ReturnTop, 10000) + page.Top + i + 1;
            Fill(p.Canvas, x, y, std::min<int64_t>(x + pw / 4, page.Right), y + 1, color);
        }
    // The delivery block takes a third of the height with a line every three pixels: a page 90
    // high gets 11 lines. The return block is closer set, every two pixels over a seventh of the
    // height.
    for (int64_t i = 0; i <= ph / 3; i += 3) {
        const int64_t x = host::MulDiv(int32_t(pw), marks.DeliveryLeft, 10000) + page.Left + 1;
        const int64_t y = host::MulDiv(int32_t(ph), marks.DeliveryTop, 10000) + page.Top + i + 1;
        Fill(p.Canvas, x, y, std::min<int64_t>(x + pw / 2, page.Right), y + 1, color);
    }
    // A solid square near the top right corner. On a page of 200 by 120 its side is 20, and it
    // stands 10 pixels from the right edge and 6 from the top.
    const int64_t side = (pw + ph) / 16;
    const int64_t right = page.Right - pw / 20;
    const int64_t top = page.Top + ph / 20;
    Fill(p.Canvas, right - side, top, right, top + side, color);
}

void PaintBand(const TPreviewPage& p, const host::TRect& page, int64_t offset, int64_t height,
               bool highlighted)
{
    const int64_t s = p.Scale;
    const TPageParams& setup = p.Setup;
    const int64_t left = p.Left / s + page.Left;
    // The right edge is scaled from the paper's left side, not back from the page rectangle. With
    // paper 12000 wide, margins of 1200 and scale 60, the text runs from 20 to 180.
    const int64_t right = (int64_t(setup.PaperWidth) - p.Right) / s + page.Left;
    const int64_t top = setup.TopMargin / s + page.Top + offset;
    const int64_t bottom = top + height;
    const TSectionFormat* format = p.Format;
    const int32_t columns = format ? format->ColumnCount : 1;
    // Columns are drawn in highlighted bands alone; dimmed bands show the text at full width.
    // Highlighted bars are shortened only when there is no section format.
    if (!highlighted || !format || columns <= 1) {
        Bars(p.Canvas, left, top, right - left, bottom, highlighted, format == nullptr);
        return;
    }
    const int32_t count = std::min(columns, MaxColumns);
    const int32_t line = std::max(1, graphics::LineWidth());
    for (int32_t i = 0; i < count; ++i) {
        TColumnGeometry g;
        GetColumnGeometry(*format, setup, i, g);
        // Column positions count from the left text margin, so they are scaled and then added to
        // `left`.
        const int64_t x = host::MulDiv(g.X, 1, int32_t(s)) + left;
        const int64_t w = host::MulDiv(g.Width, 1, int32_t(s));
        Bars(p.Canvas, x, top, w, bottom, true, false);
        // The separator goes before its column, so the first column has none.
        if (format->LineBetween == 1 && i >= 1) {
            TColumnGeometry before;
            GetColumnGeometry(*format, setup, i - 1, before);
            // Half the previous column's gap back from this column's start. With X 6000, a gap of
            // 720 and scale 60 this is (6000 - 360) / 60 = 94 pixels from the text's left edge,
            // less half the line.
            const int64_t sx = (int64_t(g.X) - before.Gap / 2) / s + left - line / 2;
            // An even height loses one pixel so that the separator ends with the last bar: in a
            // band 10 high with bars of 1, the last bar covers row 8 and the separator stops at 9.
            const int64_t h = height % 2 == 1 ? height : height - 1;
            Fill(p.Canvas, sx, top, sx + line, top + h, PaletteColor(Palette::Text));
        }
    }
}

void PaintPageNumber(const TPreviewPage& p, const host::TRect& page)
{
    const int64_t s = p.Scale;
    const TPageParams& setup = p.Setup;
    TPageNumberAlign alignment = p.Mark->Alignment;
    // Inside and outside are turned into left or right first, so the placing below has three cases
    // to handle.
    if (alignment == TPageNumberAlign::Inside)
        alignment = p.InsideIsRight ? TPageNumberAlign::Right : TPageNumberAlign::Left;
    else if (alignment == TPageNumberAlign::Outside)
        alignment = p.InsideIsRight ? TPageNumberAlign::Left : TPageNumberAlign::Right;
    int64_t left = 0;
    // Centres a mark two pixels wide between the margins. On a page 200 wide with margins of 20
    // each, 20 + (200 - 40 - 1) / 2 gives 99, so the mark covers 99 to 101.
    if (alignment == TPageNumberAlign::Center)
        left = page.Left + p.Left / s + (int64_t(page.Width()) - (int64_t(p.Left) + p.Right) / s - 1) / 2;
    else if (alignment == TPageNumberAlign::Right)
        left = page.Right - p.Right / s - 2;
    else
        left = p.Left / s + page.Left;
    int64_t top = 0;
    // The mark is three pixels high and is centred in the margin: a top margin of 23 pixels leaves
    // 10 above it. The bottom case mirrors this from the page's lower edge.
    if (p.Mark->Position == TPageNumberPosition::Top)
        top = page.Top + (setup.TopMargin / s - 3) / 2;
    else
        top = page.Bottom - (setup.BottomMargin / s - 3) / 2 - 3;
    Fill(p.Canvas, left, top, left + 2, top + 3, PaletteColor(Palette::Text));
}

void PaintOnePage(const TPreviewPage& p, const host::TRect& page)
{
    // The sheet is filled first because everything else is painted over it.
    Fill(p.Canvas, page.Left, page.Top, page.Right, page.Bottom, PaletteColor(Palette::Page));
    if (p.Flags & PreviewFlag::Envelope) {
        PaintEnvelope(p, page);
    } else if (!p.Format || p.Format->ColumnCount != model::Unset) {
        const TPageParams& setup = p.Setup;
        const int64_t a = (int64_t(setup.PaperHeight) - setup.TopMargin - setup.BottomMargin) / p.Scale;
        switch (p.ApplyTo) {
        // The bands leave two pixels between them. With a = 100 the dimmed one covers 0 to 22 and
        // the highlighted one 24 to 100.
        case TApplyTo::FromHere:
            PaintBand(p, page, 0, a / 5 + 2, false);
            PaintBand(p, page, a / 5 + 4, 4 * a / 5 - 4, true);
            break;
        case TApplyTo::Selection:
        case TApplyTo::ThisSection:
        case TApplyTo::SelectedSections:
            // With a = 100 the three bands cover 0 to 22, 24 to 76 and 78 to 100, with the
            // highlighted one in the middle.
            PaintBand(p, page, 0, a / 5 + 2, false);
            PaintBand(p, page, a / 5 + 4, 3 * a / 5 - 8, true);
            PaintBand(p, page, 4 * a / 5 - 2, a / 5 + 2, false);
            break;
        default:
            PaintBand(p, page, 0, a, true);
            break;
        }
    }
    if (p.Mark)
        PaintPageNumber(p, page);
    if (p.Flags & PreviewFlag::Outline) {
        const uint32_t color = PaletteColor(Palette::Outline);
        // The outline lies one pixel outside the page rectangle, so it covers nothing of the
        // sheet.
        const int64_t l = int64_t(page.Left) - 1, t = int64_t(page.Top) - 1;
        const int64_t r = int64_t(page.Right) + 1, b = int64_t(page.Bottom) + 1;
        Fill(p.Canvas, l, t, r, t + 1, color);
        Fill(p.Canvas, l, b - 1, r, b, color);
        Fill(p.Canvas, l, t, l + 1, b, color);
        Fill(p.Canvas, r - 1, t, r, b, color);
    }
}

bool IsUnsetSetup(const TPageParams& setup, int32_t mirror)
{
    const int32_t values[] = {setup.PaperWidth,  setup.PaperHeight, setup.LeftMargin,
                              setup.RightMargin, setup.TopMargin,   setup.BottomMargin};
    // One unset measure is enough to give up the picture, since the scale and both margins depend
    // on them. A mirror value of 0x80 is treated the same way.
    return std::any_of(std::begin(values), std::end(values), [](int32_t v) { return v == model::Unset; }) ||
           mirror == 0x80;
}

} // namespace

void PaintPagePreview(graphics::TCanvas& canvas, const host::TRect& rect, const TPageParams& setup,
                      const TSectionFormat* format, const TPageNumberMark* mark, TApplyTo applyTo,
                      uint32_t flags, const TEnvelopeMarks* envelope)
{
    const int32_t width = rect.Width();
    const int32_t height = rect.Height();
    if (width <= 0 || height <= 0)
        return;
    const int32_t mirror = format ? 0 : setup.MirrorMargins;
    // The picture is composed in a bitmap with its origin at (0, 0) and copied to the rectangle at
    // the end, so page positions below do not include rect.Left or rect.Top.
    graphics::TBitmap bitmap;
    bitmap.SetSize(width, height);
    graphics::TCanvas& picture = bitmap.Canvas();
    picture.FillRectColor(canvas.Brush().Color(), host::TRect{0, 0, width, height});

    const int32_t m = mirror == 1 ? 1 : 0;
    // Keeps 20 pixels free in each direction, plus 5 between facing pages.
    const int64_t across = int64_t(width) - 20 - 5 * m;
    const int64_t down = int64_t(height) - 20;
    // Too small a rectangle or an unset setting shows the background only.
    if (!IsUnsetSetup(setup, mirror) && across > 0 && down > 0) {
        const int64_t w = setup.PaperWidth;
        const int64_t h = setup.PaperHeight;
        // The tighter direction sets the scale. For paper of 12000 by 15840 in 200 by 180 pixels
        // the quotients are 60 and 88, so s is 88 and the sheet is 136 by 180. The lower bound of
        // 1 prevents a division by zero.
        const int64_t s = std::max<int64_t>(1, std::max((w + m * w) / across, h / down));
        const int64_t pageWidth = w / s;
        const int64_t pageHeight = h / s;
        // Centres both sheets and the gap between them as one block when the pages face each
        // other.
        int64_t left = (int64_t(width) - ((w + m * w) / s + 5 * m)) / 2;
        const int64_t top = (int64_t(height) - pageHeight) / 2;
        TPreviewPage page{
            picture,           setup, format, mark, applyTo, flags, envelope, s, setup.LeftMargin,
            setup.RightMargin, true};
        auto rectAt = [&](int64_t l) {
            return host::TRect{host::Saturate(l), host::Saturate(top), host::Saturate(l + pageWidth),
                               host::Saturate(top + pageHeight)};
        };
        if (m == 1) {
            TPreviewPage leftHand = page;
            // The facing pages mirror each other: margins are exchanged on the left-hand one,
            // whose inside is its right edge, while on the right-hand one the inside is the left
            // edge.
            std::swap(leftHand.Left, leftHand.Right);
            leftHand.InsideIsRight = true;
            const host::TRect first = rectAt(left);
            PaintOnePage(leftHand, first);
            left = int64_t(first.Right) + 5;
            page.InsideIsRight = false;
            PaintOnePage(page, rectAt(left));
        } else {
            PaintOnePage(page, rectAt(left));
        }
    }
    // Runs also when no page was painted, which puts the plain background in the rectangle.
    canvas.CopyRect(rect, picture, host::TRect{0, 0, width, height});
}

void FitColumnWidths(TSectionFormat& format, int32_t textWidth)
{
    // Equal columns and single columns have no explicit widths to rescale.
    if (format.ColumnCount < 2 || format.EqualColumns)
        return;
    const int32_t count = std::min(format.ColumnCount, MaxColumns);
    int64_t widths = 0;
    int64_t gaps = 0;
    for (int32_t i = 0; i < count; ++i) {
        widths += format.Columns[size_t(i)].Width;
        // The space after the last column is not between columns and takes no part in the sum.
        if (i + 1 < count)
            gaps += format.Columns[size_t(i)].SpaceAfter;
    }
    // Widths that sum to nothing have no proportions to keep.
    if (widths + gaps == textWidth || widths == 0 || widths > INT32_MAX || widths < INT32_MIN)
        return;
    // Gaps keep their size and the widths share what is left. Widths 2000 and 4000 with a gap of
    // 600 in a text width of 9600 have 9000 to share and become 3000 and 6000.
    const int32_t room = host::Saturate(int64_t(textWidth) - gaps);
    for (int32_t i = 0; i < count; ++i)
        format.Columns[size_t(i)].Width =
            host::MulDiv(format.Columns[size_t(i)].Width, room, int32_t(widths));
}

void FitColumnWidths(TSectionFormat& format, const TPageParams& setup)
{
    FitColumnWidths(format, setup.TextWidth);
}

} // namespace layout
