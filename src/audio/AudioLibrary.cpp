/*
 * Implements the AUD_ functions over one process-wide Library record: a map from handles to
 * AudioChannel objects, a map from effect handles to their channels, the global volumes and the
 * AudioOutput. Each call looks up its handle under the library lock and records its outcome in a
 * per-thread error code through fail and ok. The output thread calls render, which mixes the
 * playing channels under the same lock and turns the mix into 16-bit PCM. Work that can block is
 * done outside the lock, with a shared_ptr keeping the channel alive: opening a source, reading
 * tags, shutting a channel down, destroying the output. AUD_Init must succeed before any channel
 * can be created.
 */
#include "AudioLibrary.h"

#include "AudioChannel.h"
#include "AudioOutput.h"
#include "SampleMath.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

namespace {

// Process-wide state, reached only through lib().
struct Library
{
    // Held by every call and by the output thread while it mixes; never while a channel's threads are
    // joined, so freeing a channel does not stall the output.
    std::mutex lock;
    // True from a successful AUD_Init until AUD_Free. createChannel checks it both before and
    // after opening, because AUD_Free may run while a source is being opened.
    bool initialised = false;
    int rate = 44100;
    // Full scale of the two global volumes. It is never 0, because AUD_SetConfig refuses that
    // value.
    quint32 volumeScale = 100;
    quint32 streamVolume = 100;
    quint32 musicVolume = 100;
    // One counter serves channel, sync and effect handles, so no two handles of any kind are
    // equal. It starts at 1 because 0 means no handle.
    quint32 nextHandle = 1;
    std::map<HCHANNEL, std::shared_ptr<AudioChannel>> channels;
    // The owning channel of each effect handle, so the AUD_FX functions can reach a filter from
    // the effect handle alone.
    std::map<HFX, HCHANNEL> effects;
    // Interleaved float stereo mix, reused by render for every block.
    std::vector<float> mix;
    std::unique_ptr<AudioOutput> output;
    OUTPUTPROC outputNotify = nullptr;
    void* outputNotifyUser = nullptr;
};

// The highest sample magnitude sent to the output since it was last read; written by the output thread
// once a block, so reading it costs the mix nothing but a pass over the block.
std::atomic<int> outputPeak { 0 };

// A function-local static is constructed on first use, and the language makes that first
// construction thread-safe.
Library& lib()
{
    static Library library;
    return library;
}

// Kept per thread, so AUD_ErrorGetCode reports the last call made on the caller's own thread.
thread_local int lastError = AUD_OK;

// Sets the error code and passes the result through, so callers can write return fail(code,
// value).
template <typename T> T fail(int code, T result)
{
    lastError = code;
    return result;
}

template <typename T> T ok(T result)
{
    lastError = AUD_OK;
    return result;
}

// The channel of a handle, with the library lock held by the caller.
AudioChannel* channelOf(HCHANNEL handle)
{
    auto& l = lib();
    const auto it = l.channels.find(handle);
    return it == l.channels.end() ? nullptr : it->second.get();
}

// Output callback that fills frames interleaved stereo 16-bit frames. It returns false when it
// wrote only silence because no channel was playing, and true when it mixed.
bool render(qint16* out, int frames)
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    // The output asks for samples until it rests, also in the months the console stands idle: silence
    // costs no mixing.
    if (std::none_of(l.channels.cbegin(), l.channels.cend(), [](const auto& c) { return c.second->isPlaying(); })) {
        // Writes zeros straight into out, leaving the mix buffer and outputPeak untouched.
        std::fill_n(out, 2 * size_t(frames), qint16(0));
        return false;
    }
    // Zeroes the mix so each channel can add its samples into it.
    l.mix.assign(2 * size_t(frames), 0.0f);
    // Each gain is a volume divided by the full scale. For example, streamVolume 50 with
    // volumeScale 100 gives 0.5. The max with 1 keeps the divisor non-zero. The min caps the gain
    // at 1, because lowering the scale later does not re-clamp volumes that were stored earlier.
    const float scale = float(std::max<quint32>(l.volumeScale, 1));
    const float streamGain = std::min(1.0f, float(l.streamVolume) / scale);
    const float musicGain = std::min(1.0f, float(l.musicVolume) / scale);
    // Music channels take the music gain; every other kind takes the stream gain.
    for (auto& [handle, channel] : l.channels)
        channel->render(l.mix.data(), frames, channel->kind() == AudioChannel::Kind::Music ? musicGain : streamGain);
    samplemath::toPcm16(l.mix.data(), out, l.mix.size());
    // Raises outputPeak to this block's peak. A failed exchange reloads seen, and the loop ends as
    // soon as the stored value is no longer smaller. This also copes with AUD_OutputPeak resetting
    // the value to 0 on another thread.
    const int peak = samplemath::peak16(out, l.mix.size());
    int seen = outputPeak.load(std::memory_order_relaxed);
    while (peak > seen && !outputPeak.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) { }
    return true;
}

