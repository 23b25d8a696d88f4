#include "LinkPort.h"

#include <QIODevice>
#include <QSerialPort>
#include <QTimer>

// Lives on the port's thread with the device: reads it, cuts chunks by the quiet on the line and posts
// them to the port's owner.
class LinkPortReader : public QObject
{
public:
    LinkPortReader(QIODevice* device, LinkPort* port)
        : m_device(device)
        , m_port(port)
    {
        m_device->setParent(this);
        m_quiet.setParent(this);
        m_quiet.setSingleShot(true);
        m_quiet.setTimerType(Qt::PreciseTimer);
        m_quiet.setInterval(LinkPort::QuietMs);
        connect(&m_quiet, &QTimer::timeout, this, &LinkPortReader::flush);
        connect(m_device, &QIODevice::readyRead, this, &LinkPortReader::readAvailable);
        if (auto* serial = qobject_cast<QSerialPort*>(m_device)) {
            // An unplugged adapter (or a closed pseudo-terminal) fails its reads at once, and its writes when
            // there are any; close it so that the other ports go on and writes to this one are refused. A port
            // whose reads or writes fail is of no more use than a gone one: it is opened again.
            connect(serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
                if (error == QSerialPort::ResourceError || error == QSerialPort::PermissionError
                    || error == QSerialPort::ReadError || error == QSerialPort::WriteError)
                    lose();
            });
        } else {
            // Any other device says so by ending its input.
            connect(m_device, &QIODevice::readChannelFinished, this, &LinkPortReader::lose);
        }
    }

    // Errors are not reported: the link ignores them, and a port that is gone closes itself.
    void write(const QByteArray& bytes)
    {
        if (m_device->isOpen())
            m_device->write(bytes);
    }

    void close()
    {
        m_port->m_open = false;
        m_quiet.stop();
        m_pending.clear();
        if (m_device->isOpen())
            m_device->close();
    }

    // Queued to the owner's thread like a chunk: dropped there when the port has been freed meanwhile.
    void lose()
    {
        if (!m_port->m_open)
            return;
        close();
        LinkPort* port = m_port;
        QMetaObject::invokeMethod(
            port, [port] { emit port->lost(); }, Qt::QueuedConnection);
    }

    void readAvailable()
    {
        m_pending += m_device->readAll();
        // A chunk never exceeds MaxChunk: a long burst is handed over in full pieces as it arrives, the
        // rest when the line goes quiet.
        while (m_pending.size() >= LinkPort::MaxChunk) {
            hand(m_pending.left(LinkPort::MaxChunk));
            m_pending.remove(0, LinkPort::MaxChunk);
        }
        if (!m_pending.isEmpty())
            m_quiet.start();
    }

private:
    void flush()
    {
        if (m_pending.isEmpty())
            return;
        hand(m_pending);
        m_pending.clear();
    }

    // Queued to the owner's thread; dropped there when the port has been freed meanwhile.
    void hand(const QByteArray& chunk)
    {
        LinkPort* port = m_port;
        QMetaObject::invokeMethod(
            port, [port, chunk] { emit port->chunkReceived(chunk); }, Qt::QueuedConnection);
    }

    QIODevice* m_device;
    LinkPort* m_port;
    QByteArray m_pending;
    QTimer m_quiet;
};

LinkPort::LinkPort(QIODevice* device, const QString& name, int tag, QObject* parent)
    : QObject(parent)
    , m_name(name)
    , m_tag(tag)
    , m_reader(new LinkPortReader(device, this))
    , m_open(device->isOpen())
{
    m_reader->moveToThread(&m_thread);
    m_thread.start();
    // Bytes that came before the reader was there.
    LinkPortReader* reader = m_reader;
    QMetaObject::invokeMethod(
        reader, [reader] { reader->readAvailable(); }, Qt::QueuedConnection);
}

LinkPort::~LinkPort()
{
    close();
}

bool LinkPort::write(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !m_open || !m_reader)
        return false;
    // Not waited for: the window's thread would otherwise sleep and wake again for each command. The
    // port's thread takes writes and the close in the order they were asked for.
    LinkPortReader* reader = m_reader;
    QMetaObject::invokeMethod(
        reader, [reader, bytes] { reader->write(bytes); }, Qt::QueuedConnection);
    return true;
}

void LinkPort::close()
{
    if (!m_reader)
        return;
    // The device is closed and freed on its own thread.
    QMetaObject::invokeMethod(
        m_reader,
        [this] {
            m_reader->close();
            delete m_reader;
        },
        Qt::BlockingQueuedConnection);
    m_reader = nullptr;
    m_thread.quit();
    m_thread.wait(10000);
}
