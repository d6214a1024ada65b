// Painting one laid-out line: what lies under the text (backgrounds,
// highlights, field shading, the selection's overlay, marks and inline
// pictures), the text in runs of one format, and what lies over it
// (strike-through, underlines, optional-hyphen marks, bar tabs).

#include "layout/Painting.h"

#include "layout/Services.h"
#include "layout/SpellingChecks.h"

#include "host/base/Exception.h"
#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/locale/Bidi.h"
#include "host/locale/CaseMap.h"
#include "layout/Box.h"
#include "layout/FontManager.h"
#include "layout/LineFitterInternal.h"
#include "layout/LineFitting.h"
#include "graphics/DrawHelpers.h"
#include "graphics/ServiceBitmap.h"
#include "model/BorderSets.h"
#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/ContentStream.h"
#include "model/TCompoundFragment.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TLine.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/Units.h"

#include <algorithm>
#include <cmath>

namespace layout {

using namespace model;

namespace {

// The one grey of dimmed text, field shading and shadows. Its three channels are equal, so the
// byte order of a colour value does not matter here.
constexpr host::TColorRef LightGrey = 0xC0C0C0;

// How the painter treats a piece of the stream. A code without a kind of its own falls under
// Special, where PaintElements chooses by the element's value and draws nothing for values it does
// not know.
enum class TElementKind : uint8_t {
    Text,
    Special,
    SectionEnd,
    CellEnd,
    RowEnd,
    Shape,
    ObjectOpen,
    ObjectClose
};

/// Part of a drawn run as it is seen: its characters [Start, End) are drawn from Left (pixels).
struct TVisualPiece {
    // Both index the run's own text, not the line.
    size_t Start, End;
    int32_t Left;
};

/// The lists a run is drawn with, kept from run to run so that a run allocates nothing; a run
/// drawn while another is (none today) gets lists of its own.
struct TRunLists {
    // Text, Advances and Reduced run in parallel, one entry for each UTF-16 unit, so whatever
    // reorders one of them must reorder all three.
    std::u16string Text;
    std::vector<int32_t> Advances;
    // 1 where the unit is drawn with the run's own font, 0 where it takes the full-size font of
    // small capitals.
    std::vector<uint8_t> Reduced;
    std::vector<TVisualPiece> Pieces;
    bool InUse = false;
};

// Borrows the thread's shared lists for as long as the object lives. When they are already taken,
// the lease falls back to its own lists and marks only those, so its end does not release the
// outer lease.
class TRunListsLease {
public:
    TRunListsLease() : m_lists(Shared().InUse ? m_own : Shared()) { m_lists.InUse = true; }
    ~TRunListsLease() { m_lists.InUse = false; }
    TRunListsLease(const TRunListsLease&) = delete;
    TRunListsLease& operator=(const TRunListsLease&) = delete;
    TRunLists& operator*() { return m_lists; }

private:
    static TRunLists& Shared()
    {
        static thread_local TRunLists lists;
        return lists;
    }
    // Must stay declared before m_lists, which may be bound to it in the constructor.
    TRunLists m_own;
    TRunLists& m_lists;
};

/// One piece of the line's stream: a run of characters of one format, or one code.
struct TElement {
    TElementKind Kind;
    int32_t First; // line-relative position
    // 0 for codes that take no position in the text, such as the opening of a field.
    int32_t Count;
    // The value carried by the code, which is a character, a handle or the like depending on the
    // kind; 0 for text.
    int32_t Value;
    TCharFormat Format;
};

/// An underline to draw in the over-text pass, pixels.
struct TUnderlineRun {
    int32_t Left, Right;
    int32_t Baseline;
    int32_t Ascent, Descent;
    int32_t Kind;
    host::TColorRef Color;
    bool Bold;
    int32_t Effects; // 1 shadow, 2 emboss or engrave
    // This and Raise do not move the line, since Baseline already includes them; they only decide
    // whether neighbouring runs may be joined.
    int32_t VerticalPosition;
    int32_t Raise;
    int32_t First, Last; // line-relative positions
};

/// The line's stream cut into elements, with the format at each.
std::vector<TElement> SplitLine(const TLine& line)
{
    std::vector<TElement> out;
    // Room for a line of several runs at once: the elements are large to move.
    out.reserve(8);
    const TPar& par = *line.Paragraph;
    const uint8_t* bytes = par.Content().Data();
    TCharFormat format = DefaultCharFormatRef();
    // The stream stores changes of format, not whole formats, so the codes from the paragraph's
    // start up to this line are replayed to learn what is in force at its first character.
    ApplyAttributeCodes(format, bytes, size_t(line.StreamOffset));
    size_t offset = size_t(line.StreamOffset);
    // Bounded by the content as well, so a line that claims more bytes than the paragraph holds
    // does not read past its end.
    const size_t end = std::min(par.Content().Size(), offset + size_t(line.StreamBytes));
    int32_t position = 0;
    while (offset < end) {
        if (!IsCodeAt(bytes + offset)) {
            const size_t run = std::min(CharRunBytes(bytes, offset, end), end - offset);
            const int32_t count = int32_t(run / CharBytes);
            // Attribute codes leave no element behind, so text on both sides of changes that
            // cancel out is joined. For "ab", bold on, bold off, "cd" the result is one element of
            // four characters, drawn with a single call.
            if (!out.empty() && out.back().Kind == TElementKind::Text &&
                out.back().First + out.back().Count == position && SameCharFormat(out.back().Format, format))
                out.back().Count += count;
            else
                out.push_back({TElementKind::Text, position, count, 0, format});
            position += count;
            offset += run;
            continue;
        }
        // A code cut off by the end of the line's bytes ends the split.
        if (offset + CodeBytes > end)
            break;
        const uint8_t type = CodeTypeAt(bytes + offset);
        const int32_t value = CodeValueAt(bytes + offset);
        offset += CodeBytes;
        if (IsAttributeCode(type)) {
            // Only the running format changes; the elements pushed from here on carry the clamped
            // value.
            format[type] = ClampCharAttr(type, value);
            continue;
        }
        TElementKind kind = TElementKind::Special;
        switch (type) {
        case CodeType::Special:
            kind = TElementKind::Special;
            break;
        case CodeType::SectionEnd:
            kind = TElementKind::SectionEnd;
            break;
        case CodeType::CellEnd:
            kind = TElementKind::CellEnd;
            break;
        case CodeType::RowEnd:
            kind = TElementKind::RowEnd;
            break;
        case CodeType::InlineShape:
            kind = TElementKind::Shape;
            break;
        case CodeType::ObjectOpen:
            kind = TElementKind::ObjectOpen;
            break;
        case CodeType::ObjectClose:
            kind = TElementKind::ObjectClose;
            break;
        default:
            break;
        }
        const bool takesPosition = CodeTakesPosition(type);
        // A code without a position is recorded at the position of the character that follows it,
        // with a count of 0, which lets field shading find its edges.
        out.push_back({kind, position, takesPosition ? 1 : 0, value, format});
        if (takesPosition)
            ++position;
    }
    return out;
}

/// Everything one call of PaintParagraph shares.
struct TLinePainter {
    TLine& Line;
    TPar& Par;
    TDoc& Doc;
    TDocPaint& Paint;
    host::TDeviceContext& DC;
    // Where the box's content starts, in window pixels. The entries of Xs and VisualLeft are
    // relative to it.
    int32_t X;
    int32_t Y;
    uint8_t Pass;
    int32_t Height = 0;
    // Pixel edges of the line's positions: entry n is the left edge of position n, and the entry
    // at Line.Count is the right edge of the last one.
    std::vector<int32_t> Xs;
    // The text of the whole paragraph, so a line position n is read at Line.First + n.
    // PaintParagraph keeps the storage alive while the painter works.
    const char16_t* Text = nullptr;
    bool Dimmed = false;
    bool MarksVisible = false;
    // What the text stands on: the paragraph's own shading colour, or the page colour when it has
    // none.
    host::TColorRef Background = 0xFFFFFF;
    // In window pixels. ComputeBaseline must have run before anything that draws text, marks or
    // lines.
    int32_t Baseline = 0;
    // Filled run by run while the elements are painted, then drawn together once all of them are
    // known.
    std::vector<TUnderlineRun> Underlines;
    /// A line holding right-to-left text is shown in visual order: where each position's
    /// character is seen (its left edge, pixels as in Xs) and its embedding level. Empty for
    /// lines read left to right. Caret and selection keep the logical positions of Xs.
    std::vector<int32_t> VisualLeft;
    std::vector<uint8_t> Levels;

    // The paragraph and its owner must not be null. Paint is looked up through Doc, so Doc has to
    // stay declared before it.
    TLinePainter(TLine& line, host::TDeviceContext& dc, int32_t x, uint8_t pass, int32_t y)
        : Line(line), Par(*line.Paragraph), Doc(*line.Paragraph->Owner()), Paint(DocPaint(Doc)), DC(dc), X(x),
          Y(y), Pass(pass)
    {
    }

    // Accepts Line.Count for the right edge of the line; positions outside the line are pulled to
    // its nearest edge.
    int32_t XAt(int32_t n) const { return X + Xs[size_t(std::clamp(n, 0, Line.Count))]; }
    /// The left edge of the character at position n as it is seen.
    int32_t LeftOf(int32_t n) const
    {
        // VisualLeft has one entry for each character and none for the line's end, so the last
        // valid index here is Line.Count - 1, unlike in XAt.
        return VisualLeft.empty() ? XAt(n) : X + VisualLeft[size_t(std::clamp(n, 0, Line.Count - 1))];
    }
    // With Zoom() at 100, 32 units become 2 pixels.
    int32_t LinePixelsFromUnits(int32_t units) const { return host::MulDiv(units, Doc.View().Zoom(), 1600); }

