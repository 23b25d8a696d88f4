#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

class HistoryStore;

// Records the schedule's plans as the schedule runtime reports each occurrence: switched on, started,
// ended; and skipped: an occurrence the schedule looked towards whose start went by without it being
// started (as with the schedule off).
class PlanWatch
{
public:
    explicit PlanWatch(HistoryStore& store)
        : m_store(store)
    {
    }

    // Once per tick and when a song starts: the occurrence the schedule looks towards now (an empty name
    // for none).
    void step(const QString& nextName, const QDateTime& nextStart, const QDateTime& now);
    // Both "$ON" commands of the occurrence reached the transmitter: one event per occurrence.
    void switchedOn(const QString& name);
    void started(const QString& name, const QDateTime& start);
    // The plan on air ended: its end step, or a later plan took over.
    void ended();
    // The plan on air, by the name it started under; empty when none.
    QString currentPlan() const { return m_current; }

private:
    HistoryStore& m_store;
    QString m_current;
    bool m_onAir = false;
    QString m_nextName;
    QDateTime m_nextStart;
    // The occurrences started lately, by name and start; kept for a week, whatever the clock does.
    QList<std::pair<QString, QDateTime>> m_started;
};
