/*
 * Turns the transmitter's fields into the texts the status panel shows. Fixed-point values go
 * through one rounding formatter, small codes map to fixed words, and the clock line joins the
 * local time with the alarm text.
 */
#include "StatusTexts.h"

namespace StatusTexts {

namespace {
// value (×10000) rounded to the given number of decimals, as "iii.d…" with at least three integer digits.
QString fixed(Currency value, int decimals)
{
    // Divides away the stored decimals that are not shown: for one decimal the divisor is 1000, so
    // 30.5 W (305000) becomes (305000 + 500) / 1000 = 305.
    qint64 divisor = 1;
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    const bool negative = value < 0;
    const qint64 magnitude = negative ? -value : value;
    // Rounding the magnitude and adding the sign afterwards makes halves round away from zero on
    // both sides.
    const qint64 rounded = (magnitude + divisor / 2) / divisor;
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    // With unit 10, 305 splits into 30, padded to "030", and 5, giving "030.5".
    QString text = QStringLiteral("%1.%2")
                       .arg(rounded / unit, 3, 10, QLatin1Char('0'))
                       .arg(rounded % unit, decimals, 10, QLatin1Char('0'));
    // A negative value that rounds to zero loses its sign: -0.04 W (-400) rounds to 0 and shows
    // "000.0".
    return (negative && rounded != 0) ? '-' + text : text;
}
} // namespace

QString power(Currency watts)
{
    return fixed(watts, 1);
}

QString frequency(Currency mhz)
{
    return fixed(mhz, 3);
}

QString temperature(int celsius)
{
    return QString::number(celsius) + QStringLiteral("℃");
}

QString preEmphasis(int us)
{
    return QString::number(us) + QStringLiteral("Us");
}

QString flag(int state)
{
    return state == 1 ? QStringLiteral("√") : QStringLiteral("x");
}

std::optional<QString> stereoMode(int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("STEREO");
    case 1:
        return QStringLiteral("MIX");
    case 2:
        return QStringLiteral("L+L");
    case 3:
        return QStringLiteral("R+R");
    default:
        return std::nullopt;
    }
}

std::optional<QString> load(int load)
{
    switch (load) {
    case 0:
        return QStringLiteral("No Load");
    case 1:
        return QStringLiteral("Load");
    case 2:
        return QStringLiteral("Overload");
    default:
        return std::nullopt;
    }
}

QString clock(const QDateTime& now, const QString& alarmText)
{
    return now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + ' ' + alarmText;
}

} // namespace StatusTexts
