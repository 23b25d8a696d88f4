/*
 * Connects the link to QSerialPort. It opens a named port with fixed 8N1 settings and raised modem
 * lines, lists the system's ports, and maps stored [Device] COM entries to port names and back.
 */
#include "SerialPorts.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace SerialPorts {

QIODevice* open(const QString& name, qint32 baudRate, QString* error)
{
    auto* port = new QSerialPort;
    port->setPortName(name);
    port->setBaudRate(baudRate);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    // XON/XOFF off in both directions and no hardware handshake.
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        if (error)
            *error = port->errorString();
        // On failure the port is freed here, so the caller gets either an open device it owns or
        // nullptr.
        delete port;
        return nullptr;
    }
    // A pseudo-terminal or a three-wire adapter has no modem lines; failing to raise them is harmless.
    port->setDataTerminalReady(true);
    port->setRequestToSend(true);
    // Clears any error left by raising modem lines the device lacks, so the returned port starts
    // with no error.
    port->clearError();
    return port;
}

QStringList systemPortNames()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

QString portNameForEntry(const QString& entry)
{
    QString text = entry.trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    // Zero, negative or non-numeric text falls through and is returned trimmed, as a name or path.
    if (ok && number > 0) {
#ifdef Q_OS_WIN
        return QStringLiteral("COM") + QString::number(number);
#else
        return QStringLiteral("/dev/ttyS") + QString::number(number - 1);
#endif
    }
    return text;
}

QString entryForPortName(const QString& name)
{
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]+)$"));
    const QRegularExpressionMatch match = comName.match(name);
    // Only an exact "COM"+digits name becomes a number, so "COM3" is stored as "3".
    return match.hasMatch() ? match.captured(1) : name;
}

} // namespace SerialPorts
