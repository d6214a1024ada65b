#pragma once

// Where sounds go: the system's audio output, or a recording of it for tests.

#include "host/sound/Wave.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

/// One stream of sound on the output, fed in push mode: the caller writes up to `BytesFree`
/// bytes at a time and the output plays them in order.
class TAudioVoice {
public:
    virtual ~TAudioVoice() = default;
    /// Bytes the voice's buffer can take now.
    virtual size_t BytesFree() = 0;
    /// Queues bytes (at most `BytesFree`); the count taken.
    virtual size_t Write(const char* data, size_t size) = 0;
    /// Bytes played since the voice started.
    virtual uint64_t BytesPlayed() = 0;
};

/// A sound output: makes voices in a wave format with a buffer of `bufferBytes`.
class TAudioOutput {
public:
    virtual ~TAudioOutput() = default;
    /// A new voice, or null when there is no device or it refuses the format (the sound is then
    /// silent).
    virtual std::unique_ptr<TAudioVoice> OpenVoice(const TWaveFormat& format, size_t bufferBytes) = 0;
};

/// The system's output through Qt Multimedia (PulseAudio, or PipeWire through it), loaded with the
/// sound module at the first voice opened; its voices are null when the module or a device is
/// missing.
std::unique_ptr<TAudioOutput> MakeSystemAudioOutput();

/// An output that records what each voice is given and plays only when told to, for tests.
class TRecordingAudioOutput : public TAudioOutput {
public:
    struct TRecordedVoice {
        TWaveFormat Format;
        size_t BufferBytes = 0;
        std::string Written;
        uint64_t Played = 0;
        bool Closed = false;
    };

    std::unique_ptr<TAudioVoice> OpenVoice(const TWaveFormat& format, size_t bufferBytes) override;
    /// Plays `bytes` more of every open voice (never more than it was given).
    void Advance(uint64_t bytes);
    const std::vector<std::shared_ptr<TRecordedVoice>>& Voices() const { return m_voices; }
    bool Refuse = false;

private:
    std::vector<std::shared_ptr<TRecordedVoice>> m_voices;
};

} // namespace host
