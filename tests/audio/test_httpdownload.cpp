// An internet file held in memory while it downloads: memory follows what arrives, not what the server
// declares, and stops at the cap with an error that says so. Served by the local HTTP server of the tests.
#include "HttpDownload.h"
#include "LocalHttpServer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QTest>

#include <atomic>

namespace {

QByteArray body(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// Answers every request with the declared Content-Length and then the given number of bytes (i % 251),
// and closes the connection.
LocalHttpServer::Answer lengthAnswer(qint64 declared, qint64 sent)
{
    return [declared, sent](QTcpSocket* socket, const QString&) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(declared) + "\r\nConnection: close\r\n\r\n");
        socket->write(body(sent));
        socket->disconnectFromHost();
    };
}

// Size of the process's address space in KiB.
qint64 virtualKib()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

class TestHttpDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { avformat_network_init(); }
    void cleanupTestCase() { avformat_network_deinit(); }

    void memoryFollowsWhatArrives_data()
    {
        constexpr qint64 MiB = 1024 * 1024;
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<bool>("overCap");
        QTest::newRow("whole file") << 3 * MiB << 3 * MiB << 512 * MiB << 3 * MiB << false;
        QTest::newRow("400 MB declared, 1 MB sent") << 400 * MiB << MiB << 512 * MiB << MiB << false;
        QTest::newRow("exactly the cap") << 2 * MiB << 2 * MiB << 2 * MiB << 2 * MiB << false;
        QTest::newRow("past the cap") << 3 * MiB << 3 * MiB << 2 * MiB << 2 * MiB << true;
    }

    void memoryFollowsWhatArrives()
    {
        QFETCH(qint64, declared);
        QFETCH(qint64, sent);
        QFETCH(qint64, cap);
        QFETCH(qint64, kept);
        QFETCH(bool, overCap);
        LocalHttpServer server(lengthAnswer(declared, sent));

        const qint64 before = virtualKib();
        AVIOContext* http = nullptr;
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/file";
        QCOMPARE(avio_open2(&http, url.constData(), AVIO_FLAG_READ, nullptr, nullptr), 0);
        QCOMPARE(avio_size(http), declared);
        HttpDownload download(http, declared, cap);
        std::atomic<bool> finished = false; // set on the download's thread, after done()
        download.start([&finished] { finished = true; });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
        QVERIFY(download.done());
        // Nothing near the declared length was taken; the download thread's stack and its malloc arena
        // account for most of what the address space grows by.
        const qint64 grown = virtualKib() - before;
        QVERIFY2(grown < 160 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));

        QCOMPARE(download.length(), kept);
        QCOMPARE(download.bytes(0, kept), body(kept));
        QVERIFY(download.bytes(0, kept + 1).isEmpty());
        QCOMPARE(download.error().contains("larger than"), overCap);
    }
};

QTEST_GUILESS_MAIN(TestHttpDownload)
#include "test_httpdownload.moc"
