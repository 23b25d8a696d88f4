#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class LinkPort;
class QIODevice;

// The link's ports: the search over the system's serial ports, the handshake that picks the port the
// transmitter answers on, and the open ports themselves. Works on any QIODevice; the system's ports come
// in through the opener and lister seams (SerialPorts unless a test stands in for them).
//
// Every open port is sent "$CONNECT" + CR; the port whose handshake reply arrived last is the current
// port, where every command goes. Received chunks are handed on through chunkReceived, never on the
// port's own stack. Runs on the GUI thread.
//
// When the connected port goes away (an adapter pulled), the link is not connected from that moment, and
// the stored port is opened again every 2 s (every port, when none is stored) until a handshake answers.
class PortSearch : public QObject
{
    Q_OBJECT

public:
    // Opens the named port with the line settings of the link; returns the open device (the search
    // takes it over) or nullptr with a reason.
    using PortOpener = std::function<QIODevice*(const QString& name, qint32 baudRate, QString* error)>;

    explicit PortSearch(QObject* parent = nullptr);
    ~PortSearch() override;

    // Link start at main window creation: reads [Device] BOUNDRATE (writes 9600 back when it is not a
    // positive number) and [Device] COM; a stored port is opened alone, otherwise every listed port is
    // tried. [Device] COM: a positive whole number N is COMN on Windows and /dev/ttyS(N-1) elsewhere;
    // any other non-empty text is a port name or device path used as it stands; empty or <= 0 searches.
    void startLink();
    static constexpr int kReopenMs = 2000;
    // Closes every port, lists the system's ports and sends the handshake to each. fromButton selects
    // the translated progress text (the connection button) over the fixed one (start-up).
    void FindAndConnect(bool fromButton = false);
    // Names of the system's serial ports (such as COM3, or ttyUSB0).
    QStringList ReadCommList() const;
    // Opens one port per non-empty entry and writes "$CONNECT" + CR to it; does not wait for answers.
    // Not connected from its start on.
    void initCOM(const QStringList& numbers);
    // Closes and frees every port and stops opening a lost one again; returns how many there were. No port
    // is open afterwards.
    int desyCOM();

    // A handshake reply arrived from sender (null for a chunk fed without a port): sender becomes the
    // current port and is stored as [Device] COM; the link is connected.
    void handshakeReply(LinkPort* sender);

    // Every port opened by the last initCOM, in order; a port's tag is its index here.
    const QList<LinkPort*>& ports() const { return m_ports; }
    // Index in ports() of the port whose handshake reply arrived last (0 before any).
    int currentPort() const { return m_currentPort; }
    // The current port, or null when currentPort() names no open port.
    LinkPort* writePort() const;
    // Baud rate for every port that initCOM opens.
    qint32 baudRate() const { return m_baudRate; }
    // A handshake reply has arrived since the last initCOM began.
    bool isConnected() const { return m_connected; }

    void setPortOpener(PortOpener opener);
    void setPortLister(std::function<QStringList()> lister);

signals:
    // Progress of the search and of the handshake, for the operator.
    void progressReported(const QString& text);
    // false when initCOM begins, true at every handshake reply.
    void connectedChanged(bool connected);
    // A handshake reply from the named port.
    void handshakeReceived(const QString& portName);
    // A chunk from an open port, queued from the port so that a search started while it is handled may
    // free the port safely.
    void chunkReceived(LinkPort* sender, const QByteArray& bytes);
    // The connected port went away; the link is not connected now and opens it again until it answers.
    void connectionLost(const QString& portName);

private:
    // Lets the dispatch fuzzer lend the search one port for all its inputs: a port's thread for every
    // input would cost more than the dispatch itself.
    friend class LinkTestState;

    void openStoredPort();
    void report(const QString& text);
    void portLost(LinkPort* port);
    int closePorts();

    PortOpener m_portOpener;
    QTimer m_reopen;
    bool m_quiet = false; // while opening a lost port again
    std::function<QStringList()> m_portLister;
    QList<LinkPort*> m_ports;
    int m_currentPort = 0;
    qint32 m_baudRate = 9600;
    bool m_connected = false;
};
