#include "NextPlan.h"

#include "GridTable.h"
#include "PlanTable.h"
#include "TimeText.h"
#include "Utils.h"
#include "Weekdays.h"

#include <array>

qint64 NextPlan::secondsBetween(const QDateTime& a, const QDateTime& b)
{
    return qAbs(a.msecsTo(b)) / 1000;
}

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

QList<NextPlan> makeOnDay(const GridTable& schedule, QDate day)
{
    const auto dayBit = quint32(Weekdays::bit(day));
    QList<NextPlan> result;
    for (int row = 1; row < schedule.rowCount(); ++row) {
        const QTime startTime = TimeText::parse(schedule.cell(PlanTable::ColStart, row));
        const QTime endTime = TimeText::parse(schedule.cell(PlanTable::ColEnd, row));
        if (!startTime.isValid() || !endTime.isValid())
            continue;
        bool isNumber = false;
        const int mask = schedule.cell(PlanTable::ColWeekdays, row).trimmed().toInt(&isNumber);
        if (!HasAllBits(isNumber ? quint32(mask) : quint32(-1), dayBit))
            continue;
        NextPlan plan;
        plan.row = row;
        plan.name = schedule.cell(PlanTable::ColName, row);
        plan.start = firstValidMoment(day, startTime);
        plan.end = firstValidMoment(endTime > startTime ? day : day.addDays(1), endTime);
        // A plan wholly inside the skipped hour has no time on air that day.
        if (plan.end <= plan.start)
            continue;
        plan.listName = schedule.cell(PlanTable::ColListName, row);
        bool orderIsNumber = false;
        plan.order = schedule.cell(PlanTable::ColOrder, row).trimmed().toInt(&orderIsNumber);
        if (!orderIsNumber)
            plan.order = 0;
        result.append(plan);
    }
    return result;
}
} // namespace

QList<NextPlan> NextPlan::onDay(const GridTable& schedule, QDate day)
{
    // The schedule asks for the same few days at every 30 ms tick. Making a plan's local date-times costs a
    // time zone lookup each. The kept copy of the table shares its cells with the schedule's until one is
    // edited, so telling an unchanged table costs next to nothing.
    struct DayPlans
    {
        QDate day;
        GridTable table;
        QList<NextPlan> plans;
    };
    thread_local std::array<DayPlans, 3> made; // yesterday, today and tomorrow are asked for
    thread_local size_t oldest = 0;
    for (const DayPlans& known : made) {
        if (known.day == day && known.table == schedule)
            return known.plans;
    }
    made[oldest] = { day, schedule, makeOnDay(schedule, day) };
    const QList<NextPlan>& plans = made[oldest].plans;
    oldest = (oldest + 1) % made.size();
    return plans;
}

NextPlan NextPlan::due(const GridTable& schedule, const QDateTime& after, const QDateTime& now)
{
    NextPlan best;
    // A plan lasts a day at most, so only yesterday's plans can still be running.
    for (const QDate day : { now.date().addDays(-1), now.date() }) {
        for (const NextPlan& plan : onDay(schedule, day)) {
            if ((after.isValid() && plan.start <= after) || plan.start > now || plan.end <= now)
                continue;
            if (!best.exists() || plan.start > best.start)
                best = plan;
        }
    }
    return best;
}

NextPlan NextPlan::following(const GridTable& schedule, const QDateTime& moment)
{
    NextPlan best;
    for (const QDate day : { moment.date(), moment.date().addDays(1) }) {
        for (const NextPlan& plan : onDay(schedule, day)) {
            if (plan.start > moment && (!best.exists() || plan.start < best.start))
                best = plan;
        }
    }
    return best;
}
