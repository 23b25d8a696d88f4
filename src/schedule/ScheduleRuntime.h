#pragma once

#include "NextPlan.h"
#include "ScheduleSwitch.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class PlanTable;

// What the schedule needs of the transmitter link: SaveComSet in mode 0 (sends only while connected,
// clears the command busy flag after the command), and the busy flag itself.
class TransmitterSwitch
{
public:
    virtual ~TransmitterSwitch() = default;
    virtual void sendCommand(const QString& command) = 0;
    virtual void setCommandBusy(bool busy) = 0;
    // While set, the transmitter's acknowledgements are the schedule's, not the operator's.
    virtual void setScheduleSwitching(bool switching) = 0;
};

// What the schedule needs of playback and the audio engine.
class PlanPlayer
{
public:
    virtual ~PlanPlayer() = default;
    // HoldAdvance of the playback step: true keeps the end of a song from starting the next one.
    virtual void setHoldAdvance(bool hold) = 0;
    // PlaySong mode 4 with the plan's order: selects the album, loads it and plays its first song.
    virtual void playPlanAlbum(const QString& album, int planOrder) = 0;
    virtual quint32 volume() const = 0;
    virtual void setVolume(quint32 volume) = 0;
    // Stops the engine and shows the play button in place of the pause button.
    virtual void stopPlayback() = 0;
    // The operator's volume, as the volume slider shows it.
    virtual quint32 sliderVolume() const = 0;
};

// The modal ten-second countdown before the transmitter is switched off; true when it ran out,
// false when the operator cancelled.
class SwitchOffCountdown
{
public:
    virtual ~SwitchOffCountdown() = default;
    virtual bool proceed() = 0;
};

// The schedule steps of the main tick: find the plan that is due or next, announce it, switch the
// transmitter on in the last ten whole seconds before it, start its song list on the first tick at or
// after its start second, and on the first tick at or after its end fade out, stop and switch the
// transmitter off after the countdown, unless another plan starts within 20 s of that end. Switch-on and
// start run once per plan occurrence (row and start); a start whose switch-on has not run runs it first.
// Every time of day comes from Clock.
class ScheduleRuntime : public QObject
{
    Q_OBJECT

public:
    ScheduleRuntime(const PlanTable& table, TransmitterSwitch& transmitter, PlanPlayer& player,
        SwitchOffCountdown& countdown, QObject* parent = nullptr);

    // Called once per tick, with the main timer stopped: its waits run the event loop.
    void runSteps();

    // Whether the schedule runs: the operator's switch.
    ScheduleSwitch& scheduleSwitch() { return m_switch; }
    const ScheduleSwitch& scheduleSwitch() const { return m_switch; }

    const NextPlan& nextPlan() const { return m_next; }
    bool isPlanPlaying() const { return m_playing; }
    // "hh:nn:ss" of the started plan's end; empty when no plan is playing.
    QString endTimeText() const;

    // The fade-out pauses 50 ms between its steps without running the event loop; tests replace it.
    void setFadePause(std::function<void(quint32 ms)> pause) { m_fadePause = std::move(pause); }

signals:
    // The schedule's line in the status bar (PlayMemo).
    void planMemo(const QString& text);
    // The plan on air has reached its end step; its fade-out follows at once. The programme ends here:
    // the fade is the end step's own half second.
    void planEnding();
    // The plan on air has been faded out and stopped; its switch-off follows.
    void planEnded();

private:
    void announceAndStart(const QDateTime& now, bool due);
    void switchOnOnce(const NextPlan& plan, const QDateTime& now);
    void startPlan();
    void endStep();
    void endPlan();
    bool nextPlanFollowsOn() const;
    void fadeOut();
    void switchTransmitter(const QString& command, quint32 settleMs);
    QString caption(int id, const QString& builtIn);

    const PlanTable& m_table;
    TransmitterSwitch& m_transmitter;
    PlanPlayer& m_player;
    SwitchOffCountdown& m_countdown;
    std::function<void(quint32)> m_fadePause;
    ScheduleSwitch m_switch;

    NextPlan m_next;
    // The previous tick of the running schedule: a plan starts on the first tick after its start second.
    QDateTime m_lastTick;
    bool m_playing = false;
    QDateTime m_endAt; // invalid while no plan is playing
    // The plan occurrences (row and start) switched on within the last day, and the one last started:
    // each runs once.
    QList<std::pair<int, QDateTime>> m_switchedOn;
    int m_startedRow = 0;
    QDateTime m_startedAt;
    QHash<std::pair<int, int>, QString> m_captions; // by text id and language
};
