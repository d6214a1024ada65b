#include "platform/system/TSysData.h"

#include "platform/system/AppFolders.h"
#include "platform/system/FileUtils.h"

#include "host/base/TByteCursor.h"

#include <cstring>
#include <memory>

namespace platform {

TSysData::TSysData(std::u16string fileName) : m_fileName(std::move(fileName)) {}

void TSysData::Load()
{
    Clear();
    if (m_fileName.empty())
        return;
    if (std::optional<std::string> bytes = ReadWholeFile(m_fileName))
        Append(bytes->data(), bytes->size());
    Repair();
}

void TSysData::Repair()
{
    host::TByteCursor cursor(Data(), Size());
    size_t good = 0;
    while (cursor.Has(8)) {
        cursor.ReadU32();
        const int32_t length = cursor.ReadI32();
        if (length < 0 || !cursor.Skip(uint64_t(length)))
            break;
        good = cursor.Position();
    }
    SetSize(good);
}

int64_t TSysData::FindRecord(uint8_t tag) const
{
    host::TByteCursor cursor(Data(), Size());
    while (cursor.Has(8)) {
        const size_t start = cursor.Position();
        const uint32_t recordTag = cursor.ReadU32();
        const int32_t length = cursor.ReadI32();
        if (length < 0 || !cursor.Has(uint64_t(length)))
            break;
        if (uint8_t(recordTag & 0xFF) == tag)
            return int64_t(start);
        cursor.Skip(uint64_t(length));
    }
    return -1;
}

std::string TSysData::ReadTag(uint8_t tag) const
{
    const int64_t at = FindRecord(tag);
    if (at < 0)
        return {};
    int32_t length = 0;
    std::memcpy(&length, Data() + at + 4, 4);
    return std::string(reinterpret_cast<const char*>(Data() + at + 8), size_t(length));
}

void TSysData::WriteTag(uint8_t tag, std::string_view text)
{
    const int64_t at = FindRecord(tag);
    if (at >= 0) {
        int32_t length = 0;
        std::memcpy(&length, Data() + at + 4, 4);
        if (size_t(length) == text.size()) {
            std::memcpy(Data() + at + 8, text.data(), text.size());
            return;
        }
        Delete(size_t(at), 8 + size_t(length));
    }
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
    Instance() = std::make_unique<TSysData>(GetAppFolder(TAppFolder::UserData) + u"crv.dat");
    Instance()->Load();
    // The user folder may be the one the file records.
    ResetAppFolders();
    return Instance()->InterfaceScale();
}

TSysData& SystemData()
{
    if (!Instance())
        Instance() = std::make_unique<TSysData>();
    return *Instance();
}

void ResetSystemData()
{
    Instance().reset();
}

} // namespace platform
