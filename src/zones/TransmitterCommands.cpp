/*
 * Turns zone-control actions into timed command sequences on the transmitter link. An apply and
 * the frequency and power setters raise the link's command busy flag, wait with Delay, send, and
 * lower the flag. Stereo mode and pre-emphasis go out as a single SaveComSet in release mode.
 * RunningGuard keeps m_applying true for an apply's whole length, so a repeated click that arrives
 * during its waits returns at once.
 */
#include "TransmitterCommands.h"

#include "Delay.h"
#include "SchemeStore.h"
#include "TransmitterLink.h"
#include "ZoneCommands.h"
#include "ZoneModel.h"

namespace {
// Marks a sequence as running for its whole length, even when a wait inside it is cut short.
class RunningGuard
{
public:
    // Sets the flag on construction and clears it in the destructor, so every return path of an
    // apply, the early RDS-off one included, ends it.
    explicit RunningGuard(bool& running)
        : m_running(running)
    {
        m_running = true;
    }
    ~RunningGuard() { m_running = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

private:
    bool& m_running;
};
} // namespace

TransmitterCommands::TransmitterCommands(TransmitterLink& link, QObject* parent)
    : QObject(parent)
    , m_link(link)
{
}

void TransmitterCommands::applyScheme(int entry, const QString& entryText, const ZoneModel& zones)
{
    // Only entries 0..10 are applied; -1 (nothing selected in the box) and any other value send
    // nothing and leave the busy flag untouched.
    if (m_applying || entry < 0 || entry > SchemeStore::RdsOffEntry)
        return;
    RunningGuard guard(m_applying);
    // Parsed from the entry text before anything is sent; when it gives nothing, the apply still
    // selects and uploads but sends no "$PS".
    const std::optional<QString> idCommand = ZoneCommands::idNameFromEntry(entryText);
    m_link.setCommandBusy(true);
    m_link.SendCommand(ZoneCommands::selectScheme(entry));
    // RDS off selects only: "$ZONE=A", 100 ms, and neither zone states nor an ID follow.
    if (entry == SchemeStore::RdsOffEntry) {
        Delay(100);
        m_link.setCommandBusy(false);
        return;
    }
    // For entry 3: "$ZONE=3", 200 ms, "$PAR3=" plus the 128 states, then 100 ms before the flag
    // drops.
    Delay(200);
    m_link.SendCommand(ZoneCommands::uploadZoneStates(entry, zones.GetZoneStateString()));
    Delay(100);
    m_link.setCommandBusy(false);
    // The "$PS" goes out after the busy flag is lowered.
    if (idCommand)
        m_link.SendCommand(*idCommand);
}

bool TransmitterCommands::renameActiveScheme(const QString& newName)
{
    const int scheme = m_link.status().ActiveScheme;
    // A negative ActiveScheme means the transmitter reports none; the caller gets false.
    if (scheme < 0)
        return false;
    // Stored before the send, so the name is already in place when the acknowledgement comes back.
    m_link.setNewIdName(newName);
    m_link.SendCommand(ZoneCommands::setIdName(scheme, newName));
    return true;
}

void TransmitterCommands::setFrequency(double mhz)
{
    m_link.setCommandBusy(true);
    Delay(100);
    // In hold mode the busy flag is left to the next line, which clears it explicitly.
    m_link.SaveComSet(ZoneCommands::setFrequency(mhz), TransmitterLink::SendAndHold);
    m_link.setCommandBusy(false);
}

bool TransmitterCommands::setPower(double watts)
{
    const std::optional<QString> command = ZoneCommands::setPower(watts);
    // A refused power returns before the busy flag is raised or any wait runs.
    if (!command)
        return false;
    m_link.setCommandBusy(true);
    Delay(100);
    m_link.SaveComSet(*command, TransmitterLink::SendAndHold);
    m_link.setCommandBusy(false);
    return true;
}

void TransmitterCommands::setStereoMode(int index)
{
    m_link.SaveComSet(ZoneCommands::setStereoMode(index), TransmitterLink::SendAndRelease);
}

void TransmitterCommands::setPreEmphasis(int index)
{
    m_link.SaveComSet(ZoneCommands::setPreEmphasis(index), TransmitterLink::SendAndRelease);
}
