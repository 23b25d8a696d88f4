#pragma once

#include "Clock.h"
#include "Globals.h"
#include "TBZQDM.h"

#include <QIODevice>
#include <QList>

// A stepping clock: every read moves it on by a few milliseconds, so Delay ends after a fixed number of
// passes and the recorded times do not depend on the machine's load.
class SteppingClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 6, 3), QTime(8, 0)).addMSecs(m_tick); }
    quint32 tickCount() const override { return m_tick += 5; }
    mutable quint32 m_tick = 0;
};

// Stands in for the transmitter's port: records every frame the link writes, with the clock's tick and
// the CommandBusy flag at that moment.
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
            frames += Frame { m_pending.left(cr), Clock::instance().tickCount(), CommandBusy };
            m_pending.remove(0, cr + 1);
        }
        return size;
    }

private:
    QByteArray m_pending;
};

// A link with one recording port, connected unless told otherwise. The handshake frame is dropped.
inline RecordingPort* attachRecorder(TBZQDM& link, bool connected = true)
{
    auto* port = new RecordingPort;
    link.setPortOpener([port](const QString&, qint32, QString*) -> QIODevice* { return port; });
    link.initCOM({ QStringLiteral("test") });
    port->frames.clear();
    link.Connected = connected;
    link.CurrentPort = 0;
    return port;
}
