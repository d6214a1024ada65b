/*
 * Puts pictures into a PDF file as image objects, one for each distinct content. Use digests the
 * pixels, or the JPEG bytes when a whole picture can be passed through, and looks the digest up
 * before it writes. ReadJpegFrame decides whether the JPEG bytes can stand as they are; otherwise
 * the pixels are repacked as grey or RGB samples, filtered by row and deflated. A new object is
 * also added to the resource entries, under the name that later uses of the same content get back.
 */
#include "host/print/PdfImages.h"

#include "host/base/Digest.h"
#include "host/base/TByteCursor.h"
#include "host/gdi/TDibSection.h"
#include "host/print/PdfFile.h"

#include <cstring>
#include <vector>

namespace host {

// Steps from segment to segment by their lengths and decodes no picture data. On false, `frame`
// may already be partly filled, so its fields count only after true.
bool ReadJpegFrame(const uint8_t* data, size_t size, TJpegFrame& frame)
{
    TByteCursor c(data, size);
    if (c.ReadU8() != 0xFF || c.ReadU8() != 0xD8)
        return false;
    bool jfif = false, adobe = false;
    uint8_t transform = 1;
    while (!c.Failed()) {
        if (c.ReadU8() != 0xFF)
            return false;
        uint8_t marker = c.ReadU8();
        // Extra 0xFF bytes may pad the space before a marker code, so they are skipped until
        // another value comes.
        while (marker == 0xFF && !c.Failed())
            marker = c.ReadU8();
        if (c.Failed())
            return false;
        // Markers without a segment.
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // A scan or the end before any frame header.
        if (marker == 0xDA || marker == 0xD9)
            return false;
        const uint16_t length = c.ReadU16BE();
        // The length counts its own two bytes: 2 is an empty segment, and anything smaller would
        // wrap `n` round to a huge size.
        if (length < 2 || !c.Has(length - 2u))
            return false;
        const uint8_t* segment = c.Current();
        const size_t n = length - 2u;
        if (marker == 0xE0 && n >= 5 && std::memcmp(segment, "JFIF\0", 5) == 0)
            jfif = true;
        // The transform flag is byte 11 of the segment, hence at least 12 bytes. 0 means the
        // components are stored without a colour transform.
        if (marker == 0xEE && n >= 12 && std::memcmp(segment, "Adobe", 5) == 0) {
            adobe = true;
            transform = segment[11];
        }
        // C4, C8 and CC lie in the range of frame headers but are not: they are Huffman tables, a
        // reserved code and arithmetic conditioning.
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            // Lossless, hierarchical and arithmetic-coded frames are left to the decoder.
            if (marker > 0xC2)
                return false;
            TByteCursor f(segment, n);
            frame.Precision = f.ReadU8();
            frame.Height = f.ReadU16BE();
            frame.Width = f.ReadU16BE();
            frame.Components = f.ReadU8();
            uint8_t ids[3] = {};
            // Each component takes three bytes: its id, then sampling factors and table number,
            // which are skipped. A fourth component is not read, since the test below rejects such
            // files.
            for (int32_t i = 0; i < frame.Components && i < 3; ++i) {
                ids[i] = f.ReadU8();
                f.Skip(2);
            }
            if (f.Failed() || frame.Precision != 8 || frame.Width == 0 || frame.Height == 0 ||
                (frame.Components != 1 && frame.Components != 3))
                return false;
            // As the decoder reads it: an Adobe marker says whether colour is transformed; without
            // one, components named R, G and B in a file that is not JFIF are plain colour.
            frame.Rgb = frame.Components == 3 &&
                        (adobe ? transform == 0 : (!jfif && ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B'));
            return true;
        }
        c.Skip(n);
    }
    return false;
}

/// Samples with one filter byte ("up": each byte less the one above it) before every row.
static std::string UpFiltered(const std::vector<uint8_t>& samples, size_t rowBytes)
{
    std::string out;
    if (rowBytes == 0)
        return out;
    const size_t rows = samples.size() / rowBytes;
    // One more byte a row for the filter type: 2 rows of 3 bytes become 8 bytes.
    out.resize(rows * (rowBytes + 1));
    char* to = out.data();
    for (size_t y = 0; y < rows; ++y) {
        const uint8_t* row = samples.data() + y * rowBytes;
        *to++ = 2;
        // The row above the first counts as zeros, so its differences are the bytes themselves.
        if (y == 0) {
            std::memcpy(to, row, rowBytes);
        } else {
            // The difference wraps modulo 256 and the reader's sum wraps back: 5 under 10 is
            // stored as 251, and 251 + 10 gives 5 again.
            const uint8_t* above = row - rowBytes;
            for (size_t i = 0; i < rowBytes; ++i)
                to[i] = char(uint8_t(row[i] - above[i]));
        }
        to += rowBytes;
    }
    return out;
}

static std::string ImageEntries(int32_t width, int32_t height, bool grey)
{
    std::string e = "/Type/XObject/Subtype/Image/Width ";
    AppendPdfInteger(e, width);
    e += "/Height ";
    AppendPdfInteger(e, height);
    e += grey ? "/ColorSpace/DeviceGray" : "/ColorSpace/DeviceRGB";
    e += "/BitsPerComponent 8";
    return e;
}

// The reader works out the row length from these numbers, so they must agree with the `rowBytes`
// given to UpFiltered. Predictor 15 announces a filter byte at the start of every row.
static std::string PredictorEntries(int32_t width, int32_t colours)
{
    std::string e = "/DecodeParms<</Predictor 15/Colors ";
    AppendPdfInteger(e, colours);
    e += "/Columns ";
    AppendPdfInteger(e, width);
    e += ">>";
    return e;
}

// `area` is not clipped here: it must lie within `source`, as its rows are read directly.
std::string TPdfImages::Use(TPdfFile& file, const TDibSection& source, const TRect& area,
                            const TDibSection* mask)
{
    const int32_t width = area.Width(), height = area.Height();
    TDigest digest;
    const std::shared_ptr<const std::vector<uint8_t>>& jpeg = source.JpegSource();
    TJpegFrame frame;
    // The file's bytes can only show the whole picture without a mask, so a crop or a mask goes by
    // the pixels. The header's size must also be that of the section.
    const bool passJpeg = jpeg && !mask && area == TRect{0, 0, source.Width(), source.Height()} &&
                          ReadJpegFrame(jpeg->data(), jpeg->size(), frame) && frame.Width == width &&
                          frame.Height == height;
    if (passJpeg) {
        // The numbers 1, 2 and 3 keep JPEG bytes, pixels and mask apart in the digest.
        digest.Add(1);
        digest.Add(jpeg->data(), jpeg->size());
    } else {
        digest.Add(2);
        // Without the size, 2 x 8 and 4 x 4 pictures of the same pixel bytes would share an
        // object. Width 2 and height 3 are added as 0x0000000200000003.
        digest.Add((uint64_t(uint32_t(width)) << 32) | uint32_t(height));
        for (int32_t y = 0; y < height; ++y)
            digest.Add(reinterpret_cast<const uint8_t*>(source.Row(area.Top + y) + area.Left),
                       size_t(width) * 4);
        if (mask) {
            digest.Add(3);
            for (int32_t y = 0; y < height && y < mask->Height(); ++y)
                digest.Add(reinterpret_cast<const uint8_t*>(mask->Row(y)),
                           size_t(std::min(width, mask->Width())) * 4);
        }
    }
    auto known = m_names.find(digest.Value());
    if (known != m_names.end())
        return known->second;

    const uint32_t object = file.Reserve();
    if (passJpeg) {
        std::string entries = ImageEntries(width, height, frame.Components == 1);
        // A reader otherwise assumes that three components are luminance and colour, and would
        // convert plain RGB wrongly.
        if (frame.Rgb)
            entries += "/DecodeParms<</ColorTransform 0>>";
        file.Stream(object, entries,
                    std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()),
                    TPdfFilter::Dct);
    } else {
        // Grey needs three equal colour bytes in every pixel: 0x808080 passes, a single 0x808081
        // makes the whole picture RGB. Grey takes a third of the samples.
        bool grey = true;
        for (int32_t y = 0; y < height && grey; ++y) {
            const uint32_t* row = source.Row(area.Top + y) + area.Left;
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t p = row[x];
                if (((p >> 16) & 0xFF) != (p & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF)) {
                    grey = false;
                    break;
                }
            }
        }
        const int32_t colours = grey ? 1 : 3;
        std::vector<uint8_t> samples(size_t(width) * size_t(height) * size_t(colours));
        uint8_t* to = samples.data();
        for (int32_t y = 0; y < height; ++y) {
            const uint32_t* row = source.Row(area.Top + y) + area.Left;
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t p = row[x];
                if (grey) {
                    *to++ = uint8_t(p);
                } else {
                    *to++ = uint8_t(p >> 16);
                    *to++ = uint8_t(p >> 8);
                    *to++ = uint8_t(p);
                }
            }
        }
        std::string entries = ImageEntries(width, height, grey);
        if (mask) {
            // Drawn where the mask is white, as a mask blit draws it.
            std::vector<uint8_t> alpha(size_t(width) * size_t(height), 0);
            // Pixels beyond the mask keep alpha 0 and stay invisible.
            for (int32_t y = 0; y < height && y < mask->Height(); ++y) {
                const uint32_t* row = mask->Row(y);
                for (int32_t x = 0; x < width && x < mask->Width(); ++x)
                    alpha[size_t(y) * size_t(width) + size_t(x)] = (row[x] & 0xFFFFFF) != 0 ? 0xFF : 0;
            }
            // The mask is a grey image object of its own, which the picture refers to by number.
            const uint32_t softMask = file.Reserve();
            file.Stream(softMask, ImageEntries(width, height, true) + PredictorEntries(width, 1),
                        UpFiltered(alpha, size_t(width)), TPdfFilter::Deflate);
            entries += "/SMask ";
            AppendPdfInteger(entries, softMask);
            entries += " 0 R";
        }
        entries += PredictorEntries(width, colours);
        file.Stream(object, entries, UpFiltered(samples, size_t(width) * size_t(colours)),
                    TPdfFilter::Deflate);
    }
    // Taken before the new entry goes in: with three pictures known, the next is Im4. Entries are
    // never removed, so no name comes twice.
    std::string name = "Im" + std::to_string(m_names.size() + 1);
    m_entries += "/" + name + " ";
    AppendPdfInteger(m_entries, object);
    m_entries += " 0 R";
    m_names.emplace(digest.Value(), name);
    return name;
}

} // namespace host
