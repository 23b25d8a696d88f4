#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>

// Stands in for a serial port: records what the link writes and lets a test hand it received bytes.
class FakePort : public QIODevice
{
public:
    FakePort() { open(QIODevice::ReadWrite); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_incoming.size() + QIODevice::bytesAvailable(); }

    // Bytes "from the transmitter".
    void receive(const QByteArray& bytes)
    {
        m_incoming += bytes;
        emit readyRead();
    }

    // The frames written so far, each without its CR; clears the record.
    QList<QByteArray> takeFrames()
    {
        QList<QByteArray> frames = m_written.split('\r');
        frames.removeLast(); // what follows the last CR: empty for whole frames
        m_written.clear();
        return frames;
    }

    QByteArray m_written;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_incoming.size());
        memcpy(data, m_incoming.constData(), size_t(n));
        m_incoming.remove(0, n);
        return n;
    }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_written.append(data, size);
        return size;
    }

private:
    QByteArray m_incoming;
};
