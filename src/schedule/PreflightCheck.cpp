#include "PreflightCheck.h"

#include "Clock.h"
#include "LangText.h"
#include "NextPlan.h"
#include "PlanTable.h"
#include "ScheduleSwitch.h"
#include "TimeText.h"
#include "Utils.h"

#include <algorithm>

PreflightCheck::PreflightCheck(
    const PlanTable& table, const ScheduleSwitch& scheduleSwitch, PlanFileCheck::FileTest test, QObject* parent)
    : QObject(parent)
    , m_table(table)
    , m_switch(scheduleSwitch)
    , m_check(std::move(test))
{
}

QString PreflightCheck::statusText(const QString& plan, const QDateTime& start, int count)
{
    return GetLangText(10894, QStringLiteral("计划检查：")) + plan + u' ' + TimeText::format(start.time())
        + GetLangText(10895, QStringLiteral(" 有问题的文件：")) + QString::number(count);
}

void PreflightCheck::step()
{
    const QDateTime now = Clock::instance().now();
    m_checked.removeIf([&now](const auto& occurrence) { return occurrence.second <= now; });
    if (!m_switch.isOn())
        return;
    // The occurrences the schedule itself would pick, starting within the lead, top row first.
    // Less than one second past the lead is still within it in whole seconds. One moment to compare
    // with, not a difference per plan: each is a time zone lookup, at every tick.
    const QDateTime leadEnd = now.addSecs(kLeadSeconds + 1);
    QList<NextPlan> near;
    for (const QDate day : { now.date(), now.date().addDays(1) }) {
        for (const NextPlan& plan : NextPlan::onDay(m_table.grid(), day)) {
            if (plan.start > now && plan.start < leadEnd)
                near.append(plan);
        }
    }
    std::stable_sort(near.begin(), near.end(), [](const NextPlan& a, const NextPlan& b) { return a.row < b.row; });
    for (const NextPlan& plan : near)
        check(plan.row, plan.start);
}

void PreflightCheck::check(int row, const QDateTime& start)
{
    const std::pair<QString, QDateTime> occurrence { m_table.cell(PlanTable::ColName, row), start };
    if (m_checked.contains(occurrence))
        return;
    m_checked.append(occurrence);
    const QList<PlanFileIssue> issues = m_check.checkPlan(m_table, row);
    if (issues.isEmpty())
        return;
    for (const PlanFileIssue& issue : issues) {
        WriteErrorLog(2,
            QStringLiteral("计划检查 %1 %2: %3 %4")
                .arg(issue.plan, TimeText::format(start.time()), issue.file, PlanFileCheck::faultText(issue.fault)));
    }
    emit problemsFound(occurrence.first, start, int(issues.size()));
}
