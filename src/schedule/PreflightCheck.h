#pragma once

#include "PlanFileCheck.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class PlanTable;
class ScheduleSwitch;

// The check of a plan's files before it goes on air: two minutes before the transmitter is switched on
// for it (ten seconds before its start) every song of its list is checked, so that a missing file is
// found while there is still time to fix it. Each plan occurrence (name and start) is checked once; a
// tick held up past the moment still checks, up to the plan's start. Plans starting just after
// midnight are checked the evening before. Only while the schedule runs. Every time of day comes
// from Clock.
class PreflightCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLeadSeconds = 120 + 10;

    PreflightCheck(const PlanTable& table, const ScheduleSwitch& scheduleSwitch,
        PlanFileCheck::FileTest test = PlanFileCheck::testFile, QObject* parent = nullptr);

    // Called once per tick.
    void step();

    // "计划检查：" + name + start + the count, for the status bar.
    static QString statusText(const QString& plan, const QDateTime& start, int count);

signals:
    // After the faults were written to error.txt; not emitted when every file is fine.
    void problemsFound(const QString& plan, const QDateTime& start, int count);

private:
    void check(int row, const QDateTime& start);

    const PlanTable& m_table;
    const ScheduleSwitch& m_switch;
    PlanFileCheck m_check;
    QList<std::pair<QString, QDateTime>> m_checked; // occurrences checked and not yet started
};
