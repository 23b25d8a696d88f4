#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QIODevice;

// One open port of the link over any QIODevice (a serial port in the program, a pseudo-terminal or a
// test double elsewhere). It cuts the incoming bytes into chunks the way the transmitter's replies
// are framed: everything that arrived until the line was quiet for 10 ms, at most 4096 bytes.
class LinkPort : public QObject
{
    Q_OBJECT

public:
    static constexpr int QuietMs = 10;
    static constexpr int MaxChunk = 4096;

    // Takes ownership of the open device.
    LinkPort(QIODevice* device, const QString& name, int tag, QObject* parent = nullptr);
    ~LinkPort() override;

    QString name() const { return m_name; }
    // Index of this port in TBZQDM::Ports.
    int Tag = 0;

    // Queues the bytes for sending; false without sending when the port is closed or bytes is empty.
    bool write(const QByteArray& bytes);
    void close();
    bool isOpen() const;

signals:
    void chunkReceived(const QByteArray& bytes);

private:
    void readAvailable();
    void flush();

    QIODevice* m_device;
    QString m_name;
    QByteArray m_pending;
    QTimer m_quiet;
};
