#include "AudioOutput.h"

#include "WavFileWriter.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDebug>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <future>
#include <vector>

namespace {

// Takes samples at the device rate as real time passes, as a sound card would, and optionally keeps them
// in a WAV file.
class NullDevice
{
public:
    NullDevice(int rate, AudioOutput::Render render, std::unique_ptr<WavFileWriter> wav)
        : m_rate(rate)
        , m_render(std::move(render))
        , m_wav(std::move(wav))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start(10);
    }
    ~NullDevice()
    {
        tick();
        if (m_wav)
            m_wav->close();
    }

private:
    void tick()
    {
        constexpr qint64 Block = 2048;
        qint64 due = m_clock.nsecsElapsed() * m_rate / 1'000'000'000 - m_rendered;
        // After a long stall (a suspended machine) the device resumes rather than racing through the backlog.
        if (due > m_rate) {
            m_rendered += due - m_rate / 10;
            due = m_rate / 10;
        }
        while (due > 0) {
            const int frames = int(std::min(due, Block));
            m_buffer.resize(2 * size_t(frames));
            m_render(m_buffer.data(), frames);
            if (m_wav)
                m_wav->write(m_buffer.data(), frames);
            m_rendered += frames;
            due -= frames;
        }
    }

    const qint64 m_rate;
    AudioOutput::Render m_render;
    std::unique_ptr<WavFileWriter> m_wav;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_rendered = 0;
    std::vector<qint16> m_buffer;
};

// What QAudioSink pulls from: the mix, endless, silence while nothing plays.
class MixSource : public QIODevice
{
public:
    explicit MixSource(AudioOutput::Render render)
        : m_render(std::move(render))
    {
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int frames = int(maxSize / 4);
        m_render(reinterpret_cast<qint16*>(data), frames);
        return qint64(frames) * 4;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    AudioOutput::Render m_render;
};

class OutputThread : public QThread
{
public:
    OutputThread(int rate, AudioOutput::Render render)
        : m_rate(rate)
        , m_render(std::move(render))
    {
    }
    // Milliseconds of latency, or -1 when the device cannot be opened.
    std::future<int> ready() { return m_ready.get_future(); }

protected:
    void run() override
    {
        const QString spec = qEnvironmentVariable("RFPA_AUDIO_OUTPUT");
        if (spec == QLatin1String("null") || spec.startsWith(QLatin1String("wav:"))) {
            std::unique_ptr<WavFileWriter> wav;
            if (spec.startsWith(QLatin1String("wav:"))) {
                wav = std::make_unique<WavFileWriter>();
                if (!wav->open(spec.mid(4), m_rate)) {
                    qWarning().noquote() << "audio output: cannot write" << spec.mid(4);
                    m_ready.set_value(-1);
                    return;
                }
            }
            NullDevice device(m_rate, m_render, std::move(wav));
            m_ready.set_value(0);
            exec();
            return;
        }
        if (!spec.isEmpty())
            qWarning().noquote() << "audio output: unknown RFPA_AUDIO_OUTPUT" << spec << "- using the default device";
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(m_rate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(format)) {
            m_ready.set_value(-1);
            return;
        }
        MixSource source(m_render);
        source.open(QIODevice::ReadOnly);
        QAudioSink sink(device, format);
        sink.setBufferSize(
            m_rate * 4 / 10); // 100 ms: the position display and the spectrum stay close to what is heard
        sink.start(&source);
        if (sink.error() != QAudio::NoError || sink.state() == QAudio::StoppedState) {
            m_ready.set_value(-1);
            return;
        }
        m_ready.set_value(int(qint64(sink.bufferSize()) * 1000 / (4 * qint64(m_rate))));
        exec();
        sink.stop();
    }

private:
    const int m_rate;
    AudioOutput::Render m_render;
    std::promise<int> m_ready;
};

} // namespace

std::unique_ptr<AudioOutput> AudioOutput::start(int sampleRate, Render render)
{
    auto thread = std::make_unique<OutputThread>(sampleRate, std::move(render));
    std::future<int> ready = thread->ready();
    thread->start(QThread::TimeCriticalPriority);
    const int latency = ready.get();
    if (latency < 0) {
        thread->wait();
        return nullptr;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput);
    output->m_thread = std::move(thread);
    output->m_latencyMs = quint32(latency);
    return output;
}

AudioOutput::~AudioOutput()
{
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}
