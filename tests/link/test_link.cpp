// Ports, connection, sending, chunking and the status step, with test doubles for the ports.
#include "Delay.h"
#include "FakePort.h"
#include "Globals.h"
#include "LangText.h"
#include "LinkPort.h"
#include "SerialPorts.h"
#include "Settings.h"
#include "StatusPoll.h"
#include "StatusTexts.h"
#include "TransmitterLink.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Qt Test case for the link layer. Each slot gets a fresh settings file from init(). useFakePorts
// swaps port opening for FakePort objects, so no real serial device is touched.
class TestLink : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Fake devices keyed by port name. A later open of the same name replaces the entry, so a
    // lookup reaches the most recent device opened under that name.
    QMap<QString, FakePort*> m_ports; // by the name the link opened
    // Every open attempt in order, as "name@baud", including attempts that failed.
    QStringList m_opened;

    // Installs an opener on the link's search, so it must run before startLink or initCOM opens
    // anything. A name containing "busy" fails with an error text and a null device. Any other
    // name gets a new FakePort, which is recorded in m_ports and returned; the test never deletes
    // it.
    void useFakePorts(TransmitterLink& link)
    {
        link.search().setPortOpener([this](const QString& name, qint32 baud, QString* error) -> QIODevice* {
            m_opened << QString("%1@%2").arg(name).arg(baud);
            if (name.contains("busy")) {
                *error = "in use";
                return nullptr;
            }
            auto* port = new FakePort;
            m_ports[name] = port;
            return port;
        });
    }

    QString stored(const char* key) { return ReadSetting({}, "Device", key, "<none>"); }

