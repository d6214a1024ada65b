// Finishing a fitted line (alignment, justification, height) and the wrap band
// test that fitting asks while a row is split around floating shapes.

#include "layout/LineFitting.h"

#include "host/base/Geometry.h"
#include "host/base/Numeric.h"
#include "layout/LineFitterInternal.h"
#include "model/ContentStream.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TShape.h"
#include "model/Units.h"

#include <algorithm>
#include <cstring>

namespace layout {

using namespace model;

// Remembers one conversion and repeats it only when the value, measuring mode, zoom or screen
// resolution changes. Neither `convert` nor `horizontal` is part of the key, so each memo must
// serve a single function and direction.
int32_t TConversionMemo::Convert(int32_t from, const TDoc* doc, bool horizontal,
                                 int32_t (*convert)(int32_t, const TDoc*))
{
    const bool atZoom = doc && doc->View().IsMeasuringAtZoom();
    // Outside zoom measuring the key holds 0, so changing the view's zoom does not discard the
    // remembered result.
    const int32_t zoom = atZoom ? (horizontal ? doc->View().HorizontalZoom() : doc->View().Zoom()) : 0;
    const int32_t dpi = ScreenDpi();
    if (!m_valid || m_from != from || m_atZoom != atZoom || m_zoom != zoom || m_dpi != dpi) {
        m_to = convert(from, doc);
        m_valid = true;
        m_atZoom = atZoom;
        m_zoom = zoom;
        m_dpi = dpi;
        m_from = from;
    }
    return m_to;
}

// Lines in one font ask for the same heights line after line.
static int32_t UnitsToTwipsV(int32_t units, const TDoc* doc)
{
    static TConversionMemo memo;
    return memo.Convert(units, doc, false, LayoutUnitsToTwipsV);
}

static int32_t TwipsToUnitsH(int32_t twips, const TDoc* doc)
{
    static TConversionMemo memo;
    return memo.Convert(twips, doc, true, TwipsToLayoutUnitsH);
}

// With a length of 10, a line starting at 6 with 4 positions ends at 10 and is the last.
static bool IsLastLineOfParagraph(const TLine& line)
{
    return line.Paragraph && line.First + line.Count >= line.Paragraph->Length();
}

// The line lies in the paragraph's last row (a plain line: it is the last line).
static bool InLastRow(const TLine& line)
{
    // A row split around shapes consists of several lines, and its earlier pieces do not reach the
    // paragraph's end. The flag makes them count as part of the last row as well.
    if (line.Flags & LineFlag::WrappedPiece)
        return (line.Flags & LineFlag::LastWrappedRow) != 0 || IsLastLineOfParagraph(line);
    return IsLastLineOfParagraph(line);
}

// The line that shows the list number is at least as high as the first line of the list
// label (not in fixed-measure documents).
static void RaiseToListLabel(const TLine& line, int32_t& ascent, int32_t& textAscent)
{
    const TDoc* doc = line.Paragraph->Owner();
    if (!line.ShowsListNumber() || (doc && doc->View().IsFixedMeasure()))
        return;
    const TPar* label = line.Paragraph->ListLabel();
    // A label without lines yet leaves the metrics unchanged.
    if (label->GetLineCount() > 0) {
        const TLine* first = label->GetLine(0);
        ascent = std::max<int32_t>(ascent, first->Ascent);
        textAscent = std::max<int32_t>(textAscent, first->TextAscent);
    }
}

// Turns metrics in layout units into a height in twips, without the space above, which the callers
// add. `WrapTest` passes false for `withSpaceAfter` and adds the bottom border itself.
int32_t LineHeightFromMetrics(const TLine& line, int32_t ascent, int32_t descent, int32_t textAscent,
                              bool withSpaceAfter)
{
    const TPar& par = *line.Paragraph;
    const TDoc* doc = par.Owner();
    int32_t height = UnitsToTwipsV(ascent + descent, doc);
    const TParFormat& format = par.Format();
    const int32_t spacing = format.LineSpacing;
    // Without a multiple, negative spacing is an exact height: -300 gives 300 whatever the
    // content. Zero or positive spacing is a minimum, so taller content still grows the line.
    if (format.LineSpacingMultiple == 0) {
        if (spacing < 0)
            height = -spacing;
        else
            height = std::max(height, spacing);
    } else if (spacing != 240) {
        // A spacing of 240 means single. Only the text's height is scaled, so a tall inline
        // picture does not multiply the gap: text of 280 twips at 360 adds 280 * 120 / 240 = 140.
        height += host::MulDiv(UnitsToTwipsV(textAscent + descent, doc), spacing - 240, 240);
    }
    // Multiples below 240 subtract height, so the result is kept at one twip or more.
    height = std::max(height, 1);
    if (withSpaceAfter && InLastRow(line))
        height += BottomBorderAllowance(par) + par.AppliedSpaceAfter;
    return height;
}

static bool EndsWithLineBreak(const TLine& line, const char16_t* text)
{
    return line.Count > 0 && text[line.First + line.Count - 1] == SpecialChar::LineBreak;
}

// Moves the fitted positions to suit the paragraph's alignment. `x[k]` is the left edge of
// character k and `x[k + 1]` its right edge, hence one more entry than characters.
static void AlignLine(TLine& line, const char16_t* text)
{
    const TPar& par = *line.Paragraph;
    const TDoc* doc = par.Owner();
    std::vector<int32_t>& x = line.XPositions;
    if (line.Count == 0 || x.size() < size_t(line.Count) + 1)
        return;
    ParAlign alignment = par.Format().Alignment;
    if (line.Flags & LineFlag::HorizontalRule) {
        alignment = ParAlign::Left;
        // The rule aligns by its own property.
        const uint8_t* d = par.Content().Data();
        // Walks the line's own part of the stream, stepping by code or character size, and stops
        // at the first inline shape.
        for (size_t p = size_t(line.StreamOffset);
             p + CodeBytes <= size_t(line.StreamOffset + line.StreamBytes);) {
            if (!IsCodeAt(d + p)) {
                p += CharBytes;
                continue;
            }
            if (CodeTypeAt(d + p) == CodeType::InlineShape) {
                if (const TShape* shape = TShape::FromHandle(TShapeHandle(uint32_t(CodeValueAt(d + p))))) {
                    const int32_t a = shape->Props().GetProp(ShapeProp::AlignHR);
                    alignment = a <= 2 ? ParAlignFromCode(a) : ParAlign::Left;
                }
                break;
            }
            p += CodeBytes;
        }
    }
    // The last character that counts: trailing marks and breaks, then spaces, are left out.
    int32_t last = line.Count; // 1-based
    // The order matters: marks are dropped first, then the spaces before them. Two letters, two
    // spaces and one such mark give `Count` 5 and `last` 2.
    while (last > 0 && text[line.First + last - 1] >= 2 && text[line.First + last - 1] <= 8)
        --last;
    while (last > 0 && text[line.First + last - 1] == u' ')
        --last;
    const int64_t limit = TwipsToUnitsH(line.Width, doc);
    // `x[last]` is the right edge of the last counted character. A line already past its limit has
    // no free width rather than a negative one.
    const int64_t free = std::max<int64_t>(0, limit - x[size_t(last)]);
    if (alignment == ParAlign::Center || alignment == ParAlign::Right) {
        const int64_t by = alignment == ParAlign::Center ? free / 2 : free;
        // The start position moves too, so the line shifts as a whole: 100 free units move a
        // centred line by 50.
        for (int32_t& v : x)
            v = HeldX(v + by);
        return;
    }
    if (alignment != ParAlign::Justify || free == 0 || last == 0 || IsLastLineOfParagraph(line))
        return;
    if (EndsWithLineBreak(line, text) && !JustifyLinesEndingWithLineBreak())
        return;
    // Stretch the spaces after the leading ones and after the last tab, not the last character.
    const bool noBreakSpaces = JustifyNoBreakSpaces();
    int32_t start = 0; // positions before the counted part
    while (start < last && text[line.First + start] == u' ')
        ++start;
    // Text up to the last tab keeps its place; stretching spaces there would pull the text off its
    // tab stops.
    for (int32_t k = last - 1; k >= start; --k)
        if (text[line.First + k] == SpecialChar::Tab) {
            start = k + 1;
            break;
        }
    auto stretches = [&](int32_t k) {
        const char16_t c = text[line.First + k];
        if (c == u' ')
            return true;
        if ((c != SpecialChar::NoBreakSpace && c != 0x00A0) || !noBreakSpaces)
            return false;
        // Reading the next character is within the line because callers pass only k below `last -
        // 1`. A no-break space before such punctuation keeps its width.
        const char16_t next = text[line.First + k + 1];
        return !(next == u'!' || next == u',' || next == u'.' || next == u':' || next == u';' ||
                 next == u'?');
    };
    int32_t n = 0;
    for (int32_t k = start; k < last - 1; ++k)
        if (stretches(k))
            ++n;
    // With nothing to stretch, the line stays left-aligned, and the division by `n` below is never
    // by zero.
    if (n == 0)
        return;
    int32_t m = 0;
    // Each right edge moves by its cumulative share, so rounding errors do not add up. With 10
    // free units and 3 spaces, the edges after them move by 3, 7 and 10. The loop runs on to
    // `Count`, carrying trailing spaces and marks along by the full amount.
    for (int32_t k = start; k < line.Count; ++k) {
        if (k < last - 1 && stretches(k))
            ++m;
        x[size_t(k) + 1] = HeldX(x[size_t(k) + 1] + host::DivRoundHalfEven(int64_t(m) * free, n));
    }
}

void FinishLine(TLine& line, const char16_t* text)
{
    if (!line.Paragraph)
        return;
    // A drop cap line is neither aligned nor measured from its font metrics; its height comes from
    // the first drop cap object opened in the paragraph's stream. If none is found, just the space
    // above remains.
    if (line.Flags & LineFlag::DropCap) {
        // The drop cap keeps its height as a negative number of twips.
        int32_t height = 0;
        const uint8_t* d = line.Paragraph->Content().Data();
        const size_t size = line.Paragraph->Content().Size();
        for (size_t p = 0; p + CodeBytes <= size; p += IsCodeAt(d + p) ? CodeBytes : CharBytes) {
            if (!IsCodeAt(d + p) || CodeTypeAt(d + p) != CodeType::ObjectOpen)
                continue;
            const TField* field = TField::FromHandle(TFieldHandle(uint32_t(CodeValueAt(d + p))));
            if (field && field->Kind == ObjectKind::DropCap && field->DropCapData) {
                height = field->DropCapData->Height;
                break;
            }
        }
        line.Height = height + line.SpaceAbove();
        return;
    }
    AlignLine(line, text);
    int32_t ascent = line.Ascent, textAscent = line.TextAscent;
    RaiseToListLabel(line, ascent, textAscent);
    // The raised ascents are stored before the height is computed, so the line's metrics and its
    // height agree.
    line.Ascent = int16_t(ascent);
    line.TextAscent = int16_t(textAscent);
    line.Height =
        LineHeightFromMetrics(line, line.Ascent, line.Descent, line.TextAscent, true) + line.SpaceAbove();
}

// --- the wrap band -------------------------------------------------------------------------------

bool WrapTest(TFitState& s, int64_t xUnits, int32_t ascent, int32_t descent, int32_t textAscent,
              bool lastItem)
{
    // Tests whether the row's band stays clear of shapes when the current piece reaches `xUnits`.
    // On success the grown segments and row height are kept; on failure `wrap.X` tells where the
    // row can go on.
    TWrapRecord& wrap = *s.Wrap;
    if (wrap.Segments.empty())
        return true;
    const int32_t x = xUnits == ToRightLimit ? wrap.RightLimit : UnitsToTwipsH(xUnits, s.Doc);
    host::TRect& segment = wrap.Segments.back();
    wrap.FilledWidth = x - segment.Left;
    // The limit ends the row only once the row has a height. Before that, an item that is too wide
    // is still tested against the shapes.
    if (x > wrap.RightLimit && wrap.RowHeight > 0) {
        wrap.X = wrap.RightLimit; // the row is full
        return false;
    }
    // Saved before the band grows, so that `fail` can undo both the segments and the row height.
    s.SavedSegments = wrap.Segments;
    const int32_t savedHeight = wrap.RowHeight;
    const bool borders = s.Par->Format().BorderSet != 0;
    // The height is computed again only when asked for, or when the paragraph's last item brings
    // in the bottom border.
    if (s.RecheckHeight || (borders && lastItem)) {
        int32_t a = std::max(ascent, s.Ascent);
        const int32_t d = std::max(descent, s.Descent);
        int32_t t = std::max(textAscent, s.TextAscent);
        RaiseToListLabel(*s.Line, a, t);
        int32_t height = LineHeightFromMetrics(*s.Line, a, d, t, false) + s.Line->SpaceAbove();
        if (borders && lastItem)
            height += BottomBorderAllowance(*s.Par);
        // The row height can only grow here, as the pieces already fitted need their room.
        wrap.RowHeight = std::max(wrap.RowHeight, height);
        s.RecheckHeight = false;
    }
    host::TRect& last = wrap.Segments.back();
    last.Right = std::max({last.Right, x, last.Left + 1});
    // All pieces of a row share its height, so a taller item also stretches the pieces to its
    // left.
    for (host::TRect& r : wrap.Segments)
        r.Bottom = r.Top + wrap.RowHeight;
    auto fail = [&] {
        wrap.Segments = s.SavedSegments;
        wrap.RowHeight = savedHeight;
        return false;
    };
    // An earlier piece that has grown into a shape cannot be helped by moving the current item
    // right, so the row gets `NoRoom` instead of a new x.
    for (size_t i = 0; i + 1 < wrap.Segments.size(); ++i)
        for (const host::TRect& r : wrap.Exclusions)
            if (host::Overlaps(wrap.Segments[i], r)) {
                wrap.X = TWrapRecord::NoRoom;
                return fail();
            }
    host::TRect tested = last;
    // An item past the right limit is tested across the whole row from 0, not just from its
    // segment's left edge.
    if (x > wrap.RightLimit)
        tested.Left = 0;
    for (const host::TRect& r : wrap.Exclusions) {
        if (!host::Overlaps(tested, r))
            continue;
        int32_t next = r.Right;
        // Finds the first x free of every shape, repeating because one shape's right edge may lie
        // inside another. With shapes at 100 to 200 and 180 to 300, `next` goes from 200 to 300.
        // It only ever increases, so the loop ends.
        for (bool moved = true; moved;) {
            moved = false;
            const host::TRect strip{next, tested.Top, next + 1, std::max(tested.Bottom, tested.Top + 1)};
            for (const host::TRect& other : wrap.Exclusions)
                if (host::Overlaps(strip, other) && other.Right > next) {
                    next = other.Right;
                    moved = true;
                }
        }
        wrap.X = next;
        // `WrapAllowsCut` reads this: once a piece has been sent right, the row may break at
        // opportunities only.
        s.MovedRight = true;
        return fail();
    }
    return true;
}

} // namespace layout
