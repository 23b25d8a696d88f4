/*
 * Counts calls and on every 31st asks "$MESS=?" unless a command is busy, then returns true.
 */
#include "StatusPoll.h"

#include "TransmitterLink.h"

bool StatusPoll::step()
{
    if (PollCounter < 30) {
        ++PollCounter;
        return false;
    }
    if (!m_link.commandBusy())
        m_link.SendCommand(QStringLiteral("$MESS=?"));
    PollCounter = 0;
    return true;
}
