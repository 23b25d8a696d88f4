/*
 * Converts the mixer's 16-bit stereo into a device's rate, channel layout and sample type with a
 * libswresample context that the converter owns and frees on destruction. create sets up and
 * initialises the context. read then pulls blocks from the caller's render callback on demand,
 * converts each one and keeps any surplus bytes in m_converted for the next call.
 */
#include "DeviceFormatConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cstring>
#include <algorithm>
#include <vector>

namespace {
// The mix is rendered in blocks of this many frames (23 ms at 44.1 kHz).
constexpr int kBlockFrames = 1024;

// Maps the console's sample types to FFmpeg's interleaved formats; a value not listed gives
// AV_SAMPLE_FMT_NONE.
AVSampleFormat sampleFormat(DeviceFormatConverter::SampleType type)
{
    switch (type) {
    case DeviceFormatConverter::SampleType::UInt8:
        return AV_SAMPLE_FMT_U8;
    case DeviceFormatConverter::SampleType::Int16:
        return AV_SAMPLE_FMT_S16;
    case DeviceFormatConverter::SampleType::Int32:
        return AV_SAMPLE_FMT_S32;
    case DeviceFormatConverter::SampleType::Float:
        return AV_SAMPLE_FMT_FLT;
    }
    return AV_SAMPLE_FMT_NONE;
}
} // namespace

int DeviceFormatConverter::Format::bytesPerFrame() const
{
    return channels * av_get_bytes_per_sample(sampleFormat(type));
}

std::unique_ptr<DeviceFormatConverter> DeviceFormatConverter::create(int mixRate, const Format& device)
{
    if (mixRate <= 0 || device.rate <= 0 || device.channels <= 0)
        return nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout out;
    // Uses FFmpeg's default layout for the device's channel count; the layout is uninitialised
    // once the options have taken it.
    av_channel_layout_default(&out, device.channels);
    SwrContext* context = nullptr;
    const int made = swr_alloc_set_opts2(
        &context, &out, sampleFormat(device.type), device.rate, &stereo, AV_SAMPLE_FMT_S16, mixRate, 0, nullptr);
    av_channel_layout_uninit(&out);
    if (made < 0 || swr_init(context) < 0) {
        swr_free(&context);
        return nullptr;
    }
    return std::unique_ptr<DeviceFormatConverter>(new DeviceFormatConverter(context, device));
}

DeviceFormatConverter::DeviceFormatConverter(SwrContext* context, const Format& device)
    : m_context(context)
    , m_device(device)
{
}

DeviceFormatConverter::~DeviceFormatConverter()
{
    swr_free(&m_context);
}

qint64 DeviceFormatConverter::read(char* data, qint64 maxSize, const Render& render)
{
    const int frameBytes = m_device.bytesPerFrame();
    // Rounds down to whole frames: with 4-byte stereo frames, a maxSize of 1023 asks for 1020
    // bytes.
    const qint64 wanted = maxSize / frameBytes * frameBytes;
    std::vector<qint16> mix(size_t(kBlockFrames) * 2);
    QByteArray block;
    while (m_converted.size() < wanted) {
        // This is the upper bound of output frames that one block of 1024 input frames can yield,
        // counting what the resampler still holds.
        const int room = swr_get_out_samples(m_context, kBlockFrames);
        if (room <= 0)
            break;
        block.resize(qsizetype(room) * frameBytes);
        render(mix.data(), kBlockFrames);
        const auto* in = reinterpret_cast<const uint8_t*>(mix.data());
        auto* out = reinterpret_cast<uint8_t*>(block.data());
        const int frames = swr_convert(m_context, &out, room, &in, kBlockFrames);
        if (frames < 0)
            break;
        m_converted.append(block.constData(), qsizetype(frames) * frameBytes);
    }
    // This can be less than wanted when the resampler stops yielding; converted bytes beyond
    // wanted stay queued.
    const qint64 given = std::min<qint64>(wanted, m_converted.size());
    std::memcpy(data, m_converted.constData(), size_t(given));
    m_converted.remove(0, given);
    return given;
}
