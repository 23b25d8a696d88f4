#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QThread>

#include <utility>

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
        onOwnThread(deliver);
    }

    // What the link has written so far. A port passes writes to the device on the device's thread
    // after LinkPort::write returns; a round trip through that thread lets every earlier write arrive.
    QByteArray written()
    {
        QByteArray bytes;
        onOwnThread([&] { bytes = m_written; });
        return bytes;
    }

    // The frames written so far, each without its CR; clears the record. Bytes after the last CR (a frame
    // without its terminator, or a CR LF one) fail the test.
    QList<QByteArray> takeFrames()
    {
        QByteArray bytes;
        onOwnThread([&] { bytes = std::exchange(m_written, {}); });
        QList<QByteArray> frames = bytes.split('\r');
        const QByteArray rest = frames.takeLast();
        if (!rest.isEmpty())
            qFatal("bytes after the last CR: %s", rest.toPercentEncoding().constData());
        return frames;
    }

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
    template <typename F> void onOwnThread(F f)
    {
        QMetaObject::invokeMethod(
            this, f, thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
    }

    QByteArray m_incoming;
    QByteArray m_written;
};
