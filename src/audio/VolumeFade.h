#pragma once

#include <QtGlobal>

#include <functional>

// The fade that ends a plan on air and the one that closes the window. The volume goes down ten times
// by one step taken from the volume at the start; each time the volume is read anew, set one step lower
// and the fade pauses. A step that would go below 0 sets 0: the engine takes the volume unsigned, so a
// negative one would jump to full volume on air.
namespace VolumeFade {
// v × 0.1 rounded to the nearest integer, halves to even (for every quint32 the same as in exact
// decimal arithmetic).
quint32 step(quint32 volume);

void fadeOut(const std::function<quint32()>& volume, const std::function<void(quint32)>& setVolume,
    const std::function<void()>& pause);
} // namespace VolumeFade
