#include "SampleMath.h"

#include <algorithm>

namespace samplemath {

void mixInto(float* mix, const float* samples, int frames, float gain)
{
    for (qsizetype i = 0; i < 2 * qsizetype(frames); ++i)
        mix[i] += gain * samples[i];
}

void pushHistory(History& ring, int& pos, const float* stereo, int frames)
{
    constexpr int Size = int(std::tuple_size_v<History>);
    // Only the latest frames can stay in the ring.
    const qsizetype first = std::max(0, frames - Size);
    for (qsizetype i = first; i < frames; ++i) {
        ring[size_t(pos)] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
        pos = (pos + 1) & (Size - 1);
    }
}

void orderedHistory(const History& ring, int pos, float* out)
{
    float* rest = std::copy(ring.begin() + pos, ring.end(), out);
    std::copy(ring.begin(), ring.begin() + pos, rest);
}

void toPcm16(const float* in, qint16* out, size_t count)
{
    // Written so that the compiler turns it into vector code: clip, scale, round half away from zero.
    for (size_t i = 0; i < count; ++i) {
        const float v = std::clamp(in[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = qint16(int(v + (v < 0 ? -0.5f : 0.5f)));
    }
}

int peak16(const qint16* samples, size_t count)
{
    // Highest and lowest apart, in 16 bits, which the compiler turns into eight samples a step.
    qint16 high = 0;
    qint16 low = 0;
    for (size_t i = 0; i < count; ++i) {
        high = std::max(high, samples[i]);
        low = std::min(low, samples[i]);
    }
    return std::max(int(high), -int(low));
}

} // namespace samplemath
