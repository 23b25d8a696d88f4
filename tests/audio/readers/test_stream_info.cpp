/*
 * Tests StreamInfoReader, which fills a TStreamInfo for a path and picks a format reader by the
 * file's extension. The StreamInfo fixture writes files into a temporary directory, and its info
 * helper returns the result with the success flag passed through an optional pointer. The tests
 * check extension matching, that a failure leaves only the file name, that MP3 texts come from
 * ID3v1 before ID3v2, WAV arithmetic and rounding, refusal of bad or misnamed files, and files
 * written by real encoders.
 */
#include "Gbk.h"
#include "ReaderFixtures.h"
#include "StreamInfoReader.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace fixtures;

namespace {
// MPEG-1 Layer I, 48 kHz, 128 kbit/s, stereo: 128-byte frames of silence.
QByteArray layerOneStream(int frames)
{
    return mpegFrames(mpegHeader(3, 3, 4, 1), 128, frames);
}
// MPEG-1 Layer III, 48 kHz, 128 kbit/s: 384-byte frames; 250 of them last 6 s.
const QByteArray L3Audio = mpegFrames(mpegHeader(3, 1, 9, 1, false, 1), 384, 250);
const QByteArray L3MonoAudio = mpegFrames(mpegHeader(3, 1, 9, 1, false, 3), 384, 250);
} // namespace

class StreamInfo : public ::testing::Test
{
protected:
    // A failed write is reported as a test failure, but the path is returned anyway so the caller
    // carries on.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // The reader's result is passed out through the optional pointer, and the filled TStreamInfo
    // is returned either way.
    TStreamInfo info(const QString& path, bool* valid = nullptr)
    {
        TStreamInfo result;
        const bool ok = m_reader.read(path, result);
        if (valid)
            *valid = ok;
        return result;
    }

    QTemporaryDir m_dir;
    StreamInfoReader m_reader;
};

TEST_F(StreamInfo, ChoosesTheReaderByAFourCharacterExtensionInAnyCase)
{
    const QByteArray wav = wavHeader(2, 44100, 16, 36 + 176400) + QByteArray(176400, '\0');
    // The extension matches in any case, and only the last one counts, so "d.x.wav" is a WAV file.
    for (const char* name : { "a.wav", "b.WAV", "c.Wav", "d.x.wav" }) {
        bool valid = false;
        info(write(name, wav), &valid);
        EXPECT_TRUE(valid) << name;
    }
    const QByteArray mp3 = L3Audio;
    for (const char* name : { "a.mp3", "b.MP3", "c.mp1", "d.Mp2" }) {
        bool valid = false;
        info(write(name, mp3), &valid);
        EXPECT_TRUE(valid) << name;
    }
    // Same content, refused for its name.
    for (const char* name : { "a.mpeg", "noextension", "a.flac", "a.mp3.bak", "a.mp", ".mp3x" }) {
        bool valid = true;
        const TStreamInfo i = info(write(name, mp3), &valid);
        EXPECT_FALSE(valid) << name;
        TStreamInfo cleared;
        cleared.fileName = m_dir.filePath(name);
        EXPECT_EQ(i, cleared) << name;
    }
}

TEST_F(StreamInfo, FailureLeavesOnlyTheFileName)
{
    // The fields set below must be wiped by the failing read, leaving only the path.
    const QString path = write("bad.mp3", QByteArray(5000, 'x'));
    TStreamInfo i;
    i.title = "old";
    i.duration = 5;
    i.bitsPerSample = 8;
    EXPECT_FALSE(m_reader.read(path, i));
    TStreamInfo cleared;
    cleared.fileName = path;
    EXPECT_EQ(i, cleared);
}

