/*
 * Builds the equaliser panel and the spectrum display inside the music page and wires them up. The
 * equaliser's on/off signal switches the upper area between two heights. prepareSpectrum draws the
 * base image and, while an engine exists, connects its FFT frames to the panel. freeSpectrum drops
 * that connection before freeing the images, so no frame reaches a panel whose images are gone.
 */
#include "MainForm.h"

#include "AudioEngine.h"
#include "Equaliser.h"
#include "EqualiserPanel.h"
#include "SpectrumBackground.h"
#include "SpectrumPanel.h"

#include <QVBoxLayout>

namespace {
// Heights of the music page's upper left part: with the equaliser off the band panel is cut off.
constexpr int kUpperHeightOff = 370;
constexpr int kUpperHeightOn = 520;
} // namespace

void MainForm::setupEqualiser()
{
    m_equaliser = new Equaliser(this);
    m_equaliserPanel = new EqualiserPanel(*m_equaliser, m_eqArea);
    areaLayout(m_eqArea)->addWidget(m_equaliserPanel);
    connect(m_equaliser, &Equaliser::stateChanged, this,
        [this](bool on) { setUpperAreaHeight(on ? kUpperHeightOn : kUpperHeightOff); });
    placeSpectrum();
}

void MainForm::placeSpectrum()
{
    m_spectrum = new SpectrumPanel(m_playerArea);
    QVBoxLayout* layout = areaLayout(m_playerArea);
    // Above the position slider when the player controls are already there, else after them.
    int index = layout->count();
    // The slider may sit inside nested widgets, so the loop climbs to the ancestor that is a
    // direct child of the player area; if it is not in this layout, index stays at count() and the
    // spectrum is appended.
    if (auto* slider = m_playerArea->findChild<QWidget*>(QStringLiteral("PosSlider"))) {
        QWidget* top = slider;
        while (top->parentWidget() != m_playerArea)
            top = top->parentWidget();
        if (const int at = layout->indexOf(top); at >= 0)
            index = at;
    }
    layout->insertWidget(index, m_spectrum, 0, Qt::AlignHCenter);
}

void MainForm::prepareSpectrum()
{
    m_spectrum->CreateBasicImage(spectrumBackgroundPicture());
    ShowBackground();
    if (engine())
        connect(engine(), &AudioEngine::OnNewFFTData, m_spectrum, &SpectrumPanel::DisplayFFTBand);
}

void MainForm::freeSpectrum()
{
    if (engine())
        disconnect(engine(), &AudioEngine::OnNewFFTData, m_spectrum, &SpectrumPanel::DisplayFFTBand);
    m_spectrum->freeImages();
}

void MainForm::ShowBackground()
{
    m_spectrum->ShowBackground();
}

void MainForm::applyEqualiserLanguage()
{
    m_equaliserPanel->applyLanguage();
}
