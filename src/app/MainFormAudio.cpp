#include "Delay.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "TAudioPlayer.h"

#include <cmath>

bool MainForm::createEngine()
{
    AudioPlayer = new TAudioPlayer(this);
    // No version means the library could not start (no output device): nothing that plays can work.
    if (AudioPlayer->LibVersion().isEmpty()) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Audio library is not loaded."));
        return false;
    }
    if (!AudioPlayer->WMAReady())
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("WMA add-on is not loaded."));
    return true;
}

// The subsystems connect the engine's signals to their own handlers as they are given the engine in the
// steps that follow (playback's title notices, the spectrum's frames); the engine needs nothing more.
void MainForm::bindEngineEvents() { }

void MainForm::fadeOutAndFreeEngine()
{
    if (!AudioPlayer)
        return;
    // Ten equal steps; the last ones stop at 0 rather than wrap round to full volume.
    const auto step = quint32(std::nearbyint(AudioPlayer->Volume() * 0.1));
    for (int i = 0; i < 10; ++i) {
        const quint32 volume = AudioPlayer->Volume();
        AudioPlayer->SetVolume(volume > step ? volume - step : 0);
        Delay(50);
    }
    AudioPlayer->Stop();
    AudioEngine* engine = AudioPlayer;
    AudioPlayer = nullptr;
    delete engine;
}

bool MainForm::engineReady() const
{
    return AudioPlayer && AudioPlayer->PlayerReady();
}
