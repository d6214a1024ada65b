/*
 * Reads a compound file through a TByteSource. Open runs ReadHeaderAndTables, which loads the
 * allocation table, and then ReadDirectory, which needs that table to follow the directory's
 * chain, gathers the root's children and has ReadMiniStream prepare the space of the small
 * streams. OpenStream later finds an entry by name and turns its chain into a list of sector
 * offsets. TCompoundStream reads through that list, from the source for a large stream and from
 * the mini stream for a small one.
 */
#include "host/storage/CompoundFile.h"

#include "host/storage/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace host {

static constexpr uint8_t CompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
static constexpr uint32_t NoEntry = 0xFFFFFFFF;
// A 512-byte sector holds 4 entries of this size, a 4096-byte sector 32.
static constexpr size_t DirEntryBytes = 128;
/// Directories larger than this many entries are refused (a damaged chain).
static constexpr uint64_t MaxDirEntries = 1u << 20;

// A directory record in decoded form. Left and Right link siblings into a tree and Child names the
// top of an entry's own tree. Start is a mini sector for a small stream and a file sector for a
// large one; in the root entry, Start and Size describe the mini stream.
struct TCompoundFile::TDirEntry {
    std::u16string Name;
    TStorageEntryKind Kind = TStorageEntryKind::Unknown;
    uint32_t Left = NoEntry;
    uint32_t Right = NoEntry;
    uint32_t Child = NoEntry;
    uint32_t Start = CompoundSector::EndOfChain;
    uint64_t Size = 0;
};

static uint16_t LoadU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

static uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

static TError Fail(std::string message)
{
    return TError{"compound file: " + std::move(message)};
}

static std::string Hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// ---- streams

bool TCompoundStream::ReadAt(uint64_t offset, void* out, size_t size) const
{
    if (offset > m_size || size > m_size - offset)
        return false;
    auto* bytes = static_cast<uint8_t*>(out);
    const uint64_t sectorSize = uint64_t(1) << m_sectorShift;
    while (size > 0) {
        // The shift and the mask split the offset without a division, as sector sizes are powers
        // of two.
        const uint64_t index = offset >> m_sectorShift;
        const uint64_t within = offset & (sectorSize - 1);
        if (index >= m_offsets.size())
            return false;
        // Sectors that follow one another in the container are read in one go.
        uint64_t chunk = sectorSize - within;
        // With 512-byte sectors at 1024, 1536 and 4096, a read of 1200 bytes from offset 100
        // starts with a chunk of 412, grows to 924 over the second sector and stops at the gap.
        // The other 276 bytes come from 4096 in the next round.
        for (uint64_t next = index + 1;
             chunk < size && next < m_offsets.size() && m_offsets[next] == m_offsets[next - 1] + sectorSize;
             ++next)
            chunk += sectorSize;
        const size_t part = size_t(std::min<uint64_t>(chunk, size));
        const uint64_t at = m_offsets[size_t(index)] + within;
        // A small stream goes through the mini stream's own ReadAt, which has no container and so
        // ends at the file.
        const bool read =
            m_container ? m_container->ReadAt(at, bytes, part) : m_file->ReadAt(at, bytes, part);
        if (!read)
            return false;
        bytes += part;
        offset += part;
        size -= part;
    }
    return true;
}

TResult<std::vector<uint8_t>> TCompoundStream::ReadAll(uint64_t maxSize) const
{
    // Tested before the buffer is allocated, so an oversized stream costs no memory.
    if (m_size > maxSize)
        return Fail("a stream of " + std::to_string(m_size) + " bytes passes the limit of " +
                    std::to_string(maxSize));
    std::vector<uint8_t> bytes(static_cast<size_t>(m_size));
    if (!ReadAt(0, bytes.data(), bytes.size()))
        return Fail("a stream of " + std::to_string(m_size) + " bytes cannot be read");
    return bytes;
}

// ---- the file

TCompoundFile::TCompoundFile(const TByteSource& source) : m_source(source) {}

TCompoundFile::~TCompoundFile() = default;

TResult<std::unique_ptr<TCompoundFile>> TCompoundFile::Open(const TByteSource& source)
{
    std::unique_ptr<TCompoundFile> file(new TCompoundFile(source));
    if (TStatus status = file->ReadHeaderAndTables(); !status)
        return status.Error();
    if (TStatus status = file->ReadDirectory(); !status)
        return status.Error();
    return file;
}

