/*
 * Loads, sizes, draws and saves metafile pictures, holding both formats in memory as an enhanced
 * metafile. Windows metafiles are converted on loading and converted back on saving, with a
 * placeable header that carries their size. The picture data sits in a reference-counted
 * TMetafileImage shared between copies, and MakeUnique splits it before a size or the metafile is
 * changed. SizeMM is in hundredths of a millimetre, 2540 to the inch, and pixel sizes are worked
 * out from it on request.
 */
#include "graphics/Metafile.h"

#include "host/base/Numeric.h"
#include "host/gdi/TDeviceContext.h"
#include "host/metafile/EnhMetafile.h"
#include "host/metafile/WmfConverter.h"

#include <algorithm>
#include "graphics/Canvas.h"

namespace graphics {

namespace {
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int32_t DefaultWmfSize = 2646; // MulDiv(2540, 100, 96)

// Reads a little-endian word at any alignment: the bytes D7 CD give 0xCDD7.
uint16_t Word(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
} // namespace

TMetafileImage::TMetafileImage() = default;
TMetafileImage::~TMetafileImage() = default;

TMetafile::TMetafile() : m_image(host::MakeRef<TMetafileImage>())
{
    m_transparent = true;
}
TMetafile::~TMetafile() = default;

// Program-wide and writable through the reference; a value stored here affects later loads of
// metafiles without a placeable header.
host::TSize& WmfDefaultExtent()
{
    static host::TSize extent;
    return extent;
}

// Tests the type of the first record, 1 for an EMF header, and the signature at offset 40. The
// size test comes first, which keeps these reads inside the data.
bool IsEnhancedMetafile(const uint8_t* data, size_t size)
{
    return size > 100 && (uint32_t(Word(data)) | uint32_t(Word(data + 2)) << 16) == 1 &&
           (uint32_t(Word(data + 40)) | uint32_t(Word(data + 42)) << 16) == 0x464D4520;
}

host::TResult<std::unique_ptr<host::TEnhMetafile>> ConvertWindowsMetafile(const uint8_t* data, size_t size,
                                                                          host::TSize sizeMM)
{
    const TWmfPlacement placement = ReadWmfPlacement(data, size, WmfDefaultExtent());
    host::TWmfPlacing placing;
    // The caller's size counts only when both sides are positive; otherwise the size from the
    // header or the default is used.
    placing.SizeMM = sizeMM.Cx > 0 && sizeMM.Cy > 0 ? sizeMM : placement.SizeMM;
    if (placement.HasHeader) {
        placing.Box = placement.Box;
        // The converter gets the plain records; what it needs from the placeable header travels in
        // placing.
        data += host::WmfPlaceableHeaderSize;
        size -= host::WmfPlaceableHeaderSize;
    }
    return host::ConvertWmfToEmf(data, size, placing);
}

host::TStatus TMetafile::LoadFromBytes(const uint8_t* data, size_t size)
{
    // A new image is made before parsing, so copies keep the old one, and a failed load leaves
    // this picture without a metafile.
    m_image = host::MakeRef<TMetafileImage>();
    if (!IsEnhancedMetafile(data, size)) {
        const TWmfPlacement placement = ReadWmfPlacement(data, size, WmfDefaultExtent());
        host::TResult<std::unique_ptr<host::TEnhMetafile>> converted = ConvertWindowsMetafile(data, size);
        if (!converted) {
            Changed();
            return converted.Error();
        }
        m_image->Metafile = converted.TakeValue();
        m_image->SizeMM = placement.SizeMM;
        // A nonzero value makes Width, Height and SetPixelSize go by the screen's pixels per inch
        // instead of the device size in the EMF header.
        m_image->UnitsPerInch = placement.UnitsPerInch;
        m_enhanced = false;
        m_paletteModified = GetPalette() != nullptr;
        Changed();
        return host::TStatus::Ok();
    }
    host::TResult<std::unique_ptr<host::TEnhMetafile>> metafile =
        host::TEnhMetafile::FromBytes(std::vector<uint8_t>(data, data + size));
    if (!metafile) {
        Changed();
        return metafile.Error();
    }
    m_image->Metafile = metafile.TakeValue();
    const host::TRect& frame = m_image->Metafile->Header().Frame;
    // The EMF frame is already in hundredths of a millimetre, so its sides are taken over
    // unscaled.
    m_image->SizeMM = {frame.Right - frame.Left, frame.Bottom - frame.Top};
    m_enhanced = true;
    m_paletteModified = GetPalette() != nullptr;
    Changed();
    return host::TStatus::Ok();
}

void TMetafile::SaveToBytes(std::vector<uint8_t>& out) const
{
    out.clear();
    const host::TEnhMetafile* metafile = Handle();
    if (!metafile)
        return;
    if (m_enhanced) {
        out = metafile->Bytes();
        return;
    }
    // The box is the picture's size in the header's own units, so that a metafile read with
    // another unit than the screen's keeps its size.
    const uint16_t unitsPerInch = m_image->UnitsPerInch ? m_image->UnitsPerInch : 96;
    // The header stores signed 16-bit sides, hence the clamp. A side of 2646 at 96 units per inch
    // gives 2646 * 96 / 2540 = 100.
    auto boxSide = [&](int32_t mm) {
        return int16_t(std::clamp(host::MulDiv(mm, unitsPerInch, 2540), 1, 32767));
    };
    out = MakePlaceableHeader(boxSide(m_image->SizeMM.Cx), boxSide(m_image->SizeMM.Cy), unitsPerInch);
    const std::vector<uint8_t> records = host::ConvertEmfToWmf(*metafile, {Width(), Height()});
    out.insert(out.end(), records.begin(), records.end());
}

void TMetafile::Draw(TCanvas& canvas, const host::TRect& rect)
{
    const host::TEnhMetafile* metafile = Handle();
    host::TDeviceContext* dc = canvas.Handle();
    if (!metafile || !dc)
        return;
    // The right and bottom edges of rect are exclusive, while playing takes the last column and
    // row: {0, 0, 100, 50} is passed as {0, 0, 99, 49}.
    host::PlayEnhMetafile(*dc, *metafile, {rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1});
}

// Returns nullptr when there are no colours. More than 256 entries are cut to the low byte of
// their count: 300 leave 44, and 512 leave none.
const std::vector<host::TColorRef>* TMetafile::GetPalette()
{
    if (!m_image || !m_image->Metafile)
        return nullptr;
    if (!m_image->PaletteRead) {
        // Shared copies share the palette read from their common metafile.
        m_image->Palette = m_image->Metafile->PaletteEntries();
        // GCC 12 at -O3 sees a fill past the vector in this resize (-Warray-bounds, inside
        // libstdc++); above 256 entries the new size is always smaller, so nothing is filled.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
        if (m_image->Palette.size() > 256)
            m_image->Palette.resize(m_image->Palette.size() & 0xFF);
#pragma GCC diagnostic pop
        // Set even when no entries were found, so a metafile without a palette is not searched
        // again.
        m_image->PaletteRead = true;
    }
    return m_image->Palette.empty() ? nullptr : &m_image->Palette;
}

// Converted metafiles scale by the screen: 2540 at 96 pixels per inch is 96 pixels. Enhanced ones
// scale by their reference device: 2540 on one of 1920 pixels and 508 mm is 2540 * 1920 / 50800 =
// 96. With neither, the size requested through SetPixelSize is returned.
int32_t TMetafile::Width() const
{
    if (!m_image)
        return 0;
    if (m_image->UnitsPerInch != 0)
        return host::MulDiv(m_image->SizeMM.Cx, ScreenPixelsPerInch(), 2540);
    if (!m_image->Metafile)
        return m_image->RequestedPixels.Cx;
    const host::TEmfHeader& h = m_image->Metafile->Header();
    return host::MulDiv(m_image->SizeMM.Cx, h.DevicePixels.Cx, h.DeviceMillimetres.Cx * 100);
}

int32_t TMetafile::Height() const
{
    if (!m_image)
        return 0;
    if (m_image->UnitsPerInch != 0)
        return host::MulDiv(m_image->SizeMM.Cy, ScreenPixelsPerInch(), 2540);
    if (!m_image->Metafile)
        return m_image->RequestedPixels.Cy;
    const host::TEmfHeader& h = m_image->Metafile->Header();
    return host::MulDiv(m_image->SizeMM.Cy, h.DevicePixels.Cy, h.DeviceMillimetres.Cy * 100);
}

// Gives this picture its own image before a change, and does nothing when it is the sole holder.
// The fields are copied one by one, so a field added to TMetafileImage has to be added here too.
void TMetafile::MakeUnique()
{
    if (m_image->RefCount() < 2)
        return;
    auto copy = host::MakeRef<TMetafileImage>();
    if (m_image->Metafile)
        copy->Metafile = m_image->Metafile->Copy();
    copy->SizeMM = m_image->SizeMM;
    copy->UnitsPerInch = m_image->UnitsPerInch;
    copy->RequestedPixels = m_image->RequestedPixels;
    copy->Palette = m_image->Palette;
    copy->PaletteRead = m_image->PaletteRead;
    m_image = std::move(copy);
}

void TMetafile::SetMMWidth(int32_t width)
{
    m_image->RequestedPixels.Cx = 0;
    // An unchanged width neither splits the shared image nor calls Changed.
    if (m_image->SizeMM.Cx == width)
        return;
    MakeUnique();
    m_image->SizeMM.Cx = width;
    Changed();
}

void TMetafile::SetMMHeight(int32_t height)
{
    m_image->RequestedPixels.Cy = 0;
    if (m_image->SizeMM.Cy == height)
        return;
    MakeUnique();
    m_image->SizeMM.Cy = height;
    Changed();
}

void TMetafile::Assign(const TMetafile& source)
{
    // Compared before m_image is replaced, so that assigning a copy of the same image does not
    // flag the palette as modified.
    const bool other = !(m_image == source.m_image);
    m_image = source.m_image;
    m_enhanced = source.m_enhanced;
    if (other && GetPalette())
        m_paletteModified = true;
    Changed();
}

void TMetafile::SetHandle(std::unique_ptr<host::TEnhMetafile> metafile)
{
    MakeUnique();
    m_image->Metafile = std::move(metafile);
    // The cached palette belongs to the previous metafile; without this reset GetPalette below
    // would return it.
    m_image->Palette.clear();
    m_image->PaletteRead = false;
    // Zero makes Width and Height use the device size in the new metafile's header.
    m_image->UnitsPerInch = 0;
    m_image->RequestedPixels = {};
    if (m_image->Metafile) {
        const host::TRect& frame = m_image->Metafile->Header().Frame;
        m_image->SizeMM = {frame.Right - frame.Left, frame.Bottom - frame.Top};
    }
    m_paletteModified = GetPalette() != nullptr;
    Changed();
}

// The inverse of Width and Height, with the same three cases: at 96 pixels per inch, a width of 96
// becomes 2540. The setters each call Changed, so changing both sides notifies twice.
void TMetafile::SetPixelSize(int32_t width, int32_t height)
{
    if (m_image->UnitsPerInch != 0) {
        SetMMWidth(host::MulDiv(width, 2540, ScreenPixelsPerInch()));
        SetMMHeight(host::MulDiv(height, 2540, ScreenPixelsPerInch()));
        return;
    }
    if (const host::TEnhMetafile* metafile = m_image->Metafile.get()) {
        const host::TEmfHeader& h = metafile->Header();
        SetMMWidth(host::MulDiv(width, h.DeviceMillimetres.Cx * 100, h.DevicePixels.Cx));
        SetMMHeight(host::MulDiv(height, h.DeviceMillimetres.Cy * 100, h.DevicePixels.Cy));
        return;
    }
    m_image->RequestedPixels = {width, height};
}

// Coordinates are signed 16-bit words. A box from 0 to 1440 at 1440 units per inch is 2540 wide; a
// zero unit count is divided as 96 but returned as zero.
TWmfPlacement ReadWmfPlacement(const uint8_t* data, size_t size, host::TSize defaultExtent)
{
    TWmfPlacement out;
    if (size >= 22 && (uint32_t(Word(data)) | uint32_t(Word(data + 2)) << 16) == PlaceableKey) {
        out.HasHeader = true;
        out.Box = {int16_t(Word(data + 6)), int16_t(Word(data + 8)), int16_t(Word(data + 10)),
                   int16_t(Word(data + 12))};
        const int16_t left = int16_t(Word(data + 6)), top = int16_t(Word(data + 8));
        const int16_t right = int16_t(Word(data + 10)), bottom = int16_t(Word(data + 12));
        out.UnitsPerInch = Word(data + 14);
        const int32_t inch = out.UnitsPerInch ? out.UnitsPerInch : 96;
        out.SizeMM = {host::MulDiv(right - left, 2540, inch), host::MulDiv(bottom - top, 2540, inch)};
        return out;
    }
    out.UnitsPerInch = 96;
    if (defaultExtent.Cx > 0)
        out.SizeMM = {host::MulDiv(host::MulDiv(2540, defaultExtent.Cx, 914400), 100, 96),
                      host::MulDiv(host::MulDiv(2540, defaultExtent.Cy, 914400), 100, 96)};
    else
        out.SizeMM = {DefaultWmfSize, DefaultWmfSize};
    return out;
}

// Builds the 22 bytes that ReadWmfPlacement accepts, with the box starting at 0, 0.
std::vector<uint8_t> MakePlaceableHeader(int16_t width, int16_t height, uint16_t unitsPerInch)
{
    const uint16_t words[10] = {uint16_t(PlaceableKey & 0xFFFF),
                                uint16_t(PlaceableKey >> 16),
                                0,
                                0,
                                0,
                                uint16_t(width),
                                uint16_t(height),
                                unitsPerInch ? unitsPerInch : uint16_t(96),
                                0,
                                0};
    std::vector<uint8_t> out;
    uint16_t checksum = 0;
    for (uint16_t w : words) {
        // The checksum is the XOR of the ten words before it. For 100 x 50 at 96 units per inch it
        // is 0x5727, written as 27 57.
        checksum ^= w;
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    out.push_back(uint8_t(checksum));
    out.push_back(uint8_t(checksum >> 8));
    return out;
}

} // namespace graphics
