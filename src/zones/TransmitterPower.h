#pragma once

#include <QObject>

#include <functional>
#include <optional>

class TransmitterLink;

// The one owner of the transmitter's on and off. The operator's button and the schedule both switch it
// through here, each with its own sequence: the operator's "$ON" twice after a pause that handles no
// events, or "$OFF" twice 200 ms apart; the schedule's "$ON" or "$OFF" twice 200 ms apart with its
// acknowledgements kept from the operator. Those waits run the event loop, so a request may arrive while a
// sequence runs: it waits behind it, a later one takes the place of one still waiting, and two sequences
// never interleave on the wire. The link's command busy flag is held for a sequence's whole length.
//
// The schedule's switch-on waits until 8 s after the last "$OFF": the transmitter does not start again
// sooner. The state the schedule last asked for is kept while its commands could not be written (the port
// was gone): they are sent once the link answers again.
class TransmitterPower : public QObject
{
    Q_OBJECT

public:
    enum class By { Operator, Schedule };
    // Called at most once, if given: true when both commands of the request reached the port, false when a
    // later request took its place first.
    using Written = std::function<void(bool written)>;

    static constexpr quint32 kRestartAfterOffMs = 8000;

    explicit TransmitterPower(TransmitterLink& link, QObject* parent = nullptr);
    ~TransmitterPower() override;

    // Runs the sequence now, or once the one running has ended.
    void request(bool on, By by, Written written = {});
    // A request runs (its waits are handling events) or waits to.
    bool isSwitching() const { return m_running.has_value() || m_waiting.has_value(); }
    // A request of the operator runs or waits.
    bool operatorRequestPending() const;

    // The wait before the schedule's switch-on, while the transmitter cannot start again yet, runs the event
    // loop (Delay); tests replace it.
    void setRestartWait(std::function<void(quint32 ms)> wait) { m_restartWait = std::move(wait); }

private:
    struct Request
    {
        bool on = false;
        By by = By::Operator;
        QList<Written> written;
    };

    void runWaiting();
    bool runSequence(const Request& request);
    bool operatorSwitchOn();
    bool operatorSwitchOff();
    bool scheduleSwitch(bool on);
    bool send(const QString& command, int mode);
    void waitForRestart();
    void linkAnswersAgain(bool connected);
    static void tell(const QList<Written>& written, bool result);

    TransmitterLink& m_link;
    std::function<void(quint32)> m_restartWait;
    std::optional<Request> m_running;
    std::optional<Request> m_waiting;
    // The schedule's last request, while its commands did not reach the port.
    std::optional<Request> m_unwritten;
    bool m_offWritten = false;
    quint32 m_offWrittenAt = 0; // Clock tick of the last "$OFF" written
};
