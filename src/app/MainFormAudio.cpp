#include "Delay.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "OutputDeviceBox.h"
#include "TAudioPlayer.h"
#include "VolumeFade.h"

#include <QLabel>

bool MainForm::createEngine()
{
    AudioPlayer = new TAudioPlayer(this);
    // No version means the library could not start at all: nothing that plays can work. A missing
    // output device is not that: the engine plays into silence meanwhile, and the status bar says so.
    if (AudioPlayer->LibVersion().isEmpty()) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Audio library is not loaded."));
        return false;
    }
    if (!AudioPlayer->WMAReady())
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("WMA add-on is not loaded."));
    return true;
}

// The subsystems connect the engine's signals to their own handlers as they are given the engine in the
// steps that follow (playback's title notices, the spectrum's frames); the window itself follows only
// the output device.
void MainForm::bindEngineEvents()
{
    AudioPlayer->SetOutputDevice(OutputDeviceBox::storedDevice());
    connect(AudioPlayer, &AudioEngine::OnOutputChanged, this, &MainForm::showOutputState);
    // Only the engine's own moves go into the record: at start it moves to the chosen device a moment
    // after it opened the default, which is no move to record; having no device at all is.
    connect(AudioPlayer, &AudioEngine::OnOutputChanged, this, &MainForm::recordOutputMove);
    connect(OutputDevice, &OutputDeviceBox::deviceChosen, this, [this](const QString& device) {
        if (AudioPlayer)
            AudioPlayer->SetOutputDevice(device);
        showOutputState();
    });
    showOutputState();
    if (!AudioPlayer->OutputPresent())
        recordOutputMove();
}

MainForm::OutputRoute MainForm::outputRoute(QString* text) const
{
    if (engineReady() && !AudioPlayer->OutputPresent()) {
        *text = GetLangText(10740, QStringLiteral("没有音频输出设备：节目在静音中播放，设备接入后自动转到该设备"));
        return OutputRoute::Silent;
    }
    if (engineReady() && !AudioPlayer->OutputDevice().isEmpty()) {
        // Playing on the default because the chosen device is not there; it moves back when it returns.
        const QString chosen = OutputDeviceBox::storedDevice();
        if (!chosen.isEmpty() && AudioPlayer->OutputDevice() != chosen) {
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
        const QString device = AudioPlayer->OutputDevice();
        text = GetLangText(10906, QStringLiteral("在输出设备“%1”上播放"))
                   .arg(device.isEmpty() ? GetLangText(10741, QStringLiteral("默认输出设备")) : device);
    }
    m_history->addEvent(EventKind::Output, text);
}

void MainForm::fadeOutAndFreeEngine()
{
    if (!AudioPlayer)
        return;
    VolumeFade::fadeOut(
        [this] { return AudioPlayer->Volume(); }, [this](quint32 v) { AudioPlayer->SetVolume(v); }, [] { Delay(50); });
    AudioPlayer->Stop();
    AudioEngine* engine = AudioPlayer;
    AudioPlayer = nullptr;
    delete engine;
}

bool MainForm::engineReady() const
{
    return AudioPlayer && AudioPlayer->PlayerReady();
}
