#pragma once

#include "NextPlan.h"

class BroadcastCalendar;
class GridTable;

// The plan occurrences that start on a date, as the broadcast calendar lets them: the weekly table's rows
// that run on the weekday the date runs as, within their seasons, and the plans of that one day. The
// schedule runtime, its file checks and the calendar window all take a day's plans from here.
class DayPlans
{
public:
    // Top row first. A plan whose end time is not later than its start time runs across midnight and ends
    // on the next day. A start or end in a local hour that a daylight-saving change skips is moved to the
    // end of that hour; a plan left with no time on air that day, and rows whose start or end time does not
    // parse, have none. A weekday mask that is not a number counts as every day.
    static QList<NextPlan> of(const GridTable& schedule, const BroadcastCalendar& calendar, QDate day);
};
