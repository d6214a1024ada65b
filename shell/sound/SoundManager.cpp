/*
 * Decides what is heard when the program raises a sound event, and keeps the started sounds
 * supplied with data. PlaySoundEvent passes the event to the one global manager, whose PlayEvent
 * tries the user's own wave, then the scheme's, then the bell; PlaySample starts the first two and
 * adds them to m_playing. A timer calls Refill, which feeds that list and drops what has ended.
 * StartSoundManager must run before events can sound, and StopSoundManager plays the exit sound
 * before it frees the manager.
 */
#include "shell/sound/SoundManager.h"

#include "shell/sound/SoundScheme.h"

#include "platform/settings/PortablePaths.h"
#include "platform/settings/TSettingsStorage.h"
#include "platform/system/MessageBoxes.h"
#include "platform/system/SystemHelpers.h"

#include "host/base/Utf.h"
#include "host/sound/AudioStream.h"
#include "host/window/MessageQueue.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace shell {
namespace {

// Settings are read up to this many entries: a damaged file cannot keep start-up reading.
constexpr int32_t MaxSettingsEntries = 4096;

// The events that may still start while six sounds play: they tell the user something.
bool MayStartWhenBusy(int32_t id)
{
    return id == TSoundId::BackupCopy || id == TSoundId::PossibleMisspelling ||
           id == TSoundId::TypingAssistance || id == TSoundId::AutoCorrect || id == TSoundId::EndOfLine;
}

// A user's wave file: a regular file (never a device or a pipe that would hold the program up)
// of at most `TSoundManager::MaxWaveFileBytes`.
std::shared_ptr<const std::string> ReadWaveFile(const std::u16string& path)
{
    const std::string name = host::Utf16ToUtf8(path);
    // O_NONBLOCK keeps the open itself from waiting, as it would on a pipe without a writer. The
    // type is then checked on the open descriptor, so the file checked is the file read.
    const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return nullptr;
    struct stat info {};
    std::string bytes;
    bool ok = ::fstat(file, &info) == 0 && S_ISREG(info.st_mode) &&
              uint64_t(info.st_size) <= TSoundManager::MaxWaveFileBytes;
    if (ok) {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(file, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // A read of 0 bytes means the file became shorter than fstat reported; that fails the
            // whole read instead of returning a partly filled image.
            ok = n > 0;
            done += ok ? size_t(n) : 0;
        }
    }
    ::close(file);
    return ok ? std::make_shared<const std::string>(std::move(bytes)) : nullptr;
}

std::unique_ptr<TSoundManager> g_manager;
uintptr_t g_refillTimer = 0;

void RefillTick(void*, host::THwnd, uintptr_t, uint32_t)
{
    if (g_manager)
        g_manager->Refill();
}

} // namespace

void TSoundSettings::Load(platform::TSettingsStorage& store)
{
    *this = {};
    store.OpenKey("Sounds\\General Settings");
    SchemePath =
        platform::DecodePortablePath(platform::DecodeStoredText(store.ReadString("SoundScheme", "")));
    store.OpenKey("Sounds\\Disabled Events");
    for (int32_t i = 0; i < MaxSettingsEntries; ++i) {
        // The list ends at the first number without a valid entry, since a missing one reads as
        // the default -1.
        const int32_t id = store.ReadInteger(std::to_string(i), INT_MIN, -1, INT_MAX);
        if (id < 0)
            break;
        Disabled.push_back(id);
    }
    store.OpenKey("Sounds\\Overrides");
    for (int32_t i = 0; i < MaxSettingsEntries; ++i) {
        if (!store.ReadStringIfPresent(std::to_string(i)))
            break;
        const int32_t id = store.ReadInteger(std::to_string(i), INT_MIN, -1, INT_MAX);
        const std::u16string path = platform::DecodePortablePath(
            platform::DecodeStoredText(store.ReadString("Wav" + std::to_string(i), "")));
        // An entry with an empty path is skipped but does not end the list; only a missing number
        // does.
        if (!path.empty())
            Overrides.emplace_back(id, path);
    }
}

