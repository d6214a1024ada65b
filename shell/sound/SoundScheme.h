#pragma once

// Sound schemes: add-on module files that hold one compressed wave per sound event.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TDataPlugin;
}

namespace shell {

/// The magic of a sound scheme file.
constexpr uint32_t SoundSchemeMagic = 0xAFE54C04;
/// The largest wave a scheme's sample inflates to.
constexpr uint64_t MaxSchemeWaveBytes = 64u << 20;

/// The samples of one scheme file, inflated on first use. A scheme without a file is valid and
/// empty.
class TSoundScheme {
public:
    /// Reads the scheme at `path` (empty: the empty scheme). A file that is missing, damaged or of
    /// another kind is reported by the add-on module reader and leaves the scheme invalid.
    explicit TSoundScheme(std::u16string_view path);
    ~TSoundScheme();
    TSoundScheme(const TSoundScheme&) = delete;
    TSoundScheme& operator=(const TSoundScheme&) = delete;

    bool IsValid() const { return m_valid; }
    bool HasEvent(int32_t id) const;
    /// The event's wave image (the later sample when the scheme has two), or null when it has
    /// none or its data does not inflate within `MaxSchemeWaveBytes`. Shared: a sound playing it
    /// keeps it alive.
    std::shared_ptr<const std::string> GetWave(int32_t id);

private:
    struct TSample {
        int32_t Event = -1;
        uint64_t WaveStart = 0;
        uint64_t WaveSize = 0;
        std::shared_ptr<const std::string> Wave;
        bool Tried = false;
    };

    TSample* FindSample(int32_t id);
    bool ReadSample(uint64_t start, uint64_t size);

    std::unique_ptr<platform::TDataPlugin> m_file;
    std::vector<TSample> m_samples;
    bool m_valid = false;
};

} // namespace shell
