#pragma once

#include <array>

// The falling peak marks of the 25 spectrum bands. A peak raised by its bar holds for nine frames, then
// falls by 0.3, 0.6, 0.9 ... pixels per frame until the bar catches up with it or it drops below 1.
class SpectrumPeaks
{
public:
    static constexpr int BandCount = 25;

    // All peaks and hold counters back to 0.
    void clear();
    // One frame of a band whose bar is level pixels high (0 ... 100). Returns the height of the peak mark
    // to draw above the bar in this frame, 0 when none is drawn; then the peak holds, falls or follows
    // the bar.
    int advance(int band, int level);

    float value(int band) const { return m_values.at(band); }
    int counter(int band) const { return m_counters.at(band); }

private:
    std::array<float, BandCount> m_values {};
    std::array<int, BandCount> m_counters {};
};
