// Decoding every file type the engine plays, to 44.1 kHz stereo, and seeking to an exact sample.
#include "AudioFixtures.h"
#include "AudioLibrary.h"
#include "FfmpegDecoder.h"

#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using fixtures::Kind;

namespace {

// Every decoder here is built for this output rate, and the checks read its output as interleaved
// stereo at this rate.
constexpr int Rate = 44100;
constexpr double Seconds = 1.0;

// One temporary folder for the whole parameterised suite, created before the first case and
// deleted after the last. The tone files made in it are shared across the types.
class Decoding : public testing::TestWithParam<Kind>
{
protected:
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QTemporaryDir* s_dir;
};
QTemporaryDir* Decoding::s_dir = nullptr;

// decode appends to out and returns a frame count. The loop ends on the first call that returns 0
// or less.
std::vector<float> decodeAll(FfmpegDecoder& decoder)
{
    std::vector<float> out;
    while (decoder.decode(out) > 0) { }
    return out;
}

TEST_P(Decoding, WholeFileAsToneAtOutputRate)
{
    const Kind kind = GetParam();
    if (kind != Kind::Wav && kind != Kind::Mp1 && !fixtures::haveFfmpeg())
        GTEST_SKIP() << "the ffmpeg tool makes this fixture";
    const QString path = fixtures::makeTone(s_dir->path(), kind, Seconds);
    ASSERT_FALSE(path.isEmpty());
    FfmpegDecoder decoder(Rate);
    // WMA is the one type opened through the Asf family; every other type goes through Native.
    const auto family = kind == Kind::Wma ? FfmpegDecoder::Family::Asf : FfmpegDecoder::Family::Native;
    ASSERT_EQ(decoder.open(path, family), AUD_OK);
    const std::vector<float> out = decodeAll(decoder);
    // Output is interleaved stereo, so the frame count is half the number of floats.
    const double frames = double(out.size()) / 2;
    // MPEG audio without a LAME tag keeps the encoder's delay and padding: up to two frames more.
    constexpr double Slack = 2 * 1152.0 / Rate;
    EXPECT_NEAR(frames / Rate, Seconds, Slack) << "decoded length";
    EXPECT_GT(decoder.lengthFrames(), 0);
    // lengthFrames counts frames at the source's own rate, so it is divided by sourceRate rather
    // than Rate.
    EXPECT_NEAR(double(decoder.lengthFrames()) / decoder.sourceRate(), Seconds, Slack) << "stated length";

    std::vector<float> left, right;
    // The middle half of the decoded frames, split into left and right.
    for (size_t i = size_t(frames / 4); i < size_t(3 * frames / 4); ++i) {
        left.push_back(out[2 * i]);
        right.push_back(out[2 * i + 1]);
    }
    const double expected = kind == Kind::Mp1 ? 0.0 : fixtures::ToneAmplitude;
    EXPECT_NEAR(fixtures::toneAmplitude(left, fixtures::ToneFrequency, Rate), expected, 0.1 * fixtures::ToneAmplitude);
    EXPECT_NEAR(fixtures::toneAmplitude(right, fixtures::ToneFrequency, Rate), expected, 0.1 * fixtures::ToneAmplitude);
    // Energy at the third harmonic would show the tone was distorted.
    EXPECT_LT(fixtures::toneAmplitude(left, 3 * fixtures::ToneFrequency, Rate), 0.01);
}

// Test parameter names allow only letters, digits and underscores, so dashes in the kind names
// become underscores.
INSTANTIATE_TEST_SUITE_P(AllTypes, Decoding,
    testing::Values(Kind::Wav, Kind::Mp1, Kind::Mp2, Kind::Mp3Cbr, Kind::Mp3Vbr, Kind::Ogg, Kind::Wma),
    [](const auto& info) { return fixtures::kindName(info.param).replace('-', '_').toStdString(); });

TEST(Decoder, MonoPlaysAtFullLevelOnBothSides)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mono.wav");
    // A 1 kHz mono tone at amplitude 0.5, sampled at 22050 Hz. The output must be resampled to
    // 44100 and spread to two channels.
    ASSERT_TRUE(fixtures::writeToneWav(path, 1000, 0.5, 0.5, 22050, 1));
    FfmpegDecoder decoder(Rate);
    ASSERT_EQ(decoder.open(path, FfmpegDecoder::Family::Native), AUD_OK);
    EXPECT_EQ(decoder.sourceRate(), 22050);
    EXPECT_EQ(decoder.sourceChannels(), 1);
    const std::vector<float> out = decodeAll(decoder);
    std::vector<float> left, right;
    // Half a second at the output rate is 22050 frames, so frames 4000 to 16000 lie well inside
    // the tone.
    for (size_t i = 4000; i < 16000; ++i) {
        left.push_back(out[2 * i]);
        right.push_back(out[2 * i + 1]);
    }
    // Both sides must carry the full 0.5: the mono channel is copied to each side, not split
    // between them.
    EXPECT_NEAR(fixtures::toneAmplitude(left, 1000, Rate), 0.5, 0.01);
    EXPECT_NEAR(fixtures::toneAmplitude(right, 1000, Rate), 0.5, 0.01);
}