    // Dimming outranks everything, then a colour set on the text. Automatic text gets a colour
    // that contrasts with the paragraph's shading, and only on plain paper does it take the
    // palette's text colour.
    host::TColorRef TextColor(const TCharFormat& format) const
    {
        if (Dimmed)
            return ColorManager().AdaptToPageColor(LightGrey);
        const int32_t color = format[CharAttr::Color];
        if (color != AutoColor && color != Unset)
            return host::TColorRef(color) & 0xFFFFFF;
        if (Background != Paint.PageColor)
            return graphics::EnsureTextContrast(0, Background);
        return ColorManager().ActivePalette().Color(ColorEntry::AutoText) & 0xFFFFFF;
    }

    void Fill(const host::TRect& rect, host::TColorRef color) { PaintFill(Doc, rect, color); }

    /// Adds the parts of the line that `ranges` cover to the current overlay, leaving out ranges
    /// equal to one of `skipped`.
    void AddRangeOverlays(const TCompoundFragment& ranges, const TCompoundFragment* skipped, int32_t bottom);
    void ComputeBaseline();
    void ComputeVisualOrder();
    void PaintListLabel();
    void PaintUnder(const std::vector<TElement>& elements);
    void PaintElements(const std::vector<TElement>& elements);
    void DrawRun(const TElement& e, int32_t first, int32_t count, bool endsLine,
                 std::u16string_view shown = {});
    void SplitIntoVisualPieces(int32_t first, std::u16string& text, std::vector<int32_t>& advances,
                               std::vector<uint8_t>& reduced, std::vector<TVisualPiece>& pieces) const;
    void DrawLines(const TElement& e, int32_t left, int32_t right, int32_t from, int32_t to, int32_t top,
                   int32_t ascent, int32_t descent, int32_t runBaseline, int32_t raise,
                   host::TColorRef color);
    void DrawMarkGlyph(const TElement& e, int32_t position, char16_t glyph, bool asText = false);
    void DrawBreakMark(int32_t position, std::u16string_view label, int lines, bool solid);
    void DrawTab(const TElement& e, int32_t position);
    void DrawShape(const TElement& e, int32_t position);
    void DrawStrike(const TElement& e, int32_t left, int32_t right, int32_t top, int32_t ascent,
                    host::TColorRef color);
    void DrawUnderlines();
    /// The paragraph's area on this line: between its indents widened by its side borders and
    /// their spacing, below the space before (first line) and above the space after (last line).
    host::TRect ParagraphArea() const;
    void DrawBorders();
    void DrawUnderline(const TUnderlineRun& run);
    void DrawSpellingWaves();
};

/// A range of `fragment` that touches the line is equal to `range`.
static bool HasEqualRange(const TLine& line, const TCompoundFragment& fragment, const TDocRange& range)
{
    int32_t first = 0, last = -1;
    if (!line.FindSelectionRanges(fragment, first, last))
        return false;
    for (int32_t i = first; i <= last; ++i)
        if (SameRange(fragment.GetRange(i), range))
            return true;
    return false;
}

// The rectangles go to whichever overlay is current, so the caller selects it first. Ranges are
// placed by logical positions, and each one spans the height of the line.
void TLinePainter::AddRangeOverlays(const TCompoundFragment& ranges, const TCompoundFragment* skipped,
                                    int32_t bottom)
{
    int32_t first = 0, last = -1;
    if (!Line.FindSelectionRanges(ranges, first, last))
        return;
    const TDocRange lineRange = Line.GetRange();
    const int32_t p = lineRange.Start.Paragraph;
    for (int32_t i = first; i <= last; ++i) {
        const TDocRange& r = ranges.GetRange(i);
        if (skipped && HasEqualRange(Line, *skipped, r))
            continue;
        // A range that begins in an earlier paragraph covers the line from its start, and one that
        // ends in a later paragraph covers it to its end. With a line at offset 40 holding 30
        // characters, a range from 50 to 200 gives 10 and 160, and the clamp below makes that 10
        // to 30.
        int32_t from = r.Start.Paragraph < p ? 0 : r.Start.Offset - Line.First;
        int32_t to = r.End.Paragraph > p ? Line.Count : r.End.Offset - Line.First;
        from = std::clamp(from, 0, Line.Count);
        to = std::clamp(to, 0, Line.Count);
        if (to < from)
            continue;
        int32_t left = XAt(from), right = XAt(to);
        // An empty range, or one over characters without width, still shows as a bar two pixels
        // wide.
        right = std::max(right, left + 2);
        AddOverlayRect(Doc, {left, Y, right, bottom});
    }
}

void TLinePainter::ComputeBaseline()
{
    const TParFormat& pf = Par.Format();
    const int32_t spaceAbove = Doc.View().TwipsToPixelsY(Line.SpaceAbove());
    // A drop cap ignores the spacing rules and stands at 80 percent of the line's height: 100
    // pixels high, its baseline lies 80 below the top.
    if (Line.Flags & LineFlag::DropCap) {
        Baseline = Y + Height * 80 / 100;
        return;
    }
    // A negative spacing without a multiple is a fixed height given by its magnitude, whatever the
    // font. If it comes to 40 pixels, the baseline lies 32 pixels below the space above.
    if (pf.LineSpacing < 0 && pf.LineSpacingMultiple == 0) {
        Baseline = Y + spaceAbove + Doc.View().TwipsToPixelsY(-int32_t(pf.LineSpacing)) * 80 / 100;
        return;
    }
    Baseline = Y + spaceAbove + LinePixelsFromUnits(Line.Ascent);
    // Multiples below 240 squeeze the line from above, so the baseline rises with them. At 180 it
    // rises by 60/240, a quarter of the text's ascent; from 240 on it stays.
    if (pf.LineSpacingMultiple != 0 && pf.LineSpacing > 0 && pf.LineSpacing < 240)
        Baseline -= LinePixelsFromUnits(Line.TextAscent) * (240 - pf.LineSpacing) / 240;
}

// What the bidirectional algorithm sees of a position: tabs separate the stretches reordered on
// their own (the fitted tab stops stay where they are); the model's codes stand for their
// characters.
static char16_t BidiStandIn(char16_t c)
{
    switch (c) {
    case SpecialChar::Tab:
        return u'\t';
    case SpecialChar::NoBreakSpace:
        return u'\u00A0';
    case SpecialChar::NoBreakHyphen:
        return u'\u2011';
    case SpecialChar::OptionalHyphen:
        return u'\u00AD';
    default:
        // The remaining control codes stand as the object replacement character, which is neutral
        // and so takes its direction from the text around it.
        return c < 32 ? u'\uFFFC' : c;
    }
}

void TLinePainter::ComputeVisualOrder()
{
    const std::u16string_view line(Text + Line.First, size_t(Line.Count));
    // Leaving VisualLeft and Levels empty is how the other methods know that the line reads left
    // to right.
    if (!host::HasRightToLeft(line))
        return;
    // No direction is stored with a paragraph: it reads as its first strong character does.
    const uint8_t level = host::ParagraphLevel(std::u16string_view(Text, size_t(Par.Length())));
    std::u16string seen(line);
    for (char16_t& c : seen)
        c = BidiStandIn(c);
    VisualLeft.assign(size_t(Line.Count), 0);
    Levels.assign(size_t(Line.Count), 0);
    // Each stretch between tabs is reordered within its own width. The widths of its characters
    // add up to the same sum in either order, so the tab after it keeps its edge.
    for (int32_t start = 0; start < Line.Count;) {
        int32_t end = start;
        while (end < Line.Count && seen[size_t(end)] != u'\t')
            ++end;
        int32_t x = Xs[size_t(start)];
        const std::u16string_view stretch =
            std::u16string_view(seen).substr(size_t(start), size_t(end - start));
        for (const host::TBidiRun& run : host::VisualRuns(stretch, level)) {
            for (int32_t k = 0; k < run.Length; ++k) {
                // In a run of odd level the last character is seen first. For a run of three
                // starting at line position 4, the positions are placed in the order 6, 5, 4, each
                // moving x on by its own width.
                const size_t p = size_t(start + run.Start + (run.Level % 2 ? run.Length - 1 - k : k));
                VisualLeft[p] = x;
                Levels[p] = run.Level;
                x += Xs[p + 1] - Xs[p];
            }
        }
        // The tab itself is not reordered; it stays at its fitted edge with level 0.
        if (end < Line.Count)
            VisualLeft[size_t(end)] = Xs[size_t(end)];
        start = end + 1;
    }
}

// The list number: the label's first line takes this line's metrics and height and ends where
// the text begins.
void TLinePainter::PaintListLabel()
{
    if (!Line.ShowsListNumber())
        return;
    // The label is a paragraph of its own and may not have been laid out yet, in which case there
    // is no line to paint.
    TPar* label = Par.ListLabel();
    if (!label || label->GetLineCount() == 0 || !label->Owner())
        return;
    TLine& first = *label->GetLine(0);
    std::vector<int32_t> xs;
    LineZoomedXs(first, xs);
    const int32_t width = xs.back() - xs.front();
    // The label's first line is lent this line's metrics for one paint. Everything changed here
    // must be put back below, or the label would keep the measures of whichever line was painted
    // last.
    const TParFormat savedFormat = label->Format();
    const int16_t ascent = first.Ascent, textAscent = first.TextAscent, descent = first.Descent;
    const int32_t height = first.Height;
    TLayoutBox* const box = first.Box;
    // The baseline is computed from the paragraph's format, so the label needs the text's line
    // spacing to stand on the same baseline.
    label->Format() = Par.Format();
    label->Format().Alignment = ParAlign::Left;
    first.Ascent = Line.Ascent;
    first.TextAscent = Line.TextAscent;
    first.Descent = Line.Descent;
    first.Height = Line.Height;
    first.Box = Line.Box;
    // Places the label so that its last edge meets the text's first. With Xs[0] at 48 and label
    // edges from 10 to 30, it is painted at X + 18 and ends at X + 48.
    PaintParagraph(first, DC, X + Xs[0] - width - xs.front(), Pass, Y);
    first.Box = box;
    first.Ascent = ascent;
    first.TextAscent = textAscent;
    first.Descent = descent;
    first.Height = height;
    label->Format() = savedFormat;
}

// The paragraph background, highlights, field shading, the selection's overlay and
// the paragraph property mark.
void TLinePainter::PaintUnder(const std::vector<TElement>& elements)
{
    const TParFormat& pf = Par.Format();
    const bool label = Par.HasFlag(ParFlag::ListLabel);
    const int32_t bottom = Y + Height;
    // The area filled below is as wide as the paragraph, so of the pieces a wrapped row is cut
    // into only the first one fills it; another piece would paint over what is already there.
    if (pf.Background != AutoColor && !label && !(Line.Flags & LineFlag::DropCap) &&
        !((Line.Flags & LineFlag::WrappedPiece) && !(Line.Flags & LineFlag::FirstPieceOfRow))) {
        host::TColorRef color = host::TColorRef(pf.Background) & 0xFFFFFF;
        if (Dimmed)
            color = host::Rgb(uint8_t(255 - (255 - host::RedOf(color)) / 2),
                              uint8_t(255 - (255 - host::GreenOf(color)) / 2),
                              uint8_t(255 - (255 - host::BlueOf(color)) / 2));
        // The shading fills the paragraph's area, the box its borders draw.
        host::TRect area = ParagraphArea();
        // ParagraphArea gives nothing for a line without a box. The shading then covers the line's
        // own text, widened to the left by a hanging first indent.
        if (area.IsEmpty()) {
            const int32_t left = X + Xs[0] - Doc.View().TwipsToPixelsX(std::max<int32_t>(0, -pf.FirstIndent));
            area = {left, Y, std::max(XAt(Line.Count), left), bottom};
        }
        Fill(area, color);
    }
    // Highlights: stretches of one colour up to the first end or break.
    for (const TElement& e : elements) {
        if (e.Kind == TElementKind::Special &&
            (e.Value == SpecialChar::ParagraphEnd || e.Value == SpecialChar::ColumnBreak ||
             e.Value == SpecialChar::LineBreak || e.Value == SpecialChar::PageBreak))
            break;
        if (e.Kind == TElementKind::SectionEnd || e.Kind == TElementKind::CellEnd ||
            e.Kind == TElementKind::RowEnd)
            break;
        const int32_t h = e.Format[CharAttr::Highlight];
        if (e.Count > 0 && h != AutoColor && h != Unset)
            Fill({XAt(e.First), Y, XAt(e.First + e.Count), bottom}, host::TColorRef(h) & 0xFFFFFF);
    }
    // Field shading: every field of the line but symbols and hyperlinks.
    const TPaintSettings& settings = PaintSettings();
    // Option 2 shades except in print preview. Option 1 follows the marks, which PaintParagraph
    // already counts as hidden in a preview or in print.
    const bool shadeOption = (settings.FieldShading == 2 && !Doc.View().IsPrintPreview()) ||
                             (settings.FieldShading == 1 && MarksVisible);
    // The New flag is tested first because it decides whether scanning the line's elements for
    // fields is worthwhile.
    if ((Line.Flags & LineFlag::New) && !label && !Doc.Fields().All().empty() && shadeOption &&
        (!Paint.Printing || settings.ShadeFieldsWhenPrinting)) {
        bool shaded = false;
        // Fields can be nested, so openings are kept as a stack and each closing code is matched
        // with the latest one.
        std::vector<std::pair<int32_t, int32_t>> open; // field code, start position
        auto shade = [&](int32_t code, int32_t from, int32_t to) {
            if (code == FieldCode::Symbol || code == FieldCode::Hyperlink || to <= from)
                return;
            host::TColorRef grey = ColorManager().AdaptToPageColor(LightGrey);
            Fill({XAt(from), Y, XAt(to), bottom}, grey);
            shaded = true;
        };
        for (const TElement& e : elements) {
            if (e.Kind != TElementKind::ObjectOpen && e.Kind != TElementKind::ObjectClose)
                continue;
            // Opening and closing codes also serve objects other than fields, and a handle may no
            // longer lead to one; both cases are passed over.
            const TField* field = TField::FromHandle(TFieldHandle(uint32_t(e.Value)));
            if (!field || field->Kind != ObjectKind::Field)
                continue;
            if (e.Kind == TElementKind::ObjectOpen) {
                open.push_back({field->Code, e.First});
            } else if (!open.empty()) {
                shade(open.back().first, open.back().second, e.First);
                open.pop_back();
            } else {
                shade(field->Code, 0, e.First); // the field started on an earlier line
            }
        }
        // Whatever is still open continues on the next line and is shaded to the end of this one.
        for (const auto& [code, start] : open)
            shade(code, start, Line.Count);
        // Nothing here needed shading, so later paints of the line skip the scan. A line whose
        // only fields are symbols or hyperlinks loses the flag too.
        if (!shaded)
            Line.Flags &= ~LineFlag::New;
    }
    // The selection's overlay, then the highlights painted like it in their own colour, on screen
    // only; a highlighted range that is also selected keeps the selection's look alone.
    if (!Paint.Direct && !label && !Line.HoldsSelectedObject()) {
        const TCompoundFragment* selection = Doc.Select().HasSelection() ? &Doc.Select().Ranges() : nullptr;
        if (selection)
            AddRangeOverlays(*selection, nullptr, bottom);
        for (const int32_t k : {2, 3})
            if (const TCompoundFragment* ranges = Paint.OverlayRanges[size_t(k)]) {
                Paint.CurrentOverlay = k;
                AddRangeOverlays(*ranges, selection, bottom);
                // The selection of the next line is added without choosing an overlay, so 0 has to
                // be current again.
                Paint.CurrentOverlay = 0;
            }
    }
    // The paragraph property mark.
    if (settings.ShowParagraphPropertyMarks && MarksVisible && Line.LineIndex == 0 &&
        (pf.KeepWithNext > 0 || pf.KeepTogether > 0 || pf.PageBreakBefore > 0 || pf.NoLineNumbers > 0)) {
        // The square is centred between the top of the text and the baseline, one side's length
        // away from the text. With the text at pixel 100 and a side of 4 it covers 92 to 96.
        const int32_t side = std::max(1, Doc.View().TwipsToPixelsY(60));
        const int32_t textTop = Baseline - LinePixelsFromUnits(Line.TextAscent);
        const int32_t middle = (textTop + Baseline) / 2;
        const int32_t right = X + Xs[0] - side;
        const host::TColorRef color =
            Dimmed ? LightGrey : ColorManager().ActivePalette().Color(ColorEntry::FormattingMarks);
        Fill({right - side, middle - side / 2, right, middle - side / 2 + side}, color);
    }
    // The outline box of a heading with body text, while the mouse rests on it or it is collapsed:
    // an editing aid, not printed.
    if (!label && !Paint.Printing && Paint.EditedHeaderFooterPage < 0 && Line.LineIndex == 0 &&
        !(Line.Flags & LineFlag::WrappedPiece && !(Line.Flags & LineFlag::FirstPieceOfRow)) &&
        (pf.Collapsed != 0 || Paint.HoveredHeading == Par.GetIndex()) &&
        Doc.IsCollapsibleHeading(Par.GetIndex())) {
        const int32_t s = OutlineBoxSize;
        int32_t labelWidth = 0;
        // A list number stands left of the text, so the box moves out by its width to clear it.
        if (Line.ShowsListNumber())
            if (TPar* numberLabel = Par.ListLabel(); numberLabel && numberLabel->GetLineCount() > 0) {
                std::vector<int32_t> xs;
                LineZoomedXs(*numberLabel->GetLine(0), xs);
                labelWidth = xs.back() - xs.front();
            }
        // Leaves a gap as wide as the box itself before the number or the text.
        const int32_t left = X + Xs[0] - labelWidth - 2 * s;
        const int32_t textTop = Baseline - LinePixelsFromUnits(Line.TextAscent);
        // Puts the fifth of the nine rows, where the horizontal bar lies, on the middle of the
        // text.
        const int32_t top = (textTop + Baseline) / 2 - s / 2;
        const host::TColorRef red = ColorManager().AdaptToPageColor(0x0000FF);
        // A filled square whose inside is painted over leaves a frame one pixel wide. The bar
        // alone reads as a minus; a collapsed heading adds the upright bar and shows a plus.
        Fill({left, top, left + s, top + s}, red);
        Fill({left + 1, top + 1, left + s - 1, top + s - 1}, host::GetSysColor(5) & 0xFFFFFF);
        Fill({left + 2, top + s / 2, left + s - 2, top + s / 2 + 1}, red);
        if (pf.Collapsed != 0)
            Fill({left + s / 2, top + 2, left + s / 2 + 1, top + s - 2}, red);
    }
    // Gathers the vertical extent of this pass over all lines; the starting values in TDocPaint
    // make the first line set both.
    Paint.PaintedTop = std::min(Paint.PaintedTop, Y);
    Paint.PaintedBottom = std::max(Paint.PaintedBottom, bottom);
}

void TLinePainter::DrawStrike(const TElement& e, int32_t left, int32_t right, int32_t top, int32_t ascent,
                              host::TColorRef color)
{
    // When both attributes are set, the double form wins.
    const bool single = e.Format[CharAttr::Strike] == 1;
    const bool twice = e.Format[CharAttr::DoubleStrike] == 1;
    if (!single && !twice)
        return;
    // White embossed or engraved text shows by its grey copy, but a white bar would vanish on
    // white paper, so the bar takes the palette's text colour.
    if ((e.Format[CharAttr::Emboss] == 1 || e.Format[CharAttr::Engrave] == 1) && color == 0xFFFFFF)
        color = ColorManager().ActivePalette().Color(ColorEntry::AutoText) & 0xFFFFFF;
    // An ascent of 30 gives bars 2 pixels thick. A single one lies 18 below the run's top; a
    // double one fills 15 to 17 and 19 to 21, with a gap as wide as a bar.
    const int32_t thickness = std::max(1, ascent * 7 / 100);
    const int32_t y = top + ascent * StrikeOffsetPercent[twice ? 1 : 0] / 100;
    Fill({left, y, right, y + thickness}, color);
    if (twice)
        Fill({left, y + 2 * thickness, right, y + 3 * thickness}, color);
}

// `shown`, when given, is drawn in place of the run's characters with the font's own advances
// (the mark of a note at its one position).
void TLinePainter::DrawRun(const TElement& e, int32_t first, int32_t count, bool endsLine,
                           std::u16string_view shown)
{
    // An empty run is still let through at the line's end, because the automatic hyphen is drawn
    // from here.
    if (count <= 0 && !endsLine)
        return;
    TCharFormat format = e.Format;
    const bool raised = format[CharAttr::VerticalPosition] == 1 || format[CharAttr::VerticalPosition] == 2;
    const bool smallCaps = format[CharAttr::SmallCaps] == 1;
    int32_t size = format[CharAttr::Size];
    // With small capitals, capitals, digits and punctuation keep the size the text would have
    // without them.
    const int32_t fullSize = raised ? host::MulDiv(size, 65, 100) : size;
    // For a size of 100, a superscript or subscript is drawn at 65 and small capitals at 80. With
    // both, the small letters get 52, which is 80 percent of 65, and the capitals 65.
    if (raised)
        size = host::MulDiv(size, smallCaps ? 52 : 65, 100);
    else if (smallCaps)
        size = host::MulDiv(size, 80, 100);
    TFontManager* manager = TFontManager::Instance();
    if (!manager)
        return;
    TSharedFont* fullFont = nullptr;
    if (smallCaps) {
        format[CharAttr::Size] = fullSize;
        fullFont = manager->SelectSharedFont(format, Doc.View().FontHeightToPixels(fullSize), false, nullptr);
    }
    format[CharAttr::Size] = size;
    TSharedFont* font =
        manager->SelectSharedFont(format, Doc.View().FontHeightToPixels(size), false, nullptr);
    if (!font)
        return;
    // From here on both fonts are usable, and without small capitals they are the same one.
    if (!fullFont)
        fullFont = font;
    const int32_t ascent = font->Ascent();
    const int32_t descent = font->Descent();
    int32_t baseline = Baseline;
    const int32_t raise = format[CharAttr::Raise];
    // Raise counts points, 20 twips each; a positive value lifts the run.
    if (raise != 0 && raise != Unset)
        baseline -= Doc.View().TwipsToPixelsY(raise * 20);
    int32_t top = baseline - ascent;
    // Dividing by the reduction gives back the ascent of the unreduced text, and the superscript's
    // top is aligned with it. A reduced ascent of 13 stands for 20, so the run's own baseline ends
    // up 7 pixels above the line's.
    if (format[CharAttr::VerticalPosition] == 1)
        top = baseline - (smallCaps ? ascent * 100 / 80 : ascent) * 100 / 65;
    else if (format[CharAttr::VerticalPosition] == 2)
        top = baseline + (smallCaps ? descent * 100 / 80 : descent) * 100 / 65 - (ascent + descent);
    const int32_t runBaseline = top + ascent;

    const host::TColorRef color = TextColor(e.Format);
    // Held until the function returns, since the pieces are still read after the text has been
    // drawn.
    TRunListsLease lease;
    TRunLists& lists = *lease;
    std::u16string& text = lists.Text;
    if (shown.empty())
        text.assign(Text + Line.First + first, size_t(std::max(0, count)));
    else
        text.assign(shown);
    // The special spaces are drawn as the plain one, so the font needs no glyph for them. Their
    // widths are not lost, as the advances come from the fitted positions.
    for (char16_t& c : text)
        if (c >= 0x00A0 && (c == 0x00A0 || c == 0x2007 || c == 0x202F || (c >= 0x2000 && c <= 0x200A)))
            c = u' ';
    std::vector<int32_t>& advances = lists.Advances;
    advances.resize(text.size());
    if (shown.empty()) {
        // The positions of the run's characters and the one after them, as XAt gives them.
        const size_t n = text.size();
        if (first >= 0 && int64_t(first) + int64_t(n) <= int64_t(Line.Count)) {
            // All inside the line: the differences of its positions, read from locals (the
            // advances are stored as integers, which could alias the members XAt reads).
            const int32_t* const xs = Xs.data() + first;
            int32_t* const out = advances.data();
            for (size_t i = 0; i < n; ++i)
                out[i] = xs[i + 1] - xs[i];
        } else {
            // A run that reaches outside the line goes through XAt, which pulls the positions back
            // to its edges, so the characters beyond get a width of 0.
            int32_t previous = XAt(first);
            for (size_t i = 0; i < n; ++i) {
                const int32_t next = XAt(first + int32_t(i) + 1);
                advances[i] = next - previous;
                previous = next;
            }
        }
    } else {
        for (size_t i = 0; i < text.size(); ++i)
            advances[i] = manager->CharWidth(text[i]);
    }
    const int32_t left = LeftOf(first);
    // Capitals are drawn as fitting measured them: upper case. Small capitals cut the run into
    // pieces of lower-case letters (the reduced font) and the rest (the full one).
    std::vector<uint8_t>& reduced = lists.Reduced;
    reduced.assign(text.size(), smallCaps ? 0 : 1);
    // Without small capitals the whole run has the one font.
    const bool oneFont = !smallCaps;
    if (smallCaps || format[CharAttr::AllCaps] == 1) {
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t upper = host::ToUpperChar(text[i]);
            // A letter counts as lower case when upper-casing changes it. Digits and punctuation
            // stay as they are and so keep the full size.
            if (smallCaps)
                reduced[i] = upper != text[i];
            text[i] = upper;
        }
    }

