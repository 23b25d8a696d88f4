#include "SpectrumBackground.h"

#include "SpectrumDisplay.h"

#include <QLinearGradient>
#include <QPainter>

QImage spectrumBackgroundPicture()
{
    constexpr int width = SpectrumDisplay::Width;
    constexpr int height = SpectrumDisplay::Height;
    constexpr int floor = SpectrumDisplay::MaxLevel;
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);

    // Darker lanes where the bars stand, so that the 25 bands read as slots when nothing plays.
    for (int band = 0; band < SpectrumPeaks::BandCount; ++band)
        painter.fillRect(
            band * SpectrumDisplay::BandPitch + 2, 0, SpectrumDisplay::BarWidth, floor, QColor(20, 70, 140, 28));

    // Level scale: a dotted line every ten pixels, stronger every fifty.
    for (int level = 10; level < floor; level += 10) {
        const int alpha = level % 50 == 0 ? 90 : 45;
        for (int x = 0; x < width; x += 3)
            painter.fillRect(x, floor - level, 1, 1, QColor(255, 255, 255, alpha));
    }

    // Glare over the upper half, as under a glass cover.
    QLinearGradient glare(0, 0, 0, height / 2.0);
    glare.setColorAt(0.0, QColor(255, 255, 255, 80));
    glare.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(0, 0, width, height / 2, glare);

    // Floor line: row 100 is never covered by a bar.
    painter.fillRect(0, floor, width, 1, QColor(30, 60, 120, 110));
    return picture;
}
