#include "SpectrumPeaks.h"

void SpectrumPeaks::clear()
{
    m_values.fill(0.0f);
    m_counters.fill(0);
}

int SpectrumPeaks::advance(int band, int level)
{
    float& peak = m_values[band];
    int& counter = m_counters[band];
    const int mark = int(peak);
    if (level >= mark) {
        // The bar's own top is the peak; the small excess keeps it above the bar for the next frame.
        peak = float(level + 0.01);
        counter = 0;
        return 0;
    }
    if (counter >= 8)
        peak = float(double(peak) - (counter - 8) * 0.3);
    if (peak < 0.0f)
        peak = 0.0f;
    else
        ++counter;
    return mark;
}
