#include "SpectrumDisplay.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

QRgb SpectrumDisplay::gradientColour(int y)
{
    return y <= 50 ? qRgb(255, 20, 150) : qRgb(255 - 2 * (y - 50), 20, 150);
}

void SpectrumDisplay::CreateBasicImage(const QImage& picture)
{
    m_background = QImage(Width, Height, QImage::Format_RGB32);
    m_work = QImage(Width, Height, QImage::Format_RGB32);
    m_background.fill(BackgroundColour);
    {
        QPainter painter(&m_background);
        painter.drawImage(0, 0, picture);
    }
    m_gradient = QImage(BarWidth, MaxLevel, QImage::Format_RGB32);
    for (int y = 0; y < MaxLevel; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(m_gradient.scanLine(y)), BarWidth, gradientColour(y));
    m_peaks.clear();
}

void SpectrumDisplay::freeImages()
{
    m_background = {};
    m_work = {};
    m_gradient = {};
}

const QImage& SpectrumDisplay::DisplayFFTBand(const TBandOut& levels)
{
    if (!isReady())
        return m_work;
    // Both images have the same format and size, and the work image is never shared, so bits() does
    // not copy.
    uchar* const work = m_work.bits();
    const qsizetype stride = m_work.bytesPerLine();
    std::memcpy(work, m_background.constBits(), size_t(m_background.sizeInBytes()));
    const uchar* const gradient = m_gradient.constBits();
    const qsizetype gradientStride = m_gradient.bytesPerLine();
    constexpr size_t barBytes = BarWidth * sizeof(QRgb);

    for (int band = 0; band < SpectrumPeaks::BandCount; ++band) {
        const int level = std::min<int>(levels[size_t(band)], MaxLevel);
        const int x = band * BandPitch + 2;
        // Rows 100 - level ... 99 take the gradient's rows of the same number; row 100 stays background.
        for (int y = MaxLevel - level; y < MaxLevel; ++y)
            std::memcpy(work + y * stride + x * qsizetype(sizeof(QRgb)), gradient + y * gradientStride, barBytes);
        if (const int mark = m_peaks.advance(band, level); mark > 0) {
            auto* line = reinterpret_cast<QRgb*>(work + (MaxLevel - mark) * stride) + x;
            std::fill_n(line, BarWidth, PeakColour);
        }
    }
    return m_work;
}
