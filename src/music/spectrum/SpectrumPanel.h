#pragma once

#include "AudioEngine.h"
#include "SpectrumDisplay.h"

#include <QFrame>

class GaugePaintBox;

// The lowered light-blue panel of the music page that holds the spectrum display box at (3, 5).
// Until CreateBasicImage runs (and after freeImages) it shows only its own colour.
class SpectrumPanel : public QFrame
{
    Q_OBJECT

public:
    explicit SpectrumPanel(QWidget* parent = nullptr);

    GaugePaintBox* box() const { return m_box; }
    const SpectrumDisplay& display() const { return m_display; }

    // Prepares the images from the background picture, sizes the box after them and clears the peaks.
    void CreateBasicImage(const QImage& picture);
    // The background alone; peaks keep their values.
    void ShowBackground();
    // One frame of the engine's band levels.
    void DisplayFFTBand(const TBandOut& levels);
    void freeImages();

private:
    GaugePaintBox* m_box = nullptr;
    SpectrumDisplay m_display;
};
