#include "TransmitterPower.h"

#include "Clock.h"
#include "Delay.h"
#include "TransmitterLink.h"

#include <QTimer>

TransmitterPower::TransmitterPower(TransmitterLink& link, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_restartWait([](quint32 ms) { Delay(ms); })
{
    connect(&link.search(), &PortSearch::connectedChanged, this, &TransmitterPower::linkAnswersAgain);
}

TransmitterPower::~TransmitterPower() = default;

bool TransmitterPower::operatorRequestPending() const
{
    return (m_running && m_running->by == By::Operator) || (m_waiting && m_waiting->by == By::Operator);
}

void TransmitterPower::tell(const QList<Written>& written, bool result)
{
    for (const Written& w : written) {
        if (w)
            w(result);
    }
}

void TransmitterPower::request(bool on, By by, Written written)
{
    Request next { on, by, {} };
    if (written)
        next.written.append(std::move(written));
    if (m_waiting) {
        // A request of the same state does what the waiting one asked for as well.
        if (m_waiting->on == on)
            next.written = m_waiting->written + next.written;
        else
            tell(m_waiting->written, false);
    }
    m_waiting = std::move(next);
    // Never on the requester's stack: the schedule's tick and the operator's click return at once, and the
    // sequence's waits hold neither.
    if (!m_running)
        QTimer::singleShot(0, this, &TransmitterPower::runWaiting);
}

void TransmitterPower::runWaiting()
{
    if (m_running)
        return;
    // A window opened from a click during the waits would hold the sequence, and what waits behind it.
    const OperatorInputHold hold;
    while (m_waiting) {
        m_running = std::move(m_waiting);
        m_waiting.reset();
        const bool written = runSequence(*m_running);
        const Request done = std::move(*m_running);
        m_running.reset();
        if (done.by == By::Schedule && !written) {
            // Sent again once the link answers; the state asked for before it is out of date.
            if (m_unwritten)
                tell(m_unwritten->written, false);
            m_unwritten = done;
            continue;
        }
        tell(done.written, written);
        // What was asked last is on the wire: an older switch of the schedule's is not sent again over it.
        if (written && m_unwritten) {
            tell(m_unwritten->written, m_unwritten->on == done.on);
            m_unwritten.reset();
        }
    }
}

bool TransmitterPower::runSequence(const Request& request)
{
    if (request.by == By::Schedule)
        return scheduleSwitch(request.on);
    return request.on ? operatorSwitchOn() : operatorSwitchOff();
}

bool TransmitterPower::send(const QString& command, int mode)
{
    const bool written = m_link.saveComSetWritten(command, mode);
    if (written && command == QLatin1String("$OFF")) {
        m_offWritten = true;
        m_offWrittenAt = Clock::instance().tickCount();
    }
    return written;
}

bool TransmitterPower::operatorSwitchOn()
{
    m_link.setCommandBusy(true);
    // The transmitter needs the pause before "$ON"; it deliberately handles no events.
    Clock::instance().sleep(200);
    const bool first = send(QStringLiteral("$ON"), TransmitterLink::SendAlways);
    const bool second = send(QStringLiteral("$ON"), TransmitterLink::SendAlways);
    m_link.setCommandBusy(false);
    return first && second;
}

bool TransmitterPower::operatorSwitchOff()
{
    m_link.setCommandBusy(true);
    Delay(200);
    const bool first = send(QStringLiteral("$OFF"), TransmitterLink::SendAndRelease);
    // Held for the whole sequence, though SaveComSet in this mode releases it after each command.
    m_link.setCommandBusy(true);
    Delay(200);
    const bool second = send(QStringLiteral("$OFF"), TransmitterLink::SendAndRelease);
    m_link.setCommandBusy(false);
    return first && second;
}

void TransmitterPower::waitForRestart()
{
    if (!m_offWritten)
        return;
    const quint32 since = Clock::instance().tickCount() - m_offWrittenAt;
    if (since < kRestartAfterOffMs)
        m_restartWait(kRestartAfterOffMs - since);
}

bool TransmitterPower::scheduleSwitch(bool on)
{
    const QString command = on ? QStringLiteral("$ON") : QStringLiteral("$OFF");
    if (on)
        waitForRestart();
    // Once the window is closing nothing more goes to the transmitter: closing never switches it.
    auto sendUnlessClosing
        = [this, &command] { return !shutdownRequested() && send(command, TransmitterLink::SendAndRelease); };
    m_link.setScheduleSwitching(true);
    m_link.setCommandBusy(true);
    Delay(200);
    const bool first = sendUnlessClosing();
    m_link.setCommandBusy(true);
    Delay(200);
    const bool second = sendUnlessClosing();
    m_link.setCommandBusy(false);
    // The acknowledgements of a switch-on arrive after the second command: they are the schedule's too.
    if (on)
        Delay(100);
    m_link.setScheduleSwitching(false);
    return first && second;
}

void TransmitterPower::linkAnswersAgain(bool connected)
{
    if (!connected || !m_unwritten)
        return;
    // After the handshake's own handling, from the event loop.
    QTimer::singleShot(0, this, [this] {
        if (!m_unwritten || !m_link.search().isConnected())
            return;
        Request again = std::move(*m_unwritten);
        m_unwritten.reset();
        if (m_waiting) {
            // Something newer is asked for already; of the same state, it does this one's work too.
            if (m_waiting->on == again.on)
                m_waiting->written = again.written + m_waiting->written;
            else
                tell(again.written, false);
            return;
        }
        m_waiting = std::move(again);
        runWaiting();
    });
}
