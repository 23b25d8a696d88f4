#pragma once

#include "CalendarFile.h"

#include <QObject>

#include <array>

// The broadcast calendar beside the weekly table: day rules (holidays without broadcast, swapped working
// days that run as another weekday) and the days on which single plans run (a season, every year or
// once, or one day). It answers the schedule's two questions, which weekday a date runs as and whether a
// plan runs on a date, cheaply enough to be asked for every plan at every tick.
//
// Kept in PlayListDir + "Broadcast_calendar.txt" (CalendarFile), written atomically after every change.
// Without the file every date runs as its own weekday and every plan runs all year, as the weekly table
// always did. A file that does not read is reported and not used; it is moved aside, never overwritten,
// when the calendar is saved again.
//
// Used on the window's thread only: the answers keep a memo of the last days asked for.
class BroadcastCalendar : public QObject
{
    Q_OBJECT

public:
    explicit BroadcastCalendar(QObject* parent = nullptr);

    static QString filePath();

    // Reads the file. A missing file is an empty calendar. A file that cannot be read, or holds a line that
    // does not read, leaves the calendar empty and marked damaged; the fault goes to error.txt and is
    // returned false with the fault in `error`.
    bool load(QString* error = nullptr);
    bool isDamaged() const { return !m_fault.isEmpty(); }
    // Why the file was not used; empty when it was.
    QString fault() const { return m_fault; }
    // Where a damaged file goes when the calendar is saved again: the file's path + a time stamp +
    // ".damaged".
    QString damagedCopyPath() const;

    const QList<DayRule>& rules() const { return m_content.rules; }
    // The days on which the plan with this song-list name runs; an invalid span when it runs all year.
    DateSpan season(const QString& listName) const { return m_content.seasons.value(listName); }

    // Replace the rules, or one plan's days (an invalid span: all year), and save the file. Nothing is
    // written when nothing changed. A damaged file is moved aside first. False with the reason in `error`
    // when the file cannot be written; the calendar then holds the change all the same.
    bool setRules(const QList<DayRule>& rules, QString* error = nullptr);
    bool setSeason(const QString& listName, const DateSpan& days, QString* error = nullptr);

    // The rule that decides the date, or -1: of the rules that hold it, the one with the fewest days; on
    // equal days a dated rule over an every-year one, then the one higher in the list.
    int ruleOn(QDate date) const;
    // Every rule that holds the date, the deciding one first.
    QList<int> rulesOn(QDate date) const;
    // The weekday (1 Monday … 7 Sunday) whose plans the date runs; 0 on a day without broadcast.
    int weekdayOn(QDate date) const;
    // Whether the plan with this song-list name and weekday mask (bit 1 Monday … 64 Sunday) runs on the
    // date. A plan limited to one day runs on that day whatever the rules and its weekdays say; any other
    // plan runs when the date is in its season, has broadcast, and runs as one of the plan's weekdays.
    bool runsOn(const QString& listName, quint32 weekdayMask, QDate date) const;
    // Whether the plan with this song-list name has days on or after the date: only a plan limited to dates
    // of one year (a season or one day) that are all before it has none.
    bool hasDaysFrom(const QString& listName, QDate date) const;

    // A new number at every load and every change, and never the same for two calendars: what the schedule
    // keeps of the calendar's answers between ticks is kept under it, so a change counts at the next tick.
    quint64 revision() const { return m_revision; }

signals:
    void changed();

private:
    bool save(QString* error);
    void contentChanged();

    CalendarContent m_content;
    QString m_fault;
    quint64 m_revision;
    struct Answer
    {
        QDate date;
        int rule = -1;
    };
    mutable std::array<Answer, 4> m_answers;
    mutable size_t m_oldestAnswer = 0;
};
