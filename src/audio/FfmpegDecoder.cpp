/*
 * Decodes one audio stream of a file or URL through libavformat and libavcodec into interleaved
 * float stereo at a fixed output rate. open sets up the demuxer and decoder and checks the
 * container against the requested family. decode then pulls packets and frames until it has
 * produced samples, passing each frame through a libswresample context that is rebuilt whenever
 * the frame format changes. Positions are counted in source-rate frames: seek moves the demuxer
 * and sets a target, and convert trims the frames decoded before that target.
 */
#include "FfmpegDecoder.h"

#include "AudioLibrary.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <cerrno>

FfmpegDecoder::FfmpegDecoder(int outputRate)
    : m_outputRate(outputRate)
{
}

FfmpegDecoder::~FfmpegDecoder()
{
    swr_free(&m_swr);
    av_channel_layout_uninit(&m_swrLayout);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
}

namespace {
// Limits each family to its own demuxers by FFmpeg's format name; ASF names are matched by prefix.
bool acceptsContainer(FfmpegDecoder::Family family, const char* name)
{
    const QByteArray n(name);
    switch (family) {
    case FfmpegDecoder::Family::Native:
        return n == "wav" || n == "mp3" || n == "ogg";
    case FfmpegDecoder::Family::Asf:
        return n.startsWith("asf");
    case FfmpegDecoder::Family::Tracker:
        return n == "libopenmpt";
    }
    return false;
}
} // namespace

int FfmpegDecoder::open(
    const QString& name, Family family, AVIOContext* io, const AVIOInterruptCB* interrupt, bool requestMeta)
{
    const AVInputFormat* forced = nullptr;
    // Tracker modules open only with the libopenmpt demuxer forced, and report not-available when
    // FFmpeg lacks it.
    if (family == Family::Tracker) {
        forced = av_find_input_format("libopenmpt");
        if (!forced)
            return AUD_ERROR_NOTAVAIL;
    }
    m_format = avformat_alloc_context();
    if (!m_format)
        return AUD_ERROR_UNKNOWN;
    if (interrupt)
        m_format->interrupt_callback = *interrupt;
    if (io) {
        m_format->pb = io;
        // With this flag, FFmpeg treats pb as the caller's, so closing the input leaves it open.
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    AVDictionary* options = nullptr;
    // Asks an HTTP server for in-band ICY metadata, or tells it not to send any.
    av_dict_set(&options, "icy", requestMeta ? "1" : "0", 0);
    if (!io && name.contains(QLatin1String("://")))
        av_dict_set(&options, "rw_timeout", "5000000", 0); // a silent server ends the stream, not the caller

    const QByteArray url = name.toUtf8();
    const int opened = avformat_open_input(&m_format, url.constData(), forced, &options);
    av_dict_free(&options);
    if (opened < 0) // the context is freed by FFmpeg
        return opened == AVERROR(ENOENT) || opened == AVERROR(EACCES) || opened == AVERROR(EISDIR) ? AUD_ERROR_FILEOPEN
                                                                                                   : AUD_ERROR_FILEFORM;
    // A source that probes as a container outside the family is rejected, even though FFmpeg could
    // read it.
    if (!acceptsContainer(family, m_format->iformat->name))
        return AUD_ERROR_FILEFORM;
    if (avformat_find_stream_info(m_format, nullptr) < 0)
        return AUD_ERROR_FILEFORM;
    const AVCodec* codec = nullptr;
    // Picks the best audio stream and its decoder; a stream found with no decoder gives
    // AUD_ERROR_CODEC.
    m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_stream < 0 || !codec)
        return m_stream == AVERROR_DECODER_NOT_FOUND ? AUD_ERROR_CODEC : AUD_ERROR_FILEFORM;
    // Discarding every other stream keeps the demuxer from delivering their packets.
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        m_format->streams[i]->discard = int(i) == m_stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVStream* stream = m_format->streams[m_stream];
    m_codec = avcodec_alloc_context3(codec);
    if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0
        || avcodec_open2(m_codec, codec, nullptr) < 0)
        return AUD_ERROR_CODEC;
    m_sourceRate = m_codec->sample_rate;
    m_sourceChannels = m_codec->ch_layout.nb_channels;
    if (m_sourceRate <= 0 || m_sourceChannels <= 0)
        return AUD_ERROR_FILEFORM;
    // Length in source frames comes from the stream duration in its time base, else from the
    // container's microsecond duration: 180,000,000 µs at 44100 Hz gives 7,938,000 frames. When
    // neither is known, the length is left unchanged.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_lengthFrames = av_rescale_q(stream->duration, stream->time_base, AVRational { 1, m_sourceRate });
    else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        m_lengthFrames = av_rescale(m_format->duration, m_sourceRate, AV_TIME_BASE);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    return m_packet && m_frame ? AUD_OK : AUD_ERROR_UNKNOWN;
}