// Copies the callback under the lock and calls it after releasing the lock. The callback can then
// call AUD_ functions without deadlocking on the non-recursive mutex.
void outputChanged()
{
    OUTPUTPROC proc;
    void* user;
    {
        std::lock_guard lock(lib().lock);
        proc = lib().outputNotify;
        user = lib().outputNotifyUser;
    }
    if (proc)
        proc(user);
}

// Reserves a handle under the lock, opens the source without the lock, then publishes the channel.
// A handle taken by a failed open is not reused.
HCHANNEL createChannel(AudioChannel::Kind kind, const QString& name, quint32 flags)
{
    auto& l = lib();
    HCHANNEL handle;
    int rate;
    {
        std::lock_guard lock(l.lock);
        if (!l.initialised)
            return fail(AUD_ERROR_INIT, 0u);
        handle = l.nextHandle++;
        rate = l.rate;
    }
    // Opening may wait for a server: done without the lock, so the output keeps playing meanwhile.
    auto channel = std::make_shared<AudioChannel>(handle, kind, rate);
    const int result = channel->open(name, flags);
    if (result != AUD_OK)
        return fail(result, 0u);
    std::lock_guard lock(l.lock);
    // If AUD_Free ran during open, the new channel is dropped here instead of being published.
    if (!l.initialised)
        return fail(AUD_ERROR_INIT, 0u);
    l.channels.emplace(handle, std::move(channel));
    return ok(handle);
}

// The music flag must match the channel's kind, so AUD_StreamFree refuses a music handle and
// AUD_MusicFree refuses a stream handle.
bool freeChannel(HCHANNEL handle, bool music)
{
    auto& l = lib();
    std::shared_ptr<AudioChannel> channel;
    {
        std::lock_guard lock(l.lock);
        const auto it = l.channels.find(handle);
        if (it == l.channels.end() || (it->second->kind() == AudioChannel::Kind::Music) != music)
            return fail(AUD_ERROR_HANDLE, false);
        // Removing the channel from the map under the lock stops the output from mixing it. Its
        // threads are joined only after the lock is released.
        channel = std::move(it->second);
        l.channels.erase(it);
        // Drops this channel's effect handles, so filterOf no longer finds them.
        std::erase_if(l.effects, [handle](const auto& fx) { return fx.second == handle; });
    }
    channel->shutdown(); // no callback of it runs after this
    return ok(true);
}

} // namespace

quint32 AUD_GetVersion()
{
    return 2;
}

bool AUD_SetConfig(quint32 option, quint32 value)
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    switch (option) {
    case AUD_CONFIG_VOLSCALE:
        if (value == 0)
            return fail(AUD_ERROR_ILLPARAM, false);
        l.volumeScale = value;
        break;
    case AUD_CONFIG_GVOL_STREAM:
        // Volumes are clamped to the current scale; for example, 150 with scale 100 stores 100.
        l.streamVolume = std::min(value, l.volumeScale);
        break;
    case AUD_CONFIG_GVOL_MUSIC:
        l.musicVolume = std::min(value, l.volumeScale);
        break;
    default:
        return fail(AUD_ERROR_ILLTYPE, false);
    }
    return ok(true);
}

