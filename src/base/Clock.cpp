/*
 * Serves the process-wide Clock: a test's installed clock when one is set, otherwise a static
 * system clock whose tick counts from its first use.
 */
#include "Clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
Clock* g_override = nullptr;
}

Clock& Clock::instance()
{
    static SystemClock system;
    return g_override ? *g_override : system;
}

void Clock::setInstance(Clock* clock)
{
    g_override = clock;
}

void Clock::sleep(quint32 ms) const
{
    QThread::msleep(ms);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

quint32 SystemClock::tickCount() const
{
    // Started on the first call, so ticks count from then and wrap after about 49.7 days through
    // the 32-bit cast.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(timer.elapsed());
}
