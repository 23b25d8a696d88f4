// Internet file streams and internet radio, served by a small HTTP server on a thread of the test.
#include "AudioFixtures.h"
#include "LocalHttpServer.h"
#include "MessageBoxes.h"
#include "AudioPlayer.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Serves GET /NAME from a table of files, paced in 32 KiB pieces every 20 ms, and GET /radio as an
// endless ICY stream of one MP3 file with a metadata block every 8192 bytes: "First" in the first
// three blocks, "Second" after them.
LocalHttpServer::Answer filesAndRadio(QMap<QString, QByteArray> files, QByteArray radioAudio)
{
    // The lambda takes ownership of the file table and the radio audio, so every connection's
    // handler reads the same captured data; path is the request path with its leading slash.
    return [files = std::move(files), radioAudio = std::move(radioAudio)](QTcpSocket* socket, const QString& path) {
        if (path == "/radio") {
            // icy-metaint:8192 tells the client that every 8192 audio bytes are followed by a
            // length byte and a metadata block; icy-br and icy-name are what radioStreamTitles
            // reads back as bit rate and ICY tag.
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-br:128\r\nicy-name:Test FM\r\n"
                          "icy-metaint:8192\r\n\r\n");
            // The timer is a child of the socket, so it goes away with the socket; offset and
            // blocks are shared pointers because the timeout lambda copies its captures and must
            // keep counting across ticks.
            auto* timer = new QTimer(socket);
            auto offset = std::make_shared<qsizetype>(0);
            auto blocks = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [=] {
                // Each 10 ms tick tops the socket's pending output up to at least 32768 bytes, so
                // the stream stays ahead of playback without the buffer growing; writing stops
                // once the client has gone.
                while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 32768) {
                    QByteArray chunk;
                    // The offset runs on modulo the MP3 size, looping the file: with a 48000-byte
                    // file the sixth block covers offsets 40960 to 49151, and its last 1152 bytes
                    // come from the file's start again.
                    for (int i = 0; i < 8192; ++i, ++*offset)
                        chunk += radioAudio[*offset % radioAudio.size()];
                    // Counts blocks sent: the first three carry "First" and every later one
                    // "Second", so the player sees the title change once.
                    QByteArray meta = ++*blocks <= 3 ? "StreamTitle='First';" : "StreamTitle='Second';";
                    // Pads the text with zeros to a multiple of 16: "StreamTitle='First';" is 20
                    // bytes and gets 12 more, "StreamTitle='Second';" is 21 and gets 11, both
                    // ending at 32.
                    meta.append(QByteArray((16 - meta.size() % 16) % 16, '\0'));
                    // Audio block, then the length byte in units of 16 (here 32 / 16 = 2), then
                    // the padded text.
                    socket->write(chunk + char(meta.size() / 16) + meta);
                }
            });
            timer->start(10);
            return;
        }
        // Drops the leading slash to find the file name in the table; an unknown name yields an
        // empty body.
        const QByteArray body = files.value(path.mid(1));
        // An unknown name, like an empty file, gets a 404 with no body and the connection is
        // closed.
        if (body.isEmpty()) {
            socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n");
        // Pacing: tone.wav is 44 + 2 * 44100 * 4 = 352844 bytes, so 32768 bytes every 20 ms takes
        // 11 ticks, about 220 ms, and the player opens the stream before the download is complete.
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [=] {
            socket->write(body.mid(*sent, 32768));
            *sent += 32768;
            // The last piece is shorter, since mid returns only what remains; disconnectFromHost
            // closes the connection only after the pending bytes are written.
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(20);
    };
}

// Returns an empty array when the file cannot be opened, which the server then answers with a 404.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestNetStreams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void fileStreamBecomesSeekableWhenDownloaded();
    void mp3StreamTakesItsTagsWhenDownloaded();
    void radioStreamTitles();

private:
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server->port()).arg(path);
    }

    QTemporaryDir m_dir;
    // Made in initTestCase and reset in cleanupTestCase, so one server serves every test function.
    std::unique_ptr<LocalHttpServer> m_server;
    QStringList m_boxes;
};

