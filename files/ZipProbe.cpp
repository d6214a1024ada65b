#include "files/ZipProbe.h"

#include "host/base/TByteCursor.h"
#include "host/base/Zlib.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace files {

bool TRandomSource::ReadAt(uint64_t offset, void* out, size_t size) const
{
    if (offset > Size || size > Size - offset)
        return false;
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
constexpr uint32_t EndOfDirectorySignature = 0x06054B50;
constexpr uint32_t DirectorySignature = 0x02014B50;
constexpr uint32_t LocalSignature = 0x04034B50;
constexpr size_t EndOfDirectorySize = 22;
} // namespace

std::optional<std::string> ReadZipEntry(const TRandomSource& source, std::string_view name, size_t maximum)
{
    // The end record lies in the last 22 bytes plus a comment of at most 65535.
    const uint64_t tailSize = std::min<uint64_t>(source.Size, EndOfDirectorySize + 65535);
    if (tailSize < EndOfDirectorySize)
        return std::nullopt;
    std::vector<uint8_t> tail(static_cast<size_t>(tailSize));
    const uint64_t tailStart = source.Size - tailSize;
    if (!source.ReadAt(tailStart, tail.data(), tail.size()))
        return std::nullopt;
    size_t end = tail.size() - EndOfDirectorySize + 1;
    bool found = false;
    while (end-- > 0) {
        host::TByteCursor probe(tail.data() + end, 4);
        if (probe.ReadU32() == EndOfDirectorySignature) {
            found = true;
            break;
        }
    }
    if (!found)
        return std::nullopt;
    host::TByteCursor record(tail.data() + end, tail.size() - end);
    record.Skip(10);
    const uint16_t entries = record.ReadU16();
    const uint32_t directorySize = record.ReadU32();
    const uint32_t directoryOffset = record.ReadU32();
    if (record.Failed() || uint64_t(directoryOffset) + directorySize > source.Size ||
        directorySize > (64u << 20))
        return std::nullopt;
    std::vector<uint8_t> directory(directorySize);
    if (!source.ReadAt(directoryOffset, directory.data(), directory.size()))
        return std::nullopt;

    host::TByteCursor cursor(directory.data(), directory.size());
    for (uint32_t i = 0; i < entries && !cursor.Failed(); ++i) {
        if (cursor.ReadU32() != DirectorySignature)
            return std::nullopt;
        cursor.Skip(6);
        const uint16_t method = cursor.ReadU16();
        cursor.Skip(8);
        const uint32_t compressedSize = cursor.ReadU32();
        const uint32_t size = cursor.ReadU32();
        const uint16_t nameLength = cursor.ReadU16();
        const uint16_t extraLength = cursor.ReadU16();
        const uint16_t commentLength = cursor.ReadU16();
        cursor.Skip(8);
        const uint32_t localOffset = cursor.ReadU32();
        if (!cursor.Has(nameLength))
            return std::nullopt;
        const std::string_view entryName(reinterpret_cast<const char*>(cursor.Current()), nameLength);
        cursor.Skip(uint64_t(nameLength) + extraLength + commentLength);
        if (entryName != name)
            continue;
        if (size > maximum || (method != 0 && method != 8))
            return std::nullopt;
        uint8_t local[30];
        if (!source.ReadAt(localOffset, local, sizeof local))
            return std::nullopt;
        host::TByteCursor header(local, sizeof local);
        if (header.ReadU32() != LocalSignature)
            return std::nullopt;
        header.Skip(22);
        const uint64_t dataOffset = uint64_t(localOffset) + 30 + header.ReadU16() + header.ReadU16();
        // Deflated data may not be larger than the entry's stored size allows.
        if (compressedSize > maximum + maximum / 2 + 1024 || (method == 0 && compressedSize != size))
            return std::nullopt;
        std::string data(compressedSize, '\0');
        if (!source.ReadAt(dataOffset, data.data(), data.size()))
            return std::nullopt;
        if (method == 0)
            return data;
        auto inflated = host::InflateRaw(data, maximum);
        if (!inflated)
            return std::nullopt;
        return inflated.TakeValue();
    }
    return std::nullopt;
}

} // namespace files
