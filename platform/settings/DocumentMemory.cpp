/*
 * Keeps byte records by path in a sorted list and turns that list into one compact blob and back.
 * Lookup and insertion use binary search, so whatever adds entries must leave the list sorted. In
 * the blob each path is front-coded against the one written before it, so Decode rebuilds the
 * paths in the order Encode wrote them. Encode leaves stale entries out of the blob but not out of
 * the list.
 */
#include "platform/settings/DocumentMemory.h"

#include "platform/settings/PortablePaths.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/AppFolders.h"
#include "platform/system/FrontCoding.h"
#include "platform/system/SystemHelpers.h"

#include "host/base/TByteCursor.h"
#include "host/base/Utf.h"

#include <algorithm>
#include <cstring>

namespace platform {

static bool ByPath(const TDocumentMemoryList::TEntry& a, const TDocumentMemoryList::TEntry& b)
{
    return a.Path < b.Path;
}

const TDocumentMemoryList::TEntry* TDocumentMemoryList::Find(std::u16string_view path) const
{
    const auto found =
        std::lower_bound(m_entries.begin(), m_entries.end(), path,
                         [](const TEntry& entry, std::u16string_view key) { return entry.Path < key; });
    return found != m_entries.end() && found->Path == path ? &*found : nullptr;
}

void TDocumentMemoryList::Set(std::u16string_view path, std::vector<uint8_t> data)
{
    // The blob has no length per writing-data record, so a shorter record is zero-filled and a
    // longer one cut.
    if (m_kind == TKind::WritingData)
        data.resize(WritingRecordSize, 0);
    const auto found =
        std::lower_bound(m_entries.begin(), m_entries.end(), path,
                         [](const TEntry& entry, std::u16string_view key) { return entry.Path < key; });
    if (found != m_entries.end() && found->Path == path)
        found->Data = std::move(data);
    else
        m_entries.insert(found, TEntry{std::u16string(path), std::move(data)});
}

void TDocumentMemoryList::Remove(std::u16string_view path)
{
    // Decode does not merge entries with equal paths, so the whole list is scanned and every match
    // goes, not just the one Find would return.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const TEntry& entry) { return entry.Path == path; }),
                    m_entries.end());
}

bool TDocumentMemoryList::Decode(std::span<const uint8_t> blob)
{
    m_entries.clear();
    host::TByteCursor cursor(blob.data(), blob.size());
    uint16_t recordSize = 0;
    if (m_kind == TKind::WritingData) {
        recordSize = cursor.ReadU16();
        // An empty blob counts as intact; a lone byte is a broken header and gives false.
        if (cursor.Failed())
            return blob.empty();
    }
    std::u16string previous;
    bool intact = true;
    while (!cursor.AtEnd()) {
        const uint8_t length = cursor.ReadU8();
        std::string stored(length, '\0');
        if (!cursor.ReadBytes(stored.data(), length)) {
            intact = false;
            break;
        }
        std::vector<uint8_t> data;
        if (m_kind == TKind::WritingData) {
            data.resize(recordSize);
            if (!cursor.ReadBytes(data.data(), recordSize)) {
                intact = false;
                break;
            }
            // The stored record size may differ from 12: with 16, all 16 bytes are read to stay in
            // step and the last 4 dropped; with 8, 4 zero bytes are added.
            data.resize(WritingRecordSize, 0);
        } else {
            const uint32_t size = cursor.ReadU32();
            // Checked before the buffer is allocated, so a damaged size cannot ask for gigabytes.
            if (cursor.Failed() || !cursor.Has(size)) {
                intact = false;
                break;
            }
            data.resize(size);
            cursor.ReadBytes(data.data(), size);
        }
        // The chain continues from the portable form, because Encode compares portable paths; only
        // the entry gets the decoded one.
        previous = ExpandFrontCodedField(DecodeStoredText(stored), previous);
        m_entries.push_back(TEntry{DecodePortablePath(previous), std::move(data)});
    }
    // Decoded paths may sort differently from the order in the blob, and Find needs them sorted.
    std::stable_sort(m_entries.begin(), m_entries.end(), ByPath);
    return intact;
}

std::vector<uint8_t> TDocumentMemoryList::Encode(int32_t today) const
{
    std::vector<uint8_t> blob;
    if (m_kind == TKind::WritingData) {
        blob.push_back(uint8_t(WritingRecordSize));
        blob.push_back(0);
    }
    const size_t header = blob.size();
    std::u16string previous;
    for (const TEntry& entry : m_entries) {
        if (entry.Path != KeptEntryName && !FileExists(entry.Path))
            continue;
        if (m_kind == TKind::WritingData) {
            int32_t lastUse = 0;
            if (entry.Data.size() >= 12)
                std::memcpy(&lastUse, entry.Data.data() + 8, 4);
            // With today at 1000, a last use on day 820 is 180 days old and stays, while 819 gives
            // 181 and is dropped. The kept entry is not exempt from this check.
            if (today - DayNumberFromStored(lastUse) >= WritingDataMaxAgeDays)
                continue;
        }
        const std::u16string encoded = EncodePortablePath(entry.Path);
        const std::string stored = host::Utf16ToUtf8(FrontCode(previous, encoded));
        // A longer path cannot be told by its length byte: it is left out rather
        // than written as the start of a damaged list.
        if (stored.size() > 255)
            continue;
        // Moves on only once the entry is sure to be written: the reader never sees a skipped path
        // and could not expand the next one from it.
        previous = encoded;
        blob.push_back(uint8_t(stored.size()));
        blob.insert(blob.end(), stored.begin(), stored.end());
        if (m_kind == TKind::WritingData) {
            std::vector<uint8_t> record = entry.Data;
            record.resize(WritingRecordSize, 0);
            blob.insert(blob.end(), record.begin(), record.end());
        } else {
            const uint32_t size = uint32_t(entry.Data.size());
            for (int i = 0; i < 4; ++i)
                blob.push_back(uint8_t(size >> (8 * i)));
            blob.insert(blob.end(), entry.Data.begin(), entry.Data.end());
        }
    }
    if (blob.size() == header)
        blob.clear();
    return blob;
}

} // namespace platform