void TestNetStreams::initTestCase()
{
    if (!fixtures::haveFfmpeg())
        QSKIP("the ffmpeg tool makes the MP3 fixtures");
    qputenv("RFPA_AUDIO_OUTPUT", "null");
    QMap<QString, QByteArray> files;
    // 2.0 s of tone at 44100 Hz, stereo, 4 bytes a frame, behind a 44-byte header: the size and
    // the 2000 ms the first test expects.
    QVERIFY(fixtures::writeToneWav(m_dir.filePath("tone.wav"), 1000, 2.0, 0.1));
    files["music/tone.wav"] = readAll(m_dir.filePath("tone.wav"));
    const QString mp3 = fixtures::makeTone(m_dir.path(), fixtures::Kind::Mp3Cbr, 3.0);
    QVERIFY(!mp3.isEmpty());
    QByteArray tagged = readAll(mp3);
    // An ID3v1 tag is 128 bytes: "TAG", then a 30-byte title from byte 3 and a 30-byte artist from
    // byte 33; the rest stays zero.
    QByteArray id3v1(128, '\0');
    id3v1.replace(0, 3, "TAG");
    id3v1.replace(3, 9, "Net Title");
    id3v1.replace(33, 10, "Net Artist");
    files["songs/evening.mp3"] = tagged + id3v1;
    // The radio loops the untagged MP3, so no tag bytes land inside the endless stream.
    m_server = std::make_unique<LocalHttpServer>(filesAndRadio(files, readAll(mp3)));
}

void TestNetStreams::init()
{
    m_boxes.clear();
    // Every box is recorded and answered with true; tests print the texts on failure and require
    // an empty list where no box may appear.
    setMessageBoxHandler([this](MessageKind, const QString& text) {
        m_boxes << text;
        return true;
    });
}

void TestNetStreams::cleanupTestCase()
{
    setMessageBoxHandler(nullptr);
    m_server.reset();
}

void TestNetStreams::fileStreamBecomesSeekableWhenDownloaded()
{
    AudioPlayer engine;
    QStringList downloaded;
    connect(&engine, &AudioEngine::OnDownloaded, this, [&](const QString& content) { downloaded << content; });
    QVERIFY2(engine.Open(url("music/tone.wav")), qPrintable(m_boxes.join('|')));
    QVERIFY(engine.NetStream());
    QVERIFY(!engine.NetRadio());
    QVERIFY(!engine.Seekable()); // until the notice of the finished download
    QCOMPARE(engine.StreamInfo().title, QStringLiteral("tone")); // from the URL
    QCOMPARE(engine.StreamInfo().sampleRate, 44100u);
    QCOMPARE(engine.StreamInfo().channels, quint16(2));
    QCOMPARE(engine.StreamInfo().fileSize, quint32(44 + 2 * 44100 * 4));
    QCOMPARE(engine.PlayLength(), 2000u);
    engine.Play();
    QTRY_COMPARE_WITH_TIMEOUT(downloaded, QStringList { "2000" }, 5000);
    QVERIFY(engine.DownloadDone());
    QVERIFY(engine.Seekable());
    engine.SetPosition(1500);
    QVERIFY(engine.Position() >= 1500 && engine.Position() < 1700);
    QVERIFY(m_boxes.isEmpty());
}

void TestNetStreams::mp3StreamTakesItsTagsWhenDownloaded()
{
    AudioPlayer engine;
    int downloads = 0;
    connect(&engine, &AudioEngine::OnDownloaded, this, [&] { ++downloads; });
    QVERIFY2(engine.Open(url("songs/evening.mp3")), qPrintable(m_boxes.join('|')));
    // Until the download is complete the title comes from the URL's file name; only then is the
    // ID3v1 tag at the file's end read.
    QCOMPARE(engine.StreamInfo().title, QStringLiteral("evening"));
    QTRY_COMPARE_WITH_TIMEOUT(downloads, 1, 5000);
    QCOMPARE(engine.StreamInfo().title, QStringLiteral("Net Title"));
    QCOMPARE(engine.StreamInfo().artist, QStringLiteral("Net Artist"));
    QVERIFY(std::abs(int(engine.StreamInfo().duration) - 3000) < 100);
}

void TestNetStreams::radioStreamTitles()
{
    AudioPlayer engine;
    QStringList titles;
    connect(&engine, &AudioEngine::OnGetMeta, this, [&](const QString& title) { titles << title; });
    QVERIFY2(engine.Open(url("radio")), qPrintable(m_boxes.join('|')));
    QVERIFY(engine.NetRadio());
    QVERIFY(!engine.NetStream());
    QVERIFY(!engine.Seekable());
    QCOMPARE(engine.StreamInfo().bitRate, 128u);
    QVERIFY(engine.ICYTags().contains(QStringLiteral("icy-name:Test FM")));
    engine.Play();
    // "Second" first comes with the fourth block, after 32768 audio bytes: at 128 kbit/s (16000
    // bytes a second) that is about 2 s of audio.
    QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QStringLiteral("Second")), 10000);
    QCOMPARE(engine.StreamInfo().title, QStringLiteral("Second"));
    QTRY_VERIFY(engine.Position() > 200);
    engine.SetPosition(0); // not seekable: ignored by the library
    QVERIFY(engine.Position() > 200);
    QCOMPARE(engine.Mode(), pmPlaying);
}

QTEST_GUILESS_MAIN(TestNetStreams)
#include "test_netstreams.moc"
