#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// The output device of the audio library, on a thread of its own that asks for mixed samples as the
// device consumes them. Which device is chosen by RFPA_AUDIO_OUTPUT (see AudioLibrary.h). With no usable
// device the samples go to a silent stand-in at the same pace, and playback moves to a device as soon as
// one appears, so that nothing that plays has to care whether anything is heard.
class AudioOutput
{
public:
    using Render = std::function<void(qint16* stereo, int frames)>;
    // Runs on the output thread whenever a device is gained or lost.
    using PresenceChanged = std::function<void(bool present)>;

    // nullptr when the output cannot start at all (a WAV file that cannot be written).
    static std::unique_ptr<AudioOutput> start(int sampleRate, Render render, PresenceChanged presenceChanged = {});
    ~AudioOutput(); // stops asking for samples; a WAV file is complete afterwards

    // Milliseconds of buffering between the mix and the device.
    quint32 latencyMs() const { return m_latencyMs; }
    // The samples reach a device (always so for the null and WAV outputs).
    bool devicePresent() const { return m_present->load(); }

private:
    AudioOutput() = default;
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic<bool>> m_present;
    quint32 m_latencyMs = 0;
};
