#pragma once

#include <QDate>
#include <QString>

// The weekday mask of a plan: bit value 1 Monday, 2 Tuesday, 4 Wednesday, 8 Thursday, 16 Friday,
// 32 Saturday, 64 Sunday. Stored as decimal text in the schedule file.
class Weekdays
{
public:
    static constexpr int kAllDays = 127;

    // The bit of the date's weekday.
    static int bit(const QDate& date);
    // One short day name per set bit, Monday to Sunday, no separator: 65 gives "一日".
    static QString text(int mask);
};
