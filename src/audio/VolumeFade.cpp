/*
 * Splits a fade into one step, fixed at the start, and ten rounds driven by the caller's
 * callbacks.
 */
#include "VolumeFade.h"

#include "RoundHalfEven.h"

namespace VolumeFade {

quint32 step(quint32 volume)
{
    return quint32(roundHalfEven(volume * 0.1));
}

void fadeOut(const std::function<quint32()>& volume, const std::function<void(quint32)>& setVolume,
    const std::function<void()>& pause)
{
    // Example: a volume of 255 gives 25.5, which rounds to 26.
    const quint32 down = step(volume());
    for (int i = 0; i < 10; ++i) {
        const quint32 now = volume();
        setVolume(now > down ? now - down : 0);
        pause();
    }
}
} // namespace VolumeFade
