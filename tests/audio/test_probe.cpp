// rfpa-probe on one file of each type: durations as ffprobe measures them, tag texts as written.
#include "AudioFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Runs the built rfpa-probe on fixture files and checks its tab-separated line for each file
// against ffprobe's duration and the tags each data row wrote.
class TestProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsEveryType_data();
    void readsEveryType();
    void invalidFilesSetTheExitStatus();

private:
    // Returns the standard output lines without empty ones; when the tool doesn't finish within 30
    // s the list is empty and exitCode is left as it was.
    QStringList probe(const QStringList& files, int* exitCode = nullptr);
    // Returns 0.0 when ffprobe prints nothing it can parse, which then fails the 1% duration
    // check.
    double ffprobeSeconds(const QString& file);

    QTemporaryDir m_dir;
};

void TestProbe::initTestCase()
{
    if (!fixtures::haveFfmpeg() || QStandardPaths::findExecutable("ffprobe").isEmpty())
        QSKIP("needs the ffmpeg and ffprobe tools");
    // RFPA_BIN_DIR is a string literal joined to the file name at compile time.
    QVERIFY(QFile::exists(RFPA_BIN_DIR "/rfpa-probe"));
}

QStringList TestProbe::probe(const QStringList& files, int* exitCode)
{
    QProcess process;
    process.start(RFPA_BIN_DIR "/rfpa-probe", files);
    if (!process.waitForFinished(30000))
        return {};
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

double TestProbe::ffprobeSeconds(const QString& file)
{
    QProcess process;
    process.start("ffprobe", { "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file });
    process.waitForFinished(30000);
    return process.readAllStandardOutput().trimmed().toDouble();
}

void TestProbe::readsEveryType_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QStringList>("codec");
    QTest::addColumn<QStringList>("expected"); // title, artist, album, year, genre, track, comment; "*" = any
    const QStringList tags { "-metadata", "title=Morning Song", "-metadata", "artist=The Band", "-metadata",
        "album=First", "-metadata", "date=2003", "-metadata", "genre=Pop", "-metadata", "track=7", "-metadata",
        "comment=on air" };
    // The ID3v1 tag is appended by the test (ffmpeg writes it empty), with GBK texts.
    QTest::newRow("mp3 with ID3v1") << ".mp3"
                                    << QStringList { "-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "0" }
                                    << QStringList { "早安之歌", "乐队", "First", "2003", "Pop", "7", "on air" };
    QTest::newRow("mp3 vbr with ID3v2.3")
        << ".mp3" << (QStringList { "-c:a", "libmp3lame", "-q:a", "4", "-id3v2_version", "3" } + tags)
        << QStringList { "Morning Song", "The Band", "First", "2003", "Pop", "7", "*" };
    // No tags are written here, so the title falls back to the file name, the track reads 0 and
    // the other texts are empty; the WAV row below expects the same.
    QTest::newRow("mp2") << ".mp2" << QStringList { "-c:a", "mp2", "-b:a", "192k" }
                         << QStringList { "tone.mp2", "", "", "", "", "0", "" };
    QTest::newRow("ogg") << ".ogg" << (QStringList { "-c:a", "libvorbis", "-q:a", "4" } + tags)
                         << QStringList { "Morning Song", "The Band", "First", "2003", "Pop", "*", "on air" };
    // ffmpeg files the comment of a WMA file outside the content description that is read.
    QTest::newRow("wma") << ".wma" << (QStringList { "-c:a", "wmav2", "-b:a", "128k" } + tags)
                         << QStringList { "Morning Song", "The Band", "", "", "", "0", "*" };
    QTest::newRow("wav") << ".wav" << QStringList { "-c:a", "pcm_s16le" }
                         << QStringList { "tone.wav", "", "", "", "", "0", "" };
}

void TestProbe::readsEveryType()
{
    QFETCH(QString, ext);
    QFETCH(QStringList, codec);
    QFETCH(QStringList, expected);
    const QString file = m_dir.filePath("tone" + ext);
    QVERIFY(fixtures::ffmpegTone(file, codec, 1000, 5.0));
    // The data tag must equal the newRow name exactly, or the ID3v1 tag is never appended and the
    // GBK expectations fail.
    if (QByteArray(QTest::currentDataTag()) == "mp3 with ID3v1") {
        QByteArray tag(128, '\0');
        // Overwrites text.size() bytes at the given offset, leaving the zeros around it; ID3v1
        // keeps album at 63, a 4-byte year at 93 and the comment at 97, and the zero at 125 before
        // a track byte marks version 1.1.
        auto put = [&tag](int at, const QByteArray& text) { tag.replace(at, text.size(), text); };
        put(0, "TAG");
        put(3, "\xd4\xe7\xb0\xb2\xd6\xae\xb8\xe8"); // 早安之歌
        put(33, "\xc0\xd6\xb6\xd3"); // 乐队
        put(63, "First");
        put(93, "2003");
        put(97, "on air");
        tag[126] = 7; // ID3v1.1 track
        tag[127] = 13; // Pop
        QFile mp3(file);
        // Append puts the tag after the audio, at the very end of the file, where ID3v1 tags are
        // read from.
        QVERIFY(mp3.open(QIODevice::Append));
        mp3.write(tag);
    }
    int exitCode = -1;
    const QStringList lines = probe({ file }, &exitCode);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(exitCode, 0);
    const QStringList fields = lines[0].split('\t');
    // Twelve fields: status, duration in ms, sample rate, bit rate, channels, then the seven tag
    // texts in the order of expected.
    QCOMPARE(fields.size(), 12);
    QCOMPARE(fields[0], QStringLiteral("valid"));
    // The duration field is in milliseconds; the 1% tolerance on a 5.0 s fixture allows 50 ms
    // either way.
    const double seconds = fields[1].toDouble() / 1000;
    const double reference = ffprobeSeconds(file);
    QVERIFY2(std::abs(seconds - reference) <= 0.01 * reference,
        qPrintable(QStringLiteral("%1 s, ffprobe %2 s").arg(seconds).arg(reference)));
    QCOMPARE(fields[2], QStringLiteral("44100"));
    QVERIFY(fields[3].toInt() > 0);
    QCOMPARE(fields[4], QStringLiteral("2"));
    for (int i = 0; i < expected.size(); ++i) {
        if (expected[i] != "*")
            QCOMPARE(fields[5 + i], expected[i]);
    }
}

void TestProbe::invalidFilesSetTheExitStatus()
{
    const QString good = m_dir.filePath("good.wav");
    QVERIFY(fixtures::writeToneWav(good, 1000, 1.0, 0.1));
    const QString empty = m_dir.filePath("empty.mp3");
    // Opening for writing creates a zero-length file; song.mpeg is never created, so the third
    // name is a missing file.
    QFile(empty).open(QIODevice::WriteOnly);
    int exitCode = -1;
    const QStringList lines = probe({ good, empty, m_dir.filePath("song.mpeg") }, &exitCode);
    // One invalid file makes the exit status 1, yet every file still gets its line, in the order
    // given.
    QCOMPARE(exitCode, 1);
    QCOMPARE(lines.size(), 3);
    // The valid line starts with status, 1000 ms, 44100, bit rate, 2 channels and the file name as
    // title.
    QVERIFY(lines[0].startsWith("valid\t1000\t44100\t705\t2\tgood.wav\t"));
    QVERIFY(lines[1].startsWith("invalid\t0\t"));
    QVERIFY(lines[2].startsWith("invalid\t0\t"));
    // The same good file alone gives exit status 0, so the 1 above came from the invalid files.
    QCOMPARE(probe({ good }, &exitCode).size(), 1);
    QCOMPARE(exitCode, 0);
}

QTEST_GUILESS_MAIN(TestProbe)
#include "test_probe.moc"
