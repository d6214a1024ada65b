/*
 * Plays a parsed wave image by copying its audio data into a voice. Load must succeed before Play,
 * which opens the voice and fills it; Refill then tops it up and drops it at the end. Both
 * positions count from the start of the audio data, not of the image.
 */
#include "host/sound/AudioStream.h"

#include <algorithm>

namespace host {

bool TAudioStream::Load(std::shared_ptr<const std::string> image)
{
    Stop();
    m_image = std::move(image);
    m_wave = m_image ? ParseWave(*m_image) : TWaveImage{};
    m_start = m_read = 0;
    return m_wave.DataSize > 0;
}

uint64_t TAudioStream::BufferBytes() const
{
    const uint64_t block = m_wave.Format.BlockAlign ? m_wave.Format.BlockAlign : 1;
    // At 88200 bytes a second this gives 722534, cut to 722532 for blocks of 4.
    const uint64_t bytes = std::min<uint64_t>(
        uint64_t(m_wave.Format.AverageBytesPerSecond) * BufferMilliseconds / 1000, MaxBufferBytes);
    return std::max(block, bytes - bytes % block);
}

bool TAudioStream::Play(TAudioOutput& output, uint64_t offset)
{
    Stop();
    if (m_wave.DataSize == 0)
        return false;
    const uint64_t block = m_wave.Format.BlockAlign;
    // With 1000 bytes in blocks of 4, offset 5000 becomes 999, then 996.
    offset = std::min(offset, m_wave.DataSize - 1);
    m_start = m_read = offset - offset % block;
    m_voice = output.OpenVoice(m_wave.Format, size_t(BufferBytes()));
    if (!m_voice)
        return false;
    Feed();
    return true;
}

void TAudioStream::Feed()
{
    while (m_read < m_wave.DataSize) {
        const size_t room = m_voice->BytesFree();
        const size_t wanted = size_t(std::min<uint64_t>(room, m_wave.DataSize - m_read));
        if (wanted == 0)
            return;
        const size_t taken = m_voice->Write(m_image->data() + m_wave.DataOffset + m_read, wanted);
        if (taken == 0)
            return;
        m_read += taken;
    }
}

void TAudioStream::Refill()
{
    if (!m_voice)
        return;
    Feed();
    // The voice counts from its own start, so the skipped part is subtracted.
    if (m_read >= m_wave.DataSize && m_voice->BytesPlayed() >= m_wave.DataSize - m_start)
        Stop();
}

} // namespace host
