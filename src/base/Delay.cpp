#include "Delay.h"

#include "Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
bool shuttingDown = false;

// The waits in progress on the window's thread, innermost last: whether each one's time-out has come.
std::vector<const bool*> waitsTimedOut;
// The event loop level of each of those waits: a window's own loop inside a wait is one level deeper.
std::vector<int> waitLoopLevels;

bool isOperatorInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    default:
        return false;
    }
}

// Filters every event of the window's thread while a hold lives: the operator's input that arrives while
// a Delay is the innermost thing that runs the event loop is kept, in order, and posted on at the end.
class HeldInput : public QObject
{
public:
    int holds = 0;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (holds == 0 || !isOperatorInput(event->type()) || waitLoopLevels.empty()
            || QThread::currentThread()->loopLevel() != waitLoopLevels.back())
            return false;
        m_held.push_back({ receiver, std::unique_ptr<QEvent>(event->clone()) });
        return true;
    }

    void release()
    {
        for (auto& [receiver, event] : std::exchange(m_held, {})) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        }
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

HeldInput* heldInput()
{
    static HeldInput* held = [] {
        auto* filter = new HeldInput;
        filter->moveToThread(QCoreApplication::instance()->thread());
        QCoreApplication::instance()->installEventFilter(filter);
        return filter;
    }();
    return held;
}

// A wait nested in another (a reply handled during a wait, itself waiting) can take the time-out meant
// for the enclosing one. GLib's dispatcher returns after every dispatch, so the enclosing wait still sees
// its time is up; Qt's own and Windows' dispatchers sleep on until some unrelated event, which could hold
// the main tick for half a minute. So the nested wait, as it ends, wakes the loop once for it.
class WaitInProgress
{
public:
    explicit WaitInProgress(const bool* timedOut)
    {
        waitsTimedOut.push_back(timedOut);
        waitLoopLevels.push_back(QThread::currentThread()->loopLevel());
    }
    ~WaitInProgress()
    {
        waitsTimedOut.pop_back();
        waitLoopLevels.pop_back();
        if (std::any_of(waitsTimedOut.begin(), waitsTimedOut.end(), [](const bool* t) { return *t; }))
            QAbstractEventDispatcher::instance()->wakeUp();
    }
    WaitInProgress(const WaitInProgress&) = delete;
    WaitInProgress& operator=(const WaitInProgress&) = delete;
};
} // namespace

OperatorInputHold::OperatorInputHold()
{
    if (QCoreApplication::instance())
        ++heldInput()->holds;
}

OperatorInputHold::~OperatorInputHold()
{
    if (!QCoreApplication::instance())
        return;
    HeldInput* held = heldInput();
    if (--held->holds == 0)
        held->release();
}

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
