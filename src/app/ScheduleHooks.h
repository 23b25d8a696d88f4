#pragma once

#include "ScheduleRuntime.h"

#include <QObject>

class ConsoleComposition;
class PlaybackControl;

// What the schedule runtime reaches of the rest of the console: the transmitter's on/off, the player with
// the engine, and the countdown dialog over the main window.
class ScheduleHooks : public QObject, public TransmitterSwitch, public PlanPlayer, public SwitchOffCountdown
{
public:
    ScheduleHooks(ConsoleComposition& console, PlaybackControl& playback);

    void switchTransmitter(bool on, Written written) override;

    void setHoldAdvance(bool hold) override;
    void playPlanAlbum(const QString& album, int planOrder) override;
    quint32 volume() const override;
    void setVolume(quint32 volume) override;
    void stopPlayback() override;
    quint32 sliderVolume() const override;

    bool proceed() override;

private:
    ConsoleComposition& m_console;
    PlaybackControl& m_playback;
};
