#include "files/PictureWriter.h"

#include "host/base/Numeric.h"
#include "host/base/Utf.h"
#include "host/gdi/GdiTypes.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/EmfRecorder.h"
#include "host/metafile/EnhMetafile.h"
#include "host/shell/Files.h"
#include "graphics/Bitmap.h"
#include "graphics/ColorReduction.h"
#include "graphics/GifImage.h"
#include "graphics/JpegImage.h"
#include "graphics/Metafile.h"
#include "graphics/PngImage.h"
#include "model/TDocGraphic.h"
#include "model/TShape.h"

#include <cstring>

namespace files {

using model::TPictureKind;

namespace {

/// The rendering of a picture as a 24-bit bitmap (a metafile or SVG at the shape's render size).
std::unique_ptr<graphics::TBitmap> PictureWriterBitmap(model::TDocGraphic& picture)
{
    std::unique_ptr<host::TDibSection> pixels = picture.CreateBitmap();
    if (!pixels || pixels->IsEmpty())
        return nullptr;
    auto bitmap = graphics::NewBitmap24OfSize(pixels->Width(), pixels->Height());
    for (int32_t y = 0; y < pixels->Height(); ++y)
        std::memcpy(bitmap->ScanLine(y), pixels->Row(y), size_t(pixels->Width()) * 4);
    return bitmap;
}

/// An enhanced metafile that draws the bitmap at its size on the reference device.
std::vector<uint8_t> PictureWriterMetafileOf(graphics::TBitmap& bitmap)
{
    host::TDibSection* pixels = bitmap.Pixels();
    if (!pixels)
        return {};
    const int32_t width = pixels->Width(), height = pixels->Height();
    host::TEmfRecorder recorder({0, 0, host::MulDiv(width, 2540, 96), host::MulDiv(height, 2540, 96)});
    host::TDeviceContext recording;
    recording.AttachRecorder(&recorder);
    host::TDeviceContext source(pixels);
    recording.StretchBlt(0, 0, width, height, source, 0, 0, width, height, host::rop::SrcCopy);
    std::unique_ptr<host::TEnhMetafile> metafile = recorder.Finish();
    return metafile ? metafile->Bytes() : std::vector<uint8_t>{};
}

} // namespace

std::vector<uint8_t> PictureFileBytes(model::TShape& shape, int32_t format)
{
    model::TDocGraphic& picture = shape.Picture();
    const TPictureKind kind = picture.Kind();
    if (kind == TPictureKind::None)
        return {};
    switch (format) {
    case PictureFileFormat::Bmp: {
        std::unique_ptr<graphics::TBitmap> bitmap = PictureWriterBitmap(picture);
        std::vector<uint8_t> bytes;
        if (bitmap)
            bitmap->SaveToBytes(bytes);
        return bytes;
    }
    case PictureFileFormat::Emf: {
        if (kind == TPictureKind::Emf)
            return picture.ReadBackingBytes();
        // A raster or SVG picture goes into the metafile as one bitmap.
        std::unique_ptr<graphics::TBitmap> bitmap = PictureWriterBitmap(picture);
        return bitmap ? PictureWriterMetafileOf(*bitmap) : std::vector<uint8_t>{};
    }
    case PictureFileFormat::Jpeg: {
        if (kind == TPictureKind::Jpeg)
            return picture.ReadBackingBytes();
        std::unique_ptr<graphics::TBitmap> bitmap = PictureWriterBitmap(picture);
        std::vector<uint8_t> bytes;
        if (bitmap) {
            graphics::TJPEGImage jpeg;
            jpeg.AssignBitmap(*bitmap);
            jpeg.SaveToBytes(bytes);
        }
        return bytes;
    }
    case PictureFileFormat::Png: {
        if (kind == TPictureKind::Png)
            return picture.ReadBackingBytes();
        std::unique_ptr<graphics::TBitmap> bitmap = PictureWriterBitmap(picture);
        std::vector<uint8_t> bytes;
        if (bitmap) {
            graphics::TPNGImage png;
            png.Assign(bitmap.get());
            graphics::ReduceBitmapColorDepth(png);
            png.SaveToBytes(bytes);
        }
        return bytes;
    }
    case PictureFileFormat::Gif: {
        std::unique_ptr<graphics::TBitmap> bitmap = PictureWriterBitmap(picture);
        std::vector<uint8_t> bytes;
        if (bitmap) {
            graphics::TGIFImage gif;
            gif.AddFrame(*bitmap);
            gif.SaveToBytes(bytes);
        }
        return bytes;
    }
    case PictureFileFormat::OwnFile:
        return picture.ReadBackingBytes();
    case PictureFileFormat::Wmf: {
        std::vector<uint8_t> emf = PictureFileBytes(shape, PictureFileFormat::Emf);
        graphics::TMetafile metafile;
        std::vector<uint8_t> bytes;
        if (emf.empty() || !metafile.LoadFromBytes(emf.data(), emf.size()))
            return bytes;
        metafile.SetEnhanced(false);
        metafile.SaveToBytes(bytes);
        return bytes;
    }
    default:
        return {};
    }
}

bool SavePictureAs(model::TShape& shape, const std::u16string& fileName, int32_t format)
{
    std::vector<uint8_t> bytes = PictureFileBytes(shape, format);
    if (model::PictureMemoryExceeded())
        shape.Picture().SetUnloaded(true);
    if (bytes.empty())
        return false;
    return bool(host::ReplaceFileContents(
        host::Utf16ToUtf8(fileName),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

} // namespace files
