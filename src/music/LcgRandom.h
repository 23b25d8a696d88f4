#pragma once

#include <QtGlobal>

// The program's one pseudo-random generator: 32-bit linear congruential, s := s × 134775813 + 1, never
// seeded from the clock, so a run's sequence of draws is the same every time (seed 0 at start).
class LcgRandom
{
public:
    // The generator every part of the program draws from.
    static LcgRandom& shared();

    // An integer 0 … range − 1 (0 when range is 0).
    quint32 next(quint32 range);

    quint32 seed() const { return m_seed; }
    void setSeed(quint32 seed) { m_seed = seed; }

private:
    quint32 m_seed = 0;
};
