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
        // Sleep in the event loop until something happens or a short wake-up, instead of spinning.
        const quint32 left = ms - elapsed();
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(int(qMin<quint32>(left, 5)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
