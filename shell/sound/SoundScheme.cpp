/*
 * Reads a sound scheme file and hands out its waves by event id. The constructor walks the file's
 * "SOUND" elements and notes only where each wave lies; GetWave reads and inflates a wave when it
 * is first asked for and keeps the result. The file therefore stays open as long as the scheme
 * lives. An empty path gives a valid scheme without samples.
 */
#include "shell/sound/SoundScheme.h"

#include "shell/sound/SoundEvents.h"

#include "platform/system/AddOnModules.h"

#include "host/base/TByteCursor.h"
#include "host/base/Zlib.h"

#include <algorithm>

namespace shell {
namespace {

// The largest "SOUND" element whose list of parts is read; its wave stays in the file until used.
constexpr uint64_t MaxSoundElementHeader = 1u << 16;

} // namespace

TSoundScheme::TSoundScheme(std::u16string_view path)
{
    if (path.empty()) {
        m_valid = true;
        return;
    }
    m_file = std::make_unique<platform::TDataPlugin>();
    if (!m_file->Open(path, SoundSchemeMagic))
        return;
    const auto& elements = m_file->Elements();
    for (size_t i = 0; i < elements.Count(); ++i) {
        if (elements[i].Name() != "SOUND")
            continue;
        // One malformed sample makes the whole scheme invalid.
        if (!ReadSample(elements[i].DataStart(), elements[i].Size()))
            return;
    }
    m_valid = true;
}

TSoundScheme::~TSoundScheme() = default;

// A "SOUND" element holds elements of its own: "EVENT" (the key name) and "WAVE" (a zlib stream).
bool TSoundScheme::ReadSample(uint64_t start, uint64_t size)
{
    TSample sample;
    std::string eventName;
    bool haveWave = false;
    uint64_t position = 0;
    while (position < size) {
        uint8_t header[6 + 255];
        // Near the end of the element fewer bytes remain than the largest header takes; under 6
        // there is no room for the size, kind and name length.
        const uint64_t wanted = std::min<uint64_t>(sizeof header, size - position);
        if (m_file->ReadAt(start + position, header, wanted) != wanted || wanted < 6)
            return false;
        host::TByteCursor cursor(header, size_t(wanted));
        const uint64_t elementSize = cursor.ReadU32();
        cursor.ReadU8(); // kind
        const uint8_t nameLength = cursor.ReadU8();
        // The size counts what follows its own 4 bytes: "EVENT" holding "BOLD" has 2 + 5 + 4 = 11,
        // and position moves on by 15. At least 6 bytes remain here, so the subtraction cannot
        // wrap, and position never passes size.
        if (!cursor.Has(nameLength) || elementSize < 2u + nameLength || elementSize > size - position - 4)
            return false;
        const std::string name(reinterpret_cast<const char*>(cursor.Current()), nameLength);
        const uint64_t dataStart = start + position + 6 + nameLength;
        const uint64_t dataSize = elementSize - 2 - nameLength;
        if (name == "EVENT") {
            if (dataSize > MaxSoundElementHeader)
                return false;
            eventName.resize(size_t(dataSize));
            if (m_file->ReadAt(dataStart, eventName.data(), dataSize) != dataSize)
                return false;
        } else if (name == "WAVE" && !haveWave) {
            sample.WaveStart = dataStart;
            sample.WaveSize = dataSize;
            haveWave = true;
        }
        position += 4 + elementSize;
    }
    // A sample without a wave or with an unknown name gets -1, which FindSample never matches; the
    // scheme stays valid.
    sample.Event = haveWave ? EventIdOfName(eventName) : -1;
    m_samples.push_back(std::move(sample));
    return true;
}

TSoundScheme::TSample* TSoundScheme::FindSample(int32_t id)
{
    if (id < 0)
        return nullptr;
    // Searched from the back, so the last of several samples for one event wins.
    for (auto it = m_samples.rbegin(); it != m_samples.rend(); ++it)
        if (it->Event == id)
            return &*it;
    return nullptr;
}

bool TSoundScheme::HasEvent(int32_t id) const
{
    return const_cast<TSoundScheme*>(this)->FindSample(id) != nullptr;
}

std::shared_ptr<const std::string> TSoundScheme::GetWave(int32_t id)
{
    TSample* sample = FindSample(id);
    if (!sample)
        return nullptr;
    if (!sample->Tried) {
        // Set before the attempt, so a wave that fails to read or inflate stays null and is not
        // tried at each event.
        sample->Tried = true;
        // A compressed wave never needs to be larger than the largest image it may inflate to.
        if (sample->WaveSize <= MaxSchemeWaveBytes) {
            std::string compressed(size_t(sample->WaveSize), '\0');
            if (m_file->ReadAt(sample->WaveStart, compressed.data(), sample->WaveSize) == sample->WaveSize) {
                auto inflated = host::InflateZlib(compressed, MaxSchemeWaveBytes);
                if (inflated)
                    sample->Wave = std::make_shared<const std::string>(inflated.TakeValue());
            }
        }
    }
    return sample->Wave;
}

} // namespace shell