    // The run as it is seen: pieces of one embedding level, each from its own left edge.
    std::vector<TVisualPiece>& pieces = lists.Pieces;
    pieces.clear();
    // Replacement text has no levels of its own and may be longer than the position it stands for,
    // so it must not be looked up in Levels.
    if (VisualLeft.empty() || !shown.empty() || count <= 0)
        pieces.push_back({0, text.size(), left});
    else
        SplitIntoVisualPieces(first, text, advances, reduced, pieces);

    // The other passes need the measures worked out above for their lines, so only the drawing
    // itself depends on this bit.
    if (Pass & PaintPass::Text) {
        DC.SetBkMode(host::TBkMode::Transparent);
        const uint32_t oldAlign = DC.SetTextAlign(host::textalign::Left | host::textalign::Baseline);
        // Draws the whole run shifted by (dx, dy); the effects below are built by calling it
        // several times.
        auto draw = [&](int32_t dx, int32_t dy, host::TColorRef c) {
            DC.SetTextColor(c);
            for (const TVisualPiece& piece : pieces) {
                int32_t x = piece.Left;
                for (size_t start = piece.Start; start < piece.End;) {
                    // Each call to ExtTextOut can use only one font, so a piece is cut again
                    // wherever small capitals change size.
                    size_t end = oneFont ? piece.End : start + 1;
                    while (end < piece.End && reduced[end] == reduced[start])
                        ++end;
                    DC.SelectFont(&(reduced[start] ? font : fullFont)->Font());
                    // The fitted advances are passed along so that the glyphs land on the
                    // positions that the caret and selection use, whatever the font's own widths
                    // are.
                    DC.ExtTextOut(x + dx, runBaseline + dy, 0, nullptr,
                                  std::u16string_view(text).substr(start, end - start),
                                  advances.data() + start);
                    if (end < piece.End)
                        for (size_t i = start; i < end; ++i)
                            x += advances[i];
                    start = end;
                }
            }
            // Small capitals may have left the full-size font selected, and the hyphen below is
            // drawn with whatever is current.
            DC.SelectFont(&font->Font());
        };
        const int32_t h = ascent + descent;
        if (format[CharAttr::Shadow] == 1) {
            // The shadow is drawn first so that the text covers it. A height of 50 shifts it by 2
            // pixels, or by 3 with an outline, which is itself a pixel wider.
            const int32_t d = std::max(1, h * 4 / 100) + (format[CharAttr::Outline] == 1 ? 1 : 0);
            draw(d, d, LightGrey);
        }
        if (format[CharAttr::Outline] == 1) {
            // Eight copies around the place form the outline, and a last one in the paper's colour
            // hollows out the letters.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy)
                        draw(dx, dy, color);
            draw(0, 0, Paint.PageColor);
        } else if (format[CharAttr::Emboss] == 1 || format[CharAttr::Engrave] == 1) {
            // Embossing shifts the coloured copy up and left over the grey one, engraving down and
            // right. At a height of 50 the shift is 1 pixel.
            const int32_t d = std::max(1, h * 2 / 100) * (format[CharAttr::Emboss] == 1 ? -1 : 1);
            draw(0, 0, 0x808080);
            draw(d, d, color);
        } else {
            draw(0, 0, color);
        }
        if (endsLine && (Line.Flags & LineFlag::AutoHyphen)) {
            // The hyphen of an automatic break follows the line's last character, where that
            // character's glyph ends: the line's end lies further, past the room its fitting kept
            // for the hyphen, and a hyphen there stood after a gap.
            const char16_t last = Text[Line.First + Line.Count - 1];
            int32_t hyphenX = XAt(Line.Count);
            if (last >= 0x20)
                hyphenX = std::min(hyphenX, XAt(Line.Count - 1) + std::max(0, font->CharWidth(last)));
            DC.SetTextColor(color);
            DC.ExtTextOut(hyphenX, runBaseline, 0, nullptr, u"-", nullptr);
        }
        DC.SetTextAlign(oldAlign);
    }
    if (count <= 0)
        return;
    for (const TVisualPiece& piece : pieces) {
        int32_t right = piece.Left;
        // Read left to right, the edge comes from the line's positions, so the lines under a
        // note's mark are as wide as its position and not as its drawn text.
        if (VisualLeft.empty())
            right = XAt(first + count);
        else
            for (size_t i = piece.Start; i < piece.End; ++i)
                right += advances[i];
        // Neighbouring characters of a mixed line may be seen far apart, so each piece gets its
        // own lines.
        DrawLines(e, piece.Left, right, first + int32_t(piece.Start), first + int32_t(piece.End), top, ascent,
                  descent, runBaseline, raise, color);
    }
}

// Strike-through now, the underline for the pass over the text, of the part of a run from `left`
// to `right` (pixels) that shows positions `from` to `to`.
void TLinePainter::DrawLines(const TElement& e, int32_t left, int32_t right, int32_t from, int32_t to,
                             int32_t top, int32_t ascent, int32_t descent, int32_t runBaseline, int32_t raise,
                             host::TColorRef color)
{
    // The strike-through belongs to one run and can be drawn at once, while underlines wait until
    // neighbours can be joined.
    if (Pass & PaintPass::Over)
        DrawStrike(e, left, right, top, ascent, color);
    const int32_t kind = e.Format[CharAttr::Underline];
    if ((Pass & PaintPass::Over) && kind > 0 && kind != Unset) {
        const int32_t uc = e.Format[CharAttr::UnderlineColor];
        TUnderlineRun run{};
        run.Left = left;
        run.Right = right;
        run.Baseline = runBaseline;
        run.Ascent = ascent;
        run.Descent = descent;
        run.Kind = kind;
        // An underline without a colour of its own follows the text, including its dimming and
        // contrast.
        run.Color = (uc == AutoColor || uc == Unset) ? color : host::TColorRef(uc) & 0xFFFFFF;
        run.Bold = e.Format[CharAttr::Bold] == 1;
        // Only one effect is kept, and a shadow takes precedence over embossing and engraving.
        run.Effects = e.Format[CharAttr::Shadow] == 1                                         ? 1
                      : (e.Format[CharAttr::Emboss] == 1 || e.Format[CharAttr::Engrave] == 1) ? 2
                                                                                              : 0;
        run.VerticalPosition = e.Format[CharAttr::VerticalPosition];
        run.Raise = raise;
        run.First = from;
        run.Last = to;
        Underlines.push_back(run);
    }
}

// Cuts the run's characters (from line position `first`) into pieces of one embedding level; the
// characters of a right-to-left piece are put in the order they are seen, brackets mirrored.
void TLinePainter::SplitIntoVisualPieces(int32_t first, std::u16string& text, std::vector<int32_t>& advances,
                                         std::vector<uint8_t>& reduced,
                                         std::vector<TVisualPiece>& pieces) const
{
    for (size_t a = 0; a < text.size();) {
        // Levels is indexed by line position while text is indexed from the start of the run,
        // hence the offset.
        const uint8_t level = Levels[size_t(first) + a];
        size_t b = a + 1;
        while (b < text.size() && Levels[size_t(first) + b] == level)
            ++b;
        // The piece starts at its leftmost character, which in a right-to-left piece is the last
        // one in reading order.
        int32_t pieceLeft = INT32_MAX;
        for (size_t i = a; i < b; ++i)
            pieceLeft = std::min(pieceLeft, VisualLeft[size_t(first) + i]);
        if (level % 2) {
            // The three lists are turned round together: units with advances 5, 6, 7 become the
            // same units in reverse with 7, 6, 5. Drawing then goes from left to right as for any
            // other piece.
            std::reverse(text.begin() + std::ptrdiff_t(a), text.begin() + std::ptrdiff_t(b));
            std::reverse(advances.begin() + std::ptrdiff_t(a), advances.begin() + std::ptrdiff_t(b));
            std::reverse(reduced.begin() + std::ptrdiff_t(a), reduced.begin() + std::ptrdiff_t(b));
            for (size_t i = a; i < b; ++i) {
                // A surrogate pair keeps its order; its advance stays on its first unit.
                if (i + 1 < b && host::IsLowSurrogate(text[i]) && host::IsHighSurrogate(text[i + 1])) {
                    std::swap(text[i], text[i + 1]);
                    std::swap(advances[i], advances[i + 1]);
                    // Steps over the second half, which would otherwise be examined alone; a pair
                    // is not mirrored.
                    ++i;
                    continue;
                }
                const char32_t mirrored = host::MirroredChar(text[i]);
                // The text holds single UTF-16 units here, so a mirror image beyond that range
                // cannot be stored in place.
                if (mirrored <= 0xFFFF)
                    text[i] = char16_t(mirrored);
            }
        }
        pieces.push_back({a, b, X + pieceLeft});
        a = b;
    }
}

// Draws one character that stands for a code. With `asText` it takes the run's text colour, as
// something that belongs to the text; otherwise it takes the colour of formatting marks.
void TLinePainter::DrawMarkGlyph(const TElement& e, int32_t position, char16_t glyph, bool asText)
{
    if (!(Pass & PaintPass::Text))
        return;
    TCharFormat format = e.Format;
    TFontManager* manager = TFontManager::Instance();
    if (!manager)
        return;
    TSharedFont* font = manager->SelectSharedFont(
        format, Doc.View().FontHeightToPixels(format[CharAttr::Size]), false, nullptr);
    // A font without the glyph, or a symbol font, where the same code may show another picture, is
    // replaced by the default one at the run's size.
    if (!font || !font->HasGlyph(glyph) || font->IsSymbol()) {
        DefaultCharFormatWithFont(format);
        format[CharAttr::Size] = e.Format[CharAttr::Size];
        font = manager->SelectSharedFont(format, Doc.View().FontHeightToPixels(format[CharAttr::Size]), false,
                                         nullptr);
    }
    if (!font)
        return;
    DC.SelectFont(&font->Font());
    DC.SetBkMode(host::TBkMode::Transparent);
    const host::TColorRef color =
        asText   ? TextColor(e.Format)
        : Dimmed ? ColorManager().AdaptToPageColor(LightGrey)
                 : ColorManager().ActivePalette().Color(ColorEntry::FormattingMarks) & 0xFFFFFF;
    DC.SetTextColor(color);
    const uint32_t oldAlign = DC.SetTextAlign(host::textalign::Left | host::textalign::Baseline);
    const char16_t text[1] = {glyph};
    // Uses the visual edge, so marks in right-to-left text stand where their character is seen.
    DC.ExtTextOut(LeftOf(position), Baseline, 0, nullptr, std::u16string_view(text, 1), nullptr);
    DC.SetTextAlign(oldAlign);
}

// Draws the label centred with `lines` rules on either side, solid or dotted. All of it, the label
// included, belongs to the pass under the text.
void TLinePainter::DrawBreakMark(int32_t position, std::u16string_view label, int lines, bool solid)
{
    if (!(Pass & PaintPass::Under))
        return;
    TFontManager* manager = TFontManager::Instance();
    if (!manager)
        return;
    TCharFormat format;
    DefaultCharFormatWithFont(format);
    format[CharAttr::Size] = 16;
    TSharedFont* font = manager->SelectSharedFont(format, Doc.View().FontHeightToPixels(16), false, nullptr);
    if (!font)
        return;
    DC.SelectFont(&font->Font());
    const int32_t labelWidth = DC.TextExtent(label).Cx;
    const int32_t left = XAt(position);
    // The mark may reach past its position to make room. With a position 10 pixels wide and a
    // label of 80 it becomes 110 wide, and the label starts 15 pixels in.
    const int32_t width = std::max(XAt(position + 1) - left, labelWidth + 30);
    const int32_t labelLeft = left + (width - labelWidth) / 2;
    const host::TColorRef color =
        Dimmed ? LightGrey : ColorManager().ActivePalette().Color(ColorEntry::FormattingMarks) & 0xFFFFFF;
    const int32_t middle = Baseline - font->Ascent() / 3;
    DC.SetBkMode(host::TBkMode::Transparent);
    DC.SetTextColor(color);
    const uint32_t oldAlign = DC.SetTextAlign(host::textalign::Left | host::textalign::Baseline);
    DC.ExtTextOut(labelLeft, Baseline, 0, nullptr, label, nullptr);
    DC.SetTextAlign(oldAlign);
    for (int i = 0; i < lines; ++i) {
        // A pair of rules lies one pixel above and one below the middle, a single one on it.
        const int32_t y = middle + (lines == 2 ? (i == 0 ? -1 : 1) : 0);
        if (solid) {
            Fill({left, y, labelLeft - 2, y + 1}, color);
            Fill({labelLeft + labelWidth + 2, y, left + width, y + 1}, color);
        } else {
            graphics::DottedLineH(DC, left, labelLeft - 3, y, color);
            graphics::DottedLineH(DC, labelLeft + labelWidth + 2, left + width - 1, y, color);
        }
    }
}

void TLinePainter::DrawTab(const TElement& e, int32_t position)
{
    const int32_t left = XAt(position);
    const int32_t right = XAt(position + 1);
    uint8_t leader = 0;
    TabKind kind = TabKind::Left;
    // Tabs are stored with offsets in the paragraph. One without an entry is drawn as a left tab
    // without a leader.
    for (const TLineTab& tab : Line.Tabs)
        if (tab.Position == Line.First + position) {
            leader = tab.Leader;
            kind = tab.Kind;
        }
    if ((Pass & PaintPass::Text) && leader >= 1 && leader <= 3 && right > left) {
        TFontManager* manager = TFontManager::Instance();
        TCharFormat format = e.Format;
        TSharedFont* font =
            manager ? manager->SelectSharedFont(format, Doc.View().FontHeightToPixels(format[CharAttr::Size]),
                                                false, nullptr)
                    : nullptr;
        if (font) {
            const char16_t glyph = leader == 1 ? u'.' : leader == 2 ? u'-' : u'_';
            DC.SelectFont(&font->Font());
            const int32_t advance = std::max(1, DC.CharAdvance(glyph));
            int32_t n = (right - left) / advance;
            // Underscores are set closer than their width so that they run into one line. For a
            // tab of 100 pixels and an advance of 10, 10 glyphs become 12, set 8 apart and
            // covering 96.
            if (leader == 3)
                n += n / 5;
            if (n > 0) {
                std::u16string text(size_t(n), glyph);
                std::vector<int32_t> advances(size_t(n), leader == 3 ? (right - left) / n : advance);
                const int32_t used = advances[0] * n;
                // The glyphs seldom fill the tab exactly. What remains is split between both sides
                // for a centred tab and left at the start for the others, so the leader ends where
                // the next text begins.
                const int32_t start =
                    kind == TabKind::Center ? left + (right - left - used) / 2 : right - used;
                // The clip keeps overlapping glyphs inside the tab; restoring the state drops it
                // again together with the alignment set for the leader.
                const int32_t saved = DC.SaveState();
                DC.IntersectClipRect({left, Y, right, Y + Height});
                DC.SetBkMode(host::TBkMode::Transparent);
                DC.SetTextColor(TextColor(e.Format));
                DC.SetTextAlign(host::textalign::Left | host::textalign::Baseline);
                DC.ExtTextOut(start, Baseline, 0, nullptr, text, advances.data());
                DC.RestoreState(saved);
            }
        }
    }
    if ((Pass & PaintPass::Under) && MarksVisible && right > left) {
        // An arrow centred in the tab: a stem and a head of shrinking bars.
        const int32_t u = std::max(1, Doc.View().ScaleByZoom(1));
        const int32_t middle = Baseline - LinePixelsFromUnits(Line.TextAscent) / 3;
        // The arrow is ten units long, or as long as a narrower tab allows.
        const int32_t length = std::min(right - left, 6 * u + 4 * u);
        const int32_t x0 = left + (right - left - length) / 2;
        const host::TColorRef color =
            Dimmed ? LightGrey : ColorManager().ActivePalette().Color(ColorEntry::FormattingMarks) & 0xFFFFFF;
        Fill({x0, middle, x0 + length - 2 * u, middle + u}, color);
        // Three bars side by side form the head. With u at 1 they are 7, 5 and 3 pixels high, and
        // the first one overlaps the end of the stem.
        for (int32_t i = 0; i < 3; ++i)
            Fill({x0 + length - (3 - i) * u, middle - (3 - i) * u / 1, x0 + length - (2 - i) * u,
                  middle + (3 - i) * u + u},
                 color);
    }
}

void TLinePainter::DrawShape(const TElement& e, int32_t position)
{
    if (!(Pass & PaintPass::Under))
        return;
    // The code holds only a handle; if no shape answers to it, its place stays empty.
    TShape* shape = TShape::FromHandle(TShapeHandle(uint32_t(e.Value)));
    if (!shape)
        return;
    int32_t h = 100, v = 100;
    shape->GetScale(h, v);
    // The scale is a percentage of the natural size, so 1440 twips at 50 become 720 before the
    // conversion to pixels.
    const int32_t width = Doc.View().TwipsToPixelsX(host::MulDiv(shape->Props().NaturalWidth, h, 100));
    const int32_t height = Doc.View().TwipsToPixelsY(host::MulDiv(shape->Props().NaturalHeight, v, 100));
    // A picture in the text stands on the baseline like a letter and is raised in the same way.
    int32_t bottom = Baseline;
    const int32_t raise = e.Format[CharAttr::Raise];
    if (raise != 0 && raise != Unset)
        bottom -= Doc.View().TwipsToPixelsY(raise * 20);
    TShapePaint paint;
    paint.DC = &DC;
    paint.Rect = {LeftOf(position), bottom - height, LeftOf(position) + width, bottom};
    // Bit 1 is set when the line holds a selected object, bit 2 when the paragraph is dimmed.
    paint.Flags = (Line.HoldsSelectedObject() ? 1u : 0u) | (Dimmed ? 2u : 0u);
    paint.Color = 0xFF000000;
    PaintShapePicture(*shape, paint);
}

void TLinePainter::PaintElements(const std::vector<TElement>& elements)
{
    // Only the last run with text is told that it ends the line, so an automatic hyphen is drawn
    // once.
    int32_t lastTextElement = -1;
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].Kind == TElementKind::Text && elements[i].Count > 0)
            lastTextElement = int32_t(i);
    const bool spacesAsMarks = MarksVisible && PaintSettings().DottedSpaces;
    for (size_t i = 0; i < elements.size(); ++i) {
        const TElement& e = elements[i];
        switch (e.Kind) {
        case TElementKind::Text: {
            if (!spacesAsMarks) {
                DrawRun(e, e.First, e.Count, int32_t(i) == lastTextElement);
                break;
            }
            // Spaces end the run and are drawn alone as their mark.
            int32_t start = e.First;
            // For "ab cd" this draws "ab", the dot at position 2, and leaves "cd" to the call
            // after the loop.
            for (int32_t p = e.First; p < e.First + e.Count; ++p) {
                if (Text[Line.First + p] != u' ')
                    continue;
                DrawRun(e, start, p - start, false);
                DrawMarkGlyph(e, p, u'\u00B7');
                start = p + 1;
            }
            // Nothing may be left after a final space; the call is still needed for the hyphen at
            // the line's end.
            DrawRun(e, start, e.First + e.Count - start, int32_t(i) == lastTextElement);
            break;
        }
        case TElementKind::Special:
            switch (e.Value) {
            case SpecialChar::ParagraphEnd:
                if (MarksVisible && !Paint.Printing)
                    DrawMarkGlyph(e, e.First, u'\u00B6');
                break;
            case SpecialChar::ColumnBreak:
                if (MarksVisible)
                    DrawBreakMark(e.First, BreakMarkLabel(-2), 1, false);
                break;
            case SpecialChar::PageBreak:
                if (MarksVisible)
                    DrawBreakMark(e.First, BreakMarkLabel(-1), 1, true);
                break;
            case SpecialChar::LineBreak:
                if (MarksVisible && (Pass & PaintPass::Under)) {
                    const int32_t u = std::max(1, Doc.View().ScaleByZoom(1));
                    const int32_t x0 = XAt(e.First) + u;
                    const int32_t middle = Baseline - LinePixelsFromUnits(Line.TextAscent) / 2;
                    const host::TColorRef c =
                        ColorManager().ActivePalette().Color(ColorEntry::FormattingMarks) & 0xFFFFFF;
                    Fill({x0 + 5 * u, middle - 4 * u, x0 + 6 * u, middle + 5 * u}, c); // stem, 9u high
                    Fill({x0 + 3 * u, middle + 4 * u, x0 + 6 * u, middle + 5 * u}, c); // arm, 3u
                    Fill({x0 + u, middle + 2 * u, x0 + 2 * u, middle + 7 * u}, c);     // bar, 5u
                    Fill({x0, middle + 3 * u, x0 + 4 * u, middle + 6 * u - 2 * u}, c); // head, 4u
                }
                break;
            case SpecialChar::Tab:
                DrawTab(e, e.First);
                break;
            case SpecialChar::AutoNoteNumber: {
                const host::TMemory& content = Par.Content();
                // The stream holds just a code for the note's number. The mark is found by its
                // place in the stream, and a missing or empty number shows as a question mark.
                const TField* mark = NoteMarkAt(Doc, Par.GetIndex(), content.Data(), content.Size(),
                                                Par.StreamOffsetOf(Line.First + e.First));
                DrawRun(e, e.First, 1, false,
                        mark && !mark->NumberText.empty() ? std::u16string_view(mark->NumberText) : u"?");
                break;
            }
            case SpecialChar::NoBreakSpace:
                if (MarksVisible)
                    DrawMarkGlyph(e, e.First, u'\u00B0');
                break;
            case SpecialChar::NoBreakHyphen:
                // Unlike the other codes, this one is a visible character, so it is drawn without
                // marks as well, and then in the text's colour.
                DrawMarkGlyph(e, e.First, u'-', !MarksVisible);
                break;
            case SpecialChar::OptionalHyphen:
                // The fitted position has a width only where the hyphen is really shown; elsewhere
                // it is zero and no hyphen is drawn.
                if (XAt(e.First + 1) > XAt(e.First))
                    DrawMarkGlyph(e, e.First, u'-', true);
                if (MarksVisible && (Pass & PaintPass::Over)) {
                    const int32_t u = std::max(1, Doc.View().ScaleByZoom(1));
                    const int32_t textHeight = LinePixelsFromUnits(Line.TextAscent);
                    const int32_t cx = (XAt(e.First) + XAt(e.First + 1)) / 2;
                    const int32_t top = Baseline - textHeight + 2 * u;
                    const int32_t bottom = Baseline - 2 * u;
                    const host::TColorRef c =
                        ColorManager().ActivePalette().Color(ColorEntry::FormattingMarks) & 0xFFFFFF;
                    // A stem with a hook to the right at its top and one to the left at its foot,
                    // centred on the position and drawn over the text because the position may
                    // have no width.
                    Fill({cx, top, cx + u, bottom}, c);
                    Fill({cx, top, cx + 3 * u, top + u}, c);
                    Fill({cx - 2 * u, bottom - u, cx + u, bottom}, c);
                }
                break;
            default:
                break;
            }
            break;
        case TElementKind::SectionEnd:
            if (MarksVisible) {
                const TSection* section = TSection::FromHandle(TSectionHandle(uint32_t(e.Value)));
                // Without a section the kind is taken as 1, which BreakMarkLabel names as a break
                // to the next page.
                const int32_t kind = section ? int32_t(section->Format.BreakKind) : 1;
                DrawBreakMark(e.First, BreakMarkLabel(kind), 2, false);
            }
            break;
        case TElementKind::CellEnd:
        case TElementKind::RowEnd:
            if (MarksVisible && !Paint.Printing)
                DrawMarkGlyph(e, e.First, u'\u00A4');
            break;
        case TElementKind::Shape:
            DrawShape(e, e.First);
            break;
        case TElementKind::ObjectOpen:
        case TElementKind::ObjectClose:
            // These codes draw nothing here; PaintUnder uses them to find the extent of fields.
            break;
        }
    }
}

