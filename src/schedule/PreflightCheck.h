#pragma once

#include "PlanFileChecker.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class BroadcastCalendar;
class PlanTable;
class ScheduleSwitch;

// The check of a plan's files before it goes on air: two minutes before the transmitter is switched on
// for it (ten seconds before its start) every song of its list is checked, so that a missing file is
// found while there is still time to fix it. The occurrences are those the schedule runs, on the days the
// broadcast calendar lets them. Each plan occurrence (name and start) is checked once; a tick held up past
// the moment still checks, up to the plan's start. Plans starting just after midnight are checked the
// evening before, when the next day runs them. Only while the schedule runs. Every time of day comes from
// Clock.
//
// The tick only decides what to check: the files are read on the checker's thread and the faults come
// back by signal. A check still running when its plan starts is reported as unfinished, never waited for;
// its faults are reported when they come.
class PreflightCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLeadSeconds = 120 + 10;

    PreflightCheck(const PlanTable& table, const BroadcastCalendar& calendar, const ScheduleSwitch& scheduleSwitch,
        PlanFileCheck::FileTest test = PlanFileCheck::testFile, QObject* parent = nullptr);

    // Called once per tick.
    void step();
    // A check asked for has not come back yet.
    bool isChecking() const { return m_checker.isChecking(); }

    // "计划检查：" + name + start + the count, for the status bar.
    static QString statusText(const QString& plan, const QDateTime& start, int count);
    // "计划检查未完成：" + name + start, for the status bar.
    static QString unfinishedText(const QString& plan, const QDateTime& start);

signals:
    // After the faults were written to error.txt; not emitted when every file is fine.
    void problemsFound(const QString& plan, const QDateTime& start, int count);
    // The plan started before its check came back (written to error.txt too).
    void checkUnfinished(const QString& plan, const QDateTime& start);

private:
    using Occurrence = std::pair<QString, QDateTime>; // plan name and start

    void check(int row, const QDateTime& start);
    void checked(int id, const QList<PlanFileIssue>& issues);

    const PlanTable& m_table;
    const BroadcastCalendar& m_calendar;
    const ScheduleSwitch& m_switch;
    PlanFileChecker m_checker;
    QList<Occurrence> m_checked; // occurrences checked or being checked, not yet started
    QHash<int, Occurrence> m_running; // checks not yet back, by their number
    QList<int> m_reportedUnfinished;
};
