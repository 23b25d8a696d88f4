#pragma once

#include "CalendarFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Holiday calendars as they are handed around: the all-day events of an iCalendar (.ics) file, read
// through libical, as day rules without broadcast named after their summaries. A multi-day event is one
// rule over its days; an event repeated every year is an every-year rule. Timed events and other
// repetitions are left out and counted.
class IcsImport
{
public:
    struct Result
    {
        QList<DayRule> rules; // in the file's order
        int leftOut = 0; // events that are not all-day days, or repeat otherwise than every year
        QString error; // empty when the file was read
    };

    // A text that is not iCalendar, or holds no all-day event, gives an error and no rules.
    static Result read(const QByteArray& bytes);
    static Result readFile(const QString& path);
};
