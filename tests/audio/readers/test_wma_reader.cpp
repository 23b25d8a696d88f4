/*
 * Checks WmaReader against ASF headers built by asfHeader and followed by filler data, against
 * headers with damaged object sizes and text lengths, and, when ffmpeg is installed, against a
 * file from its WMA encoder. The byte-level cases read through a MemorySource, and every reader
 * that refuses a file must also report valid() false.
 */
#include "MemorySource.h"
#include "ReaderFixtures.h"
#include "WmaReader.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {
bool readWma(WmaReader& reader, const QByteArray& bytes)
{
    MemorySource source(bytes);
    return reader.read(source);
}

// The filler makes the file size, which the fallback duration divides by the maximum rate, larger
// than the header alone.
QByteArray wmaFile(const AsfHeader& h, int dataBytes = 50000)
{
    return asfHeader(h) + QByteArray(dataBytes, '\x33');
}
} // namespace

TEST(WmaReader, ReadsFormatAndTexts)
{
    AsfHeader h;
    h.playDuration100ns = 123456789 + 30000000; // 12.3456789 s + 3 s preroll
    h.prerollMs = 3000;
    h.title = QStringLiteral(" 仿古 ");
    h.author = QStringLiteral("Singer");
    h.description = QStringLiteral("About it");
    const QByteArray file = wmaFile(h);
    WmaReader reader;
    ASSERT_TRUE(readWma(reader, file));
    EXPECT_EQ(reader.fileSize(), file.size());
    // Channels, rate and bit rate are AsfHeader's defaults, which this test leaves alone;
    // bitRate() counts kbit/s.
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.sampleRate(), 44100u);
    EXPECT_EQ(reader.bitRate(), 128);
    // The 3000 ms preroll, 30 000 000 units of 100 ns, is taken off the play duration, leaving
    // 12.3456789 s.
    EXPECT_NEAR(reader.duration(), 12.3456789, 1e-9);
    // The title is stored with a space on each side and is read back trimmed.
    EXPECT_EQ(reader.title(), QStringLiteral("仿古"));
    EXPECT_EQ(reader.artist(), "Singer");
    EXPECT_EQ(reader.comment(), "About it");
}

TEST(WmaReader, WithoutAPlayDurationTheLengthComesFromTheMaximumRate)
{
    AsfHeader h;
    h.maxBitRate = 64000;
    const QByteArray file = wmaFile(h);
    WmaReader reader;
    ASSERT_TRUE(readWma(reader, file));
    // Length is the whole file size in bits over the maximum rate: the 50 000 data bytes alone
    // would give 400 000 / 64 000 = 6.25 s.
    EXPECT_DOUBLE_EQ(reader.duration(), file.size() * 8.0 / 64000);
    EXPECT_TRUE(reader.title().isEmpty());
}

TEST(WmaReader, RefusesWhatDoesNotPlay)
{
    struct Case
    {
        const char* name;
        AsfHeader h;
    };
    // Builds a default header with the one change a case makes, so each case differs from a
    // readable header in a single field.
    const auto with = [](auto change) {
        AsfHeader h;
        change(h);
        return h;
    };
    // The refused values lie on each side of each field's range: rates of 0 and 320 000 bit/s, 0
    // and 7 channels, 7999 and 96 001 Hz, and 0 and 40 000 bytes per second (320 000 bit/s).
    const Case cases[] = { { "no maximum rate", with([](AsfHeader& h) { h.maxBitRate = 0; }) },
        { "maximum rate 320000", with([](AsfHeader& h) { h.maxBitRate = 320000; }) },
        { "no channels", with([](AsfHeader& h) { h.channels = 0; }) },
        { "7 channels", with([](AsfHeader& h) { h.channels = 7; }) },
        { "7999 Hz", with([](AsfHeader& h) { h.sampleRate = 7999; }) },
        { "96001 Hz", with([](AsfHeader& h) { h.sampleRate = 96001; }) },
        { "no bytes per second", with([](AsfHeader& h) { h.bytesPerSecond = 0; }) },
        { "40000 bytes per second", with([](AsfHeader& h) { h.bytesPerSecond = 40000; }) },
        { "video only", with([](AsfHeader& h) { h.audioStream = false; }) } };
    for (const Case& c : cases) {
        WmaReader reader;
        EXPECT_FALSE(readWma(reader, wmaFile(c.h))) << c.name;
        EXPECT_FALSE(reader.valid()) << c.name;
    }
    const QByteArray good = wmaFile(AsfHeader());
    WmaReader reader;
    // Only the first four bytes change, so the header object's GUID no longer matches.
    EXPECT_FALSE(readWma(reader, "RIFF" + good.mid(4)));
    // Cut inside the stream properties: what follows cannot be read.
    EXPECT_FALSE(readWma(reader, good.left(200)));
    // 29 bytes stop one short of the 30-byte header object head: a 16-byte GUID, an 8-byte size, a
    // 4-byte object count and 2 reserved bytes.
    EXPECT_FALSE(readWma(reader, good.left(29)));
}

TEST(WmaReader, DamagedObjectSizesEndTheWalk)
{
    const QByteArray good = wmaFile(AsfHeader());
    // Object count far beyond the objects there are.
    QByteArray manyObjects = good;
    // Offset 24 is the 32-bit object count, after the GUID and the 64-bit size; the walk still
    // stops at the header's end, so the read succeeds.
    manyObjects.replace(24, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    WmaReader reader;
    EXPECT_TRUE(readWma(reader, manyObjects));
    // A first object of size 0 or larger than the header hides everything after it.
    for (const QByteArray& size : { QByteArray(8, '\0'), QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) }) {
        QByteArray damaged = good;
        // 30 + 16 is the first object's 64-bit size, after the header object head and that
        // object's own GUID.
        damaged.replace(30 + 16, 8, size);
        EXPECT_FALSE(readWma(reader, damaged));
    }
    // Text lengths running past their object are cut there.
    AsfHeader h;
    h.title = "Title";
    QByteArray longText = wmaFile(h);
    // Finds the text object by its GUID. Its first 16-bit length, the title's, sits 24 bytes on,
    // past the GUID and the size, and is set here to 65 535.
    const qsizetype content = longText.indexOf(QByteArray::fromHex("3326B2758E66CF11A6D900AA0062CE6C"));
    ASSERT_GT(content, 0);
    longText.replace(content + 24, 2, QByteArray("\xFF\xFF", 2));
    EXPECT_TRUE(readWma(reader, longText));
}

TEST(WmaReader, RealEncodersFile)
{
    if (!ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString path = QString::fromLocal8Bit(::testing::TempDir().c_str()) + "/rfpa_tone.wma";
    // A 3 s, 440 Hz stereo sine encoded as WMA version 2 at 128 kbit/s, with a non-Latin title to
    // check how texts are decoded.
    ASSERT_TRUE(ffmpeg({ "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ac", "2", "-c:a", "wmav2", "-b:a",
                           "128k", "-metadata", QStringLiteral("title=标题"), "-metadata", "artist=Singer" },
        path));
    WmaReader reader;
    ASSERT_TRUE(reader.readFromFile(path));
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.sampleRate(), 44100u);
    EXPECT_EQ(reader.bitRate(), 128);
    // ffprobe's reading of the same file is the reference, with 1% slack.
    EXPECT_NEAR(reader.duration(), ffprobeDuration(path), ffprobeDuration(path) * 0.01);
    EXPECT_EQ(reader.title(), QStringLiteral("标题"));
    EXPECT_EQ(reader.artist(), "Singer");
}
