#pragma once

#include <QtGlobal>

#include <array>

// The per-block sample work of the mix, shared by the library and its benchmark.
namespace samplemath {

using History = std::array<float, 512>;

// mix += gain × samples, both interleaved stereo.
void mixInto(float* mix, const float* samples, int frames, float gain);
// Keeps the mono sum of the latest frames in a ring of 512; pos is the next slot to write.
void pushHistory(History& ring, int& pos, const float* stereo, int frames);
// The ring's samples, oldest first.
void orderedHistory(const History& ring, int pos, float* out);
// 16-bit samples, clipped at full scale, rounded to nearest.
void toPcm16(const float* in, qint16* out, size_t count);
// The largest magnitude among 16-bit samples, 0..32768.
int peak16(const qint16* samples, size_t count);

} // namespace samplemath
