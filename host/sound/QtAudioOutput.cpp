// The sound module: the system's sound output through Qt Multimedia (PulseAudio, or PipeWire through
// it), built beside the program as "corvalen-sound.so" and loaded at the first sound played.

#include "host/sound/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <vector>

namespace host {
namespace {

// A voice on a QAudioSink in push mode. Qt has no 24-bit samples: those are widened to 32 bits
// on the way in, and every count the voice gives is in the image's own bytes.
class TQtVoice : public TAudioVoice {
public:
    TQtVoice(const TWaveFormat& format, std::unique_ptr<QAudioSink> sink, QIODevice* device)
        : m_format(format), m_sink(std::move(sink)), m_device(device)
    {
    }
    ~TQtVoice() override { m_sink->stop(); }

    size_t BytesFree() override
    {
        const size_t free = size_t(std::max<qsizetype>(m_sink->bytesFree(), 0));
        const size_t block = m_format.BlockAlign;
        const size_t own = Widened() ? free / 4 * 3 : free;
        return own - own % block;
    }

    size_t Write(const char* data, size_t size) override
    {
        size = std::min(size, BytesFree());
        if (!Widened())
            return size_t(std::max<qint64>(m_device->write(data, qint64(size)), 0));
        const size_t samples = size / 3;
        m_widened.resize(samples * 4);
        for (size_t i = 0; i < samples; ++i) {
            m_widened[i * 4] = 0;
            m_widened[i * 4 + 1] = data[i * 3];
            m_widened[i * 4 + 2] = data[i * 3 + 1];
            m_widened[i * 4 + 3] = data[i * 3 + 2];
        }
        const qint64 written = m_device->write(m_widened.data(), qint64(m_widened.size()));
        return written > 0 ? size_t(written) / 4 * 3 : 0;
    }

    uint64_t BytesPlayed() override
    {
        const uint64_t frames = uint64_t(m_sink->processedUSecs()) * m_format.SamplesPerSecond / 1000000u;
        return frames * m_format.BlockAlign;
    }

private:
    bool Widened() const { return m_format.BitsPerSample == 24; }

    TWaveFormat m_format;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_device;
    std::vector<char> m_widened;
};

class TQtAudioOutput : public TAudioOutput {
public:
    std::unique_ptr<TAudioVoice> OpenVoice(const TWaveFormat& format, size_t bufferBytes) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return nullptr;
        QAudioFormat qt;
        qt.setSampleRate(int(format.SamplesPerSecond));
        qt.setChannelCount(format.Channels);
        switch (format.BitsPerSample) {
        case 8:
            qt.setSampleFormat(QAudioFormat::UInt8);
            break;
        case 16:
            qt.setSampleFormat(QAudioFormat::Int16);
            break;
        default:
            qt.setSampleFormat(format.FormatTag == 3 ? QAudioFormat::Float : QAudioFormat::Int32);
            break;
        }
        if (!device.isFormatSupported(qt))
            return nullptr;
        auto sink = std::make_unique<QAudioSink>(device, qt);
        const size_t bytes = format.BitsPerSample == 24 ? bufferBytes / 3 * 4 : bufferBytes;
        sink->setBufferSize(qsizetype(bytes));
        QIODevice* io = sink->start();
        if (!io || sink->error() != QAudio::NoError)
            return nullptr;
        return std::make_unique<TQtVoice>(format, std::move(sink), io);
    }
};

} // namespace
} // namespace host

/// A new output, owned by the caller; null without a running application.
extern "C" __attribute__((visibility("default"))) host::TAudioOutput* CorvalenMakeAudioOutput()
{
    if (!QCoreApplication::instance())
        return nullptr;
    return new host::TQtAudioOutput();
}
