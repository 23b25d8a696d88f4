#include "Delay.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
bool shuttingDown = false;
} // namespace

void requestShutdown()
{
    shuttingDown = true;
}

bool shutdownRequested()
{
    return shuttingDown;
}

void clearShutdownRequest()
{
    shuttingDown = false;
}

void Delay(quint32 ms)
{
    const quint32 start = Clock::instance().tickCount();
    auto elapsed = [start] { return quint32(Clock::instance().tickCount() - start); };
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!shuttingDown && elapsed() < ms) {
        // Sleep in the event loop until something happens or the time is up. Waking only then, not at
        // short steps, matters: the link waits here after every reply, and an idle console should not
        // wake a hundred times a second for it.
        const quint32 left = ms - elapsed();
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        wake.start(int(left));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
