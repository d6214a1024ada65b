/*
 * Recognises, decodes and encodes picture files through one constant table, `Formats`, whose rows
 * hold the functions for each kind. Lookups by kind, extension or first bytes walk that table in
 * order. A decoder either returns new bytes or leaves them empty and sets `AsFile`, so the caller
 * must keep its input. BMP and GIF files become PNG and Windows metafiles become enhanced ones,
 * while the other kinds stay as they are. Writing a Windows metafile goes the opposite way,
 * through `EncodeEmf` and `WindowsMetafileOf`.
 */
#include "graphics/PictureFormats.h"

#include "graphics/Bitmap.h"
#include "graphics/ColorReduction.h"
#include "graphics/GifImage.h"
#include "graphics/JpegImage.h"
#include "graphics/Metafile.h"
#include "graphics/PngImage.h"
#include "graphics/ShapePictures.h"
#include "graphics/SvgImage.h"
#include "host/base/Numeric.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace graphics {

using model::TPictureKind;

namespace {

// Signatures.

bool SniffBmp(const uint8_t* data, size_t size)
{
    // The size is tested first, so the bytes of a short or empty input are not read.
    return size >= 26 && data[0] == 'B' && data[1] == 'M';
}

bool SniffWmf(const uint8_t* data, size_t size)
{
    static const uint8_t placeable[4] = {0xD7, 0xCD, 0xC6, 0x9A};
    if (size >= 22 && std::memcmp(data, placeable, 4) == 0)
        return true;
    // A metafile without the placeable header: type 1 (memory) or 2 (disk), a nine-word header.
    return size >= 18 && (data[0] == 1 || data[0] == 2) && data[1] == 0 && data[2] == 9 && data[3] == 0;
}

bool SniffSvg(const uint8_t* data, size_t size)
{
    size_t at = 0;
    // A UTF-8 byte order mark may come before the first '<'; it is stepped over along with any
    // blanks.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        at = 3;
    while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
        ++at;
    if (at >= size || data[at] != '<')
        return false;
    // Only the first 4096 bytes from the '<' are searched, which leaves room for an XML
    // declaration and comments but keeps the test cheap on large files. The match is
    // case-sensitive.
    const std::string_view head(reinterpret_cast<const char*>(data) + at, std::min<size_t>(size - at, 4096));
    return head.find("<svg") != std::string_view::npos;
}

// Decoders: the form a shape keeps is a PNG, a JPEG, an enhanced metafile or an SVG document.

std::vector<uint8_t> EncodePng(TBitmap& bitmap)
{
    TPNGImage png;
    png.Assign(&bitmap);
    // The reduction is applied to the PNG image, not to the bitmap passed in. If it leaves a
    // palette format of up to 8 bits, `TPNGImage::SaveToBytes` writes an indexed file.
    ReduceBitmapColorDepth(png);
    std::vector<uint8_t> bytes;
    png.SaveToBytes(bytes);
    return bytes;
}

std::optional<TDecodedPicture> DecodeBmp(const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<TBitmap> bitmap = NewBitmap();
    if (!bitmap->LoadFromBytes(bytes.data(), bytes.size()) || bitmap->Empty())
        return std::nullopt;
    return TDecodedPicture{EncodePng(*bitmap), TPictureKind::Png, {bitmap->Width(), bitmap->Height()}, false};
}

std::optional<TDecodedPicture> DecodeEmf(const std::vector<uint8_t>& bytes)
{
    host::TResult<std::unique_ptr<host::TEnhMetafile>> metafile = host::TEnhMetafile::FromBytes(bytes);
    if (!metafile)
        return std::nullopt;
    // Empty bytes with `AsFile` true: the file is already in a form that shapes keep, so nothing
    // is encoded again.
    return TDecodedPicture{{}, TPictureKind::Emf, MetafilePixelSize(*metafile.Value()), true};
}

std::optional<TDecodedPicture> DecodeWmf(const std::vector<uint8_t>& bytes)
{
    // Kept as the enhanced metafile it converts into, the form every metafile of a shape has.
    TMetafile metafile;
    // The handle is tested as well as the status because the result below dereferences it.
    if (!metafile.LoadFromBytes(bytes.data(), bytes.size()) || !metafile.Handle())
        return std::nullopt;
    return TDecodedPicture{
        metafile.Handle()->Bytes(), TPictureKind::Emf, {metafile.Width(), metafile.Height()}, false};
}

std::optional<TDecodedPicture> DecodeJpeg(const std::vector<uint8_t>& bytes)
{
    TJPEGImage jpeg;
    if (!jpeg.LoadFromBytes(bytes.data(), bytes.size()) || jpeg.Width() <= 0)
        return std::nullopt;
    return TDecodedPicture{{}, TPictureKind::Jpeg, {jpeg.Width(), jpeg.Height()}, true};
}

std::optional<TDecodedPicture> DecodeGif(const std::vector<uint8_t>& bytes)
{
    // The first frame, made PNG like any bitmap.
    TGIFImage gif;
    if (!gif.LoadFromBytes(bytes.data(), bytes.size()))
        return std::nullopt;
    // Later frames of an animation are dropped, as a PNG holds one picture.
    TBitmap* bitmap = gif.CurrentBitmap();
    if (!bitmap || bitmap->Empty())
        return std::nullopt;
    return TDecodedPicture{EncodePng(*bitmap), TPictureKind::Png, {bitmap->Width(), bitmap->Height()}, false};
}

std::optional<TDecodedPicture> DecodePng(const std::vector<uint8_t>& bytes)
{
    TPNGImage png;
    if (!png.LoadFromBytes(bytes.data(), bytes.size()) || png.Empty())
        return std::nullopt;
    return TDecodedPicture{{}, TPictureKind::Png, {png.Width(), png.Height()}, true};
}

std::optional<TDecodedPicture> DecodeSvg(const std::vector<uint8_t>& bytes)
{
    // Only a document the renderer takes: any bytes would load as an SVG picture that draws a notice.
    if (!SniffSvg(bytes.data(), bytes.size()))
        return std::nullopt;
    TSVGImage svg;
    if (!svg.LoadFromBytes(bytes.data(), bytes.size()) || !svg.IsRenderable())
        return std::nullopt;
    return TDecodedPicture{{}, TPictureKind::Svg, {svg.Width(), svg.Height()}, true};
}

// Encoders of pixels.

std::vector<uint8_t> EncodeBmp(TBitmap& bitmap)
{
    std::vector<uint8_t> bytes;
    bitmap.SaveToBytes(bytes);
    return bytes;
}

/// An enhanced metafile that draws the bitmap at its size on the reference device.
std::vector<uint8_t> EncodeEmf(TBitmap& bitmap)
{
    host::TDibSection* pixels = bitmap.Pixels();
    if (!pixels)
        return {};
    const int32_t width = pixels->Width(), height = pixels->Height();
    // The frame is in 0.01 mm, and an inch is 2540 of those or 96 pixels: a bitmap 96 pixels wide
    // gets a frame 2540 wide, one 48 wide gets 1270.
    host::TEmfRecorder recorder({0, 0, host::MulDiv(width, 2540, 96), host::MulDiv(height, 2540, 96)});
    host::TDeviceContext recording;
    // The recorder is declared before the context attached to it, so it is destroyed after that
    // context.
    recording.AttachRecorder(&recorder);
    host::TDeviceContext source(pixels);
    recording.StretchBlt(0, 0, width, height, source, 0, 0, width, height, host::rop::SrcCopy);
    std::unique_ptr<host::TEnhMetafile> metafile = recorder.Finish();
    return metafile ? metafile->Bytes() : std::vector<uint8_t>{};
}

std::vector<uint8_t> EncodeWmf(TBitmap& bitmap)
{
    // An empty result from `EncodeEmf` passes through as an empty result here.
    return WindowsMetafileOf(EncodeEmf(bitmap));
}

std::vector<uint8_t> EncodeJpeg(TBitmap& bitmap)
{
    TJPEGImage jpeg;
    jpeg.AssignBitmap(bitmap);
    std::vector<uint8_t> bytes;
    jpeg.SaveToBytes(bytes);
    return bytes;
}

std::vector<uint8_t> EncodeGif(TBitmap& bitmap)
{
    TGIFImage gif;
    gif.AddFrame(bitmap);
    std::vector<uint8_t> bytes;
    gif.SaveToBytes(bytes);
    return bytes;
}

template <class T> std::unique_ptr<TGraphic> New()
{
    return std::make_unique<T>();
}

// The table holds pointers to functions returning `std::unique_ptr<TGraphic>`. `NewBitmap` returns
// a bitmap pointer, and function pointers do not convert on their return type, so this wrapper
// does it.
std::unique_ptr<TGraphic> NewBitmapGraphic()
{
    return NewBitmap();
}

// `Extensions` is a span that owns nothing, so the names live at namespace scope for as long as
// the table.
constexpr std::u16string_view BmpNames[] = {u"bmp"}, EmfNames[] = {u"emf"}, WmfNames[] = {u"wmf"},
                              JpegNames[] = {u"jpg", u"jpeg"}, GifNames[] = {u"gif"}, PngNames[] = {u"png"},
                              SvgNames[] = {u"svg"};

// The order of the rows decides which signature wins and which decoder is tried next. SVG has no
// encoder, so callers must test `Encode` for null before using it. Enhanced and Windows metafiles
// share one picture class.
const std::array<TPictureFormat, 7> Formats = {{
    {TPictureKind::Bmp, SniffBmp, DecodeBmp, EncodeBmp, NewBitmapGraphic, BmpNames},
    {TPictureKind::Emf, IsEnhancedMetafile, DecodeEmf, EncodeEmf, New<TMetafile>, EmfNames},
    {TPictureKind::Wmf, SniffWmf, DecodeWmf, EncodeWmf, New<TMetafile>, WmfNames},
    {TPictureKind::Jpeg, HasJpegSignature, DecodeJpeg, EncodeJpeg, New<TJPEGImage>, JpegNames},
    {TPictureKind::Gif, HasGifSignature, DecodeGif, EncodeGif, New<TGIFImage>, GifNames},
    {TPictureKind::Png, HasPngSignature, DecodePng, EncodePng, New<TPNGImage>, PngNames},
    {TPictureKind::Svg, SniffSvg, DecodeSvg, nullptr, New<TSVGImage>, SvgNames},
}};

} // namespace

