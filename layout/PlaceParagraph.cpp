// PlaceParagraph: the lines of one paragraph moved into a flow box, broken
// again only when spacing, notes, width or wrapping changed; floating shapes
// met on the way, footnote text beside its reference, widows and orphans.

#include "layout/Flow.h"

#include "host/base/Numeric.h"
#include "layout/FlowInternal.h"
#include "layout/LayoutInternal.h"
#include "layout/LineFitting.h"
#include "layout/ShapePlacement.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/Units.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace layout {

using namespace model;

namespace {

// Sentinel, not a distance: SpaceBefore and SpaceAfter are compared with it first, and a match is
// replaced by AutoSpaceTwips or by 0. Using it as a length would give a wrong gap.
constexpr int16_t AutoSpace = AutoParagraphSpacing;
constexpr int32_t AutoSpaceTwips = 280;
// Least width given to a lone section mark when PutLine hangs it on the end of the line before.
constexpr int32_t SectionMarkMinWidth = 150; // layout units

/// Bits of the placement's local state.
namespace PlaceFlag {
enum : uint16_t {
    // Set in Prepare and cleared once the first line has been finished. While it is set the box
    // may be forced to grow, outside a trial layout, because moving the line to another page would
    // gain nothing.
    AtTop = 0x1,
    // Once set it stays set for the whole call. A line may still go in after it is set (see
    // UsesSpaceAfter and footnotes at the top of a page), but it is the last one.
    Stop = 0x2,
    UsesSpaceAfter = 0x4,
    SectionMark = 0x8,
    // While set, Page holds a layout state saved before the paragraph's first line.
    // KeepLinesTogether must drop that state before the bit is cleared.
    ParagraphStart = 0x10,
    // Like ParagraphStart, but for the state saved before the last line but one. It is saved
    // later, so it lies above the other and has to be dropped first.
    Widow = 0x20,
    FreshlyBroken = 0x40,
    NotesCannotStart = 0x80,
    InTable = 0x100,
};
}

/// The lines of the paragraph being placed.
struct TLinePass {
    TPar& Par;
    int32_t Index;     ///< the paragraph's index
    int32_t Width;     ///< the width its lines are fitted to
    int32_t StartY;    ///< the box's fill height when it began
    int32_t First = 0; ///< the first line to place
    int32_t Last = 0;  ///< the last line to place
    int32_t Count = 0; ///< the paragraph's lines
    // Stays -1 until a line is finished in this call, so the orphan test "less than 1" covers both
    // no line and one line.
    int32_t LastPlaced = -1;
    // CheckLinesTo sets it to INT32_MAX after breaking again, which turns every later check of
    // this pass into a no-op.
    int32_t CheckedUpTo = 0; ///< lines before this one are right for the width
    bool Widow = false;
    bool KeepTogether = false;
};

/// One PlaceParagraph call.
class TPlacer {
public:
    // Doc and Page are dereferenced here without a test, so the caller must have checked both
    // pointers; PlaceParagraph does.
    TPlacer(TBox& box, TDocRange& range)
        : Box(box), Range(range), Doc(*box.Doc), Page(*box.Page), Entry(range),
          PageLayout(!Doc.View().IsDraftView()), Trial(Doc.GetStateFlag(TStateFlag::TrialLayout))
    {
    }

    uint32_t Run();

private:
    void Prepare();
    void AddExclusion(const host::TRect& r);
    /// One paragraph; false ends the paragraph loop.
    bool PlaceOne();
    /// True when the paragraph must start a new page.
    bool BreaksPageBefore(const TPar& k, int32_t index);
    /// A range ending inside the paragraph makes its last line end there.
    void EndLinesAtRangeEnd(TPar& k, int32_t index);
    /// Breaks the paragraph again when its spacing changed or it was never laid out; false when
    /// its drop cap cannot be placed.
    bool BreakIfChanged(TPar& k, int32_t before, int32_t after, int32_t width);
    /// Numbers the note references from line `first` on; true when a number changed.
    bool RenumberNotes(TPar& k, int32_t first);
    /// Refits kept lines up to `upTo` that no longer suit the width; true when it broke again.
    bool CheckLinesTo(TLinePass& pass, int32_t upTo);
    int32_t LastLineToPlace(const TLinePass& pass) const;
    void MovePastParagraph(TPar& k, int32_t index);
    /// Saves the layout states the widow, keep and note rules may return to; false ends the lines.
    bool SaveStatesBeforeLine(const TLinePass& pass, int32_t i, const TLine& line, bool hasReference,
                              bool& noteState);
    /// The line's bottom, growing the box when it may; false when the line does not go in.
    bool FitLineHeight(const TLinePass& pass, int32_t i, const TLine& line, bool noteState, int64_t& bottom);
    void PutLine(TLinePass& pass, int32_t i, TLine& line, int64_t bottom);
    /// Notes, the range and the breaks after a placed line; false ends the lines.
    bool FinishLine(TLinePass& pass, int32_t i, TLine& line, TField* reference, bool noteState);
    /// Widows, orphans and paragraphs kept together.
    void KeepLinesTogether(TLinePass& pass);
    void ComputeSpacing(TPar& k, int32_t index, int32_t prevVisible, int32_t& before, int32_t& after);
    bool HandleDropCap(TPar& k, int32_t width);
    /// The shapes anchored in the line; false when a new one was placed.
    bool PlaceAnchoredShapes(TPar& k, TLine& line, int32_t startY);
    void NumberLine(TPar& k, int32_t index, TLine& line);
    /// The footnotes of a line placed at `line`; false when the line goes on.
    bool PlaceFootnotes(TLine& line, TField* reference, bool noteState);

    TBox& Box;        ///< the box the paragraphs go into
    TDocRange& Range; ///< what is left to place; its start moves on
    TDoc& Doc;
    TPage& Page;
    // The range as it came in. Run compares it with Range at the end to tell whether anything was
    // placed.
    const TDocRange Entry;
    const bool PageLayout;
    // In a trial layout the box is not forced to grow for a line or a drop cap that does not fit.
    const bool Trial;
    uint16_t Flags = 0;    ///< PlaceFlag bits
    uint32_t Bits = 0;     ///< the FlowResult bits returned
    // Filled in only when the InTable bit is set; test that bit before reading it.
    TDocRange CellRange{}; ///< the cell being placed, in a table
    int32_t TextWidth = 0; ///< the box's text width for the range's last paragraph
    // Lowest bottom edge of the wrapped shapes in a table cell, in the cell's own coordinates. It
    // stays 0 outside tables, so Prepare then asks for no extra height.
    int32_t MaxShapeBottom = 0;
    // Null until there is something to wrap around. PlaceOne relies on that: without a record it
    // checks kept lines one by one, with one it breaks the paragraph again.
    std::unique_ptr<TWrapRecord> Wrap;
    bool LineNumbering = false;
    int32_t LineNumberStart = 1;
    uint8_t LineNumberRestart = 0;
    int32_t SectionFirst = 0;
};

} // namespace

