/*
 * Opens the link's serial ports: either the one stored as [Device] COM, or every port the system
 * lists. Each is wrapped in a LinkPort and greeted with $CONNECT, and its chunks are re-emitted
 * with the sender. handshakeReply records which port answered, stores it and marks the link
 * connected. When that port is lost, a timer retries the stored port every kReopenMs without
 * progress reports, until a handshake arrives.
 */
#include "PortSearch.h"

#include "Clock.h"
#include "LangText.h"
#include "LinkPort.h"
#include "SerialPorts.h"
#include "Settings.h"

#include <QPointer>

namespace {
const QString DeviceSection = QStringLiteral("Device");
} // namespace

PortSearch::PortSearch(QObject* parent)
    : QObject(parent)
    , m_portOpener(SerialPorts::open)
    , m_portLister(SerialPorts::systemPortNames)
{
    m_reopen.setInterval(kReopenMs);
    connect(&m_reopen, &QTimer::timeout, this, [this] {
        if (m_connected) {
            m_reopen.stop();
            return;
        }
        // Quietly: the operator's line says that the port is lost and is being opened again, until it answers.
        m_quiet = true;
        openStoredPort();
        m_quiet = false;
    });
}

PortSearch::~PortSearch()
{
    desyCOM();
}

void PortSearch::setPortOpener(PortOpener opener)
{
    m_portOpener = std::move(opener);
}

void PortSearch::setPortLister(std::function<QStringList()> lister)
{
    m_portLister = std::move(lister);
}

void PortSearch::startLink()
{
    bool ok = false;
    // Anything that is not a positive whole number, including a missing key (default 0), is
    // replaced in the file by 9600.
    int baud = ReadSetting({}, DeviceSection, QStringLiteral("BOUNDRATE"), 0).trimmed().toInt(&ok);
    if (!ok || baud <= 0) {
        WriteSetting({}, DeviceSection, QStringLiteral("BOUNDRATE"), QStringLiteral("9600"));
        baud = 9600;
    }
    m_baudRate = baud;
    openStoredPort();
}

void PortSearch::openStoredPort()
{
    const QString stored = ReadSetting({}, DeviceSection, QStringLiteral("COM"), QString()).trimmed();
    bool ok = false;
    const int number = stored.toInt(&ok);
    // An empty entry, or a whole number of 0 or less, starts a full search; anything else, such as
    // "3" or a port name, is opened alone.
    if (stored.isEmpty() || (ok && number <= 0))
        FindAndConnect(false);
    else
        initCOM({ stored });
}

void PortSearch::report(const QString& text)
{
    if (!m_quiet)
        emit progressReported(text);
}

void PortSearch::portLost(LinkPort* port)
{
    // Only the loss of the port that answered the handshake counts; other ports closing, or a loss
    // before any handshake, changes nothing.
    if (!m_connected || port != writePort())
        return;
    m_connected = false;
    emit connectedChanged(false);
    emit connectionLost(port->name());
    m_reopen.start();
}

void PortSearch::FindAndConnect(bool fromButton)
{
    const QString searching = QStringLiteral("正在开始查找串口...");
    report(fromButton ? GetLangText(10003, searching) : searching);
    const QStringList names = ReadCommList();
    closePorts();
    QStringList numbers;
    for (const QString& name : names)
        numbers << SerialPorts::entryForPortName(name);
    initCOM(numbers);
}

QStringList PortSearch::ReadCommList() const
{
    return m_portLister ? m_portLister() : QStringList();
}

void PortSearch::initCOM(const QStringList& numbers)
{
    closePorts();
    m_connected = false;
    emit connectedChanged(false);
    const QString baudText = GetLangText(10116, QStringLiteral(" 波特率")) + QString::number(m_baudRate);
    for (const QString& entry : numbers) {
        if (entry.trimmed().isEmpty())
            continue;
        const QString name = SerialPorts::portNameForEntry(entry);
        QString error;
        QIODevice* device = m_portOpener ? m_portOpener(name, m_baudRate, &error) : nullptr;
        if (!device) {
            report(name + baudText + GetLangText(10118, QStringLiteral(" 初始化失败. ")));
            continue;
        }
        // The tag is the port's index in m_ports, which writePort uses once a handshake picks it;
        // a port that failed to open takes no index.
        auto* port = new LinkPort(device, name, int(m_ports.size()), this);
        m_ports.append(port);
        // Queued, so that the chunk is never handled on the port's own stack: a search started while it
        // is handled may then free the port safely. Chunks of a port freed meanwhile are dropped.
        connect(
            port, &LinkPort::chunkReceived, this,
            [this, sender = QPointer<LinkPort>(port)](const QByteArray& bytes) {
                if (sender)
                    emit chunkReceived(sender, bytes);
            },
            Qt::QueuedConnection);
        connect(port, &LinkPort::lost, this, [this, port] { portLost(port); });
        Clock::instance().sleep(10);
        port->write(QByteArrayLiteral("$CONNECT\r"));
        report(name + baudText + GetLangText(10117, QStringLiteral(" 初始化成功. ")));
    }
}

int PortSearch::desyCOM()
{
    m_reopen.stop();
    return closePorts();
}

int PortSearch::closePorts()
{
    // The list is copied and cleared first, so writePort finds no port while they are freed; each
    // close blocks until its thread has closed the device.
    const QList<LinkPort*> ports = m_ports;
    m_ports.clear();
    for (LinkPort* port : ports) {
        port->close();
        delete port;
    }
    return int(ports.size());
}

void PortSearch::handshakeReply(LinkPort* sender)
{
    // A null sender still marks the link connected, but it leaves the current port and the stored
    // COM unchanged.
    const QString name = sender ? sender->name() : QString();
    emit progressReported(name + GetLangText(10078, QStringLiteral("与设备握手成功")));
    emit handshakeReceived(name);
    if (sender) {
        m_currentPort = sender->tag();
        WriteSetting({}, DeviceSection, QStringLiteral("COM"), SerialPorts::entryForPortName(name));
    }
    m_connected = true;
    m_reopen.stop();
    emit connectedChanged(true);
}

LinkPort* PortSearch::writePort() const
{
    // An index past the end of the list, as after closePorts, gives nullptr.
    return m_currentPort < m_ports.size() ? m_ports[m_currentPort] : nullptr;
}
