#pragma once

#include <QString>
#include <QtGlobal>

// Fixed point with four decimal places, stored as value × 10000 (98.5 MHz is 985000), so that the
// formatted panel values are exact and never show binary rounding.
using Currency = qint64;
constexpr Currency CurrencyScale = 10000;

inline double currencyToDouble(Currency value)
{
    return double(value) / CurrencyScale;
}

// The program's picture of the transmitter. Fields change only through the transmitter's replies and
// acknowledgements (read by TransmitterLink::readData) and through a new connection search, which empties
// MachineName. Nothing is aged or cleared by time.
struct TTransmitterStatus
{
    int Temperature = 0; // °C
    Currency ForwardPower = 0; // W
    Currency ReflectedPower = 0;
    Currency Frequency = 0; // MHz
    int AlarmCode = 0; // 0 normal, 1 over-temperature, 2 high SWR, 3 PLL unlocked
    QString AlarmText; // text of AlarmCode in the active language, for the status bar
    int PllState = 0; // 1 = locked
    int TxState = 0; // 1 = transmitting
    int RdsState = 0; // 1 = RDS on
    int LevelLeft = 0; // audio level, percent
    int LevelRight = 0;
    int LoadA = 0; // 0 no load, 1 load, 2 overload
    int LoadB = 0;
    int TxVolume = 0;
    int PreEmphasis = 0; // µs: 50, 75, 100; 0 for an unknown code
    int StereoMode = 0; // 0 STEREO, 1 MIX, 2 L+L, 3 R+R
    QString MachineName; // 8-character model name
    QString VersionCode; // 6-character hardware code: zone capability, -, max power (3), band
    int MaxPower = 0; // W
    int FreqMin = 0; // tenths of a MHz
    int FreqMax = 0;
    bool HwInfoReceived = false; // a "$HW=" or "$VER=" reply has been parsed; never reset
    bool ZoneCapable = false;
    int ActiveScheme = -1; // 0..9; -1 = none or not yet known
    QString IdName; // identification ID of the active scheme
};
