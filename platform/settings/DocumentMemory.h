#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// What the program remembers per document across runs (the e-book metadata,
/// the writing data of the statistics), kept in the settings as one blob.
/// Entries are sorted by path.
class TDocumentMemoryList {
public:
    enum class TKind : uint8_t { EbookMeta = 0, WritingData = 1 };
    /// The record of a writing-data entry: three 32-bit words, the third the day
    /// number of the document's last use.
    static constexpr size_t WritingRecordSize = 12;
    /// An entry that stands for no file and is never dropped as missing.
    static constexpr std::u16string_view KeptEntryName = u"Darir-azave";
    /// Entries of the writing data unused for this many days are dropped on writing.
    static constexpr int32_t WritingDataMaxAgeDays = 181;

    struct TEntry {
        std::u16string Path;
        std::vector<uint8_t> Data;
    };

    explicit TDocumentMemoryList(TKind kind) : m_kind(kind) {}

    TKind Kind() const { return m_kind; }
    const std::vector<TEntry>& Entries() const { return m_entries; }
    const TEntry* Find(std::u16string_view path) const;
    /// Adds or replaces the entry of a path (writing data keep 12 bytes).
    void Set(std::u16string_view path, std::vector<uint8_t> data);
    void Remove(std::u16string_view path);
    void Clear() { m_entries.clear(); }

    /// Reads a stored blob. Damage ends the reading: the entries read before it
    /// are kept, and the result is false.
    bool Decode(std::span<const uint8_t> blob);
    /// The blob to store: entries whose file is gone are dropped (not the kept
    /// entry), writing data unused for 181 days or more as well, and so is an
    /// entry whose stored path would not fit its length byte. Empty when nothing is left.
    std::vector<uint8_t> Encode(int32_t today) const;

private:
    TKind m_kind;
    std::vector<TEntry> m_entries;
};

} // namespace platform
