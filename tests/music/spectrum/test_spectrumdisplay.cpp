#include "SpectrumBackground.h"
#include "SpectrumDisplay.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr QRgb kBackground = SpectrumDisplay::BackgroundColour;
constexpr QRgb kPeak = SpectrumDisplay::PeakColour;

QImage transparentPicture()
{
    QImage picture(SpectrumDisplay::Width, SpectrumDisplay::Height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

TBandOut levelsOf(int band, quint16 level)
{
    TBandOut levels {};
    levels[size_t(band)] = level;
    return levels;
}

// Rows of the band's bar columns that show the peak colour across all eleven pixels.
std::optional<int> markRow(const QImage& frame, int band)
{
    const int x0 = band * 13;
    std::optional<int> found;
    for (int y = 0; y < frame.height(); ++y) {
        bool whole = true;
        for (int x = x0 + 2; x <= x0 + 12; ++x)
            whole = whole && frame.pixel(x, y) == kPeak;
        if (whole) {
            EXPECT_FALSE(found) << "two marks in band " << band;
            found = y;
        }
    }
    return found;
}

class SpectrumDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override { m_display.CreateBasicImage(transparentPicture()); }
    SpectrumDisplay m_display;
};

TEST(SpectrumBasicImage, BackgroundIsTheFillWithThePictureOverItAndTheGradientIsTabled)
{
    QImage picture = transparentPicture();
    picture.setPixel(5, 7, qRgba(200, 0, 0, 255));
    SpectrumDisplay display;
    display.CreateBasicImage(picture);
    const QImage& background = display.background();
    ASSERT_EQ(background.size(), QSize(326, 101));
    EXPECT_EQ(background.pixel(0, 0), kBackground);
    EXPECT_EQ(background.pixel(325, 100), kBackground);
    EXPECT_EQ(background.pixel(5, 7), qRgb(200, 0, 0));

    for (auto [row, colour] : std::vector<std::pair<int, QRgb>> { { 0, qRgb(255, 20, 150) }, { 50, qRgb(255, 20, 150) },
             { 51, qRgb(253, 20, 150) }, { 99, qRgb(157, 20, 150) } })
        EXPECT_EQ(SpectrumDisplay::gradientColour(row), colour) << "row " << row;
}

TEST(SpectrumBasicImage, OwnPictureIsTransparentWhereTheBarsGo)
{
    const QImage picture = spectrumBackgroundPicture();
    EXPECT_EQ(picture.size(), QSize(326, 101));
    EXPECT_TRUE(picture.hasAlphaChannel());
    // A gap column below the glare, off the scale rows, shows the plain fill.
    EXPECT_EQ(qAlpha(picture.pixel(0, 55)), 0);
    EXPECT_LT(qAlpha(picture.pixel(3, 55)), 64);
}

TEST_F(SpectrumDisplayTest, BarTopPeakMarkAndGapColumns)
{
    TBandOut levels {};
    levels[0] = 40;
    levels[1] = 60;
    levels[24] = 150;
    m_display.DisplayFFTBand(levels);
    levels[1] = 20; // band 1 drops below its peak: the mark stays at the old top
    const QImage& frame = m_display.DisplayFFTBand(levels);
    const QImage& background = m_display.background();

    // Band 0: rows 60 ... 99 in the gradient's colours, row 59 and row 100 background.
    for (int x = 2; x <= 12; ++x) {
        EXPECT_EQ(frame.pixel(x, 60), SpectrumDisplay::gradientColour(60)) << x;
        EXPECT_EQ(frame.pixel(x, 99), SpectrumDisplay::gradientColour(99)) << x;
        EXPECT_EQ(frame.pixel(x, 59), background.pixel(x, 59)) << x;
        EXPECT_EQ(frame.pixel(x, 100), background.pixel(x, 100)) << x;
    }
    // Band 1: bar top at row 80, peak mark on row 40, background between.
    EXPECT_EQ(frame.pixel(15, 80), SpectrumDisplay::gradientColour(80));
    EXPECT_EQ(frame.pixel(15, 79), kBackground);
    EXPECT_EQ(markRow(frame, 1), 40);
    EXPECT_EQ(frame.pixel(20, 41), kBackground);
    // Band 24 (level 150): a full bar from row 0, pink at the top, and no mark while the bar holds it.
    EXPECT_EQ(frame.pixel(314, 0), qRgb(255, 20, 150));
    EXPECT_EQ(frame.pixel(324, 99), qRgb(157, 20, 150));
    EXPECT_EQ(frame.pixel(314, 100), kBackground);
    EXPECT_EQ(markRow(frame, 24), std::nullopt);
    // The two gap columns of every band, and the last column, are never drawn on.
    for (int band = 0; band < 25; ++band)
        for (int y = 0; y <= 100; ++y) {
            EXPECT_EQ(frame.pixel(band * 13, y), kBackground) << band << "," << y;
            EXPECT_EQ(frame.pixel(band * 13 + 1, y), kBackground) << band << "," << y;
        }
    for (int y = 0; y <= 100; ++y)
        EXPECT_EQ(frame.pixel(325, y), kBackground);
}

TEST_F(SpectrumDisplayTest, PeakOfALoudBandHoldsNineFramesThenFallsFasterAndFaster)
{
    const int band = 7;
    m_display.DisplayFFTBand(levelsOf(band, 150));
    EXPECT_FLOAT_EQ(m_display.peaks().value(band), 100.01f);
    EXPECT_EQ(m_display.peaks().counter(band), 0);

    // Mark row per frame after the level drops to 0: 100.01 held, then less 0.3, 0.6, 0.9 ... per frame.
    const std::vector<int> expected { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 5, 7, 9, 11, 14, 17, 20, 24, 28, 32, 36,
        41, 46, 52, 57, 63, 70, 76, 83, 90, 98 };
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        const QImage& image = m_display.DisplayFFTBand(TBandOut {});
        EXPECT_EQ(markRow(image, band), expected[frame]) << "frame " << frame + 1;
        EXPECT_EQ(image.pixel(band * 13 + 2, 99), kBackground) << "frame " << frame + 1;
    }
    // The last fall took it below 0: it is 0 with the counter kept, then restarts at 0.01.
    EXPECT_EQ(m_display.peaks().value(band), 0.0f);
    EXPECT_EQ(m_display.peaks().counter(band), 34);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(markRow(m_display.DisplayFFTBand(TBandOut {}), band), std::nullopt);
        EXPECT_FLOAT_EQ(m_display.peaks().value(band), 0.01f);
        EXPECT_EQ(m_display.peaks().counter(band), 0);
    }
}