// Dash patterns: lengths of on and off stretches, repeated.
struct TDashPattern {
    // Stretches with an even index are drawn and those with an odd one left open, so Count has to
    // be even for the pattern to repeat correctly.
    int32_t Lengths[6];
    int32_t Count;
};

void TLinePainter::DrawUnderline(const TUnderlineRun& run)
{
    // Distances and thicknesses are fractions of the ascent, so the line grows with the text; at
    // least 1 keeps them usable for tiny fonts.
    const int32_t a = std::max(1, run.Ascent);
    // Takes thousandths and rounds down: with an ascent of 50, pct(70) is 3. Callers add their own
    // lower limit where 0 would make the line vanish.
    auto pct = [&](int32_t tenths) {
        return a * tenths / 1000;
    };
    // The heavy kinds are drawn thicker than their plain partners and start nearer to the
    // baseline.
    const bool heavy = run.Kind == 20 || run.Kind == 23 || run.Kind == 55 || run.Kind == 25 ||
                       run.Kind == 26 || run.Kind == 27;
    int32_t y = run.Baseline;
    int32_t lift = 0;
    // The effects draw a second copy lower down, so the whole underline is lifted a little first.
    if (run.Effects == 1)
        lift = pct(40);
    else if (run.Effects == 2)
        lift = pct(20);
    y -= lift;
    auto solid = [&](int32_t top, int32_t thickness, host::TColorRef color) {
        Fill({run.Left, top, run.Right, top + thickness}, color);
    };
    auto pattern = [&](int32_t top, int32_t thickness, const TDashPattern& p, host::TColorRef color) {
        int32_t period = 0;
        for (int32_t i = 0; i < p.Count; ++i)
            period += p.Lengths[i];
        // A pattern without length would never move on.
        if (period <= 0)
            return;
        // The pattern is anchored at the page's left edge so that runs line up.
        int32_t x = run.Left;
        while (x < run.Right) {
            // The second remainder keeps the phase positive when x lies left of the origin. With
            // lengths 7 and 3 and x 8 pixels past the origin, the phase is 8, which is 1 pixel
            // into the gap, so the gap ends 2 pixels further on.
            int32_t phase = ((x - Paint.PatternOrigin) % period + period) % period;
            int32_t i = 0;
            while (phase >= p.Lengths[i]) {
                phase -= p.Lengths[i];
                ++i;
            }
            const int32_t stretch = std::min(run.Right, x + p.Lengths[i] - phase);
            if (i % 2 == 0)
                Fill({x, top, stretch, top + thickness}, color);
            x = stretch;
        }
    };
    auto draw = [&](int32_t dy, host::TColorRef color) {
        const int32_t k = run.Kind;
        if (k == 1 || k == 2) {
            solid(y + dy + std::max(1, pct(120)), std::max(1, pct(run.Bold ? 110 : 70)), color);
        } else if (k == 3) {
            const int32_t t = std::max(1, run.Bold ? pct(53) : pct(33));
            const int32_t top = y + dy + std::max(1, pct(68));
            solid(top, t, color);
            solid(top + std::max(2, pct(run.Bold ? 163 : 155)), t, color);
        } else if (k == 6) {
            solid(y + dy + std::max(1, pct(70)), std::max(2, pct(120)), color);
        } else if (k == 11 || k == 27 || k == 43) {
            const int32_t pen = std::max(1, k == 43 ? pct(40) : pct(60));
            int32_t period = std::max(4, pct(k == 43 ? 200 : 180));
            // Made even so that both halves of a wave have the same number of pixels: 9 becomes
            // 10.
            period += period % 2;
            int32_t amplitude = std::max(1, pct(k == 27 ? 50 : 30) + (run.Bold ? pct(10) : 0));
            if (k == 27)
                amplitude = std::max(2, amplitude);
            const int32_t top = y + dy + std::max(1, pct(k == 43 ? 100 : 120));
            graphics::DrawWavyLine(DC, run.Left, run.Right - 1, top, Paint.PatternOrigin, period, amplitude,
                                   pen, color);
            if (k == 43)
                graphics::DrawWavyLine(DC, run.Left, run.Right - 1, top + std::max(2, pct(100)),
                                       Paint.PatternOrigin, period, amplitude, pen, color);
        } else {
            const int32_t top = y + dy + std::max(1, heavy ? pct(80) : pct(120));
            const int32_t thickness = std::max(1, heavy ? pct(110) : pct(70)) + (run.Bold ? 2 : 0);
            const int32_t A = std::max(2, pct(40));
            // The remaining kinds are broken lines. The starting pattern of equal short stretches
            // gives dots and stands for every kind not named below.
            TDashPattern p{{A, A}, 2};
            if (k == 7 || k == 23)
                p = {{std::max(7, pct(600)), std::max(2, pct(150))}, 2};
            else if (k == 39 || k == 55)
                p = {{std::max(18, pct(1300)), std::max(5, pct(350))}, 2};
            else if (k == 9 || k == 25) {
                const int32_t B = std::max(2, pct(120));
                // One dash and one dot, each followed by a gap. At an ascent of 50 the stretches
                // are 30, 6, 6 and 6 pixels.
                p = {{std::max(7, pct(600)), B, B, B}, 4};
            } else if (k == 10 || k == 26) {
                const int32_t B = std::max(2, pct(120));
                // The same with a second dot and its gap.
                p = {{std::max(7, pct(600)), B, B, B, B, B}, 6};
            }
            pattern(top, thickness, p, color);
        }
    };
    if (run.Effects == 1) {
        // The grey copy goes first, so that the coloured line covers it where the two overlap.
        draw(std::max(1, (run.Ascent + run.Descent) * 4 / 100), LightGrey);
        draw(0, run.Color);
    } else if (run.Effects == 2) {
        draw(0, 0x808080);
        draw(std::max(1, (run.Ascent + run.Descent) * 2 / 100), run.Color);
    } else {
        draw(0, run.Color);
    }
}

