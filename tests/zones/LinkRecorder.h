#pragma once

#include "Clock.h"
#include "TransmitterLink.h"

#include <QIODevice>
#include <QList>

#include <functional>

// A stepping clock: every read moves it on by a few milliseconds, so Delay ends after a fixed number of
// passes and the recorded times do not depend on the machine's load. A plain sleep moves it on by its
// length at once; a test may let the line do something meanwhile (duringSleep, which may really sleep).
class SteppingClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 6, 3), QTime(8, 0)).addMSecs(m_tick); }
    quint32 tickCount() const override { return m_tick += 5; }
    void sleep(quint32 ms) const override
    {
        if (duringSleep)
            duringSleep(ms);
        m_tick += ms;
    }
    mutable quint32 m_tick = 0;
    std::function<void(quint32 ms)> duringSleep;
};

// Stands in for the transmitter's port: records every frame the link writes, with the clock's tick and
// the link's command busy flag at that moment. The link writes a frame at a time, so bytes after the last CR of
// a write (a frame without its terminator, or a CR LF one) fail the test at once.
class RecordingPort : public QIODevice
{
public:
    struct Frame
    {
        QByteArray text; // without its CR
        quint32 tick;
        bool busy;
    };

    RecordingPort() { open(QIODevice::ReadWrite); }
    bool isSequential() const override { return true; }

    QList<Frame> frames;
    // The link that writes here; its busy flag is read while it waits for the write.
    const TransmitterLink* link = nullptr;
    QList<QByteArray> texts() const
    {
        QList<QByteArray> result;
        for (const Frame& f : frames)
            result += f.text;
        return result;
    }

protected:
    qint64 readData(char*, qint64) override { return 0; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_pending.append(data, size);
        qsizetype cr;
        while ((cr = m_pending.indexOf('\r')) >= 0) {
            frames += Frame { m_pending.left(cr), Clock::instance().tickCount(), link && link->commandBusy() };
            m_pending.remove(0, cr + 1);
        }
        if (!m_pending.isEmpty())
            qFatal("bytes after the last CR: %s", m_pending.toPercentEncoding().constData());
        return size;
    }

private:
    QByteArray m_pending;
};

// A new search that opens one recording port, which answers the handshake unless told otherwise. The
// handshake frame is dropped. The port of an earlier search is closed and freed.
inline RecordingPort* attachRecorder(TransmitterLink& link, bool connected = true)
{
    auto* port = new RecordingPort;
    port->link = &link;
    link.search().setPortOpener([port](const QString&, qint32, QString*) -> QIODevice* { return port; });
    link.search().initCOM({ QStringLiteral("test") });
    port->frames.clear();
    if (connected)
        link.dispatchChunk(link.search().ports()[0], "$CONNECT\r\n");
    return port;
}
