#pragma once

#include "AsRunTracker.h"
#include "PlanWatch.h"
#include "TransmitterLog.h"

#include <QDate>
#include <QObject>

class AudioEngine;
class ConsoleComposition;
class HistoryStore;
class PlaybackControl;

// What the record listens to: the link's commands, replies and a lost port, the plan occurrences as the
// schedule runtime reports them (and the next one, seen at every tick), the broadcast calendar's rule for
// the day, and the player's songs. Every hook only hands a row to the store, which writes on its own
// thread.
class RecordHooks : public QObject
{
public:
    RecordHooks(ConsoleComposition& console, PlaybackControl& player, HistoryStore& store, QObject* parent);

    void polled() { m_transmitter.polled(); }
    void close() { m_asRun.end(AsRunEnd::Stopped); }

private:
    void followSchedule();
    void noteTodaysRule();
    void tick();
    void songStarted(const QString& path);

    ConsoleComposition& m_console;
    HistoryStore& m_store;
    QDate m_ruleNoted; // the day whose calendar rule was looked at last
    TransmitterLog m_transmitter;
    PlanWatch m_plans;
    AsRunTracker m_asRun;
    AudioEngine* m_engine = nullptr;
};
