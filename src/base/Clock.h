#pragma once

#include <QDateTime>
#include <QtGlobal>

// Every read of the time of day and of the millisecond tick goes through here, so that a test can
// stand at 07:59:50 on a Monday or let the 32-bit tick counter wrap.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds, wrapping at 2^32 like the system tick counter.
    virtual quint32 tickCount() const = 0;
    // Blocks the calling thread without handling events: the fixed pauses of the transmitter link.
    virtual void sleep(quint32 ms) const;

    static Clock& instance();
    // Installs a replacement (not owned); nullptr restores the system clock.
    static void setInstance(Clock* clock);
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
    quint32 tickCount() const override;
};
