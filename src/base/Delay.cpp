#include "Delay.h"

#include "Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {
bool shuttingDown = false;

// The waits in progress on the window's thread, innermost last: whether each one's time-out has come.
std::vector<const bool*> waitsTimedOut;

// A wait nested in another (a reply handled during a wait, itself waiting) can take the time-out meant
// for the enclosing one. GLib's dispatcher returns after every dispatch, so the enclosing wait still sees
// its time is up; Qt's own and Windows' dispatchers sleep on until some unrelated event, which could hold
// the main tick for half a minute. So the nested wait, as it ends, wakes the loop once for it.
class WaitInProgress
{
public:
    explicit WaitInProgress(const bool* timedOut) { waitsTimedOut.push_back(timedOut); }
    ~WaitInProgress()
    {
        waitsTimedOut.pop_back();
        if (std::any_of(waitsTimedOut.begin(), waitsTimedOut.end(), [](const bool* t) { return *t; }))
            QAbstractEventDispatcher::instance()->wakeUp();
    }
    WaitInProgress(const WaitInProgress&) = delete;
    WaitInProgress& operator=(const WaitInProgress&) = delete;
};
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
    bool timedOut = false;
    const WaitInProgress inProgress(&timedOut);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!shuttingDown && elapsed() < ms) {
        // Sleep in the event loop until something happens or the time is up. Waking only then, not at
        // short steps, matters: the link waits here after every reply, and an idle console should not
        // wake a hundred times a second for it.
        const quint32 left = ms - elapsed();
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        wake.callOnTimeout([&timedOut] { timedOut = true; });
        timedOut = false;
        wake.start(int(left));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}
