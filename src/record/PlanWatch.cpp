/*
 * Turns the schedule runtime's reports into plan events in the HistoryStore: switch-on, start and
 * end as they come, and a skipped plan when step sees the awaited occurrence replaced after its
 * start passed unstarted.
 */
#include "PlanWatch.h"

#include "HistoryRows.h"
#include "HistoryStore.h"
#include "LangText.h"

#include <utility>

namespace {
constexpr qint64 kRememberSeconds = 7 * 24 * 3600;
} // namespace

void PlanWatch::step(const QString& nextName, const QDateTime& nextStart, const QDateTime& now)
{
    const bool nextChanged = nextName != m_nextName || nextStart != m_nextStart;
    // Judged only when the awaited occurrence is replaced, so each passed start is checked once; a
    // matching pair in m_started counts as played.
    if (nextChanged && !m_nextName.isEmpty() && m_nextStart <= now && !m_started.contains({ m_nextName, m_nextStart }))
        m_store.addEvent(EventKind::Plan, GetLangText(10798, QStringLiteral("计划未播出：%1")).arg(m_nextName));
    m_nextName = nextName;
    m_nextStart = nextStart;
}

void PlanWatch::switchedOn(const QString& name)
{
    m_store.addEvent(EventKind::Plan, GetLangText(10795, QStringLiteral("计划开机：%1")).arg(name));
}

void PlanWatch::started(const QString& name, const QDateTime& start)
{
    // Drops pairs over a week from the new start, either way, so the list stays short.
    m_started.removeIf([&start](const auto& known) { return qAbs(known.second.secsTo(start)) > kRememberSeconds; });
    m_started.append({ name, start });
    m_current = name;
    m_onAir = true;
    m_store.addEvent(EventKind::Plan, GetLangText(10796, QStringLiteral("计划开始：%1")).arg(name));
}

void PlanWatch::ended()
{
    // A second ended without a start between gives no event.
    if (!std::exchange(m_onAir, false))
        return;
    m_store.addEvent(EventKind::Plan, GetLangText(10797, QStringLiteral("计划结束：%1")).arg(m_current));
    m_current.clear();
}
