#pragma once

#include <QtGlobal>

// Watches the programme for dead air: a level below -45 dBFS that lasts longer than a limit while sound
// is expected. Fed on every tick with the output's peak and a millisecond tick that may wrap.
class DeadAirDetector
{
public:
    enum class Change { None, Began, StillSilent, Cleared };
    static constexpr float kThreshold = 0.005623f; // -45 dBFS of full scale

    explicit DeadAirDetector(quint32 limitMs)
        : m_limitMs(limitMs)
    {
    }

    // expected: a plan is on air, or the operator's playback runs (not paused, stopped or fading).
    // Began once the silence is longer than the limit; StillSilent after every further limit of it;
    // Cleared when sound returns or sound is no longer expected.
    Change step(bool expected, float peak, quint32 tickMs);
    bool active() const { return m_active; }
    // The tick at which the silence began.
    quint32 silentSince() const { return m_silentSince; }

private:
    quint32 m_limitMs;
    bool m_silent = false;
    bool m_active = false;
    quint32 m_silentSince = 0;
    quint32 m_lastAlarm = 0;
};
