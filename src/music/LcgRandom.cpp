#include "LcgRandom.h"

LcgRandom& LcgRandom::shared()
{
    static LcgRandom generator;
    return generator;
}

quint32 LcgRandom::next(quint32 range)
{
    m_seed = m_seed * 134775813u + 1u;
    return quint32((quint64(m_seed) * range) >> 32);
}
