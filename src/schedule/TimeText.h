#pragma once

#include <QString>
#include <QTime>

// Times of day as the schedule stores them, "hh:nn:ss".
class TimeText
{
public:
    // Reads "h:m:s" or "h:m" with one or two digits per field, surrounding blanks ignored; an invalid
    // QTime for anything else.
    static QTime parse(const QString& text);
    // Empty for an invalid time. Written by hand: the schedule shows a time at every 30 ms tick, and
    // QTime::toString goes through the locale's date-time formatter.
    static QString format(const QTime& time);
};
