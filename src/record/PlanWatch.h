#pragma once

#include <QDateTime>
#include <QString>

class HistoryStore;

// Follows the schedule from the outside and records its plans: switched on, started, ended, and
// skipped (a plan whose start went by without it being started, as with the schedule off).
class PlanWatch
{
public:
    explicit PlanWatch(HistoryStore& store)
        : m_store(store)
    {
    }

    // Once per tick and when a song starts. playing: a plan is on air; next: the plan the schedule
    // looks towards now (empty name for none).
    void step(bool playing, const QString& nextName, const QDateTime& nextStart, const QDateTime& now);
    // The schedule has sent its switch-on for the next plan.
    void switchedOn();
    // The schedule has ended the plan on air (told at once: its switch-off countdown follows).
    void ended();
    // The plan on air; empty when none.
    QString currentPlan() const { return m_current; }

private:
    HistoryStore& m_store;
    QString m_current;
    bool m_playing = false;
    QString m_nextName;
    QDateTime m_nextStart;
    QDateTime m_startedStart; // start of the last plan that went on air
};
