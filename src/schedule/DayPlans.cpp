#include "DayPlans.h"

#include "BroadcastCalendar.h"
#include "GridTable.h"
#include "PlanTable.h"
#include "TimeText.h"

QList<NextPlan> DayPlans::of(const GridTable& schedule, const BroadcastCalendar& calendar, QDate day)
{
    QList<NextPlan> result;
    for (int row = 1; row < schedule.rowCount(); ++row) {
        const QTime startTime = TimeText::parse(schedule.cell(PlanTable::ColStart, row));
        const QTime endTime = TimeText::parse(schedule.cell(PlanTable::ColEnd, row));
        if (!startTime.isValid() || !endTime.isValid())
            continue;
        bool isNumber = false;
        const int mask = schedule.cell(PlanTable::ColWeekdays, row).trimmed().toInt(&isNumber);
        const QString listName = schedule.cell(PlanTable::ColListName, row);
        if (!calendar.runsOn(listName, isNumber ? quint32(mask) : quint32(-1), day))
            continue;
        NextPlan plan;
        plan.row = row;
        plan.name = schedule.cell(PlanTable::ColName, row);
        plan.start = QDateTime(day, startTime);
        plan.end = QDateTime(endTime > startTime ? day : day.addDays(1), endTime);
        plan.listName = listName;
        bool orderIsNumber = false;
        plan.order = schedule.cell(PlanTable::ColOrder, row).trimmed().toInt(&orderIsNumber);
        if (!orderIsNumber)
            plan.order = 0;
        result.append(plan);
    }
    return result;
}