// Follows the links from `start` until the end mark or until `limit` sectors are gathered. A
// longer chain is cut at the limit without an error and a shorter one is returned as it is, so
// callers that care compare the length with what they need. A start equal to EndOfChain gives an
// empty chain.
TResult<std::vector<uint32_t>> TCompoundFile::Chain(uint32_t start, const std::vector<uint32_t>& table,
                                                    uint64_t limit, const char* what) const
{
    std::vector<uint32_t> chain;
    // One flag for each table entry, so that a link back to a visited sector is caught at once.
    std::vector<bool> seen(table.size());
    for (uint32_t sector = start; sector != CompoundSector::EndOfChain && chain.size() < limit;) {
        // A chain that runs into a free sector (or a table's own mark) ends there: the sectors
        // before it are read, and the file is known to be damaged.
        if (sector >= CompoundSector::Difat && !chain.empty()) {
            m_damaged = true;
            break;
        }
        // A free or table mark gets here only as the start of a chain and fails; met later, it
        // just cuts the chain above.
        if (sector >= table.size())
            return Fail(std::string(what) + " chain names sector " + Hex(sector) + " beyond the table");
        if (seen[sector])
            return Fail(std::string(what) + " chain runs in a cycle at sector " + Hex(sector));
        seen[sector] = true;
        chain.push_back(sector);
        sector = table[sector];
    }
    return chain;
}

// Fills m_fat in two steps: first the list of the sectors that hold the table, from the header and
// then from the chained list sectors, and after that the table's contents in the order of that
// list.
TStatus TCompoundFile::ReadHeaderAndTables()
{
    uint8_t header[512];
    if (m_source.Size() < sizeof header || !m_source.ReadAt(0, header, sizeof header))
        return Fail("the header is cut short");
    if (std::memcmp(header, CompoundSignature, 8) != 0)
        return Fail("no signature");
    if (LoadU16(header + 0x1C) != 0xFFFE)
        return Fail("unknown byte order " + Hex(LoadU16(header + 0x1C)));
    m_majorVersion = LoadU16(header + 0x1A);
    m_sectorShift = LoadU16(header + 0x1E);
    // The version and the shift must agree: 1 << 9 is 512 bytes for version 3, 1 << 12 is 4096 for
    // version 4.
    if (!((m_majorVersion == 3 && m_sectorShift == 9) || (m_majorVersion == 4 && m_sectorShift == 12)))
        return Fail("version " + std::to_string(m_majorVersion) + " with sector shift " +
                    std::to_string(m_sectorShift) + " is unknown");
    // OpenStream counts on this value: it works with 64-byte mini sectors as literals.
    if (LoadU16(header + 0x20) != 6)
        return Fail("mini sector shift " + std::to_string(LoadU16(header + 0x20)) + " is unknown");
    // The header takes the place of one sector, so sector n starts at (n + 1) << shift and the
    // count below subtracts one. A file of 2000 bytes gives 2511 / 512 - 1 = 3 sectors, the last
    // with 464 bytes.
    const uint64_t sectorSize = uint64_t(1) << m_sectorShift;
    // A last sector cut short still counts: reads of its missing bytes fail.
    m_sectorsInFile = (m_source.Size() + sectorSize - 1) / sectorSize - 1;
    const uint32_t fatSectors = LoadU32(header + 0x2C);
    m_firstDirSector = LoadU32(header + 0x30);
    m_miniCutoff = LoadU32(header + 0x38);
    m_firstMiniFatSector = LoadU32(header + 0x3C);
    m_miniFatSectors = LoadU32(header + 0x40);
    uint32_t difatSector = LoadU32(header + 0x44);
    const uint32_t difatSectors = LoadU32(header + 0x48);
    // Also bounds the memory reserved below by the real size of the file, not by a number in the
    // header.
    if (fatSectors > m_sectorsInFile)
        return Fail(std::to_string(fatSectors) + " allocation sectors in a file of " +
                    std::to_string(m_sectorsInFile) + " sectors");

    std::vector<uint32_t> fatList;
    fatList.reserve(fatSectors);
    // The header has room for the first 109 numbers only.
    for (uint32_t i = 0; i < 109 && fatList.size() < fatSectors; ++i)
        fatList.push_back(LoadU32(header + 0x4C + 4 * i));
    const size_t perSector = size_t(sectorSize / 4);
    std::vector<uint8_t> sector(static_cast<size_t>(sectorSize));
    for (uint32_t i = 0; fatList.size() < fatSectors; ++i) {
        if (i >= difatSectors || difatSector >= m_sectorsInFile)
            return Fail("the allocation sector list ends after " + std::to_string(fatList.size()) + " of " +
                        std::to_string(fatSectors) + " sectors");
        if (!m_source.ReadAt((uint64_t(difatSector) + 1) << m_sectorShift, sector.data(), sector.size()))
            return Fail("the allocation list sector " + Hex(difatSector) + " cannot be read");
        // The last slot is not an allocation sector but the number of the next list sector, so a
        // 512-byte sector gives 127 numbers out of 128 slots.
        for (size_t k = 0; k + 1 < perSector && fatList.size() < fatSectors; ++k)
            fatList.push_back(LoadU32(sector.data() + 4 * k));
        difatSector = LoadU32(sector.data() + 4 * (perSector - 1));
    }
    // Entry s holds the sector that follows sector s. With 128 entries to a sector, entry 130
    // comes from slot 2 of the second sector in the list.
    m_fat.resize(size_t(fatSectors) * perSector);
    for (size_t i = 0; i < fatList.size(); ++i) {
        if (fatList[i] >= m_sectorsInFile)
            return Fail("allocation sector " + std::to_string(i) + " lies at " + Hex(fatList[i]) +
                        ", beyond the file");
        if (!m_source.ReadAt((uint64_t(fatList[i]) + 1) << m_sectorShift, sector.data(), sector.size()))
            return Fail("allocation sector " + Hex(fatList[i]) + " cannot be read");
        for (size_t k = 0; k < perSector; ++k)
            m_fat[i * perSector + k] = LoadU32(sector.data() + 4 * k);
    }
    return {};
}

