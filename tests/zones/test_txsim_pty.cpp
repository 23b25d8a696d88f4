// Against the transmitter simulator over a pseudo-terminal: what reaches the transmitter, byte for byte
// and with the waits between, and what its acknowledgements change.
#include "Globals.h"
#include "LangText.h"
#include "SchemeBox.h"
#include "Settings.h"
#include "TransmitterCommands.h"
#include "TransmitterLink.h"
#include "TransmitterPower.h"
#include "TransmitterSettings.h"
#include "TxSimProcess.h"
#include "ZoneModel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestTxSimPty : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void applySchemeTwo();
    void settingsCommands();
    void switchOffAndOn();
    void malformedCommandsAreCounted();

private:
    QTemporaryDir m_dir;
    TxSimProcess m_sim;
    QString m_pty;
    TransmitterLink* m_link = nullptr;
    TransmitterCommands* m_commands = nullptr;
    QStringList m_memo;
};

void TestTxSimPty::initTestCase()
{
    // The whole test case is skipped, not failed, when the simulator binary has not been built.
    if (!QFile::exists(TxSimProcess::program()))
        QSKIP("rfpa-txsim is not built");
    // The simulator starts once for all test functions. Its return value is the pseudo-terminal
    // path that init hands to each new link's port search.
    m_pty = m_sim.start({ "scheme=0", "id=0:CAMPUS00" });
    QVERIFY(!m_pty.isEmpty());
}

void TestTxSimPty::init()
{
    // Settings go to a temporary folder. Language flag 1 makes the acknowledgement texts come out
    // in the Chinese wording the assertions compare against.
    setExeDir(m_dir.path());
    setLanguageFlag(1);
    m_link = new TransmitterLink;
    // TransmitterCommands is built on a reference to the link, so cleanup must delete the commands
    // before the link.
    m_commands = new TransmitterCommands(*m_link);
    m_memo.clear();
    // This is connected before the port search, so m_memo also collects acknowledgements from the
    // handshake; it was just cleared.
    connect(m_link, &TransmitterLink::acknowledgementReported, this, [this](const QString& text) { m_memo += text; });
    m_link->search().initCOM({ m_pty });
    // The search has one candidate port, the simulator's, and is given up to 5 s to connect.
    QTRY_VERIFY_WITH_TIMEOUT(m_link->search().isConnected(), 5000);
    // Let the exchange that the handshake sets off die down.
    QTest::qWait(600);
    // This empties the simulator's received log, so each test's waitForCommands sees only the
    // commands that test caused.
    m_sim.takeReceived();
}

void TestTxSimPty::cleanup()
{
    delete m_commands;
    delete m_link;
    // The console sent nothing that a transmitter would refuse.
    QVERIFY2(m_sim.errorCount() == 0, qPrintable(m_sim.malformed().join(" | ")));
}

void TestTxSimPty::applySchemeTwo()
{
    ZoneModel zones;
    // All 128 zones are on at level 1, then zone 5 is switched off. The zone string sent is
    // therefore "11111", "0" and 122 × "1".
    zones.LoadZoneStateString(QString(128, u'1'));
    zones.ToggleZone(5);
    QComboBox box;
    SchemeBox schemes(&box, zones, *m_link, *m_commands);
    schemes.LoadSchemeList();
    // The name given to item 2 here is what later arrives in "$PS2=CAMPUS01".
    box.setItemText(2, "2-CAMPUS01");
    box.setCurrentIndex(2);
    schemes.BtnFAClick();

    // This waits for three commands matching the prefixes and collects them with their arrival
    // times.
    const QList<TxSimProcess::Received> sent = m_sim.waitForCommands({ "$ZONE=", "$PAR", "$PS" }, 3);
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent[0].command, "$ZONE=2");
    QCOMPARE(sent[1].command, "$PAR2=11111" + QString("0") + QString(122, u'1'));
    QCOMPARE(sent[2].command, "$PS2=CAMPUS01");
    // The waits hold at least their length; a reply handled during one may stretch it.
    const qint64 first = sent[0].at.msecsTo(sent[1].at);
    const qint64 second = sent[1].at.msecsTo(sent[2].at);
    // The lower bounds of 190 and 90 ms leave a little room for timer jitter. The upper bounds
    // allow for a reply handled inside a wait.
    QVERIFY2(first >= 190 && first < 450, qPrintable(QString::number(first)));
    QVERIFY2(second >= 90 && second < 350, qPrintable(QString::number(second)));

    // "#PAR" resets the active scheme before "#PS" comes: the box stays, both messages show.
    QTRY_VERIFY_WITH_TIMEOUT(m_memo.contains("更名成功！"), 5000);
    QVERIFY(m_memo.contains("应用方案成功！"));
    // The item text must survive the scheme reset that the earlier acknowledgement causes.
    QCOMPARE(box.itemText(2), "2-CAMPUS01");
}

