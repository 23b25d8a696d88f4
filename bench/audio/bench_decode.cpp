// Decoding a 10-minute MP3 the way the audio library plays it (decode to 44.1 kHz stereo float, the ten
// equaliser bands, a spectrum frame every 25 ms, 16-bit output), in CPU seconds, beside the ffmpeg tool
// decoding the same file to nothing; and then playing it through the whole engine (AudioPlayer: decoder
// thread, ring buffer, mix, the null output that takes samples in real time, a spectrum frame every
// 25 ms to a connected receiver), CPU seconds of all its threads per second of sound beside ffmpeg's.
// Goals: at most 1.3 × ffmpeg with the equaliser off, 2.5 × with it on.
//
// The engine plays in real time, so each of its two runs takes the ten minutes of the song;
// BENCH_PLAY_SECONDS=120 plays only the first two minutes of each (the ratio is per second of sound).
#include "FfmpegDecoder.h"
#include "PeakingFilter.h"
#include "SampleMath.h"
#include "SpectrumAnalyzer.h"
#include "AudioPlayer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Minutes = 10;

struct Fixture
{
    QTemporaryDir dir;
    QString mp3;
    QString error;
    double ffmpegSeconds = 0;
};

// A ten-minute 44.1 kHz stereo MP3 at 192 kbit/s: a tone with noise, so every band has something to do.
Fixture& fixture()
{
    static Fixture f;
    static bool made = false;
    if (made)
        return f;
    made = true;
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
        f.error = "ffmpeg is not installed";
        return f;
    }
    f.mp3 = f.dir.filePath("ten-minutes.mp3");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
        { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QStringLiteral("sine=frequency=440:duration=%1").arg(Minutes * 60), "-f", "lavfi", "-i",
            QStringLiteral("anoisesrc=amplitude=0.05:duration=%1").arg(Minutes * 60), "-filter_complex",
            "[0][1]amix=inputs=2,pan=stereo|c0=c0|c1=c0", "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "192k",
            f.mp3 });
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
        f.error = "ffmpeg could not make the MP3";
    return f;
}

double childCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_FfmpegToolDecode(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    for (auto _ : state) {
        const double before = childCpuSeconds();
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", { "-hide_banner", "-loglevel", "error", "-i", f.mp3, "-f", "null", "-" });
        ffmpeg.waitForFinished(600000);
        f.ffmpegSeconds = childCpuSeconds() - before;
        state.SetIterationTime(f.ffmpegSeconds);
    }
    state.counters["cpu_s"] = f.ffmpegSeconds;
}

void BM_LibraryDecodeAndSpectrum(benchmark::State& state)
{
    const bool equaliser = state.range(0) != 0;
    Fixture& f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    constexpr std::array<std::array<float, 2>, 10> bands { { { 80, 4 }, { 170, 4 }, { 310, 4 }, { 600, 4 }, { 1000, 5 },
        { 3000, 6 }, { 6000, 5 }, { 10000, 4 }, { 12000, 3 }, { 14000, 3 } } };
    double cpu = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        FfmpegDecoder decoder(Rate);
        if (decoder.open(f.mp3, FfmpegDecoder::Family::Native) != 0) {
            state.SkipWithError("cannot open the MP3");
            return;
        }
        std::array<PeakingFilter, 10> filters;
        for (size_t i = 0; i < filters.size(); ++i)
            filters[i].setParameters(bands[i][0], bands[i][1], equaliser ? (i % 2 ? -6.0f : 6.0f) : 0.0f, Rate);
        SpectrumAnalyzer analyzer;
        samplemath::History history {};
        int historyPos = 0;
        samplemath::History ordered;
        std::array<float, 256> magnitudes;
        TBandOut levels {};
        double untilFrame = 0;
        std::vector<float> samples;
        std::vector<float> mix;
        std::vector<qint16> output;
        qint64 frames = 0;
        for (;;) {
            samples.clear();
            const int n = decoder.decode(samples);
            if (n <= 0)
                break;
            for (PeakingFilter& filter : filters)
                filter.process(samples.data(), n);
            samplemath::pushHistory(history, historyPos, samples.data(), n);
            mix.assign(samples.size(), 0.0f);
            samplemath::mixInto(mix.data(), samples.data(), n, 1.0f);
            output.resize(samples.size());
            samplemath::toPcm16(mix.data(), output.data(), mix.size());
            frames += n;
            // One spectrum frame every 25 ms of sound, as the engine's timer asks for it.
            while (untilFrame <= double(frames)) {
                samplemath::orderedHistory(history, historyPos, ordered.data());
                analyzer.magnitudes(ordered.data(), magnitudes.data());
                AudioPlayer::foldBands(magnitudes.data(), levels);
                untilFrame += Rate * 0.025;
            }
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::DoNotOptimize(levels);
        cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
        state.SetIterationTime(cpu);
        state.counters["sound_s"] = double(frames) / Rate;
    }
    state.counters["cpu_s"] = cpu;
    if (f.ffmpegSeconds > 0)
        state.counters["x_ffmpeg"] = cpu / f.ffmpegSeconds;
}