void TSoundSettings::Save(platform::TSettingsStorage& store) const
{
    store.OpenKey("Sounds\\General Settings");
    store.WriteString("SoundScheme", host::Utf16ToUtf8(platform::EncodePortablePath(SchemePath)));
    store.OpenKey("Sounds\\Disabled Events");
    // Numbered from 0 without gaps, because Load stops at the first missing number.
    for (size_t i = 0; i < Disabled.size(); ++i)
        store.WriteInteger(std::to_string(i), Disabled[i]);
    store.OpenKey("Sounds\\Overrides");
    for (size_t i = 0; i < Overrides.size(); ++i) {
        store.WriteInteger(std::to_string(i), Overrides[i].first);
        store.WriteString("Wav" + std::to_string(i),
                          host::Utf16ToUtf8(platform::EncodePortablePath(Overrides[i].second)));
    }
}

bool TSoundSettings::IsDisabled(int32_t id) const
{
    return std::find(Disabled.begin(), Disabled.end(), id) != Disabled.end();
}

std::u16string TSoundSettings::GetOverride(int32_t id) const
{
    // Only the wave is shared within such a group: IsDisabled still tests the event's own id. The
    // typing range includes KeyPress and excludes OvertypeKey.
    if (id == TSoundId::MouseDoubleClick)
        id = Id(TSoundId::MouseClick);
    else if (id >= TSoundId::KeyPress && id < TSoundId::OvertypeKey)
        id = Id(TSoundId::KeyPress);
    for (const auto& [event, path] : Overrides)
        if (event == id)
            return path;
    return {};
}

// FromScheme lets UnloadScheme stop the scheme's sounds and leave the user's own waves playing.
struct TSoundManager::TPlaying {
    host::TAudioStream Stream;
    int32_t Event = 0;
    bool FromScheme = false;
};

TSoundManager::TSoundManager(std::unique_ptr<host::TAudioOutput> output, std::function<void(int32_t)> bell)
    : m_output(std::move(output)), m_bell(std::move(bell))
{
}

TSoundManager::~TSoundManager()
{
    // The streams were started on m_output, so they go before it does.
    m_playing.clear();
}

void TSoundManager::DropEnded()
{
    // Runs from the back so that an erase does not shift the entries still to be visited.
    for (size_t i = m_playing.size(); i-- > 0;)
        if (!m_playing[i]->Stream.IsPlaying())
            m_playing.erase(m_playing.begin() + ptrdiff_t(i));
}

size_t TSoundManager::PlayingCount()
{
    DropEnded();
    return m_playing.size();
}

bool TSoundManager::PlaySample(const std::u16string& path, std::shared_ptr<const std::string> image,
                               int32_t id)
{
    const bool fromScheme = path.empty() && image && m_scheme;
    if (!path.empty()) {
        image = ReadWaveFile(path);
        if (!image)
            return false;
    }
    // Ended sounds must go first, or they would still count for the repeat guard and the limit
    // below.
    DropEnded();
    if (m_repeatGuard != 0)
        for (const auto& playing : m_playing)
            if (playing->Event == m_repeatGuard)
                return true;
    // With six sounds playing, a seventh starts only for the events MayStartWhenBusy names.
    if (m_playing.size() >= MaxPlaying && !MayStartWhenBusy(id))
        return false;
    m_repeatGuard = 0;
    auto sound = std::make_unique<TPlaying>();
    sound->Event = id;
    sound->FromScheme = fromScheme;
    // On failure the new entry is freed here and never reaches m_playing.
    if (!sound->Stream.Load(std::move(image)) || !m_output || !sound->Stream.Play(*m_output))
        return false;
    m_playing.push_back(std::move(sound));
    return true;
}

void TSoundManager::PlayEvent(int32_t id)
{
    if (m_suspended != 0 || m_shuttingDown || m_settings.IsDisabled(id))
        return;
    // The scheme is read at the first event that needs it, not at start-up.
    if (!m_scheme)
        LoadScheme();
    // The user's wave settles the matter: if it cannot be read, the event stays silent and the
    // scheme is not tried.
    const std::u16string own = m_settings.GetOverride(id);
    if (!own.empty()) {
        PlaySample(own, nullptr, id);
        return;
    }
    if (auto wave = m_scheme->GetWave(id)) {
        PlaySample({}, std::move(wave), id);
        return;
    }
    if (id >= TSoundId::AlertMessage && id <= TSoundId::ConfirmationMessage && m_bell)
        m_bell(id);
}

