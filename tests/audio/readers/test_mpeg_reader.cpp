/*
 * Tests MpegAudioReader on MPEG audio built from fixture headers, with and without ID3 tags and
 * Xing, Info or VBRI headers. It checks how frames are found (two valid headers one frame length
 * apart, with a search in the middle of the audio when the start is junk) and which header fields
 * are refused. It also checks how duration and bit rate are derived for CBR and VBR data. readMpeg
 * wraps bytes in a MemorySource, and some tests reuse one reader across reads to show that no
 * state from an earlier read leaks into a later one.
 */
#include "MemorySource.h"
#include "ReaderFixtures.h"
#include "MpegAudioReader.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {
bool readMpeg(MpegAudioReader& reader, const QByteArray& bytes)
{
    MemorySource source(bytes);
    return reader.read(source);
}

// MPEG-1 Layer III, 48 kHz, 128 kbit/s: 384-byte frames, no fractions.
const QByteArray L3At48k = mpegHeader(3, 1, 9, 1);
} // namespace

TEST(MpegReader, CbrDurationFromFileSize)
{
    // 4 000 000 bytes at 128 kbit/s, no tags, first frame at 0: 250 s.
    QByteArray file = mpegFrames(L3At48k, 384, 4);
    // The zero bytes after the four real frames still count as audio. CBR duration is the size
    // over the rate: 4 000 000 × 8 / 128 000 = 250 s.
    file.append(QByteArray(4000000 - file.size(), '\0'));
    MpegAudioReader reader;
    ASSERT_TRUE(readMpeg(reader, file));
    EXPECT_EQ(reader.fileSize(), 4000000);
    EXPECT_EQ(reader.sampleRate(), 48000);
    EXPECT_EQ(reader.bitRate(), 128);
    EXPECT_DOUBLE_EQ(reader.duration(), 250.0);
    EXPECT_EQ(reader.channelMode(), "Stereo");
}

TEST(MpegReader, DurationLeavesOutTagsAndBytesBeforeTheFirstFrame)
{
    const QByteArray v2 = id3v2Tag(3, id3v2Text(3, "TIT2", 0, "T"), 100);
    const QByteArray junk(16, '\x01');
    const QByteArray audio = mpegFrames(L3At48k, 384, 250); // 96 000 bytes: 6 s
    MpegAudioReader reader;
    ASSERT_TRUE(readMpeg(reader, v2 + junk + audio + id3v1("T", "A")));
    // Only the 96 000 frame bytes count: 96 000 × 8 / 128 000 = 6 s. The ID3v2 tag, the 16 junk
    // bytes and the ID3v1 tag are all left out.
    EXPECT_DOUBLE_EQ(reader.duration(), 6.0);
    EXPECT_TRUE(reader.id3v1().exists);
    EXPECT_TRUE(reader.id3v2().exists);
}

// Frame lengths drop the fraction of a slot; at 44.1 kHz frames differ in length by their padding bit.
struct FrameCase
{
    const char* name;
    QByteArray header;
    // Distance in bytes from one header to the next when mpegFrames lays out the file.
    int frameLength;
    int sampleRate;
    int bitRate;
    const char* mode;
};

class MpegFrames : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(MpegFrames, FindsConsecutiveFrames)
{
    const FrameCase& c = GetParam();
    // Enough frames to pass 3000 bytes, plus 200 more. For 417-byte frames that is 7 + 200 = 207
    // frames.
    const QByteArray file = mpegFrames(c.header, c.frameLength, 3000 / c.frameLength + 200);
    MpegAudioReader reader;
    ASSERT_TRUE(readMpeg(reader, file)) << c.name;
    EXPECT_EQ(reader.sampleRate(), c.sampleRate);
    EXPECT_EQ(reader.bitRate(), c.bitRate);
    EXPECT_EQ(reader.channelMode(), c.mode);
    // With no VBR header, the duration is the whole size in bits over the bit rate.
    EXPECT_NEAR(reader.duration(), double(file.size()) * 8 / (c.bitRate * 1000), 1e-9);
}