TEST_F(StreamInfo, Mp3TextsComeFromId3v1WheneverItExists)
{
    const QByteArray v2 = id3v2Tag(3,
        id3v2Text(3, "TIT2", 0, "V2 title") + id3v2Text(3, "TPE1", 0, "V2 artist") + id3v2Text(3, "TALB", 0, "V2 album")
            + id3v2Text(3, "TRCK", 0, "7") + id3v2Text(3, "TCON", 0, "Jazz") + id3v2Text(3, "TYER", 0, "2001")
            + id3v2Frame(3, "COMM", QByteArray("\0eng\0v2 note", 12)),
        100);
    const QByteArray v1
        = id3v1(gbk::encode(QStringLiteral("中文标题")), "V1 artist", "V1 album", "1999", "v1 note", 3, 92);

    // ID3v1 supplies every text field when it exists, even though the ID3v2 tag holds values for
    // all of them.
    const TStreamInfo both = info(write("both.mp3", v2 + L3Audio + v1));
    EXPECT_EQ(both.title, QStringLiteral("中文标题"));
    EXPECT_EQ(both.artist, "V1 artist");
    EXPECT_EQ(both.album, "V1 album");
    EXPECT_EQ(both.year, "1999");
    EXPECT_EQ(both.comment, "v1 note");
    EXPECT_EQ(both.genre, "Progessive Rock");
    EXPECT_EQ(both.genreId, 92);
    EXPECT_EQ(both.track, 3);

    // An empty ID3v1 tag still wins; the title then falls back to the file name.
    const TStreamInfo emptyV1 = info(write("empty v1.mp3", v2 + L3Audio + id3v1({}, {})));
    // The fallback title is the bare file name, without the directory.
    EXPECT_EQ(emptyV1.title, "empty v1.mp3");
    EXPECT_TRUE(emptyV1.artist.isEmpty());

    const TStreamInfo onlyV2 = info(write("v2.mp3", v2 + L3Audio));
    EXPECT_EQ(onlyV2.title, "V2 title");
    EXPECT_EQ(onlyV2.artist, "V2 artist");
    EXPECT_EQ(onlyV2.album, "V2 album");
    EXPECT_EQ(onlyV2.year, "2001");
    EXPECT_EQ(onlyV2.genre, "Jazz");
    // An ID3v2 genre given as plain text has no list number, so genreId stays 0.
    EXPECT_EQ(onlyV2.genreId, 0);
    EXPECT_EQ(onlyV2.track, 7);
    EXPECT_EQ(onlyV2.comment, "v2 note");

    const TStreamInfo none = info(write("plain.mp3", L3Audio));
    EXPECT_EQ(none.title, "plain.mp3");
    // 250 frames of 1152 samples at 48 kHz take 6000 ms. MP3 reports 16 bits per sample.
    EXPECT_EQ(none.duration, 6000u);
    EXPECT_EQ(none.sampleRate, 48000u);
    EXPECT_EQ(none.bitRate, 128u);
    EXPECT_EQ(none.channels, 2);
    EXPECT_EQ(none.bitsPerSample, 16);
    EXPECT_EQ(none.fileSize, quint32(L3Audio.size()));
    EXPECT_EQ(info(write("mono.mp3", L3MonoAudio)).channels, 1);
}

TEST_F(StreamInfo, WavValuesAndHalfMillisecondsRoundToEven)
{
    // 176 400 bytes is 1 s at 44 100 Hz with 2 channels of 2 bytes. The bit rate is 44 100 × 16 /
    // 1000 = 705.6, cut to 705.
    const TStreamInfo cd = info(write("cd.wav", wavHeader(2, 44100, 16, 36 + 176400) + QByteArray(176400, '\0')));
    EXPECT_EQ(cd.bitRate, 705u); // channels not counted
    EXPECT_EQ(cd.bitsPerSample, 16);
    EXPECT_EQ(cd.channels, 2);
    EXPECT_EQ(cd.duration, 1000u);
    EXPECT_EQ(cd.title, "cd.wav");
    // 8 kHz 8-bit mono: a byte lasts 0.125 ms.
    EXPECT_EQ(info(write("a.wav", wavHeader(1, 8000, 8, 36 + 8004))).duration, 1000u); // 1000.5
    EXPECT_EQ(info(write("b.wav", wavHeader(1, 8000, 8, 36 + 8012))).duration, 1002u); // 1001.5
    EXPECT_EQ(info(write("c.wav", wavHeader(1, 8000, 8, 36 + 8000))).bitsPerSample, 8);
}

