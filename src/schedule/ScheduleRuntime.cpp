#include "ScheduleRuntime.h"

#include "Clock.h"
#include "LangText.h"
#include "PlanTable.h"
#include "TimeText.h"
#include "VolumeFade.h"

#include <QPointer>
#include <QThread>

namespace {
// A plan lasts a day at most. Occurrences this far from now either way are no longer asked for, whatever the
// clock does meanwhile (set back by an hour, or by a day).
constexpr qint64 kRememberSeconds = 7 * 24 * 3600;
} // namespace

ScheduleRuntime::ScheduleRuntime(const PlanTable& table, const BroadcastCalendar& calendar,
    TransmitterSwitch& transmitter, PlanPlayer& player, SwitchOffCountdown& countdown, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_calendar(calendar)
    , m_transmitter(transmitter)
    , m_player(player)
    , m_countdown(countdown)
    , m_fadePause([](quint32 ms) { QThread::msleep(ms); })
{
    connect(&table, &PlanTable::rowRemoved, this, &ScheduleRuntime::planRowRemoved);
}

QString ScheduleRuntime::endTimeText() const
{
    return m_playing ? TimeText::format(m_onAir.end.time()) : QString();
}

void ScheduleRuntime::runSteps()
{
    const QDateTime now = Clock::instance().now();
    forgetOccurrencesFarFrom(now);
    NextPlan due = m_switch.isOn() ? NextPlan::due(m_table.grid(), m_calendar, m_lastTick, now) : NextPlan();
    if (!isNewBroadcast(due))
        due = NextPlan();
    m_next = due.exists() ? due : followingBroadcast(now);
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
        // Past tomorrow (days without broadcast in between), the time alone would read as today's or tomorrow's.
        const QString start = m_next.start.date() > now.date().addDays(1)
            ? m_next.start.date().toString(Qt::ISODate) + u' ' + TimeText::format(m_next.start.time())
            : TimeText::format(m_next.start.time());
        emit planMemo(caption(10001, QStringLiteral("下一个播放计划：")) + start + u' ' + m_next.name);
    }
    if (due) {
        // The console started, or the clock jumped, inside the plan: never play with the transmitter off.
        const NextPlan plan = m_next;
        switchOnOnce(plan);
        startPlan(plan);
        return;
    }
    // From ten whole seconds before each start, so a late tick still switches on ahead of its plan; a plan
    // close behind the next one gets its own switch-on too.
    for (NextPlan plan = m_next; plan.exists() && NextPlan::secondsBetween(now, plan.start) <= kSwitchOnLeadSeconds;
         plan = followingBroadcast(plan.start))
        switchOnOnce(plan);
}

bool ScheduleRuntime::isNewBroadcast(const NextPlan& plan) const
{
    return !(m_playing && plan.exists() && plan.row == m_onAir.row && plan.start < m_onAir.end);
}

NextPlan ScheduleRuntime::followingBroadcast(const QDateTime& moment) const
{
    NextPlan plan = NextPlan::following(m_table.grid(), m_calendar, moment);
    while (plan.exists() && !isNewBroadcast(plan))
        plan = NextPlan::following(m_table.grid(), m_calendar, plan.start);
    return plan;
}

QString ScheduleRuntime::caption(int id, const QString& builtIn)
{
    // Asked for at every tick: read from the settings file once per language, as the window's captions are.
    const std::pair key { id, languageFlag() };
    if (const auto known = m_captions.constFind(key); known != m_captions.cend())
        return *known;
    return *m_captions.insert(key, GetLangText(id, builtIn));
}

ScheduleRuntime::Occurrence& ScheduleRuntime::occurrence(const NextPlan& plan)
{
    for (Occurrence& known : m_occurrences) {
        if (known.plan.row == plan.row && known.plan.start == plan.start)
            return known;
    }
    m_occurrences.append({ plan, ++m_lastOccurrenceId });
    return m_occurrences.last();
}

void ScheduleRuntime::forgetOccurrencesFarFrom(const QDateTime& now)
{
    m_occurrences.removeIf(
        [&now](const Occurrence& known) { return qAbs(known.plan.start.secsTo(now)) > kRememberSeconds; });
}

void ScheduleRuntime::planRowRemoved(int row)
{
    auto follow = [row](NextPlan& plan) {
        if (plan.row == row)
            plan.row = 0;
        else if (plan.row > row)
            --plan.row;
    };
    for (Occurrence& known : m_occurrences)
        follow(known.plan);
    follow(m_onAir);
}

void ScheduleRuntime::switchOnOnce(const NextPlan& plan)
{
    Occurrence& known = occurrence(plan);
    if (known.switchOnAsked)
        return;
    known.switchOnAsked = true;
    const quint64 id = known.id;
    m_transmitter.switchTransmitter(true, [self = QPointer<ScheduleRuntime>(this), id](bool written) {
        if (self)
            self->switchOnDone(id, written);
    });
}

void ScheduleRuntime::switchOnDone(quint64 id, bool written)
{
    for (Occurrence& known : m_occurrences) {
        if (known.id != id)
            continue;
        // Taken back before it went out (the operator switched off meanwhile): asked again at its next chance.
        if (!written)
            known.switchOnAsked = false;
        else if (!std::exchange(known.switchedOn, true))
            emit planSwitchedOn(known.plan);
        return;
    }
}

void ScheduleRuntime::startPlan(const NextPlan& plan)
{
    Occurrence& known = occurrence(plan);
    if (known.started)
        return;
    known.started = true;
    if (m_playing) {
        // A later plan takes over: the earlier plan's end step is forgotten, but its programme ends here.
        emit planEnding(m_onAir);
        emit planEnded(m_onAir);
    }
    m_player.setHoldAdvance(false);
    m_playing = true;
    m_onAir = plan;
    emit planStarted(plan);
    m_player.playPlanAlbum(QStringLiteral("*") + plan.name, plan.order);
}

void ScheduleRuntime::endStep()
{
    if (!m_playing)
        return;
    emit planMemo(caption(10002, QStringLiteral("停止播放时间：")) + endTimeText());
    // At or after the end, not only in its very second: a tick held up past it (a suspended machine) must
    // still end the plan and switch the transmitter off.
    if (Clock::instance().now() >= m_onAir.end)
        endPlan();
}

void ScheduleRuntime::endPlan()
{
    const NextPlan ending = m_onAir;
    m_player.setHoldAdvance(true);
    m_playing = false;
    m_onAir = NextPlan();
    emit planEnding(ending);
    fadeOut();
    m_player.stopPlayback();
    emit planEnded(ending);
    // The fade only changed the engine: the next plan or song plays at the operator's volume again.
    m_player.setVolume(m_player.sliderVolume());
    // The end sequence takes some 12 s and the transmitter needs 8 s after "$OFF" before it starts again:
    // a plan less than a minute behind stays on air.
    if (!nextPlanFollowsOn(ending.end) && m_countdown.proceed())
        m_transmitter.switchTransmitter(false, {});
}

bool ScheduleRuntime::nextPlanFollowsOn(const QDateTime& end) const
{
    if (!m_switch.isOn())
        return false;
    const NextPlan next = followingBroadcast(end.addMSecs(-1));
    return next.exists() && next.start < end.addSecs(kFollowOnSeconds);
}

void ScheduleRuntime::fadeOut()
{
    VolumeFade::fadeOut([this] { return m_player.volume(); }, [this](quint32 v) { m_player.setVolume(v); },
        [this] { m_fadePause(50); });
}
