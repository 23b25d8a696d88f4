#pragma once

#include "TransmitterStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the status panel and StTime show for the transmitter's fields. Numbers always carry a point,
// whatever the locale. An empty optional leaves the label as it was.
namespace StatusTexts {

// Pattern 000.0: at least three integer digits, one decimal, rounded half away from zero (30.5 W → "030.5").
QString power(Currency watts);
// Pattern 000.000 (98.5 MHz → "098.500").
QString frequency(Currency mhz);
QString temperature(int celsius); // "25℃"
QString preEmphasis(int us); // "75Us"
QString flag(int state); // "√" for 1, "x" otherwise
std::optional<QString> stereoMode(int mode); // STEREO, MIX, L+L, R+R
std::optional<QString> load(int load); // No Load, Load, Overload
// "yyyy-mm-dd hh:nn:ss" + " " + alarm text.
QString clock(const QDateTime& now, const QString& alarmText);

} // namespace StatusTexts