// Creates the wrap record on the first exclusion, so the record exists exactly when at least one
// rectangle must be avoided.
void TPlacer::AddExclusion(const host::TRect& r)
{
    if (!Wrap)
        Wrap = std::make_unique<TWrapRecord>();
    Wrap->Exclusions.push_back(r);
}

// Widened by the wrap distances only, for the pieces of a wrap polygon.
static host::TRect WidenByDistances(const TShape& shape, host::TRect r)
{
    const TShapeProps& props = shape.Props();
    // Stored distances are divided by 635 before use: a left distance of 114300 moves the left
    // edge out by 180. Top and bottom are left as they are.
    r.Left = host::SaturatingAdd(r.Left, -props.GetProp(ShapeProp::WrapDistLeft) / 635);
    r.Right = host::SaturatingAdd(r.Right, props.GetProp(ShapeProp::WrapDistRight) / 635);
    return r;
}

// Moves all four edges by the same amounts, each stopping at the int32_t limits instead of
// overflowing. Near those limits the rectangle can therefore change its size.
static host::TRect Offset(host::TRect r, int32_t dx, int32_t dy)
{
    return host::TRect{host::SaturatingAdd(r.Left, dx), host::SaturatingAdd(r.Top, dy),
                       host::SaturatingAdd(r.Right, dx), host::SaturatingAdd(r.Bottom, dy)};
}

