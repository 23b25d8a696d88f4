/*
 * One playing channel: a decoder thread fills a stereo float ring from an FFmpeg decoder, and
 * render drains it, runs the channel's peaking filters and mixes the result into a buffer. open
 * picks the source by kind: a local file, an ASF or MMS stream, a tracker module, or an HTTP URL
 * that is either downloaded whole or read live as a radio stream. The ring with its read and fill
 * counters, the seek target, the generation count, the end flag, the sync list and the metadata
 * are shared under one mutex, and a condition variable wakes the decoder. Each seek bumps the
 * generation, so samples decoded before it are dropped.
 */
#include "AudioChannel.h"

#include "HttpDownload.h"
#include "SampleMath.h"
#include "SpectrumAnalyzer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {
// Counted in stereo frames of two floats each, so the ring holds 65536 floats.
constexpr size_t RingFrames = 32768; // about 0.75 s at 44.1 kHz
constexpr size_t RefillFrames = 8192; // the decoder, with the ring full, wakes when this much room is free
// Larger internet files play as a stream without seeking rather than be held in memory.
constexpr qint64 MaxDownload = 512LL * 1024 * 1024;
// A server that stops answering ends the stream instead of freezing the caller.
constexpr const char* NetTimeoutUs = "5000000";

// Packs the strings as NUL-terminated UTF-8 followed by one more NUL, so {"a","b"} gives a\0b\0\0.
// An empty list gives an empty array rather than a lone NUL.
QByteArray joinStrings(const QStringList& strings)
{
    if (strings.isEmpty())
        return {};
    QByteArray block;
    for (const QString& s : strings)
        block += s.toUtf8() + '\0';
    return block + '\0';
}

QStringList optionLines(AVIOContext* io, const char* option)
{
    uint8_t* value = nullptr;
    QStringList lines;
    // A failed lookup or a missing value lists nothing; freeing a null value with av_freep is
    // harmless.
    if (io && av_opt_get(io, option, AV_OPT_SEARCH_CHILDREN, &value) >= 0 && value) {
        for (const QString& line : QString::fromUtf8(reinterpret_cast<char*>(value)).split('\n', Qt::SkipEmptyParts)) {
            // "icy-br: 128" as FFmpeg lists it; servers send "icy-br:128".
            const qsizetype colon = line.indexOf(':');
            lines << (colon < 0 ? line.trimmed() : line.left(colon).trimmed() + ':' + line.mid(colon + 1).trimmed());
        }
    }
    av_freep(&value);
    return lines;
}
} // namespace

AudioChannel::AudioChannel(HCHANNEL handle, Kind kind, int outputRate)
    : m_handle(handle)
    , m_kind(kind)
    , m_outputRate(outputRate)
    , m_decoder(std::make_unique<FfmpegDecoder>(outputRate))
{
}

AudioChannel::~AudioChannel()
{
    // The thread is stopped first, so nothing is decoding while the decoder, the download and the
    // radio context are torn down.
    shutdown();
    // The decoder reads through the download's or the radio connection's context: it goes first.
    m_decoder.reset();
    m_download.reset();
    avio_closep(&m_radio);
}

void AudioChannel::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so the decoder's wait predicates see it; notify_all then wakes
        // whichever of its two waits it is in.
        m_abort = true;
    }
    m_cv.notify_all();
    if (m_download)
        m_download->abort();
    if (m_thread.joinable())
        m_thread.join();
}

int AudioChannel::interrupted(void* opaque)
{
    // FFmpeg's interrupt callback: a non-zero answer makes blocking I/O give up, so shutdown is
    // not held up by a server that does not answer.
    return static_cast<AudioChannel*>(opaque)->m_abort ? 1 : 0;
}

