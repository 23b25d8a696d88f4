#include "NextPlan.h"

#include "GridTable.h"
#include "PlanTable.h"
#include "TimeText.h"
#include "Utils.h"
#include "Weekdays.h"

#include <limits>

qint64 NextPlan::secondsBetween(const QDateTime& a, const QDateTime& b)
{
    return qAbs(a.msecsTo(b)) / 1000;
}

NextPlan NextPlan::find(const GridTable& schedule, const QDateTime& now)
{
    const QDate today = now.date();
    const auto dayBit = quint32(Weekdays::bit(today));
    NextPlan best;
    qint64 bestSeconds = std::numeric_limits<qint64>::max();
    for (int row = 1; row < schedule.rowCount(); ++row) {
        const QTime startTime = TimeText::parse(schedule.cell(PlanTable::ColStart, row));
        const QTime endTime = TimeText::parse(schedule.cell(PlanTable::ColEnd, row));
        if (!startTime.isValid() || !endTime.isValid())
            continue;
        bool isNumber = false;
        const int mask = schedule.cell(PlanTable::ColWeekdays, row).trimmed().toInt(&isNumber);
        if (!HasAllBits(isNumber ? quint32(mask) : quint32(-1), dayBit))
            continue;
        const QDateTime start(today, startTime);
        const qint64 seconds = secondsBetween(start, now);
        if ((start < now && seconds >= 2) || seconds >= bestSeconds)
            continue;
        bestSeconds = seconds;
        best.row = row;
        best.name = schedule.cell(PlanTable::ColName, row);
        best.start = start;
        best.end = QDateTime(today, endTime);
        best.listName = schedule.cell(PlanTable::ColListName, row);
        bool orderIsNumber = false;
        best.order = schedule.cell(PlanTable::ColOrder, row).trimmed().toInt(&orderIsNumber);
        if (!orderIsNumber)
            best.order = 0;
    }
    return best;
}