std::span<const TPictureFormat> PictureFormats()
{
    return Formats;
}

const TPictureFormat* PictureFormatOf(TPictureKind kind)
{
    for (const TPictureFormat& format : Formats)
        if (format.Kind == kind)
            return &format;
    return nullptr;
}

TPictureKind PictureKindOfExtension(std::u16string_view fileName)
{
    const size_t dot = fileName.rfind(u'.');
    // A dot followed by a slash belongs to a folder: "a.jpg/scan" has no extension, while
    // "a.b/scan.jpg" has "jpg". A name ending in a dot gives an empty extension, which matches no
    // row.
    if (dot == std::u16string_view::npos || fileName.find(u'/', dot) != std::u16string_view::npos)
        return TPictureKind::None;
    std::u16string extension(fileName.substr(dot + 1));
    // Only A to Z are lowered, whatever the locale, so the names in the table must be in lower
    // case.
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    for (const TPictureFormat& format : Formats)
        for (std::u16string_view name : format.Extensions)
            if (extension == name)
                return format.Kind;
    return TPictureKind::None;
}

TPictureKind SniffPictureKind(const uint8_t* data, size_t size, TPictureKind otherwise)
{
    for (const TPictureFormat& format : Formats)
        if (format.Sniff && format.Sniff(data, size))
            return format.Kind;
    return otherwise;
}