/// The first line from `from` on that starts at or after `offset` (the line count when none):
/// lines are in the order of their text.
static int32_t LineAtOrAfter(const TPar& paragraph, int32_t from, int32_t offset)
{
    int32_t low = from, high = paragraph.GetLineCount();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (paragraph.GetLine(middle)->First < offset)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

/// The first line from `from` on whose text reaches `offset`; the last line when none does.
static int32_t LineEndingAtOrAfter(const TPar& paragraph, int32_t from, int32_t offset)
{
    int32_t low = from, high = std::max(from, paragraph.GetLineCount() - 1);
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        const TLine* line = paragraph.GetLine(middle);
        if (line->First + line->Count < offset)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The shape belongs to the text of this box: in a table, anchored in the cell;
// otherwise anchored outside tables.
static bool BelongsToText(const TShape& shape, bool inTable, const TDocRange& cell)
{
    // A shape without an anchor paragraph belongs to no text and is neither wrapped around nor
    // kept clear of.
    const TPar* anchor = shape.AnchorParagraph();
    if (!anchor)
        return false;
    if (!inTable)
        return anchor->Format().InTable <= 0;
    // Both ends of the cell range are inclusive.
    const int32_t p = anchor->GetIndex();
    return p >= cell.Start.Paragraph && p <= cell.End.Paragraph;
}

// Runs once before any paragraph is placed: it sets the starting flags, the text width, the
// exclusions and the line numbering that PlaceOne reads. It may also set Stop, in which case Run
// places nothing.
void TPlacer::Prepare()
{
    if (Box.IsAtTopOfPage())
        Flags |= PlaceFlag::AtTop;
    // The range's first paragraph decides the table state, the cell and the section for the whole
    // call; they are not looked up again for later paragraphs.
    const int32_t start = Range.Start.Paragraph;
    if (Doc.IsInTable(start)) {
        Flags |= PlaceFlag::InTable;
        Doc.CellRange(start, CellRange);
    }
    TextWidth = Box.TextWidth(Range.End.Paragraph);
    const bool inTable = (Flags & PlaceFlag::InTable) != 0;

    // Boxes of other roles, such as footnotes, do not wrap around the page's shapes.
    if (!Page.Shapes.empty() && (Box.Role == BoxRole::Main || Box.Role == BoxRole::HeaderFooter)) {
        // The area to restack is found in two ways. Main text takes the story area among the
        // children of its enclosing column (the last match wins), and a header or footer climbs to
        // its ancestor directly below the page. Stacking has to come before the origin is
        // measured, because the shapes are shifted by that origin.
        TBox* area = nullptr;
        if (Box.Role == BoxRole::Main) {
            if (TBox* column = Box.EnclosingColumn())
                for (TBox* child : column->Children())
                    if (child->Role == BoxRole::Main && child->HasFlag(BoxFlag::StoryArea))
                        area = child;
        } else {
            for (TBox* b = &Box; b; b = b->Parent)
                if (b->Parent == &Page)
                    area = b;
        }
        if (area)
            area->StackStoryAreas();
        // The rectangle has no lower limit, because the box can still grow. A shape below its
        // present height must already count as an obstacle.
        const host::TRect box{0, 0, Box.Width(), INT32_MAX};
        const host::TPoint origin = Box.TwipsPointToAncestor(host::TPoint{}, &Page);
        for (TShape* shape : Page.Shapes) {
            if (!BelongsToText(*shape, inTable, CellRange))
                continue;
            const int32_t type = shape->GetWrapType();
            // Shapes of this type add no exclusion and do not count towards MaxShapeBottom. In a
            // table they still record the box that holds them.
            if (type == 3) {
                if (inTable)
                    shape->HoldingBox = &Box;
                continue;
            }
            host::TRect rect = shape->LaidOutRect;
            host::TRect bounds = shape->GetWrapBounds();
            // In a table the laid-out rectangle is already relative to the cell's box. Elsewhere
            // it is relative to the page and is shifted by the box's origin: with the origin at
            // 1440, a left edge of 2000 becomes 560.
            if (inTable) {
                shape->HoldingBox = &Box;
                MaxShapeBottom = std::max(MaxShapeBottom, rect.Bottom);
            } else {
                rect = Offset(rect, -origin.X, -origin.Y);
                bounds = Offset(bounds, -origin.X, -origin.Y);
            }
            // Two rectangles with different jobs: the one made from the wrap bounds decides
            // whether the shape touches this box at all, the one made from the laid-out rectangle
            // becomes the exclusion.
            const host::TRect wrapRect = shape->GetWrapRect(rect, Box.Width());
            const host::TRect wrapBounds = shape->GetWrapRect(bounds, Box.Width());
            if (!host::Overlaps(wrapBounds, box))
                continue;
            // Polygon pieces are relative to the shape and eight times coarser than the layout, so
            // a piece starting at 10 lies 80 from the shape's left edge. Each piece becomes an
            // exclusion of its own, which lets text run into the hollows of the outline.
            if ((type == 4 || type == 5) && shape->Props().HasWrapPolygon()) {
                for (const host::TRect& piece : shape->BuildWrapRegion()) {
                    host::TRect r{piece.Left * 8, piece.Top * 8, piece.Right * 8, piece.Bottom * 8};
                    r = Offset(r, rect.Left - Box.Padding.Left, rect.Top - Box.Padding.Top);
                    AddExclusion(WidenByDistances(*shape, r));
                }
            } else {
                // Exclusions are measured from inside the box's padding, as the text is, so the
                // padding is taken off.
                AddExclusion(Offset(wrapRect, -Box.Padding.Left, -Box.Padding.Top));
            }
        }
    }
    // Drop caps already standing in the box must go on pushing text aside. One made during this
    // call is added by HandleDropCap instead.
    for (TBox* child : Box.Children())
        if (child->HasFlag(BoxFlag::DropCap))
            AddExclusion(Offset(child->Bounds, -Box.Padding.Left, -Box.Padding.Top));

    if (PageLayout && Box.Role == BoxRole::Main) {
        const TSection* section = Doc.Sections().SectionOfParagraph(start);
        const TPageParams& params = section->PageParams;
        // A count of 0 or less switches line numbering off for the call.
        if (params.LineNumberCountBy > 0) {
            LineNumbering = true;
            LineNumberStart = params.LineNumberStart;
            LineNumberRestart = params.LineNumberRestart;
            SectionFirst = section->FirstParagraph;
        }
    }
    // A cell must be tall enough for the shapes laid out in it. If the parent refuses the growth,
    // Stop keeps Run from entering its loop, the range stays as it came, and the result is Full.
    if (Box.Height() < MaxShapeBottom && Box.Parent) {
        int32_t granted = 0;
        if (!Box.Parent->GrowChild(&Box, MaxShapeBottom - Box.Height(), (Flags & PlaceFlag::AtTop) != 0,
                                   granted) &&
            Box.Role != BoxRole::HeaderFooter)
            Flags |= PlaceFlag::Stop;
    }
}

// Two paragraphs that are in no list do not count as sharing one.
static bool SameList(const TPar& a, const TPar& b)
{
    const TListHandle list = ListOf(a.Format());
    return list != TListHandle::None && list == ListOf(b.Format());
}

// Works out the two distances without storing them; BreakIfChanged compares them with the applied
// values to decide whether the paragraph must be broken again. `prevVisible` is -1 when no visible
// paragraph comes before.
void TPlacer::ComputeSpacing(TPar& k, int32_t index, int32_t prevVisible, int32_t& before, int32_t& after)
{
    const bool inTable = (Flags & PlaceFlag::InTable) != 0;
    const TParFormat& format = k.Format();
    const TStory story = Doc.StoryOfParagraph(index);
    const int32_t storyFirst = Doc.FirstParagraphOfStory(story);
    const int32_t storyLast = Doc.LastParagraphOfStory(story);
    const bool firstOfStory = index == storyFirst;
    const bool lastOfStory = index >= storyLast;
    const TPar* prev = prevVisible >= 0 ? Doc.Paragraph(prevVisible) : nullptr;
    const TPar* next = !lastOfStory ? Doc.Paragraph(index + 1) : nullptr;
    const bool contextual = format.ContextualSpacing > 0;

    const int32_t sb = format.SpaceBefore;
    // Right after a table the space before applies in full: no collapsing with the previous
    // paragraph, no contextual spacing and no removal at the top of a page.
    if (sb == 0) {
        before = 0;
    } else if (!inTable && [&] {
                   const TLine* last = LastLineOfColumnStory(Box);
                   return last && last->Paragraph && last->Paragraph->Format().InTable > 0;
               }()) {
        before = sb == AutoSpace ? AutoSpaceTwips : sb;
    } else {
        int32_t v = 0;
        const bool cellFirst = inTable && index == CellRange.Start.Paragraph;
        // Contextual spacing drops the gap between paragraphs of the same style. It has no effect
        // at the start of a story or cell, or when there is no visible paragraph before.
        if (!contextual || firstOfStory || cellFirst || !prev || prev->Format().Style != format.Style) {
            if (sb == AutoSpace) {
                // Automatic space disappears when the box has no line yet or the paragraph belongs
                // to the same list as the one directly before, so list items stand close together.
                const bool sameList = index > 0 && SameList(*Doc.Paragraph(index - 1), k);
                v = (!Box.LastOwnLine() || sameList) ? 0 : AutoSpaceTwips;
            } else {
                v = sb;
            }
        }
        // Neighbouring spaces collapse to the larger one, since the earlier paragraph's space
        // after is already in place. After 200, a space before of 280 adds 80, and one of 120 adds
        // nothing. The draft views compare with the previous visible paragraph, page layout with
        // the last line in this box.
        if (!PageLayout) {
            if (!firstOfStory && !cellFirst && prev)
                v = std::max(0, v - prev->AppliedSpaceAfter);
        } else if (const TLine* last = Box.LastOwnLine()) {
            if (last->Paragraph)
                v = std::max(0, v - last->Paragraph->AppliedSpaceAfter);
        } else if ((Flags & PlaceFlag::AtTop) && !inTable && index > 0 && Box.Role == BoxRole::Main &&
                   format.PageBreakBefore <= 0) {
            // At the top of a page the space before is dropped, unless the previous paragraph
            // ended in a page break. A paragraph with its own page break before does not get this
            // far and keeps its space.
            const TLine* prevLast =
                prev && prev->GetLineCount() > 0 ? prev->GetLine(prev->GetLineCount() - 1) : nullptr;
            if (!prevLast || !prevLast->EndsWithPageBreak())
                v = 0;
        }
        before = v;
    }

    const int32_t sa = format.SpaceAfter;
    if (sa == 0) {
        after = 0;
    } else if (!inTable && !lastOfStory && Doc.IsInTable(index + 1)) {
        // Before a table the space after applies in full, whatever the contextual and list rules
        // would say.
        after = sa == AutoSpace ? AutoSpaceTwips : sa;
    } else {
        const bool cellLast = inTable && index == CellRange.End.Paragraph;
        // Mirror of the rule for the space before, looking at the next paragraph. Automatic space
        // after is also dropped at the end of a story or cell and between items of one list.
        if (!contextual || lastOfStory || cellLast || !next || next->Format().Style != format.Style) {
            if (sa == AutoSpace)
                after = (lastOfStory || cellLast || (next && SameList(k, *next))) ? 0 : AutoSpaceTwips;
            else
                after = sa;
        } else {
            after = 0;
        }
    }
}

bool TPlacer::HandleDropCap(TPar& k, int32_t width)
{
    if (k.GetLineCount() == 0)
        return true;
    TLine& first = *k.GetLine(0);
    // The sums are made in 64 bits so that a very tall line cannot overflow; the shortfall is
    // brought back to 32 bits by Saturate.
    const int64_t inner = Box.InnerHeight();
    const int64_t need = int64_t(Box.FillY) + first.Height;
    if (inner < need) {
        const bool force = ((Flags & PlaceFlag::AtTop) || Box.Role == BoxRole::HeaderFooter) && !Trial;
        int32_t granted = 0;
        if (!Box.Parent || !Box.Parent->GrowChild(&Box, host::Saturate(need - inner), force, granted))
            return false;
    }
    TBox* s = AcquireBox(&Box, TBoxKind::Plain);
    s->Flags = BoxFlag::Flow | BoxFlag::DropCap;
    s->Role = BoxRole::Main;
    Box.AppendChild(s);
    // The line is positioned relative to the letter's own box, so its top is 0 there.
    first.Top = 0;
    first.LineNumber = 0;
    PlaceLineInBox(first, *s);
    const int32_t letterWidth =
        model::PixelsToTwips(LineXAtPosition(first, first.Count)); // the x of the line's end
    int32_t distance = 0;
    uint8_t kind = 0;
    if (const TField* dropCap = Doc.Fields().GetDropCap(k.GetIndex()); dropCap && dropCap->DropCapData) {
        kind = dropCap->DropCapData->Kind;
        // Read as a signed 16-bit value, so a negative distance brings the text closer to the
        // letter.
        distance = int16_t(dropCap->DropCapData->Distance);
    }
    // The box starts 280 left of the letter, and an equal left padding puts the letter back at 0.
    // A letter 600 wide with distance 100 gives -280 to 700.
    s->Bounds = host::TRect{-280, Box.FillY, host::SaturatingAdd(letterWidth, distance),
                            host::SaturatingAdd(Box.FillY, first.Height)};
    s->Padding.Left = 280;
    const int32_t indent = k.Format().LeftIndent;
    // Kind 2 places the box so that its right edge meets the indent: with indent 0, -280 to 700
    // becomes -980 to 0, and the letter stands beside the text. Other kinds shift it by the
    // indent, and the text goes round it.
    const int32_t shift = kind == 2 ? indent - s->Bounds.Right : indent;
    s->Bounds.Left = host::SaturatingAdd(s->Bounds.Left, shift);
    s->Bounds.Right = host::SaturatingAdd(s->Bounds.Right, shift);
    // The letter may not start left of the column's left edge.
    if (TBox* column = Box.ColumnBox()) {
        const int64_t letterLeft = int64_t(s->Bounds.Left) + (PageLayout ? 280 : 0) + Box.Padding.Left +
                                   Box.TwipsPointToAncestor(host::TPoint{}, column).X;
        const int64_t columnLeft = column->Padding.Left;
        if (letterLeft < columnLeft) {
            const int32_t excess = host::Saturate(columnLeft - letterLeft);
            s->Bounds.Left = host::SaturatingAdd(s->Bounds.Left, excess);
            s->Bounds.Right = host::SaturatingAdd(s->Bounds.Right, excess);
        }
    }
    // Order matters: the exclusion is taken before the padding is added, because exclusions are
    // measured from inside the padding and box bounds from the box's edge. This call also
    // guarantees that Wrap exists for the lines below.
    AddExclusion(s->Bounds);
    s->Bounds.Left = host::SaturatingAdd(s->Bounds.Left, Box.Padding.Left);
    s->Bounds.Right = host::SaturatingAdd(s->Bounds.Right, Box.Padding.Left);
    Wrap->Y = Box.FillY;
    BreakParagraphIntoLines(k, 1, width, Wrap.get());
    return true;
}

// Places those shapes anchored in this line that are not yet on the page. Each new one normally
// ends the paragraph, because text already set did not know about it; the result reports Full
// together with ShapePlaced.
bool TPlacer::PlaceAnchoredShapes(TPar& k, TLine& line, int32_t startY)
{
    const bool inTable = (Flags & PlaceFlag::InTable) != 0;
    for (TShape* shape : k.AnchoredShapes()) {
        if (!shape || std::find(Page.Shapes.begin(), Page.Shapes.end(), shape) != Page.Shapes.end())
            continue;
        // The line covers its first character up to, but not including, the first character of the
        // next line, so an anchor on the boundary belongs to the next line.
        if (shape->AnchorOffset() < line.First || shape->AnchorOffset() >= line.First + line.Count)
            continue;
        shape->HoldingBox = nullptr;
        shape->LastBoxRole = uint8_t(Box.Role);
        TShapeProps& props = shape->Props();
        const host::TRect stored = shape->StoredRect;
        host::TRect rect;
        // The stored rectangle chooses the source of the position. All zeros: everything comes
        // from the offsets. No width: top and bottom are stored, left and right computed. No
        // height: the reverse. Otherwise it is taken whole. Offsets are written back for the
        // stored sides, so that both descriptions agree.
        if (stored.Left == 0 && stored.Top == 0 && stored.Right == 0 && stored.Bottom == 0) {
            rect = OffsetsToBoxRect(*shape, props.Rect, Box, startY);
        } else if (stored.Left == stored.Right) {
            const host::TRect placed = OffsetsToBoxRect(*shape, props.Rect, Box, startY);
            rect = host::TRect{placed.Left, stored.Top, placed.Right, stored.Bottom};
            host::TRect offsets;
            BoxRectToOffsets(*shape, rect, Box, offsets, startY);
            props.Rect.Top = offsets.Top;
            props.Rect.Bottom = offsets.Bottom;
        } else if (stored.Top == stored.Bottom) {
            const host::TRect placed = OffsetsToBoxRect(*shape, props.Rect, Box, startY);
            rect = host::TRect{stored.Left, placed.Top, stored.Right, placed.Bottom};
            host::TRect offsets;
            BoxRectToOffsets(*shape, rect, Box, offsets, startY);
            props.Rect.Left = offsets.Left;
            props.Rect.Right = offsets.Right;
        } else {
            rect = stored;
            BoxRectToOffsets(*shape, rect, Box, props.Rect, startY);
        }
        if (!PageLayout) {
            // Shapes of one text do not overlap in the draft views: each moves below the others.
            for (size_t round = 0; round <= Page.Shapes.size(); ++round) {
                bool moved = false;
                for (const TShape* other : Page.Shapes) {
                    if (!BelongsToText(*other, inTable, CellRange) ||
                        !host::Overlaps(rect, other->LaidOutRect))
                        continue;
                    const int32_t d = other->LaidOutRect.Bottom - rect.Top;
                    rect = Offset(rect, 0, d);
                    moved = true;
                }
                if (!moved)
                    break;
            }
        }
        // Sideways the shape is kept within the cell's box in a table and within the page
        // elsewhere.
        const int64_t u = inTable ? Box.Width() : Page.Width();
        if (rect.Left < 0) {
            // Moves right only as far as there is room on the other side. With a width of 1000, a
            // shape from -300 to 900 moves by 100, to -200 to 1000.
            const int64_t d = std::min<int64_t>(-int64_t(rect.Left), u - rect.Right);
            if (d > 0)
                rect = Offset(rect, host::Saturate(d), 0);
        } else if (rect.Right > u) {
            // Moves left, but not beyond 0: with a width of 1000, a shape from 200 to 1500 moves
            // by 200, to 0 to 1300.
            const int64_t d = std::min<int64_t>(int64_t(rect.Right) - u, std::max<int32_t>(0, rect.Left));
            rect = Offset(rect, host::Saturate(-d), 0);
        }
        const int64_t v = Page.Height();
        if (rect.Top < 0) {
            const int64_t d = std::min<int64_t>(-int64_t(rect.Top), v - rect.Bottom);
            if (d > 0)
                rect = Offset(rect, 0, host::Saturate(d));
        } else if (rect.Bottom > v && !inTable && !Box.InStartedCell()) {
            const int64_t d = std::min<int64_t>(int64_t(rect.Bottom) - v, std::max<int32_t>(0, rect.Top));
            rect = Offset(rect, 0, host::Saturate(-d));
        }
        shape->LaidOutRect = rect;
        // A wrap region built for the earlier position must not be reused.
        shape->ClearWrapRegion();
        shape->PlacedLineStart = line.First;
        shape->PageBox = &Page;
        Page.Shapes.push_back(shape);
        if (Page.HasFlag(BoxFlag::BreaksKeeps)) {
            // The page is built again because it placed nothing: the shape stands over the text,
            // which goes on without wrapping around it, and the page is not started again.
            if (!Page.IgnoresWrapping(shape))
                Page.UnwrappedShapes.push_back(shape);
            continue;
        }
        // The loop goes on, so further shapes anchored in the same line are placed too before the
        // line is given up.
        Bits |= FlowResult::Full | FlowResult::ShapePlaced;
    }
    return !(Bits & FlowResult::ShapePlaced);
}

void TPlacer::NumberLine(TPar& k, int32_t index, TLine& line)
{
    // Zero means "no number", and it also wipes a number left from an earlier layout when the line
    // is no longer counted.
    line.LineNumber = 0;
    const bool inTable = (Flags & PlaceFlag::InTable) != 0;
    // Wrapping can split one row into several pieces; the row is counted once, on its first piece.
    const bool continuation =
        (line.Flags & LineFlag::WrappedPiece) && !(line.Flags & LineFlag::FirstPieceOfRow);
    const bool loneSectionEnd = k.Length() == 1 && k.GetCharAt(0) == PlainChar::SectionEnd;
    if (!LineNumbering || inTable || k.Format().NoLineNumbers > 0 || continuation || loneSectionEnd)
        return;
    const TLine* prev = nullptr;
    if (index > 0) {
        prev = k.GetLine(index - 1)->FirstLineOfRow();
    } else {
        const int32_t storyFirst = Doc.FirstParagraphOfStory(Doc.StoryOfParagraph(k.GetIndex()));
        // Looks back for the nearest counted line, testing the last row of each paragraph. Tables
        // and collapsed ranges are jumped over as a whole, and paragraphs without numbers are
        // passed by. The search does not leave the story.
        for (int32_t p = k.GetIndex() - 1; p >= storyFirst && !prev;) {
            if (Doc.IsInTable(p)) {
                TDocRange table;
                Doc.TableRange(p, table);
                // Taking the smaller of the two makes sure the search moves back by at least one
                // paragraph.
                p = std::min(p, table.Start.Paragraph) - 1;
                continue;
            }
            int32_t first = 0;
            int32_t last = 0;
            Doc.CollapsedRangeOf(p, first, last);
            if (first >= 0) {
                p = first - 1;
                continue;
            }
            const TPar* par = Doc.Paragraph(p);
            if (par->GetLineCount() > 0) {
                TLine* candidate = par->GetLine(par->GetLineCount() - 1)->FirstLineOfRow();
                if (candidate->LineNumber >= 1)
                    prev = candidate;
            }
            --p;
        }
    }
    // A previous line that is in no box counts as lying on another page.
    const bool otherPage = prev && (!prev->Box || TBox::From(prev->Box)->Page != &Page);
    // Mode 0 starts again on each page, mode 1 when the previous counted line lies before this
    // section; other modes run on, so 13 follows 12. With nothing to follow, numbering begins at
    // the section's start value.
    if (!prev || (LineNumberRestart == 0 && otherPage) ||
        (LineNumberRestart == 1 && prev->Paragraph && prev->Paragraph->GetIndex() < SectionFirst))
        line.LineNumber = LineNumberStart;
    else
        line.LineNumber = prev->LineNumber + 1;
}

// Runs after the line has been put in the box. If its notes do not fit, the layout goes back: at
// the top of the page the line stays and its notes are undone, elsewhere the line is undone as
// well and comes again on the next page.
bool TPlacer::PlaceFootnotes(TLine& line, TField* reference, bool noteState)
{
    if (!Page.PendingFootnotes)
        Page.PendingFootnotes = AcquireFragment();
    line.CollectNoteRanges(model::NoteType::Footnote, *Page.PendingFootnotes);
    const bool atTop = (Flags & PlaceFlag::AtTop) != 0;
    // Saved with the line already in place, on top of any state saved before the line. Going back
    // to it keeps the line, without which the page would make no headway.
    if (atTop)
        Page.SaveLayoutState();
    TLayoutState* further = atTop ? Page.LayoutStates.back() : nullptr;
    bool placed = true;
    TBox* notes = Box.GetStoryArea(BoxRole::Footnotes);
    if (notes) {
        bool canStart = true;
        // The first note on a page also needs room for the separator. The growth is not forced, so
        // a full page refuses it.
        if (notes->IsEmpty()) {
            int32_t granted = 0;
            if (notes->Parent && notes->Parent->GrowChild(notes, NoteSeparatorSpace, false, granted))
                notes->Padding.Top = NoteSeparatorSpace;
            else
                canStart = false;
        }
        if (canStart && !IsFragmentEmpty(Page.PendingFootnotes.get())) {
            // A copy of the range is flowed and then written back, so the fragment keeps what is
            // still to be placed. Notes that went in partly count as placed; FinishLine stops when
            // some are left over.
            TDocRange range = Page.PendingFootnotes->GetRange(0);
            const uint32_t r = FlowParagraphs(*notes, range);
            Page.PendingFootnotes->GetRange(0) = range;
            placed = !(r & FlowResult::Full);
        }
        if (!canStart) {
            Flags |= PlaceFlag::NotesCannotStart;
            placed = false;
        }
    }
    if (placed) {
        // The page's counter moves on only when the notes were placed, so a line that is taken
        // back gets the same number again.
        Page.NextFootnote = reference->Number + 1;
        if (further)
            Page.DiscardLayoutState(further);
    } else {
        // Back to the line without its notes (at the top) or to before the line.
        if (further) {
            Page.RestoreLayoutState();
            Page.DiscardLayoutState(further);
        } else if (noteState) {
            Page.RestoreLayoutState();
        }
        Flags |= PlaceFlag::Stop;
    }
    // The state saved before the line is dropped on success and on failure alike, which keeps
    // saves and drops in balance.
    if (noteState)
        Page.DropLayoutState();
    // At the top of the page the line counts as placed even though Stop is set, so FinishLine
    // still moves the range past it.
    return !((Flags & PlaceFlag::Stop) && !atTop);
}

bool TPlacer::BreaksPageBefore(const TPar& k, int32_t index)
{
    // The rule holds for main text in page layout, and not for the document's first paragraph.
    if (!(k.Format().PageBreakBefore > 0 && Box.Role == BoxRole::Main && PageLayout && index > 0))
        return false;
    // Unless the page holds nothing of the text yet.
    int32_t first = 0;
    int32_t last = 0;
    Doc.CollapsedRangeOf(index - 1, first, last);
    // No break is made when the paragraph before is collapsed, or when a page without main text
    // would be left behind.
    if (first >= 0 || !Page.LastLine(RoleBit(BoxRole::Main)))
        return false;
    const bool inTable = (Flags & PlaceFlag::InTable) != 0;
    TDocRange row{};
    if (inTable)
        Doc.RowRange(index, row);
    return !(inTable && !Box.LastOwnLine() && Page.LinesWithinRows(RoleBit(BoxRole::Main), row));
}

void TPlacer::EndLinesAtRangeEnd(TPar& k, int32_t index)
{
    // A range that reaches the paragraph's last character needs no cut. Otherwise the cut is kept
    // in ForcedLineEnd, which must be back at -1 when PlaceOne returns.
    if (Range.End.Paragraph != index || Range.End.Offset >= k.Length() - 1)
        return;
    k.ForcedLineEnd = Range.End.Offset;
    k.SetFlag(ParFlag::PartiallyLaidOut);
    for (int32_t i = k.GetLineCount() - 1; i >= 0; --i) {
        TLine* line = k.GetLine(i);
        if (line->First + line->Count <= Range.End.Offset)
            break;
        // A width that no real line has, so CheckLinesTo finds a mismatch and breaks these lines
        // again. With the range ending at 50, a line covering 40 to 80 is marked and one ending at
        // 40 is kept.
        line->Width = int32_t(0x80000000);
    }
    k.NormaliseContent();
}

bool TPlacer::BreakIfChanged(TPar& k, int32_t before, int32_t after, int32_t width)
{
    // A drop cap at the start of its paragraph is broken again even when nothing changed, because
    // its letter needs a box in the present flow box.
    if (before == k.AppliedSpaceBefore && after == k.AppliedSpaceAfter && k.HasFlag(ParFlag::LaidOut) &&
        !(k.HasFlag(ParFlag::DropCap) && Range.Start.Offset == 0)) {
        Flags &= ~PlaceFlag::FreshlyBroken;
        return true;
    }
    k.AppliedSpaceBefore = int16_t(std::clamp(before, -32768, 32767));
    k.AppliedSpaceAfter = int16_t(std::clamp(after, -32768, 32767));
    if (Wrap)
        Wrap->Y = Box.FillY;
    BreakParagraphIntoLines(k, 0, width, Wrap.get());
    if (k.GetLineCount() > 0) {
        // The note numbers are part of the text and can change its width. They are known only once
        // the first line exists, so a changed number calls for a second break.
        const TLine* first = k.GetLine(0);
        int32_t foot = Page.NextFootnote;
        int32_t end = Page.NextEndnote;
        if ((first->LastFootnoteReference || first->LastEndnoteReference) &&
            k.NumberNoteReferences(0, foot, end))
            BreakParagraphIntoLines(k, 0, width, Wrap.get());
    }
    if (k.HasFlag(ParFlag::DropCap) && !HandleDropCap(k, width)) {
        k.ForcedLineEnd = -1;
        // The range has not moved and LaidOut is not set, so the paragraph will be broken again
        // the next time it is tried.
        return false;
    }
    k.SetFlag(ParFlag::LaidOut);
    Flags |= PlaceFlag::FreshlyBroken;
    return true;
}

bool TPlacer::RenumberNotes(TPar& k, int32_t first)
{
    if (Box.Role == BoxRole::Footnotes || Box.Role == BoxRole::Endnotes)
        return k.SyncNoteMarks();
    if (Doc.StoryParagraphCount(TStory::Footnotes) + Doc.StoryParagraphCount(TStory::Endnotes) == 0)
        return false;
    // Works on copies: the page's own counters move when a line is finished, not when it is merely
    // numbered.
    int32_t foot = Page.NextFootnote;
    int32_t end = Page.NextEndnote;
    return k.NumberNoteReferences(first, foot, end);
}

// Goes on from where the last call stopped, so a line is looked at once in a pass. After true, the
// line count and any line reference taken earlier are out of date and must be read again.
bool TPlacer::CheckLinesTo(TLinePass& pass, int32_t upTo)
{
    TPar& k = pass.Par;
    for (; pass.CheckedUpTo <= upTo && pass.CheckedUpTo < k.GetLineCount(); ++pass.CheckedUpTo) {
        TLine& line = *k.GetLine(pass.CheckedUpTo);
        // Lines shaped by wrapping, or holding a scaled picture, are broken again even when the
        // width matches.
        if (line.Width != pass.Width || (line.Flags & (LineFlag::WrappedPiece | LineFlag::ScaledPicture))) {
            // Broken again from here on: the lines that follow are new and need no check.
            BreakParagraphIntoLines(k, pass.CheckedUpTo, pass.Width, nullptr);
            pass.CheckedUpTo = INT32_MAX;
            return true;
        }
        // Without this, FitLineHeight and PutLine would use the line's old top instead of the
        // box's fill height.
        line.Flags &= ~LineFlag::MadeWhileWrapping;
    }
    return false;
}

// When the range ends in this paragraph, the last line is the one whose text reaches that end. The
// result depends on the present lines, so it is asked for again after every new break.
int32_t TPlacer::LastLineToPlace(const TLinePass& pass) const
{
    return Range.End.Paragraph == pass.Index ? LineEndingAtOrAfter(pass.Par, pass.First, Range.End.Offset)
                                             : pass.Count - 1;
}

void TPlacer::MovePastParagraph(TPar& k, int32_t index)
{
    k.ForcedLineEnd = -1;
    // Whichever comes first, the end of the paragraph or the end of the range. Moving the start
    // lets Run report something other than Full, so the caller does not see an untouched range.
    Range.Start =
        ComparePositions(EndOfParagraph(Doc, index), Range.End) < 0 ? EndOfParagraph(Doc, index) : Range.End;
    if (!IsRangeEmpty(Range) && Range.Start.Offset >= k.Length())
        MakePosition(index + 1, 0, Range.Start);
}

bool TPlacer::SaveStatesBeforeLine(const TLinePass& pass, int32_t i, const TLine& line, bool hasReference,
                                   bool& noteState)
{
    noteState = false;
    if (!PageLayout)
        return true;
    // A scaled picture line wants a box without earlier lines, so it asks for a page break first;
    // FinishLine asks for another one after it.
    if (Box.LastOwnLine() && line.IsScaledPictureLine(&Box)) {
        Bits |= FlowResult::PageBreak;
        Flags |= PlaceFlag::Stop;
        return false;
    }
    if (Box.Role < BoxRole::HeaderFooter && pass.Count > 1) {
        // Not at the top of the page: going back there would leave the page empty and repeat the
        // same layout on the next one.
        if (i == 0 && !(Flags & PlaceFlag::AtTop) && (pass.Widow || pass.KeepTogether)) {
            Page.SaveLayoutState();
            Flags |= PlaceFlag::ParagraphStart;
        } else if (pass.Widow && !pass.KeepTogether && i > 1 && pass.First < i && i == pass.Count - 2 &&
                   pass.Last == pass.Count - 1) {
            Page.SaveLayoutState();
            Flags |= PlaceFlag::Widow;
        }
    }
    if (hasReference) {
        // Saved last and therefore on top: whoever gives up the line or finishes its notes must
        // drop it before the widow or paragraph state is touched.
        Page.SaveLayoutState();
        noteState = true;
    }
    return true;
}

bool TPlacer::FitLineHeight(const TLinePass& pass, int32_t i, const TLine& line, bool noteState,
                            int64_t& bottom)
{
    const TPar& k = pass.Par;
    // A paragraph that is nothing but a section mark takes no height when the box already has a
    // line; PutLine hangs it on that line.
    if (k.Length() == 1 && k.GetCharAt(0) == PlainChar::SectionEnd && PageLayout && Box.LastOwnLine()) {
        Flags |= PlaceFlag::SectionMark;
        bottom = Box.FillY;
        return true;
    }
    Flags &= ~PlaceFlag::SectionMark;
    const int64_t inner = Box.InnerHeight();
    // A line made while wrapping already carries its own top, since pieces of one row stand side
    // by side. Other lines start at the fill height.
    bottom = int64_t((line.Flags & LineFlag::MadeWhileWrapping) ? line.Top : Box.FillY) + line.Height;
    if (inner >= bottom)
        return true;
    const bool force =
        ((Flags & PlaceFlag::AtTop) || line.IsPageBreakOnly() || Box.Role == BoxRole::HeaderFooter) && !Trial;
    int32_t granted = 0;
    const bool grown =
        Box.Parent && Box.Parent->GrowChild(&Box, host::Saturate(bottom - inner), force, granted);
    const bool hiddenParent = Box.Parent && Box.Parent->HasFlag(BoxFlag::HiddenCell | BoxFlag::RowEnd);
    // Some lines go in even though the box did not grow: those in headers and footers, in hidden
    // or row-end cells, and a lone page break, which needs no room of its own outside a trial.
    if (grown || Box.Role == BoxRole::HeaderFooter || hiddenParent || (!Trial && line.IsPageBreakOnly()))
        return true;
    // The line does not fit; the last line may still go in without its space after.
    Flags &= ~PlaceFlag::UsesSpaceAfter;
    Flags |= PlaceFlag::Stop;
    if (k.AppliedSpaceAfter != 0 && PageLayout && Box.Role == BoxRole::Main && i == pass.Count - 1) {
        // Space after may hang over the end of the page. With 1150 available, a bottom of 1300
        // that includes 200 of space after needs only 1100, so the line goes in. Stop stays set,
        // and nothing follows it.
        const int64_t need = bottom - k.AppliedSpaceAfter;
        int32_t more = 0;
        const bool inTable = (Flags & PlaceFlag::InTable) != 0;
        if (!inTable && IsLastBoxOnPage(Box) && !Trial &&
            (need <= inner ||
             (Box.Parent && Box.Parent->GrowChild(&Box, host::Saturate(need - inner), false, more))))
            Flags |= PlaceFlag::UsesSpaceAfter;
    }
    if (Flags & PlaceFlag::UsesSpaceAfter)
        return true;
    if (PageLayout && noteState)
        Page.DropLayoutState();
    return false;
}

void TPlacer::PutLine(TLinePass& pass, int32_t i, TLine& line, int64_t bottom)
{
    TPar& k = pass.Par;
    // Read before the line goes in, because afterwards the box's last line would be this one.
    TLine* previous = Box.LastOwnLine();
    PlaceLineInBox(line, Box);
    if ((Flags & PlaceFlag::SectionMark) && previous) {
        // A lone section mark sits at the end of the line before it.
        previous->Flags |= LineFlag::SectionMarkFollows;
        line.Flags |= LineFlag::SectionMarkLine;
        line.Top = previous->Top;
        k.AppliedSpaceBefore =
            previous->LineIndex == 0 && previous->Paragraph ? previous->Paragraph->AppliedSpaceBefore : 0;
        k.AppliedSpaceAfter = 0;
        if (!line.XPositions.empty() && !previous->XPositions.empty()) {
            // Moves the mark so that it begins where the previous line ends: from 100 to 5000
            // means a shift of 4900 for every position.
            const int64_t shift = int64_t(previous->XPositions.back()) - line.XPositions.front();
            for (int32_t& x : line.XPositions)
                x = host::Saturate(x + shift);
            line.XPositions.back() = std::max(
                line.XPositions.back(), host::SaturatingAdd(line.XPositions.front(), SectionMarkMinWidth));
        }
        line.Flags &= ~LineFlag::ZoomedWidthsCurrent;
    } else {
        if (!(line.Flags & LineFlag::MadeWhileWrapping))
            line.Top = Box.FillY;
        // Set only on this branch. A section mark takes no height, so the fill height stays where
        // the line before it left it.
        Box.FillY = host::Saturate(bottom);
    }
    NumberLine(k, i, line);
}

bool TPlacer::FinishLine(TLinePass& pass, int32_t i, TLine& line, TField* reference, bool noteState)
{
    TPar& k = pass.Par;
    if (PageLayout && reference) {
        // The notes come before the range is moved: when they fail, the range still starts at this
        // line, which is then placed again later.
        if (!PlaceFootnotes(line, reference, noteState))
            return false;
    } else if (reference) {
        Page.NextFootnote = reference->Number + 1;
    }
    if (line.LastEndnoteReference)
        Page.NextEndnote = line.LastEndnoteReference->Number + 1;

    // Cleared after the footnotes, which still need to know whether this line was the first on the
    // page.
    Flags &= ~PlaceFlag::AtTop;
    pass.LastPlaced = i;
    // The start moves behind the line, or to the beginning of the next paragraph when this one is
    // used up. Run watches this position to see that something was achieved.
    Range.Start.Offset = line.First + line.Count;
    if (!IsRangeEmpty(Range) && Range.Start.Offset >= k.Length())
        MakePosition(pass.Index + 1, 0, Range.Start);

    // Breaks after the line.
    const char16_t endChar = line.Count > 0 ? k.GetCharAt(line.First + line.Count - 1) : 0;
    // The first match wins, so a line reports one kind of break here; a scaled picture line may
    // add a page break below.
    if (PageLayout && (line.Flags & LineFlag::PageBreakWithMark))
        Bits |= FlowResult::PageBreak;
    else if (endChar == PlainChar::SectionEnd)
        Bits |= FlowResult::SectionBreak;
    else if (endChar == SpecialChar::ColumnBreak && PageLayout)
        Bits |= FlowResult::ColumnBreak;
    else if (endChar == SpecialChar::PageBreak && PageLayout)
        Bits |= FlowResult::PageBreak;
    if (PageLayout && line.IsScaledPictureLine(&Box))
        Bits |= FlowResult::PageBreak;
    // Notes still waiting also end the page, so that later text does not get ahead of them.
    if ((Bits & FlowResult::Breaks) || (reference && Page.HasPendingFootnotes()))
        Flags |= PlaceFlag::Stop;
    return !(Flags & PlaceFlag::Stop);
}

void TPlacer::KeepLinesTogether(TLinePass& pass)
{
    // Stops caused by a placed shape or a wanted break do not pull lines back; the saved states
    // are then merely dropped at the end.
    if ((Flags & PlaceFlag::Stop) && !(Bits & (FlowResult::ShapePlaced | FlowResult::Breaks))) {
        if (Flags & PlaceFlag::Widow) {
            if (pass.LastPlaced < pass.Last) {
                Page.RestoreLayoutState();
                Range.Start.Paragraph = pass.Index;
                Range.Start.Offset = pass.Par.GetLine(pass.Last - 1)->First;
                pass.LastPlaced = pass.Last - 2;
            }
            Page.DropLayoutState();
            Flags &= ~PlaceFlag::Widow;
        }
        if (Flags & PlaceFlag::ParagraphStart) {
            // Fewer than two lines placed would leave an orphan, and a paragraph kept together
            // must go in whole; in both cases it starts again from its first character.
            if (pass.LastPlaced < 1 || (pass.KeepTogether && pass.LastPlaced < pass.Last)) {
                Page.RestoreLayoutState();
                Range.Start.Paragraph = pass.Index;
                Range.Start.Offset = 0;
            }
            Page.DropLayoutState();
            Flags &= ~PlaceFlag::ParagraphStart;
        }
    }
    // States not used up above are dropped here, the later one first, so that none is left for the
    // next paragraph.
    if (Flags & PlaceFlag::Widow)
        Page.DropLayoutState();
    if (Flags & PlaceFlag::ParagraphStart)
        Page.DropLayoutState();
    Flags &= ~(PlaceFlag::Widow | PlaceFlag::ParagraphStart);
}

// Places as much of the range's first paragraph as fits. The order is fixed: spacing, then the cut
// at the range's end, then breaking, numbering and refitting, and only then the lines, since each
// step works on the result of the one before.
bool TPlacer::PlaceOne()
{
    const int32_t index = Range.Start.Paragraph;
    TPar& k = *Doc.Paragraph(index);
    k.SetIndex(index);
    const TParFormat& format = k.Format();

    if (BreaksPageBefore(k, index)) {
        Bits |= FlowResult::PageBreak;
        return false;
    }
    const int32_t prevVisible = index > 0 ? Doc.VisibleParagraphAtOrBefore(index - 1) : -1;
    // The draft views do not let text run out past the right edge. In page layout a negative
    // indent widens the line: 9000 with -200 gives 9200.
    int32_t rightIndent = format.RightIndent;
    if (rightIndent < 0 && Doc.View().IsDraftView())
        rightIndent = 0;
    TLinePass pass{k, index, host::SaturatingAdd(TextWidth, -rightIndent), Box.FillY};
    k.NormaliseContent();

    int32_t before = k.AppliedSpaceBefore;
    int32_t after = k.AppliedSpaceAfter;
    if (Range.Start.Offset == 0)
        ComputeSpacing(k, index, prevVisible, before, after);
    EndLinesAtRangeEnd(k, index);
    if (!BreakIfChanged(k, before, after, pass.Width))
        return false;
    if (k.HasListNumber())
        k.ListLabel()->SetIndex(k.IndexField());

    const bool dropCap =
        k.HasFlag(ParFlag::DropCap) && k.GetLineCount() > 0 && (k.GetLine(0)->Flags & LineFlag::DropCap);
    pass.First = dropCap ? 1 : 0;
    if (Range.Start.Offset > 0)
        pass.First = LineAtOrAfter(k, pass.First, Range.Start.Offset);
    if (Wrap)
        Wrap->Y = Box.FillY;

    // Lines kept from an earlier pass are refitted only where something changed. Without
    // wrapping, kept lines are checked as they are placed (and two ahead, so that the line
    // count the widow rule reads is right): a long paragraph is not walked to its end for
    // every page it fills.
    const bool notesChanged = RenumberNotes(k, pass.First);
    // Fixed before the loop: after a full break, or with wrapping, the lines are already right and
    // must not be checked against the plain width.
    const bool checkKeptLines = !notesChanged && !Wrap;
    if (notesChanged || (Wrap && !(Flags & PlaceFlag::FreshlyBroken)))
        BreakParagraphIntoLines(k, pass.First, pass.Width, Wrap.get());
    k.ClearFlag(ParFlag::PartiallyLaidOut);
    pass.CheckedUpTo = pass.First;
    if (checkKeptLines)
        CheckLinesTo(pass, pass.First + 2);

    pass.Count = k.GetLineCount();
    if (pass.Count == 0 || pass.First >= pass.Count) {
        // Nothing to place (a paragraph that could not be broken): the range moves past it.
        MovePastParagraph(k, index);
        return false;
    }
    pass.Last = LastLineToPlace(pass);
    Flags &= ~(PlaceFlag::ParagraphStart | PlaceFlag::Widow);
    pass.Widow = format.WidowControl > 0;
    pass.KeepTogether = format.KeepTogether > 0;

    for (int32_t i = dropCap && pass.First == 1 ? 0 : pass.First; i <= pass.Last; ++i) {
        if (checkKeptLines && i >= pass.First && CheckLinesTo(pass, i + 2)) {
            // Breaking again can change the number of lines, so the count and the last line are
            // read anew, and the loop ends if this line no longer exists.
            pass.Count = k.GetLineCount();
            pass.Last = LastLineToPlace(pass);
            if (i > pass.Last)
                break;
        }
        TLine& line = *k.GetLine(i);
        if (k.HasFlag(ParFlag::FloatingShapes) && !PlaceAnchoredShapes(k, line, pass.StartY)) {
            Flags |= PlaceFlag::Stop;
            break;
        }
        if (i < pass.First)
            continue;
        line.Flags &= ~(LineFlag::SectionMarkFollows | LineFlag::SectionMarkLine);
        TField* reference = line.LastFootnoteReference;
        if (!reference && i == 1 && dropCap)
            reference = k.GetLine(0)->LastFootnoteReference;

        bool noteState = false;
        int64_t bottom = 0;
        // The states are saved first, because trying the height can already make boxes grow.
        // Either step may end the lines, with the range still at this line.
        if (!SaveStatesBeforeLine(pass, i, line, reference != nullptr, noteState) ||
            !FitLineHeight(pass, i, line, noteState, bottom))
            break;
        PutLine(pass, i, line, bottom);
        if (!FinishLine(pass, i, line, reference, noteState))
            break;
    }

    KeepLinesTogether(pass);
    k.ForcedLineEnd = -1;
    return !(Flags & PlaceFlag::Stop);
}

// Places paragraph after paragraph until the range is used up or something stops it, then adds how
// far it got to the reasons collected on the way.
uint32_t TPlacer::Run()
{
    Prepare();
    while (!(Flags & PlaceFlag::Stop) && !IsRangeEmpty(Range) &&
           ComparePositions(Range.Start, Range.End) < 0) {
        const TDocPosition before = Range.Start;
        if (!PlaceOne())
            break;
        // No headway means that another round would do the same again, so the loop ends here.
        if (SamePosition(before, Range.Start))
            break;
    }
    // Tested first: an unchanged range means that nothing went in, and is reported as Full even if
    // it was empty from the start.
    if (SameRange(Range, Entry))
        Bits |= FlowResult::Full;
    else if (IsRangeEmpty(Range) || ComparePositions(Range.Start, Range.End) >= 0)
        Bits |= FlowResult::Completed;
    else
        Bits |= FlowResult::Partial;
    return Bits;
}

// Moves the start of `range` past what was placed, so the caller can go on with the rest in
// another box. A box without a document or page gives Full and leaves the range alone.
uint32_t PlaceParagraph(TBox& flowBox, TDocRange& range)
{
    if (!flowBox.Doc || !flowBox.Page)
        return FlowResult::Full;
    TPlacer placer(flowBox, range);
    return placer.Run();
}

} // namespace layout
