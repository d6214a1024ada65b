#include "graphics/SamplePictures.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Resources.h"
#include "graphics/SamplePicturesInternal.h"

#include "model/Colors.h"

#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace graphics {

namespace {
struct TSamplePictureStore {
    std::array<std::unique_ptr<TBitmap>, WrapSampleKinds> Wrap;
    std::array<std::unique_ptr<TBitmap>, PositionSampleKinds> Position;
};

// A stretch of a text line, left included, right excluded.
struct TSampleLinePiece {
    int32_t From;
    int32_t To;
};
} // namespace

static TSamplePictureStore& SamplePictureStore()
{
    // Never destroyed at exit: bitmaps with canvases must go before the drawing layer, which
    // FreeSamplePictures sees to at shutdown.
    static TSamplePictureStore* store = new TSamplePictureStore;
    return *store;
}

// The wrap page: 400 x 400, ten lines numbered 0 to 9 from the top, x 20 to 380, 15 high, every
// 37 from y = 25; lines 2 to 7 go around the silhouette.
constexpr int32_t WrapPageSize = 400;
constexpr int32_t WrapLineLeft = 20, WrapLineRight = 380;
constexpr int32_t WrapLineTop = 25, WrapLineHeight = 15, WrapLineStep = 37;
constexpr int32_t WrapFirstShortLine = 2, WrapShortLines = 6;
// The silhouette is drawn at one size on both pages, four times the artwork's 49 x 56.
constexpr int32_t SilhouetteWidth = 196, SilhouetteHeight = 224;
// The tight outline of lines 2 to 7: where the left piece ends and where the right one starts.
constexpr std::array<int32_t, WrapShortLines> WrapTightEnds = {80, 80, 90, 93, 130, 140};
constexpr std::array<int32_t, WrapShortLines> WrapTightStarts = {310, 315, 310, 302, 297, 285};

// The position page: 600 x 800, twelve lines x 80 to 520, 20 high, every 57 from y = 75.
constexpr int32_t PositionPageWidth = 600, PositionPageHeight = 800;
constexpr int32_t PositionLineLeft = 80, PositionLineRight = 520;
constexpr int32_t PositionLineTop = 75, PositionLineHeight = 20, PositionLineStep = 57, PositionLines = 12;
constexpr int32_t PositionBottomEdge = 725;

namespace sample_detail {

TSampleColors CurrentSampleColors()
{
    model::TColorPalette& palette = model::ColorManager().ActivePalette();
    TSampleColors colors;
    colors.Page = palette.Color(model::ColorEntry::PageBackground) & 0xFFFFFF;
    // Grey lines read as text at this size and show on light and dark pages alike.
    colors.Text = palette.Color(model::ColorEntry::MarginLimits) & 0xFFFFFF;
    colors.Silhouette = palette.Color(model::ColorEntry::AutoText) & 0xFFFFFF;
    colors.Frame = palette.Color(model::ColorEntry::PageOutline) & 0xFFFFFF;
    return colors;
}

host::TRect WrapSilhouetteRect(int32_t kind)
{
    if (kind == WrapStyle::InLine) {
        // In line with the text: a tall character at the start of line 7, standing on its bottom.
        const int32_t bottom = WrapLineTop + 7 * WrapLineStep + WrapLineHeight;
        return {25, bottom - SilhouetteHeight, 25 + SilhouetteWidth, bottom};
    }
    // Near the page's centre, placed so that the gaps between the body and the tail meet lines 6
    // and 7 and the through wrap has text to show there.
    return {98, 80, 98 + SilhouetteWidth, 80 + SilhouetteHeight};
}

host::TRect PositionSilhouetteRect(int32_t kind)
{
    const int32_t column = kind / 3, row = kind % 3;
    const int32_t left = column == 0   ? PositionLineLeft
                         : column == 1 ? (PositionPageWidth - SilhouetteWidth) / 2
                                       : PositionLineRight - SilhouetteWidth;
    const int32_t top = row == 0   ? PositionLineTop
                        : row == 1 ? (PositionPageHeight - SilhouetteHeight) / 2
                                   : PositionBottomEdge - SilhouetteHeight;
    return {left, top, left + SilhouetteWidth, top + SilhouetteHeight};
}

} // namespace sample_detail

