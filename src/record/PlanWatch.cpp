#include "PlanWatch.h"

#include "HistoryRows.h"
#include "HistoryStore.h"
#include "LangText.h"

void PlanWatch::step(bool playing, const QString& nextName, const QDateTime& nextStart, const QDateTime& now)
{
    if (playing && !m_playing) {
        // The plan started at this step is the one the schedule was looking towards.
        m_current = nextName;
        m_startedStart = nextStart;
        m_store.addEvent(EventKind::Plan, GetLangText(10796, QStringLiteral("计划开始：%1")).arg(m_current));
    } else if (!playing && m_playing) {
        ended();
    }
    m_playing = playing;
    const bool nextChanged = nextName != m_nextName || nextStart != m_nextStart;
    if (nextChanged && !m_nextName.isEmpty() && m_nextStart <= now && m_nextStart != m_startedStart)
        m_store.addEvent(EventKind::Plan, GetLangText(10798, QStringLiteral("计划未播出：%1")).arg(m_nextName));
    m_nextName = nextName;
    m_nextStart = nextStart;
}

void PlanWatch::ended()
{
    if (!m_playing)
        return;
    m_store.addEvent(EventKind::Plan, GetLangText(10797, QStringLiteral("计划结束：%1")).arg(m_current));
    m_current.clear();
    m_playing = false;
}

void PlanWatch::switchedOn()
{
    m_store.addEvent(EventKind::Plan, GetLangText(10795, QStringLiteral("计划开机：%1")).arg(m_nextName));
}
