/*
 * Implements bitmaps whose pixels, colour table and transparency mask live in a reference-counted
 * image that several bitmaps can share. Assigning a bitmap shares the image; a writer calls
 * Changing first, which gives it an image of its own if others hold the old one, and Changed
 * afterwards, which drops the mask and tells the listener. A bitmap's canvas makes its device
 * context on demand and is kept in a global list, so that all such contexts can be freed together.
 * The context points into the image's pixels, so it must be freed or moved to the new pixels
 * before the old ones go.
 */
#include "graphics/Bitmap.h"

#include "host/base/Utf.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TRegion.h"
#include "host/shell/Files.h"
#include "graphics/BitmapInternal.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace graphics {

// --- TGraphic ---------------------------------------------------------------------------------

TGraphic::~TGraphic() = default;

void TGraphic::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TGraphic::SetTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    Changed();
}

// Only opening and reading the file happens here; the bytes go to LoadFromBytes, whose status is
// returned as it is. A file that cannot be read gives an error and leaves the graphic untouched.
host::TStatus TGraphic::LoadFromFile(const std::u16string& fileName)
{
    const std::optional<std::vector<uint8_t>> bytes = host::ReadFileBytes(host::Utf16ToUtf8(fileName));
    if (!bytes)
        return host::TError{"cannot open " + host::Utf16ToUtf8(fileName)};
    return LoadFromBytes(bytes->data(), bytes->size());
}

