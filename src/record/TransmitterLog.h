#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class HistoryStore;
struct TTransmitterStatus;

// Turns what passes over the transmitter link into the record: one telemetry row per status reply,
// and events for alarm changes, the link lost and found, switching on and off, and settings the
// transmitter acknowledged.
class TransmitterLog
{
public:
    // Status polls in a row without a reply after which the link counts as lost.
    static constexpr int kPollsToLoss = 5;

    explicit TransmitterLog(HistoryStore& store)
        : m_store(store)
    {
    }

    // A status reply has been read into status.
    void statusReceived(const TTransmitterStatus& status);
    // A status poll went out (or would have, had the link been up).
    void polled();
    // The connected port went away: an event at once; the next reply is the transmitter answering again.
    void portLost(const QString& portName);
    // A command went on the wire.
    void commandSent(const QString& command);
    // A chunk of replies was handled: acknowledgements ("#...") become events.
    void replyChunk(const QByteArray& text);

private:
    HistoryStore& m_store;
    bool m_answering = false;
    bool m_alarmKnown = false;
    int m_alarm = 0;
    int m_unanswered = 0;
    QHash<QString, QString> m_lastValue; // command name ("$FREQ") -> its last value sent
    QString m_lastSwitch; // "$ON" or "$OFF" last recorded as sent
    qint64 m_lastSwitchAt = 0;
};