// Gathers container tags, then the stream's own tags, as key=value strings; an empty key with
// IGNORE_SUFFIX matches every entry.
QStringList FfmpegDecoder::comments() const
{
    QStringList result;
    if (!m_format || m_stream < 0)
        return result;
    for (const AVDictionary* dict : { m_format->metadata, m_format->streams[m_stream]->metadata }) {
        const AVDictionaryEntry* entry = nullptr;
        while ((entry = av_dict_get(dict, "", entry, AV_DICT_IGNORE_SUFFIX)))
            result << QString::fromUtf8(entry->key) + '=' + QString::fromUtf8(entry->value);
    }
    return result;
}

// Builds a resampler from the current frame's rate, format and layout to float stereo at the
// output rate, and records those three values so resamplerTakes can spot a change.
bool FfmpegDecoder::resetResampler()
{
    swr_free(&m_swr);
    AVChannelLayout in {};
    if (m_frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&m_frame->ch_layout) == 0)
        av_channel_layout_default(&in, m_frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &m_frame->ch_layout);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    int result = swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_FLT, m_outputRate, &in,
        AVSampleFormat(m_frame->format), m_frame->sample_rate, 0, nullptr);
    const bool mono = in.nb_channels == 1;
    av_channel_layout_uninit(&in);
    if (result < 0)
        return false;
    m_swrRate = m_frame->sample_rate;
    m_swrFormat = m_frame->format;
    av_channel_layout_uninit(&m_swrLayout);
    if (av_channel_layout_copy(&m_swrLayout, &m_frame->ch_layout) < 0)
        return false;
    // A mono source plays at full level on both sides, not 3 dB down as the default mix has it.
    const double monoToStereo[2] = { 1.0, 1.0 };
    if (mono && swr_set_matrix(m_swr, monoToStereo, 1) < 0)
        return false;
    return swr_init(m_swr) >= 0;
}

bool FfmpegDecoder::resamplerTakes(const AVFrame* frame) const
{
    return frame->sample_rate == m_swrRate && frame->format == m_swrFormat
        && av_channel_layout_compare(&frame->ch_layout, &m_swrLayout) == 0;
}

// Places the frame in source frames by its timestamp relative to the stream start, or right after
// the previous frame when it has no timestamp. After a seek, it drops whole frames, or the leading
// samples of one, that lie before m_skipUntil.
int FfmpegDecoder::convert(AVFrame* frame, std::vector<float>& out)
{
    const AVStream* stream = m_format->streams[m_stream];
    qint64 start = m_nextFrame;
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        qint64 ts = frame->best_effort_timestamp;
        if (stream->start_time != AV_NOPTS_VALUE)
            ts -= stream->start_time;
        start = av_rescale_q(ts, stream->time_base, AVRational { 1, m_sourceRate });
    }
    const int samples = frame->nb_samples;
    m_nextFrame = start + samples;
    if (samples <= 0 || (m_skipUntil >= 0 && m_nextFrame <= m_skipUntil))
        return 0;
    // A seek to frame 10000 that lands on a frame starting at 9000 skips that frame's first 1000
    // samples.
    const int offset = m_skipUntil >= 0 && start < m_skipUntil ? int(m_skipUntil - start) : 0;
    // Trimming applies only to the first frame that reaches the target.
    m_skipUntil = -1;

    if (!m_swr || swr_is_initialized(m_swr) == 0) {
        if (!resetResampler())
            return 0;
    }
    const int channels = frame->ch_layout.nb_channels;
    const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame->format));
    std::vector<const uint8_t*> in(std::max(channels, 1));
    // Planar data has one plane per channel, each advanced by offset samples; interleaved data has
    // one plane, advanced by offset × channels samples.
    if (av_sample_fmt_is_planar(AVSampleFormat(frame->format))) {
        for (int c = 0; c < channels; ++c)
            in[c] = frame->extended_data[c] + size_t(offset) * bytes;
    } else {
        in[0] = frame->extended_data[0] + size_t(offset) * bytes * channels;
    }
    return resampleInto(out, in.data(), samples - offset);
}