// The picture is written to memory in full before the file is touched, and the contents are then
// replaced in one call.
host::TStatus TGraphic::SaveToFile(const std::u16string& fileName) const
{
    std::vector<uint8_t> bytes;
    SaveToBytes(bytes);
    return host::ReplaceFileContents(
        host::Utf16ToUtf8(fileName),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Returns the divisor that makes the picture fit both limits. A picture of 800 by 300 against 400
// by 300 gives ratios 2 and 1, so the result is 2. The floor of 1 keeps a small picture from being
// enlarged, and a limit of zero or less does not constrain its side.
float TGraphic::GetFitRatio(int32_t maxWidth, int32_t maxHeight) const
{
    const float rx = maxWidth > 0 ? float(Width()) / float(maxWidth) : 1.0f;
    const float ry = maxHeight > 0 ? float(Height()) / float(maxHeight) : 1.0f;
    return std::max({rx, ry, 1.0f});
}

// --- shared images ----------------------------------------------------------------------------

TSharedImage::~TSharedImage() = default;

// Drops one reference; the last one frees the image's resources and then the object, so the caller
// must not use the pointer afterwards. Null is accepted.
void TSharedImage::Release(TSharedImage* image)
{
    if (!image)
        return;
    if (--image->m_refCount > 0)
        return;
    image->FreeHandle();
    delete image;
}

TBitmapImage::TBitmapImage() = default;
TBitmapImage::~TBitmapImage() = default;

void TBitmapImage::FreeHandle()
{
    Mask.reset();
    Pixels.reset();
}

// --- bitmap canvases --------------------------------------------------------------------------

static int64_t& PicturePixelLimit()
{
    // The starting limit is 67,108,864 pixels, for instance 8192 by 8192. A local static is set up
    // at first use, whatever the order in which other globals are initialized.
    static int64_t limit = int64_t(1) << 26;
    return limit;
}

int64_t MaxPicturePixels()
{
    return PicturePixelLimit();
}

void SetMaxPicturePixels(int64_t pixels)
{
    PicturePixelLimit() = pixels;
}

static std::vector<TBitmapCanvas*>& BitmapCanvasList()
{
    // Allocated once and not deleted, so a canvas destroyed during program exit can still take
    // itself off the list.
    static auto* list = new std::vector<TBitmapCanvas*>;
    return *list;
}

void ReleaseBitmapCanvasDCs()
{
    // Runs after every message: walk from the end instead of copying the list.
    std::vector<TBitmapCanvas*>& canvases = BitmapCanvasList();
    while (!canvases.empty()) {
        TBitmapCanvas* canvas = canvases.back();
        // Taken off the list before it is freed, so the loop gets shorter whatever FreeContext
        // does; its own erase then finds nothing to remove.
        canvases.pop_back();
        canvas->FreeContext();
    }
}

TBitmapCanvas::TBitmapCanvas(TBitmap& bitmap) : m_bitmap(bitmap)
{
    // These two hooks tie drawing to sharing: the bitmap gets its own image before the canvas
    // draws, and its mask is dropped and its listener told afterwards.
    OnChanging = [this](TCanvas*) {
        m_bitmap.Changing();
    };
    OnChange = [this](TCanvas*) {
        m_bitmap.Changed();
    };
}

TBitmapCanvas::~TBitmapCanvas()
{
    // Also takes the canvas off the global list, which would otherwise keep a dangling pointer for
    // the next ReleaseBitmapCanvasDCs.
    FreeContext();
}

// Makes the context on the image's current pixels and lists the canvas for the next release. An
// existing context is kept, so a canvas is listed once at most. An empty bitmap passes a null
// surface.
void TBitmapCanvas::CreateHandle()
{
    if (m_context)
        return;
    m_context = std::make_unique<host::TDeviceContext>(m_bitmap.m_image->Pixels.get());
    SetHandle(m_context.get());
    BitmapCanvasList().push_back(this);
}

void TBitmapCanvas::FreeContext()
{
    if (!m_context)
        return;
    // The canvas lets go of the handle before the context is destroyed, so it does not hold a
    // pointer to a dead object.
    SetHandle(nullptr);
    m_context.reset();
    auto& list = BitmapCanvasList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Moves the live context to the bitmap's current pixels instead of freeing it, because Changing
// can run in the middle of a drawing call that still needs the handle. The clip region is read
// before the switch and selected again after it, so the drawing stays clipped as it was.
void TBitmapCanvas::Rebind()
{
    if (!m_context)
        return;
    host::TRegion clip;
    const bool clipped = m_context->GetClipRegion(clip);
    m_context->SelectSurface(m_bitmap.m_image->Pixels.get());
    if (clipped)
        m_context->SelectClipRegion(&clip);
}

// --- bitmaps ----------------------------------------------------------------------------------

TBitmap::TBitmap()
{
    // From here until the destructor m_image is not null, and the other methods use it unchecked.
    // An empty bitmap is an image without Pixels.
    SetImage(host::MakeRef<TBitmapImage>());
}

TBitmap::~TBitmap()
{
    // The canvas's device context draws on the image: it goes first.
    m_canvas.reset();
    m_image.Reset();
}

void TBitmap::SetImage(host::TRefPtr<TBitmapImage> image)
{
    if (image == m_image)
        return;
    // The old image is released only once the canvas no longer draws on it.
    std::swap(m_image, image);
    if (m_canvas)
        m_canvas->FreeContext();
    image.Reset();
    m_maskValid = false;
}

// Replaces the image with a new one that has the format but no colour table. If a side is zero or
// negative, or the section comes out empty, the image stays without pixels and the bitmap counts
// as empty.
void TBitmap::NewImage(int32_t width, int32_t height, TPixelFormat format)
{
    auto image = host::MakeRef<TBitmapImage>();
    image->Format = format;
    if (width > 0 && height > 0) {
        auto pixels = std::make_unique<host::TDibSection>(width, height);
        if (!pixels->IsEmpty())
            image->Pixels = std::move(pixels);
    }
    SetImage(std::move(image));
}

// Copies no pixels: both bitmaps hold the same image until one of them calls Changing. A null
// source leaves an empty bitmap. Listeners are told even when the image was already the same.
void TBitmap::Assign(const TBitmap* source)
{
    if (source) {
        SetImage(source->m_image);
        m_transparentColor = source->m_transparentColor;
    } else {
        SetImage(host::MakeRef<TBitmapImage>());
    }
    m_paletteModified = !m_image->ColorTable.empty();
    Changed();
}

void TBitmap::Changed()
{
    m_maskValid = false;
    TGraphic::Changed();
}

// Must run before any write to the image. If A and B share one, the count is 2: a write to A
// copies format, table and pixels into a new image for A, and B keeps the old one. The mask is not
// copied, since it is made again on demand. A sole holder writes in place.
void TBitmap::Changing()
{
    if (m_image->RefCount() < 2)
        return;
    auto copy = host::MakeRef<TBitmapImage>();
    copy->Format = m_image->Format;
    copy->Monochrome = m_image->Monochrome;
    copy->ColorTable = m_image->ColorTable;
    if (m_image->Pixels)
        copy->Pixels = CopyPixels(*m_image->Pixels);
    // The old image stays alive through its other holders; the canvas moves to the copy below.
    m_image = std::move(copy);
    m_maskValid = false;
    if (m_canvas)
        m_canvas->Rebind();
}

bool TBitmap::Empty() const
{
    return !m_image->Pixels;
}
int32_t TBitmap::Width() const
{
    return m_image->Pixels ? m_image->Pixels->Width() : 0;
}
int32_t TBitmap::Height() const
{
    return m_image->Pixels ? m_image->Pixels->Height() : 0;
}

TBitmapCanvas& TBitmap::Canvas()
{
    if (!m_canvas)
        m_canvas = std::make_unique<TBitmapCanvas>(*this);
    return *m_canvas;
}

// For writing: the image is made this bitmap's own first, and the caller has to call Changed when
// done, as StretchDrawTo does. The pointer is null for an empty bitmap. Code that only reads
// should use PixelsForReading, which copies nothing.
host::TDibSection* TBitmap::Pixels()
{
    Changing();
    return m_image->Pixels.get();
}

const host::TDibSection* TBitmap::PixelsForReading() const
{
    return m_image->Pixels.get();
}

TPixelFormat TBitmap::PixelFormat() const
{
    return m_image->Format;
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    // Setting the same format again is not always idle: a format up to Bit8 whose table is still
    // empty goes on, so that ColorTableFor can supply one.
    if (format == m_image->Format && !(format <= TPixelFormat::Bit8 && m_image->ColorTable.empty()))
        return;
    Changing();
    m_image->Format = format;
    // The table comes before the pixels, because ReducePixels maps them to the colours in it.
    m_image->ColorTable = ColorTableFor(format, m_image->ColorTable);
    if (m_image->Pixels)
        ReducePixels(*m_image->Pixels, format, m_image->ColorTable);
    m_image->Monochrome = false;
    if (m_image->Pixels)
        m_image->Pixels->SetMonochrome(false);
    Changed();
}

bool TBitmap::Monochrome() const
{
    return m_image->Monochrome;
}

void TBitmap::SetMonochrome(bool monochrome)
{
    if (monochrome == m_image->Monochrome)
        return;
    Changing();
    // Turning it on forces Bit1 and a black and white table, and reduces the pixels: 0xFEFEFE
    // becomes 0, and only full white stays 0xFFFFFF. Turning it off changes the format, table and
    // flag alone; the lost colours do not come back.
    m_image->Monochrome = monochrome;
    if (monochrome) {
        m_image->Format = TPixelFormat::Bit1;
        m_image->ColorTable = {0x000000, 0xFFFFFF};
        if (host::TDibSection* p = m_image->Pixels.get()) {
            // Colour to monochrome: white stays white, every other colour becomes black.
            for (int32_t y = 0; y < p->Height(); ++y)
                for (uint32_t& px : std::span(p->Row(y), size_t(p->Width())))
                    px = (px & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFF : 0;
            p->SetMonochrome(true);
        }
    } else {
        m_image->Format = TPixelFormat::Device;
        m_image->ColorTable.clear();
        if (m_image->Pixels)
            m_image->Pixels->SetMonochrome(false);
    }
    Changed();
}

TColor TBitmap::TransparentColor() const
{
    return TColor(TransparentRgb(m_transparentColor) | 0x02000000);
}

// A fixed colour is just resolved. The automatic one is white for an empty or monochrome bitmap,
// otherwise the first pixel of the last row, so it can change whenever that pixel is drawn on.
host::TColorRef TBitmap::TransparentRgb(TColor color) const
{
    if (color != TransparentAutomatic)
        return ResolveColor(color);
    if (Empty() || Monochrome())
        return 0xFFFFFF;
    const host::TDibSection& p = *m_image->Pixels;
    return host::PixelToColor(p.Row(p.Height() - 1)[0]) & 0xFFFFFF;
}

void TBitmap::SetTransparentColor(TColor color)
{
    if (color == m_transparentColor)
        return;
    m_transparentColor = color;
    Changed();
}

const std::vector<host::TColorRef>& TBitmap::Palette() const
{
    return m_image->ColorTable;
}

const std::vector<host::TColorRef>* TBitmap::GetPalette()
{
    const bool indexed = m_image->Format >= TPixelFormat::Bit1 && m_image->Format <= TPixelFormat::Bit8;
    // Null tells the caller that no palette applies: the format is not an indexed one, or its
    // table is empty.
    return indexed && !m_image->ColorTable.empty() ? &m_image->ColorTable : nullptr;
}

void TBitmap::SetPalette(const std::vector<host::TColorRef>& palette)
{
    Changing();
    // Entries past the 256th are dropped, so a palette of 300 keeps its first 256. The table
    // belongs to the image, which is why Changing comes first.
    m_image->ColorTable.assign(palette.begin(),
                               palette.begin() + std::ptrdiff_t(std::min<size_t>(palette.size(), 256)));
    if (m_image->Format >= TPixelFormat::Bit1 && m_image->Format <= TPixelFormat::Bit8 && m_image->Pixels &&
        !m_image->ColorTable.empty())
        ReducePixels(*m_image->Pixels, m_image->Format, m_image->ColorTable);
    m_paletteModified = true;
    Changed();
}

// A monochrome mask, white where the pixels have the colour.
static std::unique_ptr<host::TDibSection> MakeMask(const host::TDibSection& pixels, host::TColorRef color)
{
    auto mask = std::make_unique<host::TDibSection>(pixels.Width(), pixels.Height());
    mask->SetMonochrome(true);
    // The colour is turned into pixel order once, and the comparison ignores the top byte of each
    // pixel.
    const uint32_t pixel = host::ColorToPixel(color & 0xFFFFFF);
    for (int32_t y = 0; y < pixels.Height(); ++y) {
        const uint32_t* src = pixels.Row(y);
        uint32_t* dst = mask->Row(y);
        for (int32_t x = 0; x < pixels.Width(); ++x)
            dst[x] = (src[x] & 0xFFFFFF) == pixel ? 0xFFFFFF : 0;
    }
    return mask;
}

host::TDibSection* TBitmap::MaskPixels()
{
    if (Empty())
        return nullptr;
    // The mask belongs to the shared image: another bitmap sharing it may have made it for
    // another colour.
    const host::TColorRef color = TransparentRgb(m_transparentColor);
    // Three things force a new mask: this bitmap has changed, the image has none, or it was made
    // for another colour. If two bitmaps share an image but differ in transparent colour, each
    // call after the other's remakes it, so the returned pointer should be used at once and not
    // kept. The image owns it.
    if (!m_maskValid || !m_image->Mask || m_image->MaskColor != color) {
        m_image->Mask = MakeMask(*m_image->Pixels, color);
        m_image->MaskColor = color;
        m_maskValid = true;
    }
    return m_image->Mask.get();
}

void TBitmap::SetSize(int32_t width, int32_t height)
{
    if (width == Width() && height == Height())
        return;
    // Kept alive while its pixels are copied into the new image.
    host::TRefPtr<TBitmapImage> old = m_image;
    // New area takes the canvas's brush colour, or white if no canvas was ever asked for.
    const host::TColorRef fill = m_canvas ? ResolveColor(m_canvas->Brush().Color()) : 0xFFFFFF;
    const TPixelFormat format = old->Format;
    const std::vector<host::TColorRef> table = old->ColorTable;
    const bool mono = old->Monochrome;
    NewImage(width, height, format);
    m_image->ColorTable = table;
    m_image->Monochrome = mono;
    if (host::TDibSection* p = m_image->Pixels.get()) {
        p->SetMonochrome(mono);
        const uint32_t pixel = host::ColorToPixel(fill);
        for (int32_t y = 0; y < p->Height(); ++y)
            std::fill(p->Row(y), p->Row(y) + p->Width(), pixel);
        if (old->Pixels) {
            // The overlap is kept from the first row and column: going from 10 by 10 to 20 by 5
            // copies 5 rows of 10 pixels, 4 bytes each, and the rest keeps the fill.
            const int32_t w = std::min(p->Width(), old->Pixels->Width());
            const int32_t h = std::min(p->Height(), old->Pixels->Height());
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(p->Row(y), old->Pixels->Row(y), size_t(w) * 4);
        }
    }
    old.Reset();
    Changed();
}

uint32_t* TBitmap::ScanLine(int32_t y)
{
    // Writing through a row must not reach the copies that share the image.
    Changing();
    // Rows outside the bitmap, and any row of an empty one, give null. A row pointer is good only
    // until the image is replaced or shared again, and the caller reports its writes through
    // Changed.
    if (!m_image->Pixels || y < 0 || y >= Height())
        return nullptr;
    return m_image->Pixels->Row(y);
}

std::vector<uint32_t*> TBitmap::ScanLines()
{
    std::vector<uint32_t*> rows;
    for (int32_t y = 0; y < Height(); ++y)
        rows.push_back(ScanLine(y));
    return rows;
}

void TBitmap::Draw(TCanvas& canvas, const host::TRect& rect)
{
    if (Empty())
        return;
    canvas.RequireState(TCanvas::HandleValid | TCanvas::FontValid | TCanvas::PenValid | TCanvas::BrushValid);
    host::TDeviceContext* dc = canvas.CurrentHandle();
    if (!dc)
        return;
    if (!Monochrome())
        dc->SetStretchMode(host::TStretchMode::ColorOnColor);
    // The source context is made directly on the image for this one call, so drawing neither
    // creates this bitmap's canvas nor unshares its image.
    host::TDeviceContext source(m_image->Pixels.get());
    const host::TRect all{0, 0, Width(), Height()};
    if (Transparent()) {
        if (host::TDibSection* mask = MaskPixels())
            TransparentStretchCopy(*dc, rect, source, all, *mask, {0, 0});
    } else {
        dc->StretchBlt(rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, Width(), Height(),
                       host::rop::SrcCopy);
    }
}

// Fills the whole destination, so the proportions are not kept. Pixels gives the destination its
// own image before the write, and Changed is called by hand because a bare context does not go
// through the canvas's hooks.
void TBitmap::StretchDrawTo(TBitmap& destination)
{
    if (Empty() || destination.Empty())
        return;
    host::TDeviceContext source(m_image->Pixels.get());
    host::TDeviceContext dest(destination.Pixels());
    SetHalftoneStretchMode(dest);
    dest.StretchBlt(0, 0, destination.Width(), destination.Height(), source, 0, 0, Width(), Height(),
                    host::rop::SrcCopy);
    destination.Changed();
}

std::unique_ptr<TBitmap> NewBitmap()
{
    return std::make_unique<TBitmap>();
}

std::unique_ptr<TBitmap> NewBitmapOfSize(int32_t width, int32_t height)
{
    auto bitmap = NewBitmap();
    bitmap->SetSize(width, height);
    return bitmap;
}

std::unique_ptr<TBitmap> NewBitmap24()
{
    auto bitmap = NewBitmap();
    bitmap->SetPixelFormat(TPixelFormat::Bit24);
    return bitmap;
}

std::unique_ptr<TBitmap> NewBitmap24OfSize(int32_t width, int32_t height)
{
    // The format is set before the size, since SetSize carries the format over to the image it
    // makes.
    auto bitmap = NewBitmap24();
    bitmap->SetSize(width, height);
    return bitmap;
}

// --- transparent copies -----------------------------------------------------------------------

void TransparentStretchCopy(host::TDeviceContext& dest, const host::TRect& destRect,
                            host::TDeviceContext& source, const host::TRect& sourceRect,
                            const host::TDibSection& mask, host::TPoint maskOrigin)
{
    // At equal sizes one masked copy does the work and needs no intermediate surfaces.
    if (destRect.Width() == sourceRect.Width() && destRect.Height() == sourceRect.Height()) {
        dest.MaskBlt(destRect.Left, destRect.Top, destRect.Width(), destRect.Height(), source,
                     sourceRect.Left, sourceRect.Top, mask, maskOrigin.X, maskOrigin.Y, 0xCCAA0029);
        return;
    }
    // Stretched: the source with its transparent pixels blackened, ANDed mask then XORed source.
    const int32_t w = sourceRect.Width(), h = sourceRect.Height();
    if (w <= 0 || h <= 0)
        return;
    host::TDibSection memory(w, h);
    host::TDeviceContext work(&memory);
    host::TDibSection maskCopy(w, h);
    maskCopy.SetMonochrome(true);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t mx = maskOrigin.X + x, my = maskOrigin.Y + y;
            // Pixels that fall outside the mask count as 0, that is opaque. With an origin of 5
            // and a mask 8 wide, x = 4 reads column 9 and gives 0.
            maskCopy.Row(y)[x] = mx < mask.Width() && my < mask.Height() && mx >= 0 && my >= 0
                                     ? mask.Row(my)[mx] & 0xFFFFFF
                                     : 0;
        }
    host::TDeviceContext maskDc(&maskCopy);
    // With black text on a white background the monochrome mask is copied as plain black and
    // white. SrcErase then keeps the source where the mask is black and leaves 0 where it is
    // white.
    work.SetTextColor(0);
    work.SetBkColor(0xFFFFFF);
    work.BitBlt(0, 0, w, h, maskDc, 0, 0, host::rop::SrcCopy);
    work.BitBlt(0, 0, w, h, source, sourceRect.Left, sourceRect.Top, host::rop::SrcErase);
    const host::TColorRef text = dest.SetTextColor(0);
    const host::TColorRef back = dest.SetBkColor(0xFFFFFF);
    // The order matters: the AND clears the opaque places, then the XOR fills them. With 0x112233
    // below and 0xFF8000 in the source, an opaque pixel goes to 0 and then 0xFF8000; a transparent
    // one stays 0x112233 through both steps.
    dest.StretchBlt(destRect.Left, destRect.Top, destRect.Width(), destRect.Height(), maskDc, 0, 0, w, h,
                    host::rop::SrcAnd);
    dest.StretchBlt(destRect.Left, destRect.Top, destRect.Width(), destRect.Height(), work, 0, 0, w, h,
                    host::rop::SrcInvert);
    // The caller's colours are put back, as the context goes on being used after this copy.
    dest.SetTextColor(text);
    dest.SetBkColor(back);
}

void TCanvas::CopyBitmapTransparent(const host::TRect& dest, TBitmap* bitmap, const host::TRect& source,
                                    TColor transparent)
{
    if (!bitmap || bitmap->Empty())
        return;
    Changing();
    RequireState(HandleValid | BrushValid);
    host::TDeviceContext* dc = CurrentHandle();
    if (dc) {
        // The mask: the bitmap's own when the colour is its transparent colour, else one made for
        // this copy only.
        std::unique_ptr<host::TDibSection> ownMask;
        host::TDibSection* mask = nullptr;
        const host::TColorRef color = bitmap->TransparentRgb(transparent);
        // Compared as resolved colours, so an automatic colour and a fixed one that come to the
        // same value both use the cached mask.
        if (color == (uint32_t(bitmap->TransparentColor()) & 0xFFFFFF)) {
            mask = bitmap->MaskPixels();
        } else {
            ownMask = MakeMask(*bitmap->PixelsForReading(), color);
            mask = ownMask.get();
        }
        host::TDeviceContext src(const_cast<host::TDibSection*>(bitmap->PixelsForReading()));
        // A clear brush leaves the destination visible through the transparent pixels. The mask
        // covers the whole bitmap, so its origin is the corner of the source rectangle.
        if (Brush().Style() == TBrushStyle::Clear) {
            TransparentStretchCopy(*dc, dest, src, source, *mask, {source.Left, source.Top});
        } else {
            // With any other brush the rectangle is copied whole, then the brush is painted over
            // the places where the mask is white, so nothing of the old destination shows through.
            dc->StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), src, source.Left, source.Top,
                           source.Width(), source.Height(), host::rop::SrcCopy);
            host::TDeviceContext maskDc(mask);
            const host::TColorRef text = dc->SetTextColor(0);
            const host::TColorRef back = dc->SetBkColor(0xFFFFFF);
            dc->StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), maskDc, source.Left, source.Top,
                           source.Width(), source.Height(), host::rop::BrushWhereSourceWhite);
            dc->SetTextColor(text);
            dc->SetBkColor(back);
        }
    }
    Changed();
}

} // namespace graphics
