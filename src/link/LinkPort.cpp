#include "LinkPort.h"

#include <QIODevice>
#include <QSerialPort>

LinkPort::LinkPort(QIODevice* device, const QString& name, int tag, QObject* parent)
    : QObject(parent)
    , Tag(tag)
    , m_device(device)
    , m_name(name)
{
    m_device->setParent(this);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &LinkPort::flush);
    connect(m_device, &QIODevice::readyRead, this, &LinkPort::readAvailable);
    if (auto* serial = qobject_cast<QSerialPort*>(m_device)) {
        // An unplugged adapter (or a closed pseudo-terminal) keeps reporting errors; close it so that
        // the other ports go on and writes to this one are dropped quietly.
        connect(serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            if (error == QSerialPort::ResourceError || error == QSerialPort::PermissionError)
                close();
        });
    }
    if (m_device->bytesAvailable() > 0)
        readAvailable();
}

LinkPort::~LinkPort()
{
    close();
}

bool LinkPort::write(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !isOpen())
        return false;
    return m_device->write(bytes) == bytes.size();
}

void LinkPort::close()
{
    m_quiet.stop();
    m_pending.clear();
    if (m_device->isOpen())
        m_device->close();
}

bool LinkPort::isOpen() const
{
    return m_device->isOpen();
}

void LinkPort::readAvailable()
{
    m_pending += m_device->readAll();
    // A chunk never exceeds MaxChunk: a long burst is handed over in full pieces as it arrives, the rest
    // when the line goes quiet.
    while (m_pending.size() >= MaxChunk) {
        const QByteArray chunk = m_pending.left(MaxChunk);
        m_pending.remove(0, MaxChunk);
        emit chunkReceived(chunk);
    }
    if (!m_pending.isEmpty())
        m_quiet.start();
}

void LinkPort::flush()
{
    if (m_pending.isEmpty())
        return;
    const QByteArray chunk = m_pending;
    m_pending.clear();
    emit chunkReceived(chunk);
}
