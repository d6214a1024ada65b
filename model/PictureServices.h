#pragma once

// What the model asks of the graphics layer for the pictures of shapes: decoding
// a backing file's bytes into a picture it can measure, count and paint.

#include "host/base/Geometry.h"
#include "model/TDocGraphic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace host {
class TDeviceContext;
class TDibSection;
} // namespace host

namespace model {

/// A decoded picture made by the graphics layer. Owned by its `TDocGraphic`
/// while the picture is loaded.
class TLoadedPicture {
public:
    virtual ~TLoadedPicture();
    /// The picture's own size in pixels: a raster picture's, a metafile's frame on
    /// its reference device, an SVG document's.
    virtual host::TSize PixelSize() const = 0;
    /// The bytes the picture holds: 4 per pixel of a raster picture, a metafile's bytes.
    virtual int64_t MemorySize() const = 0;
    /// Draws the picture into `dest` (device pixels, right and bottom excluded);
    /// dimmed, lightened. A dimmed rendering is cached at the last size painted.
    virtual void Paint(host::TDeviceContext& dc, const host::TRect& dest, bool dimmed) = 0;
    /// A new 24-bit bitmap of the picture: a raster picture at its own size, a
    /// metafile or an SVG rendered at `renderSize` onto white.
    virtual std::unique_ptr<host::TDibSection> CreateBitmap(host::TSize renderSize) = 0;
};

/// Decoding pictures. The graphics layer provides it; the program installs it at
/// start-up and tests install fakes. The null object decodes nothing.
class TPictureServices {
public:
    virtual ~TPictureServices();
    /// The picture of a backing file's bytes; null when they are not a picture of that kind.
    virtual std::unique_ptr<TLoadedPicture> LoadPicture(TPictureKind kind,
                                                        const std::vector<uint8_t>& bytes) = 0;
    /// The PNG file of a 24-bit bitmap (its smallest exact palette where one fits);
    /// empty when it cannot be made.
    virtual std::vector<uint8_t> EncodePng(const host::TDibSection& pixels);
};

} // namespace model