TStatus TCompoundFile::ReadDirectory()
{
    const uint64_t sectorSize = uint64_t(1) << m_sectorShift;
    // The limit comes to 262144 sectors of 512 bytes or 32768 of 4096.
    auto dirChain =
        Chain(m_firstDirSector, m_fat, MaxDirEntries * DirEntryBytes / sectorSize, "the directory");
    if (!dirChain)
        return dirChain.Error();
    if (dirChain.Value().empty())
        return Fail("the directory is empty");
    std::vector<uint8_t> sector(static_cast<size_t>(sectorSize));
    m_claimedEntries = dirChain.Value().size() * (sectorSize / DirEntryBytes);
    for (uint32_t s : dirChain.Value()) {
        if (s >= m_sectorsInFile ||
            !m_source.ReadAt((uint64_t(s) + 1) << m_sectorShift, sector.data(), sector.size())) {
            // A file cut inside its directory keeps the entries before the cut; the first
            // sector, which holds the root, must be there.
            if (m_entries.empty())
                return Fail("directory sector " + Hex(s) + " cannot be read");
            break;
        }
        for (size_t at = 0; at + DirEntryBytes <= sector.size(); at += DirEntryBytes) {
            const uint8_t* e = sector.data() + at;
            TDirEntry entry;
            // The stored length is in bytes and counts the closing zero: 22 stands for ten
            // characters. It is capped at the 64 bytes of the name field, and a zero inside the
            // name ends it early.
            const size_t nameBytes = std::min<size_t>(LoadU16(e + 0x40), 64);
            for (size_t k = 0; k + 1 < nameBytes; k += 2) {
                const char16_t c = char16_t(LoadU16(e + k));
                if (c == 0)
                    break;
                entry.Name.push_back(c);
            }
            // Taken over unchecked: a value outside the enumeration is kept and simply matches no
            // kind in the tests below.
            entry.Kind = TStorageEntryKind(e[0x42]);
            entry.Left = LoadU32(e + 0x44);
            entry.Right = LoadU32(e + 0x48);
            entry.Child = LoadU32(e + 0x4C);
            entry.Start = LoadU32(e + 0x74);
            entry.Size = uint64_t(LoadU32(e + 0x78));
            // Version 3 files may hold anything in the high half of the size.
            if (m_majorVersion == 4)
                entry.Size |= uint64_t(LoadU32(e + 0x7C)) << 32;
            // Unused records are kept as well, because the links name entries by their position in
            // the directory.
            m_entries.push_back(std::move(entry));
        }
    }
    // The reference stays valid because m_entries does not grow after this point.
    const TDirEntry& root = m_entries[0];
    if (root.Kind != TStorageEntryKind::Root)
        return Fail("the first directory entry is no root");

    // The root's children: a tree through the left and right links, each entry once.
    std::vector<bool> seen(m_entries.size());
    // The tree's depth is set by the file, so the walk keeps its own stack instead of recursing.
    std::vector<uint32_t> stack;
    if (root.Child != NoEntry)
        stack.push_back(root.Child);
    while (!stack.empty()) {
        const uint32_t index = stack.back();
        stack.pop_back();
        if (index >= m_entries.size() && index < m_claimedEntries)
            continue; // an entry of a directory sector past the end of a cut file
        // Entry 0 is the root itself and cannot be one of its own children.
        if (index >= m_entries.size() || index == 0)
            return Fail("the directory tree names entry " + Hex(index) + " beyond the directory");
        if (seen[index])
            return Fail("the directory tree runs in a cycle at entry " + std::to_string(index));
        seen[index] = true;
        const TDirEntry& entry = m_entries[index];
        // Right is pushed first so that the left subtree is popped first: entry 2 with links to 1
        // and 3 is listed as 2, 1, 3. The Child of a storage is not followed, so the lists hold
        // the root's direct children.
        if (entry.Right != NoEntry)
            stack.push_back(entry.Right);
        if (entry.Kind == TStorageEntryKind::Stream || entry.Kind == TStorageEntryKind::Storage) {
            // The two lists run in parallel: the entry number serves FindRootEntry, the copy
            // serves callers.
            m_rootChildren.push_back(int(index));
            m_rootEntries.push_back({entry.Name, entry.Kind, entry.Size});
        }
        if (entry.Left != NoEntry)
            stack.push_back(entry.Left);
    }

    // The mini stream and its table. They are read only for the small streams: when they cannot be
    // read, the file still opens (the damage is noted) and only a small stream fails to.
    const uint64_t miniSectors = (m_miniFatSectors != 0 && m_firstMiniFatSector != CompoundSector::EndOfChain)
                                     ? uint64_t(m_miniFatSectors)
                                     : 0;
    if (miniSectors > 0 && root.Size > 0) {
        if (TStatus mini = ReadMiniStream(miniSectors); !mini) {
            m_miniError = mini.Error().Message;
            // Tables read halfway are dropped. OpenStream takes the null m_miniStream as the sign
            // of failure and passes on m_miniError.
            m_miniFat.clear();
            m_miniStream.reset();
            m_damaged = true;
        }
    }
    return {};
}

