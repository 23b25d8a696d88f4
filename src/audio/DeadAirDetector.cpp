/*
 * Advances the dead-air state one tick: the first silent tick records when silence began, and
 * alarms follow once it, and then each further stretch since the last alarm, exceeds the limit.
 */
#include "DeadAirDetector.h"

DeadAirDetector::Change DeadAirDetector::step(bool expected, float peak, quint32 tickMs)
{
    if (!expected || peak >= kThreshold) {
        m_silent = false;
        if (!m_active)
            return Change::None;
        m_active = false;
        return Change::Cleared;
    }
    if (!m_silent) {
        m_silent = true;
        m_silentSince = tickMs;
        return Change::None;
    }
    // Differences of the wrapping tick stay right across its wrap.
    if (!m_active) {
        // The silence must be strictly longer than the limit: with limitMs 5000 and silence from
        // tick 1000, tick 6000 still returns None.
        if (tickMs - m_silentSince <= m_limitMs)
            return Change::None;
        m_active = true;
        m_lastAlarm = tickMs;
        return Change::Began;
    }
    if (tickMs - m_lastAlarm <= m_limitMs)
        return Change::None;
    m_lastAlarm = tickMs;
    return Change::StillSilent;
}