// The pieces of wrap line `line` (2 to 7) for a kind; an empty list leaves the line out.
static std::vector<TSampleLinePiece> WrapLinePieces(int32_t kind, int32_t line)
{
    const size_t index = size_t(line - WrapFirstShortLine);
    switch (kind) {
    case WrapStyle::InLine:
        if (line == 7)
            return {{224, WrapLineRight}};
        return {{WrapLineLeft, WrapLineRight}};
    case WrapStyle::Square:
        return {{WrapLineLeft, 76}, {324, WrapLineRight}};
    case WrapStyle::Tight:
    case WrapStyle::Through: {
        std::vector<TSampleLinePiece> pieces = {{WrapLineLeft, WrapTightEnds[index]},
                                                {WrapTightStarts[index], WrapLineRight}};
        if (kind == WrapStyle::Through) {
            // Text let into the open parts of the outline: beside the head on lines 2 and 3,
            // between the body and the tail on lines 6 and 7, clear of the silhouette.
            switch (line) {
            case 2:
                pieces.insert(pieces.begin() + 1, {{88, 156}, {244, 302}});
                break;
            case 3:
                pieces.insert(pieces.begin() + 1, {{88, 148}, {252, 307}});
                break;
            case 6:
                pieces.insert(pieces.begin() + 1, {240, 260});
                break;
            case 7:
                pieces.insert(pieces.begin() + 1, {260, 277});
                break;
            default:
                break;
            }
        }
        return pieces;
    }
    case WrapStyle::TopAndBottom:
        return {};
    default:
        return {{WrapLineLeft, WrapLineRight}};
    }
}

// Masks the artwork "CAT" onto the page, stretched over `dest`: a bitmap of the artwork's size
// filled with `color` is copied where the artwork is black; its white lets the page show.
static void MaskSampleSilhouette(TBitmap& page, const host::TRect& dest, host::TColorRef color)
{
    TBitmap cat;
    if (!LoadBitmapResource("CAT", cat) || cat.Empty())
        return;
    const host::TDibSection& mask = *cat.PixelsForReading();
    // Only the drawn part of the artwork is stretched, so that its margins do not shift it.
    host::TRect drawn{mask.Width(), mask.Height(), 0, 0};
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            if ((mask.Row(y)[x] & 0xFFFFFF) == 0) {
                drawn.Left = std::min(drawn.Left, x);
                drawn.Top = std::min(drawn.Top, y);
                drawn.Right = std::max(drawn.Right, x + 1);
                drawn.Bottom = std::max(drawn.Bottom, y + 1);
            }
    if (drawn.IsEmpty())
        return;
    std::unique_ptr<TBitmap> ink = NewBitmap24OfSize(cat.Width(), cat.Height());
    ink->Canvas().FillRectColor(TColor(color), {0, 0, cat.Width(), cat.Height()});
    host::TDeviceContext source(ink->Pixels());
    TBitmapCanvas& canvas = page.Canvas();
    if (host::TDeviceContext* dc = canvas.Handle())
        TransparentStretchCopy(*dc, dest, source, drawn, mask, {drawn.Left, drawn.Top});
    canvas.Changed();
}

static std::unique_ptr<TBitmap> NewSamplePage(int32_t width, int32_t height, host::TColorRef color)
{
    std::unique_ptr<TBitmap> page = NewBitmap24OfSize(width, height);
    page->Canvas().FillRectColor(TColor(color), {0, 0, width, height});
    return page;
}