// Loads the mini table into m_miniFat and sets up m_miniStream as a stream over the root entry's
// chain. Both chains run through m_fat, so that table must be complete; links between mini sectors
// are followed only in OpenStream.
TStatus TCompoundFile::ReadMiniStream(uint64_t miniSectors)
{
    const uint64_t sectorSize = uint64_t(1) << m_sectorShift;
    const TDirEntry& root = m_entries[0];
    std::vector<uint8_t> sector(static_cast<size_t>(sectorSize));
    auto miniFatChain = Chain(m_firstMiniFatSector, m_fat, miniSectors, "the mini allocation table");
    if (!miniFatChain)
        return miniFatChain.Error();
    for (uint32_t s : miniFatChain.Value()) {
        if (s >= m_sectorsInFile ||
            !m_source.ReadAt((uint64_t(s) + 1) << m_sectorShift, sector.data(), sector.size()))
            return Fail("mini allocation sector " + Hex(s) + " cannot be read");
        for (size_t k = 0; k < sector.size() / 4; ++k)
            m_miniFat.push_back(LoadU32(sector.data() + 4 * k));
    }
    // Rounded up to whole sectors: a root size of 1000 needs 1511 / 512 = 2.
    const uint64_t needed = (root.Size + sectorSize - 1) / sectorSize;
    auto miniChain = Chain(root.Start, m_fat, needed, "the mini stream");
    if (!miniChain)
        return miniChain.Error();
    m_miniStream = std::make_unique<TCompoundStream>();
    m_miniStream->m_file = &m_source;
    m_miniStream->m_sectorShift = m_sectorShift;
    for (uint32_t s : miniChain.Value())
        m_miniStream->m_offsets.push_back((uint64_t(s) + 1) << m_sectorShift);
    // A chain shorter than the size the root gives is cut to what it holds.
    m_miniStream->m_size = std::min<uint64_t>(root.Size, miniChain.Value().size() * sectorSize);
    return {};
}