bool AUD_Init(int device, quint32 freq)
{
    auto& l = lib();
    {
        std::lock_guard lock(l.lock);
        if (l.initialised)
            return fail(AUD_ERROR_ALREADY, false);
        // Only device 1 is accepted.
        if (device != 1)
            return fail(AUD_ERROR_DEVICE, false);
        if (freq < 8000 || freq > 192000)
            return fail(AUD_ERROR_ILLPARAM, false);
        // The rate is stored now, but initialised is set only after the output has started.
        // Channel creation keeps failing until then.
        l.rate = int(freq);
    }
    // FFmpeg logging and network setup run without the lock.
    av_log_set_level(AV_LOG_ERROR);
    avformat_network_init();
    // From here on, render and outputChanged are called on the output's thread.
    auto output = AudioOutput::start(int(freq), &render, &outputChanged);
    if (!output)
        return fail(AUD_ERROR_DEVICE, false);
    std::lock_guard lock(l.lock);
    l.output = std::move(output);
    l.initialised = true;
    return ok(true);
}

bool AUD_Free()
{
    auto& l = lib();
    std::map<HCHANNEL, std::shared_ptr<AudioChannel>> channels;
    std::unique_ptr<AudioOutput> output;
    {
        std::lock_guard lock(l.lock);
        if (!l.initialised)
            return fail(AUD_ERROR_INIT, false);
        // Clearing initialised first makes any createChannel still in its open step discard its
        // channel.
        l.initialised = false;
        channels.swap(l.channels);
        l.effects.clear();
        output = std::move(l.output);
    }
    // The output is destroyed first and the channels are shut down after it, all without the lock.
    output.reset();
    for (auto& [handle, channel] : channels)
        channel->shutdown();
    channels.clear();
    // Pairs with the avformat_network_init call in AUD_Init.
    avformat_network_deinit();
    return ok(true);
}

bool AUD_GetInfo(AUD_INFO* info)
{
    // size must equal sizeof(AUD_INFO), or the call is refused.
    if (!info || info->size != sizeof(AUD_INFO))
        return fail(AUD_ERROR_ILLPARAM, false);
    auto& l = lib();
    std::lock_guard lock(l.lock);
    if (!l.initialised)
        return fail(AUD_ERROR_INIT, false);
    // 9 meets the "8 or more" rule that marks AUD_FX_PARAMEQ as available.
    info->effectsVersion = 9;
    info->freq = quint32(l.rate);
    info->latency = l.output->latencyMs();
    return ok(true);
}

bool AUD_OutputPresent()
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    if (!l.initialised)
        return fail(AUD_ERROR_INIT, false);
    return ok(l.output->devicePresent());
}

QString AUD_OutputDevice()
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    if (!l.initialised)
        return fail(AUD_ERROR_INIT, QString());
    return ok(l.output->deviceInUse());
}

bool AUD_SetOutputDevice(const QString& description)
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    if (!l.initialised)
        return fail(AUD_ERROR_INIT, false);
    l.output->chooseDevice(description);
    return ok(true);
}

float AUD_OutputPeak()
{
    // Reads and resets the peak in one atomic step, with no lock and no initialisation check.
    // Dividing by 32768 maps a 16-bit magnitude onto 0..1; for example, 16384 gives 0.5.
    return float(outputPeak.exchange(0, std::memory_order_relaxed)) / 32768.0f;
}

// Allowed before AUD_Init; outputChanged reads these fields under the same lock.
void AUD_SetOutputNotify(OUTPUTPROC proc, void* user)
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    l.outputNotify = proc;
    l.outputNotifyUser = user;
}

int AUD_ErrorGetCode()
{
    return lastError;
}

HSTREAM AUD_StreamCreateFile(const QString& file)
{
    return createChannel(AudioChannel::Kind::Stream, file, 0);
}

