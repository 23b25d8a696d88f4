// GetStreamInfo-style reading of 2,000 mixed files (tagged MP3, OGG, WMA, WAV) with a warm cache, in
// files per second: the console's readers, TagLib doing the same job, and the floor that the file system
// sets (open, read the first 4 KiB and the last 128 bytes, close).
#include "ReaderFixtures.h"
#include "StreamInfoReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef RFPA_HAVE_TAGLIB
#include <taglib/fileref.h>
#include <taglib/tag.h>
#endif

using namespace fixtures;

namespace {
// Four kinds of 500 files each gives the 2,000 files of the mixed set.
constexpr int FilesPerType = 500;
// These values index FileSet::paths and are also the benchmark arguments, DenseRange(Mixed, Wav)
// giving 0 to 4.
enum Kind { Mixed, Mp3, Ogg, Wma, Wav };

struct FileSet
{
    QTemporaryDir dir;
    // The paths are kept already encoded, so the POSIX and TagLib runs do no conversion while
    // timed.
    std::vector<std::string> paths[5]; // by Kind; Mixed holds all
    QString error;
};

// Makes the files once per run; the first pass over them warms the cache.
FileSet& files()
{
    static FileSet set;
    static bool made = false;
    if (made)
        return set;
    // The flag is set before anything is made, so a failure is not retried: the error stays and
    // every benchmark skips.
    made = true;
    if (!ffmpegAvailable()) {
        set.error = "ffmpeg is not installed";
        return set;
    }
    // Shared input for the MP3, OGG and WMA files: three seconds of 440 Hz tone in two channels.
    const QStringList tone { "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ac", "2" };
    const QString base = set.dir.filePath("base");
    // The MP3 is written without an ID3v2 tag, so the tags built below are the only ones in the
    // file. The || chain stops at the first ffmpeg call that fails.
    if (!ffmpeg(tone + QStringList { "-c:a", "libmp3lame", "-b:a", "128k", "-id3v2_version", "0" }, base + ".mp3")
        || !ffmpeg(tone + QStringList { "-c:a", "libvorbis", "-metadata", "title=Tone", "-metadata", "artist=Bench" },
            base + ".ogg")
        || !ffmpeg(tone + QStringList { "-c:a", "wmav2", "-metadata", "title=Tone", "-metadata", "author=Bench" },
            base + ".wma")
        || !ffmpeg(
            { "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "1", "-ar", "22050", "-c:a", "pcm_s16le" },
            base + ".wav")) {
        set.error = "ffmpeg could not make the files";
        return set;
    }
    // Each type's audio is read once, so all 500 files of a type share the same bytes.
    const QByteArray mp3Audio = readFile(base + ".mp3");
    const QByteArray ogg = readFile(base + ".ogg");
    const QByteArray wma = readFile(base + ".wma");
    const QByteArray wav = readFile(base + ".wav");
    // Writes one file and records its encoded path under its kind.
    const auto add = [&](Kind kind, const QString& name, const QByteArray& bytes) {
        const QString path = set.dir.filePath(name);
        writeFile(path, bytes);
        set.paths[kind].push_back(QFile::encodeName(path).toStdString());
    };
    for (int i = 0; i < FilesPerType; ++i) {
        const QByteArray n = QByteArray::number(i);
        // ID3v2.3 as most taggers write it, with padding; every other file also has an ID3v1 tag.
        const QByteArray v2 = id3v2Tag(3,
            id3v2Text(3, "TIT2", 0, "Song " + n) + id3v2Text(3, "TPE1", 1, utf16WithBom(QStringLiteral("歌手")))
                + id3v2Text(3, "TALB", 0, "Album " + QByteArray::number(i % 40)) + id3v2Text(3, "TRCK", 0, n + "/500")
                + id3v2Text(3, "TCON", 0, "(13)Pop") + id3v2Frame(3, "COMM", QByteArray("\0eng\0note ", 10) + n),
            1024);
        // Only odd-numbered files get the trailing ID3v1 tag.
        const QByteArray v1 = i % 2 ? id3v1("Song " + n, "Artist", "Album", "2020", "note", i % 20, 13) : QByteArray();
        // The layout is the ID3v2 tag, then the encoded audio, then the ID3v1 tag when present,
        // which sits in the last 128 bytes that BM_IoFloor reads.
        add(Mp3, QString("song%1.mp3").arg(i), v2 + mp3Audio + v1);
        add(Ogg, QString("song%1.ogg").arg(i), ogg);
        add(Wma, QString("song%1.wma").arg(i), wma);
        add(Wav, QString("song%1.wav").arg(i), wav);
    }
    // The mixed list interleaves the kinds, MP3, OGG, WMA and WAV of file 0 and then of file 1 and
    // so on, so each read changes format.
    for (int i = 0; i < FilesPerType; ++i) {
        for (const Kind k : { Mp3, Ogg, Wma, Wav })
            set.paths[Mixed].push_back(set.paths[k][size_t(i)]);
    }
    return set;
}

// When the files could not be made, the benchmark is marked skipped and null is returned.
// Otherwise it is labelled by kind and that kind's list is returned.
const std::vector<std::string>* prepare(benchmark::State& state)
{
    FileSet& set = files();
    if (!set.error.isEmpty()) {
        state.SkipWithError(set.error.toStdString().c_str());
        return nullptr;
    }
    state.SetLabel(state.range(0) == Mixed ? "mixed"
            : state.range(0) == Mp3        ? "mp3"
            : state.range(0) == Ogg        ? "ogg"
            : state.range(0) == Wma        ? "wma"
                                           : "wav");
    return &set.paths[state.range(0)];
}

void reportRate(benchmark::State& state, size_t perIteration)
{
    // The count is multiplied by the iterations and divided by the elapsed time. For example,
    // 2,000 paths read in 0.5 s gives 4,000 files/s.
    state.counters["files/s"] = benchmark::Counter(double(perIteration), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GetStreamInfo(benchmark::State& state)
{
    const auto* paths = prepare(state);
    if (!paths)
        return;
    StreamInfoReader reader;
    TStreamInfo info;
    // Failures are counted across every iteration and checked after the loop, so timing is not cut
    // short. One failure marks the whole run.
    int invalid = 0;
    for (auto _ : state) {
        for (const std::string& p : *paths) {
            // Turning the path back into a QString is part of the timed work.
            if (!reader.read(QFile::decodeName(p.c_str()), info))
                ++invalid;
            benchmark::DoNotOptimize(info.duration);
        }
    }
    if (invalid > 0)
        state.SkipWithError("a generated file read as invalid");
    reportRate(state, paths->size());
}

#ifdef RFPA_HAVE_TAGLIB
void BM_TagLib(benchmark::State& state)
{
    const auto* paths = prepare(state);
    if (!paths)
        return;
    for (auto _ : state) {
        for (const std::string& p : *paths) {
            // Audio properties are read at Average accuracy. A file TagLib cannot open is skipped
            // but still counts toward the rate.
            TagLib::FileRef f(p.c_str(), true, TagLib::AudioProperties::Average);
            if (f.isNull())
                continue;
            const TagLib::Tag* tag = f.tag();
            const TagLib::AudioProperties* props = f.audioProperties();
            if (tag) {
                // Every text field is converted to UTF-8, so TagLib produces usable text just as
                // the console's reader does.
                benchmark::DoNotOptimize(tag->title().to8Bit(true));
                benchmark::DoNotOptimize(tag->artist().to8Bit(true));
                benchmark::DoNotOptimize(tag->album().to8Bit(true));
                benchmark::DoNotOptimize(tag->genre().to8Bit(true));
                benchmark::DoNotOptimize(tag->comment().to8Bit(true));
                benchmark::DoNotOptimize(tag->year() + tag->track());
            }
            if (props)
                benchmark::DoNotOptimize(
                    props->lengthInMilliseconds() + props->sampleRate() + props->bitrate() + props->channels());
        }
    }
    reportRate(state, paths->size());
}
BENCHMARK(BM_TagLib)->DenseRange(Mixed, Wav)->Unit(benchmark::kMillisecond);
#endif

void BM_IoFloor(benchmark::State& state)
{
    const auto* paths = prepare(state);
    if (!paths)
        return;
    // The buffers are reused for every file. Only the head and the last 128 bytes are read,
    // whatever the size of the file.
    char head[4096];
    char tail[128];
    for (auto _ : state) {
        for (const std::string& p : *paths) {
            const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
            // A file that cannot be opened is skipped but still counts in files/s.
            if (fd < 0)
                continue;
            struct stat st;
            if (::fstat(fd, &st) == 0) {
                benchmark::DoNotOptimize(::pread(fd, head, sizeof head, 0));
                benchmark::DoNotOptimize(::pread(fd, tail, sizeof tail, st.st_size - off_t(sizeof tail)));
            }
            ::close(fd);
        }
    }
    reportRate(state, paths->size());
}
} // namespace

// The console's reader runs over all five sets, but the I/O floor runs only over the mixed one.
BENCHMARK(BM_GetStreamInfo)->DenseRange(Mixed, Wav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IoFloor)->Arg(Mixed)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
