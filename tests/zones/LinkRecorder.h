#pragma once

#include "Clock.h"
#include "Gbk.h"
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

// Stands in for the transmitter's port. Every frame the link sends is recorded as it is sent, with the
// clock's tick and the link's command busy flag at that moment: the port's thread passes the bytes to the
// device later. The bytes that reach the device must be whole frames (a frame without its terminator,
// or a CR LF one, fails the test at once).
class RecordingPort : public QIODevice
{
public:
    struct Frame
    {
        QByteArray text; // without its CR
        quint32 tick;
        bool busy;
    };

    explicit RecordingPort(const TransmitterLink& link)
    {
        open(QIODevice::ReadWrite);
        // Called on the sending thread, which also reads the frames.
        connect(&link, &TransmitterLink::commandSent, this, [this, &link](const QString& command) {
            frames += Frame { gbk::encode(command), Clock::instance().tickCount(), link.commandBusy() };
        }, Qt::DirectConnection);
    }
    bool isSequential() const override { return true; }

    QList<Frame> frames;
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
        const QByteArray bytes(data, size);
        if (!bytes.endsWith('\r') || bytes.count('\r') != 1 || bytes.contains('\n'))
            qFatal("not one frame: %s", bytes.toPercentEncoding().constData());
        return size;
    }
};

// A new search that opens one recording port, which answers the handshake unless told otherwise. The
// handshake frame is not recorded. The port of an earlier search is closed and freed.
inline RecordingPort* attachRecorder(TransmitterLink& link, bool connected = true)
{
    auto* port = new RecordingPort(link);
    link.search().setPortOpener([port](const QString&, qint32, QString*) -> QIODevice* { return port; });
    link.search().initCOM({ QStringLiteral("test") });
    if (connected)
        link.dispatchChunk(link.search().ports()[0], "$CONNECT\r\n");
    return port;
}
