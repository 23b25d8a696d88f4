#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class QThread;

// The output device of the audio library, on a thread of its own that asks for mixed samples as the
// device consumes them. Which device is chosen by RFPA_AUDIO_OUTPUT (see AudioLibrary.h).
class AudioOutput
{
public:
    using Render = std::function<void(qint16* stereo, int frames)>;

    // nullptr when the device cannot be opened.
    static std::unique_ptr<AudioOutput> start(int sampleRate, Render render);
    ~AudioOutput(); // stops asking for samples; a WAV file is complete afterwards

    // Milliseconds of buffering between the mix and the device.
    quint32 latencyMs() const { return m_latencyMs; }

private:
    AudioOutput() = default;
    std::unique_ptr<QThread> m_thread;
    quint32 m_latencyMs = 0;
};
