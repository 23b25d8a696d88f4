#pragma once

#include "AudioEngine.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// An engine without sound for testing playback logic. It follows AudioPlayer's mode rules, clamps
// volume and gains the same way and shows the same message boxes (through ShowInfo); files exist for it
// only when a test adds them. Every call that changes state is appended to calls(), e.g. "Open(a.mp3)",
// "Play", "Pause(1)", "Stop", "SetPosition(5000)", "SetVolume(128)", "SetSoundEffects(2)".
class FakeAudioEngine : public AudioEngine
{
    Q_OBJECT

public:
    using AudioEngine::AudioEngine;

    // A file that GetStreamInfo reads as info (its file name is set to name) and Open accepts.
    void addFile(const QString& name, TStreamInfo info);
    // A file that GetStreamInfo reads but that no decoder plays: Open shows "Can't play the file".
    void addUnplayableFile(const QString& name, TStreamInfo info);
    void setPlayerReady(bool ready) { m_playerReady = ready; }
    void setWMAReady(bool ready) { m_wmaReady = ready; }
    void setEffectsReady(bool ready) { m_effectsReady = ready; }
    // The output device in use changing, with its notice; an empty description is no device.
    void setOutputInUse(const QString& description)
    {
        m_outputDevice = description;
        emit OnOutputChanged();
    }
    // What OutputPeak reports from now on.
    void setOutputPeak(float peak) { m_outputPeak = peak; }
    QString chosenOutput() const { return m_chosenOutput; }
    // Moves the playback position as playing would.
    void setPlayedMs(quint32 ms) { m_position = ms; }
    // What the end notice does on the GUI thread: pmStopped, then OnPlayEnd.
    void finishItem();
    // An internet radio title arriving: StreamInfo title, then OnGetMeta.
    void receiveMeta(const QString& title);

    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    TEQGains eqGains() const { return m_eqGains; }
    QString openedName() const { return m_openedName; }

    bool PlayerReady() const override { return m_playerReady; }
    bool WMAReady() const override { return m_wmaReady; }
    QString LibVersion() const override { return m_playerReady ? QStringLiteral("2.0") : QString(); }
    bool EffectsReady() const override { return m_effectsReady; }
    bool OutputPresent() const override { return !m_outputDevice.isEmpty(); }
    QString OutputDevice() const override { return m_outputDevice; }
    void SetOutputDevice(const QString& description) override { m_chosenOutput = description; }
    float OutputPeak() override { return m_outputPeak; }
    bool Open(const QString& name) override;
    void Play() override;
    void Pause(bool pause) override;
    void Stop() override;
    TPlayerMode Mode() const override { return m_mode; }
    bool ItemOpen() const override { return m_open; }
    quint32 Position() const override { return m_open ? m_position : 0; }
    quint32 PlayLength() const override { return m_open ? m_streamInfo.duration : 0; }
    void SetPosition(quint32 ms) override;
    bool Seekable() const override { return m_open; }
    quint32 Volume() const override { return m_volume; }
    void SetVolume(quint32 volume) override;
    void SetEQGains(const TEQGains& gains) override;
    quint8 SoundEffects() const override { return m_soundEffects; }
    void SetSoundEffects(quint8 flags) override;
    bool GetStreamInfo(const QString& name, TStreamInfo& info) override;
    TStreamInfo StreamInfo() const override { return m_streamInfo; }
    QString NativeFileExts() const override;
    bool NetStream() const override { return false; }
    bool NetRadio() const override { return false; }

private:
    QHash<QString, TStreamInfo> m_files;
    QSet<QString> m_unplayable;
    QStringList m_calls;
    bool m_playerReady = true;
    bool m_wmaReady = true;
    bool m_effectsReady = true;
    float m_outputPeak = 0.5f;
    QString m_outputDevice = QStringLiteral("Default");
    QString m_chosenOutput;
    bool m_open = false;
    TPlayerMode m_mode = pmNone;
    quint32 m_position = 0;
    quint32 m_volume = 255;
    quint8 m_soundEffects = 0;
    TEQGains m_eqGains {};
    QString m_openedName;
    TStreamInfo m_streamInfo;
};
