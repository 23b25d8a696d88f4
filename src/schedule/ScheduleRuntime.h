#pragma once

#include "NextPlan.h"
#include "ScheduleSwitch.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class BroadcastCalendar;
class PlanTable;

// What the schedule needs of the transmitter: the schedule's switching sequence, "$ON" or "$OFF" twice
// with its waits, its acknowledgements not shown to the operator. The sequence may run later than asked:
// behind one that is running, or once a lost port is back. written is called once, if given: true when
// both commands reached the port, false when a later request took this one's place first.
class TransmitterSwitch
{
public:
    using Written = std::function<void(bool written)>;

    virtual ~TransmitterSwitch() = default;
    virtual void switchTransmitter(bool on, Written written) = 0;
};

// What the schedule needs of playback and the audio engine.
class PlanPlayer
{
public:
    virtual ~PlanPlayer() = default;
    // HoldAdvance of the playback step: true keeps the end of a song from starting the next one.
    virtual void setHoldAdvance(bool hold) = 0;
    // PlaySong mode 4 with the plan's order: selects the album, loads it and plays its first song. The
    // songs of the list as they are now are the ones that play until the plan's end.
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
// transmitter off after the countdown, unless another plan starts less than a minute after that end.
//
// A plan occurrence is a plan row on one day with its start, on the days the broadcast calendar lets it
// run (NextPlan finds them; a change of the table or the calendar counts at the next tick). A plan on air
// ends as it began, its switch-off included, also when a day without broadcast begins meanwhile. Each is
// switched on and started at most once, whatever the clock does: the occurrences of the last and the next
// week are remembered. A start whose switch-on has not run runs it first. While an occurrence is on air,
// its plan makes no other occurrence before its end: an edit that moves the start is no second broadcast.
// Every time of day comes from Clock.
class ScheduleRuntime : public QObject
{
    Q_OBJECT

public:
    // A plan that starts less than this after another one's end keeps the transmitter on.
    static constexpr int kFollowOnSeconds = 60;
    static constexpr int kSwitchOnLeadSeconds = 10;

    ScheduleRuntime(const PlanTable& table, const BroadcastCalendar& calendar, TransmitterSwitch& transmitter,
        PlanPlayer& player, SwitchOffCountdown& countdown, QObject* parent = nullptr);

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
    // Each once per occurrence. Switched on: both its "$ON" commands reached the port.
    void planSwitchedOn(const NextPlan& plan);
    // It went on air: its songs follow.
    void planStarted(const NextPlan& plan);
    // Its programme ends here: at its end step, whose half-second fade follows at once, or when a later
    // plan takes over.
    void planEnding(const NextPlan& plan);
    // It has been faded out and stopped (its switch-off follows), or a later plan has taken over.
    void planEnded(const NextPlan& plan);

private:
    // What was done for one occurrence. Rows follow the table when a plan above is deleted; a deleted
    // plan's occurrences keep row 0.
    struct Occurrence
    {
        NextPlan plan;
        quint64 id = 0;
        bool switchOnAsked = false; // asked and not taken back
        bool switchedOn = false;
        bool started = false;
    };

    void announceAndStart(const QDateTime& now, bool due);
    bool isNewBroadcast(const NextPlan& plan) const;
    NextPlan followingBroadcast(const QDateTime& moment) const;
    void switchOnOnce(const NextPlan& plan);
    void switchOnDone(quint64 id, bool written);
    void startPlan(const NextPlan& plan);
    void endStep();
    void endPlan();
    bool nextPlanFollowsOn(const QDateTime& end) const;
    void fadeOut();
    Occurrence& occurrence(const NextPlan& plan);
    void forgetOccurrencesFarFrom(const QDateTime& now);
    void planRowRemoved(int row);
    QString caption(int id, const QString& builtIn);

    const PlanTable& m_table;
    const BroadcastCalendar& m_calendar;
    TransmitterSwitch& m_transmitter;
    PlanPlayer& m_player;
    SwitchOffCountdown& m_countdown;
    std::function<void(quint32)> m_fadePause;
    ScheduleSwitch m_switch;

    NextPlan m_next;
    // The previous tick of the running schedule: a plan starts on the first tick after its start second.
    QDateTime m_lastTick;
    bool m_playing = false;
    // The occurrence on air as it was when it started (a plan deleted meanwhile has row 0).
    NextPlan m_onAir;
    QList<Occurrence> m_occurrences;
    quint64 m_lastOccurrenceId = 0;
    QHash<std::pair<int, int>, QString> m_captions; // by text id and language
};
