#pragma once

// One sound playing from a wave image through a voice of the sound output.

#include "host/sound/AudioOutput.h"
#include "host/sound/Wave.h"

#include <cstdint>
#include <memory>
#include <string>

namespace host {

/// Streams the audio data of a wave image into a voice whose buffer holds 8192 ms of sound: the
/// buffer is filled when the sound starts and topped up by `Refill`, which the owner calls about
/// every 50 ms. The image is shared, so whoever frees its copy (a sound scheme being unloaded)
/// never pulls it from under a playing sound.
class TAudioStream {
public:
    static constexpr uint32_t BufferMilliseconds = 8192;
    /// The largest voice buffer, whatever the format's byte rate.
    static constexpr uint64_t MaxBufferBytes = 8u << 20;

    /// Takes an image; false when it holds no playable audio (the stream then stays silent).
    bool Load(std::shared_ptr<const std::string> image);
    const TWaveImage& Wave() const { return m_wave; }
    /// The voice buffer for this image's format: 8192 ms of its byte rate, in whole blocks.
    uint64_t BufferBytes() const;
    /// Starts at `offset` bytes into the audio data (clamped to the last whole block); false when
    /// there is nothing to play or the output gives no voice.
    bool Play(TAudioOutput& output, uint64_t offset = 0);
    /// Tops the voice up from the data and ends the sound once all of it has been played.
    void Refill();
    bool IsPlaying() const { return m_voice != nullptr; }
    void Stop() { m_voice.reset(); }

private:
    void Feed();

    std::shared_ptr<const std::string> m_image;
    TWaveImage m_wave;
    std::unique_ptr<TAudioVoice> m_voice;
    uint64_t m_start = 0;
    uint64_t m_read = 0;
};

} // namespace host
