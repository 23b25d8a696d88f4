#pragma once

#include <cmath>

// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4), as the layout
// formulas and the power setting have always done; qRound would send halves away from zero.
inline int roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0.0))
        return int(down) + 1;
    return int(down);
}
