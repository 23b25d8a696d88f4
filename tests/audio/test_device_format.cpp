// The mix converted to devices' own formats: the tone keeps its pitch and level whatever the rate, the
// sample type and the number of channels, read in pieces of any size.
#include "DeviceFormatConverter.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {
using Type = DeviceFormatConverter::SampleType;
constexpr int kMixRate = 44100;
constexpr double kToneHz = 1000;
constexpr double kAmplitude = 0.5;

// A sample of the first channel as a fraction of full scale.
double sampleAt(const QByteArray& bytes, const DeviceFormatConverter::Format& format, qsizetype frame)
{
    const char* at = bytes.constData() + frame * format.bytesPerFrame();
    switch (format.type) {
    case Type::UInt8:
        return (uchar(*at) - 128) / 128.0;
    case Type::Int16:
        return qFromLittleEndian<qint16>(at) / 32768.0;
    case Type::Int32:
        return qFromLittleEndian<qint32>(at) / 2147483648.0;
    case Type::Float: {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    }
    return 0;
}

struct Case
{
    const char* what;
    DeviceFormatConverter::Format format;
};

class DeviceFormat : public ::testing::TestWithParam<Case>
{
};
} // namespace

TEST_P(DeviceFormat, KeepsPitchAndLevel)
{
    const DeviceFormatConverter::Format format = GetParam().format;
    std::unique_ptr<DeviceFormatConverter> converter = DeviceFormatConverter::create(kMixRate, format);
    ASSERT_TRUE(converter);
    qint64 rendered = 0;
    const auto tone = [&rendered](qint16* stereo, int frames) {
        for (int i = 0; i < frames; ++i, ++rendered) {
            const double t = double(rendered) / kMixRate;
            const auto sample = qint16(std::lround(kAmplitude * 32767 * std::sin(2 * std::numbers::pi * kToneHz * t)));
            stereo[2 * i] = stereo[2 * i + 1] = sample;
        }
    };
    // One second of the device's frames, asked for in pieces that are not whole frames.
    QByteArray bytes;
    const qint64 wanted = qint64(format.rate) * format.bytesPerFrame();
    for (qint64 piece = 7; bytes.size() + format.bytesPerFrame() <= wanted; piece = piece * 3 + 7) {
        QByteArray chunk(qMin<qint64>(piece, wanted - bytes.size()), Qt::Uninitialized);
        const qint64 got = converter->read(chunk.data(), chunk.size(), tone);
        ASSERT_EQ(got, chunk.size() / format.bytesPerFrame() * format.bytesPerFrame());
        bytes.append(chunk.constData(), got);
    }
    // After the resampler's first few milliseconds: the tone's crossings and peak.
    int crossings = 0;
    double peak = 0;
    const qsizetype frames = bytes.size() / format.bytesPerFrame();
    const qsizetype first = format.rate / 20;
    for (qsizetype f = first + 1; f < frames; ++f) {
        const double before = sampleAt(bytes, format, f - 1);
        const double now = sampleAt(bytes, format, f);
        crossings += (before < 0) != (now < 0);
        peak = std::max(peak, std::abs(now));
    }
    const double seconds = double(frames - first) / format.rate;
    EXPECT_NEAR(crossings / 2.0 / seconds, kToneHz, 5) << GetParam().what;
    EXPECT_NEAR(peak, kAmplitude, 0.03) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Formats, DeviceFormat,
    ::testing::Values(Case { "48 kHz float stereo (Windows' usual mix)", { 48000, 2, Type::Float } },
        Case { "44.1 kHz float stereo", { 44100, 2, Type::Float } },
        Case { "96 kHz 32-bit, six channels", { 96000, 6, Type::Int32 } },
        Case { "22.05 kHz 16-bit mono", { 22050, 1, Type::Int16 } },
        Case { "44.1 kHz 8-bit stereo", { 44100, 2, Type::UInt8 } }));

TEST(DeviceFormatConverter, RefusesAFormatWithoutRateOrChannels)
{
    EXPECT_FALSE(DeviceFormatConverter::create(kMixRate, { 0, 2, Type::Float }));
    EXPECT_FALSE(DeviceFormatConverter::create(kMixRate, { 48000, 0, Type::Float }));
}
