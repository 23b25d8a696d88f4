#include "VolumeFade.h"

namespace VolumeFade {

quint32 step(quint32 volume)
{
    const quint32 tens = volume / 10;
    const quint32 rest = volume % 10;
    if (rest > 5 || (rest == 5 && tens % 2 == 1))
        return tens + 1;
    return tens;
}

void fadeOut(const std::function<quint32()>& volume, const std::function<void(quint32)>& setVolume,
    const std::function<void()>& pause)
{
    const quint32 down = step(volume());
    for (int i = 0; i < 10; ++i) {
        const quint32 now = volume();
        setVolume(now > down ? now - down : 0);
        pause();
    }
}
} // namespace VolumeFade
