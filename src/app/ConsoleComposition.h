#pragma once

#include <QObject>

#include <memory>

class AudioEngine;
class BroadcastCalendar;
class DeadAirWatch;
class Equaliser;
class MainForm;
class MusicLibrary;
class PlanTable;
class PlaybackControl;
class PreflightCheck;
class QTimer;
class ScheduleHooks;
class ScheduleRuntime;
class StatusPoll;
class TransmitterLink;
class TransmitterPower;
class ZoneModel;

// The console's composition root: it makes the transmitter link with the one owner of the transmitter's
// on/off, the zone slots, the music library with
// its player and the equaliser, the plan table with the schedule runtime and its checks, then the main
// window (which places the subsystems' pages and wires them) and, at the window's first show, the audio
// engine; and it runs the 30 ms main tick. Each part is handed what it uses; nothing reaches it globally.
class ConsoleComposition : public QObject
{
    Q_OBJECT
public:
    ConsoleComposition();
    ~ConsoleComposition() override;

    MainForm& window() { return *m_window; }
    // The link data module (ports, protocol, transmitter status); lives as long as the console.
    TransmitterLink& link() { return *m_link; }
    // The transmitter's on/off, for the operator's button and the schedule alike.
    TransmitterPower& transmitterPower() { return *m_power; }

    ZoneModel& zoneModel() { return *m_zoneModel; }

    // The engine, made at the window's first show and freed when it closes; nullptr before and after.
    AudioEngine* engine() const { return m_engine; }
    // False when the audio library is not loaded (the engine is then there, but not ready). The
    // equaliser gets it either way: its button acts on whatever engine there is, ready or not.
    bool createEngine();
    // Close: fades the engine out in ten steps and stops it; then frees it.
    void fadeOutEngine();
    void freeEngine();

    MusicLibrary& musicLibrary() { return *m_musicLibrary; }
    PlaybackControl& player() { return *m_player; }
    Equaliser& equaliser() { return *m_equaliser; }
    PlanTable& planTable() { return *m_planTable; }
    BroadcastCalendar& calendar() { return *m_calendar; }
    ScheduleRuntime* m_scheduleRuntime = nullptr;
    PreflightCheck* m_preflight = nullptr; // checks each plan's files before its switch-on
    DeadAirWatch& deadAirWatch() { return *m_deadAirWatch; }

    // The main tick. The timer is stopped while a tick runs, since its steps wait in Delay and in modal
    // dialogs; it is started again on the way out whatever happened, unless the program is closing.
    QTimer* Timer_Stat = nullptr;
    void Timer_StatTimer();

private:
    void pollStatus();
    void runSchedule();
    void runPlayback();
    void watchDeadAir();

    TransmitterLink* m_link = nullptr;
    TransmitterPower* m_power = nullptr;
    StatusPoll* m_statusPoll = nullptr;
    ZoneModel* m_zoneModel = nullptr;
    MusicLibrary* m_musicLibrary = nullptr;
    PlaybackControl* m_player = nullptr;
    Equaliser* m_equaliser = nullptr;
    PlanTable* m_planTable = nullptr;
    BroadcastCalendar* m_calendar = nullptr; // holidays, swapped days and the plans' seasons
    ScheduleHooks* m_scheduleHooks = nullptr;
    DeadAirWatch* m_deadAirWatch = nullptr;
    AudioEngine* m_engine = nullptr;
    std::unique_ptr<MainForm> m_window; // goes first, before the parts its subsystems use
};