bool AUD_WMA_Available()
{
    // True only when FFmpeg provides the ASF demuxer and both WMA decoders.
    return av_find_input_format("asf") && avcodec_find_decoder(AV_CODEC_ID_WMAV2)
        && avcodec_find_decoder(AV_CODEC_ID_WMAV1);
}

HSTREAM AUD_WMA_StreamCreateFile(const QString& fileOrUrl)
{
    if (!AUD_WMA_Available())
        return fail(AUD_ERROR_NOTAVAIL, 0u);
    return createChannel(AudioChannel::Kind::WmaStream, fileOrUrl, 0);
}

HMUSIC AUD_MusicLoad(const QString& file, quint32 flags)
{
    return createChannel(AudioChannel::Kind::Music, file, flags);
}

HSTREAM AUD_StreamCreateURL(const QString& url, quint32 flags)
{
    return createChannel(AudioChannel::Kind::Url, url, flags);
}

bool AUD_ChannelGetInfo(HCHANNEL handle, AUD_CHANNELINFO* info)
{
    std::lock_guard lock(lib().lock);
    const AudioChannel* channel = channelOf(handle);
    if (!channel || !info)
        return fail(AUD_ERROR_HANDLE, false);
    info->freq = quint32(channel->sourceRate());
    info->chans = quint32(channel->sourceChannels());
    info->flags = 0; // always mixed as 16-bit or better
    return ok(true);
}

namespace {
// After play, wake lets a resting output start asking for samples again.
bool playChannel(HCHANNEL handle, bool music)
{
    std::lock_guard lock(lib().lock);
    AudioChannel* channel = channelOf(handle);
    if (!channel || (channel->kind() == AudioChannel::Kind::Music) != music)
        return fail(AUD_ERROR_HANDLE, false);
    channel->play();
    lib().output->wake();
    return ok(true);
}
} // namespace

bool AUD_StreamPlay(HSTREAM handle)
{
    return playChannel(handle, false);
}

bool AUD_MusicPlay(HMUSIC handle)
{
    return playChannel(handle, true);
}

bool AUD_ChannelPause(HCHANNEL handle)
{
    std::lock_guard lock(lib().lock);
    AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, false);
    // Only a playing or stalled channel can be paused; any other state gives AUD_ERROR_NOTAVAIL.
    if (channel->activity() != AUD_ACTIVE_PLAYING && channel->activity() != AUD_ACTIVE_STALLED)
        return fail(AUD_ERROR_NOTAVAIL, false);
    channel->pause();
    return ok(true);
}

bool AUD_ChannelResume(HCHANNEL handle)
{
    std::lock_guard lock(lib().lock);
    AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, false);
    // Only a paused channel can be resumed.
    if (channel->activity() != AUD_ACTIVE_PAUSED)
        return fail(AUD_ERROR_NOTAVAIL, false);
    channel->play();
    lib().output->wake();
    return ok(true);
}

bool AUD_ChannelStop(HCHANNEL handle)
{
    std::lock_guard lock(lib().lock);
    AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, false);
    channel->stop();
    return ok(true);
}

bool AUD_StreamFree(HSTREAM handle)
{
    return freeChannel(handle, false);
}

bool AUD_MusicFree(HMUSIC handle)
{
    return freeChannel(handle, true);
}

HSYNC AUD_ChannelSetSync(HCHANNEL handle, quint32 type, SYNCPROC proc, void* user)
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, 0u);
    // Accepts only the three listed sync types and a non-null proc. Sync ids come from the shared
    // handle counter.
    if (!proc || (type != AUD_SYNC_END && type != AUD_SYNC_META && type != AUD_SYNC_DOWNLOAD))
        return fail(AUD_ERROR_ILLTYPE, 0u);
    return ok(channel->addSync(l.nextHandle++, type, proc, user));
}

