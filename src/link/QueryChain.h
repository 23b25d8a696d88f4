#pragma once

#include "ReplyParser.h"
#include "TransmitterStatus.h"

#include <QString>

// The questions the link asks by itself while it reads one received chunk: each status reply leads to the
// next question ("$MESS" -> "$HW" or "$FREQ" -> "$UV" -> "$VOL" -> "$PR" -> "$MODE" -> "$HW"), so that one
// status poll walks the transmitter's whole picture, and an unknown scheme is asked for, then its ID.
// Pure: it decides from the status as read so far; the link sends what it returns.
class QueryChain
{
public:
    // One chain per received chunk. A chunk that holds a hardware reply asks no "$ZONE=?".
    explicit QueryChain(bool hardwareChunk)
        : m_hardwareChunk(hardwareChunk)
    {
    }

    // The question after a reply of this kind has been read into status; empty for none. The chain's
    // own questions wait while a command exchange is in progress (commandBusy); the scheme's ID does not.
    static QString after(ReplyParser::ReplyKind kind, const TTransmitterStatus& status, bool commandBusy);
    // "$ZONE=?" while the active scheme is unknown, asked at most once per chunk (at its first reply,
    // between the hardware and the zone reply); empty otherwise. Not held back by a command exchange.
    QString zoneQuestion(const TTransmitterStatus& status);

private:
    bool m_hardwareChunk;
    bool m_zoneAsked = false;
};
