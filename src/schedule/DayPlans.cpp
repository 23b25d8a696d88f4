#include "DayPlans.h"

#include "BroadcastCalendar.h"
#include "GridTable.h"
#include "PlanTable.h"
#include "TimeText.h"

namespace {
// A local time that a daylight-saving change skips does not exist on that day: a start or end there
// happens at the first moment after it that does, the end of the skipped hour. Changes fall on whole
// minutes.
QDateTime firstValidMoment(QDate day, QTime time)
{
    QDateTime moment(day, time);
    QTime minute(time.hour(), time.minute());
    for (int step = 0; !moment.isValid() && step < 24 * 60; ++step) {
        minute = minute.addSecs(60);
        if (minute == QTime(0, 0))
            day = day.addDays(1);
        moment = QDateTime(day, minute);
    }
    return moment;
}
} // namespace

QList<NextPlan> DayPlans::of(const GridTable& schedule, const BroadcastCalendar& calendar, QDate day)
{
    QList<NextPlan> result;
    for (int row = 1; row < schedule.rowCount(); ++row) {
        // The calendar's answer first: it is the cheap part, and on a day without broadcast the only one.
        bool isNumber = false;
        const int mask = schedule.cell(PlanTable::ColWeekdays, row).trimmed().toInt(&isNumber);
        const QString listName = schedule.cell(PlanTable::ColListName, row);
        if (!calendar.runsOn(listName, isNumber ? quint32(mask) : quint32(-1), day))
            continue;
        const QTime startTime = TimeText::parse(schedule.cell(PlanTable::ColStart, row));
        const QTime endTime = TimeText::parse(schedule.cell(PlanTable::ColEnd, row));
        if (!startTime.isValid() || !endTime.isValid())
            continue;
        NextPlan plan;
        plan.row = row;
        plan.name = schedule.cell(PlanTable::ColName, row);
        plan.start = firstValidMoment(day, startTime);
        plan.end = firstValidMoment(endTime > startTime ? day : day.addDays(1), endTime);
        // A plan wholly inside the skipped hour has no time on air that day.
        if (plan.end <= plan.start)
            continue;
        plan.listName = listName;
        bool orderIsNumber = false;
        plan.order = schedule.cell(PlanTable::ColOrder, row).trimmed().toInt(&orderIsNumber);
        if (!orderIsNumber)
            plan.order = 0;
        result.append(plan);
    }
    return result;
}
