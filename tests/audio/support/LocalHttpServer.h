#pragma once

#include <QByteArray>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>

// An HTTP server on 127.0.0.1 and a thread of its own, for the tests of internet streams. Each
// connection's request goes, once its head is in, to the answer function with the path asked for; the
// answer runs on the server's thread and writes to the socket (timers it starts there may pace it). A
// socket goes when its connection closes.
class LocalHttpServer : public QThread
{
public:
    using Answer = std::function<void(QTcpSocket* socket, const QString& path)>;

    // Returns once the server listens.
    explicit LocalHttpServer(Answer answer)
        : m_answer(std::move(answer))
    {
        start();
        m_listening.acquire();
    }
    ~LocalHttpServer() override
    {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        m_listening.release();
        QObject::connect(&server, &QTcpServer::newConnection, [&server, this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        exec();
    }

private:
    void read(QTcpSocket* socket)
    {
        if (socket->property("answered").toBool())
            return;
        const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
        socket->setProperty("head", head);
        if (!head.contains("\r\n\r\n"))
            return;
        socket->setProperty("answered", true);
        // "GET /path HTTP/1.1"
        m_answer(socket, QString::fromLatin1(head.left(head.indexOf("\r\n")).split(' ').value(1)));
    }

    const Answer m_answer;
    QSemaphore m_listening;
    quint16 m_port = 0; // written before m_listening is released, read after it is taken
};
