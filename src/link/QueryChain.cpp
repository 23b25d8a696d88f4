/*
 * Picks the questions the link sends by itself: after() maps each reply kind to the next status
 * question, and zoneQuestion() asks for an unknown active scheme, at most once per chunk.
 */
#include "QueryChain.h"

using ReplyParser::ReplyKind;

QString QueryChain::after(ReplyKind kind, const TTransmitterStatus& status, bool commandBusy)
{
    // Until the hardware reply has named the machine, the chain ends by asking for it.
    const QString hardware = status.MachineName.size() < 3 ? QStringLiteral("$HW=?") : QString();
    if (kind == ReplyKind::Zone) {
        // A scheme 0..9 without an ID is asked for by number; ActiveScheme 3 gives "$PS3=?". This
        // test comes before the commandBusy check, so a command exchange never holds it back.
        if (status.ActiveScheme >= 0 && status.ActiveScheme <= 9 && status.IdName.isEmpty())
            return QStringLiteral("$PS%1=?").arg(status.ActiveScheme);
        return {};
    }
    if (commandBusy)
        return {};
    switch (kind) {
    case ReplyKind::Status:
        return status.HwInfoReceived ? QStringLiteral("$FREQ=?") : hardware;
    case ReplyKind::Version:
        return QStringLiteral("$FREQ=?");
    case ReplyKind::Frequency:
        return QStringLiteral("$UV=?");
    case ReplyKind::Levels:
        return QStringLiteral("$VOL=?");
    case ReplyKind::Volume:
        return QStringLiteral("$PR=?");
    case ReplyKind::PreEmphasis:
        return QStringLiteral("$MODE=?");
    case ReplyKind::StereoMode:
        return hardware;
    default:
        return {};
    }
}

QString QueryChain::zoneQuestion(const TTransmitterStatus& status)
{
    if (m_zoneAsked)
        return {};
    // The flag is set before the test below, so a chunk that asks nothing at its first reply never
    // asks later.
    m_zoneAsked = true;
    if (m_hardwareChunk || status.ActiveScheme != -1)
        return {};
    return QStringLiteral("$ZONE=?");
}
