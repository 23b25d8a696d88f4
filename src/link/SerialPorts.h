#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The system's serial ports as the link sees them: names, the list the system offers and an open port as
// a plain QIODevice. Everything above this works on any QIODevice.
namespace SerialPorts {

// Opens the named port with the link's line settings (8 data bits, no parity, one stop bit, no flow
// control); returns the open device (the caller owns it) or nullptr with the reason.
QIODevice* open(const QString& name, qint32 baudRate, QString* error);
// Names of the system's serial ports (such as COM3, or ttyUSB0).
QStringList systemPortNames();
// The name a stored [Device] COM entry stands for: a positive whole number N is COMN on Windows and
// /dev/ttyS(N-1) elsewhere; any other text is a port name or device path used as it stands.
QString portNameForEntry(const QString& entry);
// The entry that names a port again: the number of a "COM" + number name, any other name as it is
// (a device path keeps every letter, so that it still names the same device when stored).
QString entryForPortName(const QString& name);

} // namespace SerialPorts
