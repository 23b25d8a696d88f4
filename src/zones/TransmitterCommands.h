#pragma once

#include <QObject>
#include <QString>

class TransmitterLink;
class ZoneModel;

// The command sequences of zone control: which command goes out when, with which waits, and how the
// link's command busy flag is held around them (it keeps the status poll and the query chain from slipping
// a query in between). The waits run the event loop, so clicks may arrive meanwhile: an apply that is still
// running is not started again (its toolbar button repeats while held down). The transmitter's on and off
// are TransmitterPower's.
class TransmitterCommands : public QObject
{
public:
    explicit TransmitterCommands(TransmitterLink& link, QObject* parent = nullptr);

    // Apply of the scheme box entry: "$ZONE=" + n, 200 ms, "$PAR" + n + "=" + the zone states as they are
    // on the panel at that moment, 100 ms, then the "$PS" of the entry's name; "$ZONE=A" alone for RDS off.
    // Nothing for entry -1.
    void applyScheme(int entry, const QString& entryText, const ZoneModel& zones);
    // "$PS" for the transmitter's active scheme with the new name, kept by the link for its acknowledgement.
    // false, sending nothing, while the transmitter reports no active scheme.
    bool renameActiveScheme(const QString& newName);

    void setFrequency(double mhz);
    // false, sending nothing, for a power that "$POWER=" cannot carry (100.0 W or more).
    bool setPower(double watts);
    void setStereoMode(int index);
    void setPreEmphasis(int index);

private:
    TransmitterLink& m_link;
    bool m_applying = false;
};
