#include "host/base/OwnModule.h"
#include "host/sound/AudioOutput.h"

namespace host {
namespace {

// Qt Multimedia brings some twenty libraries (PulseAudio, the codecs, the network): the real output
// lives in the sound module, loaded when the first sound is played, not when the program starts.
class TModuleAudioOutput : public TAudioOutput {
public:
    std::unique_ptr<TAudioVoice> OpenVoice(const TWaveFormat& format, size_t bufferBytes) override
    {
        if (!m_loaded) {
            m_loaded = true;
            using TEntry = TAudioOutput* (*)();
            if (const auto entry =
                    reinterpret_cast<TEntry>(OwnModuleSymbol("corvalen-sound.so", "CorvalenMakeAudioOutput")))
                m_output.reset(entry());
        }
        return m_output ? m_output->OpenVoice(format, bufferBytes) : nullptr;
    }

private:
    bool m_loaded = false;
    std::unique_ptr<TAudioOutput> m_output;
};

} // namespace

std::unique_ptr<TAudioOutput> MakeSystemAudioOutput()
{
    return std::make_unique<TModuleAudioOutput>();
}

} // namespace host