int AudioChannel::open(const QString& name, quint32 flags)
{
    const AVIOInterruptCB interrupt { &AudioChannel::interrupted, this };
    int result = AUD_ERROR_UNKNOWN;
    switch (m_kind) {
    case Kind::Stream:
        m_localPath = name;
        result = m_decoder->open(name, FfmpegDecoder::Family::Native);
        break;
    case Kind::WmaStream:
        if (!name.startsWith(QLatin1String("mms://"))) {
            if (!name.contains(QLatin1String("://")))
                m_localPath = name;
            result = m_decoder->open(name, FfmpegDecoder::Family::Asf, nullptr, &interrupt);
            break;
        }
        // FFmpeg names the two MMS transports apart; servers speak one or the other.
        for (const char* scheme : { "mmsh://", "mmst://" }) {
            m_decoder = std::make_unique<FfmpegDecoder>(m_outputRate);
            result = m_decoder->open(scheme + name.mid(6), FfmpegDecoder::Family::Asf, nullptr, &interrupt);
            if (result == AUD_OK)
                break;
        }
        break;
    case Kind::Music:
        m_localPath = name;
        // Without AUD_MUSIC_CALCLEN, lengthBytes reports -1 for a tracker module.
        m_computeLength = flags & AUD_MUSIC_CALCLEN;
        result = m_decoder->open(name, FfmpegDecoder::Family::Tracker);
        break;
    case Kind::Url: {
        const bool meta = flags & AUD_STREAM_META;
        AVDictionary* options = nullptr;
        // In-band metadata is asked for only when the caller wants it, and rw_timeout bounds each
        // network read.
        av_dict_set(&options, "icy", meta ? "1" : "0", 0);
        av_dict_set(&options, "rw_timeout", NetTimeoutUs, 0);
        AVIOContext* http = nullptr;
        const QByteArray url = name.toUtf8();
        const int opened = avio_open2(&http, url.constData(), AVIO_FLAG_READ, &interrupt, &options);
        av_dict_free(&options);
        if (opened < 0)
            return AUD_ERROR_FILEOPEN;
        // Read just after opening, when the response headers are known; any ICY header makes the
        // source play as a radio stream below.
        m_icyHeaders = optionLines(http, "icy_metadata_headers");
        uint8_t* mime = nullptr;
        if (av_opt_get(http, "mime_type", AV_OPT_SEARCH_CHILDREN, &mime) >= 0 && mime && *mime)
            m_httpHeaders << QStringLiteral("Content-Type: ") + QString::fromUtf8(reinterpret_cast<char*>(mime));
        av_freep(&mime);
        const qint64 size = avio_size(http);
        if (size > 0)
            m_httpHeaders << QStringLiteral("Content-Length: %1").arg(size);
        // The whole file is downloaded only when its size is known, is within the cap and no ICY
        // headers came: a 5 MB file with a Content-Length is downloaded, while a stream with no
        // length is played live. When the download completes it fires AUD_SYNC_DOWNLOAD.
        if (size > 0 && size <= MaxDownload && m_icyHeaders.isEmpty()) {
            m_download = std::make_unique<HttpDownload>(http, size, MaxDownload);
            m_download->start([this] { fireSyncs(AUD_SYNC_DOWNLOAD); });
            result = m_decoder->open(name, FfmpegDecoder::Family::Native, m_download->io(), &interrupt);
        } else {
            m_radio = http;
            // Marked unseekable so the demuxer does not try to seek in a live stream.
            http->seekable = 0;
            result = m_decoder->open(name, FfmpegDecoder::Family::Native, m_radio, &interrupt, meta);
        }
        break;
    }
    }
    // A failure returns before the ring and the thread exist, so nothing is decoded.
    if (result != AUD_OK)
        return result;
    m_comments = m_decoder->comments();
    m_ring.assign(2 * RingFrames, 0.0f);
    // Started last, once the comments and the ring are in place, because the thread writes into
    // the ring straight away.
    m_thread = std::thread([this] { decodeLoop(); });
    return AUD_OK;
}

qint64 AudioChannel::lengthBytes() const
{
    if (m_kind == Kind::Music && !m_computeLength)
        return -1;
    const qint64 frames = m_decoder->lengthFrames();
    // Frames are converted with bytesPerFrame, so lengths, positions and seeks share one unit; -1
    // means the length is unknown.
    return frames < 0 ? -1 : frames * bytesPerFrame();
}

