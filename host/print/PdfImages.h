#pragma once

// Shared by the PDF device's sources only: the pictures a PDF file holds.

#include "host/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace host {

class TDibSection;
class TPdfFile;

/// What the frame header of a JPEG file says, as far as a PDF reader needs it.
struct TJpegFrame {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Components = 0;
    int32_t Precision = 0;
    bool Rgb = false; ///< three components stored as red, green and blue, not luminance and colour
};

/// Reads the markers of a JPEG file up to its frame header; false when the bytes are not a JPEG
/// file of a kind a PDF reader decodes as it is (baseline, extended or progressive, 8 bits, grey
/// or colour).
bool ReadJpegFrame(const uint8_t* data, size_t size, TJpegFrame& frame);

/// The image objects of a PDF file, each written once when first drawn: a JPEG picture as its own
/// file's bytes, others deflated with a transparency mask where they have one. The same pixels
/// drawn again (a logo on every page) reuse their object. Owned by the PDF device.
class TPdfImages {
public:
    /// The resource name ("Im1", ...) of the image of `area` of `source` (through `mask` where it
    /// is white), writing it now when it is new.
    std::string Use(TPdfFile& file, const TDibSection& source, const TRect& area, const TDibSection* mask);
    /// The entries of the resource dictionary's image dictionary.
    const std::string& Entries() const { return m_entries; }

private:
    std::map<std::pair<uint64_t, uint64_t>, std::string> m_names; ///< by a digest of the image and its mask
    std::string m_entries;
};

} // namespace host
