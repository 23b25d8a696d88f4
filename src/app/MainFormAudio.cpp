#include "AudioEngine.h"
#include "ConsoleComposition.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "MainForm.h"
#include "MusicControl.h"
#include "MusicPage.h"
#include "OutputDeviceBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AudioEngine* MainForm::engine() const
{
    return m_console.engine();
}

void MainForm::placeOutputDevice()
{
    // Under the transmitter settings: the output chosen is the one wired to the transmitter.
    QWidget* area = m_musicPage->settingsSlot();
    auto* outputRow = new QHBoxLayout;
    outputRow->setContentsMargins(4, 0, 4, 2);
    OutputDeviceCaption = new QLabel(area);
    OutputDeviceCaption->setObjectName("OutputDeviceCaption");
    OutputDevice = new OutputDeviceBox(area);
    OutputDeviceCaption->setBuddy(OutputDevice);
    outputRow->addWidget(OutputDeviceCaption);
    outputRow->addWidget(OutputDevice, 1);
    areaLayout(area)->addLayout(outputRow);
}

// The subsystems connect the engine's signals to their own handlers as they are given the engine in the
// steps that follow (playback's title notices, the spectrum's frames); the window itself follows only
// the output device.
void MainForm::bindEngineEvents()
{
    engine()->SetOutputDevice(OutputDeviceBox::storedDevice());
    connect(engine(), &AudioEngine::OnOutputChanged, this, &MainForm::showOutputState);
    // Only the engine's own moves go into the record: at start it moves to the chosen device a moment
    // after it opened the default, which is no move to record; having no device at all is.
    connect(engine(), &AudioEngine::OnOutputChanged, this, &MainForm::recordOutputMove);
    connect(OutputDevice, &OutputDeviceBox::deviceChosen, this, [this](const QString& device) {
        if (engine())
            engine()->SetOutputDevice(device);
        // A listed device is tried before it takes over: its move, or its refusal, comes as the engine's
        // notice, and until then nothing is said about it.
        if (device.isEmpty() || !OutputDeviceBox::isListed(device) || (engine() && engine()->OutputDevice() == device))
            showOutputState();
    });
    showOutputState();
    if (!engine()->OutputPresent())
        recordOutputMove();
}

MainForm::OutputRoute MainForm::outputRoute(QString* text) const
{
    if (engineReady() && !engine()->OutputPresent()) {
        *text = GetLangText(10740, QStringLiteral("没有音频输出设备：节目在静音中播放，设备接入后自动转到该设备"));
        return OutputRoute::Silent;
    }
    if (engineReady() && !engine()->OutputDevice().isEmpty()) {
        // Playing on the default because the chosen device is not there, or is there but will not take
        // the stream (another program holds it); it moves back when it can.
        const QString chosen = OutputDeviceBox::storedDevice();
        if (!chosen.isEmpty() && engine()->OutputDevice() != chosen) {
            *text = OutputDeviceBox::isListed(chosen)
                ? GetLangText(10744, QStringLiteral("输出设备“%1”无法打开：改在默认输出设备上播放")).arg(chosen)
                : GetLangText(10743, QStringLiteral("输出设备“%1”不在：改在默认输出设备上播放")).arg(chosen);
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
        const QString device = engine()->OutputDevice();
        text = GetLangText(10906, QStringLiteral("在输出设备“%1”上播放"))
                   .arg(device.isEmpty() ? GetLangText(10741, QStringLiteral("默认输出设备")) : device);
    }
    m_history->addEvent(EventKind::Output, text);
}

void MainForm::fadeOutAndFreeEngine()
{
    if (!engine())
        return;
    m_console.fadeOutEngine();
    m_musicControl->setEngine(nullptr);
    m_console.freeEngine();
}

bool MainForm::engineReady() const
{
    return engine() && engine()->PlayerReady();
}