bool AudioChannel::seekable() const
{
    // A URL becomes seekable only when its download is complete, so a radio stream never is.
    if (m_kind == Kind::Url)
        return m_download && m_download->done();
    // A WMA stream is seekable only when opened from a local path; every other kind is seekable.
    return !(m_kind == Kind::WmaStream && m_localPath.isEmpty());
}

void AudioChannel::play()
{
    m_state = State::Playing;
    // Clears the stall mark, so activity reads as playing until render next finds the ring short.
    m_stalled = false;
}

void AudioChannel::pause()
{
    if (m_state == State::Playing)
        m_state = State::Paused;
}

void AudioChannel::stop()
{
    m_state = State::Stopped;
    m_stalled = false;
}

bool AudioChannel::seek(qint64 bytes)
{
    // Bytes are turned into a source frame by whole division, so a partial frame is dropped.
    const qint64 frame = bytes / bytesPerFrame();
    const qint64 length = m_decoder->lengthFrames();
    if (!seekable() || frame < 0 || (length >= 0 && frame > length))
        return false;
    {
        std::lock_guard lock(m_mutex);
        // The generation bump makes the decoder drop any chunk it is finishing, and zeroing the
        // fill discards samples already queued.
        ++m_generation;
        m_ringRead = 0;
        m_ringFill = 0;
        m_eof = false;
        m_seekTarget = frame;
    }
    m_cv.notify_all();
    m_baseFrame = frame;
    m_consumed = 0;
    return true;
}

qint64 AudioChannel::positionBytes() const
{
    // Output frames consumed are scaled back to source frames. At a source rate of 22050 and an
    // output rate of 44100, 44100 consumed frames add 22050; the result is capped at the known
    // length.
    qint64 frame = m_baseFrame + m_consumed * sourceRate() / m_outputRate;
    const qint64 length = m_decoder->lengthFrames();
    if (length >= 0)
        frame = std::min(frame, length);
    return frame * bytesPerFrame();
}

quint32 AudioChannel::activity() const
{
    switch (m_state) {
    case State::Playing:
        // Stalled means playing while the ring ran short before the source ended.
        return m_stalled ? AUD_ACTIVE_STALLED : AUD_ACTIVE_PLAYING;
    case State::Paused:
        return AUD_ACTIVE_PAUSED;
    case State::Stopped:
        break;
    }
    return AUD_ACTIVE_STOPPED;
}

HSYNC AudioChannel::addSync(HSYNC id, quint32 type, SYNCPROC proc, void* user)
{
    bool downloaded = false;
    {
        std::lock_guard lock(m_mutex);
        m_syncs.push_back({ id, type, proc, user });
        downloaded = type == AUD_SYNC_DOWNLOAD && m_downloadNoticed;
    }
    // A small file may arrive before the caller gets to set its sync. Checked under the lock that
    // fireSyncs copies under: a sync set while the download ends is called once, here or there.
    if (downloaded)
        proc(id, m_handle, 0, user);
    return id;
}

// Matching syncs are copied under the lock and called after it is released, so a callback may call
// addSync without a deadlock. They run on the thread that fires them.
void AudioChannel::fireSyncs(quint32 type)
{
    std::vector<Sync> syncs;
    {
        std::lock_guard lock(m_mutex);
        if (type == AUD_SYNC_DOWNLOAD)
            m_downloadNoticed = true;
        std::copy_if(m_syncs.begin(), m_syncs.end(), std::back_inserter(syncs),
            [type](const Sync& s) { return s.type == type; });
    }
    for (const Sync& s : syncs)
        s.proc(s.id, m_handle, 0, s.user);
}

HFX AudioChannel::addEffect(HFX id)
{
    // operator[] creates the filter for a new id; for an id already present it resets the filter
    // to the same parameters.
    m_effects[id].setParameters(1000, 12, 0, float(m_outputRate));
    return id;
}

bool AudioChannel::removeEffect(HFX id)
{
    return m_effects.erase(id) > 0;
}