std::optional<TDecodedPicture> DecodePicture(TPictureKind kind, const std::vector<uint8_t>& bytes)
{
    const TPictureFormat* first = PictureFormatOf(kind);
    if (first)
        if (std::optional<TDecodedPicture> decoded = first->Decode(bytes))
            return decoded;
    // The decoder that already failed is not run twice. With `None`, `first` is null and every row
    // is tried. The result can be of another kind than the one asked for, so callers should go by
    // its `Kind`.
    for (const TPictureFormat& format : Formats)
        if (&format != first)
            if (std::optional<TDecodedPicture> decoded = format.Decode(bytes))
                return decoded;
    return std::nullopt;
}

std::unique_ptr<TBitmap> Bitmap24Of(const host::TDibSection& pixels)
{
    std::unique_ptr<TBitmap> bitmap = NewBitmap24OfSize(pixels.Width(), pixels.Height());
    // Pixels take four bytes each on both sides, even in a 24-bit bitmap, so whole rows can be
    // copied.
    for (int32_t y = 0; y < pixels.Height(); ++y)
        std::memcpy(bitmap->ScanLine(y), pixels.Row(y), size_t(pixels.Width()) * 4);
    return bitmap;
}

std::vector<uint8_t> WindowsMetafileOf(const std::vector<uint8_t>& emf)
{
    TMetafile metafile;
    std::vector<uint8_t> bytes;
    if (emf.empty() || !metafile.LoadFromBytes(emf.data(), emf.size()))
        return bytes;
    // This has to follow the load, because reading sets the flag to the kind that was read.
    metafile.SetEnhanced(false);
    metafile.SaveToBytes(bytes);
    return bytes;
}

} // namespace graphics