// Passing no input flushes the samples the resampler still buffers.
int FfmpegDecoder::drainResampler(std::vector<float>& out)
{
    if (!m_swr || swr_is_initialized(m_swr) == 0)
        return 0;
    return resampleInto(out, nullptr, 0);
}

int FfmpegDecoder::resampleInto(std::vector<float>& out, const uint8_t** in, int samples)
{
    // Grows out by the upper bound of stereo frames, then shrinks it to what swr_convert actually
    // wrote; an error counts as none written.
    const int wanted = swr_get_out_samples(m_swr, samples);
    if (wanted <= 0)
        return 0;
    const size_t old = out.size();
    out.resize(old + 2 * size_t(wanted));
    auto* dst = reinterpret_cast<uint8_t*>(out.data() + old);
    const int got = swr_convert(m_swr, &dst, wanted, in, samples);
    out.resize(old + 2 * size_t(std::max(got, 0)));
    return std::max(got, 0);
}

// Loops until at least one frame is produced or the stream is finished, so a return of 0 means the
// end.
int FfmpegDecoder::decode(std::vector<float>& out)
{
    if (m_finished || !m_codec)
        return 0;
    int produced = 0;
    while (produced == 0) {
        int result = avcodec_receive_frame(m_codec, m_frame);
        if (result == 0) {
            // A change of rate, sample format or channels in mid-stream (chained Ogg streams) needs a new
            // resampler; what the old one still holds is played first.
            if (m_swr && !resamplerTakes(m_frame)) {
                produced += drainResampler(out);
                swr_free(&m_swr);
            }
            produced += convert(m_frame, out);
            av_frame_unref(m_frame);
            continue;
        }
        if (result != AVERROR(EAGAIN)) { // end of stream, or a decoder that cannot go on
            produced += drainResampler(out);
            m_finished = true;
            break;
        }
        if (m_inputEnded) { // flushed and drained
            produced += drainResampler(out);
            m_finished = true;
            break;
        }
        // The decoder needs input, so the next packet is read; a read error or end of file sends a
        // null packet to flush the decoder.
        result = av_read_frame(m_format, m_packet);
        if (result < 0) {
            m_inputEnded = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream)
            avcodec_send_packet(m_codec, m_packet); // a damaged packet is skipped
        av_packet_unref(m_packet);
    }
    return produced;
}

// Clamps the target to a known length, seeks to a keyframe at or before it, and resets decoder,
// resampler and end flags; convert then trims decoding up to the target.
bool FfmpegDecoder::seek(qint64 sourceFrame)
{
    if (!m_codec)
        return false;
    if (m_lengthFrames >= 0)
        sourceFrame = qBound<qint64>(0, sourceFrame, m_lengthFrames);
    const AVStream* stream = m_format->streams[m_stream];
    qint64 ts = av_rescale_q(sourceFrame, AVRational { 1, m_sourceRate }, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        ts += stream->start_time;
    if (av_seek_frame(m_format, m_stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(m_codec);
    // Drops samples held from before the seek; the next frame builds a fresh resampler.
    swr_free(&m_swr);
    m_nextFrame = sourceFrame;
    m_skipUntil = sourceFrame;
    m_inputEnded = false;
    m_finished = false;
    return true;
}
