#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QThread>

// Stands in for a serial port: records what the link writes and lets a test hand it received bytes.
class FakePort : public QIODevice
{
public:
    FakePort() { open(QIODevice::ReadWrite); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_incoming.size() + QIODevice::bytesAvailable(); }

    // Bytes "from the transmitter", delivered on the thread the device lives on (a port's reader thread)
    // before this returns.
    void receive(const QByteArray& bytes)
    {
        const auto deliver = [this, bytes] {
            m_incoming += bytes;
            emit readyRead();
        };
        QMetaObject::invokeMethod(
            this, deliver, thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
    }

    // The frames written so far, each without its CR; clears the record. Bytes after the last CR (a frame
    // without its terminator, or a CR LF one) fail the test.
    QList<QByteArray> takeFrames()
    {
        QList<QByteArray> frames = m_written.split('\r');
        const QByteArray rest = frames.takeLast();
        if (!rest.isEmpty())
            qFatal("bytes after the last CR: %s", rest.toPercentEncoding().constData());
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
