#include "AudioOutput.h"

#include "DeviceFormatConverter.h"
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

#include <algorithm>
#include <future>
#include <mutex>
#include <vector>

// Shared by the output and its thread.
struct AudioOutput::State
{
    mutable std::mutex mutex;
    bool present = true; // the first try sets it; changes from then on are reported
    QString inUse;
    QString chosen;
    QString refused; // the chosen device, while it refuses the stream and the default plays instead
    QObject* thread = nullptr; // an object living on the output thread, while it runs
    std::function<void()> follow; // moves to the device wanted; on that thread only
    std::function<void()> wake; // takes samples again after a rest; on that thread only
};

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
        // A block every 20 ms, the period at which Qt's PulseAudio output feeds a sound card: often enough
        // for the 25 ms spectrum frames and the 30 ms level watch to see every block, and each wake-up of
        // the thread costs more than the block it mixes.
        m_timer.start(20);
    }
    ~NullDevice()
    {
        tick();
        if (m_wav)
            m_wav->close();
    }

    void rest() { m_timer.stop(); }
    void wake()
    {
        if (m_timer.isActive())
            return;
        // The time at rest is not owed: the device takes samples from now on.
        m_clock.start();
        m_rendered = 0;
        m_timer.start();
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

// What QAudioSink pulls from: the mix, endless, silence while nothing plays; in the device's own format
// when a converter is given.
class MixSource : public QIODevice
{
public:
    MixSource(AudioOutput::Render render, bool feeding, std::unique_ptr<DeviceFormatConverter> converter)
        : m_render(std::move(render))
        , m_feeding(feeding)
        , m_converter(std::move(converter))
    {
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }
    // Until it feeds, silence goes out and the mix is left to the device that plays.
    void feed() { m_feeding = true; }
    qint64 taken() const { return m_taken; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 given = 0;
        if (m_converter) {
            given = m_converter->read(data, maxSize, [this](qint16* stereo, int frames) { renderMix(stereo, frames); });
        } else {
            const int frames = int(maxSize / 4);
            renderMix(reinterpret_cast<qint16*>(data), frames);
            given = qint64(frames) * 4;
        }
        m_taken += given;
        return given;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void renderMix(qint16* stereo, int frames)
    {
        if (m_feeding)
            m_render(stereo, frames);
        else
            std::fill_n(stereo, qint64(frames) * 2, qint16(0));
    }

    AudioOutput::Render m_render;
    bool m_feeding;
    std::unique_ptr<DeviceFormatConverter> m_converter;
    qint64 m_taken = 0;
};

// The mix played on a system output device through Qt Multimedia.
class DeviceSink
{
public:
    // nullptr when the device is null or does not take the stream. Not feeding, it plays silence until
    // feed(): a device on trial. The mix's own format first; then the formats that shared-mode devices
    // mix in, converted here: Qt 6.4 on Windows converts to a device's mix format through a Media
    // Foundation resampler that not every system has (Wine has none), and passes its own format through.
    static std::unique_ptr<DeviceSink> open(
        const QAudioDevice& device, int rate, const AudioOutput::Render& render, bool feeding)
    {
        if (device.isNull())
            return nullptr;
        const QAudioFormat mix = stereoFormat(rate, QAudioFormat::Int16);
        if (std::unique_ptr<DeviceSink> sink = start(device, mix, nullptr, render, feeding))
            return sink;
        for (const QAudioFormat& format : { stereoFormat(rate, QAudioFormat::Float),
                 stereoFormat(48000, QAudioFormat::Float), stereoFormat(48000, QAudioFormat::Int16) }) {
            std::unique_ptr<DeviceFormatConverter> converter
                = DeviceFormatConverter::create(rate, converterFormat(format));
            if (!converter)
                continue;
            if (std::unique_ptr<DeviceSink> sink = start(device, format, std::move(converter), render, feeding))
                return sink;
        }
        return nullptr;
    }
    ~DeviceSink() { m_sink->stop(); }

    // False once the device has gone (unplugged, or the sound server ended) or the stream has failed.
    bool playing() const
    {
        return m_sink->error() == QAudio::NoError && m_sink->state() != QAudio::StoppedState
            && QMediaDevices::audioOutputs().contains(m_device);
    }
    const QAudioDevice& device() const { return m_device; }
    void feed() { m_source.feed(); }
    // Bytes the device has asked for since it was opened.
    qint64 taken() const { return m_source.taken(); }
    // Not suspended for a rest: a device that plays asks for samples all the time.
    bool awake() const { return m_sink->state() != QAudio::SuspendedState; }
    void rest()
    {
        if (m_sink->state() == QAudio::ActiveState || m_sink->state() == QAudio::IdleState)
            m_sink->suspend();
    }
    void wake()
    {
        if (m_sink->state() == QAudio::SuspendedState)
            m_sink->resume();
    }
    int latencyMs() const { return int(m_format.durationForBytes(m_sink->bufferSize()) / 1000); }

private:
    DeviceSink(const AudioOutput::Render& render, bool feeding, std::unique_ptr<DeviceFormatConverter> converter,
        const QAudioDevice& device, const QAudioFormat& format)
        : m_source(render, feeding, std::move(converter))
        , m_device(device)
        , m_format(format)
    {
    }

    static std::unique_ptr<DeviceSink> start(const QAudioDevice& device, const QAudioFormat& format,
        std::unique_ptr<DeviceFormatConverter> converter, const AudioOutput::Render& render, bool feeding)
    {
        if (!device.isFormatSupported(format))
            return nullptr;
        std::unique_ptr<DeviceSink> sink(new DeviceSink(render, feeding, std::move(converter), device, format));
        sink->m_source.open(QIODevice::ReadOnly);
        sink->m_sink = std::make_unique<QAudioSink>(device, format);
        // 100 ms: the position display and the spectrum stay close to what is heard.
        sink->m_sink->setBufferSize(format.bytesForDuration(100'000));
        sink->m_sink->start(&sink->m_source);
        if (sink->m_sink->error() != QAudio::NoError || sink->m_sink->state() == QAudio::StoppedState)
            return nullptr;
        return sink;
    }

    static QAudioFormat stereoFormat(int rate, QAudioFormat::SampleFormat sampleFormat)
    {
        QAudioFormat format;
        format.setSampleRate(rate);
        format.setChannelCount(2);
        format.setSampleFormat(sampleFormat);
        return format;
    }

    static DeviceFormatConverter::Format converterFormat(const QAudioFormat& format)
    {
        DeviceFormatConverter::Format converted;
        converted.rate = format.sampleRate();
        converted.channels = format.channelCount();
        switch (format.sampleFormat()) {
        case QAudioFormat::UInt8:
            converted.type = DeviceFormatConverter::SampleType::UInt8;
            break;
        case QAudioFormat::Int32:
            converted.type = DeviceFormatConverter::SampleType::Int32;
            break;
        case QAudioFormat::Float:
            converted.type = DeviceFormatConverter::SampleType::Float;
            break;
        default:
            converted.type = DeviceFormatConverter::SampleType::Int16;
            break;
        }
        return converted;
    }

    MixSource m_source;
    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<QAudioSink> m_sink;
};

class OutputThread : public QThread
{
public:
    OutputThread(
        int rate, AudioOutput::Render render, AudioOutput::Changed changed, std::shared_ptr<AudioOutput::State> state)
        : m_rate(rate)
        , m_render(std::move(render))
        , m_deviceRender([this](qint16* stereo, int frames) {
            const bool sound = m_render(stereo, frames);
            m_sounded = m_sounded || sound;
            ++m_blocks;
            return sound;
        })
        , m_changed(std::move(changed))
        , m_state(std::move(state))
    {
    }
    // Milliseconds of latency, or -1 when the output cannot start.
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
        // Qt Multimedia tells neither of a device that appears nor of one that goes, so each second the
        // device in use is checked against the one wanted, and for whether it still takes samples; and an
        // output that played nothing for that second rests, so that a console standing idle for months
        // does not feed silence fifty times a second.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, [this] {
            watchForStall();
            followDevice();
            // A second of blocks that were all silence; a device that took no block at all may be slow
            // to start, which is no sign that nothing plays. A device rests only once it has asked for
            // more than its first fill: one that takes the fill and then nothing is found stalled, not
            // put to rest, while nothing plays yet.
            if (m_blocks > 0 && !m_sounded && (!m_sink || m_askingWatches >= 2))
                rest();
            m_blocks = 0;
            m_sounded = false;
        });
        watch.start(1000);
        QTimer trialTimer;
        trialTimer.setInterval(kTrialCheckMs);
        QObject::connect(&trialTimer, &QTimer::timeout, &trialTimer, [this] { checkTrial(); });
        m_trialTimer = &trialTimer;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->thread = &watch;
            m_state->follow = [this] {
                m_refused.clear(); // a device chosen by hand is tried at once
                followDevice();
            };
            m_state->wake = [this] {
                m_sounded = true; // not to rest again before the first block
                if (m_sink)
                    m_sink->wake();
                if (m_silent)
                    m_silent->wake();
            };
        }
        followDevice();
        m_ready.set_value(m_sink ? m_sink->latencyMs() : 0);
        exec();
        {
            std::lock_guard lock(m_state->mutex);
            m_state->thread = nullptr;
        }
        endTrial();
        m_trialTimer = nullptr;
        m_sink.reset();
        m_silent.reset();
    }

private:
    static constexpr int kTrialCheckMs = 250;
    // A device on trial that asks for nothing after its first fill for so long refuses. Sound servers
    // may take a second or two before they ask again (PulseAudio's null sink does).
    static constexpr qint64 kTrialMs = 4000;
    static constexpr qint64 kRetryMs = 5000; // a chosen device that refused is tried again after this
    static constexpr int kStallChecks = 3; // watches in a row without a request: the device has stalled

    bool isChosen(const QAudioDevice& device) const
    {
        std::lock_guard lock(m_state->mutex);
        return !m_state->chosen.isEmpty() && device.description() == m_state->chosen;
    }

    // The chosen device while it is there, the system's default otherwise (null when there is none). A
    // chosen device that refused the stream waits a few seconds before it is tried again.
    QAudioDevice wantedDevice() const
    {
        QString chosen;
        {
            std::lock_guard lock(m_state->mutex);
            chosen = m_state->chosen;
        }
        if (!chosen.isEmpty() && !waitingToRetry(chosen)) {
            for (const QAudioDevice& device : QMediaDevices::audioOutputs())
                if (device.description() == chosen)
                    return device;
        }
        return QMediaDevices::defaultAudioOutput();
    }

    bool waitingToRetry(const QString& description) const
    {
        return !m_refused.isEmpty() && m_refused == description && m_refusedAt.elapsed() < kRetryMs;
    }

    // Plays on the wanted device when it takes the stream, otherwise on the default, otherwise into the
    // silent stand-in. While a device plays, another one is tried on silence first and takes over only
    // once it takes samples: one that is listed but refuses the stream (held by another program, or
    // suspended) silences nothing.
    void followDevice()
    {
        const QAudioDevice wanted = wantedDevice();
        const bool playing = m_sink && m_sink->playing();
        if (playing && m_sink->device() == wanted) {
            endTrial();
            return;
        }
        if (m_trial && m_trial->device() == wanted)
            return;
        endTrial();
        if (playing) {
            m_trial = DeviceSink::open(wanted, m_rate, m_deviceRender, false);
            if (!m_trial) {
                refuse(wanted);
                return;
            }
            m_trialTaken = 0;
            m_trialStart.start();
            m_trialTimer->start();
            return;
        }
        std::unique_ptr<DeviceSink> sink = DeviceSink::open(wanted, m_rate, m_deviceRender, true);
        // (Unless the chosen device is the default too: then there is no other to go to.)
        if (!sink && isChosen(wanted) && !waitingToRetry(wanted.description())) {
            refuse(wanted);
            followDevice(); // the default, now
            return;
        }
        m_sink = std::move(sink);
        m_idleChecks = 0;
        m_askingWatches = 0;
        if (!m_sink) {
            if (!m_silent)
                m_silent = std::make_unique<NullDevice>(m_rate, m_deviceRender, nullptr);
            setState(false, {});
            return;
        }
        m_silent.reset();
        setState(true, wanted.description());
    }

    // A device on trial takes over once it asks for samples again after its first fill, as a device that
    // plays does; one that stops after the fill (a suspended sink) or fails refuses.
    void checkTrial()
    {
        if (!m_trial)
            return;
        const qint64 taken = m_trial->taken();
        if (m_trial->playing() && m_trialTaken > 0 && taken > m_trialTaken) {
            m_trialTimer->stop();
            m_trial->feed();
            m_sink = std::move(m_trial);
            m_idleChecks = 0;
            m_askingWatches = 2; // it has shown that it plays
            m_silent.reset();
            setState(true, m_sink->device().description());
            return;
        }
        m_trialTaken = taken;
        if (!m_trial->playing() || m_trialStart.elapsed() >= kTrialMs) {
            refuse(m_trial->device());
            endTrial();
        }
    }

    void endTrial()
    {
        m_trialTimer->stop();
        m_trial.reset();
    }

    // The chosen device refused the stream: the default plays, and the state says so.
    void refuse(const QAudioDevice& device)
    {
        if (!isChosen(device))
            return;
        m_refused = device.description();
        m_refusedAt.start();
        notifyRefused();
    }

    // Once a second, in the watch: a device in use that has asked for nothing for three seconds although
    // it is not resting has stopped taking the stream (a sink suspended under it). The chosen one is
    // given up for the default, as one that refused at once.
    void watchForStall()
    {
        if (m_sink && m_blocks > 0)
            ++m_askingWatches;
        if (!m_sink || m_blocks > 0 || !m_sink->awake()) {
            m_idleChecks = 0;
            return;
        }
        if (++m_idleChecks < kStallChecks || !isChosen(m_sink->device()))
            return;
        refuse(m_sink->device());
        m_sink.reset();
    }

    void rest()
    {
        if (m_sink)
            m_sink->rest();
        if (m_silent)
            m_silent->rest();
    }

    void setState(bool present, const QString& inUse)
    {
        {
            std::lock_guard lock(m_state->mutex);
            const QString refused = inUse == m_state->chosen ? QString() : m_refused;
            if (m_state->present == present && m_state->inUse == inUse && m_state->refused == refused)
                return;
            m_state->present = present;
            m_state->inUse = inUse;
            m_state->refused = refused;
        }
        if (m_changed)
            m_changed();
    }

    void notifyRefused()
    {
        bool present;
        QString inUse;
        {
            std::lock_guard lock(m_state->mutex);
            present = m_state->present;
            inUse = m_state->inUse;
        }
        setState(present, inUse);
    }

    const int m_rate;
    AudioOutput::Render m_render;
    AudioOutput::Render m_deviceRender; // m_render, noting that something sounded
    bool m_sounded = true; // since the last check of the watch
    int m_blocks = 0; // taken since the last check of the watch
    AudioOutput::Changed m_changed;
    std::shared_ptr<AudioOutput::State> m_state;
    std::promise<int> m_ready;
    std::unique_ptr<DeviceSink> m_sink;
    std::unique_ptr<NullDevice> m_silent;
    std::unique_ptr<DeviceSink> m_trial; // a device to move to, playing silence until it proves it plays
    QTimer* m_trialTimer = nullptr; // on the output thread, while it runs
    QElapsedTimer m_trialStart;
    qint64 m_trialTaken = 0; // at the trial's last check
    QString m_refused; // the chosen device that last refused the stream
    QElapsedTimer m_refusedAt;
    int m_idleChecks = 0; // watches in a row in which the device in use asked for nothing
    int m_askingWatches = 0; // watches in which the device in use asked for samples, since it took over
};

} // namespace

std::unique_ptr<AudioOutput> AudioOutput::start(int sampleRate, Render render, Changed changed)
{
    auto state = std::make_shared<State>();
    auto thread = std::make_unique<OutputThread>(sampleRate, std::move(render), std::move(changed), state);
    std::future<int> ready = thread->ready();
    thread->start(QThread::TimeCriticalPriority);
    const int latency = ready.get();
    if (latency < 0) {
        thread->wait();
        return nullptr;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput);
    output->m_thread = std::move(thread);
    output->m_state = std::move(state);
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

bool AudioOutput::devicePresent() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->present;
}

QString AudioOutput::deviceInUse() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->inUse;
}

void AudioOutput::wake()
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->thread) // the null and WAV outputs never rest
        QMetaObject::invokeMethod(m_state->thread, m_state->wake, Qt::QueuedConnection);
}

void AudioOutput::chooseDevice(const QString& description)
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->chosen == description)
        return;
    m_state->chosen = description;
    if (m_state->thread) // the null and WAV outputs have no device to choose
        QMetaObject::invokeMethod(m_state->thread, m_state->follow, Qt::QueuedConnection);
}
