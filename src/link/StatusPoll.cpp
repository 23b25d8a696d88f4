#include "StatusPoll.h"

#include "Globals.h"
#include "TransmitterLink.h"

bool StatusPoll::step()
{
    if (PollCounter < 30) {
        ++PollCounter;
        return false;
    }
    if (!CommandBusy)
        m_link.SendCommand(QStringLiteral("$MESS=?"));
    PollCounter = 0;
    return true;
}