// Length decides before any letter is looked at, so "Z" comes before "AB", while "ab" equals "AB".
// TCompoundFileWriter sorts its directory with this function, and FindRootEntry tests names for
// equality with it.
int CompareEntryNames(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Goes through the gathered children one by one instead of descending the tree, so a lookup does
// not depend on the siblings being sorted. A storage of the same name is passed over, and of two
// equal names the first in walk order is found.
int TCompoundFile::FindRootEntry(std::u16string_view name) const
{
    for (int index : m_rootChildren)
        if (m_entries[size_t(index)].Kind == TStorageEntryKind::Stream &&
            CompareEntryNames(m_entries[size_t(index)].Name, name) == 0)
            return index;
    return -1;
}

bool TCompoundFile::HasStream(std::u16string_view name) const
{
    return FindRootEntry(name) >= 0;
}

TResult<TCompoundStream> TCompoundFile::OpenStream(std::u16string_view name) const
{
    const int index = FindRootEntry(name);
    if (index < 0)
        return Fail("no stream of that name");
    const TDirEntry& entry = m_entries[size_t(index)];
    TCompoundStream stream;
    stream.m_file = &m_source;
    // An empty stream has no sectors, so its start is not looked at.
    if (entry.Size == 0)
        return stream;
    // The size alone decides where the data lies: with a cutoff of 4096, a stream of 4095 bytes is
    // in mini sectors and one of 4096 bytes in the file's own.
    if (entry.Size < m_miniCutoff) {
        if (!m_miniStream)
            return m_miniError.empty() ? Fail("a small stream without a mini stream") : TError{m_miniError};
        // Points to an object this file owns, one reason why the file must outlive its streams.
        stream.m_container = m_miniStream.get();
        stream.m_sectorShift = 6;
        const uint64_t needed = (entry.Size + 63) / 64;
        auto chain = Chain(entry.Start, m_miniFat, needed, "a small stream's");
        if (!chain)
            return chain.Error();
        // Mini sectors past the end of a cut mini stream are not there.
        uint64_t available = 0;
        for (uint32_t s : chain.Value()) {
            // No sector is added here as for file offsets, because the mini stream has no header.
            // In a mini stream of 100 bytes, mini sector 1 starts at 64 and gives 36 bytes.
            const uint64_t offset = uint64_t(s) << 6;
            if (offset >= m_miniStream->Size())
                break;
            stream.m_offsets.push_back(offset);
            available += std::min<uint64_t>(64, m_miniStream->Size() - offset);
        }
        stream.m_size = std::min<uint64_t>(entry.Size, available);
        stream.m_declaredSize = entry.Size;
        return stream;
    }
    const uint64_t sectorSize = uint64_t(1) << m_sectorShift;
    const uint64_t needed = (entry.Size + sectorSize - 1) / sectorSize;
    auto chain = Chain(entry.Start, m_fat, needed, "a stream's");
    if (!chain)
        return chain.Error();
    stream.m_sectorShift = m_sectorShift;
    // A chain that leaves the file (a file cut short) ends where the file does: what is
    // there is read.
    uint64_t available = 0;
    for (uint32_t s : chain.Value()) {
        const uint64_t offset = (uint64_t(s) + 1) << m_sectorShift;
        if (s >= m_sectorsInFile || offset >= m_source.Size())
            break;
        stream.m_offsets.push_back(offset);
        const uint64_t inFile = std::min(sectorSize, m_source.Size() - offset);
        available += inFile;
        // A short sector has to be the last one, since ReadAt finds a sector by dividing the
        // offset by the full sector size.
        if (inFile < sectorSize)
            break;
    }
    // Fails only when the very first sector is missing. A chain with no sectors at all passes and
    // gives a stream of size 0 that reports itself as cut.
    if (stream.m_offsets.empty() && !chain.Value().empty())
        return Fail("a stream's sector " + Hex(chain.Value().front()) + " lies beyond the file");
    stream.m_size = std::min<uint64_t>(entry.Size, available);
    stream.m_declaredSize = entry.Size;
    return stream;
}

} // namespace host
