#pragma once

// The program's sound events: which sound an event plays, and the sounds playing.

#include "editing/SoundIds.h"
#include "host/sound/AudioOutput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class TSettingsStorage;
}
namespace host {
class TAudioStream;
}

namespace shell {

using editing::TSoundId;

class TSoundScheme;

/// The user's sound settings: the scheme file, the events switched off and the user's own wave
/// per event.
struct TSoundSettings {
    std::u16string SchemePath;
    std::vector<int32_t> Disabled;
    std::vector<std::pair<int32_t, std::u16string>> Overrides;

    /// Reads the "Sounds\…" sections (paths in their portable form).
    void Load(platform::TSettingsStorage& store);
    void Save(platform::TSettingsStorage& store) const;
    bool IsDisabled(int32_t id) const;
    /// The user's wave for the event: a double click shares the click's, every typing event the
    /// key press's.
    std::u16string GetOverride(int32_t id) const;
};

/// Plays sound events through a sound output: the user's wave for the event, else the scheme's
/// sample, else (for the message-box events 1000 to 1003) the desktop bell. At most six sounds
/// play at once; `Refill` keeps them fed and is called about every 50 ms.
class TSoundManager {
public:
    static constexpr size_t MaxPlaying = 6;
    /// The longest the exit sound holds the program up, in milliseconds.
    static constexpr uint32_t ExitSoundMilliseconds = 3000;
    /// The largest user wave file read.
    static constexpr uint64_t MaxWaveFileBytes = 64u << 20;

    /// `output` may be null (no sound device: every sample is silent); `bell` rings for the
    /// message-box events without a sample.
    TSoundManager(std::unique_ptr<host::TAudioOutput> output, std::function<void(int32_t event)> bell);
    ~TSoundManager();

    TSoundSettings& Settings() { return m_settings; }
    /// Plays an event, unless the manager is suspended, the event is switched off or the program
    /// runs only to close again.
    void PlayEvent(int32_t id);
    /// Plays a wave file (a regular file) or a wave image for an event; true when it started.
    bool PlaySample(const std::u16string& path, std::shared_ptr<const std::string> image, int32_t id);
    bool HasEventSound(int32_t id);
    bool IsTypingSoundEnabled() const { return !m_settings.IsDisabled(editing::Id(TSoundId::KeyPress)); }
    /// Reads the scheme of the settings again; a damaged one is reported, the user asked whether
    /// to keep its name, and the empty scheme used.
    void LoadScheme();
    /// Stops the sounds playing from the scheme, then drops it.
    void UnloadScheme();
    TSoundScheme* Scheme() { return m_scheme.get(); }
    void Suspend() { ++m_suspended; }
    void Resume() { --m_suspended; }
    /// The event must not start again while a sound of it still plays.
    void SetRepeatGuard(int32_t id) { m_repeatGuard = id; }
    void SetShuttingDown(bool value) { m_shuttingDown = value; }
    /// Feeds the playing sounds and drops those that ended.
    void Refill();
    /// Plays the exit event to its end, or for at most `ExitSoundMilliseconds`.
    void PlayExitSound(const std::function<void(uint32_t ms)>& sleep);
    size_t PlayingCount();

private:
    struct TPlaying;

    void DropEnded();

    std::unique_ptr<host::TAudioOutput> m_output;
    std::function<void(int32_t)> m_bell;
    TSoundSettings m_settings;
    std::unique_ptr<TSoundScheme> m_scheme;
    std::vector<std::unique_ptr<TPlaying>> m_playing;
    int32_t m_suspended = 0;
    int32_t m_repeatGuard = 0;
    bool m_shuttingDown = false;
};

/// The program's sound manager, null until it is made at start-up.
TSoundManager* GetSoundManager();

/// Holds the program's sounds back while it lives (nothing when there is no sound manager).
class TQuietSounds {
public:
    TQuietSounds() : m_sounds(GetSoundManager())
    {
        if (m_sounds)
            m_sounds->Suspend();
    }
    ~TQuietSounds()
    {
        if (m_sounds)
            m_sounds->Resume();
    }
    TQuietSounds(const TQuietSounds&) = delete;
    TQuietSounds& operator=(const TQuietSounds&) = delete;

private:
    TSoundManager* m_sounds;
};
void SetSoundManager(std::unique_ptr<TSoundManager> manager);
/// Makes the program's sound manager on the system's output, reads the sound settings from
/// `store` and keeps the playing sounds fed every 50 ms.
void StartSoundManager(platform::TSettingsStorage& store);
/// Plays the exit sound (at most 3 s), then frees the manager.
void StopSoundManager();
/// Raises a sound event; `keyRepeating` tells that the key which raised it is held down, so
/// that deleting, copying, pasting and line breaks do not pile up their sounds.
void PlaySoundEvent(int32_t id, bool keyRepeating = false);
inline void PlaySoundEvent(TSoundId id, bool keyRepeating = false)
{
    PlaySoundEvent(editing::Id(id), keyRepeating);
}

} // namespace shell
