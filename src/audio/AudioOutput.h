#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QThread;

// The output device of the audio library, on a thread of its own that asks for mixed samples as the
// device consumes them. Which device is chosen by RFPA_AUDIO_OUTPUT (see AudioLibrary.h); unset, it is
// the chosen device while that is there and takes the stream, the system's default otherwise (a chosen
// device that refuses the stream is tried again every few seconds). With no usable device the samples
// go to a silent stand-in at the same pace, and playback moves to a device as soon as one appears, so
// that nothing that plays has to care whether anything is heard. While a device plays, the next one is
// tried on silence and takes over only once it takes samples.
class AudioOutput
{
public:
    // Fills the block; false when it is silence because nothing plays.
    using Render = std::function<bool(qint16* stereo, int frames)>;
    // Runs on the output thread whenever the device in use changes, a device is gained or lost, or the
    // chosen device refuses the stream.
    using Changed = std::function<void()>;

    // nullptr when the output cannot start at all (a WAV file that cannot be written).
    static std::unique_ptr<AudioOutput> start(int sampleRate, Render render, Changed changed = {});
    ~AudioOutput(); // stops asking for samples; a WAV file is complete afterwards

    // Milliseconds of buffering between the mix and the device.
    quint32 latencyMs() const { return m_latencyMs; }
    // The samples reach a device (always so for the null and WAV outputs).
    bool devicePresent() const;
    // Description of the system device in use; empty for the stand-in and the null and WAV outputs.
    QString deviceInUse() const;
    // The device to play on, by its description, whenever it is there and takes the stream; empty: the
    // system's default. Tried at once.
    void chooseDevice(const QString& description);
    // Something starts to play. A device output rests (asks for no samples) once a second has passed in
    // silence, and this sets it going again at once.
    void wake();

    struct State;

private:
    AudioOutput() = default;
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<State> m_state;
    quint32 m_latencyMs = 0;
};
