#pragma once

#include <QString>
#include <QStringList>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVIOInterruptCB;
struct AVPacket;
struct SwrContext;

// Decodes one audio source with FFmpeg to interleaved stereo float samples at a fixed output rate.
// Not thread-safe: after open() one thread at a time uses it.
class FfmpegDecoder
{
public:
    // Which containers a caller accepts; the library's own types, the WMA add-on's, tracker modules.
    enum class Family { Native, Asf, Tracker };

    explicit FfmpegDecoder(int outputRate);
    ~FfmpegDecoder();
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    // Opens a path or URL; io, when given, is the byte source (not owned) and name only labels it.
    // interrupt, when given, ends blocking network reads. Returns AUD_OK or an AUD_ERROR_ code.
    int open(const QString& name, Family family, AVIOContext* io = nullptr, const AVIOInterruptCB* interrupt = nullptr,
        bool requestMeta = false);

    int sourceRate() const { return m_sourceRate; }
    int sourceChannels() const { return m_sourceChannels; }
    // Length in source sample frames; -1 when unknown (a radio stream).
    qint64 lengthFrames() const { return m_lengthFrames; }
    // Container comments as "KEY=value" strings.
    QStringList comments() const;
    AVFormatContext* format() const { return m_format; }

    // Appends the next decoded samples (stereo frames at the output rate) to out and returns their frame
    // count; 0 at the end of the source or on a read error.
    int decode(std::vector<float>& out);
    // The next decode() starts at this source frame (clamped to the length). False when the source
    // cannot seek.
    bool seek(qint64 sourceFrame);

private:
    bool resetResampler();
    bool resamplerTakes(const AVFrame* frame) const;
    int convert(AVFrame* frame, std::vector<float>& out);
    int drainResampler(std::vector<float>& out);
    // Appends what the resampler gives for `samples` input frames (none: what it still holds) as
    // interleaved stereo; returns the frames appended.
    int resampleInto(std::vector<float>& out, const uint8_t** in, int samples);

    int m_outputRate;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_swr = nullptr;
    // What m_swr was made for: the source rate, sample format and channel layout of the frames it takes.
    int m_swrRate = 0;
    int m_swrFormat = -1;
    AVChannelLayout m_swrLayout {};
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    int m_sourceRate = 0;
    int m_sourceChannels = 0;
    qint64 m_lengthFrames = -1;
    qint64 m_nextFrame = 0; // source frame of the next decoded sample
    // Samples before this source frame are dropped, until the first sample at or past it has come out
    // (at the start and after a seek); -1 then. Later timestamps are not trusted that far: a chained
    // stream counts them afresh in each link.
    qint64 m_skipUntil = 0;
    bool m_inputEnded = false; // the demuxer is exhausted and the decoder has been flushed
    bool m_finished = false;
};
