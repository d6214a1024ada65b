/*
 * Turns drawing calls made on a device context into enhanced metafile records. A drawing method
 * first brings the recorded state up to date through SyncState and, where its record needs them,
 * SyncPen, SyncBrush or SyncFont; it then writes its own record between Begin and End of m_writer
 * and widens the picture's bounds. The fields beside m_writer mirror what has been recorded so
 * far, so a state record is written only when the context differs from them. Bitmap records carry
 * a copy of the source pixels, so the source context is not needed when the picture plays. Finish
 * closes the writer and reads its bytes back as a metafile.
 */
#include "host/metafile/EmfRecorder.h"

#include "host/base/Utf.h"
#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/Dib.h"
#include "host/metafile/EmfFormat.h"
#include "host/metafile/EnhMetafile.h"

#include <algorithm>
#include <limits>

namespace host {

TEmfRecorder::TEmfRecorder(const TRect& frame) : m_writer(frame) {}

TEmfRecorder::~TEmfRecorder() = default;

// The caller owns the result and has to test it: null comes back when the bytes cannot be read as
// a metafile.
std::unique_ptr<TEnhMetafile> TEmfRecorder::Finish()
{
    TResult<std::unique_ptr<TEnhMetafile>> metafile = TEnhMetafile::FromBytes(m_writer.Finish());
    // What this recorder writes always reads back; anything else is a fault of the writer.
    return metafile ? metafile.TakeValue() : nullptr;
}

// Points name whole pixels, while the bounds passed on have exclusive right and bottom edges,
// hence the extra 1. Points (10,20) and (30,5) with a margin of 1 give left 9, top 4, right 32 and
// bottom 22. Callers pass half the pen width as the margin.
void TEmfRecorder::Bounds(const TPoint* points, size_t count, int32_t margin)
{
    // The box starts from points[0], which an empty array does not have.
    if (count == 0)
        return;
    TRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (size_t i = 1; i < count; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Top = std::min(r.Top, points[i].Y);
        r.Right = std::max(r.Right, points[i].X);
        r.Bottom = std::max(r.Bottom, points[i].Y);
    }
    m_writer.AddBounds({r.Left - margin, r.Top - margin, r.Right + margin + 1, r.Bottom + margin + 1});
}

// A field is assigned in the same expression that writes its record, so the two stay in step. The
// fields' starting values have to equal the state a player starts from: a context that still
// matches them gets no record at all.
void TEmfRecorder::SyncState(const TDeviceContext& dc)
{
    // Writes a record whose whole body is one 32-bit value.
    auto simple = [&](uint32_t type, uint32_t value) {
        m_writer.Begin(type);
        m_writer.U32(value);
        m_writer.End();
    };
    if (dc.TextColor() != m_text)
        simple(emr::SetTextColor, m_text = dc.TextColor());
    if (dc.BkColor() != m_bk)
        simple(emr::SetBkColor, m_bk = dc.BkColor());
    if (dc.BkMode() != m_bkMode)
        simple(emr::SetBkMode, uint32_t(m_bkMode = dc.BkMode()));
    if (dc.Rop2() != m_rop2)
        simple(emr::SetRop2, uint32_t(m_rop2 = dc.Rop2()));
    if (dc.TextAlign() != m_align)
        simple(emr::SetTextAlign, m_align = dc.TextAlign());
    if (dc.StretchMode() != m_stretch)
        simple(emr::SetStretchBltMode, uint32_t(m_stretch = dc.StretchMode()));
    if (dc.PolyFillMode() != m_fill)
        simple(emr::SetPolyFillMode, uint32_t(m_fill = dc.PolyFillMode()));
    if (dc.BrushOrigin() != m_brushOrigin) {
        m_brushOrigin = dc.BrushOrigin();
        m_writer.Begin(emr::SetBrushOrgEx);
        m_writer.Point(m_brushOrigin);
        m_writer.End();
    }
    TRegion clip;
    const bool hasClip = dc.GetClipRegion(clip);
    // Written when a clip appears, disappears or changes its shape. With no clip before and none
    // now, the regions are not compared.
    if (hasClip != m_hasClip || (hasClip && !(clip == m_clip))) {
        m_hasClip = hasClip;
        m_clip = clip;
        m_writer.Begin(emr::ExtSelectClipRgn);
        // An empty region with the replacing mode 5 takes the clip away again.
        if (!hasClip) {
            m_writer.U32(0);
            m_writer.U32(5);
        } else {
            const std::vector<TRect> rects = clip.Rects();
            // The region data is a 32-byte header (its own size, the kind, the count, the size of
            // the rectangles, the bounding box) and 16 bytes for each rectangle: 48 bytes for one,
            // 64 for two.
            m_writer.U32(uint32_t(32 + rects.size() * 16));
            m_writer.U32(5);
            m_writer.U32(32);
            m_writer.U32(1); // rectangles
            m_writer.U32(uint32_t(rects.size()));
            m_writer.U32(uint32_t(rects.size() * 16));
            m_writer.Rect(clip.Box());
            for (const TRect& r : rects)
                m_writer.Rect(r);
        }
        m_writer.End();
    }
}

// The new object is selected before the old one is deleted, so no delete record names an object
// that is still selected. The old number goes back to the writer only after its delete record.
// `old` is 0 when nothing was selected before or a stock object was, and then there is nothing to
// delete.
void TEmfRecorder::SelectReplacing(uint32_t handle, uint32_t stockObject, uint32_t old)
{
    m_writer.Begin(emr::SelectObject);
    m_writer.U32(handle ? handle : stock::Flag | stockObject);
    m_writer.End();
    if (old) {
        m_writer.Begin(emr::DeleteObject);
        m_writer.U32(old);
        m_writer.End();
        m_writer.FreeHandle(old);
    }
}

// Two null pens count as equal whatever their colour, width and style. On the first call m_pen is
// empty, so a pen is recorded even if it looks like a default one.
void TEmfRecorder::SyncPen(const TGdiPen& pen)
{
    if (m_pen && m_pen->Null == pen.Null &&
        (pen.Null || (m_pen->Color == pen.Color && m_pen->Width == pen.Width && m_pen->Style == pen.Style)))
        return;
    const uint32_t old = m_penHandle;
    // Stays 0 for a null pen: SelectReplacing then selects the stock null pen, and the next change
    // finds no handle to delete.
    m_penHandle = 0;
    if (!pen.Null) {
        // Taken while the old handle is still reserved, so the new pen cannot get the number of
        // the pen it replaces.
        m_penHandle = m_writer.NewHandle();
        // A wide pen stays inside the shapes it outlines, as the context draws it.
        m_writer.Begin(emr::CreatePen);
        m_writer.U32(m_penHandle);
        m_writer.U32(pen.Width > 1 ? penstyle::InsideFrame : uint32_t(pen.Style));
        // The record holds the width as a point of which only X counts, so the next value is 0.
        // Widths below 1 are written as 1.
        m_writer.I32(std::max(pen.Width, 1));
        m_writer.I32(0);
        m_writer.U32(pen.Color & 0xFFFFFF);
        m_writer.End();
    }
    SelectReplacing(m_penHandle, stock::NullPen, old);
    m_pen = pen;
}

// Works as SyncPen does: a hollow brush gets no handle and becomes the stock null brush, and
// hollow brushes are equal whatever their colour and hatch.
void TEmfRecorder::SyncBrush(const TGdiBrush& brush)
{
    if (m_brush && m_brush->Hollow == brush.Hollow &&
        (brush.Hollow || (m_brush->Color == brush.Color && m_brush->Hatch == brush.Hatch)))
        return;
    const uint32_t old = m_brushHandle;
    m_brushHandle = 0;
    if (!brush.Hollow) {
        m_brushHandle = m_writer.NewHandle();
        m_writer.Begin(emr::CreateBrushIndirect);
        m_writer.U32(m_brushHandle);
        m_writer.U32(brush.Hatch == THatch::None ? brushstyle::Solid : brushstyle::Hatched);
        m_writer.U32(brush.Color & 0xFFFFFF);
        m_writer.U32(brush.Hatch == THatch::None ? 0 : uint32_t(brush.Hatch));
        m_writer.End();
    }
    SelectReplacing(m_brushHandle, stock::NullBrush, old);
    m_brush = brush;
}

// There is no null font, so the handle is never 0 here and the stock number passed to
// SelectReplacing is not used.
void TEmfRecorder::SyncFont(const TLogFont& font)
{
    if (m_font && *m_font == font)
        return;
    const uint32_t old = m_fontHandle;
    m_fontHandle = m_writer.NewHandle();
    m_writer.Begin(emr::ExtCreateFontIndirectW);
    m_writer.U32(m_fontHandle);
    m_writer.I32(font.Height);
    m_writer.I32(font.Width);
    m_writer.I32(0); // escapement
    m_writer.I32(0); // orientation
    m_writer.I32(font.Weight);
    m_writer.U8(font.Italic);
    m_writer.U8(font.Underline);
    m_writer.U8(font.StrikeOut);
    m_writer.U8(font.CharSet);
    m_writer.U8(0);
    m_writer.U8(0);
    m_writer.U8(font.Quality == TFontQuality::NonAntialiased ? 3 : 0);
    m_writer.U8(font.Face.PitchAndFamily);
    // The face name fills a fixed field of 32 units. At most 31 come from the name, so the field
    // ends in a zero; a name of 40 units is cut after 31.
    for (size_t i = 0; i < 32; ++i)
        m_writer.U16(i < 31 && i < font.FaceName.size() ? uint16_t(font.FaceName[i]) : 0);
    m_writer.End();
    SelectReplacing(m_fontHandle, 0, old);
    m_font = font;
}

// Decides between points of 4 and of 8 bytes for a whole record: a single coordinate of 40000
// among small ones makes the record use the 32-bit form.
static bool Fits16(const TPoint* points, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (points[i].X < INT16_MIN || points[i].X > INT16_MAX || points[i].Y < INT16_MIN ||
            points[i].Y > INT16_MAX)
            return false;
    return true;
}

// Needs at least one point. Unlike Bounds, the box includes its right and bottom points and takes
// no account of the pen's width.
static TRect BoxOf(const TPoint* points, size_t count)
{
    TRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (size_t i = 1; i < count; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Top = std::min(r.Top, points[i].Y);
        r.Right = std::max(r.Right, points[i].X);
        r.Bottom = std::max(r.Bottom, points[i].Y);
    }
    return r;
}

// The two types have to name the same drawing in its 32-bit and 16-bit form, since the type alone
// tells a reader how wide the points are. `count` has to be at least 1, because BoxOf reads the
// first point.
void TEmfRecorder::WritePoints(uint32_t type32, uint32_t type16, const TPoint* points, size_t count)
{
    const bool small = Fits16(points, count);
    m_writer.Begin(small ? type16 : type32);
    m_writer.Rect(BoxOf(points, count));
    m_writer.U32(uint32_t(count));
    for (size_t i = 0; i < count; ++i) {
        if (small) {
            m_writer.U16(uint16_t(int16_t(points[i].X)));
            m_writer.U16(uint16_t(int16_t(points[i].Y)));
        } else {
            m_writer.Point(points[i]);
        }
    }
    m_writer.End();
}

// A line that starts where the last one ended needs no move: a to b, then b to c, gives one
// MoveToEx and two LineTo records. m_position is empty before the first line, which therefore
// writes its move.
void TEmfRecorder::Line(const TDeviceContext& dc, TPoint from, TPoint to)
{
    if (dc.Pen()->Null)
        return;
    SyncState(dc);
    SyncPen(*dc.Pen());
    if (!m_position || *m_position != from) {
        m_writer.Begin(emr::MoveToEx);
        m_writer.Point(from);
        m_writer.End();
    }
    m_writer.Begin(emr::LineTo);
    m_writer.Point(to);
    m_writer.End();
    m_position = to;
    const TPoint both[2] = {from, to};
    Bounds(both, 2, dc.Pen()->Width / 2);
}

// One point makes no line, so fewer than two are dropped. m_position keeps its value, as a
// polyline record does not move the current position.
void TEmfRecorder::Polyline(const TDeviceContext& dc, const TPoint* points, size_t count)
{
    if (dc.Pen()->Null || count < 2)
        return;
    SyncState(dc);
    SyncPen(*dc.Pen());
    WritePoints(emr::Polyline, emr::Polyline16, points, count);
    Bounds(points, count, dc.Pen()->Width / 2);
}

// `points` holds the figures back to back and `counts` says how many belong to each.
void TEmfRecorder::PolyPolygon(const TDeviceContext& dc, const TPoint* points, const int32_t* counts,
                               size_t polygons)
{
    // A negative count is taken as 0 here and again when the counts are written, so their sum
    // matches the number of points: counts 4, -1 and 3 are written as 4, 0 and 3, with 7 points.
    size_t total = 0;
    for (size_t p = 0; p < polygons; ++p)
        total += counts[p] > 0 ? size_t(counts[p]) : 0;
    if (total == 0)
        return;
    SyncState(dc);
    SyncPen(*dc.Pen());
    SyncBrush(*dc.Brush());
    const bool small = Fits16(points, total);
    m_writer.Begin(small ? emr::PolyPolygon16 : emr::PolyPolygon);
    m_writer.Rect(BoxOf(points, total));
    m_writer.U32(uint32_t(polygons));
    m_writer.U32(uint32_t(total));
    for (size_t p = 0; p < polygons; ++p)
        m_writer.U32(uint32_t(std::max(counts[p], 0)));
    for (size_t i = 0; i < total; ++i) {
        if (small) {
            m_writer.U16(uint16_t(int16_t(points[i].X)));
            m_writer.U16(uint16_t(int16_t(points[i].Y)));
        } else {
            m_writer.Point(points[i]);
        }
    }
    m_writer.End();
    // Without an outline nothing reaches past the points, so the margin is 0.
    Bounds(points, total, dc.Pen()->Null ? 0 : dc.Pen()->Width / 2);
}

void TEmfRecorder::Rectangle(const TDeviceContext& dc, const TRect& rect)
{
    SyncState(dc);
    SyncPen(*dc.Pen());
    SyncBrush(*dc.Brush());
    // The context fills the whole rectangle when it has no outline; GDI leaves out the last
    // row and column then.
    const int32_t grow = dc.Pen()->Null ? 1 : 0;
    // With a null pen, (0,0,10,10) is written as (0,0,11,11), which GDI fills up to 10. The bounds
    // below take the rectangle as it was given.
    m_writer.Begin(emr::Rectangle);
    m_writer.Rect({rect.Left, rect.Top, rect.Right + grow, rect.Bottom + grow});
    m_writer.End();
    m_writer.AddBounds(rect);
}

// Recorded as a blit without a source, so no pen is involved and no outline appears. The brush is
// the caller's, not the context's: the next call that needs the context's own finds m_brush
// different and selects it again.
void TEmfRecorder::FillRect(const TDeviceContext& dc, const TRect& rect, const TGdiBrush& brush)
{
    if (rect.IsEmpty())
        return;
    SyncState(dc);
    SyncBrush(brush);
    m_writer.Begin(emr::BitBlt);
    m_writer.Rect(rect);
    m_writer.I32(rect.Left);
    m_writer.I32(rect.Top);
    m_writer.I32(rect.Width());
    m_writer.I32(rect.Height());
    m_writer.U32(rop::PatCopy);
    // The 14 values are 2 for the source position, 6 for the transform, 2 for the background
    // colour and colour usage, and 4 for the offsets and sizes of the bitmap. 0x3F800000 is the
    // bit pattern of 1.0f, placed at M11 and M22. The zero sizes mark the blit as one without a
    // source.
    for (int i = 0; i < 2 + 6 + 2 + 4; ++i)
        m_writer.U32(i == 2 || i == 5 ? 0x3F800000 : 0); // source position, identity transform, no bitmap
    m_writer.End();
    m_writer.AddBounds(rect);
}

// Writes the same record as FillRect, but with the context's own brush and the caller's raster
// operation.
void TEmfRecorder::PatBlt(const TDeviceContext& dc, const TRect& rect, uint32_t rop)
{
    if (rect.IsEmpty())
        return;
    SyncState(dc);
    SyncBrush(*dc.Brush());
    m_writer.Begin(emr::BitBlt);
    m_writer.Rect(rect);
    m_writer.I32(rect.Left);
    m_writer.I32(rect.Top);
    m_writer.I32(rect.Width());
    m_writer.I32(rect.Height());
    m_writer.U32(rop);
    for (int i = 0; i < 2 + 6 + 2 + 4; ++i)
        m_writer.U32(i == 2 || i == 5 ? 0x3F800000 : 0);
    m_writer.End();
    m_writer.AddBounds(rect);
}

void TEmfRecorder::WriteBlt(uint32_t type, const TRect& dest, const std::vector<uint8_t>& info,
                            const std::vector<uint8_t>& bits, uint32_t rop, const TRect& sourceRect)
{
    // Offsets count from the start of the record, its type and size included: 8 for these, 16
    // bounds, 16 destination, 4 operation, 8 source position, 24 transform, 8 colour and usage, 16
    // offsets and sizes, 8 source size, together 108. A field added here has to change the number.
    constexpr uint32_t fixedSize = 108; // a stretch blit's fixed part
    m_writer.Begin(type);
    m_writer.Rect(dest);
    m_writer.I32(dest.Left);
    m_writer.I32(dest.Top);
    m_writer.I32(dest.Width());
    m_writer.I32(dest.Height());
    m_writer.U32(rop);
    m_writer.I32(sourceRect.Left);
    m_writer.I32(sourceRect.Top);
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
        m_writer.Float(f);
    m_writer.U32(0xFFFFFF); // the source's background colour
    m_writer.U32(0);        // colours in the table
    m_writer.U32(fixedSize);
    m_writer.U32(uint32_t(info.size()));
    m_writer.U32(uint32_t(fixedSize + info.size()));
    m_writer.U32(uint32_t(bits.size()));
    m_writer.I32(sourceRect.Width());
    m_writer.I32(sourceRect.Height());
    // The order is fixed by the offsets written above: the header at 108, the bits right behind
    // it.
    m_writer.Raw(info.data(), info.size());
    m_writer.Raw(bits.data(), bits.size());
    m_writer.End();
    m_writer.AddBounds(dest);
}

/// The source area as the destination would see it: a monochrome source takes the destination's
/// text colour for black and its background colour for white.
static std::unique_ptr<TDibSection> SourceArea(const TDeviceContext& dc, const TDeviceContext& source,
                                               TRect& area)
{
    // The caller has made sure that the source has a surface. `area` is cut in place, which tells
    // the caller what part of the request lies on it.
    const TDibSection& surface = *source.Surface();
    area = Intersect(area, {0, 0, surface.Width(), surface.Height()});
    // At least one pixel each way, so that an empty area still makes a valid bitmap.
    auto copy = std::make_unique<TDibSection>(std::max(area.Width(), 1), std::max(area.Height(), 1));
    // Colours are replaced only when a monochrome source meets a destination that is not
    // monochrome; a context without a surface counts as such a destination.
    const bool mono = surface.IsMonochrome() && !(dc.Surface() && dc.Surface()->IsMonochrome());
    const uint32_t fore = ColorToPixel(dc.TextColor()), back = ColorToPixel(dc.BkColor());
    for (int32_t y = 0; y < area.Height(); ++y)
        for (int32_t x = 0; x < area.Width(); ++x) {
            // The top byte is dropped first, so that black compares equal to 0 whatever that byte
            // holds.
            const uint32_t p = surface.Row(area.Top + y)[area.Left + x] & 0xFFFFFF;
            copy->Row(y)[x] = mono ? (p == 0 ? fore : back) : p;
        }
    return copy;
}

// The brush is recorded even though the pixels come from a source, since the raster operation may
// combine the two.
void TEmfRecorder::StretchBlt(const TDeviceContext& dc, const TRect& dest, const TDeviceContext& source,
                              const TRect& sourceRect, uint32_t rop)
{
    if (!source.Surface() || dest.IsEmpty())
        return;
    SyncState(dc);
    SyncBrush(*dc.Brush());
    TRect area = sourceRect;
    std::unique_ptr<TDibSection> pixels = SourceArea(dc, source, area);
    // Leaving here also keeps a source width or height of zero away from the divisions below.
    if (area.IsEmpty())
        return;
    std::vector<uint8_t> info, bits;
    EncodeDib24(*pixels, {0, 0, area.Width(), area.Height()}, info, bits);
    // The visible part of the source keeps its share of the destination.
    const int64_t sw = sourceRect.Width(), sh = sourceRect.Height();
    // Source 100 wide from -10, surface 50 wide, destination 200 wide from 0: the area is 0 to 50,
    // so the left edge is 10 * 200 / 100 = 20 and the right 60 * 200 / 100 = 120. The products are
    // made in 64 bits, as two large sizes would overflow 32.
    const TRect part{int32_t(dest.Left + (area.Left - sourceRect.Left) * int64_t(dest.Width()) / sw),
                     int32_t(dest.Top + (area.Top - sourceRect.Top) * int64_t(dest.Height()) / sh),
                     int32_t(dest.Left + (area.Right - sourceRect.Left) * int64_t(dest.Width()) / sw),
                     int32_t(dest.Top + (area.Bottom - sourceRect.Top) * int64_t(dest.Height()) / sh)};
    WriteBlt(emr::StretchBlt, part, info, bits, rop, {0, 0, area.Width(), area.Height()});
}

void TEmfRecorder::MaskBlt(const TDeviceContext& dc, const TRect& dest, const TDeviceContext& source,
                           TPoint sourceAt, const TDibSection& mask, TPoint maskAt, uint32_t rop4)
{
    if (!source.Surface() || dest.IsEmpty())
        return;
    SyncState(dc);
    SyncBrush(*dc.Brush());
    TRect area{sourceAt.X, sourceAt.Y, sourceAt.X + dest.Width(), sourceAt.Y + dest.Height()};
    // Keeps the uncut area: its distance to the cut one shifts both the destination and the mask
    // below.
    const TRect wanted = area;
    std::unique_ptr<TDibSection> pixels = SourceArea(dc, source, area);
    std::vector<uint8_t> info, bits, maskInfo, maskBits;
    EncodeDib24(*pixels, {0, 0, pixels->Width(), pixels->Height()}, info, bits);
    // The mask is encoded for the whole destination, not for the cut part, so the record has to
    // say where in it the part begins.
    EncodeDib1(mask, {maskAt.X, maskAt.Y, maskAt.X + dest.Width(), maskAt.Y + dest.Height()}, maskInfo,
               maskBits);
    const TRect part{dest.Left + (area.Left - wanted.Left), dest.Top + (area.Top - wanted.Top),
                     dest.Left + (area.Left - wanted.Left) + pixels->Width(),
                     dest.Top + (area.Top - wanted.Top) + pixels->Height()};
    // The 100 bytes that a stretch blit has before its source size, then 28 for the mask: its
    // position, colour usage, and the offsets and sizes of its header and bits.
    constexpr uint32_t fixedSize = 128;
    m_writer.Begin(emr::MaskBlt);
    m_writer.Rect(part);
    m_writer.I32(part.Left);
    m_writer.I32(part.Top);
    m_writer.I32(part.Width());
    m_writer.I32(part.Height());
    m_writer.U32(rop4);
    m_writer.I32(0);
    m_writer.I32(0);
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
        m_writer.Float(f);
    m_writer.U32(0xFFFFFF);
    m_writer.U32(0);
    m_writer.U32(fixedSize);
    m_writer.U32(uint32_t(info.size()));
    m_writer.U32(uint32_t(fixedSize + info.size()));
    m_writer.U32(uint32_t(bits.size()));
    // With a source that starts at -10, the picture begins 10 pixels further right, and the mask
    // is read from its column 10 too.
    m_writer.I32(area.Left - wanted.Left);
    m_writer.I32(area.Top - wanted.Top);
    m_writer.U32(0);
    const uint32_t maskAtOffset = uint32_t(fixedSize + info.size() + bits.size());
    m_writer.U32(maskAtOffset);
    m_writer.U32(uint32_t(maskInfo.size()));
    m_writer.U32(uint32_t(maskAtOffset + maskInfo.size()));
    m_writer.U32(uint32_t(maskBits.size()));
    m_writer.Raw(info.data(), info.size());
    m_writer.Raw(bits.data(), bits.size());
    m_writer.Raw(maskInfo.data(), maskInfo.size());
    m_writer.Raw(maskBits.data(), maskBits.size());
    m_writer.End();
    m_writer.AddBounds(part);
}

// Needs neither pen nor brush; the bounds grow by a square of one pixel.
void TEmfRecorder::SetPixel(const TDeviceContext& dc, TPoint point, TColorRef color)
{
    SyncState(dc);
    m_writer.Begin(emr::SetPixelV);
    m_writer.Point(point);
    m_writer.U32(color & 0xFFFFFF);
    m_writer.End();
    m_writer.AddBounds({point.X, point.Y, point.X + 1, point.Y + 1});
}

void TEmfRecorder::Text(const TDeviceContext& dc, TPoint origin, uint32_t options, const TRect* rect,
                        std::u16string_view text, const int32_t* advances)
{
    SyncState(dc);
    SyncFont(dc.Font()->LogFont());
    // The advances are written out so that the text keeps its measure wherever it plays.
    std::vector<int32_t> dx(text.size(), 0);
    int64_t total = 0;
    // Walks by code point, not by unit. Without given advances, a pair of surrogates gets its
    // whole width on the first unit and 0 on the second, so that the record still has one advance
    // for each unit.
    for (size_t i = 0, units = 1; i < text.size(); i += units) {
        const char32_t c = CodePointAt(text, i, &units);
        dx[i] = advances ? advances[i] : dc.CharAdvance(c);
        if (units == 2 && i + 1 < text.size())
            dx[i + 1] = advances ? advances[i + 1] : 0;
        for (size_t k = i; k < i + units && k < text.size(); ++k)
            total += dx[k];
    }
    const TTextMetrics metrics = dc.TextMetrics();
    // Reaches from one ascent above the origin to one full height below it, which covers the text
    // whether the origin is its baseline or its top. A negative total width counts as 0, and a
    // huge one is limited before it is added.
    const TRect box{origin.X, origin.Y - metrics.Ascent,
                    int32_t(origin.X + std::clamp<int64_t>(total, 0, 1 << 26)), origin.Y + metrics.Height};
    const uint32_t chars = uint32_t(text.size());
    const uint32_t offString = 76;
    // The advances start on a multiple of four: 5 characters take 10 bytes, rounded up to 12, so
    // the offset is 76 + 12 = 88. Pad() below has to fill the same gap.
    const uint32_t offDx = offString + ((chars * 2 + 3) / 4) * 4;
    m_writer.Begin(emr::ExtTextOutW);
    m_writer.Rect(box);
    m_writer.U32(1); // compatible graphics mode
    m_writer.Float(1.0f);
    m_writer.Float(1.0f);
    m_writer.Point(origin);
    m_writer.U32(chars);
    m_writer.U32(offString);
    uint32_t fo = 0;
    // The context's option bits are translated one by one, as the record has its own flags.
    if (options & eto::Opaque)
        fo |= textout::Opaque;
    if (options & eto::Clipped)
        fo |= textout::Clipped;
    // Without a rectangle the opaque and clip flags are dropped, because they would refer to the
    // empty one written next.
    m_writer.U32(rect ? fo : 0);
    m_writer.Rect(rect ? *rect : TRect{});
    m_writer.U32(offDx);
    for (char16_t c : text)
        m_writer.U16(uint16_t(c));
    m_writer.Pad();
    for (int32_t d : dx)
        m_writer.I32(d);
    m_writer.End();
    m_writer.AddBounds(box);
    // An opaque rectangle paints its whole area, which may be larger than the text.
    if (rect && (options & eto::Opaque))
        m_writer.AddBounds(*rect);
}

} // namespace host
