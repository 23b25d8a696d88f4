#include "PeakingFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>

void PeakingFilter::setParameters(float centre, float bandwidth, float gain, float sampleRate)
{
    const bool wasBypassed = m_bypass;
    m_centre = centre;
    m_bandwidth = bandwidth;
    m_gain = gain;
    m_bypass = gain == 0;
    if (m_bypass)
        return;
    const double a = std::pow(10.0, gain / 40.0);
    const double w0 = 2 * std::numbers::pi * centre / sampleRate;
    const double octaves = bandwidth / 12.0;
    const double alpha = std::sin(w0) * std::sinh(std::numbers::ln2 / 2 * octaves * w0 / std::sin(w0));
    const double a0 = 1 + alpha / a;
    m_b0 = (1 + alpha * a) / a0;
    m_b1 = -2 * std::cos(w0) / a0;
    m_b2 = (1 - alpha * a) / a0;
    m_a1 = m_b1;
    m_a2 = (1 - alpha / a) / a0;
    // The history of a bypassed filter is stale; starting from silence avoids a click of old samples.
    if (wasBypassed)
        reset();
}

void PeakingFilter::reset()
{
    std::fill(std::begin(m_state), std::end(m_state), 0.0);
}

namespace {

struct Coefficients
{
    double b0, b1, b2, a1, a2;
};

#if defined(__GNUC__) || defined(__clang__)
// Left and right share one vector, so each step of the recurrence serves both channels.
using Pair = double __attribute__((vector_size(16)));

[[gnu::always_inline]] inline void runFilter(const Coefficients& c, double* state, float* stereo, int frames)
{
    const Pair b0 { c.b0, c.b0 }, b1 { c.b1, c.b1 }, b2 { c.b2, c.b2 }, a1 { c.a1, c.a1 }, a2 { c.a2, c.a2 };
    Pair x1 { state[0], state[4] }, x2 { state[1], state[5] }, y1 { state[2], state[6] }, y2 { state[3], state[7] };
    for (std::ptrdiff_t i = 0; i < frames; ++i) {
        const Pair x { stereo[2 * i], stereo[2 * i + 1] };
        const Pair acc = b0 * x + b1 * x1 + b2 * x2 - a2 * y2;
        const Pair y = acc - a1 * y1;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        stereo[2 * i] = float(y[0]);
        stereo[2 * i + 1] = float(y[1]);
    }
    state[0] = x1[0], state[4] = x1[1], state[1] = x2[0], state[5] = x2[1];
    state[2] = y1[0], state[6] = y1[1], state[3] = y2[0], state[7] = y2[1];
}

void runPlain(const Coefficients& c, double* state, float* stereo, int frames)
{
    runFilter(c, state, stereo, frames);
}

#if defined(__x86_64__)
// The same code where the processor has fused multiply-adds (this file is compiled with contraction on):
// the feedback step y = acc - a1 * y[n-1] becomes one instruction, which halves the chain that bounds the
// filter's speed.
[[gnu::target("fma")]] void runFused(const Coefficients& c, double* state, float* stereo, int frames)
{
    runFilter(c, state, stereo, frames);
}

using Runner = void (*)(const Coefficients&, double*, float*, int);
const Runner runner = __builtin_cpu_supports("fma") ? &runFused : &runPlain;
#else
const auto runner = &runPlain;
#endif

#else
void runner(const Coefficients& c, double* state, float* stereo, int frames)
{
    for (int ch = 0; ch < 2; ++ch) {
        double* s = state + 4 * ch;
        for (std::ptrdiff_t i = 0; i < frames; ++i) {
            const double x = stereo[2 * i + ch];
            const double y = c.b0 * x + c.b1 * s[0] + c.b2 * s[1] - c.a1 * s[2] - c.a2 * s[3];
            s[1] = s[0], s[0] = x, s[3] = s[2], s[2] = y;
            stereo[2 * i + ch] = float(y);
        }
    }
}
#endif

} // namespace

void PeakingFilter::process(float* stereo, int frames)
{
    if (m_bypass)
        return;
    runner({ m_b0, m_b1, m_b2, m_a1, m_a2 }, m_state, stereo, frames);
    // Flush denormals so that a long silence does not slow the filter down.
    for (int i : { 2, 3, 6, 7 }) {
        if (std::fabs(m_state[i]) < 1e-20)
            m_state[i] = 0;
    }
}