TEST_F(StreamInfo, BadFilesAreInvalidAndNeverHang)
{
    QRandomGenerator random(8);
    QByteArray noise(65536, '\0');
    for (char& c : noise)
        c = char(random.bounded(256));
    QByteArray hugeTag = id3v2Tag(3, id3v2Text(3, "TIT2", 0, "X"));
    // Every byte is set to 0x7F, the largest sync-safe size, far beyond the 5000 bytes that
    // follow.
    hugeTag.replace(6, 4, QByteArray("\x7F\x7F\x7F\x7F", 4));
    const QByteArray wav = wavHeader(2, 44100, 16, 36 + 176400) + QByteArray(176400, '\0');

    QStringList paths;
    // Each extension is tried with an empty file, noise, "ID3" alone, a huge tag, zeros, a missing
    // path, a directory and, on Unix, a FIFO.
    for (const char* ext : { ".wav", ".mp1", ".mp2", ".mp3", ".ogg", ".wma" }) {
        const QString e = QString::fromLatin1(ext);
        paths << write("empty" + e, {}) << write("noise" + e, noise) << write("tiny" + e, "ID3")
              << write("hugetag" + e, hugeTag + noise.left(5000)) << write("zeros" + e, QByteArray(100000, '\0'))
              << m_dir.filePath("missing" + e);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder" + e));
        paths << m_dir.filePath("folder" + e);
#ifdef Q_OS_UNIX
        // Opening a FIFO for reading would wait for a writer forever.
        const QString fifo = m_dir.filePath("fifo" + e);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        paths << fifo;
#endif
    }
    // Valid files under the wrong extension.
    paths << write("wav.mp3", wav) << write("wav.ogg", wav) << write("wav.wma", wav) << write("mp3.wav", L3Audio)
          << write("mp3.ogg", L3Audio) << write("mp3.wma", L3Audio);
    // Every path must come back invalid, and the loop must return at all, so a FIFO that blocked
    // the reader would hang the test.
    for (const QString& path : paths) {
        bool valid = true;
        info(path, &valid);
        EXPECT_FALSE(valid) << path.toStdString();
    }
}

// Files as encoders write them: the duration within 1 % of ffprobe's and the texts as written.
TEST_F(StreamInfo, RealFilesOfEveryType)
{
    if (!ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    struct Case
    {
        const char* name;
        QStringList args;
        quint32 sampleRate;
        quint16 channels;
        QString title;
        QString artist;
    };
    // Every tone is 5 s long and stereo.
    const QStringList tone { "-f", "lavfi", "-i", "sine=frequency=440:duration=5", "-ac", "2" };
    const QStringList tags { "-metadata", QStringLiteral("title=测试歌曲"), "-metadata", "artist=Singer" };
    const QString chinese = QStringLiteral("测试歌曲");
    const Case cases[] = {
        { "tone.wav", tone + QStringList { "-c:a", "pcm_s16le" }, 44100, 2, "tone.wav", "" },
        { "tone.mp2", tone + QStringList { "-c:a", "mp2", "-b:a", "192k" }, 44100, 2, "tone.mp2", "" },
        { "cbr.mp3", tone + tags + QStringList { "-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "3" }, 44100,
            2, chinese, "Singer" },
        { "vbr.mp3", tone + tags + QStringList { "-c:a", "libmp3lame", "-q:a", "5", "-id3v2_version", "3" }, 44100, 2,
            chinese, "Singer" },
        // Version 2.4 as ffmpeg writes it stores every text as UTF-8, which is not read: the file name stands in
        // for the title.
        { "utf8.mp3", tone + tags + QStringList { "-ar", "22050", "-c:a", "libmp3lame", "-b:a", "64k" }, 22050, 2,
            "utf8.mp3", "" },
        { "tone.ogg", tone + tags + QStringList { "-c:a", "libvorbis", "-q:a", "3" }, 44100, 2, chinese, "Singer" },
        { "tone.wma", tone + tags + QStringList { "-c:a", "wmav2", "-b:a", "128k" }, 44100, 2, chinese, "Singer" },
    };
    for (const Case& c : cases) {
        const QString path = m_dir.filePath(c.name);
        ASSERT_TRUE(ffmpeg(c.args, path)) << c.name;
        bool valid = false;
        const TStreamInfo i = info(path, &valid);
        ASSERT_TRUE(valid) << c.name;
        // ffprobe reports seconds, and TStreamInfo holds milliseconds.
        const double expected = ffprobeDuration(path) * 1000;
        // The duration must lie within 1 % of ffprobe's.
        EXPECT_NEAR(i.duration, expected, expected * 0.01) << c.name;
        EXPECT_EQ(i.sampleRate, c.sampleRate) << c.name;
        EXPECT_EQ(i.channels, c.channels) << c.name;
        EXPECT_GT(i.bitRate, 0u) << c.name;
        EXPECT_EQ(i.title, c.title) << c.name;
        EXPECT_EQ(i.artist, c.artist) << c.name;
    }
    // No encoder writes Layer I: two seconds of silent frames written here.
    const QString mp1 = write("silence.mp1", layerOneStream(250));
    bool valid = false;
    const TStreamInfo i = info(mp1, &valid);
    ASSERT_TRUE(valid);
    // 250 frames × 384 samples / 48 000 Hz = 2 s.
    EXPECT_EQ(i.duration, 2000u);
    EXPECT_EQ(i.bitRate, 128u);
    // ffprobe reads the same hand-built stream, and the two may differ by 20 ms.
    EXPECT_NEAR(i.duration, ffprobeDuration(mp1) * 1000, 20);
}