void TestTxSimPty::settingsCommands()
{
    TransmitterSettings settings(*m_commands);
    settings.bindLink(*m_link);
    m_link->dispatchChunk(nullptr, "$HW=RFPA-T50V2.1.0  101501\r\n"); // ranges, as the hardware reply gives
    // This drops anything the injected reply made the console send, so the next wait sees only the
    // frequency command.
    m_sim.takeReceived();

    settings.EditPL->setValue(100.05);
    QTest::mouseClick(settings.BtnSaveCom, Qt::LeftButton);
    // 100.05 goes out with three decimals.
    QCOMPARE(m_sim.waitForCommands({ "$FREQ=" }, 1).value(0).command, "$FREQ=100.050");
    QTRY_VERIFY_WITH_TIMEOUT(m_memo.contains("频率设置成功！"), 5000);

    settings.EditGl->setValue(5.5);
    QTest::mouseClick(settings.BtnSave2, Qt::LeftButton);
    // 5.5 goes out as tenths padded to three digits, 55 → "055".
    QCOMPARE(m_sim.waitForCommands({ "$POWER=" }, 1).value(0).command, "$POWER=055");
    QTRY_VERIFY_WITH_TIMEOUT(m_memo.contains("功率设置成功！"), 5000);

    // Emitting activated stands for a user choosing index 3, without opening the popup. The index
    // is sent unchanged.
    emit settings.CobSound->activated(3);
    QCOMPARE(m_sim.waitForCommands({ "$MODE=" }, 1).value(0).command, "$MODE=3");
    QTRY_VERIFY_WITH_TIMEOUT(m_memo.contains("立体声设置成功！"), 5000);

    emit settings.CobUs->activated(2);
    QCOMPARE(m_sim.waitForCommands({ "$PR=" }, 1).value(0).command, "$PR=2");
    // No acknowledgement text is checked for "$PR". The link must still not be left busy.
    QVERIFY(!m_link->commandBusy());
}

void TestTxSimPty::switchOffAndOn()
{
    // The spy records each transmittingChanged emission. The last one carries the new state.
    QSignalSpy switched(m_link, &TransmitterLink::transmittingChanged);
    TransmitterPower power(*m_link);
    power.request(false, TransmitterPower::By::Operator);
    // Switching off sends "$OFF" twice, at least 190 ms apart.
    const QList<TxSimProcess::Received> off = m_sim.waitForCommands({ "$OFF" }, 2);
    QCOMPARE(off.size(), 2);
    QVERIFY(off[0].at.msecsTo(off[1].at) >= 190);
    QTRY_VERIFY_WITH_TIMEOUT(!switched.isEmpty(), 5000);
    QCOMPARE(switched.constLast()[0].toBool(), false);
    QVERIFY(m_memo.contains("正在关闭发射机8秒后可正常开机！"));

    // Emissions from the switch-off are cleared, so the check below sees only the switch-on.
    switched.clear();
    power.request(true, TransmitterPower::By::Operator);
    const QList<TxSimProcess::Received> on = m_sim.waitForCommands({ "$ON" }, 2);
    QCOMPARE(on.size(), 2);
    QVERIFY(on[0].at.msecsTo(on[1].at) < 100); // back to back
    QTRY_VERIFY_WITH_TIMEOUT(!switched.isEmpty(), 5000);
    QCOMPARE(switched.constLast()[0].toBool(), true);
    QVERIFY(m_memo.contains("发射机正在启动请稍后！"));
}

// What a transmitter would refuse is not acknowledged, and counted: on request and at exit.
void TestTxSimPty::malformedCommandsAreCounted()
{
    // A separate simulator is started with no options. Its refusals are expected, and they must
    // not reach m_sim, whose error count cleanup requires to be zero.
    TxSimProcess strict;
    const QString pty = strict.start({});
    QVERIFY(!pty.isEmpty());
    // This is a local link rather than m_link, because it has to talk to the strict simulator.
    TransmitterLink link;
    link.search().initCOM({ pty });
    QTRY_VERIFY_WITH_TIMEOUT(link.search().isConnected(), 5000);
    QStringList memo;
    connect(&link, &TransmitterLink::acknowledgementReported, this, [&memo](const QString& text) { memo += text; });
    // This command has two power digits instead of three. The next one has a 3-byte ID where 8 are
    // required.
    link.SendCommand("$POWER=25");
    link.SendCommand("$PS1=ABC");
    QTRY_COMPARE_WITH_TIMEOUT(strict.errorCount(), 2, 5000);
    // A wrong acknowledgement gets 200 ms to show up before the test asserts that none came.
    QTest::qWait(200);
    QVERIFY(!memo.contains("功率设置成功！"));
    QCOMPARE(strict.malformed(),
        QStringList({ "power is not three digits: $POWER=25", "ID is not 8 bytes after a scheme digit: $PS1=ABC" }));
    // stop returns the simulator's exit report, which includes the error count.
    QVERIFY(strict.stop().contains("errors=2\n"));
}

QTEST_MAIN(TestTxSimPty)
#include "test_txsim_pty.moc"
