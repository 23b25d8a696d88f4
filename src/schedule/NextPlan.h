#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class BroadcastCalendar;
class GridTable;

// One occurrence of a plan: a schedule row on one day, with the moments it starts and ends.
struct NextPlan
{
    // How far ahead the next plan is looked for past tomorrow: a holiday season, a summer vacation, a plan
    // of one day later in the year.
    static constexpr int kLookAheadDays = 366;

    int row = 0; // schedule row; 0 = none
    QString name;
    QDateTime start;
    QDateTime end;
    QString listName;
    int order = 0;

    bool exists() const { return row > 0; }

    // The occurrences that start on `day` as the calendar lets them (DayPlans), top row first. Kept between
    // calls for the last few days asked for: an edit of the table or a change of the calendar counts at
    // the next call.
    static QList<NextPlan> onDay(const GridTable& schedule, const BroadcastCalendar& calendar, QDate day);

    // The occurrence to start at `now`: started after `after` (at any earlier time when `after` is
    // invalid), at or before now, and not yet ended. The latest start wins, the upper row on a tie.
    static NextPlan due(
        const GridTable& schedule, const BroadcastCalendar& calendar, const QDateTime& after, const QDateTime& now);

    // The first occurrence that starts after `moment`, on its day or the next one (so a plan early after
    // midnight is seen before midnight), else on the first later day that has one, up to kLookAheadDays
    // on: days without broadcast are passed over. The upper row on a tie.
    static NextPlan following(const GridTable& schedule, const BroadcastCalendar& calendar, const QDateTime& moment);

    // Whole seconds between two moments, the absolute difference truncated.
    static qint64 secondsBetween(const QDateTime& a, const QDateTime& b);
};