qint64 AUD_StreamGetLength(HSTREAM handle)
{
    std::lock_guard lock(lib().lock);
    const AudioChannel* channel = channelOf(handle);
    // Music handles are refused here; AUD_MusicGetLength serves them.
    if (!channel || channel->kind() == AudioChannel::Kind::Music)
        return fail(AUD_ERROR_HANDLE, qint64(-1));
    const qint64 length = channel->lengthBytes();
    // An unknown length, which is negative, is returned unchanged with AUD_ERROR_NOTAVAIL set.
    return length < 0 ? fail(AUD_ERROR_NOTAVAIL, length) : ok(length);
}

qint64 AUD_MusicGetLength(HMUSIC handle, bool playLength)
{
    std::lock_guard lock(lib().lock);
    const AudioChannel* channel = channelOf(handle);
    if (!channel || channel->kind() != AudioChannel::Kind::Music)
        return fail(AUD_ERROR_HANDLE, qint64(-1));
    // Only the play length in bytes is kept; the pattern count of a module is not.
    const qint64 length = playLength ? channel->lengthBytes() : -1;
    // With playLength false, the result is always -1 with AUD_ERROR_NOTAVAIL.
    return length < 0 ? fail(AUD_ERROR_NOTAVAIL, length) : ok(length);
}

qint64 AUD_ChannelGetPosition(HCHANNEL handle)
{
    std::lock_guard lock(lib().lock);
    const AudioChannel* channel = channelOf(handle);
    return channel ? ok(channel->positionBytes()) : fail(AUD_ERROR_HANDLE, qint64(-1));
}

float AUD_ChannelBytes2Seconds(HCHANNEL handle, qint64 bytes)
{
    std::lock_guard lock(lib().lock);
    const AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, -1.0f);
    if (bytes < 0)
        return fail(AUD_ERROR_ILLPARAM, -1.0f);
    const qint64 frames = bytes / channel->bytesPerFrame(); // a part of a sample frame does not count
    // For example, at 44100 Hz stereo bytesPerFrame is 4, so 176400 bytes make 44100 frames, which
    // is 1.0 s.
    return ok(float(double(frames) / channel->sourceRate()));
}

qint64 AUD_ChannelSeconds2Bytes(HCHANNEL handle, float seconds)
{
    std::lock_guard lock(lib().lock);
    const AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, qint64(-1));
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(seconds >= 0))
        return fail(AUD_ERROR_ILLPARAM, qint64(-1));
    // Rounds to whole frames; for example, 0.5 s at 44100 Hz stereo is 22050 frames times 4, which
    // is 88200 bytes.
    return ok(qint64(std::llround(double(seconds) * channel->sourceRate())) * channel->bytesPerFrame());
}

bool AUD_ChannelSetPosition(HCHANNEL handle, qint64 bytes)
{
    std::lock_guard lock(lib().lock);
    AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, false);
    return channel->seek(bytes) ? ok(true) : fail(AUD_ERROR_POSITION, false);
}

quint32 AUD_ChannelIsActive(HCHANNEL handle)
{
    std::lock_guard lock(lib().lock);
    const AudioChannel* channel = channelOf(handle);
    // An unknown handle reads as stopped, with AUD_ERROR_HANDLE set.
    return channel ? ok(channel->activity()) : fail(AUD_ERROR_HANDLE, quint32(AUD_ACTIVE_STOPPED));
}

qint32 AUD_ChannelGetData(HCHANNEL handle, float* buffer, quint32 length)
{
    std::lock_guard lock(lib().lock);
    const AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, -1);
    // Only the 512-point FFT request is served. It writes 256 floats, so the call returns 1024
    // bytes.
    if (length != AUD_DATA_FFT512 || !buffer)
        return fail(AUD_ERROR_ILLPARAM, -1);
    channel->spectrum(buffer);
    return ok(qint32(256 * sizeof(float)));
}