bool TSoundManager::HasEventSound(int32_t id)
{
    if (!m_scheme)
        LoadScheme();
    if (m_settings.IsDisabled(id))
        return false;
    return !m_settings.GetOverride(id).empty() || m_scheme->HasEvent(id);
}

void TSoundManager::UnloadScheme()
{
    for (auto& playing : m_playing)
        if (playing->FromScheme)
            playing->Stream.Stop();
    DropEnded();
    m_scheme.reset();
}

void TSoundManager::LoadScheme()
{
    UnloadScheme();
    // Events raised while the question below is open return at once in PlayEvent, so nothing plays
    // from a scheme that is not yet accepted.
    Suspend();
    m_scheme = std::make_unique<TSoundScheme>(m_settings.SchemePath);
    if (!m_scheme->IsValid()) {
        const std::string question =
            "Le fichier \"" + host::Utf16ToUtf8(m_settings.SchemePath) +
            "\" est altéré ou n'est pas un module additionnel valide.\rSouhaitez-vous conserver ce module "
            "additionnel pour renouveler votre tentative plus tard ?";
        if (platform::ShowMessageBox(question, platform::TMessageKind::Warning,
                                     platform::MessageButtons::Yes | platform::MessageButtons::No) !=
            platform::ModalResult::Yes)
            m_settings.SchemePath.clear();
        // Whatever the answer, the empty scheme takes over, so m_scheme is never null afterwards
        // and the question does not return with each event.
        m_scheme = std::make_unique<TSoundScheme>(std::u16string());
    }
    Resume();
}

void TSoundManager::Refill()
{
    for (auto& playing : m_playing)
        playing->Stream.Refill();
    DropEnded();
}

void TSoundManager::PlayExitSound(const std::function<void(uint32_t)>& sleep)
{
    PlayEvent(editing::Id(TSoundId::ProgramExit));
    constexpr uint32_t step = 20;
    // At most 3000 / 20 = 150 passes. Refill is called here because StopSoundManager has already
    // ended the timer. Without an exit sound the first pass leaves the loop.
    for (uint32_t waited = 0; waited < ExitSoundMilliseconds; waited += step) {
        Refill();
        const bool exitPlaying = std::any_of(m_playing.begin(), m_playing.end(), [](const auto& playing) {
            return playing->Event == TSoundId::ProgramExit;
        });
        if (!exitPlaying)
            break;
        sleep(step);
    }
    m_playing.clear();
}

TSoundManager* GetSoundManager()
{
    return g_manager.get();
}

void SetSoundManager(std::unique_ptr<TSoundManager> manager)
{
    g_manager = std::move(manager);
}

void StartSoundManager(platform::TSettingsStorage& store)
{
    auto manager = std::make_unique<TSoundManager>(host::MakeSystemAudioOutput(), [](int32_t id) {
        // Warning, error, information and question, as the message boxes number them.
        static const uint32_t kinds[] = {0x30, 0x10, 0x40, 0x20};
        // The index stays within 0 to 3 because PlayEvent rings the bell only for AlertMessage to
        // ConfirmationMessage.
        platform::PlaySystemBeep(kinds[id - TSoundId::AlertMessage]);
    });
    // Loaded before the manager becomes reachable, so no event is judged by empty settings.
    manager->Settings().Load(store);
    SetSoundManager(std::move(manager));
    g_refillTimer = host::SetTimer(host::NullHwnd, 0, 50, RefillTick, nullptr);
}

void StopSoundManager()
{
    if (!g_manager)
        return;
    if (g_refillTimer != 0)
        host::KillTimer(host::NullHwnd, g_refillTimer);
    g_refillTimer = 0;
    g_manager->PlayExitSound([](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    SetSoundManager(nullptr);
}

void PlaySoundEvent(int32_t id, bool keyRepeating)
{
    if (!g_manager)
        return;
    // The guard must be set before PlayEvent, since PlaySample reads it. While Delete is held
    // down, repeats are dropped until the sound playing has ended, then one starts again.
    if (id == TSoundId::BackupCopy ||
        (keyRepeating && (id == TSoundId::DeleteItem || id == TSoundId::CopyItem ||
                          id == TSoundId::PasteItem || id == TSoundId::BreakKey)))
        g_manager->SetRepeatGuard(id);
    g_manager->PlayEvent(id);
}

} // namespace shell