// The lengths follow from the rates. For Layer III, 144 × 128 000 / 44 100 ≈ 417.96, which is cut
// to 417, or 418 when padded. For Layer I, 12 × 128 000 / 44 100 ≈ 34.8 slots, cut to 34 slots of
// 4 bytes, giving 136, or 140 when padded.
INSTANTIATE_TEST_SUITE_P(Headers, MpegFrames,
    ::testing::Values(FrameCase { "mpeg1 l3 44k", mpegHeader(3, 1, 9, 0), 417, 44100, 128, "Stereo" },
        FrameCase { "mpeg1 l3 44k padded", mpegHeader(3, 1, 9, 0, true), 418, 44100, 128, "Stereo" },
        FrameCase { "mpeg1 l3 32k 320", mpegHeader(3, 1, 14, 2, false, 1), 1440, 32000, 320, "Joint Stereo" },
        FrameCase { "mpeg1 l2 44k", mpegHeader(3, 2, 9, 0, false, 2), 522, 44100, 160, "Dual Channel" },
        FrameCase { "mpeg1 l1 44k", mpegHeader(3, 3, 4, 0, false, 3), 136, 44100, 128, "Mono" },
        FrameCase { "mpeg1 l1 44k padded", mpegHeader(3, 3, 4, 0, true, 3), 140, 44100, 128, "Mono" },
        FrameCase { "mpeg2 l1 24k", mpegHeader(2, 3, 4, 1), 128, 24000, 64, "Stereo" },
        FrameCase { "mpeg2 l2 16k", mpegHeader(2, 2, 8, 2), 576, 16000, 64, "Stereo" },
        FrameCase { "mpeg2 l3 22k", mpegHeader(2, 1, 8, 0, false, 3), 208, 22050, 64, "Mono" },
        FrameCase { "mpeg2.5 l3 8k", mpegHeader(0, 1, 1, 2, false, 3), 72, 8000, 8, "Mono" }),
    [](const auto& info) {
        QString n = QString::fromLatin1(info.param.name);
        // GoogleTest parameter names allow only letters, digits and underscores, so spaces and
        // dots become underscores.
        n.replace(u' ', u'_').replace(u'.', u'_');
        return n.toStdString();
    });

TEST(MpegReader, RefusesBadHeaderFields)
{
    struct Case
    {
        const char* name;
        int byte;
        char value;
    };
    // Each breaks one field of a good MPEG-1 Layer III header, in every frame.
    const Case cases[] = { { "version 01", 1, char(0xEB) }, { "layer 00", 1, char(0xF9) }, { "free bit rate", 2, 0x04 },
        { "bad bit rate", 2, char(0xF4) }, { "sample rate 3", 2, char(0x9C) }, { "emphasis 2", 3, 0x02 },
        { "no sync", 1, char(0xCB) } };
    // Every frame of the file carries the broken header, so no valid pair can be found anywhere,
    // and the reader also reports valid() false.
    for (const Case& c : cases) {
        QByteArray header = L3At48k;
        header[c.byte] = c.value;
        MpegAudioReader reader;
        EXPECT_FALSE(readMpeg(reader, mpegFrames(header, 384, 100))) << c.name;
        EXPECT_FALSE(reader.valid());
    }
}

TEST(MpegReader, NeedsTwoHeadersOneFrameApart)
{
    // One header followed by zeros has no second header 384 bytes on, so no frame is accepted.
    QByteArray file = L3At48k + QByteArray(40000, '\0');
    MpegAudioReader reader;
    EXPECT_FALSE(readMpeg(reader, file));
    // A copy of the header at offset 384 completes the pair.
    file.replace(384, 4, L3At48k);
    EXPECT_TRUE(readMpeg(reader, file));
    // Shorter than 0.1 s of sound.
    EXPECT_FALSE(readMpeg(reader, mpegFrames(L3At48k, 384, 3)));
}

TEST(MpegReader, ShortFileNeverUsesBytesItDidNotRead)
{
    MpegAudioReader reader;
    const QByteArray good = mpegFrames(L3At48k, 384, 100);
    ASSERT_TRUE(readMpeg(reader, good));
    // The same reader, now on files that end before the second header is complete: its earlier block held
    // a header at exactly that place.
    for (const int size : { 383, 384, 387 }) {
        EXPECT_FALSE(readMpeg(reader, good.left(size))) << size;
        EXPECT_FALSE(reader.valid());
    }
    // With the second header complete, two frames' worth is enough at 8 kbit/s.
    const QByteArray slow = mpegFrames(mpegHeader(0, 1, 1, 2), 72, 2) + mpegHeader(0, 1, 1, 2);
    EXPECT_TRUE(readMpeg(reader, slow + QByteArray(60, '\0')));
}

TEST(MpegReader, LooksInTheMiddleWhenTheStartIsJunk)
{
    // 8000 junk bytes push the frames out of reach of a search at the start alone.
    const QByteArray file = QByteArray(8000, '\x20') + mpegFrames(L3At48k, 384, 100);
    MpegAudioReader reader;
    ASSERT_TRUE(readMpeg(reader, file));
    EXPECT_EQ(reader.bitRate(), 128);

    // The middle is that of the audio after the ID3v2 tag, not of the whole file.
    const QByteArray bigTag = id3v2Tag(3, id3v2Frame(3, "APIC", QByteArray(60000, '\x20')));
    // The 60 000-byte tag makes the middle of the whole file fall inside the tag. The frames are
    // only found when the middle is measured from the end of the tag.
    const QByteArray taggedFile = bigTag + QByteArray(8000, '\x20') + mpegFrames(L3At48k, 384, 40);
    ASSERT_TRUE(readMpeg(reader, taggedFile));
    // Only when the first block was complete.
    EXPECT_FALSE(readMpeg(reader, QByteArray(3000, '\x20')));
}

