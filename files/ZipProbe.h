#pragma once

// The directory of a ZIP archive and the bytes of its entries, read by offset
// from a file or a memory block: the one walk that format detection and the
// package readers share.

#include "host/base/TResult.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

/// Signatures of an archive's records: local header, directory record, end record.
constexpr uint32_t ZipLocalSignature = 0x04034B50;
constexpr uint32_t ZipDirectorySignature = 0x02014B50;
constexpr uint32_t ZipEndSignature = 0x06054B50;

/// Bytes read by offset from an open file or from a memory block.
struct TRandomSource {
    int File = -1;
    const uint8_t* Block = nullptr;
    uint64_t Size = 0;

    /// False when the range does not lie inside the source or the read failed.
    /// Files are read with pread: a file that another program cuts short gives
    /// a failed read, never a fault.
    bool ReadAt(uint64_t offset, void* out, size_t size) const;
};

/// One file entry of an archive's central directory, its fields checked
/// against the archive's size.
struct TZipDirectoryEntry {
    /// The name's bytes as the directory holds them.
    std::string RawName;
    uint16_t Flags = 0;  // bit 0 encrypted, bit 11 UTF-8 name
    uint16_t Method = 0; // 0 stored, 8 deflated
    uint16_t Time = 0;   // MS-DOS time and date
    uint16_t Date = 0;
    uint32_t Crc = 0;
    uint64_t CompressedSize = 0;
    uint64_t Size = 0;
    uint64_t LocalOffset = 0;
    uint32_t ExternalAttributes = 0;
};

/// The entries of an archive in directory order. The end record is searched
/// backwards (an archive may end with a comment); the walk stops before the
/// first record that is not a directory record, is encrypted or uses a method
/// other than 0 and 8. Fails when no end record is found or the directory does
/// not lie inside the source.
host::TResult<std::vector<TZipDirectoryEntry>> ReadZipDirectory(const TRandomSource& source);

/// The bytes of an entry: the local header is checked, the data inflated to
/// exactly the declared size and checked against the CRC. Fails when the
/// declared size passes `budget` or the data are damaged.
host::TResult<std::string> ReadZipEntryData(const TRandomSource& source, const TZipDirectoryEntry& entry,
                                            size_t budget);

/// The most an entry the format tests read may hold once inflated.
constexpr size_t MaxProbedZipEntry = 1 << 20;

/// The bytes of one entry of a ZIP archive, found through its central directory
/// and inflated when deflated; nullopt when the archive lacks it, is damaged or
/// the entry passes `maximum` bytes. Nothing else of the archive is extracted.
std::optional<std::string> ReadZipEntry(const TRandomSource& source, std::string_view name,
                                        size_t maximum = MaxProbedZipEntry);

} // namespace files
