// The equaliser band, the spectrum analysis and the spectrum bands, on samples made here.
#include "AudioFixtures.h"
#include "PeakingFilter.h"
#include "SpectrumAnalyzer.h"
#include "AudioPlayer.h"
#include "WavFileWriter.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// Sample rate of every synthetic signal and filter setup here; measuredGainDb also uses it as a
// frame count, so its signals last one second.
constexpr int Rate = 44100;

// Builds interleaved stereo with the same value in both channels, so frame i sits at indices 2i
// and 2i+1 and the vector holds 2 × frames floats.
std::vector<float> stereoSine(double frequency, double amplitude, int frames)
{
    std::vector<float> s(2 * size_t(frames));
    for (int i = 0; i < frames; ++i)
        s[2 * size_t(i)] = s[2 * size_t(i) + 1]
            = float(amplitude * std::sin(2 * std::numbers::pi * frequency * i / Rate));
    return s;
}

// Gain in dB of the filter for a sine, measured on the left channel after the filter has settled.
double measuredGainDb(PeakingFilter& filter, double frequency)
{
    // Clears the filter's history so that an earlier measurement with the same filter cannot
    // colour this one.
    filter.reset();
    // Amplitude 0.1 leaves headroom: a 15 dB boost gives about 0.1 × 5.62 = 0.56, still below full
    // scale.
    std::vector<float> s = stereoSine(frequency, 0.1, Rate);
    filter.process(s.data(), Rate);
    std::vector<float> left;
    // Keeps only frames 22050 to 44099 of the left channel, after the filter's start-up transient
    // has died away.
    for (int i = Rate / 2; i < Rate; ++i)
        left.push_back(s[2 * size_t(i)]);
    // Output amplitude over input amplitude in dB: a measured 0.398 gives 20 × log10(3.98) ≈ 12
    // dB.
    return 20 * std::log10(fixtures::toneAmplitude(left, frequency, Rate) / 0.1);
}

struct BandCase
{
    float centre;
    float bandwidth;
    float gain;
};

class PeakingFilterBands : public testing::TestWithParam<BandCase>
{
};

TEST_P(PeakingFilterBands, GainAtCentreAndNoneFarAway)
{
    const BandCase c = GetParam();
    PeakingFilter filter;
    filter.setParameters(c.centre, c.bandwidth, c.gain, Rate);
    EXPECT_NEAR(measuredGainDb(filter, c.centre), c.gain, 0.2);
    // Three octaves below the centre the band has no say.
    EXPECT_NEAR(measuredGainDb(filter, c.centre / 8), 0, 0.5);
}

// The engine's ten bands at the ends of the gain range.
INSTANTIATE_TEST_SUITE_P(EngineBands, PeakingFilterBands,
    testing::Values(BandCase { 80, 4, 12 }, BandCase { 170, 4, -15 }, BandCase { 310, 4, 15 }, BandCase { 600, 4, -6 },
        BandCase { 1000, 5, 12 }, BandCase { 3000, 6, -15 }, BandCase { 6000, 5, 15 }, BandCase { 10000, 4, 9 },
        BandCase { 12000, 3, -12 }, BandCase { 14000, 3, 15 }));

TEST(PeakingFilter, FlatBandLeavesSamplesUntouched)
{
    PeakingFilter filter;
    filter.setParameters(1000, 5, 6, Rate);
    // Going back to 0 dB after a boost must give samples exactly equal to the input, not merely
    // close, as EXPECT_EQ compares them bit for bit.
    filter.setParameters(1000, 5, 0, Rate);
    std::vector<float> s = stereoSine(1000, 0.7, 4096);
    const std::vector<float> original = s;
    filter.process(s.data(), 4096);
    EXPECT_EQ(s, original);
}

TEST(PeakingFilter, ChannelsAreFilteredApart)
{
    PeakingFilter filter;
    filter.setParameters(1000, 5, 12, Rate);
    std::vector<float> s = stereoSine(1000, 0.1, 8192);
    // Only the left channel carries the tone, so any non-zero right sample would mean the channels
    // share filter state.
    for (size_t i = 0; i < 8192; ++i)
        s[2 * i + 1] = 0; // right channel silent
    filter.process(s.data(), 8192);
    for (size_t i = 0; i < 8192; ++i)
        ASSERT_EQ(s[2 * i + 1], 0.0f);
}

TEST(SpectrumAnalyzer, FullScaleSineOnABinReadsOne)
{
    SpectrumAnalyzer analyzer;
    // A sine with exactly `bin` whole cycles in 512 samples falls on that bin alone, and a
    // full-scale one must read 1.
    for (int bin : { 1, 12, 100, 180, 255 }) {
        std::vector<float> mono(512);
        for (int i = 0; i < 512; ++i)
            mono[size_t(i)] = float(std::sin(2 * std::numbers::pi * bin * i / 512.0));
        std::array<float, 256> out {};
        analyzer.magnitudes(mono.data(), out.data());
        EXPECT_NEAR(out[size_t(bin)], 1.0, 0.01) << "bin " << bin;
        for (int k = 0; k < 256; ++k) {
            // The bins next to the tone are left out of the leak check.
            if (std::abs(k - bin) > 1) {
                EXPECT_LT(out[size_t(k)], 1e-3) << "bin " << bin << " leaks into " << k;
            }
        }
    }
}

