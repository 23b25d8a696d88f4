/*
 * Checks that WavReader takes the format and the length from header bytes given to it through a
 * MemorySource. It also checks that a header it cannot play is refused and leaves valid() false.
 */
#include "MemorySource.h"
#include "ReaderFixtures.h"
#include "WavReader.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {
bool readWav(WavReader& reader, const QByteArray& bytes)
{
    MemorySource source(bytes);
    return reader.read(source);
}
} // namespace

TEST(WavReader, ReadsTheFormatAndTheLengthFromTheRiffSize)
{
    // The RIFF size, not the length on disk, gives the file size: 700 000 000 bytes of 44.1 kHz 16-bit stereo.
    WavReader reader;
    // A RIFF size is the file length minus 8, so 700 000 000 - 8 here. At 44100 × 2 channels × 2
    // bytes = 176 400 bytes per second, that file lasts about 3968.25 s.
    ASSERT_TRUE(readWav(reader, wavHeader(2, 44100, 16, 700000000 - 8)));
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.sampleRate(), 44100u);
    EXPECT_EQ(reader.bitsPerSample(), 16);
    EXPECT_EQ(reader.fileSize(), 700000000);
    EXPECT_NEAR(reader.duration(), 3968.25, 0.01);

    // 8 kHz 8-bit mono is 8000 bytes per second, so 16 000 data bytes last exactly 2 s.
    ASSERT_TRUE(readWav(reader, wavHeader(1, 8000, 8, 36 + 16000) + QByteArray(16000, '\x80')));
    EXPECT_DOUBLE_EQ(reader.duration(), 2.0);
    // A RIFF size of 4 GiB does not wrap.
    ASSERT_TRUE(readWav(reader, wavHeader(2, 48000, 16, 0xFFFFFFFF)));
    // 0xFFFFFFFF + 8 needs 33 bits; if kept in 32 bits it would come out as 7.
    EXPECT_EQ(reader.fileSize(), 0x100000007LL);
}

TEST(WavReader, RefusesWhatDoesNotPlay)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    QByteArray notWave = wavHeader(2, 44100, 16, 1000);
    // Bytes 8 to 11 hold the form type and bytes 12 to 15 the first chunk's id, so each replace
    // breaks exactly one of them.
    notWave.replace(8, 4, "AVI ");
    QByteArray noFmt = wavHeader(2, 44100, 16, 1000);
    noFmt.replace(12, 4, "JUNK");
    const Case cases[] = { { "6 channels", wavHeader(6, 44100, 16, 1000) },
        { "no channels", wavHeader(0, 44100, 16, 1000) }, { "no sample rate", wavHeader(2, 0, 16, 1000) },
        { "no sample size", wavHeader(2, 44100, 0, 1000) }, { "not WAVE", notWave }, { "fmt not first", noFmt },
        { "43 bytes", wavHeader(2, 44100, 16, 1000).left(43) }, { "empty", {} } };
    for (const Case& c : cases) {
        // A fresh reader for each case, so a header read earlier cannot leave valid() true.
        WavReader reader;
        EXPECT_FALSE(readWav(reader, c.bytes)) << c.name;
        EXPECT_FALSE(reader.valid()) << c.name;
    }
}