private slots:
    // Runs before every slot. It points the executable directory at the temporary dir and deletes
    // the settings file, so no stored port or baud carries over between slots. It also clears a
    // pending shutdown request and resets the language flag to 1; connectionButtonSearchesAgain
    // overrides that flag.
    void init()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        QFile::remove(settingsFilePath());
        m_ports.clear();
        m_opened.clear();
        clearShutdownRequest();
        setLanguageFlag(1);
    }

    // A bare number maps to a platform port name: "3" becomes COM3 on Windows and /dev/ttyS2
    // elsewhere, which is one less. Other entries are trimmed and kept as they are.
    // entryForPortName reverses only the COMn form, so "COM12" gives "12", while "CNCA0" and a
    // path that contains "COM" stay unchanged.
    void portNames()
    {
#ifdef Q_OS_WIN
        QCOMPARE(SerialPorts::portNameForEntry("3"), QString("COM3"));
#else
        QCOMPARE(SerialPorts::portNameForEntry("3"), QString("/dev/ttyS2"));
        QCOMPARE(SerialPorts::portNameForEntry("1"), QString("/dev/ttyS0"));
#endif
        QCOMPARE(SerialPorts::portNameForEntry("ttyUSB0"), QString("ttyUSB0"));
        QCOMPARE(SerialPorts::portNameForEntry("/dev/pts/3"), QString("/dev/pts/3"));
        QCOMPARE(SerialPorts::portNameForEntry(" /tmp/tx link "), QString("/tmp/tx link"));
        QCOMPARE(SerialPorts::entryForPortName("COM12"), QString("12"));
        QCOMPARE(SerialPorts::entryForPortName("CNCA0"), QString("CNCA0"));
        QCOMPARE(SerialPorts::entryForPortName("/dev/serial/by-id/usb-COM_Adapter"),
            QString("/dev/serial/by-id/usb-COM_Adapter"));
    }

    // With a COM entry stored, only that port is opened. No baud is stored, so 9600 is used and
    // written back. "$CONNECT" is sent as the handshake, but the link stays unconnected until a
    // reply arrives.
    void storedPortOpenedAloneAndBaudDefaulted()
    {
        WriteSetting({}, "Device", "COM", "3");
        TransmitterLink link;
        useFakePorts(link);
        link.search().startLink();
        QCOMPARE(m_opened, QStringList { SerialPorts::portNameForEntry("3") + "@9600" });
        QCOMPARE(stored("BOUNDRATE"), QString("9600"));
        QCOMPARE(m_ports.first()->takeFrames(), QList<QByteArray> { "$CONNECT" });
        QVERIFY(!link.search().isConnected());
    }

    void badBaudRateReplacedBy9600_data()
    {
        // Rows whose text is not a usable baud rate: letters, zero, a negative number and an empty
        // string.
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "fast";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-19200";
        QTest::newRow("empty") << "";
    }
    // Each bad stored value leads to 9600 both for the open and for the stored setting.
    void badBaudRateReplacedBy9600()
    {
        QFETCH(QString, text);
        WriteSetting({}, "Device", "COM", "ttyUSB0");
        WriteSetting({}, "Device", "BOUNDRATE", text);
        TransmitterLink link;
        useFakePorts(link);
        link.search().startLink();
        QCOMPARE(link.search().baudRate(), 9600);
        QCOMPARE(stored("BOUNDRATE"), QString("9600"));
        QCOMPARE(m_opened, QStringList { "ttyUSB0@9600" });
    }

    // A valid stored baud is used for the open and left unchanged in the settings.
    void storedBaudRateUsed()
    {
        WriteSetting({}, "Device", "COM", "/dev/pts/7");
        WriteSetting({}, "Device", "BOUNDRATE", "19200");
        TransmitterLink link;
        useFakePorts(link);
        link.search().startLink();
        QCOMPARE(m_opened, QStringList { "/dev/pts/7@19200" });
        QCOMPARE(stored("BOUNDRATE"), QString("19200"));
    }

    void noStoredPortSearchesAll_data()
    {
        // Rows with no usable stored port. The null "missing" row writes no key at all, unlike the
        // empty-string row.
        QTest::addColumn<QString>("com");
        QTest::newRow("missing") << QString();
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-1";
    }
    // With no usable stored port, every listed port is tried at 9600 in list order. "busy" fails,
    // so only two ports are kept. The kept ttyUSB0 gets tag 1, its index among kept ports, not its
    // list position 2.
    void noStoredPortSearchesAll()
    {
        QFETCH(QString, com);
        if (!com.isNull())
            WriteSetting({}, "Device", "COM", com);
        TransmitterLink link;
        useFakePorts(link);
        link.search().setPortLister([] { return QStringList { "COM1", "busy", "ttyUSB0" }; });
        QSignalSpy mess(&link, &TransmitterLink::activityReported);
        link.search().startLink();
        QCOMPARE(mess.first().first().toString(), QString("正在开始查找串口..."));
        // A port that fails does not stop the ones after it.
        QCOMPARE(m_opened, (QStringList { SerialPorts::portNameForEntry("1") + "@9600", "busy@9600", "ttyUSB0@9600" }));
        QCOMPARE(link.search().ports().size(), 2);
        QCOMPARE(link.search().ports()[1]->tag(), 1);
        QCOMPARE(link.search().ports()[1]->name(), QString("ttyUSB0"));
        for (FakePort* port : m_ports)
            QCOMPARE(port->takeFrames(), QList<QByteArray> { "$CONNECT" });
        // Message 2 is busy's failure text and the last message is ttyUSB0's success text. Each
        // text ends with a space.
        QCOMPARE(mess.at(2).first().toString(), QString("busy 波特率9600 初始化失败. "));
        QCOMPARE(mess.last().first().toString(), QString("ttyUSB0 波特率9600 初始化成功. "));
    }

    // Each "$CONNECT" reply connects the link, makes the answering port current and stores its
    // name under COM. A later reply from another port takes over both.
    void handshakeStoresThePortThatAnsweredLast()
    {
        TransmitterLink link;
        useFakePorts(link);
        link.search().setPortLister([] { return QStringList { "ttyS0", "ttyUSB0" }; });
        QSignalSpy connected(&link.search(), &PortSearch::connectedChanged);
        link.search().startLink();
        // receive only feeds the fake device. The chunk reaches the link through the event loop,
        // hence QTRY.
        m_ports["ttyUSB0"]->receive("$CONNECT\r\n");
        QTRY_VERIFY(link.search().isConnected());
        QCOMPARE(link.search().currentPort(), 1);
        QCOMPARE(stored("COM"), QString("ttyUSB0"));
        m_ports["ttyS0"]->receive("$CONNECT\r\n");
        QTRY_COMPARE(link.search().currentPort(), 0);
        QCOMPARE(stored("COM"), QString("ttyS0"));
        QCOMPARE(connected.size(), 3); // false at initCOM, true twice

        // Commands now go to the port that answered last.
        link.SendCommand("$MESS=?");
        // takeFrames returns frames without the "\r" terminator that written() shows.
        QCOMPARE(m_ports["ttyS0"]->takeFrames().last(), QByteArray("$MESS=?"));
    }

    // restartSearch drops the connection and clears the machine name. Other fields survive:
    // Temperature stays 30 from the "$MESS" reply. ttyS0 is then opened again, so m_opened has two
    // entries.
    void connectionButtonSearchesAgain()
    {
        setLanguageFlag(0); // the button's progress text goes through the language table
        TransmitterLink link;
        useFakePorts(link);
        link.search().setPortLister([] { return QStringList { "ttyS0" }; });
        link.search().startLink();
        m_ports["ttyS0"]->receive("$CONNECT\r\n");
        QTRY_VERIFY(link.search().isConnected());
        // These status replies are dispatched with no port; the link handles them all the same.
        link.dispatchChunk(nullptr, "$HW=RFPA-T50V2.1.0  100501\r\n");
        link.dispatchChunk(nullptr, "$MESS=30030500121110\r\n");
        QSignalSpy mess(&link, &TransmitterLink::activityReported);
        link.restartSearch();
        QVERIFY(!link.search().isConnected());
        QVERIFY(link.status().MachineName.isEmpty());
        QCOMPARE(link.status().Temperature, 30); // the rest is kept
        QCOMPARE(link.search().ports().size(), 1);
        QCOMPARE(mess.first().first().toString(), QString("正在开始查找串口..."));
        QCOMPARE(m_opened.size(), 2);
    }

    // A chunk already on its way from a port that a new search closes is dropped, not handled.
    void chunkOfAClosedPortIsDropped()
    {
        // The emitted chunk is queued for the link. restartSearch then closes that port, and qWait
        // lets the queued chunk arrive. The link must still be unconnected, so the chunk was
        // dropped.
        TransmitterLink link;
        useFakePorts(link);
        link.search().setPortLister([] { return QStringList { "ttyS0" }; });
        link.search().startLink();
        emit link.search().ports()[0]->chunkReceived("$CONNECT\r\n"); // handed over, still queued for the link
        link.restartSearch();
        QTest::qWait(50);
        QVERIFY(!link.search().isConnected());
    }

    // While unconnected, SendCommand and SendAndHold write nothing, and SaveComSet with
    // SendAndRelease returns false. SendAndHold still sets busy. SendAlways writes anyway and
    // leaves busy set. Each write ends with "\r".
    void sendingRespectsConnectedAndBusy()
    {
        TransmitterLink link;
        useFakePorts(link);
        link.search().initCOM({ "ttyS0" });
        FakePort* port = m_ports["ttyS0"];
        port->takeFrames();

        link.SendCommand("$MESS=?");
        QCOMPARE(link.SaveComSet("$MODE=1", TransmitterLink::SendAndRelease), false);
        QVERIFY(!link.commandBusy());
        link.SaveComSet("$FREQ=098.500", TransmitterLink::SendAndHold);
        QVERIFY(link.commandBusy());
        QVERIFY(port->takeFrames().isEmpty());
        link.SaveComSet("$ON", TransmitterLink::SendAlways);
        QVERIFY(link.commandBusy());
        QCOMPARE(port->written(), QByteArray("$ON\r"));
        port->takeFrames();

        // The handshake reply makes ttyS0 current. Clearing busy then lets SendCommand write at
        // once without setting busy. The expected bytes are the exact wire form of that text,
        // followed by "\r".
        link.dispatchChunk(link.search().ports()[0], "$CONNECT\r\n");
        link.setCommandBusy(false);
        link.SendCommand("$PS1=中文名称");
        QVERIFY(!link.commandBusy());
        QCOMPARE(port->written(), QByteArray("$PS1=\xd6\xd0\xce\xc4\xc3\xfb\xb3\xc6\r"));
        port->takeFrames();
        // Once connected, both modes write. SendAndRelease leaves busy false, while SendAndHold
        // sets it.
        link.SaveComSet("$OFF", TransmitterLink::SendAndRelease);
        QVERIFY(!link.commandBusy());
        link.SaveComSet("$POWER=250", TransmitterLink::SendAndHold);
        QVERIFY(link.commandBusy());
        QCOMPARE(port->takeFrames(), (QList<QByteArray> { "$OFF", "$POWER=250" }));

        // No port at the current port's index (it answered in a search that opened more ports): nothing is
        // written anywhere, and nothing fails.
        link.search().initCOM({ "ttyS1", "ttyS2", "ttyS3", "ttyS4", "ttyS5", "ttyS6" });
        // Port 5 answers, so the current index becomes 5. Reopening with a single port leaves
        // nothing at index 5. The null-port reply connects again without moving the index, so
        // sends reach no device.
        link.dispatchChunk(link.search().ports()[5], "$CONNECT\r\n");
        link.search().initCOM({ "ttyS0" });
        link.dispatchChunk(nullptr, "$CONNECT\r\n");
        port = m_ports["ttyS0"];
        port->takeFrames();
        link.SendCommand("$MESS=?");
        link.SaveComSet("$ON", TransmitterLink::SendAlways);
        QVERIFY(port->written().isEmpty());
        // Connected at port 0, and then every port closed.
        link.dispatchChunk(link.search().ports()[0], "$CONNECT\r\n");
        // desyCOM closes every port, returning 1 here. The sends that follow find no port and do
        // nothing.
        QCOMPARE(link.search().desyCOM(), 1);
        link.SendCommand("$MESS=?");
        link.SaveComSet("$ON", TransmitterLink::SendAlways);
        QVERIFY(link.search().ports().isEmpty());
    }

    // Bytes collect into one chunk until the line stays quiet for QuietMs. Two back-to-back
    // receives therefore join into "$FREQ=098.500\r". After "$UV=", a pause of five quiet periods
    // splits the reply into chunks 2 and 3.
    void chunksEndAfterTenQuietMilliseconds()
    {
        FakePort* device = new FakePort;
        // LinkPort gets the device with name "t" and tag 0; the test keeps only a raw pointer to
        // it.
        LinkPort port(device, "t", 0);
        QSignalSpy chunks(&port, &LinkPort::chunkReceived);
        device->receive("$FREQ=0");
        device->receive("98.500\r");
        QTRY_COMPARE(chunks.size(), 1);
        QCOMPARE(chunks.first().first().toByteArray(), QByteArray("$FREQ=098.500\r"));
        device->receive("$UV=");
        QTest::qWait(LinkPort::QuietMs * 5);
        device->receive("123412\r\n");
        QTRY_COMPARE(chunks.size(), 3);
        QCOMPARE(chunks.at(1).first().toByteArray(), QByteArray("$UV="));
    }

    // A burst longer than 4096 bytes is cut there: 6000 bytes give chunks of 4096 and 1904.
    void longBurstCutAt4096()
    {
        FakePort* device = new FakePort;
        LinkPort port(device, "t", 0);
        QSignalSpy chunks(&port, &LinkPort::chunkReceived);
        device->receive(QByteArray(6000, 'x'));
        QTRY_COMPARE(chunks.size(), 2);
        QCOMPARE(chunks.at(0).first().toByteArray().size(), 4096);
        QCOMPARE(chunks.at(1).first().toByteArray().size(), 6000 - 4096);
    }

    // write returns true when bytes go out. An empty array returns false and adds nothing to
    // written().
    void closedPortDropsWrites()
    {
        FakePort* device = new FakePort;
        LinkPort port(device, "t", 0);
        QVERIFY(port.write("$MESS=?\r"));
        QVERIFY(!port.write(QByteArray()));
        QCOMPARE(device->written(), QByteArray("$MESS=?\r"));
        // Closing ends the port's thread, which deletes the device: a later write must not reach it.
        port.close();
        QVERIFY(!port.write("$MESS=?\r"));
    }

    // The connected port's device goes away: the link is not connected from that moment, forgets what the
    // transmitter reported, drops what would be sent and says so, and opens the stored port again every 2 s
    // until a handshake answers.
    void aLostPortIsOpenedAgainUntilItAnswers()
    {
        // The stored COM entry is the port that the reopen loop opens again later.
        WriteSetting({}, "Device", "COM", "ttyUSB0");
        TransmitterLink link;
        useFakePorts(link);
        link.search().startLink();
        link.dispatchChunk(link.search().ports()[0], "$CONNECT\r\n");
        // "$FREQ=098.500" is kept as 985000, which the test checks before the loss clears it to 0.
        link.dispatchChunk(nullptr, "$HW=RFPA-T50V2.1.0  101501\r\n$FREQ=098.500\r\n");
        QCOMPARE(link.status().Frequency, 985000);
        QSignalSpy lost(&link, &TransmitterLink::connectionLost);
        QSignalSpy sent(&link, &TransmitterLink::commandSent);
        QSignalSpy dropped(&link, &TransmitterLink::commandDropped);

        // The fake device signals that its read channel finished; the link treats this as the port
        // going away and reports its name.
        emit m_ports["ttyUSB0"]->readChannelFinished();
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(lost[0][0].toString(), QString("ttyUSB0"));
        QVERIFY(!link.search().isConnected());
        QCOMPARE(link.status().Frequency, 0);
        QVERIFY(link.status().MachineName.isEmpty());
        // While lost, a SendAlways command emits commandDropped and never commandSent.
        link.SaveComSet("$ON", TransmitterLink::SendAlways);
        QCOMPARE(sent.size(), 0);
        QCOMPARE(dropped.size(), 1);

        // Cleared so that only reopen attempts are counted. The timeout allows one kReopenMs
        // period plus a margin.
        m_opened.clear();
        QTRY_COMPARE_WITH_TIMEOUT(m_opened, QStringList { "ttyUSB0@9600" }, PortSearch::kReopenMs + 1000);
        QCOMPARE(m_ports["ttyUSB0"]->takeFrames(), QList<QByteArray> { "$CONNECT" });
        link.dispatchChunk(link.search().ports()[0], "$CONNECT\r\n");
        QVERIFY(link.search().isConnected());
        // Waiting beyond another reopen period proves that a connected link stops reopening.
        QTest::qWait(PortSearch::kReopenMs + 200);
        QCOMPARE(m_opened.size(), 1); // answered: not opened again
    }

    // readData handles the chunk and then waits while still processing events, for at least 118 ms
    // as measured. The "$UV" reply arriving at 40 ms is handled inside that wait. Each handled
    // reply sends the next query: "$FREQ" leads to "$UV=?" and "$UV" to "$VOL=?".
    void readDataWaitsAndHandlesNestedChunks()
    {
        TransmitterLink link;
        useFakePorts(link);
        link.search().initCOM({ "ttyS0" });
        link.dispatchChunk(link.search().ports()[0], "$CONNECT\r\n");
        link.dispatchChunk(nullptr, "$ZONE=0\r\n");
        link.dispatchChunk(nullptr, "$PS0=X-------\r\n");
        FakePort* port = m_ports["ttyS0"];
        port->takeFrames();
        QElapsedTimer timer;
        timer.start();
        // The reply to the first chunk's query arrives while readData waits: handled inside that wait.
        QTimer::singleShot(40, [port] { port->receive("$UV=123412\r\n"); });
        link.readData(link.search().ports()[0], "$FREQ=098.500\r");
        // 20 ms + 100 ms, each measured in whole milliseconds: up to 2 ms are lost to truncation.
        QVERIFY2(timer.elapsed() >= 118, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(link.status().Frequency, 985000);
        QTRY_COMPARE(link.status().LevelLeft, 12);
        QCOMPARE(port->takeFrames(), (QList<QByteArray> { "$UV=?", "$VOL=?" }));

        // A pending shutdown makes readData return without its wait. It is cleared here so later
        // calls wait again.
        requestShutdown(); // closing: no wait
        timer.restart();
        link.readData(link.search().ports()[0], "$VOL=55\r\n");
        QVERIFY(timer.elapsed() < 100);
        clearShutdownRequest();
    }

    // The noise timer feeds a chunk every 30 ms for 30 ticks, about 0.9 s. readData must still
    // return within 500 ms.
    void chunksArrivingDuringTheWaitDoNotNestFurtherWaits()
    {
        TransmitterLink link;
        useFakePorts(link);
        link.search().initCOM({ "ttyS0" });
        FakePort* port = m_ports["ttyS0"];
        // A line that keeps sending: a chunk every 30 ms for 0.9 s, each arriving inside a wait.
        int sent = 0;
        QTimer noise;
        noise.setInterval(30);
        connect(&noise, &QTimer::timeout, this, [&] {
            port->receive("~noise~");
            if (++sent == 30)
                noise.stop();
        });
        noise.start();
        QElapsedTimer timer;
        timer.start();
        link.readData(link.search().ports()[0], "~first~");
        // Only the outer call waits; nested waits would hold it until the noise ends.
        QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
        // Waits until all 30 chunks have been sent, so the timer has stopped before the link and
        // port go out of scope.
        QTRY_COMPARE(sent, 30);
    }

    // step returns true only on ticks 31, 62 and 93, and each of those polls writes "$MESS=?".
    void pollOnEvery31stTick()
    {
        TransmitterLink link;
        useFakePorts(link);
        link.search().initCOM({ "ttyS0" });
        link.dispatchChunk(link.search().ports()[0], "$CONNECT\r\n");
        FakePort* port = m_ports["ttyS0"];
        port->takeFrames();
        StatusPoll poll(link);
        int polls = 0;
        for (int tick = 1; tick <= 93; ++tick) {
            if (poll.step()) {
                ++polls;
                QCOMPARE(tick % 31, 0);
            }
        }
        QCOMPARE(polls, 3);
        QCOMPARE(port->takeFrames(), (QList<QByteArray> { "$MESS=?", "$MESS=?", "$MESS=?" }));

        // Busy: the panel is still refreshed, but nothing goes out.
        link.setCommandBusy(true);
        for (int tick = 1; tick <= 31; ++tick)
            poll.step();
        // After 31 busy ticks the counter is back at 0. It keeps cycling and skips only the write.
        QCOMPARE(poll.PollCounter, 0);
        QVERIFY(port->takeFrames().isEmpty());
    }

    // power divides by 10000 and keeps one decimal with at least three integer digits: 305000
    // gives "030.5", 1234500 (123.45) rounds to "123.5", and 12345000 gives "1234.5". frequency
    // keeps three decimals: 985000 gives "098.500". stereoMode and load are empty for unknown
    // codes. clock ends with a space.
    void panelTexts()
    {
        QCOMPARE(StatusTexts::power(305000), QString("030.5"));
        QCOMPARE(StatusTexts::power(0), QString("000.0"));
        QCOMPARE(StatusTexts::power(1234500), QString("123.5")); // half away from zero
        QCOMPARE(StatusTexts::power(9999 * 1000), QString("999.9"));
        QCOMPARE(StatusTexts::power(12345 * 1000), QString("1234.5"));
        QCOMPARE(StatusTexts::frequency(985000), QString("098.500"));
        QCOMPARE(StatusTexts::frequency(1080000), QString("108.000"));
        QCOMPARE(StatusTexts::frequency(0), QString("000.000"));
        QCOMPARE(StatusTexts::temperature(0), QString("0℃"));
        QCOMPARE(StatusTexts::preEmphasis(75), QString("75Us"));
        QCOMPARE(StatusTexts::flag(1), QString("√"));
        QCOMPARE(StatusTexts::flag(2), QString("x"));
        QCOMPARE(StatusTexts::stereoMode(2).value(), QString("L+L"));
        QVERIFY(!StatusTexts::stereoMode(4));
        QCOMPARE(StatusTexts::load(2).value(), QString("Overload"));
        QVERIFY(!StatusTexts::load(-1));
        QCOMPARE(StatusTexts::clock(QDateTime(QDate(2026, 3, 9), QTime(7, 5, 1)), {}), QString("2026-03-09 07:05:01 "));
    }
};

// Runs the tests on a core application without GUI; the moc include supplies meta-object code for
// the Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TestLink)
#include "test_link.moc"
