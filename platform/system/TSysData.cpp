/*
 * Keeps tagged records in one memory buffer that mirrors a small file. Load reads the file and
 * repairs the buffer, ReadTag and WriteTag work on memory alone, and Save writes the buffer back,
 * so a change lasts only after Save. Reading, writing and repairing share one walk over the
 * records, which stops at the first incomplete one. The program's single instance is made by
 * LoadSystemData, or without a file name by SystemData when none exists.
 */
#include "platform/system/TSysData.h"

#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"

#include "host/base/TByteCursor.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace platform {

TSysData::TSysData(std::u16string fileName) : m_fileName(std::move(fileName)) {}

void TSysData::Load()
{
    // Emptied first, because the file's bytes are appended and a second Load would otherwise
    // double them.
    Clear();
    if (m_fileName.empty())
        return;
    if (std::optional<std::string> bytes = ReadWholeFile(m_fileName))
        Append(bytes->data(), bytes->size());
    Repair();
}

// Calls `visit(start, tag, length)` for every complete record, in file order; the offset after the
// last complete record is returned.
template <typename TVisit> static size_t ForEachRecord(const uint8_t* data, size_t size, TVisit visit)
{
    // A record is 8 bytes of header and its data, so one with 3 bytes of data takes 11 and the
    // next starts at offset 11.
    host::TByteCursor cursor(data, size);
    size_t good = 0;
    while (cursor.Has(8)) {
        const uint8_t tag = uint8_t(cursor.ReadU32() & 0xFF);
        const int32_t length = cursor.ReadI32();
        // A negative length or one beyond the end stops the walk: without a valid length the start
        // of the next record is unknown.
        if (length < 0 || !cursor.Has(uint64_t(length)))
            break;
        // `good` is still the offset of this record's header here; its data starts 8 bytes later.
        visit(good, tag, size_t(length));
        cursor.Skip(uint64_t(length));
        good = cursor.Position();
    }
    return good;
}

void TSysData::Repair()
{
    // The first record of a tag is the one read; a later one is a leftover that would come back
    // once the first is rewritten.
    bool seen[256] = {};
    bool duplicates = false;
    const size_t good = ForEachRecord(Data(), Size(), [&](size_t, uint8_t tag, size_t) {
        duplicates = duplicates || seen[tag];
        seen[tag] = true;
    });
    // The cut comes before the early return, so an incomplete tail goes even when no tag is
    // repeated.
    SetSize(good);
    if (!duplicates)
        return;
    std::string kept;
    // The marks of the first pass must be cleared, or the second pass would drop every record.
    // Tags 6, 8, 6 then leave the first 6 and the 8.
    std::fill(std::begin(seen), std::end(seen), false);
    ForEachRecord(Data(), Size(), [&](size_t start, uint8_t tag, size_t length) {
        if (!seen[tag])
            kept.append(reinterpret_cast<const char*>(Data() + start), 8 + length);
        seen[tag] = true;
    });
    Clear();
    Append(kept.data(), kept.size());
}

int64_t TSysData::FindRecord(uint8_t tag) const
{
    int64_t found = -1;
    ForEachRecord(Data(), Size(), [&](size_t start, uint8_t recordTag, size_t) {
        // The walk cannot be left early, so the test of `found` keeps the first match from being
        // replaced by later ones.
        if (recordTag == tag && found < 0)
            found = int64_t(start);
    });
    return found;
}

std::string TSysData::ReadTag(uint8_t tag) const
{
    const int64_t at = FindRecord(tag);
    if (at < 0)
        return {};
    int32_t length = 0;
    // Copied with memcpy because data of any length may precede the record, leaving the field
    // unaligned. The walk in FindRecord has already checked that the length is not negative and
    // fits the buffer.
    std::memcpy(&length, Data() + at + 4, 4);
    return std::string(reinterpret_cast<const char*>(Data() + at + 8), size_t(length));
}

// `text` must not point into this buffer, which is emptied before the new record is appended.
void TSysData::WriteTag(uint8_t tag, std::string_view text)
{
    size_t count = 0;
    size_t at = 0;
    size_t oldLength = 0;
    ForEachRecord(Data(), Size(), [&](size_t start, uint8_t recordTag, size_t length) {
        if (recordTag != tag)
            return;
        if (count++ == 0) {
            at = start;
            oldLength = length;
        }
    });
    // Only a single record may be overwritten in place; with duplicates the rewrite below is
    // needed to remove the others.
    if (count == 1 && oldLength == text.size()) {
        std::memcpy(Data() + at + 8, text.data(), text.size());
        return;
    }
    if (count > 0) {
        // Every record of the tag goes, so that none is left to be read instead of the new one.
        std::string kept;
        const size_t end = ForEachRecord(Data(), Size(), [&](size_t start, uint8_t recordTag, size_t length) {
            if (recordTag != tag)
                kept.append(reinterpret_cast<const char*>(Data() + start), 8 + length);
        });
        kept.append(reinterpret_cast<const char*>(Data() + end), Size() - end);
        Clear();
        Append(kept.data(), kept.size());
    }
    // The tag is widened to 32 bits to fill its header field, which the walk reads back as four
    // bytes.
    const uint32_t newTag = tag;
    const int32_t newLength = int32_t(text.size());
    Append(&newTag, 4);
    Append(&newLength, 4);
    Append(text.data(), text.size());
}

host::TStatus TSysData::Save() const
{
    if (m_fileName.empty())
        return host::TError{"the system-data file has no name"};
    return WriteFileAtomically(m_fileName, std::string_view(reinterpret_cast<const char*>(Data()), Size()));
}

int TSysData::InterfaceScale() const
{
    const std::string text = ReadTag(InterfaceScaleTag);
    // At most three digits are accepted, which also keeps the sum below small. "125" gives 125,
    // while "90", "200" and "12a" all give 100.
    if (text.empty() || text.size() > 3)
        return 100;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 100;
        value = value * 10 + (c - '0');
    }
    return value >= 100 && value <= 150 ? value : 100;
}

static std::unique_ptr<TSysData>& Instance()
{
    static std::unique_ptr<TSysData> instance;
    return instance;
}

int LoadSystemData()
{
    // The new instance replaces the old one, so references taken earlier from SystemData become
    // invalid. It must be loaded before the folders are reset, so that they can be worked out from
    // its records.
    Instance() = std::make_unique<TSysData>(GetAppFolder(TAppFolder::UserData) + u"crv.dat");
    Instance()->Load();
    // The user folder may be the one the file records.
    ResetAppFolders();
    return Instance()->InterfaceScale();
}

TSysData& SystemData()
{
    // This stand-by instance has no file name: its records can be read and written, but Save
    // returns an error.
    if (!Instance())
        Instance() = std::make_unique<TSysData>();
    return *Instance();
}

void ResetSystemData()
{
    Instance().reset();
}

} // namespace platform
