// The caret's shape, point and rectangle, and scrolling to show the caret or an area.

#include "layout/Caret.h"

#include "host/base/Numeric.h"
#include "host/gdi/TDibSection.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/FontManager.h"
#include "layout/LineFitting.h"
#include "layout/Painting.h"
#include "layout/Services.h"
#include "layout/ViewPainter.h"
#include "graphics/Canvas.h"
#include "model/DocServices.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"

#include <algorithm>
#include <memory>

namespace layout {

using namespace model;

// One record serves the whole program; MakeCaretShape reads whatever it holds at the time of the
// call, so a changed option shows only once a shape is made again.
TCaretOptions& CaretOptions()
{
    static TCaretOptions options;
    return options;
}

bool& CaretOvertypeMode()
{
    static bool overtype = false;
    return overtype;
}

int32_t DefaultCaretWidth()
{
    return graphics::ScaleFrom96DPI(2);
}

// A single bitmap is shared by the documents. MakeCaretShape replaces the object held here, so a
// reference taken from CaretBitmap lasts only until the next shape is drawn.
static std::unique_ptr<host::TDibSection>& CaretBitmapSlot()
{
    static std::unique_ptr<host::TDibSection> bitmap;
    return bitmap;
}

// Before a first shape is drawn, a one by one bitmap stands in, so callers get a valid reference
// at any time.
host::TDibSection& CaretBitmap()
{
    std::unique_ptr<host::TDibSection>& slot = CaretBitmapSlot();
    if (!slot)
        slot = std::make_unique<host::TDibSection>(1, 1);
    return *slot;
}

// Rounds up for a non-negative a and a positive b: 17 over 4 gives 5, and 0 gives 0.
static int32_t CeilDiv(int32_t a, int32_t b)
{
    return (a + b - 1) / b;
}

// Settles the stroke width, dot size, height and slant in that order, because each later size is
// built from the earlier ones. The geometry is written on each call; the shared bitmap changes
// only with caretshape::Draw.
void MakeCaretShape(const TCaretOptions& options, const TSharedFont& font, bool smallCaps, uint32_t flags,
                    TCaretGeometry& out)
{
    int32_t w = DefaultCaretWidth();
    // The colour the caret shows on white paper; the bitmap holds its complement, which an
    // exclusive-or blit turns back into it. Black by default: a white bitmap that inverts the page.
    host::TColorRef color = 0;
    const bool overtype = (flags & caretshape::Overtype) != 0;
    const int32_t width = overtype ? options.OvertypeWidth : options.InsertWidth;
    // The mask removes the top byte, so that the comparison with 0xFFFFFF below sees the colour
    // alone.
    const host::TColorRef wanted = (overtype ? options.OvertypeColor : options.InsertColor) & 0xFFFFFF;
    if (width > 0)
        w = width;
    if (wanted != 0xFFFFFF)
        color = wanted;
    int32_t d = 0;
    if ((options.Flags & caretoption::RoundDots) || (flags & caretshape::DocumentDots)) {
        const int32_t size = (flags & caretshape::DocumentDots) ? 9 : std::clamp(options.DotSize, 1, 9);
        // Dot size 3 gives 11 pixels at 96 dots per inch. With a 2 pixel stroke the difference 9
        // is odd, so the dot grows to 12 and can be centred exactly on the stroke.
        d = graphics::ScaleFrom96DPI(size * 2 + 5);
        if ((d - w) % 2 != 0)
            ++d;
    }
    int32_t h = font.Height();
    // The font passed for small capitals is already reduced to 80 percent; this brings back the
    // full height, for example 16 to 20.
    if (smallCaps)
        h = h * 100 / 80;
    h = std::max(1, h);
    int32_t s = 0;
    out = TCaretGeometry{};
    // The width of one step of a slanted caret, kept before w grows by the slant.
    const int32_t bodyWidth = w;
    if (font.Metrics().Italic && options.ItalicCaret) {
        // The slant moves one pixel right for four pixels of height. A height of 20 gives 5 steps,
        // and a 2 pixel stroke then spans 6 pixels. The hot point allows for the part of the slant
        // that lies below the baseline.
        s = CeilDiv(h, 4);
        w += s - 1;
        out.HotX = CeilDiv(font.Descent(), 4) + 1;
    }
    out.Width = w;
    out.Height = h;
    int32_t bodyLeft = 0;
    // Room for the dots moves both the body and the hot point, so that the stroke stays on the
    // caret position. An upright 2 pixel stroke with 12 pixel dots gives width 12 and HotX 5; a
    // stroke at least as wide as the dots keeps its own width.
    if (d > 0) {
        if (s > 0) {
            out.Width = w + d + 2;
            out.HotX += CeilDiv(d, 2);
            bodyLeft = CeilDiv(d, 2);
        } else if (w < d) {
            out.Width = d;
            out.HotX = (d - w) / 2;
            bodyLeft = out.HotX;
        }
        // Each dot overlaps the stroke by one row, hence d - 1: height 20 with 12 pixel dots gives
        // 42 in total, with the stroke starting at row 11.
        out.HotY = d - 1;
        out.Height = h + 2 * (d - 1);
    }
    if (!(flags & caretshape::Draw))
        return;
    std::unique_ptr<host::TDibSection>& slot = CaretBitmapSlot();
    slot = std::make_unique<host::TDibSection>(std::max(1, out.Width), std::max(1, out.Height));
    host::TDibSection& bitmap = *slot;
    // Right and bottom are exclusive, and the rectangle is clipped to the bitmap, so callers may
    // pass edges outside it.
    auto fill = [&](int32_t left, int32_t top, int32_t right, int32_t bottom, host::TColorRef c) {
        for (int32_t y = std::max(0, top); y < std::min(bottom, bitmap.Height()); ++y)
            for (int32_t x = std::max(0, left); x < std::min(right, bitmap.Width()); ++x)
                bitmap.Row(y)[x] = host::ColorToPixel(c);
    };
    const int32_t top = d > 0 ? d - 1 : 0;
    if (s > 0) {
        // Blocks four pixels high, each one pixel further right going up.
        for (int32_t i = 0; i < s; ++i) {
            // Blocks are counted from the foot upwards. When the height is no multiple of four the
            // topmost block is cut at top: height 18 gives five blocks, the last one two rows
            // high.
            const int32_t blockBottom = top + h - 4 * i;
            fill(bodyLeft + i, std::max(top, blockBottom - 4), bodyLeft + i + bodyWidth, blockBottom,
                 ~color & 0xFFFFFF);
        }
    } else {
        fill(bodyLeft, top, bodyLeft + bodyWidth, top + h, ~color & 0xFFFFFF);
    }
    // Drawn after the stroke, so the dot colour wins in the rows they share.
    if (d > 0) {
        const host::TColorRef dot = ~options.DotColor & 0xFFFFFF;
        const int32_t cx = out.Width / 2;
        fill(cx - d / 2, 0, cx - d / 2 + d, d, dot);
        fill(cx - d / 2, out.Height - d, cx - d / 2 + d, out.Height, dot);
    }
}

// Finds the baseline of the caret's line, places the typing font on it, then subtracts the shape's
// hot point. The failing returns come before anything is stored, so after false the document still
// holds its previous point and shape.
bool ComputeCaretPoint(TDoc& doc)
{
    TDocPaint& paint = DocPaint(doc);
    const TDocPosition& caret = doc.Select().Caret;
    if (caret.Paragraph < 0 || caret.Paragraph >= doc.ParagraphCount())
        return false;
    TPar& par = *doc.Paragraph(caret.Paragraph);
    if (par.GetLineCount() == 0)
        return false;
    // The stored line index may be higher than the paragraph's present line count, so it is
    // clamped.
    TLine& line = *par.GetLine(std::clamp(caret.Line, 0, par.GetLineCount() - 1));
    if (!line.Box)
        return false;
    const TBox* box = TBox::From(line.Box);
    const host::TPoint origin = box->PixelPointToView({box->PixelPadding.Left, box->PixelPadding.Top});
    std::vector<int32_t> xs;
    LineZoomedXs(line, xs);
    // The result may equal line.Count, the position after the last character, so xs must have an
    // entry for it.
    const int32_t offset = std::clamp(caret.Offset - line.First, 0, line.Count);

    TFontManager* manager = TFontManager::Instance();
    if (!manager)
        return false;
    // A copy of the format for the next typed character, so the size change below leaves the
    // selection's own format alone.
    TCharFormat format = doc.Select().TypingFormat;
    const bool smallCaps = format[CharAttr::SmallCaps] == 1;
    int32_t size = format[CharAttr::Size] == Unset ? 24 : format[CharAttr::Size];
    // A size of 24 becomes 19 here; MakeCaretShape is told about small capitals and scales the
    // height back.
    if (smallCaps)
        size = host::MulDiv(size, 80, 100);
    format[CharAttr::Size] = size;
    TSharedFont* font =
        manager->SelectSharedFont(format, doc.View().FontHeightToPixels(size), false, nullptr);
    if (!font)
        return false;
    MakeCaretShape(CaretOptions(), *font, smallCaps,
                   caretshape::Draw | (CaretOvertypeMode() ? caretshape::Overtype : 0), paint.CaretShape);

    const TParFormat& pf = par.Format();
    const int32_t top = origin.Y + doc.View().TwipsToPixelsY(line.Top);
    const int32_t spaceAbove = doc.View().TwipsToPixelsY(line.SpaceAbove());
    int32_t baseline = 0;
    // Negative spacing without a multiple fixes the line height, and the baseline lies 80 percent
    // down it: 20 pixels of spacing put it 16 below the space above.
    if (pf.LineSpacing < 0 && pf.LineSpacingMultiple == 0) {
        baseline = top + spaceAbove + doc.View().TwipsToPixelsY(-int32_t(pf.LineSpacing)) * 80 / 100;
    } else {
        baseline = top + spaceAbove + host::MulDiv(line.Ascent, doc.View().Zoom(), 1600);
        // Spacing under 240 cuts the line at the top, so the baseline rises by the missing share
        // of the text ascent. With spacing 180 and a text ascent of 16 pixels it rises by 4.
        if (pf.LineSpacingMultiple != 0 && pf.LineSpacing > 0 && pf.LineSpacing < 240)
            baseline -= host::MulDiv(line.TextAscent, doc.View().Zoom(), 1600) * (240 - pf.LineSpacing) / 240;
    }
    int32_t ascent = font->Ascent(), descent = font->Descent();
    if (smallCaps) {
        ascent = ascent * 100 / 80;
        descent = descent * 100 / 80;
    }
    int32_t y = baseline - ascent;
    // Value 1 puts the caret's top at the ascent scaled up by 100/65, value 2 its bottom at the
    // descent scaled the same way. With ascent 13 and descent 4, the top lies 20 pixels above the
    // baseline for 1 and 11 above it for 2.
    if (format[CharAttr::VerticalPosition] == 1)
        y = baseline - ascent * 100 / 65;
    else if (format[CharAttr::VerticalPosition] == 2)
        y = baseline + descent * 100 / 65 - (ascent + descent);
    const int32_t raise = format[CharAttr::Raise];
    // View y grows downwards, so a positive raise is subtracted. Unset is a marker and must not
    // enter the arithmetic.
    if (raise != 0 && raise != Unset)
        y -= doc.View().TwipsToPixelsY(raise * 20);
    paint.CaretPoint = {origin.X + xs[size_t(offset)] - paint.CaretShape.HotX, y - paint.CaretShape.HotY};
    return true;
}

host::TPoint CaretPoint(TDoc& doc)
{
    return DocPaint(doc).CaretPoint;
}
TCaretGeometry CaretShape(TDoc& doc)
{
    return DocPaint(doc).CaretShape;
}

host::TRect CaretRect(TDoc& doc)
{
    const TDocPaint& paint = DocPaint(doc);
    const int32_t left = paint.CaretPoint.X - 14, top = paint.CaretPoint.Y - 2;
    return {left, top, left + paint.CaretShape.Width + 28, top + paint.CaretShape.Height + 4};
}

// Judges the point and shape stored by the last ComputeCaretPoint, so it is only as current as
// that call. Without a window the answer is false.
bool IsCaretVisible(TDoc& doc)
{
    const TDocWindow* window = doc.Window();
    if (!window)
        return false;
    const host::TPoint s = doc.View().ScrollOrigin();
    const host::TRect view{s.X, s.Y, s.X + window->ViewWidth(), s.Y + window->ViewHeight()};
    const host::TRect r = CaretRect(doc);
    return r.Left >= view.Left && r.Top >= view.Top && r.Right <= view.Right && r.Bottom <= view.Bottom;
}

// Only computes the origin; the caller does the scrolling. In the plain placements, an area too
// large for the view is aligned at its left or top edge.
host::TPoint ComputeScrollToShow(TDoc& doc, const host::TRect& area, int placement)
{
    host::TPoint origin = doc.View().ScrollOrigin();
    const TDocWindow* window = doc.Window();
    if (!window)
        return origin;
    const int32_t cw = window->ViewWidth(), ch = window->ViewHeight();
    if (area.Left < origin.X) {
        origin.X = area.Left;
        if (placement == 3 && doc.View().GetZoomMode() != TZoomMode::TextWidth)
            origin.X -= cw / 5;
    } else if (area.Right > origin.X + cw) {
        // With a view 1000 wide at origin 0, an area ending at 1100 moves the origin to 100, or to
        // 300 with placement 3.
        if (area.Right - area.Left < cw)
            origin.X += area.Right - (origin.X + cw) + (placement == 3 ? cw / 5 : 0);
        else
            origin.X = area.Left;
    }
    const int32_t height = area.Bottom - area.Top;
    if (area.Top < origin.Y) {
        origin.Y = area.Top;
    } else if (placement == 1 || placement == 2) {
        // The lowest place allowed for the area's bottom, measured from the top of the view. In a
        // view 800 high it is 400 for placement 1; for placement 2 it is 40, or the area's height
        // if that is larger.
        const int32_t line = placement == 1 ? ch / 2 : std::max(ch * 5 / 100, height);
        if (area.Bottom > origin.Y + line)
            origin.Y = area.Bottom - line;
    } else if (area.Bottom > origin.Y + ch) {
        if (height < ch)
            origin.Y += area.Bottom - (origin.Y + ch);
        else
            origin.Y = area.Top;
    }
    // The inner maximum keeps the upper limit from going negative when the document is smaller
    // than the window, since std::clamp needs ordered limits.
    origin.X = std::clamp(origin.X, 0, std::max(0, doc.View().DocumentExtent().Cx - cw));
    origin.Y = std::clamp(origin.Y, 0, std::max(0, doc.View().DocumentExtent().Cy - ch));
    return origin;
}

// Expresses placements 4 to 7 by stretching the caret rectangle; ComputeScrollToShow then treats
// them like the plain case, as it tests only for 1, 2 and 3.
void ScrollCaretIntoView(TDoc& doc, int placement)
{
    const TDocWindow* window = doc.Window();
    if (!window)
        return;
    host::TRect r = CaretRect(doc);
    const int32_t h = r.Bottom - r.Top;
    const int32_t ch = window->ViewHeight();
    switch (placement) {
    case 4:
        r.Top -= 2 * h;
        r.Bottom += 2 * h;
        break;
    case 5:
        // Asks for up to six caret heights of context above, capped so that the area still fits
        // the window: height 24 adds 144 in a view 800 high, but only 76 in one 100 high.
        r.Top -= std::min(ch - h, 6 * h);
        break;
    case 6:
        r.Bottom += std::min(ch - h, 6 * h);
        break;
    case 7:
        // An area exactly as high as the view, which puts the caret at the bottom edge unless the
        // document's limits prevent it.
        r.Top = r.Bottom - ch;
        break;
    default:
        r.Bottom += 4;
        break;
    }
    const host::TPoint s = doc.View().ScrollOrigin();
    const bool visible =
        r.Left >= s.X && r.Top >= s.Y && r.Right <= s.X + window->ViewWidth() && r.Bottom <= s.Y + ch;
    // Placements 1 and 2 may want a visible caret higher up, so visibility does not end the matter
    // for them.
    if (placement == 1 || placement == 2 || !visible)
        doc.View().ScrollTo(ComputeScrollToShow(doc, r, placement));
}

void SelectSavedFragment(TDoc& doc, const TCompoundFragment& fragment, bool adjustToTables)
{
    if (fragment.GetCount() == 0) {
        doc.Select().ClearSelection(1);
        return;
    }
    const TDocRange& first = fragment.GetRange(0);
    // This sets up range 0, which is why the loop below inserts from index 1.
    doc.Select().SetSelection(first.Start.Paragraph, first.Start.Offset, first.End.Paragraph,
                              first.End.Offset, 1 | 2 | 8);
    TCompoundFragment& selection = doc.Select().Ranges();
    for (int32_t i = 1; i < fragment.GetCount(); ++i)
        selection.InsertRangeAt(i, fragment.GetRange(i));
    if (adjustToTables)
        doc.Select().AdjustSelectionToTables();
    doc.Select().SelectionChanged();
}

void PlaceSavedCaret(TDoc& doc, const TDocPosition& position, bool firstLine)
{
    doc.Select().Caret = position;
    if (firstLine)
        doc.Select().Caret.Line = 0;
    // A paragraph index of 12 in a document of 10 becomes the start of paragraph 9.
    if (doc.Select().Caret.Paragraph >= doc.ParagraphCount())
        doc.Select().Caret = {doc.ParagraphCount() - 1, 0, 0, 0};
    // The layout has to come first, because ComputeCaretPoint fails on a line that has no box.
    ProgramViewPainter().EnsureLayoutAtPosition(doc, doc.Select().Caret, false);
    ComputeCaretPoint(doc);
}

} // namespace layout
