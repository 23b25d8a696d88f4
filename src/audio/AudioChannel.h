#pragma once

#include "AudioLibrary.h"
#include "FfmpegDecoder.h"
#include "PeakingFilter.h"
#include "SampleMath.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct AVIOContext;
class HttpDownload;

// One open item of the audio library. A decoder thread fills a buffer of about 0.75 s ahead of the
// output; the output thread takes from it in render(). Functions other than the decoder thread's are
// called with the library lock held (AudioLibrary.cpp), so only the buffer needs a lock of its own.
class AudioChannel
{
public:
    enum class Kind { Stream, WmaStream, Music, Url };

    AudioChannel(HCHANNEL handle, Kind kind, int outputRate);
    ~AudioChannel();
    // Stops the decoder and download threads: no callback of the channel runs after this returns.
    void shutdown();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    // Opens the source before the channel is published. Returns AUD_OK or an AUD_ERROR_ code.
    int open(const QString& name, quint32 flags);

    HCHANNEL handle() const { return m_handle; }
    Kind kind() const { return m_kind; }
    int sourceRate() const { return m_decoder->sourceRate(); }
    int sourceChannels() const { return m_decoder->sourceChannels(); }
    qint64 bytesPerFrame() const { return 2 * qint64(sourceChannels()); }
    qint64 lengthBytes() const;
    bool seekable() const;

    bool isPlaying() const { return m_state == State::Playing; }
    void play();
    void pause();
    void stop();
    bool seek(qint64 bytes);
    qint64 positionBytes() const;
    quint32 activity() const;

    HSYNC addSync(HSYNC id, quint32 type, SYNCPROC proc, void* user);

    HFX addEffect(HFX id);
    bool removeEffect(HFX id);
    PeakingFilter* effect(HFX id);

    // Adds up to frames stereo frames of this channel, times gain, to mix. Runs on the output thread.
    void render(float* mix, int frames, float gain);
    // 256 FFT magnitudes of the latest 512 output samples.
    void spectrum(float* out) const;

    QByteArray tags(quint32 type) const;
    qint64 fileLength() const;

private:
    struct Sync
    {
        HSYNC id;
        quint32 type;
        SYNCPROC proc;
        void* user;
    };
    void decodeLoop();
    void pollMeta();
    void fireSyncs(quint32 type);
    QByteArray sourceBytes(qint64 offset, qint64 size) const;
    static int interrupted(void* opaque);

    const HCHANNEL m_handle;
    const Kind m_kind;
    const int m_outputRate;
    std::unique_ptr<FfmpegDecoder> m_decoder;
    std::unique_ptr<HttpDownload> m_download;
    AVIOContext* m_radio = nullptr; // the http connection of a radio stream, read by the decoder
    QString m_localPath;
    QStringList m_comments;
    QStringList m_httpHeaders;
    QStringList m_icyHeaders;
    bool m_computeLength = true;

    // Output-thread state, under the library lock.
    enum class State { Stopped, Playing, Paused };
    State m_state = State::Stopped;
    bool m_stalled = false;
    qint64 m_baseFrame = 0; // source frame of the last seek
    qint64 m_consumed = 0; // output frames played since then
    std::vector<float> m_scratch;
    std::map<HFX, PeakingFilter> m_effects;
    samplemath::History m_history {}; // latest mono output, ring
    int m_historyPos = 0;

    // Shared with the decoder thread.
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<float> m_ring;
    size_t m_ringRead = 0;
    size_t m_ringFill = 0;
    quint64 m_generation = 0;
    bool m_eof = false;
    qint64 m_seekTarget = -1;
    std::atomic<bool> m_abort { false };
    std::vector<Sync> m_syncs;
    bool m_downloadNoticed = false; // the download's syncs have been called
    QByteArray m_meta;
    std::thread m_thread;
};