TEST(Decoder, SeekLandsOnTheExactSample)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("slow.wav");
    // A 10 Hz tone at amplitude 0.9 changes by at most about 0.0013 per sample, so the 1e-3 check
    // can tell neighbouring samples apart.
    ASSERT_TRUE(fixtures::writeToneWav(path, 10, 2.0, 0.9));
    FfmpegDecoder decoder(Rate);
    ASSERT_EQ(decoder.open(path, FfmpegDecoder::Family::Native), AUD_OK);
    // The targets go forward, then back to the start, then to 77777 (about 1.76 s), all inside the
    // 2 s file.
    for (qint64 target : { qint64(30001), qint64(0), qint64(77777) }) {
        ASSERT_TRUE(decoder.seek(target));
        std::vector<float> out;
        ASSERT_GT(decoder.decode(out), 0);
        const double expected = 0.9 * std::sin(2 * std::numbers::pi * 10 * double(target) / Rate);
        EXPECT_NEAR(out[0], expected, 1e-3) << "after a seek to " << target;
    }
}

TEST(Decoder, EachFamilyOpensOnlyItsOwnContainers)
{
    if (!fixtures::haveFfmpeg())
        GTEST_SKIP() << "the ffmpeg tool makes the fixtures";
    QTemporaryDir dir;
    const QString wma = fixtures::makeTone(dir.path(), Kind::Wma, 0.3);
    const QString mp3 = fixtures::makeTone(dir.path(), Kind::Mp3Cbr, 0.3);
    // A container from the wrong family is a format error; a path that does not exist is an open
    // error instead.
    EXPECT_EQ(FfmpegDecoder(Rate).open(wma, FfmpegDecoder::Family::Native), AUD_ERROR_FILEFORM);
    EXPECT_EQ(FfmpegDecoder(Rate).open(mp3, FfmpegDecoder::Family::Asf), AUD_ERROR_FILEFORM);
    EXPECT_EQ(FfmpegDecoder(Rate).open(dir.filePath("missing.mp3"), FfmpegDecoder::Family::Native), AUD_ERROR_FILEOPEN);
}

TEST(Decoder, DamagedFilesAreRefusedOrEndCleanly)
{
    QTemporaryDir dir;
    const QString tone = fixtures::makeTone(dir.path(), Kind::Wav, 0.5);
    QFile source(tone);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    QByteArray random(20000, '\0');
    // A fixed-seed linear congruential generator, keeping the top byte of each step, gives the
    // same noise on every run.
    quint32 x = 12345;
    for (char& c : random)
        c = char((x = x * 1103515245 + 12345) >> 24);
    // 16-bit stereo at the output rate: what a cut WAV file holds is exactly what may come out.
    constexpr qint64 WavHeader = 44;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        qint64 maxFrames; // -1: the file must be refused
    };
    std::vector<Case> cases { { "empty", QByteArray(), -1 }, { "cut inside the header", whole.left(30), -1 },
        { "cut after 1000 bytes", whole.left(1000), (1000 - WavHeader) / 4 }, { "noise", random, -1 },
        { "RIFF then noise", QByteArray("RIFF") + random, -1 } };
    if (fixtures::haveFfmpeg()) {
        QFile ogg(fixtures::makeTone(dir.path(), Kind::Ogg, 2.0));
        ASSERT_TRUE(ogg.open(QIODevice::ReadOnly));
        const QByteArray bytes = ogg.readAll();
        QByteArray scrambled = bytes;
        // Bytes from 60% to 70% of the file are overwritten with noise.
        for (qsizetype i = scrambled.size() * 6 / 10; i < scrambled.size() * 7 / 10; ++i)
            scrambled[i] = random[i % random.size()];
        // Two seconds, and at most a block of the encoder's padding more.
        // (The first half of so short a file is mostly the codec's set-up headers.)
        cases.push_back({ "Ogg cut in its last quarter", bytes.left(bytes.size() * 3 / 4), 2 * Rate + 2048 });
        cases.push_back({ "Ogg with noise in the middle", scrambled, 2 * Rate + 2048 });
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Names starting with 'O' are the Ogg cases and get an .ogg extension; all the others get
        // .wav.
        const QString path = dir.filePath(QStringLiteral("bad%1.%2").arg(i).arg(c.name[0] == 'O' ? "ogg" : "wav"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        FfmpegDecoder decoder(Rate);
        const int opened = decoder.open(path, FfmpegDecoder::Family::Native);
        if (c.maxFrames < 0) {
            EXPECT_EQ(opened, AUD_ERROR_FILEFORM) << c.name;
            continue;
        }
        ASSERT_EQ(opened, AUD_OK) << c.name;
        // To its end, which comes before the bound; a decoder that went on past it fails here.
        std::vector<float> out;
        qint64 frames = 0;
        // The loop also stops once frames passes the bound, so a decoder that never ends cannot
        // hang the test.
        for (int got; (got = decoder.decode(out)) > 0 && frames <= c.maxFrames;)
            frames += got;
        EXPECT_GT(frames, 0) << c.name;
        EXPECT_LE(frames, c.maxFrames) << c.name;
        // A further decode after the end must also return 0.
        EXPECT_EQ(decoder.decode(out), 0) << c.name << ": ended, and stays ended";
    }
}

} // namespace
