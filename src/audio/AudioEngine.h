#pragma once

#include "TStreamInfo.h"

#include <QObject>
#include <QString>

#include <array>

// The 25 spectrum band levels of one frame; they may exceed 100.
using TBandOut = std::array<quint16, 25>;
// Equaliser gains in dB, one per band (80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000 Hz).
using TEQGains = std::array<float, 10>;

enum TPlayerMode : quint8 { pmNone = 0, pmReady = 1, pmStopped = 2, pmPlaying = 3, pmPaused = 4 };

// Bit value of SoundEffects that turns the equaliser on. No other bit is used.
constexpr quint8 seEqualizer = 2;

// The audio player as the rest of the program sees it. AudioPlayer plays through the real output;
// FakeAudioEngine (tests) follows the same mode rules without sound. Every call and every signal is on
// the GUI thread. Times are milliseconds, the volume is 0..255.
class AudioEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Library bound, output device initialised: Open can succeed.
    virtual bool PlayerReady() const = 0;
    // WMA files play; NativeFileExts lists "*.wma;".
    virtual bool WMAReady() const = 0;
    // "2.0" once the library and the device are initialised; empty otherwise.
    virtual QString LibVersion() const = 0;
    // The equaliser can act; when false SetEQGains stores nothing.
    virtual bool EffectsReady() const = 0;
    // The sound reaches an output device. Without one, playback goes on into silence until a device
    // appears; OnOutputChanged tells of each change.
    virtual bool OutputPresent() const = 0;
    // Description of the output device in use; empty when there is none or output is captured.
    virtual QString OutputDevice() const = 0;
    // Plays on this device (by description) whenever it is there, on the system's default otherwise;
    // empty: always the default.
    virtual void SetOutputDevice(const QString& description) = 0;
    // The highest sample level sent to the output since the last call, 0..1 of full scale: what the
    // transmitter hears, whatever the file holds.
    virtual float OutputPeak() = 0;

    // Releases the current item and opens a local path or an http://, ftp://, mms:// URL; Mode becomes
    // pmReady. On failure shows the engine's message box and returns false.
    virtual bool Open(const QString& name) = 0;
    // pmReady: starts; pmPaused: resumes; pmStopped: restarts from 0. No effect while playing.
    virtual void Play() = 0;
    // true pauses a playing item, false resumes a paused one; no effect in any other mode.
    virtual void Pause(bool pause) = 0;
    // Only from pmPlaying, to pmStopped; the item stays open.
    virtual void Stop() = 0;
    virtual TPlayerMode Mode() const = 0;
    // An item is open. A failed Open may have released the item before it already, while Mode still
    // shows the mode it had; one that failed on reading the file leaves it open and playing.
    virtual bool ItemOpen() const = 0;
    virtual quint32 Position() const = 0;
    virtual quint32 PlayLength() const = 0;
    // Ignored past PlayLength and when nothing is open.
    virtual void SetPosition(quint32 ms) = 0;
    virtual bool Seekable() const = 0;

    virtual quint32 Volume() const = 0;
    // Values above 255 (negative ones passed as unsigned included) become 255. Global: survives Open.
    virtual void SetVolume(quint32 volume) = 0;

    // Each gain is clamped to -15..+15 dB (NaN gives -15); applied while the equaliser is on.
    virtual void SetEQGains(const TEQGains& gains) = 0;
    virtual quint8 SoundEffects() const = 0;
    // seEqualizer on or off; with nothing open only the flag is stored, the next Open applies it.
    virtual void SetSoundEffects(quint8 flags) = 0;

    // Reads a local file's format and tags without opening it for playback; false when the file is not
    // one the engine plays (the info is then cleared apart from its file name).
    virtual bool GetStreamInfo(const QString& name, TStreamInfo& info) = 0;
    // Information of the opened item.
    virtual TStreamInfo StreamInfo() const = 0;
    // Open-dialog mask, "*.wav;*.mp1;*.mp2;*.mp3;*.ogg;*.wma;" (without "*.wma;" when not WMAReady);
    // empty when not PlayerReady.
    virtual QString NativeFileExts() const = 0;
    QString PluginFileExts() const { return {}; }

    // The opened item is an internet file stream (URL with an audio extension) / an internet radio stream.
    virtual bool NetStream() const = 0;
    virtual bool NetRadio() const = 0;

signals:
    // About every 25 ms while playing, and only while something is connected.
    void OnNewFFTData(const TBandOut& bandOut);
    // A new stream title from an internet radio stream (already in StreamInfo().title).
    void OnGetMeta(const QString& content);
    // An internet file stream finished downloading; content is its duration in ms as decimal text.
    void OnDownloaded(const QString& content);
    // Playback reached the end of the item; Mode is already pmStopped.
    void OnPlayEnd();
    // An output device was gained or lost, playback moved to another device, or the chosen device
    // refused the stream and playback stayed on the default.
    void OnOutputChanged();
};
