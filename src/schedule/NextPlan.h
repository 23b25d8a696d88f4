#pragma once

#include <QDateTime>
#include <QString>

class GridTable;

// The plan of today that the schedule waits for, found afresh on every tick.
struct NextPlan
{
    int row = 0; // schedule row; 0 = none
    QString name;
    QDateTime start;
    QDateTime end;
    QString listName;
    int order = 0;

    bool exists() const { return row > 0; }

    // Among the rows that run on today's weekday (a mask that is not a number counts as every day)
    // and whose start is not before now or less than 2 whole seconds past, the one nearest to now;
    // the upper row on a tie. Rows whose start or end time does not parse are never chosen.
    static NextPlan find(const GridTable& schedule, const QDateTime& now);

    // Whole seconds between two moments, the absolute difference truncated.
    static qint64 secondsBetween(const QDateTime& a, const QDateTime& b);
};
