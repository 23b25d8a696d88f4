/*
 * Builds a stored telemetry row from a transmitter status reply. The powers and frequency are
 * converted with currencyToDouble, and the standing-wave ratio is computed from the converted
 * powers.
 */
#include "HistoryRows.h"

#include "TransmitterStatus.h"

#include <cmath>

std::optional<double> standingWaveRatio(double forward, double reflected)
{
    // No ratio when reflected reaches forward, because Γ would reach 1 and the divisor 0.
    if (forward <= 0 || reflected < 0 || reflected >= forward)
        return std::nullopt;
    const double gamma = std::sqrt(reflected / forward);
    return (1 + gamma) / (1 - gamma);
}

TelemetryRow TelemetryRow::fromStatus(const TTransmitterStatus& status, qint64 time)
{
    TelemetryRow row;
    row.time = time;
    row.temperature = status.Temperature;
    row.forward = currencyToDouble(status.ForwardPower);
    row.reflected = currencyToDouble(status.ReflectedPower);
    row.swr = standingWaveRatio(row.forward, row.reflected);
    row.alarm = status.AlarmCode;
    row.pll = status.PllState;
    row.tx = status.TxState;
    row.rds = status.RdsState;
    row.levelLeft = status.LevelLeft;
    row.levelRight = status.LevelRight;
    row.frequency = currencyToDouble(status.Frequency);
    row.volume = status.TxVolume;
    row.stereo = status.StereoMode;
    row.preEmphasis = status.PreEmphasis;
    return row;
}