// Gains the equaliser runs with: every band raised or cut, so that none is skipped as flat.
constexpr TEQGains BenchGains { 6, -6, 6, -6, 6, -6, 6, -6, 6, -6 };

void BM_EnginePlayback(benchmark::State& state)
{
    const bool equaliser = state.range(0) != 0;
    Fixture& f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(qPrintable(f.error));
        return;
    }
    const int limitSeconds = qEnvironmentVariableIsSet("BENCH_PLAY_SECONDS")
        ? qEnvironmentVariableIntValue("BENCH_PLAY_SECONDS")
        : Minutes * 60;
    qputenv("RFPA_AUDIO_OUTPUT", "null");
    double cpu = 0;
    double sound = 0;
    int frames = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        {
            AudioPlayer engine;
            QEventLoop loop;
            QObject::connect(&engine, &AudioEngine::OnNewFFTData, [&frames](const TBandOut&) { ++frames; });
            QObject::connect(&engine, &AudioEngine::OnPlayEnd, &loop, &QEventLoop::quit);
            QTimer::singleShot(limitSeconds * 1000, &loop, &QEventLoop::quit);
            engine.SetEQGains(BenchGains);
            engine.SetSoundEffects(equaliser ? seEqualizer : 0);
            if (!engine.Open(f.mp3)) {
                state.SkipWithError("the engine cannot open the MP3");
                return;
            }
            engine.Play();
            loop.exec();
            sound = engine.Mode() == pmPlaying ? engine.Position() / 1000.0 : engine.PlayLength() / 1000.0;
            engine.Stop();
        }
        cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
        state.SetIterationTime(cpu);
    }
    state.counters["cpu_s"] = cpu;
    state.counters["sound_s"] = sound;
    state.counters["spectrum_frames"] = frames;
    if (f.ffmpegSeconds > 0 && sound > 0)
        state.counters["x_ffmpeg"] = (cpu / sound) / (f.ffmpegSeconds / (Minutes * 60));
}

// The ten bands alone on ten minutes of stereo, all raised or cut, for the share the equaliser adds.
void BM_EqualiserBands(benchmark::State& state)
{
    constexpr std::array<float, 10> centres { 80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000 };
    std::array<PeakingFilter, 10> filters;
    for (size_t i = 0; i < filters.size(); ++i)
        filters[i].setParameters(centres[i], 4, i % 2 ? -6.0f : 6.0f, Rate);
    std::vector<float> block(2 * Rate);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 0.3f * float(std::sin(0.01 * double(i)));
    for (auto _ : state) {
        for (int second = 0; second < Minutes * 60; ++second) {
            for (PeakingFilter& filter : filters)
                filter.process(block.data(), Rate);
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter(double(Minutes) * 60 * Rate * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_EqualiserBands)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegToolDecode)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDecodeAndSpectrum)
    ->ArgName("equaliser")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_EnginePlayback)
    ->ArgName("equaliser")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The engine's timers and notices need an event loop of the application's.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
