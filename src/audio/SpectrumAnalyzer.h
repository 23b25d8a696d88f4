#pragma once

#include <array>

struct AVTXContext;

// 256 magnitudes of a Hann-windowed 512-point FFT, scaled so that a full-scale sine centred on a bin
// reads about 1.0.
class SpectrumAnalyzer
{
public:
    static constexpr int Size = 512;
    static constexpr int Bins = Size / 2;

    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // samples: the latest 512 mono samples, oldest first.
    void magnitudes(const float* samples, float* out);

private:
    AVTXContext* m_tx = nullptr;
    void (*m_fn)(AVTXContext*, void*, void*, std::ptrdiff_t) = nullptr;
    float* m_in = nullptr; // av_malloc'ed: the transform needs aligned buffers
    float* m_out = nullptr; // Bins + 1 complex values
    std::array<float, Size> m_window {};
};
