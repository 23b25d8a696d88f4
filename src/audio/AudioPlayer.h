#pragma once

#include "AudioEngine.h"
#include "AudioLibrary.h"
#include "StreamInfoReader.h"

#include <QStringList>
#include <QTimer>

enum TChannelType : quint8 { ctNone = 0, ctStream = 1, ctWMAStream = 2, ctMusic = 3, ctPlugin = 4 };

// The program's audio player over the audio library (AudioLibrary.h). The console makes it at the main
// window's first show, after the application object exists. Library threads only hand notices over to
// the GUI thread; every state change and every signal happens there.
class AudioPlayer : public AudioEngine
{
    Q_OBJECT

public:
    explicit AudioPlayer(QObject* owner = nullptr);
    // Stops, waits for the channel to go quiet, releases the library.
    ~AudioPlayer() override;

    static QString Version() { return QStringLiteral("1.5"); }
    QString LibVersion() const override { return m_libVersion; }
    bool EffectsReady() const override { return m_effectsReady; }
    bool PlayerReady() const override { return m_playerReady; }
    bool OutputPresent() const override { return m_outputPresent; }
    QString OutputDevice() const override { return m_outputDevice; }
    void SetOutputDevice(const QString& description) override;
    float OutputPeak() override;
    bool WMAReady() const override { return m_wmaReady; }
    TChannelType ChannelType() const { return m_channelType; }

    bool Open(const QString& name) override;
    void Play() override;
    void Pause(bool pause) override;
    void Stop() override;
    TPlayerMode Mode() const override { return m_mode; }
    bool ItemOpen() const override { return m_channelType != ctNone; }
    quint32 Position() const override;
    quint32 PlayLength() const override;
    void SetPosition(quint32 ms) override;
    bool Seekable() const override;
    quint32 Volume() const override { return m_volume; }
    void SetVolume(quint32 volume) override;
    void SetEQGains(const TEQGains& gains) override;
    quint8 SoundEffects() const override { return m_soundEffects; }
    void SetSoundEffects(quint8 flags) override;
    bool GetStreamInfo(const QString& name, TStreamInfo& info) override;
    TStreamInfo StreamInfo() const override { return m_streamInfo; }
    QString NativeFileExts() const override;
    bool NetStream() const override { return m_netStream; }
    bool NetRadio() const override { return m_netRadio; }
    bool DownloadDone() const { return m_downloadDone; }
    // Tag blocks of the opened URL stream; empty for files.
    QStringList ICYTags() const { return m_icyTags; }
    QStringList HTTPTags() const { return m_httpTags; }
    // Last spectrum levels, with their peak decay.
    const TBandOut& bandLevels() const { return m_bandLevels; }

    // Title text of a stream's metadata block ("StreamTitle='...';"), or of its first "TITLE=" string.
    static QString titleFromMeta(const QByteArray& meta, bool scanTitleStrings);
    // Folds one frame of 256 FFT magnitudes into the band levels: the new level when higher, otherwise
    // the old one falling by 2 per frame.
    static void foldBands(const float* magnitudes, TBandOut& levels);

private:
    void releaseChannel();
    bool openFile(const QString& name);
    bool openUrl(const QString& name, TStreamInfo& info);
    bool startChannel();
    void startFftTimer();
    void fftTick();
    void onPlayEndNotice(HCHANNEL channel);
    void onMetaNotice(HCHANNEL channel, const QString& title);
    void onDownloadNotice(HCHANNEL channel);
    void errorBox(const QString& text);
    quint32 channelMs(qint64 bytes) const;
    static void endSyncProc(HSYNC sync, HCHANNEL channel, quint32 data, void* user);
    static void metaSyncProc(HSYNC sync, HCHANNEL channel, quint32 data, void* user);
    static void downloadSyncProc(HSYNC sync, HCHANNEL channel, quint32 data, void* user);
    static void outputProc(void* user);
    void onOutputNotice();

    bool m_playerReady = false;
    bool m_wmaReady = false;
    bool m_effectsReady = false;
    bool m_outputPresent = false;
    QString m_outputDevice;
    QString m_libVersion;
    TChannelType m_channelType = ctNone;
    HCHANNEL m_handle = 0;
    TPlayerMode m_mode = pmNone;
    quint32 m_volume = 255;
    quint8 m_soundEffects = 0;
    TEQGains m_eqGains {};
    std::array<HFX, 10> m_eqFx {};
    QString m_openedName;
    TStreamInfo m_streamInfo;
    bool m_netStream = false;
    bool m_netRadio = false;
    bool m_downloadDone = false;
    QStringList m_icyTags;
    QStringList m_httpTags;
    TBandOut m_bandLevels {};
    QTimer m_fftTimer;
    StreamInfoReader m_infoReader;
};
