// Floating shapes on the page: from their alignment, references and offsets
// to a rectangle, and back.

#include "layout/ShapePlacement.h"

#include "host/base/Numeric.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/LayoutInternal.h"
#include "layout/Pagination.h"
#include "layout/ViewGeometry.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"

#include <algorithm>
#include <cstdlib>

namespace layout {

using namespace model;

namespace {

/// What the page and the placing box give a shape's placement, twips.
struct TPlacingFrame {
    // The paper's width and height, followed by its side, top and bottom margins.
    int64_t PW = 0, PH = 0;
    int64_t ML = 0, MR = 0, MT = 0, MB = 0;
    // Where the body starts below the top edge and ends above the bottom edge, once a tall header
    // or footer has pushed it in. BB is a distance from the bottom edge, not a coordinate.
    int64_t BT = 0, BB = 0;
    int64_t E = 0, ERight = 0; // the text width, and less the right indent where it applies
    // The anchor paragraph's left indent, 0 in draft view or without an anchor; Left uses it for
    // left-aligned shapes placed against the text.
    int64_t PLI = 0;
    int32_t PageIndex = 0;
    bool InTable = false;
    bool Draft = false;
};

int32_t HorizontalReference(const TShape& shape)
{
    return shape.Props().GetProp(ShapeProp::PosRelH);
}

int32_t VerticalReference(const TShape& shape)
{
    return shape.Props().GetProp(ShapeProp::PosRelV);
}

} // namespace

// Gathers the measures for both directions of the conversion, so that they work from the same
// numbers. Without a page the paper size comes from the section and the page index is 0.
static TPlacingFrame FrameOf(const TShape& shape, TBox& box)
{
    TPlacingFrame f;
    TDoc& doc = *box.Doc;
    const TPage* page = box.Page;
    // A box without a page, or a page without a section, falls back to the document's first
    // section.
    const TSection* section = page && page->Section ? page->Section : doc.Sections().At(0);
    const TPageParams& params = section->PageParams;
    f.PageIndex = page ? page->PageIndex : 0;
    f.PW = page ? page->Width() : params.PaperWidth;
    f.PH = page ? page->Height() : params.PaperHeight;
    TSideMargins margins;
    GetPageSideMargins(doc, params, f.PageIndex, margins);
    f.ML = margins.LeftTwips;
    f.MR = margins.RightTwips;
    f.MT = params.TopMargin;
    f.MB = params.BottomMargin;
    f.BT = f.MT;
    f.BB = f.MB;
    if (page && page->HeaderBox)
        f.BT = std::max<int64_t>(f.MT, page->HeaderBox->Bounds.Bottom);
    // The footer's top is turned into a distance from the bottom edge: with a page height of
    // 15840, a footer top of 14000 and a bottom margin of 1440, BB becomes 1840.
    if (page && page->FooterBox)
        f.BB = std::max<int64_t>(f.MB, f.PH - page->FooterBox->Bounds.Top);
    const TPar* anchor = shape.AnchorParagraph();
    f.InTable = anchor && anchor->Format().InTable > 0;
    f.Draft = doc.View().IsDraftView();
    const int64_t rightIndent = anchor ? anchor->Format().RightIndent : 0;
    // In a table the box's own width counts even in draft view. Outside one, draft view has no
    // page-bound text width and takes it from the section or from the view.
    if (!f.Draft || f.InTable) {
        f.E = box.InnerWidth();
        f.ERight = f.E - rightIndent;
    } else if (doc.View().GetViewMode() == TViewMode::DraftPartial) {
        f.E = f.ERight = params.TextWidth;
    } else {
        f.E = f.ERight = MeasureDraftViewWidth(doc).ContentWidth;
    }
    f.PLI = anchor && !f.Draft ? anchor->Format().LeftIndent : 0;
    return f;
}

// Looks at the box itself as well as its ancestors.
static bool AnyEnclosingStartedCell(const TBox& box)
{
    for (const TBox* b = &box; b; b = b->Parent)
        if (b->HasFlag(BoxFlag::CellStarts))
            return true;
    return false;
}

// Inside and outside margin references follow the page's parity; a margin
// reference in a header or footer stands for the page or the top margin area.
static void ResolveMarginReferences(const TPlacingFrame& f, const TBox& box, int32_t verticalAlignment,
                                    int32_t& horizontal, int32_t& vertical)
{
    const bool even = f.PageIndex % 2 == 0;
    if (horizontal == 6)
        horizontal = even ? 5 : 4;
    else if (horizontal == 7)
        horizontal = even ? 4 : 5;
    if (vertical == 6)
        vertical = even ? 4 : 5;
    else if (vertical == 7)
        vertical = even ? 5 : 4;
    // In a header or footer the body margin is no useful origin. Centred and bottom-aligned shapes
    // are placed against the whole page, others against the top margin area, unless an enclosing
    // box starts a cell, where the reference stays 0.
    if (vertical == 0 && box.Role == BoxRole::HeaderFooter) {
        if (verticalAlignment > 1)
            vertical = 1;
        else if (!AnyEnclosingStartedCell(box))
            vertical = 4;
    }
}

// Gives the left edge in twips for alignment 0 (by offset), 1 (left), 2 (centre) or 3 (right). For
// references 2 and 3 the result is still relative to the text; OffsetsToBoxRect adds the box
// positions afterwards.
static int64_t Left(const TPlacingFrame& f, int32_t alignment, int32_t reference, int64_t L, int64_t w)
{
    const int64_t pw = f.PW, ml = f.ML, mr = f.MR;
    switch (alignment) {
    case 1:
        switch (reference) {
        case 0:
            return ml;
        case 1:
            return ml - w;
        case 4:
            return 0;
        case 5:
            return pw - mr;
        default:
            return f.PLI;
        }
    case 2:
        switch (reference) {
        case 0:
            // Centres between the margins: a page of 12240 with margins of 1440 and 1800 and a
            // shape 3000 wide gives (1440 + 12240 - 1800 - 3000) / 2 = 4440.
            return (ml + pw - mr - w) / 2;
        case 1:
            return (pw - w) / 2;
        case 4:
            return (ml - w) / 2;
        case 5:
            // Centres in the right margin strip, which starts at pw - mr: with pw 12240, mr 1800
            // and w 800 the left edge is 12240 - 500 - 800 = 10940.
            return pw - (mr - w) / 2 - w;
        default:
            return (f.E - w) / 2;
        }
    case 3:
        switch (reference) {
        case 0:
            return pw - mr - w;
        case 1:
            return pw - mr;
        case 4:
            return ml - w;
        case 5:
            return pw - w;
        default:
            return f.ERight - w;
        }
    case 0:
        switch (reference) {
        case 0:
            return L + ml;
        case 5:
            return L + pw - mr;
        default:
            return L;
        }
    default:
        return L;
    }
}

// The vertical counterpart of Left. Reference 0 uses the body edges BT and BB, which give way to
// the header and footer, while 4 and 5 use the plain margins.
static int64_t Top(const TPlacingFrame& f, int32_t alignment, int32_t reference, int64_t T, int64_t h)
{
    const int64_t ph = f.PH, bt = f.BT, bb = f.BB, mt = f.MT, mb = f.MB;
    switch (alignment) {
    case 1:
        switch (reference) {
        case 0:
            return bt;
        case 1:
            return 0;
        case 4:
            return 0;
        case 5:
            return ph - mb;
        default:
            return T;
        }
    case 2:
        switch (reference) {
        case 0:
            return (bt + ph - bb - h) / 2;
        case 1:
            return (ph - h) / 2;
        case 4:
            return (mt - h) / 2;
        case 5:
            return ph - (mb - h) / 2 - h;
        default:
            return -h / 2;
        }
    case 3:
        switch (reference) {
        case 0:
            return ph - bb - h;
        case 1:
            return ph - h;
        case 4:
            return mt - h;
        case 5:
            return ph - h;
        default:
            return -h;
        }
    case 0:
        switch (reference) {
        case 0:
            return T + bt;
        case 5:
            return T + ph - mb;
        default:
            return T;
        }
    default:
        return T;
    }
}

// These references are measured from the text, so both conversions have to account for the boxes
// around it and the anchor's line.
static bool IsBoxRelative(int32_t reference)
{
    return reference == 2 || reference == 3;
}

// A caller that knows the line's top passes it, for instance while the line is still being built;
// LookUpLineTop asks for the anchor's line instead, and a missing line counts as 0.
static int64_t LineTopOf(const TShape& shape, int32_t lineTop)
{
    if (lineTop != LookUpLineTop)
        return lineTop;
    const TLine* line = AnchorLineOf(shape);
    return line ? line->Top : 0;
}

host::TRect OffsetsToBoxRect(TShape& shape, const host::TRect& offsets, TBox& box, int32_t lineTop)
{
    const TPlacingFrame f = FrameOf(shape, box);
    // Widened before subtracting, so that extreme offsets cannot overflow.
    const int64_t w = int64_t(offsets.Right) - offsets.Left;
    const int64_t h = int64_t(offsets.Bottom) - offsets.Top;
    int64_t L = offsets.Left;
    int64_t T = offsets.Top;
    int32_t hAlign = shape.Props().GetProp(ShapeProp::PosH);
    int32_t vAlign = shape.Props().GetProp(ShapeProp::PosV);
    int32_t hRef = HorizontalReference(shape);
    int32_t vRef = VerticalReference(shape);
    // A table or draft view overrides the shape's own references and ties it to the text.
    if (f.InTable || f.Draft) {
        hRef = 2;
        vRef = 2;
        // Draft view snaps a freely placed shape to the nearest of left, centre and right. With E
        // 9000, w 2000 and L 3000 the distances are 3000 to the left, 4000 to the right and 500 to
        // the centre, so it is centred at 3500.
        if (f.Draft && (hAlign == 0 || hAlign == 4 || hAlign == 5)) {
            const int64_t dl = std::abs(L);
            const int64_t dr = std::abs(f.E - (L + w));
            // Centring is open to top-and-bottom wrapping alone; for other wraps the huge distance
            // rules it out.
            const int64_t dc = shape.Props().WrapType == model::ShapeWrap::TopAndBottom
                                   ? std::abs((2 * L + w) - f.E) / 2
                                   : INT64_MAX;
            if (dr < dc && dr < dl)
                hAlign = 3;
            else if (dc <= dr && dc < dl)
                hAlign = 2;
            else
                hAlign = 1;
            // The choice is recorded on the shape, a side effect callers must undo if they convert
            // just to measure.
            shape.DraftAlignment = uint8_t(hAlign);
            T = 0;
        }
    } else {
        ResolveMarginReferences(f, box, vAlign, hRef, vRef);
    }
    int64_t left = Left(f, hAlign, hRef, L, w);
    int64_t top = Top(f, vAlign, vRef, T, h);
    if (!f.InTable) {
        // Turns a text-relative position into a page position by adding the offsets of the
        // enclosing boxes, stopping short of the page itself. In a table this is skipped and the
        // rectangle stays relative to the placing box.
        for (const TBox* b = &box; b && b != box.Page; b = b->Parent) {
            if (IsBoxRelative(hRef))
                left += b->Bounds.Left;
            if (IsBoxRelative(vRef))
                top += b->Bounds.Top;
        }
        if (IsBoxRelative(hRef))
            left += box.Padding.Left;
    }
    // Unlike the left padding, the line's top and the top padding count in a table too.
    if (IsBoxRelative(vRef))
        top += LineTopOf(shape, lineTop) + box.Padding.Top;
    return host::TRect{host::Saturate(left), host::Saturate(top), host::Saturate(left + w),
                       host::Saturate(top + h)};
}

// Undoes the offset placement (alignment 0) of OffsetsToBoxRect and returns the line top and
// padding it took off, or 0 when the vertical reference is not text-relative. It rewrites the
// shape's references as it goes.
int32_t BoxRectToOffsets(TShape& shape, const host::TRect& rect, TBox& box, host::TRect& offsets,
                         int32_t lineTop)
{
    const TPlacingFrame f = FrameOf(shape, box);
    TShapeProps& props = shape.Props();
    int32_t hRef = HorizontalReference(shape);
    int32_t vRef = VerticalReference(shape);
    if (hRef == 3)
        hRef = 2;
    if (vRef == 3)
        vRef = 2;
    if (f.InTable) {
        hRef = 2;
        vRef = 2;
    }
    // Stored before margin references are resolved, so an inside or outside reference stays as
    // such on the shape and the page-dependent value serves the arithmetic below alone.
    props.SetProp(ShapeProp::PosRelH, hRef);
    props.SetProp(ShapeProp::PosRelV, vRef);
    ResolveMarginReferences(f, box, props.GetProp(ShapeProp::PosV), hRef, vRef);
    int64_t left = rect.Left;
    int64_t top = rect.Top;
    // Mirrors alignment 0 of Left: with a left margin of 1440, a left edge of 2000 becomes an
    // offset of 560, and 560 + 1440 leads back to 2000.
    if (hRef == 0)
        left -= f.ML;
    else if (hRef == 5)
        left += f.MR - f.PW;
    if (vRef == 0)
        top -= f.BT;
    else if (vRef == 5)
        top += f.MB - f.PH;
    int64_t taken = 0;
    if (!f.InTable) {
        for (const TBox* b = &box; b && b != box.Page; b = b->Parent) {
            if (IsBoxRelative(hRef))
                left -= b->Bounds.Left;
            if (IsBoxRelative(vRef))
                top -= b->Bounds.Top;
        }
        if (IsBoxRelative(hRef))
            left -= box.Padding.Left;
    }
    if (IsBoxRelative(vRef)) {
        taken = LineTopOf(shape, lineTop) + box.Padding.Top;
        top -= taken;
    }
    const int64_t w = int64_t(rect.Right) - rect.Left;
    const int64_t h = int64_t(rect.Bottom) - rect.Top;
    offsets = host::TRect{host::Saturate(left), host::Saturate(top), host::Saturate(left + w),
                          host::Saturate(top + h)};
    return host::Saturate(taken);
}

/// Pages built at a time while looking for a shape's anchor.
constexpr int32_t AnchorSearchStep = 8;

// Finds where the shape stands under placedAs and gives wanted the offsets that put it there under
// its own references. For example, an offset of 560 from a margin of 1440 becomes 2000 from the
// page's edge. On false, wanted is unchanged.
bool KeepShapePlace(TDoc& doc, TShape& shape, const TShapeProps& placedAs, TShapeProps& wanted)
{
    while (!IsAnchorLaidOut(shape) && !IsLayoutComplete(doc)) {
        const TDocLayout* pages = FindDocLayout(doc);
        const int32_t count = pages ? pages->PageCount() : 0;
        Paginate(doc, count, count + AnchorSearchStep);
        pages = FindDocLayout(doc);
        // No new page means no progress, and without this the loop could run forever.
        if (!pages || pages->PageCount() <= count)
            break;
    }
    const TLine* line = AnchorLineOf(shape);
    if (!line || !line->Box)
        return false;
    TBox& box = *TBox::From(line->Box);
    // Both conversions read the shape's own properties: they are lent for the moment.
    const TShapeProps saved = shape.Props();
    // Kept as well, since OffsetsToBoxRect overwrites it in draft view.
    const uint8_t draftAlignment = shape.DraftAlignment;
    shape.Props() = placedAs;
    const host::TRect rect = OffsetsToBoxRect(shape, placedAs.Rect, box, LookUpLineTop);
    shape.Props() = wanted;
    host::TRect offsets;
    BoxRectToOffsets(shape, rect, box, offsets, LookUpLineTop);
    // Copied before the shape's properties come back, because BoxRectToOffsets has put its
    // adjusted references into them.
    TShapeProps result = shape.Props();
    shape.Props() = saved;
    shape.DraftAlignment = draftAlignment;
    result.Rect = offsets;
    wanted = result;
    return true;
}

} // namespace layout
