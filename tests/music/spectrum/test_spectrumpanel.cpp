/*
 * Tests SpectrumPanel. Before CreateBasicImage the box has no image, frames and background
 * requests change nothing, and only the panel's own colour shows. After it, a frame swaps the box
 * to a drawn image, and ShowBackground returns the background while keeping the peaks. freeImages
 * empties the box, and later background requests leave it empty.
 */
#include "GaugePaintBox.h"
#include "SpectrumBackground.h"
#include "SpectrumPanel.h"

#include <QTest>

class TestSpectrumPanel : public QObject
{
    Q_OBJECT

private slots:
    void showsOnlyItsColourUntilPrepared()
    {
        SpectrumPanel panel;
        QCOMPARE(panel.box()->pos(), QPoint(3, 5));
        QCOMPARE(panel.palette().color(QPalette::Window), QColor(131, 210, 253));
        panel.DisplayFFTBand(TBandOut {});
        panel.ShowBackground();
        QCOMPARE(panel.box()->image(), nullptr);
        const QImage shot = panel.grab().toImage();
        QCOMPARE(QColor(shot.pixel(100, 50)), QColor(131, 210, 253));
    }

    void framesWhilePlayingBackgroundWhenNotAndPeaksKept()
    {
        SpectrumPanel panel;
        panel.CreateBasicImage(spectrumBackgroundPicture());
        QCOMPARE(panel.box()->size(), QSize(326, 101));
        panel.ShowBackground();
        QCOMPARE(panel.box()->image(), &panel.display().background());

        TBandOut levels {};
        levels[0] = 80;
        panel.DisplayFFTBand(levels);
        QVERIFY(panel.box()->image() != &panel.display().background());
        const QImage shown = panel.box()->grab().toImage();
        // Level 80 fills rows 20 to 99 of band 0, starting at column 2; row 30 is within the top
        // pink rows.
        QCOMPARE(QColor(shown.pixel(5, 30)), QColor(255, 20, 150));
        QCOMPARE(QColor(shown.pixel(0, 30)), QColor(panel.display().background().pixel(0, 30)));

        // Pausing: the background alone, the peak untouched; resuming draws the mark where it was left.
        panel.ShowBackground();
        QCOMPARE(panel.box()->image(), &panel.display().background());
        QCOMPARE(panel.display().peaks().value(0), 80.01f);
        panel.DisplayFFTBand(TBandOut {});
        // The held peak of 80 is drawn as a mark on row 20 (100 − 80), even though the new levels
        // are all zero.
        QCOMPARE(QColor(panel.box()->grab().toImage().pixel(5, 20)), QColor(70, 58, 140));

        panel.freeImages();
        QCOMPARE(panel.box()->image(), nullptr);
        panel.ShowBackground();
        // Once the images are freed, asking for the background leaves the box empty.
        QCOMPARE(panel.box()->image(), nullptr);
    }
};

QTEST_MAIN(TestSpectrumPanel)
#include "test_spectrumpanel.moc"
