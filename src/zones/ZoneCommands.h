#pragma once

#include <QString>

#include <optional>

// The texts of the commands that zone control sends (without the closing carriage return, which the link adds).
class ZoneCommands
{
public:
    // "$ZONE=" + the scheme digit, or "$ZONE=A" (RDS off) for the last entry of the scheme box.
    static QString selectScheme(int entry);
    // "$PAR" + scheme digit + "=" + the 128-character zone state string.
    static QString uploadZoneStates(int scheme, const QString& states);
    // "$PS" + scheme number + "=" + identification name.
    static QString setIdName(int scheme, const QString& name);
    // The "$PS" that follows an apply, from the scheme box text ("2-CAMPUS01"): its "-" become item
    // separators and the comma-text rules split it, so a name stops at its first blank or "-"; an empty name
    // is sent as "NoneName", as the scheme box shows it. Nothing when
    // the text gives a single item or its first item is not a whole number of 0 or more.
    static std::optional<QString> idNameFromEntry(const QString& entryText);

    // "$FREQ=" + MHz as 000.000, with "." whatever the locale (100.05 gives 100.050).
    static QString setFrequency(double mhz);
    // "$POWER=" + tenths of a watt as 000 (25.0 W gives 250, 5.5 W gives 055). Nothing for 100.0 W or more,
    // which three digits cannot carry: cutting the fourth digit would ask for a tenth of the power.
    static std::optional<QString> setPower(double watts);
    static QString setStereoMode(int index);
    static QString setPreEmphasis(int index);

    // The identification name as the transmitter keeps it: exactly 8 bytes, cut or padded with "-".
    static QString padIdName(const QString& entered);
};
