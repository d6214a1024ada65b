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
    /// Where the local header lies (NoLocalHeader when a damaged archive lost it), and where
    /// the data would lie after a local header with the directory's name and extra field.
    uint64_t LocalOffset = 0;
    uint64_t DataOffsetGuess = 0;
    uint32_t ExternalAttributes = 0;
};

/// The local offset of an entry whose local header lies before the start of a damaged archive.
constexpr uint64_t NoLocalHeader = UINT64_MAX;

/// The entries of an archive in directory order. The end record is searched
/// backwards (an archive may end with a comment); the walk stops before the
/// first record that is not a directory record, is encrypted or uses a method
/// other than 0 and 8. A directory that is not where the end record says but just
/// before it (bytes were added before the archive, or its start is cut) is read
/// there, every offset moved by as much, and `repaired` is set. Fails when no end
/// record is found or no directory lies where it can be.
host::TResult<std::vector<TZipDirectoryEntry>> ReadZipDirectory(const TRandomSource& source,
                                                                bool* repaired = nullptr);

/// The bytes of an entry: the data inflated to exactly the declared size and
/// checked against the CRC. The data follow the local header; when that header is
/// damaged or lost, they are taken where the directory's lengths put them (the CRC
/// still decides) and `repaired` is set. Fails when the declared size passes
/// `budget` or the data are damaged.
host::TResult<std::string> ReadZipEntryData(const TRandomSource& source, const TZipDirectoryEntry& entry,
                                            size_t budget, bool* repaired = nullptr);

/// The most an entry the format tests read may hold once inflated.
constexpr size_t MaxProbedZipEntry = 1 << 20;

/// The bytes of one entry of a ZIP archive, found through its central directory
/// and inflated when deflated; nullopt when the archive lacks it, is damaged or
/// the entry passes `maximum` bytes. Nothing else of the archive is extracted.
std::optional<std::string> ReadZipEntry(const TRandomSource& source, std::string_view name,
                                        size_t maximum = MaxProbedZipEntry);

} // namespace files
