// Reads any bytes as a wave image and plays it through a recording output; a bad image must be
// silence, never a crash or a read outside the bytes.

#include "host/sound/AudioStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    host::TAudioStream stream;
    if (!stream.Load(image))
        return 0;
    host::TRecordingAudioOutput output;
    if (!stream.Play(output, size / 3))
        return 0;
    for (int i = 0; i < 64 && stream.IsPlaying(); ++i) {
        output.Advance(stream.BufferBytes() / 2 + 1);
        stream.Refill();
    }
    return 0;
}