void TLinePainter::DrawUnderlines()
{
    // Runs that continue each other with the same look are drawn as one.
    std::vector<TUnderlineRun> joined;
    for (const TUnderlineRun& r : Underlines) {
        if (!joined.empty()) {
            TUnderlineRun& last = joined.back();
            // Edges must meet exactly and the look must agree. Joining keeps a line even across
            // changes of font that would otherwise alter its thickness or depth from run to run.
            if (last.Right == r.Left && last.Kind == r.Kind && last.Color == r.Color &&
                last.Effects == r.Effects && last.VerticalPosition == r.VerticalPosition &&
                last.Raise == r.Raise) {
                last.Right = r.Right;
                last.Last = r.Last;
                // The joined line is measured by its tallest run, whose descent goes with it.
                if (r.Ascent > last.Ascent) {
                    last.Ascent = r.Ascent;
                    last.Descent = r.Descent;
                }
                // The lower baseline wins, so the line does not cut into the run that sits deeper.
                last.Baseline = std::max(last.Baseline, r.Baseline);
                continue;
            }
        }
        joined.push_back(r);
    }
    for (const TUnderlineRun& r : joined) {
        if (r.Kind != 2) {
            DrawUnderline(r);
            continue;
        }
        // Words only: a single underline under each stretch of non-space characters.
        int32_t p = r.First;
        while (p < r.Last) {
            // Characters below 12 are codes and separate words as spaces do.
            while (p < r.Last && (Text[Line.First + p] == u' ' || Text[Line.First + p] < 12))
                ++p;
            int32_t q = p;
            while (q < r.Last && Text[Line.First + q] != u' ' && Text[Line.First + q] >= 12)
                ++q;
            if (q > p) {
                TUnderlineRun word = r;
                // For "one two" this gives two lines of kind 1, over positions 0 to 3 and 4 to 7,
                // with the edges read from the line's positions.
                word.Kind = 1;
                word.Left = XAt(p);
                word.Right = XAt(q);
                DrawUnderline(word);
            }
            p = q;
        }
    }
}

