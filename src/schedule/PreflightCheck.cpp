/*
 * On each tick, step first reports checks whose plan has started without a result and drops
 * started occurrences from m_checked. Then, while the schedule switch is on, it collects today's
 * and tomorrow's occurrences that start within the lead and hands each new one to the checker.
 * m_checked stops an occurrence being asked for twice, m_running maps a check number back to its
 * occurrence, and m_reportedUnfinished limits the unfinished report to one per check. checked, run
 * from the checker's signal, logs each fault and then emits problemsFound.
 */
#include "PreflightCheck.h"

#include "Clock.h"
#include "LangText.h"
#include "NextPlan.h"
#include "PlanTable.h"
#include "ScheduleSwitch.h"
#include "TimeText.h"
#include "Utils.h"

#include <algorithm>

PreflightCheck::PreflightCheck(const PlanTable& table, const BroadcastCalendar& calendar,
    const ScheduleSwitch& scheduleSwitch, PlanFileCheck::FileTest test, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_calendar(calendar)
    , m_switch(scheduleSwitch)
    , m_checker(std::move(test))
{
    connect(&m_checker, &PlanFileChecker::checked, this, &PreflightCheck::checked);
}

QString PreflightCheck::statusText(const QString& plan, const QDateTime& start, int count)
{
    return GetLangText(10894, QStringLiteral("计划检查：")) + plan + u' ' + TimeText::format(start.time())
        + GetLangText(10895, QStringLiteral(" 有问题的文件：")) + QString::number(count);
}

QString PreflightCheck::unfinishedText(const QString& plan, const QDateTime& start)
{
    return GetLangText(10953, QStringLiteral("计划检查未完成（文件无应答）：%1 %2"))
        .arg(plan, TimeText::format(start.time()));
}

void PreflightCheck::step()
{
    const QDateTime now = Clock::instance().now();
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        // Reported once per check: the number stays in m_reportedUnfinished until its result
        // arrives.
        if (it.value().second <= now && !m_reportedUnfinished.contains(it.key())) {
            m_reportedUnfinished.append(it.key());
            const auto& [plan, start] = it.value();
            WriteErrorLog(2, unfinishedText(plan, start));
            emit checkUnfinished(plan, start);
        }
    }
    // Dropping started occurrences keeps the list short; the plan's next start is a new occurrence
    // and is checked anew.
    m_checked.removeIf([&now](const Occurrence& occurrence) { return occurrence.second <= now; });
    if (!m_switch.isOn())
        return;
    // The occurrences the schedule itself would pick, starting within the lead, top row first.
    // Less than one second past the lead is still within it in whole seconds. One moment to compare
    // with, not a difference per plan: each is a time zone lookup, at every tick.
    const QDateTime leadEnd = now.addSecs(kLeadSeconds + 1);
    QList<NextPlan> near;
    // Tomorrow is scanned as well, so a plan just after midnight is found before the date changes.
    for (const QDate day : { now.date(), now.date().addDays(1) }) {
        const QList<NextPlan> plans = NextPlan::onDay(m_table.grid(), m_calendar, day); // const: not copied
        for (const NextPlan& plan : plans) {
            if (plan.start > now && plan.start < leadEnd)
                near.append(plan);
        }
    }
    // stable_sort keeps a row's today occurrence ahead of its tomorrow occurrence.
    std::stable_sort(near.begin(), near.end(), [](const NextPlan& a, const NextPlan& b) { return a.row < b.row; });
    for (const NextPlan& plan : near)
        check(plan.row, plan.start);
}

void PreflightCheck::check(int row, const QDateTime& start)
{
    const Occurrence occurrence { m_table.cell(PlanTable::ColName, row), start };
    // Keyed by name and start, not by row, so a row that moved up after a deletion is not checked
    // again.
    if (m_checked.contains(occurrence))
        return;
    m_checked.append(occurrence);
    // The plan's fields are read from the table at this moment and handed to the checker as a
    // single-plan list.
    m_running.insert(m_checker.check({ m_table.plan(row) }), occurrence);
}

void PreflightCheck::checked(int id, const QList<PlanFileIssue>& issues)
{
    // take on an unknown number yields an empty name and an invalid time.
    const auto [plan, start] = m_running.take(id);
    m_reportedUnfinished.removeOne(id);
    // A clean result only clears the pending entries and emits nothing.
    if (issues.isEmpty())
        return;
    for (const PlanFileIssue& issue : issues) {
        WriteErrorLog(2,
            QStringLiteral("计划检查 %1 %2: %3 %4")
                .arg(issue.plan, TimeText::format(start.time()), issue.file, PlanFileCheck::faultText(issue.fault)));
    }
    emit problemsFound(plan, start, int(issues.size()));
}
