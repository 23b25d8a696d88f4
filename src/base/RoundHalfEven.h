#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4), as the layout
// formulas, the power setting and every figure derived from audio files have always done; qRound would
// send halves away from zero. Values from damaged headers can be anything: beyond qint64 it saturates,
// and NaN gives 0.
inline qint64 roundHalfEven(double value)
{
    if (!(value > -9.0e18 && value < 9.0e18))
        return value > 0 ? std::numeric_limits<qint64>::max() : (value < 0 ? std::numeric_limits<qint64>::min() : 0);
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless changed.
    return qint64(std::nearbyint(value));
}