TEST_F(SpectrumDisplayTest, ALevelReachingItsOldPeakRestartsTheHold)
{
    const int band = 3;
    m_display.DisplayFFTBand(levelsOf(band, 50));
    for (int frame = 0; frame < 12; ++frame)
        m_display.DisplayFFTBand(levelsOf(band, 10));
    const int fallen = int(m_display.peaks().value(band));
    ASSERT_LT(fallen, 50);
    EXPECT_GT(m_display.peaks().counter(band), 8);

    m_display.DisplayFFTBand(levelsOf(band, quint16(fallen)));
    EXPECT_FLOAT_EQ(m_display.peaks().value(band), fallen + 0.01f);
    EXPECT_EQ(m_display.peaks().counter(band), 0);
    for (int frame = 0; frame < 9; ++frame)
        EXPECT_EQ(markRow(m_display.DisplayFFTBand(TBandOut {}), band), 100 - fallen) << frame;
}

// A frame changes only what moved since the last one; whatever the run of levels before (jumps, slow
// walks, silence, a new picture), it must show exactly what a frame composed afresh shows.
TEST_F(SpectrumDisplayTest, EveryFrameEqualsOneComposedAfresh)
{
    SpectrumPeaks peaks;
    std::mt19937 random(19);
    TBandOut levels {};
    QImage last = m_display.background().copy();
    for (int frame = 0; frame < 600; ++frame) {
        if (frame == 300) {
            QImage picture = transparentPicture();
            picture.fill(qRgb(10, 20, 30));
            m_display.CreateBasicImage(picture);
            peaks.clear();
            last = m_display.background().copy();
        }
        for (quint16& level : levels) {
            if (frame % 100 >= 90)
                level = 0;
            else if (random() % 8 == 0)
                level = quint16(random() % 130); // above 100 counts as 100
            else
                level = quint16(std::clamp(int(level) + int(random() % 21) - 10, 0, 120));
        }
        const QImage& shown = m_display.DisplayFFTBand(levels);
        QImage expected = m_display.background().copy();
        for (int band = 0; band < SpectrumPeaks::BandCount; ++band) {
            const int level = std::min<int>(levels[size_t(band)], 100);
            const int x = band * 13 + 2;
            for (int y = 100 - level; y < 100; ++y)
                for (int i = 0; i < 11; ++i)
                    expected.setPixel(x + i, y, SpectrumDisplay::gradientColour(y));
            if (const int mark = peaks.advance(band, level); mark > 0)
                for (int i = 0; i < 11; ++i)
                    expected.setPixel(x + i, 100 - mark, kPeak);
        }
        ASSERT_EQ(shown, expected) << "frame " << frame;
        // Only the changed rows are painted again: every pixel that differs from the last frame is in them.
        for (int y = 0; y < shown.height(); ++y) {
            if (m_display.changedArea().contains(0, y))
                continue;
            ASSERT_EQ(std::memcmp(shown.constScanLine(y), last.constScanLine(y), size_t(shown.bytesPerLine())), 0)
                << "frame " << frame << " row " << y;
        }
        last = shown.copy();
    }
}

TEST_F(SpectrumDisplayTest, FreedImagesDrawNothing)
{
    m_display.freeImages();
    EXPECT_FALSE(m_display.isReady());
    EXPECT_TRUE(m_display.DisplayFFTBand(levelsOf(0, 50)).isNull());
}

} // namespace
