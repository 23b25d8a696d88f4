/*
 * Turns 512 mono samples into 256 magnitudes with libavutil's real FFT. The constructor builds the
 * transform, the aligned buffers and the Hann window once, and magnitudes() reuses them on each
 * call.
 */
#include "SpectrumAnalyzer.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <cmath>
#include <cstddef>
#include <numbers>

SpectrumAnalyzer::SpectrumAnalyzer()
{
    const float scale = 1.0f;
    av_tx_fn fn = nullptr;
    // A scale of 1 leaves the output unnormalised; magnitudes() applies its own factor.
    av_tx_init(&m_tx, &fn, AV_TX_FLOAT_RDFT, 0, Size, &scale, 0);
    m_fn = fn;
    m_in = static_cast<float*>(av_malloc(sizeof(float) * Size));
    m_out = static_cast<float*>(av_malloc(sizeof(float) * 2 * (Bins + 1)));
    for (int i = 0; i < Size; ++i)
        m_window[i] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / Size));
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    av_tx_uninit(&m_tx);
    av_free(m_in);
    av_free(m_out);
}

void SpectrumAnalyzer::magnitudes(const float* samples, float* out)
{
    // When setup failed, the result is silence instead of a crash.
    if (!m_fn || !m_in || !m_out) {
        std::fill(out, out + Bins, 0.0f);
        return;
    }
    for (int i = 0; i < Size; ++i)
        m_in[i] = samples[i] * m_window[i];
    m_fn(m_tx, m_out, m_in, sizeof(float));
    // A sine of amplitude 1 on bin k gives |X[k]| = Size / 2 × the window's mean (0.5) = Size / 4.
    constexpr float norm = 4.0f / Size;
    for (std::ptrdiff_t k = 0; k < Bins; ++k)
        out[k] = std::hypot(m_out[2 * k], m_out[2 * k + 1]) * norm;
}
