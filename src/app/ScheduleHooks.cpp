/*
 * Carries the schedule runtime's transmitter, player and countdown calls over to the console: each
 * call goes on to the transmitter power control, the playback control, the audio engine or a modal
 * countdown. Only references are held, and the object is parented to the console.
 */
#include "ScheduleHooks.h"

#include "AudioEngine.h"
#include "ConsoleComposition.h"
#include "CountdownDialog.h"
#include "MainForm.h"
#include "PlaybackControl.h"
#include "TransmitterPower.h"

ScheduleHooks::ScheduleHooks(ConsoleComposition& console, PlaybackControl& playback)
    : QObject(&console)
    , m_console(console)
    , m_playback(playback)
{
}

void ScheduleHooks::switchTransmitter(bool on, Written written)
{
    // The request is marked as coming from the schedule, and the written callback is moved on with
    // it.
    m_console.transmitterPower().request(on, TransmitterPower::By::Schedule, std::move(written));
}

void ScheduleHooks::setHoldAdvance(bool hold)
{
    m_playback.setHoldAdvance(hold);
}

void ScheduleHooks::playPlanAlbum(const QString& album, int planOrder)
{
    // On-air state and plan order are set before the album's first song, index 0, is started.
    m_playback.setOnAir(true);
    m_playback.setPlanOrder(planOrder);
    m_playback.PlaySong(PlaybackControl::psAlbum, 0, album);
}

quint32 ScheduleHooks::volume() const
{
    // Without an engine the volume reads as 0, and setVolume does nothing.
    return m_console.engine() ? m_console.engine()->Volume() : 0;
}

void ScheduleHooks::setVolume(quint32 volume)
{
    if (AudioEngine* engine = m_console.engine())
        engine->SetVolume(volume);
}

void ScheduleHooks::stopPlayback()
{
    if (AudioEngine* engine = m_console.engine())
        engine->Stop();
    // The button and on-air state are reset even when there is no engine to stop.
    m_playback.setPlayButtonVisible(true);
    m_playback.setOnAir(false);
}

quint32 ScheduleHooks::sliderVolume() const
{
    return quint32(m_playback.volumeSliderValue());
}

bool ScheduleHooks::proceed()
{
    CountdownDialog countdown(&m_console.window());
    countdown.exec();
    return countdown.proceeded();
}
