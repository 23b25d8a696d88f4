#include "PeakingFilter.h"

#include <cmath>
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
    for (int c = 0; c < 2; ++c)
        m_x1[c] = m_x2[c] = m_y1[c] = m_y2[c] = 0;
}

void PeakingFilter::process(float* stereo, int frames)
{
    if (m_bypass)
        return;
    const double b0 = m_b0, b1 = m_b1, b2 = m_b2, a1 = m_a1, a2 = m_a2;
    double xl1 = m_x1[0], xl2 = m_x2[0], yl1 = m_y1[0], yl2 = m_y2[0];
    double xr1 = m_x1[1], xr2 = m_x2[1], yr1 = m_y1[1], yr2 = m_y2[1];
    for (int i = 0; i < frames; ++i) {
        const double xl = stereo[2 * i];
        const double xr = stereo[2 * i + 1];
        const double yl = (b0 * xl + b1 * xl1 + b2 * xl2 - a2 * yl2) - a1 * yl1;
        const double yr = (b0 * xr + b1 * xr1 + b2 * xr2 - a2 * yr2) - a1 * yr1;
        xl2 = xl1, xl1 = xl, yl2 = yl1, yl1 = yl;
        xr2 = xr1, xr1 = xr, yr2 = yr1, yr1 = yr;
        stereo[2 * i] = float(yl);
        stereo[2 * i + 1] = float(yr);
    }
    // Flush denormals so a long silence does not slow the filter down.
    auto tiny = [](double& v) {
        if (std::fabs(v) < 1e-20)
            v = 0;
    };
    tiny(yl1), tiny(yl2), tiny(yr1), tiny(yr2);
    m_x1[0] = xl1, m_x2[0] = xl2, m_y1[0] = yl1, m_y2[0] = yl2;
    m_x1[1] = xr1, m_x2[1] = xr2, m_y1[1] = yr1, m_y2[1] = yr2;
}
