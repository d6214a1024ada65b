#pragma once

// The picture file formats the program reads and writes, in one table: how a file of each is
// recognised by its first bytes, read into the form a shape keeps, written from pixels, and named.

#include "host/base/Geometry.h"
#include "model/TDocGraphic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class TDibSection;
}

namespace graphics {

class TBitmap;
class TGraphic;

/// A picture file read into the form a shape keeps (a PNG, a JPEG, an enhanced metafile or an
/// SVG document), and its size in pixels.
struct TDecodedPicture {
    /// The bytes to keep; empty when the file's own bytes are kept (`AsFile`).
    std::vector<uint8_t> Bytes;
    model::TPictureKind Kind = model::TPictureKind::None;
    host::TSize Pixels;
    bool AsFile = false;
};

/// One picture file format.
struct TPictureFormat {
    model::TPictureKind Kind;
    /// Whether bytes begin as a file of the format does; null when it has no signature.
    bool (*Sniff)(const uint8_t* data, size_t size);
    /// Reads a file of the format into the form a shape keeps.
    std::optional<TDecodedPicture> (*Decode)(const std::vector<uint8_t>& bytes);
    /// A file of the format holding the pixels of a bitmap; null when the format is not written.
    std::vector<uint8_t> (*Encode)(TBitmap& bitmap);
    /// A new empty picture of the class that draws the format.
    std::unique_ptr<TGraphic> (*NewGraphic)();
    /// The file name extensions, lower case without the dot, the usual one first.
    std::span<const std::u16string_view> Extensions;
};

/// Every format, in the order decoders are tried when the expected one fails: BMP, EMF, WMF,
/// JPEG, GIF, PNG, SVG.
std::span<const TPictureFormat> PictureFormats();
/// The format of a kind; null for None.
const TPictureFormat* PictureFormatOf(model::TPictureKind kind);
/// The kind a file name's extension names (any case; after the last '.' when no '/' follows
/// it); None for any other.
model::TPictureKind PictureKindOfExtension(std::u16string_view fileName);
/// The kind whose signature the bytes carry; `otherwise` when none does.
model::TPictureKind SniffPictureKind(const uint8_t* data, size_t size, model::TPictureKind otherwise);
/// Reads a picture file: with the decoder of `kind` first, then with the others in table order.
std::optional<TDecodedPicture> DecodePicture(model::TPictureKind kind, const std::vector<uint8_t>& bytes);
/// A 24-bit bitmap holding a copy of pixels.
std::unique_ptr<TBitmap> Bitmap24Of(const host::TDibSection& pixels);
/// The Windows metafile (with its placeable header) that an enhanced metafile's records convert
/// into; empty when the bytes are not a metafile.
std::vector<uint8_t> WindowsMetafileOf(const std::vector<uint8_t>& emf);

} // namespace graphics