TEST(SpectrumAnalyzer, SilenceReadsZero)
{
    SpectrumAnalyzer analyzer;
    std::vector<float> mono(512, 0.0f);
    std::array<float, 256> out;
    // Filled with ones so that an all-zero result shows the analyser wrote every entry.
    out.fill(1);
    analyzer.magnitudes(mono.data(), out.data());
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST(SpectrumBands, LevelIsScaledPeakOfTheBandsBins)
{
    std::array<float, 256> m {};
    m[0] = 1.0f; // bin 0 is not used
    m[1] = 0.5f; // band 0 alone
    m[2] = 0.25f; // band 1
    m[7] = 0.1f; // band 4 covers bins 7..12
    m[12] = 0.3f;
    m[180] = 0.5f; // band 24 covers bins 157..180
    m[181] = 1.0f; // above every band
    // Starts at zero because foldBands works from the levels it is given, as the decay test shows.
    TBandOut levels {};
    AudioPlayer::foldBands(m.data(), levels);
    EXPECT_EQ(levels[0], 40); // 0.5 × 80
    EXPECT_EQ(levels[1], 23); // 1.15 × 0.25 × 80 = 23
    EXPECT_EQ(levels[4], 38); // 1.6 × 0.3 × 80 = 38.4
    EXPECT_EQ(levels[24], 184); // 4.6 × 0.5 × 80
    EXPECT_EQ(levels[2] + levels[3] + levels[5], 0);
}

TEST(SpectrumBands, FallingLevelDecaysByTwoPerFrame)
{
    std::array<float, 256> m {};
    // 0.0625 × 80 = 5.
    m[1] = 0.0625f; // band 0: 5
    TBandOut levels {};
    AudioPlayer::foldBands(m.data(), levels);
    ASSERT_EQ(levels[0], 5);
    m.fill(0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        AudioPlayer::foldBands(m.data(), levels);
        seen.push_back(levels[0]);
    }
    // Each silent call lowers the level by 2 and stops at zero: 5, 3, 1, then 0 rather than −1.
    EXPECT_EQ(seen, (std::vector<int> { 3, 1, 0, 0 }));
    // A new level between the old one and the old one minus 2 is kept as it comes.
    levels[0] = 10;
    // With the old level at 10, the new level of 9 is within 2 of it, so it is kept as 9 instead
    // of decaying to 8.
    m[1] = 9.0f / 80;
    AudioPlayer::foldBands(m.data(), levels);
    EXPECT_EQ(levels[0], 9);
}

struct MetaCase
{
    QByteArray meta;
    bool scan;
    QString title;
};

class StreamTitles : public testing::TestWithParam<MetaCase>
{
};

TEST_P(StreamTitles, FromMetadata)
{
    EXPECT_EQ(AudioPlayer::titleFromMeta(GetParam().meta, GetParam().scan), GetParam().title);
}

// The chained metadata is given an explicit length of 24 so that its embedded NULs survive; only
// with scan set is a title found in it.
INSTANTIATE_TEST_SUITE_P(Meta, StreamTitles,
    testing::Values(MetaCase { "StreamTitle='Artist - Song';StreamUrl='';", false, "Artist - Song" },
        MetaCase { "StreamTitle='No semicolon'", false, "No semicolon" }, MetaCase { "StreamTitle='';", false, "" },
        MetaCase { "StreamTitle='\xb9\xe3\xb2\xa5';", false, QStringLiteral("广播") }, // GBK
        MetaCase { "StreamTitle='\xe5\xb9\xbf\xe6\x92\xad';", false, QStringLiteral("广播") }, // UTF-8
        MetaCase { QByteArray("ARTIST=x\0title=Chained\0\0", 24), true, "Chained" },
        MetaCase { QByteArray("ARTIST=x\0title=Chained\0\0", 24), false, "" }, MetaCase { "nothing here", true, "" }));

TEST(WavFileWriter, FileIsValidWhileItGrowsAndAfterClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.wav");
    WavFileWriter writer;
    ASSERT_TRUE(writer.open(path, Rate));
    // One hundred stereo frames of value 1000, which is 400 bytes per write.
    std::vector<qint16> block(2 * 100, 1000);
    writer.write(block.data(), 100);
    fixtures::Pcm pcm;
    // The file is read back before close, so the header must already match the data written so
    // far.
    ASSERT_TRUE(fixtures::readWav(path, pcm));
    EXPECT_EQ(pcm.rate, Rate);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.frames(), 100u);
    writer.write(block.data(), 100);
    writer.close();
    ASSERT_TRUE(fixtures::readWav(path, pcm));
    EXPECT_EQ(pcm.frames(), 200u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A 44-byte header plus 200 frames × 2 channels × 2 bytes.
    EXPECT_EQ(file.size(), 44 + 800);
    const QByteArray head = file.read(8);
    // The RIFF size at offset 4 counts everything after its first 8 bytes: 36 + 800.
    EXPECT_EQ(qFromLittleEndian<quint32>(head.constData() + 4), 36u + 800u);
}

} // namespace
