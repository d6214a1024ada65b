#include "files/ZipProbe.h"

#include "host/base/TByteCursor.h"
#include "host/base/Zlib.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace files {

bool TRandomSource::ReadAt(uint64_t offset, void* out, size_t size) const
{
    if (offset > Size || size > Size - offset)
        return false;
    if (size == 0)
        return true; // nothing to copy, perhaps into no buffer
    if (Block) {
        std::memcpy(out, Block + offset, size);
        return true;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(File, static_cast<uint8_t*>(out) + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

namespace {
constexpr size_t EndOfDirectorySize = 22;
constexpr size_t DirectoryRecordSize = 46;
constexpr size_t LocalHeaderSize = 30;
} // namespace

/// The four bytes at an offset are that signature.
static bool SignatureAt(const TRandomSource& source, uint64_t offset, uint32_t signature)
{
    uint8_t bytes[4];
    if (!source.ReadAt(offset, bytes, 4))
        return false;
    host::TByteCursor cursor(bytes, 4);
    return cursor.ReadU32() == signature;
}

host::TResult<std::vector<TZipDirectoryEntry>> ReadZipDirectory(const TRandomSource& source, bool* repaired)
{
    // The end record lies in the last 22 bytes plus a comment of at most 65535.
    const uint64_t tailSize = std::min<uint64_t>(source.Size, EndOfDirectorySize + 65535);
    if (tailSize < EndOfDirectorySize)
        return host::TError{"the archive is shorter than its end record"};
    std::vector<uint8_t> tail(static_cast<size_t>(tailSize));
    const uint64_t tailStart = source.Size - tailSize;
    if (!source.ReadAt(tailStart, tail.data(), tail.size()))
        return host::TError{"cannot read the end of the archive"};
    size_t end = tail.size() - EndOfDirectorySize + 1;
    bool found = false;
    while (end-- > 0) {
        host::TByteCursor probe(tail.data() + end, 4);
        if (probe.ReadU32() == ZipEndSignature) {
            found = true;
            break;
        }
    }
    if (!found)
        return host::TError{"the archive has no end record"};
    host::TByteCursor record(tail.data() + end, tail.size() - end);
    record.Skip(10);
    const uint16_t count = record.ReadU16();
    const uint64_t directorySize = record.ReadU32();
    const uint64_t declaredOffset = record.ReadU32();
    const uint64_t endOffset = tailStart + end;
    if (record.Failed())
        return host::TError{"the end record is cut short"};
    // The directory is where the end record says; else, in an archive moved within its file (bytes
    // added before it, or its start cut), it lies just before the end record, and every offset the
    // archive gives is moved by as much.
    uint64_t directoryOffset = declaredOffset;
    int64_t shift = 0;
    const bool inPlace = declaredOffset + directorySize <= endOffset &&
                         (count == 0 || SignatureAt(source, declaredOffset, ZipDirectorySignature));
    if (!inPlace) {
        if (count == 0 || directorySize > endOffset ||
            !SignatureAt(source, endOffset - directorySize, ZipDirectorySignature))
            return host::TError{"the directory at offset " + std::to_string(declaredOffset) +
                                " runs past the end record"};
        directoryOffset = endOffset - directorySize;
        shift = int64_t(directoryOffset) - int64_t(declaredOffset);
        if (repaired)
            *repaired = true;
    }
    // Each record takes at least 46 bytes: the size bounds the memory the directory takes.
    std::vector<uint8_t> directory(static_cast<size_t>(directorySize));
    if (!source.ReadAt(directoryOffset, directory.data(), directory.size()))
        return host::TError{"cannot read the directory"};

    std::vector<TZipDirectoryEntry> entries;
    entries.reserve(std::min<size_t>(count, directory.size() / DirectoryRecordSize));
    host::TByteCursor cursor(directory.data(), directory.size());
    for (uint32_t i = 0; i < count; ++i) {
        if (!cursor.Has(DirectoryRecordSize) || cursor.ReadU32() != ZipDirectorySignature)
            break;
        TZipDirectoryEntry entry;
        cursor.Skip(4);
        entry.Flags = cursor.ReadU16();
        entry.Method = cursor.ReadU16();
        entry.Time = cursor.ReadU16();
        entry.Date = cursor.ReadU16();
        entry.Crc = cursor.ReadU32();
        entry.CompressedSize = cursor.ReadU32();
        entry.Size = cursor.ReadU32();
        const uint16_t nameLength = cursor.ReadU16();
        const uint16_t extraLength = cursor.ReadU16();
        const uint16_t commentLength = cursor.ReadU16();
        cursor.Skip(4); // disk and internal attributes
        entry.ExternalAttributes = cursor.ReadU32();
        const int64_t localOffset = int64_t(cursor.ReadU32()) + shift;
        if (!cursor.Has(nameLength))
            break;
        entry.RawName.assign(reinterpret_cast<const char*>(cursor.Current()), nameLength);
        if (!cursor.Skip(uint64_t(nameLength) + extraLength + commentLength))
            break;
        // An encrypted entry or an unknown method ends the list: what follows is not read.
        if ((entry.Flags & 1) != 0 || (entry.Method != 0 && entry.Method != 8))
            break;
        const int64_t dataGuess = localOffset + int64_t(LocalHeaderSize) + nameLength + extraLength;
        if (dataGuess < 0)
            continue; // the entry's data lie in a part of the archive that was cut
        entry.LocalOffset = localOffset >= 0 ? uint64_t(localOffset) : NoLocalHeader;
        entry.DataOffsetGuess = uint64_t(dataGuess);
        if (uint64_t(std::max<int64_t>(localOffset, 0)) + LocalHeaderSize + entry.CompressedSize >
            directoryOffset)
            continue; // the data would overlap the directory or lie past it
        entries.push_back(std::move(entry));
    }
    return entries;
}

host::TResult<std::string> ReadZipEntryData(const TRandomSource& source, const TZipDirectoryEntry& entry,
                                            size_t budget, bool* repaired)
{
    if (entry.Size > budget)
        return host::TError{"entry \"" + entry.RawName + "\" declares " + std::to_string(entry.Size) +
                            " bytes, more than " + std::to_string(budget)};
    if (entry.Method == 0 && entry.CompressedSize != entry.Size)
        return host::TError{"stored entry \"" + entry.RawName + "\" has two sizes"};
    uint8_t local[LocalHeaderSize];
    uint64_t dataOffset = entry.DataOffsetGuess;
    bool headerChecks = false;
    if (entry.LocalOffset != NoLocalHeader && source.ReadAt(entry.LocalOffset, local, sizeof local)) {
        host::TByteCursor header(local, sizeof local);
        headerChecks = header.ReadU32() == ZipLocalSignature;
        header.Skip(22);
        if (headerChecks)
            dataOffset = entry.LocalOffset + LocalHeaderSize + header.ReadU16() + header.ReadU16();
    }
    // A local header that was damaged or cut away leaves the data where the directory's lengths
    // put them; the CRC below decides whether they are there.
    if (dataOffset > source.Size || entry.CompressedSize > source.Size - dataOffset)
        return host::TError{"the data of \"" + entry.RawName + "\" run past the end of the archive"};
    std::string data(static_cast<size_t>(entry.CompressedSize), '\0');
    if (!source.ReadAt(dataOffset, data.data(), data.size()))
        return host::TError{"cannot read the data of \"" + entry.RawName + "\""};
    if (entry.Method == 8) {
        auto inflated = host::InflateRawExact(data, static_cast<size_t>(entry.Size));
        if (!inflated)
            return host::TError{"entry \"" + entry.RawName + "\": " + inflated.Error().Message};
        data = inflated.TakeValue();
    }
    if (host::Crc32(reinterpret_cast<const uint8_t*>(data.data()), data.size()) != entry.Crc)
        return host::TError{"entry \"" + entry.RawName + "\" fails its CRC"};
    if (!headerChecks && repaired)
        *repaired = true;
    return data;
}

std::optional<std::string> ReadZipEntry(const TRandomSource& source, std::string_view name, size_t maximum)
{
    auto directory = ReadZipDirectory(source);
    if (!directory)
        return std::nullopt;
    for (const TZipDirectoryEntry& entry : directory.Value()) {
        if (entry.RawName != name)
            continue;
        auto data = ReadZipEntryData(source, entry, maximum);
        if (!data)
            return std::nullopt;
        return data.TakeValue();
    }
    return std::nullopt;
}

} // namespace files
