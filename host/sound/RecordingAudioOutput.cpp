/*
 * Stands in for a sound device by keeping all bytes written in a record shared between the output
 * and the voice. Time passes only through Advance, which frees buffer room as it raises the played
 * count.
 */
#include "host/sound/AudioOutput.h"

#include <algorithm>

namespace host {
namespace {

class TRecordingVoice : public TAudioVoice {
public:
    explicit TRecordingVoice(std::shared_ptr<TRecordingAudioOutput::TRecordedVoice> record)
        : m_record(std::move(record))
    {
    }
    // The record outlives the voice, so it can still be examined afterwards.
    ~TRecordingVoice() override { m_record->Closed = true; }
    size_t BytesFree() override
    {
        // With a buffer of 1000, 600 written and 200 played, 600 are free. Write and Advance keep
        // both subtractions from going below zero.
        return m_record->BufferBytes - size_t(m_record->Written.size() - m_record->Played);
    }
    size_t Write(const char* data, size_t size) override
    {
        const size_t taken = std::min(size, BytesFree());
        m_record->Written.append(data, taken);
        return taken;
    }
    uint64_t BytesPlayed() override { return m_record->Played; }

private:
    std::shared_ptr<TRecordingAudioOutput::TRecordedVoice> m_record;
};

} // namespace

std::unique_ptr<TAudioVoice> TRecordingAudioOutput::OpenVoice(const TWaveFormat& format, size_t bufferBytes)
{
    if (Refuse)
        return nullptr;
    auto record = std::make_shared<TRecordedVoice>();
    record->Format = format;
    record->BufferBytes = bufferBytes;
    m_voices.push_back(record);
    return std::make_unique<TRecordingVoice>(record);
}

void TRecordingAudioOutput::Advance(uint64_t bytes)
{
    // Closed voices keep the count they had.
    for (auto& voice : m_voices)
        if (!voice->Closed)
            voice->Played = std::min<uint64_t>(voice->Played + bytes, voice->Written.size());
}

} // namespace host
