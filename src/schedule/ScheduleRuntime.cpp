#include "ScheduleRuntime.h"

#include "Clock.h"
#include "Delay.h"
#include "LangText.h"
#include "PlanTable.h"
#include "TimeText.h"
#include "VolumeFade.h"

#include <QThread>

ScheduleRuntime::ScheduleRuntime(const PlanTable& table, TransmitterSwitch& transmitter, PlanPlayer& player,
    SwitchOffCountdown& countdown, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_transmitter(transmitter)
    , m_player(player)
    , m_countdown(countdown)
    , m_fadePause([](quint32 ms) { QThread::msleep(ms); })
{
}

QString ScheduleRuntime::endTimeText() const
{
    return m_endAt.isValid() ? TimeText::format(m_endAt.time()) : QString();
}

void ScheduleRuntime::runSteps()
{
    const QDateTime now = Clock::instance().now();
    const NextPlan due = m_switch.isOn() ? NextPlan::due(m_table.grid(), m_lastTick, now) : NextPlan();
    m_next = due.exists() ? due : NextPlan::following(m_table.grid(), now);
    if (m_switch.isOn()) {
        m_lastTick = now;
        if (m_next.exists())
            announceAndStart(now, due.exists());
    }
    endStep();
}

void ScheduleRuntime::announceAndStart(const QDateTime& now, bool due)
{
    if (!m_playing) {
        emit planMemo(caption(10001, QStringLiteral("下一个播放计划：")) + TimeText::format(m_next.start.time()) + u' '
            + m_next.name);
    }
    if (due) {
        // The console started, or the clock jumped, inside the plan: never play with the transmitter off.
        switchOnOnce(m_next, now);
        startPlan();
        return;
    }
    // From ten whole seconds before each start, so a late tick still switches on ahead of its plan; a plan
    // close behind the next one gets its own switch-on too.
    for (NextPlan plan = m_next; plan.exists() && NextPlan::secondsBetween(now, plan.start) <= 10;
         plan = NextPlan::following(m_table.grid(), plan.start))
        switchOnOnce(plan, now);
}

QString ScheduleRuntime::caption(int id, const QString& builtIn)
{
    // Asked for at every tick: read from the settings file once per language, as the window's captions are.
    const std::pair key { id, languageFlag() };
    if (const auto known = m_captions.constFind(key); known != m_captions.cend())
        return *known;
    return *m_captions.insert(key, GetLangText(id, builtIn));
}

void ScheduleRuntime::switchOnOnce(const NextPlan& plan, const QDateTime& now)
{
    const std::pair<int, QDateTime> occurrence { plan.row, plan.start };
    if (m_switchedOn.contains(occurrence))
        return;
    // A plan lasts a day at most: older switch-ons can no longer be asked for.
    m_switchedOn.removeIf([&now](const auto& done) { return done.second < now.addDays(-1); });
    m_switchedOn.append(occurrence);
    switchTransmitter(QStringLiteral("$ON"), 100);
}

void ScheduleRuntime::startPlan()
{
    if (m_startedRow == m_next.row && m_startedAt == m_next.start)
        return;
    m_startedRow = m_next.row;
    m_startedAt = m_next.start;
    m_player.setHoldAdvance(false);
    m_playing = true;
    m_endAt = m_next.end;
    m_player.playPlanAlbum(QStringLiteral("*") + m_next.name, m_next.order);
}

void ScheduleRuntime::endStep()
{
    if (!m_endAt.isValid())
        return;
    if (m_playing)
        emit planMemo(caption(10002, QStringLiteral("停止播放时间：")) + endTimeText());
    // At or after the end, not only in its very second: a tick held up past it (a modal box, a
    // suspended machine) must still end the plan and switch the transmitter off.
    if (Clock::instance().now() >= m_endAt)
        endPlan();
}

void ScheduleRuntime::endPlan()
{
    m_player.setHoldAdvance(true);
    m_playing = false;
    emit planEnding();
    fadeOut();
    m_player.stopPlayback();
    emit planEnded();
    // The fade only changed the engine: the next plan or song plays at the operator's volume again.
    m_player.setVolume(m_player.sliderVolume());
    const bool followsOn = nextPlanFollowsOn();
    m_endAt = QDateTime();
    // The transmitter needs 8 s after "$OFF" before it starts again: a plan close behind stays on air.
    if (!followsOn && m_countdown.proceed())
        switchTransmitter(QStringLiteral("$OFF"), 0);
}

bool ScheduleRuntime::nextPlanFollowsOn() const
{
    if (!m_switch.isOn())
        return false;
    const NextPlan next = NextPlan::following(m_table.grid(), m_endAt.addMSecs(-1));
    return next.exists() && next.start <= m_endAt.addSecs(20);
}

void ScheduleRuntime::fadeOut()
{
    VolumeFade::fadeOut([this] { return m_player.volume(); }, [this](quint32 v) { m_player.setVolume(v); },
        [this] { m_fadePause(50); });
}

void ScheduleRuntime::switchTransmitter(const QString& command, quint32 settleMs)
{
    // Each command is sent twice with waits that run the event loop. Once the window is closing
    // nothing more goes to the transmitter: closing never switches it.
    m_transmitter.setScheduleSwitching(true);
    m_transmitter.setCommandBusy(true);
    Delay(200);
    if (!shutdownRequested())
        m_transmitter.sendCommand(command);
    Delay(200);
    if (!shutdownRequested())
        m_transmitter.sendCommand(command);
    m_transmitter.setCommandBusy(false);
    if (settleMs > 0)
        Delay(settleMs);
    m_transmitter.setScheduleSwitching(false);
}
