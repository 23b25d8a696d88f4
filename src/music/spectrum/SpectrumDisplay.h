#pragma once

#include "AudioEngine.h"
#include "SpectrumPeaks.h"

#include <QImage>
#include <QRect>

#include <array>

// Composes the frames of the 25-band spectrum display off screen from a prepared background and a
// prepared gradient: each frame changes only the rows of bars and peak marks that moved since the last.
// Nothing is allocated per frame; the caller shows background() or the image DisplayFFTBand returns.
class SpectrumDisplay
{
public:
    static constexpr int Width = 326;
    static constexpr int Height = 101;
    static constexpr int MaxLevel = 100;
    static constexpr int BarWidth = 11;
    static constexpr int BandPitch = 13;
    static constexpr QRgb BackgroundColour = 0xff83d2fd; // (131, 210, 253)
    static constexpr QRgb PeakColour = 0xff463a8c; // (70, 58, 140)

    // Colour of a bar's pixel row y (0 ... 99): pink at the top, purple towards the bottom.
    static QRgb gradientColour(int y);

    // Builds the background (the light-blue fill with picture drawn over it at (0, 0)), the work image
    // and the gradient, and clears the peaks.
    void CreateBasicImage(const QImage& picture);
    // Releases the three images; DisplayFFTBand then draws nothing.
    void freeImages();
    bool isReady() const { return !m_work.isNull(); }

    // One frame for the engine's levels (values above 100 count as 100). Returns the composed frame.
    const QImage& DisplayFFTBand(const TBandOut& levels);
    // The rows the last DisplayFFTBand changed, across the whole width; empty when the frame is unchanged.
    QRect changedArea() const { return m_changed; }
    const QImage& background() const { return m_background; }
    const SpectrumPeaks& peaks() const { return m_peaks; }

private:
    QImage m_background;
    QImage m_work;
    QImage m_gradient;
    SpectrumPeaks m_peaks;
    // What each band shows in the work image: its bar's height and its mark's (0: none).
    std::array<int, SpectrumPeaks::BandCount> m_shownLevels {};
    std::array<int, SpectrumPeaks::BandCount> m_shownMarks {};
    QRect m_changed;
};
