// End to end over a real pseudo-terminal against rfpa-txsim: handshake, stored port, the periodic poll
// and the whole query chain, the acknowledgements, and the faults the simulator can inject.
#include "../TxSimLine.h"
#include "Delay.h"
#include "Globals.h"
#include "LangText.h"
#include "LinkPort.h"
#include "Settings.h"
#include "StatusPoll.h"
#include "TransmitterLink.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Starts one simulator process for all slots. Its first output line is the path of its
// pseudo-terminal. It logs each received command to sim.log, which received() and count() read
// back.
class TestLinkTxsim : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The simulator process; its stdin takes control lines from tellSimulator.
    QProcess m_sim;
    QString m_device;

    // One "recv" line of the log: its time with milliseconds and the command text.
    struct Received
    {
        QDateTime at;
        QString command;
    };

    // Commands the simulator logged as received, oldest first.
    QList<Received> received() const
    {
        // The whole log is read on every call, and a missing log gives an empty list. Only lines
        // with exactly three tab-separated fields and "recv" in the middle count.
        QFile log(m_dir.filePath("sim.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QList<Received> result;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() == 3 && parts[1] == "recv") {
                result.append({ QDateTime::fromString(QString::fromUtf8(parts[0]), "yyyy-MM-dd hh:mm:ss.zzz"),
                    QString::fromUtf8(parts[2]) });
            }
        }
        return result;
    }
    // Counts exact matches only, so "$PS3=?" does not count as "$PS0=?".
    int count(const QString& command) const
    {
        int n = 0;
        for (const Received& r : received())
            n += r.command == command;
        return n;
    }
    // One newline-terminated control line per call, written to the simulator's stdin.
    void tellSimulator(const QByteArray& line) { m_sim.write(line + '\n'); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.setArguments(
            QStringList { "--quit-at-eof", "--log=" + m_dir.filePath("sim.log"), "--model=TX-DEMO1", "--max-power=80" }
            + txsimLineSettings());
        m_sim.start();
        QVERIFY2(m_sim.waitForStarted(5000), qPrintable(m_sim.errorString()));
        // Waits until the simulator has printed a whole line, the device path, which must be
        // absolute.
        QTRY_VERIFY(m_sim.canReadLine());
        m_device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
        QVERIFY(m_device.startsWith('/'));
    }

    void cleanupTestCase()
    {
        // kill then waitForFinished, so the process has ended before the QProcess is destroyed.
        m_sim.kill();
        m_sim.waitForFinished();
    }

    void connectsPollsAndFollowsTheChain()
    {
        WriteSetting({}, "Device", "COM", m_device);
        setLanguageFlag(1);
        TransmitterLink link;
        StatusPoll poll(link);
        QStringList playMemo;
        connect(&link, &TransmitterLink::acknowledgementReported, [&](const QString& t) { playMemo << t; });
        QSignalSpy switched(&link, &TransmitterLink::transmittingChanged);

        // Only the stored device is opened. The handshake must succeed within 5 s, after which COM
        // is unchanged and the baud has defaulted to 9600.
        link.search().startLink();
        QCOMPARE(link.search().ports().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(link.search().isConnected(), 5000);
        QCOMPARE(ReadSetting({}, "Device", "COM", ""), m_device);
        QCOMPARE(ReadSetting({}, "Device", "BOUNDRATE", ""), QString("9600"));

        // The main timer: stopped while a tick runs, started again at its end.
        QTimer timer;
        // A single-shot timer restarted at the end of each tick, so ticks never overlap and a slow
        // tick delays the next one.
        timer.setInterval(30);
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, [&] {
            poll.step();
            timer.start();
        });
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(count("$MESS=?") >= 3 && count("$MODE=?") >= 1, 8000);

        QList<QDateTime> polls;
        QStringList chain;
        // Splits the log into poll times and the first occurrence of each other command, ignoring
        // handshakes.
        for (const Received& r : received()) {
            if (r.command == "$MESS=?")
                polls << r.at;
            else if (!r.command.startsWith("$CONNECT") && !chain.contains(r.command))
                chain << r.command;
        }
        // A poll every 31st tick at 30 ms is about 31 × 30 = 930 ms plus tick time, hence the
        // 850–1500 ms bounds.
        for (int i = 1; i < polls.size(); ++i) {
            const qint64 gap = polls[i - 1].msecsTo(polls[i]);
            qInfo("poll interval %lld ms", gap);
            QVERIFY2(gap >= 850 && gap <= 1500, qPrintable(QString::number(gap)));
        }
        // First cycle: status, hardware, scheme and its ID; second: frequency down to mode.
        qInfo("%s", qPrintable(chain.join(" ")));
        QCOMPARE(
            chain, (QStringList { "$HW=?", "$ZONE=?", "$PS0=?", "$FREQ=?", "$UV=?", "$VOL=?", "$PR=?", "$MODE=?" }));
        const TTransmitterStatus& st = link.status();
        QCOMPARE(st.MachineName, QString("TX-DEMO1"));
        QCOMPARE(st.VersionCode, QString("100801"));
        QCOMPARE(st.MaxPower, 80);
        QVERIFY(st.ZoneCapable);
        QCOMPARE(st.ActiveScheme, 0);
        QCOMPARE(st.IdName, QString("SCHEME-0"));
        QCOMPARE(st.Frequency, 985000);
        QCOMPARE(st.PreEmphasis, 75);
        QCOMPARE(st.TxVolume, 80);
        QCOMPARE(st.PllState, 1);
        QCOMPARE(st.AlarmText, QString("设备工作正常"));

        // Acknowledgements and their texts.
        playMemo.clear();
        // Each setting is checked by its acknowledgement text. "$OFF" switches transmittingChanged
        // to false and "$ON" switches it back to true.
        link.SaveComSet("$MODE=1", TransmitterLink::SendAndRelease);
        QTRY_VERIFY(playMemo.contains("立体声设置成功！"));
        link.setCommandBusy(true);
        link.SaveComSet("$FREQ=099.100", TransmitterLink::SendAndHold);
        link.setCommandBusy(false);
        QTRY_VERIFY(playMemo.contains("频率设置成功！"));
        link.setCommandBusy(true);
        link.SaveComSet("$POWER=200", TransmitterLink::SendAndHold);
        link.setCommandBusy(false);
        QTRY_VERIFY(playMemo.contains("功率设置成功！"));
        link.SaveComSet("$OFF", TransmitterLink::SendAndRelease);
        QTRY_VERIFY(playMemo.contains("正在关闭发射机8秒后可正常开机！"));
        QCOMPARE(switched.last().first().toBool(), false);
        link.setCommandBusy(true);
        link.SaveComSet("$ON", TransmitterLink::SendAlways);
        link.SaveComSet("$ON", TransmitterLink::SendAlways);
        link.setCommandBusy(false);
        QTRY_VERIFY(playMemo.contains("发射机正在启动请稍后！"));
        QCOMPARE(switched.last().first().toBool(), true);

        // Applying a scheme: "#PAR" forgets the scheme, so the link asks for it and its ID again.
        const int zoneQueries = count("$ZONE=?");
        // The scheme commands are sent while busy so the poll adds nothing between them. The Delay
        // calls give the simulator time to answer.
        link.setCommandBusy(true);
        link.SendCommand("$ZONE=3");
        Delay(200);
        link.SendCommand("$PAR3=" + QString(128, '1'));
        Delay(100);
        link.setCommandBusy(false);
        QTRY_VERIFY(playMemo.contains("应用方案成功！"));
        QTRY_COMPARE(link.status().ActiveScheme, 3);
        // More "$ZONE=?" queries than before show that the link asked for the scheme again.
        QVERIFY(count("$ZONE=?") > zoneQueries);
        QTRY_VERIFY(count("$PS3=?") >= 1);
        QTRY_COMPARE(link.status().IdName, QString("SCHEME-3"));

        // Faults: replies in two pieces, then garbage bursts larger than a chunk. Polling goes on.
        tellSimulator("split=1");
        // One more poll reaching the simulator after the split replies shows that polling
        // continued.
        const int before = count("$MESS=?");
        QTRY_VERIFY_WITH_TIMEOUT(count("$MESS=?") >= before + 1, 3000);
        tellSimulator("split=0");
        // Garbage bursts of 6000 bytes exceed one 4096-byte chunk.
        tellSimulator("garbage-bytes=6000");
        tellSimulator("garbage=150");
        QTest::qWait(1200);
        tellSimulator("garbage=0");
        const int afterGarbage = count("$MESS=?");
        QTRY_VERIFY_WITH_TIMEOUT(count("$MESS=?") >= afterGarbage + 1, 3000);
        // The stored COM is unchanged, so the garbage did not make the link give up its port.
        QCOMPARE(ReadSetting({}, "Device", "COM", ""), m_device);

        // The console sent nothing that a transmitter would refuse.
        QVERIFY2(txsimMalformed(m_dir.filePath("sim.log")).isEmpty(),
            qPrintable(txsimMalformed(m_dir.filePath("sim.log")).join(" | ")));

        // The port disappears (the simulator ends): the port closes, the console goes on ticking.
        m_sim.kill();
        // After the pseudo-terminal ends, its port must close within 3 s. A second of ticks and a
        // direct SendCommand follow, and COM still holds the device.
        m_sim.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!link.search().ports()[0]->isOpen(), 3000);
        QTest::qWait(1100);
        link.SendCommand("$MESS=?");
        QCOMPARE(ReadSetting({}, "Device", "COM", ""), m_device);
        timer.stop();
    }
};

// Same GUI-less test main as test_link.cpp, with the moc include for this file's class.
QTEST_GUILESS_MAIN(TestLinkTxsim)
#include "test_link_txsim.moc"
