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
    m_background.fill(BackgroundColour);
    {
        QPainter painter(&m_background);
        painter.drawImage(0, 0, picture);
    }
    m_work = m_background.copy();
    m_shownLevels.fill(0);
    m_shownMarks.fill(0);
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
    // Only the rows that differ from the last frame are copied: forty frames a second of the whole
    // background cost more than all the bars' changes. The work image is never shared, so bits() does
    // not copy.
    uchar* const work = m_work.bits();
    const qsizetype stride = m_work.bytesPerLine();
    const uchar* const background = m_background.constBits();
    const uchar* const gradient = m_gradient.constBits();
    const qsizetype gradientStride = m_gradient.bytesPerLine();
    constexpr size_t barBytes = BarWidth * sizeof(QRgb);
    int top = Height;
    int bottom = -1;
    const auto touched = [&](int from, int to) {
        if (from < to) {
            top = std::min(top, from);
            bottom = std::max(bottom, to - 1);
        }
    };

    for (int band = 0; band < SpectrumPeaks::BandCount; ++band) {
        const int level = std::min<int>(levels[size_t(band)], MaxLevel);
        const int mark = m_peaks.advance(band, level);
        const qsizetype x = qsizetype(band * BandPitch + 2) * qsizetype(sizeof(QRgb));
        const auto restore = [&](int y) { std::memcpy(work + y * stride + x, background + y * stride + x, barBytes); };
        int& shownLevel = m_shownLevels[size_t(band)];
        int& shownMark = m_shownMarks[size_t(band)];
        // The old mark first: a taller bar draws over its row again below.
        if (shownMark > 0) {
            restore(MaxLevel - shownMark);
            touched(MaxLevel - shownMark, MaxLevel - shownMark + 1);
        }
        // A bar covers rows 100 - level ... 99 with the gradient's rows of the same number (row 100 stays
        // background): only the rows between its old and new top change.
        for (int y = MaxLevel - level; y < MaxLevel - shownLevel; ++y)
            std::memcpy(work + y * stride + x, gradient + y * gradientStride, barBytes);
        for (int y = MaxLevel - shownLevel; y < MaxLevel - level; ++y)
            restore(y);
        touched(MaxLevel - std::max(level, shownLevel), MaxLevel - std::min(level, shownLevel));
        if (mark > 0) {
            std::fill_n(reinterpret_cast<QRgb*>(work + (MaxLevel - mark) * stride + x), BarWidth, PeakColour);
            touched(MaxLevel - mark, MaxLevel - mark + 1);
        }
        shownLevel = level;
        shownMark = mark;
    }
    m_changed = bottom < top ? QRect() : QRect(0, top, Width, bottom - top + 1);
    return m_work;
}