// Spelling waves are screen feedback: written into the service bitmap's pixels, never drawn on a
// device (previews, printing, PDF).
void TLinePainter::DrawSpellingWaves()
{
    if (!PaintSettings().SpellingWaves || Paint.Direct || Paint.Printing || !Paint.Bitmap || Dimmed ||
        Doc.View().IsPrintPreview())
        return;
    const int32_t lineStart = Line.First;
    // Painting may be what first asks for the check, so only text that comes to be shown is
    // checked here, one line at a time.
    if (!Par.IsSpellChecked(lineStart, lineStart + Line.Count))
        layout::Services().Spelling().CheckRange(Doc, Par.GetIndex(), lineStart, lineStart + Line.Count);
    if (Par.SpellMarks().empty())
        return;
    // Marks made under another generation of the checker are out of date and are not shown.
    if (Par.SpellGeneration() != model::Services().Spellcheck().Generation())
        return;
    const int32_t lineEnd = Line.First + Line.Count;
    for (const TSpellMark& mark : Par.SpellMarks()) {
        if (mark.Kind == 0x800000)
            continue;
        // A mark can reach over several lines, and each draws its share. On a line from 40 to 70,
        // a mark from 65 to 80 covers the line positions 25 to 30.
        const int32_t from = std::max(mark.Start, Line.First);
        const int32_t to = std::min(mark.End, lineEnd);
        if (from >= to)
            continue;
        const int32_t left = XAt(from - Line.First);
        const int32_t right = XAt(to - Line.First);
        if (right <= left)
            continue;
        // The low 24 bits of a mark's kind serve as its colour; 0 names none and gives the
        // standard one.
        const host::TColorRef named = host::TColorRef(mark.Kind) & 0xFFFFFF;
        const host::TColorRef color =
            graphics::EnsureTextContrast(named ? named : TSpellingWave::Color, Background);
        // The amplitude is added because the height given is the middle of the wave, whose top row
        // then lies 2 pixels below the baseline. X as the origin keeps the waves of a line in
        // step.
        Paint.Bitmap->WaveLine(left, right - 1, Baseline + TSpellingWave::Offset + TSpellingWave::Amplitude,
                               X, TSpellingWave::Period, TSpellingWave::Amplitude, TSpellingWave::Rows,
                               color);
    }
}

