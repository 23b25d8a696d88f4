#include "RecordHooks.h"

#include "AudioEngine.h"
#include "BroadcastCalendar.h"
#include "CalendarTexts.h"
#include "Clock.h"
#include "ConsoleComposition.h"
#include "HistoryRows.h"
#include "HistoryStore.h"
#include "PlaybackControl.h"
#include "ScheduleRuntime.h"
#include "TransmitterLink.h"

#include <QTimer>

#include <utility>

RecordHooks::RecordHooks(ConsoleComposition& console, PlaybackControl& player, HistoryStore& store, QObject* parent)
    : QObject(parent)
    , m_console(console)
    , m_store(store)
    , m_transmitter(store)
    , m_plans(store)
    , m_asRun(store)
{
    TransmitterLink& link = console.link();
    connect(
        &link, &TransmitterLink::statusReported, this, [this, &link] { m_transmitter.statusReceived(link.status()); });
    connect(&link, &TransmitterLink::chunkHandled, this,
        [this](const QByteArray& text) { m_transmitter.replyChunk(text); });
    connect(&link, &TransmitterLink::commandSent, this,
        [this](const QString& command) { m_transmitter.commandSent(command); });
    connect(&link, &TransmitterLink::connectionLost, this,
        [this](const QString& portName) { m_transmitter.portLost(portName); });
    // The plans as the runtime tells each occurrence: a plan that takes over from another one ends it first.
    const ScheduleRuntime* runtime = console.m_scheduleRuntime;
    connect(runtime, &ScheduleRuntime::planSwitchedOn, this,
        [this](const NextPlan& plan) { m_plans.switchedOn(plan.name); });
    connect(runtime, &ScheduleRuntime::planStarted, this,
        [this](const NextPlan& plan) { m_plans.started(plan.name, plan.start); });
    // The song ends with the plan's end step, before its fade: a 40 s plan played 40 s.
    connect(runtime, &ScheduleRuntime::planEnding, this, [this] { m_asRun.end(AsRunEnd::PlanEnd); });
    connect(runtime, &ScheduleRuntime::planEnded, this, [this] { m_plans.ended(); });
    connect(&player, &PlaybackControl::songStarted, this, &RecordHooks::songStarted);
    connect(&player, &PlaybackControl::songFailed, this, [this](const QString& path, bool stoppedCurrent) {
        followSchedule();
        m_asRun.failed(path, m_plans.currentPlan(), stoppedCurrent);
    });
    // After the console's own tick handler, which was connected first.
    connect(console.Timer_Stat, &QTimer::timeout, this, &RecordHooks::tick);
}

void RecordHooks::followSchedule()
{
    const ScheduleRuntime& runtime = *m_console.m_scheduleRuntime;
    const NextPlan& next = runtime.nextPlan();
    m_plans.step(next.exists() ? next.name : QString(), next.start, Clock::instance().now());
}

// At the day's first tick, the console's first included: why the table's plans do not run today, or run
// another weekday's.
void RecordHooks::noteTodaysRule()
{
    const QDate today = Clock::instance().now().date();
    if (std::exchange(m_ruleNoted, today) == today)
        return;
    const BroadcastCalendar& calendar = m_console.calendar();
    if (const int rule = calendar.ruleOn(today); rule >= 0)
        m_store.addEvent(EventKind::Plan, CalendarTexts::recordEvent(calendar.rules().at(rule)));
}

void RecordHooks::tick()
{
    noteTodaysRule();
    followSchedule();
    if (AudioEngine* engine = m_console.engine()) {
        const TPlayerMode mode = engine->Mode();
        m_asRun.step(mode == pmPlaying, mode == pmStopped || mode == pmNone);
    }
}

void RecordHooks::songStarted(const QString& path)
{
    AudioEngine* engine = m_console.engine();
    if (engine && engine != m_engine) {
        m_engine = engine;
        connect(m_engine, &AudioEngine::OnPlayEnd, this, [this] { m_asRun.finished(); });
    }
    followSchedule();
    AsRunRow song;
    song.plan = m_plans.currentPlan();
    // The list the song came from, as the album list names it: a plan's as "*" + its name.
    song.album = m_console.player().playingAlbum();
    song.file = path;
    if (engine) {
        const TStreamInfo info = engine->StreamInfo();
        song.title = info.title;
        song.artist = info.artist;
    }
    m_asRun.started(song);
}