HFX AUD_ChannelSetFX(HCHANNEL handle, quint32 type)
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, 0u);
    if (type != AUD_FX_PARAMEQ)
        return fail(AUD_ERROR_ILLTYPE, 0u);
    // The effect handle comes from the shared counter, and its owner is recorded for the AUD_FX
    // lookups.
    const HFX fx = channel->addEffect(l.nextHandle++);
    l.effects.emplace(fx, handle);
    return ok(fx);
}

bool AUD_ChannelRemoveFX(HCHANNEL handle, HFX fx)
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, false);
    if (!channel->removeEffect(fx))
        return fail(AUD_ERROR_HANDLE, false);
    // The map entry is erased only after the channel has accepted the removal.
    l.effects.erase(fx);
    return ok(true);
}

namespace {
// Two-step lookup: from effect handle to channel handle, then from channel to filter. It returns
// null if either step fails, and the caller holds the lock.
PeakingFilter* filterOf(HFX fx)
{
    auto& l = lib();
    const auto it = l.effects.find(fx);
    AudioChannel* channel = it == l.effects.end() ? nullptr : channelOf(it->second);
    return channel ? channel->effect(fx) : nullptr;
}
} // namespace

bool AUD_FXSetParameters(HFX fx, const AUD_PARAMEQ* params)
{
    auto& l = lib();
    std::lock_guard lock(l.lock);
    PeakingFilter* filter = filterOf(fx);
    if (!filter)
        return fail(AUD_ERROR_HANDLE, false);
    // The same ranges as the classic DirectX parametric equaliser; the centre stays below a third of the
    // output rate, where the filter is still well-shaped.
    if (!params || !(params->fCenter >= 80 && params->fCenter <= std::min(16000.0f, l.rate / 3.0f))
        || !(params->fBandwidth >= 1 && params->fBandwidth <= 36) || !(params->fGain >= -15 && params->fGain <= 15))
        return fail(AUD_ERROR_ILLPARAM, false);
    // The coefficients use the output rate. At 44100 Hz the accepted centre is up to min(16000,
    // 14700), which is 14700 Hz.
    filter->setParameters(params->fCenter, params->fBandwidth, params->fGain, float(l.rate));
    return ok(true);
}

bool AUD_FXGetParameters(HFX fx, AUD_PARAMEQ* params)
{
    std::lock_guard lock(lib().lock);
    const PeakingFilter* filter = filterOf(fx);
    if (!filter || !params)
        return fail(AUD_ERROR_HANDLE, false);
    params->fCenter = filter->centre();
    params->fBandwidth = filter->bandwidth();
    params->fGain = filter->gain();
    return ok(true);
}

QByteArray AUD_StreamGetTags(HSTREAM handle, quint32 type)
{
    // Tags may be read from the file: that is done without the lock, which the output needs to mix.
    std::shared_ptr<AudioChannel> channel;
    {
        std::lock_guard lock(lib().lock);
        const auto it = lib().channels.find(handle);
        if (it == lib().channels.end())
            return fail(AUD_ERROR_HANDLE, QByteArray());
        // Copying the shared_ptr keeps the channel alive even if AUD_StreamFree runs while its
        // tags are being read.
        channel = it->second;
    }
    const QByteArray tags = channel->tags(type);
    // Only a null array counts as "no such tags"; an empty but non-null one is a success.
    return tags.isNull() ? fail(AUD_ERROR_NOTAVAIL, tags) : ok(tags);
}

qint64 AUD_StreamGetFilePosition(HSTREAM handle, quint32 mode)
{
    std::lock_guard lock(lib().lock);
    const AudioChannel* channel = channelOf(handle);
    if (!channel)
        return fail(AUD_ERROR_HANDLE, qint64(-1));
    // Only AUD_FILEPOS_END, meaning the file's length, is supported.
    if (mode != AUD_FILEPOS_END)
        return fail(AUD_ERROR_ILLTYPE, qint64(-1));
    const qint64 length = channel->fileLength();
    // A negative length means unknown; it is returned with AUD_ERROR_NOTAVAIL set.
    return length < 0 ? fail(AUD_ERROR_NOTAVAIL, length) : ok(length);
}
