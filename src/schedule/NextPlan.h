#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class GridTable;

// One occurrence of a plan: a schedule row on one day, with the moments it starts and ends.
struct NextPlan
{
    int row = 0; // schedule row; 0 = none
    QString name;
    QDateTime start;
    QDateTime end;
    QString listName;
    int order = 0;

    bool exists() const { return row > 0; }

    // The occurrences of the rows that run on the weekday of `day` (a mask that is not a number counts as
    // every day), top row first. A plan whose end time is not later than its start time runs across
    // midnight and ends on the next day. A start or end in a local hour that a daylight-saving change skips
    // is moved to the end of that hour; a plan left with no time on air that day, and rows whose start or
    // end time does not parse, have none.
    static QList<NextPlan> onDay(const GridTable& schedule, QDate day);

    // The occurrence to start at `now`: started after `after` (at any earlier time when `after` is
    // invalid), at or before now, and not yet ended. The latest start wins, the upper row on a tie.
    static NextPlan due(const GridTable& schedule, const QDateTime& after, const QDateTime& now);

    // The first occurrence that starts after `moment`, on its day or the next one (so a plan early after
    // midnight is seen before midnight); the upper row on a tie.
    static NextPlan following(const GridTable& schedule, const QDateTime& moment);

    // Whole seconds between two moments, the absolute difference truncated.
    static qint64 secondsBetween(const QDateTime& a, const QDateTime& b);
};
