#pragma once

#include "Clock.h"

// A clock standing at a set moment. Its tick counter moves on by 50 ms at every read, so that a
// Delay returns after a few passes of the event loop instead of waiting in real time.
class TestClock : public Clock
{
public:
    TestClock() { Clock::setInstance(this); }
    ~TestClock() override { Clock::setInstance(nullptr); }

    QDateTime now() const override { return m_now; }
    quint32 tickCount() const override { return m_tick += 50; }

    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
    mutable quint32 m_tick = 0;
};
