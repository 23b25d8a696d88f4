#include "PreflightCheck.h"

#include "Clock.h"
#include "LangText.h"
#include "PlanTable.h"
#include "ScheduleSwitch.h"
#include "TimeText.h"
#include "Utils.h"
#include "Weekdays.h"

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
    for (int row = 1; row < m_table.rowCount(); ++row) {
        // The rules by which the schedule picks a plan: both times must parse, and a weekday mask
        // that is no number means every day.
        const QTime startTime = TimeText::parse(m_table.cell(PlanTable::ColStart, row));
        if (!startTime.isValid() || !TimeText::parse(m_table.cell(PlanTable::ColEnd, row)).isValid())
            continue;
        bool isNumber = false;
        const int mask = m_table.cell(PlanTable::ColWeekdays, row).trimmed().toInt(&isNumber);
        for (const QDate day : { now.date(), now.date().addDays(1) }) {
            const QDateTime start(day, startTime);
            if (start <= now || now.secsTo(start) > kLeadSeconds)
                continue;
            if (HasAllBits(isNumber ? quint32(mask) : quint32(-1), quint32(Weekdays::bit(day))))
                check(row, start);
        }
    }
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
