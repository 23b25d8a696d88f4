#pragma once

#include <QString>

class TBZQDM;
class ZoneModel;

// The command sequences of zone control: which command goes out when, with which waits, and how the
// shared CommandBusy flag is held around them (it keeps the status poll and the query chain from slipping
// a query in between). The waits run the event loop, so clicks may arrive meanwhile: a sequence that is
// already running is not started a second time (the toolbar buttons repeat while held down).
class TransmitterCommands
{
public:
    explicit TransmitterCommands(TBZQDM& link);

    // Apply of the scheme box entry: "$ZONE=" + n, 200 ms, "$PAR" + n + "=" + the zone states as they are
    // on the panel at that moment, 100 ms, then the "$PS" of the entry's name; "$ZONE=A" alone for RDS off.
    // Nothing for entry -1.
    void applyScheme(int entry, const QString& entryText, const ZoneModel& zones);
    // "$PS" for the transmitter's active scheme with the new name, kept in NewIdName for its acknowledgement.
    // false, sending nothing, while the transmitter reports no active scheme.
    bool renameActiveScheme(const QString& newName);

    void setFrequency(double mhz);
    // false, sending nothing, for a power that "$POWER=" cannot carry (100.0 W or more).
    bool setPower(double watts);
    void setStereoMode(int index);
    void setPreEmphasis(int index);

    // "$ON" twice after a 200 ms pause that handles no events; sent even while not connected.
    void switchOn();
    // "$OFF" twice, 200 ms apart.
    void switchOff();
    // The schedule's switch-off after its countdown: as switchOff, with ScheduleSwitching set so that the
    // acknowledgements show no status messages.
    void switchOffBySchedule();

    // An on or off switch is running (its waits are handling events).
    bool isSwitching() const { return m_switching; }

private:
    void sendOffTwice();

    TBZQDM& m_link;
    bool m_applying = false;
    bool m_switching = false;
};
