#include "NextPlan.h"

#include "BroadcastCalendar.h"
#include "DayPlans.h"
#include "GridTable.h"

#include <array>

qint64 NextPlan::secondsBetween(const QDateTime& a, const QDateTime& b)
{
    return qAbs(a.msecsTo(b)) / 1000;
}

namespace {
// The earliest start of the list after `moment`, the upper row on a tie; `best` when none is earlier.
void takeEarliestAfter(const QList<NextPlan>& plans, const QDateTime& moment, NextPlan& best)
{
    for (const NextPlan& plan : plans) {
        if (plan.start > moment && (!best.exists() || plan.start < best.start))
            best = plan;
    }
}

// The first occurrence of the first day from `from` on that has one. Asked for at every tick on the days
// before a holiday season or a weekend, and one day costs about a millisecond to make: kept until the date,
// the table or the calendar changes.
NextPlan firstFrom(const GridTable& schedule, const BroadcastCalendar& calendar, QDate from)
{
    struct LookAhead
    {
        QDate from;
        GridTable table;
        quint64 calendarRevision = 0;
        NextPlan found;
    };
    thread_local LookAhead known;
    if (known.from == from && known.calendarRevision == calendar.revision() && known.table == schedule) {
        known.table = schedule; // equal cells now shared: see onDay
        return known.found;
    }
    NextPlan found;
    const QDate last = from.addDays(NextPlan::kLookAheadDays);
    for (QDate day = from; !found.exists() && day < last; day = day.addDays(1)) {
        for (const NextPlan& plan : DayPlans::of(schedule, calendar, day)) {
            if (!found.exists() || plan.start < found.start)
                found = plan;
        }
    }
    known = { from, schedule, calendar.revision(), found };
    return found;
}
} // namespace

QList<NextPlan> NextPlan::onDay(const GridTable& schedule, const BroadcastCalendar& calendar, QDate day)
{
    // The schedule asks for the same few days at every 30 ms tick. Making a plan's local date-times costs a
    // time zone lookup each. The kept copy of the table shares its cells with the schedule's until one is
    // edited, so telling an unchanged table costs next to nothing; a table equal cell by cell but not
    // shared (read again from its file, an edit undone) is kept anew, so that only the first tick compares
    // its cells. The calendar tells its changes by its revision.
    struct MadeDay
    {
        QDate day;
        GridTable table;
        quint64 calendarRevision = 0;
        QList<NextPlan> plans;
    };
    thread_local std::array<MadeDay, 3> made; // yesterday, today and tomorrow are asked for
    thread_local size_t oldest = 0;
    for (MadeDay& known : made) {
        if (known.day == day && known.calendarRevision == calendar.revision() && known.table == schedule) {
            known.table = schedule;
            return known.plans;
        }
    }
    made[oldest] = { day, schedule, calendar.revision(), DayPlans::of(schedule, calendar, day) };
    const QList<NextPlan>& plans = made[oldest].plans;
    oldest = (oldest + 1) % made.size();
    return plans;
}

NextPlan NextPlan::due(
    const GridTable& schedule, const BroadcastCalendar& calendar, const QDateTime& after, const QDateTime& now)
{
    NextPlan best;
    // A plan lasts a day at most, so only yesterday's plans can still be running.
    for (const QDate day : { now.date().addDays(-1), now.date() }) {
        // Const: a loop over the shared list as returned would copy it whole.
        const QList<NextPlan> plans = onDay(schedule, calendar, day);
        for (const NextPlan& plan : plans) {
            if ((after.isValid() && plan.start <= after) || plan.start > now || plan.end <= now)
                continue;
            if (!best.exists() || plan.start > best.start)
                best = plan;
        }
    }
    return best;
}

NextPlan NextPlan::following(const GridTable& schedule, const BroadcastCalendar& calendar, const QDateTime& moment)
{
    NextPlan best;
    for (const QDate day : { moment.date(), moment.date().addDays(1) })
        takeEarliestAfter(onDay(schedule, calendar, day), moment, best);
    return best.exists() ? best : firstFrom(schedule, calendar, moment.date().addDays(2));
}
