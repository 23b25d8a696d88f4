#include "SpectrumBackground.h"
#include "SpectrumDisplay.h"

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

BENCHMARK_MAIN();
