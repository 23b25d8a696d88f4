// Adding a folder tree of 5,000 MP3 files to an album: directory walk, tag reading through the real
// readers, rows, and the stores of the list. Goal: at most 3 s, warm cache.
#include "FakeAudioEngine.h"
#include "Globals.h"
#include "GridFile.h"
#include "MusicLibrary.h"
#include "StreamInfoReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Tags come from the files themselves, as with the real engine; everything else is the fake.
class ReadingEngine : public FakeAudioEngine
{
public:
    // Hands tag reading to the real StreamInfoReader and passes on its result, so a file that
    // reader rejects shows up as a failure of the scan.
    bool GetStreamInfo(const QString& name, TStreamInfo& info) override { return m_reader.read(name, info); }

private:
    StreamInfoReader m_reader;
};

// ID3v2 header sizes carry 7 bits per byte with the top bit clear, written from the last byte
// back. For example, n = 200 gives byte 3 = 200 & 0x7f = 72, then n = 1 gives byte 2 = 1, so the
// result is 00 00 01 48.
QByteArray syncSafe(quint32 n)
{
    QByteArray b(4, 0);
    for (int i = 3; i >= 0; --i, n >>= 7)
        b[i] = char(n & 0x7f);
    return b;
}

// An ID3v2.3 text frame is laid out as a four-character id, a four-byte size, two zero flag bytes,
// then the body.
QByteArray textFrame(const char* id, const QByteArray& text)
{
    // The leading zero byte is the encoding marker, and the size below counts it.
    QByteArray body = '\0' + text; // ISO-8859-1
    QByteArray frame(id);
    const quint32 size = quint32(body.size());
    // The frame size is written as a plain big-endian value, not sync-safe. The QByteArray in the
    // middle keeps the + chain building bytes instead of adding chars together.
    frame += char(size >> 24) + QByteArray(1, char(size >> 16)) + char(size >> 8) + char(size);
    frame += QByteArray(2, 0);
    return frame + body;
}

// An ID3v2.3 tag with title and artist, then MPEG-1 Layer III frames at 128 kbit/s, 44.1 kHz.
QByteArray mp3File(int n)
{
    const QByteArray frames = textFrame("TIT2", "Song " + QByteArray::number(n)) + textFrame("TPE1", "Singer");
    // The header is "ID3", version 3.0 and no flags. The sync-safe size that follows counts only
    // the frames, not this 10-byte header.
    QByteArray file = QByteArray("ID3\x03\x00\x00", 6) + syncSafe(quint32(frames.size())) + frames;
    // At 128 kbit/s and 44.1 kHz, a Layer III frame without padding is 144 × 128000 / 44100 = 417
    // bytes. The body after the 4-byte header is left as zeros.
    QByteArray frame(417, 0);
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    // The file holds 24 frames of 1152 samples each, about 0.63 s of sound at 44.1 kHz.
    for (int i = 0; i < 24; ++i)
        file += frame;
    return file;
}

// The files are spread as music/<i/1000>/<hundreds digit>/<five-digit i>.mp3, so i = 1234 goes to
// music/1/2/01234.mp3, and 5,000 files fill 50 folders of 100.
struct Tree
{
    QTemporaryDir dir;
    Tree(int files)
    {
        for (int i = 0; i < files; ++i) {
            const QString folder = dir.filePath(QString("music/%1/%2").arg(i / 1000).arg(i / 100 % 10));
            QDir().mkpath(folder);
            QFile f(folder + QString("/%1.mp3").arg(i, 5, 10, QChar('0')));
            f.open(QIODevice::WriteOnly);
            f.write(mp3File(i));
        }
        // This is called once every file is written and before any MusicLibrary is made.
        setExeDir(dir.path());
    }
};

void BM_ScanSongFolder(benchmark::State& state)
{
    const int files = int(state.range(0));
    Tree tree(files);
    ReadingEngine engine;
    for (auto _ : state) {
        // Removing the album, building the library and its startUp all fall outside the timed
        // part.
        state.PauseTiming();
        QFile::remove(SystemInfomation.PlayListDir + "0000.lst"); // each pass starts from an empty album
        MusicLibrary library;
        library.setEngine(&engine);
        library.startUp(true);
        state.ResumeTiming();
        // The filter accepts every file. A count short of the number made stops the run with, for
        // example, "4999 of 5000 files added".
        const int added = library.ScanSongFolder(tree.dir.filePath("music"), [](const auto&) { return true; });
        if (added != files) {
            state.SkipWithError(QString("%1 of %2 files added").arg(added).arg(files).toUtf8().constData());
            break;
        }
    }
    // Items are counted as iterations × files, so the report shows files per second.
    state.SetItemsProcessed(state.iterations() * files);
}
// CPU time is counted for every thread of the process, while the figure reported is wall time.
BENCHMARK(BM_ScanSongFolder)->Arg(5000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SaveSongList(benchmark::State& state)
{
    // Row 0 is left empty, and rows 1 to 5000 hold the 5,000 songs.
    GridTable table(6, 5001);
    for (int r = 1; r < 5001; ++r) {
        table.setCell(1, r, QString::number(r));
        table.setCell(2, r, QString("D:\\音乐\\专辑\\%1.mp3").arg(r));
        table.setCell(3, r, QString("歌曲 %1").arg(r));
        table.setCell(4, r, "歌手");
        table.setCell(5, r, "03:25");
    }
    QTemporaryDir dir;
    // Each pass overwrites the same file.
    for (auto _ : state)
        GridFile::save(dir.filePath("0000.lst"), table);
}
BENCHMARK(BM_SaveSongList)->Unit(benchmark::kMillisecond);

void BM_LoadSongList(benchmark::State& state)
{
    // Only the path and title columns are filled for the load.
    GridTable table(6, 5001);
    for (int r = 1; r < 5001; ++r) {
        table.setCell(2, r, QString("D:\\音乐\\专辑\\%1.mp3").arg(r));
        table.setCell(3, r, QString("歌曲 %1").arg(r));
    }
    QTemporaryDir dir;
    GridFile::save(dir.filePath("0000.lst"), table);
    for (auto _ : state) {
        // A fresh table on each pass makes every load start from empty.
        GridTable loaded;
        GridFile::load(dir.filePath("0000.lst"), loaded);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadSongList)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