PeakingFilter* AudioChannel::effect(HFX id)
{
    const auto it = m_effects.find(id);
    return it == m_effects.end() ? nullptr : &it->second;
}

void AudioChannel::decodeLoop()
{
    std::vector<float> chunk;
    for (;;) {
        std::unique_lock lock(m_mutex);
        // Wakes for an abort, a pending seek, or free room while the source has not ended. After
        // the end of the file, only a seek or an abort wakes it.
        m_cv.wait(lock, [this] { return m_abort || m_seekTarget >= 0 || (!m_eof && m_ringFill < RingFrames); });
        if (m_abort)
            return;
        const quint64 generation = m_generation;
        if (m_seekTarget >= 0) {
            const qint64 target = m_seekTarget;
            m_seekTarget = -1;
            // The seek runs without the lock, so render and seek callers are not held up while the
            // decoder seeks.
            lock.unlock();
            // A finished download is marked seekable here, before the seek that needs it.
            if (m_download && m_download->done())
                m_download->io()->seekable = AVIO_SEEKABLE_NORMAL;
            m_decoder->seek(target);
            continue;
        }
        lock.unlock();
        chunk.clear();
        // Decoding runs without the lock; the generation captured above tells afterwards whether a
        // seek overtook it.
        const size_t frames = size_t(m_decoder->decode(chunk));
        pollMeta();
        lock.lock();
        if (generation != m_generation)
            continue; // a seek came in meanwhile: these samples are from before it
        // Zero frames means the source has ended; render reports the end once the ring is drained.
        if (frames == 0) {
            m_eof = true;
            continue;
        }
        size_t done = 0;
        while (done < frames) {
            // With the ring full the decoder sleeps until a refill's worth is free: waking for every block
            // the output takes would wake it a hundred times a second to store one chunk each time.
            if (m_ringFill == RingFrames)
                m_cv.wait(lock,
                    [&] { return m_abort || generation != m_generation || m_ringFill + RefillFrames <= RingFrames; });
            // An abort, or a seek during the wait, drops the rest of this chunk.
            if (m_abort || generation != m_generation)
                break;
            // Writing starts at read plus fill, modulo the ring size, and stops at the ring's end,
            // so a chunk that wraps is copied in two passes. With read 30000 and fill 2000, 768
            // frames go from 32000, and the rest go from 0.
            const size_t write = (m_ringRead + m_ringFill) % RingFrames;
            const size_t n = std::min({ frames - done, RingFrames - m_ringFill, RingFrames - write });
            std::memcpy(m_ring.data() + 2 * write, chunk.data() + 2 * done, n * 2 * sizeof(float));
            m_ringFill += n;
            done += n;
        }
    }
}

void AudioChannel::pollMeta()
{
    // Only a radio stream carries ICY metadata packets.
    if (!m_radio)
        return;
    uint8_t* value = nullptr;
    if (av_opt_get(m_radio, "icy_metadata_packet", AV_OPT_SEARCH_CHILDREN, &value) < 0 || !value)
        return;
    const QByteArray meta(reinterpret_cast<char*>(value));
    av_freep(&value);
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        // An empty or repeated packet fires nothing, so AUD_SYNC_META fires once for each change.
        if (!meta.isEmpty() && meta != m_meta) {
            m_meta = meta;
            changed = true;
        }
    }
    if (changed)
        fireSyncs(AUD_SYNC_META);
}