// An unset style counts as no border, just as the explicit "none" does.
bool IsDrawnBorder(const TBorder& b)
{
    return b.Style != NoBorderStyle && b.Style != Unset && b.Style != 0;
}

static bool HasBorderSet(const TParFormat& pf)
{
    // Has to be tested before BorderSetAt is asked, since neither value names a set.
    return pf.BorderSet != 0 && pf.BorderSet != UnsetWord;
}

host::TRect TLinePainter::ParagraphArea() const
{
    const TParFormat& pf = Par.Format();
    // The width comes from the box, so without one the area is empty and callers have to cope with
    // that.
    if (!Line.Box)
        return {};
    const TBox* box = TBox::From(Line.Box);
    int32_t outerLeft = 0, outerRight = 0;
    if (HasBorderSet(pf)) {
        const TBorderSet& set = BorderSetAt(pf.BorderSet);
        auto outer = [&](const TBorder& b) {
            // A side border lies outside the text, separated by its spacing: 3 pixels of border
            // and 4 of spacing widen the area by 7. An undrawn border adds nothing, not even its
            // spacing.
            return IsDrawnBorder(b) ? std::max(1, Doc.View().TwipsToPixelsY(b.Width)) +
                                          Doc.View().TwipsToPixelsX(b.Spacing)
                                    : 0;
        };
        outerLeft = outer(set.Left);
        outerRight = outer(set.Right);
    }
    const int32_t inner =
        box->PixelBounds.Right - box->PixelBounds.Left - box->PixelPadding.Left - box->PixelPadding.Right;
    // A hanging first line pulls the edge out for all lines: a left indent of 720 twips with a
    // first indent of -360 starts the area at 360.
    const int32_t left =
        X + Doc.View().TwipsToPixelsX(pf.LeftIndent + std::min<int32_t>(0, pf.FirstIndent)) - outerLeft;
    const int32_t right = X + inner - Doc.View().TwipsToPixelsX(pf.RightIndent) + outerRight;
    int32_t top = Y;
    int32_t bottom = Y + Height;
    if (Line.LineIndex == 0 && pf.SpaceBefore > 0)
        top += Doc.View().TwipsToPixelsY(pf.SpaceBefore);
    // The last line is recognised by reaching the paragraph's end.
    if (Line.First + Line.Count >= Par.Length() && pf.SpaceAfter > 0)
        bottom -= Doc.View().TwipsToPixelsY(pf.SpaceAfter);
    // Indents or spacing larger than the room give an empty rectangle, not an inverted one.
    return {left, top, std::max(left, right), std::max(top, bottom)};
}

