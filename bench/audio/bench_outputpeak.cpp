// What watching the output level for dead air costs the mix: one block of 1024 stereo frames mixed from
// one channel and turned into 16-bit output, without and with the peak of the block kept in an atomic
// (as the library's render does), and the peak pass alone per second of sound. Goal: the watch adds at
// most 10 % to the mix of a block.
#include "SampleMath.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int Frames = 1024;

struct Block
{
    std::vector<float> samples = std::vector<float>(2 * Frames);
    std::vector<float> mix = std::vector<float>(2 * Frames);
    std::vector<qint16> out = std::vector<qint16>(2 * Frames);
    Block()
    {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(float(i) * 0.0627f);
    }
    void render()
    {
        std::fill(mix.begin(), mix.end(), 0.0f);
        samplemath::mixInto(mix.data(), samples.data(), Frames, 0.8f);
        samplemath::toPcm16(mix.data(), out.data(), mix.size());
    }
};

std::atomic<int> outputPeak { 0 };

void BM_MixBlock(benchmark::State& state)
{
    Block block;
    for (auto _ : state) {
        block.render();
        benchmark::DoNotOptimize(block.out.data());
    }
}

void BM_MixBlockWithPeak(benchmark::State& state)
{
    Block block;
    for (auto _ : state) {
        block.render();
        const int peak = samplemath::peak16(block.out.data(), block.out.size());
        int seen = outputPeak.load(std::memory_order_relaxed);
        while (peak > seen && !outputPeak.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) { }
        benchmark::DoNotOptimize(block.out.data());
        outputPeak.store(0, std::memory_order_relaxed); // the window's read
    }
}

void BM_PeakPerSecondOfSound(benchmark::State& state)
{
    std::vector<qint16> second(2 * 44100);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = qint16(16000 * std::sin(double(i) * 0.0627));
    for (auto _ : state)
        benchmark::DoNotOptimize(samplemath::peak16(second.data(), second.size()));
}

} // namespace

BENCHMARK(BM_MixBlock);
BENCHMARK(BM_MixBlockWithPeak);
BENCHMARK(BM_PeakPerSecondOfSound);
BENCHMARK_MAIN();
