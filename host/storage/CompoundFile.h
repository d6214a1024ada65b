#pragma once

// Compound files (structured storage): a small file system of storages and
// streams inside one file, in sectors chained through an allocation table.
// Versions 3 (512-byte sectors) and 4 (4096-byte sectors) are read; every
// sector number, chain and size is checked against the file before it is used.

#include "host/base/TResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class TByteSource;
class TCompoundFile;

/// One stream of a compound file, read by offset through its sector chain. It
/// refers to its file, which must outlive it.
class TCompoundStream {
public:
    TCompoundStream() = default;
    uint64_t Size() const { return m_size; }
    /// The size its directory entry gives: above Size() when the stream's chain, or the
    /// file, ends before the stream does (what is there is read).
    uint64_t DeclaredSize() const { return m_declaredSize; }
    bool IsCut() const { return m_size < m_declaredSize; }
    /// False when the range passes the stream's end or a read of the file fails.
    bool ReadAt(uint64_t offset, void* out, size_t size) const;
    /// The whole stream; fails when it holds more than `maxSize` bytes or cannot be read.
    TResult<std::vector<uint8_t>> ReadAll(uint64_t maxSize) const;

private:
    friend class TCompoundFile;
    const TByteSource* m_file = nullptr;
    /// The mini stream a small stream lies in; null for a stream in the file's own sectors.
    const TCompoundStream* m_container = nullptr;
    /// The offset of each sector in the file, or in the mini stream.
    std::vector<uint64_t> m_offsets;
    uint32_t m_sectorShift = 9;
    uint64_t m_size = 0;
    uint64_t m_declaredSize = 0;
};

/// Kinds of directory entries.
enum class TStorageEntryKind : uint8_t { Unknown = 0, Storage = 1, Stream = 2, Root = 5 };

/// An entry of the root storage.
struct TStorageEntry {
    std::u16string Name;
    TStorageEntryKind Kind = TStorageEntryKind::Unknown;
    uint64_t Size = 0;
};

/// The order of entry names in a directory: shorter names first, then by character
/// with the letters of the basic Latin alphabet in upper case (-1, 0 or 1).
int CompareEntryNames(std::u16string_view a, std::u16string_view b);

/// An open compound file. Reads go to the source, which must outlive the file.
class TCompoundFile {
public:
    /// Checks the header, reads the allocation tables and the directory; fails with
    /// what is wrong and where.
    static TResult<std::unique_ptr<TCompoundFile>> Open(const TByteSource& source);
    ~TCompoundFile();
    TCompoundFile(const TCompoundFile&) = delete;
    TCompoundFile& operator=(const TCompoundFile&) = delete;

    /// 3 or 4.
    int MajorVersion() const { return m_majorVersion; }
    /// The entries of the root storage, in the order of the directory tree.
    const std::vector<TStorageEntry>& RootEntries() const { return m_rootEntries; }
    /// A stream of the root storage by name (letters of the basic Latin alphabet
    /// compared without case, as the format does); fails when there is none or its
    /// chain is damaged.
    TResult<TCompoundStream> OpenStream(std::u16string_view name) const;
    bool HasStream(std::u16string_view name) const;
    /// Damage was passed over: a chain that ends in a free sector (cut there), or a mini stream
    /// or mini table that cannot be read (only small streams then fail to open). Set while the
    /// file is opened and whenever a stream opened since met such damage.
    bool IsDamaged() const { return m_damaged; }

private:
    explicit TCompoundFile(const TByteSource& source);
    struct TDirEntry;
    TStatus ReadHeaderAndTables();
    TStatus ReadDirectory();
    TStatus ReadMiniStream(uint64_t miniSectors);
    TResult<std::vector<uint32_t>> Chain(uint32_t start, const std::vector<uint32_t>& table, uint64_t limit,
                                         const char* what) const;
    int FindRootEntry(std::u16string_view name) const;

    const TByteSource& m_source;
    int m_majorVersion = 3;
    uint32_t m_sectorShift = 9;
    uint32_t m_miniCutoff = 4096;
    uint64_t m_sectorsInFile = 0;
    uint32_t m_firstDirSector = 0;
    /// Entries the directory's chain names, read or not (its last sectors may lie past the end).
    uint64_t m_claimedEntries = 0;
    uint32_t m_firstMiniFatSector = 0;
    uint32_t m_miniFatSectors = 0;
    std::vector<uint32_t> m_fat;
    std::vector<uint32_t> m_miniFat;
    std::vector<TDirEntry> m_entries;
    std::vector<int> m_rootChildren;
    std::vector<TStorageEntry> m_rootEntries;
    std::unique_ptr<TCompoundStream> m_miniStream;
    /// Why the mini stream could not be read, given when a small stream is opened.
    std::string m_miniError;
    mutable bool m_damaged = false;
};

/// Special sector numbers of the allocation table.
namespace CompoundSector {
enum : uint32_t { Difat = 0xFFFFFFFC, Fat = 0xFFFFFFFD, EndOfChain = 0xFFFFFFFE, Free = 0xFFFFFFFF };
}

} // namespace host
