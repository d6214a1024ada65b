#pragma once

#include "host/base/Geometry.h"
#include "host/base/TRefPtr.h"
#include "graphics/Bitmap.h"

#include <memory>
#include <vector>

namespace host {
class TEnhMetafile;
}

namespace graphics {

/// The metafile shared by copies of a `TMetafile` until one changes its size.
class TMetafileImage final : public TSharedImage {
public:
    TMetafileImage();
    ~TMetafileImage() override;
    std::unique_ptr<host::TEnhMetafile> Metafile;
    host::TSize SizeMM;          ///< 0.01 mm
    uint16_t UnitsPerInch = 0;   ///< of a Windows metafile's placeable header; 0 for an enhanced one
    host::TSize RequestedPixels; ///< a pixel size asked for while there is no metafile
    /// The metafile's own palette, read on first request.
    std::vector<host::TColorRef> Palette;
    bool PaletteRead = false;
};

/// The vector picture of the program: an enhanced metafile, played onto canvases.
class TMetafile final : public TGraphic {
public:
    TMetafile();
    ~TMetafile() override;

    /// Reads an enhanced metafile, or a Windows metafile (with or without its placeable header)
    /// converted into one; a failed read leaves an image without a metafile.
    host::TStatus LoadFromBytes(const uint8_t* data, size_t size) override;
    /// Enhanced: the metafile's bytes as they are. Otherwise a Windows metafile: the placeable
    /// header, then the records drawing the picture.
    void SaveToBytes(std::vector<uint8_t>& out) const override;
    /// Saved as an enhanced metafile (true) or a Windows metafile; reading sets it.
    bool Enhanced() const { return m_enhanced; }
    void SetEnhanced(bool enhanced) { m_enhanced = enhanced; }
    /// Plays into the rectangle with its right and bottom edges moved in by one pixel.
    void Draw(TCanvas& canvas, const host::TRect& rect) override;
    /// Only a picture without an image object is empty.
    bool Empty() const override { return !m_image; }
    /// The palette stored at the metafile's end, read once and kept with the metafile (a count
    /// above 256 keeps its low 8 bits); null without a metafile or a palette.
    const std::vector<host::TColorRef>* GetPalette() override;
    int32_t Width() const override;
    int32_t Height() const override;
    int32_t MMWidth() const { return m_image ? m_image->SizeMM.Cx : 0; }
    int32_t MMHeight() const { return m_image ? m_image->SizeMM.Cy : 0; }
    /// New sizes in 0.01 mm; a shared metafile is copied first.
    void SetMMWidth(int32_t width);
    void SetMMHeight(int32_t height);
    /// Shares the other's metafile.
    void Assign(const TMetafile& source);
    /// Takes the metafile (on an image of its own): its frame becomes the size, and the units
    /// per inch and requested pixel sizes are cleared.
    void SetHandle(std::unique_ptr<host::TEnhMetafile> metafile);
    /// A size in screen pixels: in the header's units when the metafile came with them, else on
    /// the metafile's reference device; remembered until there is a metafile.
    void SetPixelSize(int32_t width, int32_t height);
    const host::TEnhMetafile* Handle() const { return m_image ? m_image->Metafile.get() : nullptr; }
    const TMetafileImage* Image() const { return m_image.Get(); }

private:
    void MakeUnique();
    host::TRefPtr<TMetafileImage> m_image;
    bool m_enhanced = true;
};

/// The size (x and y in EMU, 914400 an inch) given to Windows metafiles without a placeable
/// header that `TMetafile` reads; x = 0 means none. The Word binary reader sets it.
host::TSize& WmfDefaultExtent();

/// What a Windows metafile's placeable header says: the size in 0.01 mm and the units per inch
/// (96 stored when there is no header). `defaultExtent` (EMU, 914400 an inch) sizes a metafile
/// without a header when its x is above 0.
struct TWmfPlacement {
    bool HasHeader = false;
    host::TRect Box; ///< the header's box, in its units
    host::TSize SizeMM;
    uint16_t UnitsPerInch = 96;
};
TWmfPlacement ReadWmfPlacement(const uint8_t* data, size_t size, host::TSize defaultExtent = {});
/// The 22-byte placeable header for a box of (0, 0, width, height) in units of `unitsPerInch`,
/// checksum included.
std::vector<uint8_t> MakePlaceableHeader(int16_t width, int16_t height, uint16_t unitsPerInch);
/// A Windows metafile, with or without its placeable header, as an enhanced metafile whose frame
/// is its size: `sizeMM` (0.01 mm) when both are above 0, else what `ReadWmfPlacement` gives.
host::TResult<std::unique_ptr<host::TEnhMetafile>> ConvertWindowsMetafile(const uint8_t* data, size_t size,
                                                                          host::TSize sizeMM = {});
/// Tells an enhanced metafile from anything else by its header record.
bool IsEnhancedMetafile(const uint8_t* data, size_t size);

} // namespace graphics
