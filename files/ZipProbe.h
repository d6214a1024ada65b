#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

/// Bytes read by offset from an open file or from a memory block.
struct TRandomSource {
    int File = -1;
    const uint8_t* Block = nullptr;
    uint64_t Size = 0;

    /// False when the range does not lie inside the source or the read failed.
    bool ReadAt(uint64_t offset, void* out, size_t size) const;
};

/// The most an entry the format tests read may hold once inflated.
constexpr size_t MaxProbedZipEntry = 1 << 20;

/// The bytes of one entry of a ZIP archive, found through its central directory
/// and inflated when deflated; nullopt when the archive lacks it, is damaged or
/// the entry passes `maximum` bytes. Nothing else of the archive is extracted.
std::optional<std::string> ReadZipEntry(const TRandomSource& source, std::string_view name,
                                        size_t maximum = MaxProbedZipEntry);

} // namespace files
