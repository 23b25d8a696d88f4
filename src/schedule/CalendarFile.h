#pragma once

#include "DateSpan.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// A day rule of the broadcast calendar: on its days, no plan of the weekly table runs, or the days run
// the plans of another weekday (a Sunday that is a working day runs as Monday).
struct DayRule
{
    QString name;
    DateSpan days;
    int runsAs = 0; // the weekday the days run as, 1 Monday … 7 Sunday; 0: no broadcast

    bool isNoBroadcast() const { return runsAs == 0; }
    bool operator==(const DayRule& other) const = default;
};

// What the calendar file holds: the day rules in the operator's order, and the dates on which plans
// run, keyed by the plan's song-list name (column 8 of the schedule, "yyyymmddhhnnss").
struct CalendarContent
{
    QList<DayRule> rules;
    QHash<QString, DateSpan> seasons;

    bool operator==(const CalendarContent& other) const = default;
};

// The calendar file, GBK text with CR LF, made to be read and mended in a text editor:
//   ; comment lines and blank lines are skipped
//   [Days]
//   10-01,10-07,off,国庆节              from,to,kind,name: dates "yyyy-mm-dd", or "mm-dd" every year;
//   2026-09-27,2026-09-27,Monday,调休上班  kind "off" (no broadcast) or the weekday the days run as;
//                                       the name runs to the end of the line and may hold commas
//   [Plans]
//   20260301080000,05-01,09-30          song-list name,from,to: the days the plan runs on
// Both ends of a line are of one kind (dated, or every year).
class CalendarFile
{
public:
    // The whole text or nothing: a line that does not read makes the result false, leaves `content`
    // untouched and says which line and why in `error`.
    static bool parse(const QByteArray& bytes, CalendarContent& content, QString* error);
    static QByteArray serialize(const CalendarContent& content);

    // The weekday names of the file, "Monday" … "Sunday", by 1 … 7.
    static QString weekdayName(int weekday);
};
