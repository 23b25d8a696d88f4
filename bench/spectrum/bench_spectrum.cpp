#include "SpectrumBackground.h"
#include "SpectrumDisplay.h"
#include "AudioPlayer.h"

#include <benchmark/benchmark.h>
#include <cmath>

// One spectrum frame: background in, 25 bars, peak marks, with levels that move like music so that the
// peaks hold and fall. Goal: 0.2 ms, against a frame every 25 ms on the GUI thread.
static void BM_SpectrumFrame(benchmark::State& state)
{
    SpectrumDisplay display;
    display.CreateBasicImage(spectrumBackgroundPicture());
    std::array<TBandOut, 64> frames {};
    for (size_t f = 0; f < frames.size(); ++f)
        for (size_t b = 0; b < frames[f].size(); ++b)
            frames[f][b] = quint16(60 + 55 * std::sin(0.37 * double(f) + 0.9 * double(b)));
    size_t f = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.DisplayFFTBand(frames[f]).constBits());
        f = (f + 1) % frames.size();
    }
}
BENCHMARK(BM_SpectrumFrame)->Unit(benchmark::kMicrosecond);

// The engine's band levels from one set of 256 FFT magnitudes, every 25 ms while playing.
static void BM_BandLevels(benchmark::State& state)
{
    std::array<std::array<float, 256>, 16> spectra {};
    for (size_t s = 0; s < spectra.size(); ++s)
        for (size_t bin = 0; bin < 256; ++bin)
            spectra[s][bin] = float(0.5 + 0.5 * std::sin(0.11 * double(bin) + 0.7 * double(s))) / float(1 + bin / 8);
    TBandOut levels {};
    size_t s = 0;
    for (auto _ : state) {
        AudioPlayer::foldBands(spectra[s].data(), levels);
        benchmark::DoNotOptimize(levels.data());
        s = (s + 1) % spectra.size();
    }
}
BENCHMARK(BM_BandLevels)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