namespace sample_detail {

std::unique_ptr<TBitmap> DrawWrapSamplePage(int32_t kind)
{
    if (kind < 0 || kind >= WrapSampleKinds)
        return nullptr;
    const TSampleColors colors = CurrentSampleColors();
    std::unique_ptr<TBitmap> page = NewSamplePage(WrapPageSize, WrapPageSize, colors.Page);
    TBitmapCanvas& canvas = page->Canvas();
    // Behind the text, or over it for every other kind.
    const host::TRect silhouette = WrapSilhouetteRect(kind);
    if (kind == WrapStyle::BehindText)
        MaskSampleSilhouette(*page, silhouette, colors.Silhouette);
    for (int32_t line = 0; line < 10; ++line) {
        const int32_t top = WrapLineTop + line * WrapLineStep;
        const bool shortened = line >= WrapFirstShortLine && line < WrapFirstShortLine + WrapShortLines;
        const std::vector<TSampleLinePiece> pieces =
            shortened ? WrapLinePieces(kind, line)
                      : std::vector<TSampleLinePiece>{{WrapLineLeft, WrapLineRight}};
        for (const TSampleLinePiece& piece : pieces)
            canvas.FillRectColor(TColor(colors.Text), {piece.From, top, piece.To, top + WrapLineHeight});
    }
    if (kind != WrapStyle::BehindText)
        MaskSampleSilhouette(*page, silhouette, colors.Silhouette);
    page->Changed();
    return page;
}

std::unique_ptr<TBitmap> DrawPositionSamplePage(int32_t kind)
{
    if (kind < 0 || kind >= PositionSampleKinds)
        return nullptr;
    const TSampleColors colors = CurrentSampleColors();
    std::unique_ptr<TBitmap> page = NewSamplePage(PositionPageWidth, PositionPageHeight, colors.Page);
    TBitmapCanvas& canvas = page->Canvas();
    for (int32_t line = 0; line < PositionLines; ++line) {
        const int32_t top = PositionLineTop + line * PositionLineStep;
        canvas.FillRectColor(TColor(colors.Text),
                             {PositionLineLeft, top, PositionLineRight, top + PositionLineHeight});
    }
    // The text keeps a quarter of the picture's size away on every side.
    const host::TRect silhouette = PositionSilhouetteRect(kind);
    const int32_t marginX = silhouette.Width() / 4, marginY = silhouette.Height() / 4;
    canvas.FillRectColor(TColor(colors.Page), {silhouette.Left - marginX, silhouette.Top - marginY,
                                               silhouette.Right + marginX, silhouette.Bottom + marginY});
    MaskSampleSilhouette(*page, silhouette, colors.Silhouette);
    page->Changed();
    return page;
}

} // namespace sample_detail

TBitmap* WrapSamplePictures(int32_t kind)
{
    if (kind < 0 || kind >= WrapSampleKinds)
        return nullptr;
    std::unique_ptr<TBitmap>& picture = SamplePictureStore().Wrap[size_t(kind)];
    if (!picture) {
        std::unique_ptr<TBitmap> page = sample_detail::DrawWrapSamplePage(kind);
        picture = page->CreateResampled(ScaleFrom96DPI(36), ScaleFrom96DPI(36), true);
    }
    return picture.get();
}

TBitmap* PositionSamplePictures(int32_t kind)
{
    if (kind < 0 || kind >= PositionSampleKinds)
        return nullptr;
    std::unique_ptr<TBitmap>& picture = SamplePictureStore().Position[size_t(kind)];
    if (!picture) {
        std::unique_ptr<TBitmap> page = sample_detail::DrawPositionSamplePage(kind);
        const int32_t width = ScaleFrom96DPI(40), height = ScaleFrom96DPI(56);
        std::unique_ptr<TBitmap> reduced = page->CreateResampled(width, height, true);
        TBitmapCanvas& canvas = reduced->Canvas();
        canvas.Brush().SetColor(TColor(sample_detail::CurrentSampleColors().Frame));
        canvas.ThickFrameRect({0, 0, width, height});
        reduced->Changed();
        picture = std::move(reduced);
    }
    return picture.get();
}

void MakeSamplePictures()
{
    for (int32_t kind = 0; kind < WrapSampleKinds; ++kind)
        WrapSamplePictures(kind);
    for (int32_t kind = 0; kind < PositionSampleKinds; ++kind)
        PositionSamplePictures(kind);
}

void FreeSamplePictures()
{
    TSamplePictureStore& store = SamplePictureStore();
    for (std::unique_ptr<TBitmap>& picture : store.Wrap)
        picture.reset();
    for (std::unique_ptr<TBitmap>& picture : store.Position)
        picture.reset();
}

} // namespace graphics