// Paragraph borders: the top (or between) border on the paragraph's first line, the bottom one
// on the last line of its group, the left and right ones along every line.
void TLinePainter::DrawBorders()
{
    const TParFormat& pf = Par.Format();
    // A list label carries the text's format while it is painted and would otherwise draw the same
    // borders a second time.
    if (!HasBorderSet(pf) || Par.HasFlag(ParFlag::ListLabel) || !Line.Box)
        return;
    const TBorderSet& set = BorderSetAt(pf.BorderSet);
    auto width = [&](const TBorder& b) {
        return IsDrawnBorder(b) ? std::max(1, Doc.View().TwipsToPixelsY(b.Width)) : 0;
    };
    auto color = [&](const TBorder& b) {
        if (Dimmed)
            return LightGrey;
        return b.Color == AutoColor || b.Color == Unset ? TextColor(DefaultCharFormatRef())
                                                        : host::TColorRef(b.Color) & 0xFFFFFF;
    };
    // The same area that the shading fills, so the borders lie along the edge of the shading.
    const host::TRect area = ParagraphArea();
    const int32_t left = area.Left, right = area.Right, top = area.Top, bottom = area.Bottom;
    const int32_t index = Par.GetIndex();
    const bool firstLine = Line.LineIndex == 0;
    const bool lastLine = Line.First + Line.Count >= Par.Length();
    if (firstLine) {
        // Paragraphs in a row can form one bordered group. Its first paragraph has the top border,
        // and each later one draws the border between paragraphs in its place.
        const bool groupStart = model::Services().Editing().IsFirstOfBorderGroup(Doc, index);
        const TBorder& edge = groupStart ? set.Top : set.Between;
        if (const int32_t t = width(edge); t > 0)
            Fill({left, top, right, top + t}, color(edge));
    }
    if (lastLine) {
        // The bottom border closes the group, so it is drawn only when the next paragraph starts
        // another one or there is none.
        const bool groupEnd = index + 1 >= Doc.ParagraphCount() ||
                              model::Services().Editing().IsFirstOfBorderGroup(Doc, index + 1);
        if (const int32_t t = width(set.Bottom); groupEnd && t > 0)
            Fill({left, bottom - t, right, bottom}, color(set.Bottom));
    }
    if (const int32_t t = width(set.Left); t > 0)
        Fill({left, top, left + t, bottom}, color(set.Left));
    // Drawn inwards from the right edge, since the area already includes the border's width.
    if (const int32_t t = width(set.Right); t > 0)
        Fill({right - t, top, right, bottom}, color(set.Right));
}

} // namespace

std::u16string_view BreakMarkLabel(int32_t breakKind)
{
    switch (breakKind) {
    case -1:
        return u"Saut de page";
    case -2:
        return u"Saut de colonne";
    case 0:
        return u"Saut de section (Continu)";
    case 2:
        return u"Saut de section (Page paire)";
    case 3:
        return u"Saut de section (Page impaire)";
    // Covers kind 1 and any value not listed.
    default:
        return u"Saut de section (Page suivante)";
    }
}

void PaintShapePicture(TShape& shape, const TShapePaint& paint)
{
    try {
        // Only EAbort is swallowed; other exceptions go on to the caller.
        shape.PaintPicture(paint);
    } catch (const host::EAbort&) {
        // A picture that cannot be drawn (bad data found while decoding) leaves its place empty.
    }
}

void PaintFill(TDoc& doc, const host::TRect& rect, host::TColorRef color)
{
    TDocPaint& paint = DocPaint(doc);
    // Callers may pass rectangles that came out empty, such as the rules of a break mark without
    // room.
    if (rect.IsEmpty())
        return;
    // On screen the pixels go into the service bitmap, and the device context is the fallback when
    // there is none. The mask drops flag bits above the 24 bits of colour.
    if (!paint.Direct && paint.Bitmap)
        paint.Bitmap->FillRect(rect, color & 0xFFFFFF);
    else if (paint.DC)
        graphics::FillRectWithColor(*paint.DC, rect, color & 0xFFFFFF);
}

void PaintParagraph(TLine& line, host::TDeviceContext& dc, int32_t x, uint8_t passBits, int32_t y)
{
    if (!line.Paragraph || !line.Paragraph->Owner() || line.Count <= 0)
        return;
    TLinePainter p(line, dc, x, passBits, y);
    p.Height = line.PixelHeight();
    // Height and Xs have to be filled first, as nearly every method reads positions or the line's
    // bottom.
    LineZoomedXs(line, p.Xs);
    if (p.Paint.Invalid && !p.Paint.Direct) {
        // The line is tested with 5 pixels to spare on each side. Outside the invalid region it is
        // skipped before its text is fetched; a direct paint is not tested.
        const host::TRect r{x + p.Xs.front() - 5, y - 5, x + std::max(p.Xs.back(), p.Xs.front()) + 5,
                            y + p.Height + 5};
        if (!p.Paint.Invalid->Intersects(r))
            return;
    }
    // Set only after the early returns, so that each path that sets it also reaches the line below
    // that clears it.
    line.Flags |= LineFlag::Painting;
    // Must live to the end of the function, because the painter keeps only a pointer to its data.
    const TParText text(*line.Paragraph);
    p.Text = text.Data();
    const TPaintSettings& settings = PaintSettings();
    p.MarksVisible = settings.ShowMarks && !p.Doc.View().IsPrintPreview() && !p.Paint.Printing;
    p.Dimmed = p.Doc.IsParagraphDimmed(line.Paragraph->GetIndex());
    p.Background = p.Paint.PageColor;
    if (line.Paragraph->Format().Background != AutoColor)
        p.Background = host::TColorRef(line.Paragraph->Format().Background) & 0xFFFFFF;
    // Needs the height; the visual order after it needs the text and the edges.
    p.ComputeBaseline();
    p.ComputeVisualOrder();
    const std::vector<TElement> elements = SplitLine(line);
    if (passBits & PaintPass::Under)
        p.PaintUnder(elements);
    // Runs for all passes, as the label's line is painted by a nested call with the same bits.
    p.PaintListLabel();
    p.PaintElements(elements);
    if (passBits & PaintPass::Over) {
        // Has to follow PaintElements, which collects the runs. The borders come last and so lie
        // over everything else on the line.
        p.DrawUnderlines();
        p.DrawSpellingWaves();
        p.DrawBorders();
    }
    line.Flags &= ~LineFlag::Painting;
}

} // namespace layout
