#pragma once

#include <QObject>

class TransmitterLink;

// The status step of the main timer's tick: counts ticks and on every 31st asks the transmitter for
// its status ("$MESS=?", held back while a command exchange is in progress). With the 30 ms timer that is about every 0.93 s.
class StatusPoll : public QObject
{
    Q_OBJECT

public:
    explicit StatusPoll(TransmitterLink& link, QObject* parent = nullptr)
        : QObject(parent)
        , m_link(link)
    {
    }

    // Runs on every tick. True when this tick polled: the caller then refreshes the status panel and
    // StTime from the fields as they are now (the reply to this poll shows at the next poll).
    bool step();

    int PollCounter = 0;

private:
    TransmitterLink& m_link;
};