void AudioChannel::render(float* mix, int frames, float gain)
{
    // A paused or stopped channel neither drains the ring nor moves its position.
    if (m_state != State::Playing || frames <= 0)
        return;
    m_scratch.resize(2 * size_t(frames));
    size_t got = 0;
    bool ended = false;
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        // Each pass reads up to the ring's end, and the next pass wraps to 0, mirroring the
        // writer.
        while (got < size_t(frames) && m_ringFill > 0) {
            const size_t n = std::min({ size_t(frames) - got, m_ringFill, RingFrames - m_ringRead });
            std::memcpy(m_scratch.data() + 2 * got, m_ring.data() + 2 * m_ringRead, n * 2 * sizeof(float));
            m_ringRead = (m_ringRead + n) % RingFrames;
            m_ringFill -= n;
            got += n;
        }
        ended = m_eof && m_ringFill == 0;
        // The decoder is woken only when a refill's worth of room is free, which matches the
        // predicate it waits on.
        wake = got > 0 && m_ringFill + RefillFrames <= RingFrames;
    }
    if (wake)
        m_cv.notify_all();
    float* samples = m_scratch.data();
    // The filters and the mix see only the frames actually read, after the lock is released.
    for (auto& [id, filter] : m_effects)
        filter.process(samples, int(got));
    samplemath::pushHistory(m_history, m_historyPos, samples, int(got));
    samplemath::mixInto(mix, samples, int(got), gain);
    m_consumed += qint64(got);
    m_stalled = false;
    // When the source has ended and the ring is empty, the channel stops and fires AUD_SYNC_END
    // once, since the next render finds it stopped. Otherwise the rest of the mix stays untouched
    // and the channel is marked stalled.
    if (got < size_t(frames)) {
        if (ended) {
            m_state = State::Stopped;
            fireSyncs(AUD_SYNC_END);
        } else {
            m_stalled = true; // the decoder or the download has not kept up
        }
    }
}

void AudioChannel::spectrum(float* out) const
{
    // One analyzer per thread, so calls from different threads do not share one analyzer.
    static thread_local SpectrumAnalyzer analyzer;
    samplemath::History ordered;
    // Puts the circular history in time order, starting from m_historyPos, before analysis.
    samplemath::orderedHistory(m_history, m_historyPos, ordered.data());
    analyzer.magnitudes(ordered.data(), out);
}

QByteArray AudioChannel::sourceBytes(qint64 offset, qint64 size) const
{
    // A download answers only once it is complete. A radio stream, or a URL with no local path,
    // gives nothing.
    if (m_download)
        return m_download->done() ? m_download->bytes(offset, size) : QByteArray();
    if (m_localPath.isEmpty() || offset < 0)
        return {};
    QFile file(m_localPath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    QByteArray data = file.read(size);
    // A short read counts as a failure: the caller gets exactly size bytes or none.
    return data.size() == size ? data : QByteArray();
}

qint64 AudioChannel::fileLength() const
{
    if (m_download)
        return m_download->length();
    if (m_radio)
        return -1;
    const QFileInfo info(m_localPath);
    return info.isFile() ? info.size() : -1;
}

QByteArray AudioChannel::tags(quint32 type) const
{
    switch (type) {
    case AUD_TAG_ID3: {
        const qint64 length = fileLength();
        // An ID3v1 tag is the file's last 128 bytes, beginning with TAG.
        const QByteArray block = length >= 128 ? sourceBytes(length - 128, 128) : QByteArray();
        return block.startsWith("TAG") ? block : QByteArray();
    }
    case AUD_TAG_ID3V2: {
        const QByteArray head = sourceBytes(0, 10);
        if (!head.startsWith("ID3"))
            return {};
        // ID3v2 sizes are syncsafe, seven bits per byte. Bytes 00 00 02 01 give 2·128+1 = 257,
        // plus the 10-byte header makes 267, and the footer flag (bit 4 of the flags byte) adds 10
        // more.
        const auto b = [&](int i) { return qint64(quint8(head[i]) & 0x7f); };
        qint64 size = (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) + 10;
        if (quint8(head[5]) & 0x10)
            size += 10;
        return sourceBytes(0, std::min(size, fileLength()));
    }
    case AUD_TAG_OGG:
        // The comments the decoder reported at open, packed as a NUL-separated block.
        return joinStrings(m_comments);
    case AUD_TAG_HTTP:
        return joinStrings(m_httpHeaders);
    case AUD_TAG_ICY:
        return joinStrings(m_icyHeaders);
    case AUD_TAG_META: {
        std::lock_guard lock(m_mutex);
        // Read under the lock, because pollMeta replaces m_meta on the decoder thread.
        return m_meta.isEmpty() ? QByteArray() : m_meta;
    }
    default:
        return {};
    }
}
