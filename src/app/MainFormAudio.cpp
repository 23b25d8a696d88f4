#include "Delay.h"
#include "Equaliser.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "OutputDeviceBox.h"
#include "PlaybackControl.h"
#include "RoundHalfEven.h"
#include "AudioPlayer.h"

#include <QLabel>

bool MainForm::createEngine()
{
    m_engine = new AudioPlayer(this);
    // The equaliser's button acts on whatever engine there is, ready or not.
    m_equaliser->setEngine(m_engine);
    // No version means the library could not start at all: nothing that plays can work. A missing
    // output device is not that: the engine plays into silence meanwhile, and the status bar says so.
    if (m_engine->LibVersion().isEmpty()) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Audio library is not loaded."));
        return false;
    }
    if (!m_engine->WMAReady())
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("WMA add-on is not loaded."));
    return true;
}

// The subsystems connect the engine's signals to their own handlers as they are given the engine in the
// steps that follow (playback's title notices, the spectrum's frames); the window itself follows only
// the output device.
void MainForm::bindEngineEvents()
{
    m_engine->SetOutputDevice(OutputDeviceBox::storedDevice());
    connect(m_engine, &AudioEngine::OnOutputChanged, this, &MainForm::showOutputState);
    // Only the engine's own moves go into the record: at start it moves to the chosen device a moment
    // after it opened the default, which is no move to record; having no device at all is.
    connect(m_engine, &AudioEngine::OnOutputChanged, this, &MainForm::recordOutputMove);
    connect(OutputDevice, &OutputDeviceBox::deviceChosen, this, [this](const QString& device) {
        if (m_engine)
            m_engine->SetOutputDevice(device);
        showOutputState();
    });
    showOutputState();
    if (!m_engine->OutputPresent())
        recordOutputMove();
}

MainForm::OutputRoute MainForm::outputRoute(QString* text) const
{
    if (engineReady() && !m_engine->OutputPresent()) {
        *text = GetLangText(10740, QStringLiteral("没有音频输出设备：节目在静音中播放，设备接入后自动转到该设备"));
        return OutputRoute::Silent;
    }
    if (engineReady() && !m_engine->OutputDevice().isEmpty()) {
        // Playing on the default because the chosen device is not there; it moves back when it returns.
        const QString chosen = OutputDeviceBox::storedDevice();
        if (!chosen.isEmpty() && m_engine->OutputDevice() != chosen) {
            *text = GetLangText(10743, QStringLiteral("输出设备“%1”不在：改在默认输出设备上播放")).arg(chosen);
            return OutputRoute::Fallback;
        }
    }
    text->clear();
    return OutputRoute::Chosen;
}

void MainForm::showOutputState()
{
    QString text;
    outputRoute(&text);
    OutputState->setText(text);
    OutputState->setVisible(!text.isEmpty());
}

void MainForm::recordOutputMove()
{
    QString text;
    const OutputRoute route = outputRoute(&text);
    if (route == m_outputRoute || !m_history)
        return;
    m_outputRoute = route;
    if (route == OutputRoute::Chosen) {
        const QString device = m_engine->OutputDevice();
        text = GetLangText(10906, QStringLiteral("在输出设备“%1”上播放"))
                   .arg(device.isEmpty() ? GetLangText(10741, QStringLiteral("默认输出设备")) : device);
    }
    m_history->addEvent(EventKind::Output, text);
}

void MainForm::fadeOutAndFreeEngine()
{
    if (!m_engine)
        return;
    // Ten equal steps; the last ones stop at 0 rather than wrap round to full volume.
    const auto step = quint32(roundHalfEven(m_engine->Volume() * 0.1));
    for (int i = 0; i < 10; ++i) {
        const quint32 volume = m_engine->Volume();
        m_engine->SetVolume(volume > step ? volume - step : 0);
        Delay(50);
    }
    m_engine->Stop();
    AudioEngine* engine = m_engine;
    m_engine = nullptr;
    m_equaliser->setEngine(nullptr);
    m_musicLibrary->setEngine(nullptr);
    m_player->setEngine(nullptr);
    delete engine;
}

bool MainForm::engineReady() const
{
    return m_engine && m_engine->PlayerReady();
}