TEST(MpegReader, XingAndVbriHeadersGiveAverageRateAndLength)
{
    struct Case
    {
        const char* name;
        QByteArray frame;
        int frameLength;
        QByteArray tag;
        int offset;
        int bitRate;
        double duration;
    };
    const QByteArray mpeg1 = mpegHeader(3, 1, 9, 0);
    const QByteArray mpeg1Mono = mpegHeader(3, 1, 9, 0, false, 3);
    const QByteArray mpeg2 = mpegHeader(2, 1, 8, 0);
    const QByteArray mpeg2Mono = mpegHeader(2, 1, 8, 0, false, 3);
    // 1000 frames in 400 000 bytes: (400 - 0) * 44100 / 144 / 1000 = 122.5, to even 122 (the same at
    // 22.05 kHz with 72).
    const Case cases[] = { { "mpeg1", mpeg1, 417, "Xing", 36, 122, 1000 * 1152 / 44100.0 },
        { "mpeg1 mono", mpeg1Mono, 417, "Xing", 21, 122, 1000 * 1152 / 44100.0 },
        { "info", mpeg1, 417, "Info", 36, 122, 1000 * 1152 / 44100.0 },
        { "mpeg2", mpeg2, 208, "Xing", 21, 122, 1000 * 576 / 22050.0 },
        { "mpeg2 mono", mpeg2Mono, 208, "Xing", 13, 122, 1000 * 576 / 22050.0 } };
    // Each file starts with a frame holding the VBR tag at the given offset after the header,
    // followed by 50 plain frames. The duration comes from the frame count: 1000 × samples per
    // frame / sample rate.
    for (const Case& c : cases) {
        const QByteArray file
            = xingFrame(c.frame, c.frameLength, c.offset, 1000, 400000, c.tag) + mpegFrames(c.frame, c.frameLength, 50);
        MpegAudioReader reader;
        ASSERT_TRUE(readMpeg(reader, file)) << c.name;
        EXPECT_EQ(reader.bitRate(), c.bitRate) << c.name;
        EXPECT_NEAR(reader.duration(), c.duration, 1e-9) << c.name;
    }
    MpegAudioReader reader;
    // A VBRI header gives the same average rate and duration as Xing.
    ASSERT_TRUE(readMpeg(reader, vbriFrame(mpeg1, 417, 1000, 400000) + mpegFrames(mpeg1, 417, 50)));
    EXPECT_EQ(reader.bitRate(), 122);
    EXPECT_NEAR(reader.duration(), 1000 * 1152 / 44100.0, 1e-9);
    // A Xing header at the stereo place of a mono frame is not one; the file counts as CBR.
    ASSERT_TRUE(readMpeg(reader, xingFrame(mpeg1Mono, 417, 36, 1000, 400000) + mpegFrames(mpeg1Mono, 417, 50)));
    EXPECT_EQ(reader.bitRate(), 128);
    // A frame count of 0 is no VBR header either.
    ASSERT_TRUE(readMpeg(reader, xingFrame(mpeg1, 417, 36, 0, 400000) + mpegFrames(mpeg1, 417, 50)));
    EXPECT_EQ(reader.bitRate(), 128);
    // An absurd average rate makes the file invalid.
    EXPECT_FALSE(readMpeg(reader, xingFrame(mpeg1, 417, 36, 10, 0xFFFFFFFF) + mpegFrames(mpeg1, 417, 50)));
}

TEST(MpegReader, RealEncodersFiles)
{
    // The test needs ffmpeg to encode the files, so it is skipped where ffmpeg is absent.
    if (!ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    struct Case
    {
        const char* name;
        QStringList args;
        int sampleRate;
        bool mono;
    };
    const QStringList tone { "-f", "lavfi", "-i", "sine=frequency=440:duration=4" };
    const Case cases[]
        = { { "cbr.mp3", tone + QStringList { "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k" }, 44100, false },
              { "vbr.mp3", tone + QStringList { "-ac", "2", "-c:a", "libmp3lame", "-q:a", "4" }, 44100, false },
              { "mono22.mp3", tone + QStringList { "-ac", "1", "-ar", "22050", "-c:a", "libmp3lame", "-b:a", "32k" },
                  22050, true },
              { "layer2.mp2", tone + QStringList { "-ac", "2", "-c:a", "mp2", "-b:a", "192k" }, 44100, false } };
    const QString dir = QString::fromLocal8Bit(::testing::TempDir().c_str());
    for (const Case& c : cases) {
        // The files go into the shared GoogleTest temporary directory, named with the rfpa_ prefix
        // and the case name.
        const QString path = dir + "/rfpa_" + c.name;
        ASSERT_TRUE(ffmpeg(c.args, path)) << c.name;
        MpegAudioReader reader;
        ASSERT_TRUE(reader.readFromFile(path)) << c.name;
        EXPECT_EQ(reader.sampleRate(), c.sampleRate) << c.name;
        EXPECT_EQ(reader.channelMode() == "Mono", c.mono) << c.name;
        // The duration must lie within 1 % of what ffprobe reports for the same file.
        EXPECT_NEAR(reader.duration(), ffprobeDuration(path), ffprobeDuration(path) * 0.01) << c.name;
    }
}
