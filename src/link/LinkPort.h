#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class QIODevice;
class LinkPortReader;

// One open port of the link over any QIODevice (a serial port in the program, a pseudo-terminal or a
// test double elsewhere). The device is read on a thread of its own, where the incoming bytes are cut
// into chunks the way the transmitter's replies are framed: everything that arrived until the line was
// quiet for 10 ms, at most 4096 bytes. The quiet is measured there, so a burst stays one chunk whatever
// the window's thread is doing (it sleeps while it handles a chunk); whole chunks are handed to the
// thread that created the port.
class LinkPort : public QObject
{
    Q_OBJECT

public:
    static constexpr int QuietMs = 10;
    static constexpr int MaxChunk = 4096;

    // Takes ownership of the open device, which must have no parent.
    LinkPort(QIODevice* device, const QString& name, int tag, QObject* parent = nullptr);
    ~LinkPort() override;

    QString name() const { return m_name; }
    // Index of this port in PortSearch::ports().
    int tag() const { return m_tag; }

    // Passes the bytes to the device on the port's thread, in order, and returns at once; false without
    // sending when the port is closed or bytes is empty.
    bool write(const QByteArray& bytes);
    // Closes the device and ends the port's thread. Chunks not yet handed over are dropped.
    void close();
    // False once closed, also when the device went away by itself.
    bool isOpen() const { return m_open; }

signals:
    void chunkReceived(const QByteArray& bytes);
    // The device went away (an adapter pulled, the device gone): the port has closed itself. Not emitted
    // for close().
    void lost();

private:
    friend class LinkPortReader;

    QString m_name;
    int m_tag;
    QThread m_thread;
    LinkPortReader* m_reader;
    // Cleared on the port's thread too, when the device reports that it is gone.
    std::atomic<bool> m_open;
};
