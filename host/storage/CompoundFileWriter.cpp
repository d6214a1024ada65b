/*
 * Lays out a version 3 compound file from the streams added before. The sink version of Build does
 * the work: it gives each part its sector numbers, fills a header and a tail that holds all but
 * the large streams, and sends out header, large streams and tail in that order. Large streams
 * come first in the plan so that they can be sent from their own memory. FileSize and the vector
 * version run the same code with other sinks, so size and contents agree.
 */
#include "host/storage/CompoundFileWriter.h"

#include "host/storage/CompoundFile.h"

#include <algorithm>
#include <cstring>

namespace host {

static constexpr uint32_t SectorBytes = 512;
static constexpr uint32_t MiniSectorBytes = 64;
static constexpr uint32_t MiniCutoff = 4096;
static constexpr uint32_t EntriesPerSector = SectorBytes / 4;
static constexpr uint32_t NoSibling = 0xFFFFFFFF;
static constexpr uint8_t CompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

static void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

static void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Rounds up: 513 bytes in units of 512 give 1024 / 512 = 2, and 0 bytes give 0.
static uint32_t SectorsFor(uint64_t bytes, uint32_t unit)
{
    return uint32_t((bytes + unit - 1) / unit);
}

// The order of the calls decides the entry numbers: the first stream becomes entry 1, after the
// root.
void TCompoundFileWriter::AddStream(std::u16string name, std::vector<uint8_t> bytes)
{
    m_streams.push_back({std::move(name), std::move(bytes)});
}

namespace {
/// The links and colour of a directory entry in the tree of the root's children.
struct TTreeNode {
    uint32_t Left = NoSibling;
    uint32_t Right = NoSibling;
    uint8_t Color = 1; // 0 red, 1 black
};
} // namespace

/// A balanced tree over `order` (entry numbers sorted by name): every null link
/// hangs at the deepest level or the one above, so colouring the deepest level red
/// and the rest black keeps every path's count of black nodes equal.
static uint32_t BuildTree(const std::vector<uint32_t>& order, size_t first, size_t last, int depth,
                          std::vector<TTreeNode>& nodes, std::vector<int>& depths)
{
    if (first >= last)
        return NoSibling;
    // With four sorted entries the third is the top, the second and fourth hang below it, and the
    // first lies alone at depth 2. Both output vectors are indexed by entry number, not by
    // position in `order`.
    const size_t middle = first + (last - first) / 2;
    const uint32_t entry = order[middle];
    depths[entry] = depth;
    nodes[entry].Left = BuildTree(order, first, middle, depth + 1, nodes, depths);
    nodes[entry].Right = BuildTree(order, middle + 1, last, depth + 1, nodes, depths);
    return entry;
}

std::vector<uint8_t> TCompoundFileWriter::Build() const
{
    std::vector<uint8_t> out;
    // FileSize runs a whole Build of its own, so the layout is worked out twice here.
    out.reserve(size_t(FileSize()));
    Build([&](const uint8_t* bytes, size_t size) { out.insert(out.end(), bytes, bytes + size); });
    return out;
}

uint64_t TCompoundFileWriter::FileSize() const
{
    uint64_t size = 0;
    Build([&](const uint8_t*, size_t count) { size += count; });
    return size;
}

void TCompoundFileWriter::Build(const std::function<void(const uint8_t*, size_t)>& sink) const
{
    const uint32_t streamCount = uint32_t(m_streams.size());
    // Sector plan: large streams, the mini stream, the mini table, the directory, the
    // allocation table and its extension list.
    std::vector<uint32_t> start(streamCount, CompoundSector::EndOfChain);
    // The next free sector number; each part below takes its run from it, so the order of these
    // steps is the order in the file.
    uint32_t next = 0;
    uint32_t miniSectors = 0;
    std::vector<uint32_t> miniFat;
    for (uint32_t i = 0; i < streamCount; ++i) {
        const uint64_t size = m_streams[i].Bytes.size();
        if (size == 0)
            continue;
        if (size >= MiniCutoff) {
            start[i] = next;
            next += SectorsFor(size, SectorBytes);
        } else {
            // For a small stream this is a mini sector number. A first stream of 100 bytes takes
            // mini sectors 0 and 1 with the links 1 and EndOfChain, and the next small one starts
            // at 2.
            start[i] = miniSectors;
            const uint32_t count = SectorsFor(size, MiniSectorBytes);
            for (uint32_t k = 0; k < count; ++k)
                miniFat.push_back(k + 1 < count ? miniSectors + k + 1 : CompoundSector::EndOfChain);
            miniSectors += count;
        }
    }
    // The large streams fill the sectors up to here; they go out from their own bytes.
    const uint32_t firstTail = next;
    const uint32_t miniStreamStart = miniSectors ? next : CompoundSector::EndOfChain;
    const uint32_t miniStreamSectors = SectorsFor(uint64_t(miniSectors) * MiniSectorBytes, SectorBytes);
    next += miniStreamSectors;
    const uint32_t miniFatSectors = SectorsFor(uint64_t(miniFat.size()) * 4, SectorBytes);
    const uint32_t miniFatStart = miniFatSectors ? next : CompoundSector::EndOfChain;
    next += miniFatSectors;
    const uint32_t dirSectors = SectorsFor(uint64_t(streamCount + 1) * 128, SectorBytes);
    const uint32_t dirStart = next;
    next += dirSectors;
    uint32_t fatSectors = 1, difatSectors = 0;
    // The allocation table also covers its own sectors, so its size depends on itself and is
    // recomputed until it stands still. With `next` at 127, one table sector makes 128 entries and
    // fits; at 128, the total of 129 needs two, and 130 still needs two.
    for (;;) {
        const uint32_t total = next + fatSectors + difatSectors;
        const uint32_t needFat = SectorsFor(uint64_t(total) * 4, SectorBytes);
        // The header lists 109 table sectors; an extension sector lists 127 more and keeps its
        // last slot for the link.
        const uint32_t needDifat = needFat > 109 ? SectorsFor(needFat - 109, EntriesPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const uint32_t fatStart = next;
    const uint32_t difatStart = fatStart + fatSectors;
    const uint32_t totalSectors = difatStart + difatSectors;

    std::vector<uint8_t> header(SectorBytes, 0);
    std::vector<uint8_t> tail(uint64_t(totalSectors - firstTail) * SectorBytes, 0);
    // Valid only for sectors from firstTail on, as the large streams before it have no place in
    // `tail`.
    auto sectorAt = [&](uint32_t sector) {
        return tail.data() + uint64_t(sector - firstTail) * SectorBytes;
    };

    // The allocation table.
    std::vector<uint32_t> fat(size_t(fatSectors) * EntriesPerSector, CompoundSector::Free);
    // Each part is one unbroken run, so the links just count up: three sectors from 5 give 6, 7
    // and EndOfChain. The start is not used when the count is 0.
    auto chain = [&](uint32_t first, uint32_t count) {
        for (uint32_t k = 0; k < count; ++k)
            fat[first + k] = k + 1 < count ? first + k + 1 : CompoundSector::EndOfChain;
    };
    for (uint32_t i = 0; i < streamCount; ++i) {
        const std::vector<uint8_t>& bytes = m_streams[i].Bytes;
        if (bytes.size() >= MiniCutoff) {
            chain(start[i], SectorsFor(bytes.size(), SectorBytes));
        } else if (!bytes.empty()) {
            // The gap up to the next mini sector is already zero from the creation of `tail`.
            std::memcpy(sectorAt(miniStreamStart) + uint64_t(start[i]) * MiniSectorBytes, bytes.data(),
                        bytes.size());
        }
    }
    if (miniStreamSectors)
        chain(miniStreamStart, miniStreamSectors);
    if (miniFatSectors) {
        chain(miniFatStart, miniFatSectors);
        std::vector<uint32_t> padded = miniFat;
        padded.resize(size_t(miniFatSectors) * EntriesPerSector, CompoundSector::Free);
        for (size_t k = 0; k < padded.size(); ++k)
            PutU32(sectorAt(miniFatStart) + 4 * k, padded[k]);
    }
    chain(dirStart, dirSectors);
    for (uint32_t k = 0; k < fatSectors; ++k)
        fat[fatStart + k] = CompoundSector::Fat;
    for (uint32_t k = 0; k < difatSectors; ++k)
        fat[difatStart + k] = CompoundSector::Difat;
    // Has to follow all the marks above, because this copies the finished table into the tail.
    for (size_t k = 0; k < fat.size(); ++k)
        PutU32(sectorAt(fatStart) + 4 * k, fat[k]);

    // The directory: the root, then the streams in the order they were added.
    std::vector<uint32_t> order(streamCount);
    // Entry 0 is the root, so stream i is entry i + 1 and the comparison below subtracts one.
    for (uint32_t i = 0; i < streamCount; ++i)
        order[i] = i + 1;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return CompareEntryNames(m_streams[a - 1].Name, m_streams[b - 1].Name) < 0;
    });
    std::vector<TTreeNode> nodes(streamCount + 1);
    std::vector<int> depths(streamCount + 1, 0);
    const uint32_t treeRoot = BuildTree(order, 0, order.size(), 0, nodes, depths);
    const int deepest = streamCount ? *std::max_element(depths.begin() + 1, depths.end()) : 0;
    // A single stream lies at depth 0 and stays black; with four streams only the one at depth 2
    // is red.
    for (uint32_t i = 1; i <= streamCount; ++i)
        nodes[i].Color = (deepest > 0 && depths[i] == deepest) ? 0 : 1;
    // Unused entries of the last directory sector have no links.
    for (uint32_t e = streamCount + 1; e < dirSectors * 4; ++e) {
        // Left at zero, these links would name entry 0, the root.
        uint8_t* entry = sectorAt(dirStart) + uint64_t(e) * 128;
        PutU32(entry + 0x44, NoSibling);
        PutU32(entry + 0x48, NoSibling);
        PutU32(entry + 0x4C, NoSibling);
    }
    auto writeEntry = [&](uint32_t e, std::u16string_view name, uint8_t kind, const TTreeNode& node,
                          uint32_t child, uint32_t first, uint64_t size) {
        uint8_t* entry = sectorAt(dirStart) + uint64_t(e) * 128;
        // The field holds 32 characters with the closing zero, so a longer name is cut to 31. The
        // zero is already there, and the length written below counts it.
        const size_t length = std::min<size_t>(name.size(), 31);
        for (size_t k = 0; k < length; ++k)
            PutU16(entry + 2 * k, name[k]);
        PutU16(entry + 0x40, uint16_t((length + 1) * 2));
        entry[0x42] = kind;
        entry[0x43] = node.Color;
        PutU32(entry + 0x44, node.Left);
        PutU32(entry + 0x48, node.Right);
        PutU32(entry + 0x4C, child);
        PutU32(entry + 0x74, first);
        PutU32(entry + 0x78, uint32_t(size));
    };
    // The root entry carries the mini stream: its first sector and its size in whole mini sectors.
    writeEntry(0, u"Root Entry", uint8_t(TStorageEntryKind::Root), TTreeNode{}, treeRoot, miniStreamStart,
               uint64_t(miniSectors) * MiniSectorBytes);
    for (uint32_t i = 0; i < streamCount; ++i)
        writeEntry(i + 1, m_streams[i].Name, uint8_t(TStorageEntryKind::Stream), nodes[i + 1], NoSibling,
                   start[i], m_streams[i].Bytes.size());

    // The header with the first 109 allocation sectors, the rest in the extension list.
    uint8_t* const file = header.data();
    std::memcpy(file, CompoundFileSignature, 8);
    PutU16(file + 0x18, 0x003E);
    PutU16(file + 0x1A, 3);
    PutU16(file + 0x1C, 0xFFFE);
    // The shifts must match the constants above: 1 << 9 is SectorBytes and, on the next line, 1 <<
    // 6 is MiniSectorBytes.
    PutU16(file + 0x1E, 9);
    PutU16(file + 0x20, 6);
    PutU32(file + 0x2C, fatSectors);
    PutU32(file + 0x30, dirStart);
    PutU32(file + 0x38, MiniCutoff);
    PutU32(file + 0x3C, miniFatStart);
    PutU32(file + 0x40, miniFatSectors);
    PutU32(file + 0x44, difatSectors ? difatStart : CompoundSector::EndOfChain);
    PutU32(file + 0x48, difatSectors);
    for (uint32_t k = 0; k < 109; ++k)
        PutU32(file + 0x4C + 4 * k, k < fatSectors ? fatStart + k : CompoundSector::Free);
    // Runs on across the extension sectors. Of 130 table sectors the header takes 109, and the one
    // extension sector lists 21 and marks its other 106 slots free.
    uint32_t listed = std::min<uint32_t>(fatSectors, 109);
    for (uint32_t d = 0; d < difatSectors; ++d) {
        uint8_t* sector = sectorAt(difatStart + d);
        for (uint32_t k = 0; k + 1 < EntriesPerSector; ++k)
            PutU32(sector + 4 * k, listed < fatSectors ? fatStart + listed++ : CompoundSector::Free);
        PutU32(sector + 4 * (EntriesPerSector - 1),
               d + 1 < difatSectors ? difatStart + d + 1 : CompoundSector::EndOfChain);
    }

    // From here the order of the calls must follow the sector plan, since the sink gets bytes
    // without positions.
    sink(header.data(), header.size());
    static const uint8_t zeros[SectorBytes] = {};
    for (const TStream& stream : m_streams) {
        if (stream.Bytes.size() < MiniCutoff)
            continue;
        sink(stream.Bytes.data(), stream.Bytes.size());
        // Padding keeps the next part on its planned sector: 5000 bytes leave 392 in the last
        // sector and are followed by 120 zeros.
        if (const size_t rest = stream.Bytes.size() % SectorBytes)
            sink(zeros, SectorBytes - rest);
    }
    sink(tail.data(), tail.size());
}

} // namespace host
