// The one owner of the transmitter's on and off: the operator's and the schedule's sequences byte-exact
// with their waits and flags, requests that arrive while a sequence runs waiting behind it and never
// interleaving, the schedule's restart 8 s after "$OFF", and the schedule's switch that could not be
// written sent once the link answers again.
#include "../link/FakePort.h"
#include "Delay.h"
#include "Globals.h"
#include "LangText.h"
#include "LinkPort.h"
#include "LinkRecorder.h"
#include "TransmitterPower.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestTransmitterPower : public QObject
{
    Q_OBJECT

    struct Sent
    {
        QByteArray command;
        quint32 tick;
        bool busy;
        bool switching;
    };

    QTemporaryDir m_dir;
    QList<quint32> m_restartWaits;
    std::unique_ptr<TransmitterLink> m_link;
    std::unique_ptr<TransmitterPower> m_power;
    QList<Sent> m_sent;

    QList<QByteArray> commands() const
    {
        QList<QByteArray> list;
        for (const Sent& s : m_sent)
            list << s.command;
        return list;
    }
    // Until no sequence runs or waits.
    void settle() { QTRY_VERIFY(!m_power->isSwitching()); }
    // As a device that went away says so. It is not there to be opened again until the test attaches another.
    void loseThePort()
    {
        m_link->search().setPortOpener([](const QString&, qint32, QString*) -> QIODevice* { return nullptr; });
        LinkPort* port = m_link->search().ports().constFirst();
        emit m_recorder->readChannelFinished();
        QTRY_VERIFY(!m_link->search().isConnected());
        QVERIFY(!port->isOpen());
    }
    RecordingPort* m_recorder = nullptr;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        setLanguageFlag(1);
        clearShutdownRequest();
        m_link = std::make_unique<TransmitterLink>();
        m_recorder = attachRecorder(*m_link);
        m_power = std::make_unique<TransmitterPower>(*m_link);
        // The transmitter's restart time passes at once.
        m_restartWaits.clear();
        m_power->setRestartWait([this](quint32 ms) { m_restartWaits << ms; });
        m_sent.clear();
        connect(m_link.get(), &TransmitterLink::commandSent, this, [this](const QString& command) {
            m_sent += Sent { command.toLatin1(), Clock::instance().tickCount(), m_link->commandBusy(),
                m_link->scheduleSwitching() };
        });
    }
    void cleanup()
    {
        m_power.reset();
        m_link.reset();
        Clock::setInstance(nullptr);
        clearShutdownRequest();
    }

    // The operator's "$ON" twice back to back after a 200 ms pause that handles nothing, sent even while not
    // connected; "$OFF" twice 200 ms apart. The busy flag is held through each; the requester's call returns
    // before anything goes out.
    void theOperatorsSequences()
    {
        const quint32 before = Clock::instance().tickCount();
        m_power->request(true, TransmitterPower::By::Operator);
        QVERIFY(m_sent.isEmpty());
        settle();
        QCOMPARE(commands(), QList<QByteArray>({ "$ON", "$ON" }));
        QVERIFY(m_sent[0].tick - before >= 200);
        QVERIFY(m_sent[1].tick - m_sent[0].tick < 20); // back to back
        QVERIFY(m_sent[0].busy && m_sent[1].busy && !m_sent[0].switching);
        QVERIFY(!m_link->commandBusy());

        m_sent.clear();
        m_power->request(false, TransmitterPower::By::Operator);
        settle();
        QCOMPARE(commands(), QList<QByteArray>({ "$OFF", "$OFF" }));
        QVERIFY(m_sent[1].tick - m_sent[0].tick >= 200);
        QVERIFY(m_sent[0].busy && m_sent[1].busy);
        QVERIFY(!m_link->commandBusy());

        // Not connected: the switch-off sends nothing; the switch-on goes to the port all the same.
        m_recorder = attachRecorder(*m_link, false);
        m_sent.clear();
        m_power->request(false, TransmitterPower::By::Operator);
        settle();
        QVERIFY(m_sent.isEmpty());
        m_power->request(true, TransmitterPower::By::Operator);
        settle();
        QCOMPARE(commands(), QList<QByteArray>({ "$ON", "$ON" }));
    }

    // The schedule's: each command twice 200 ms apart with its acknowledgements kept from the operator,
    // the busy flag held through.
    void theSchedulesSequences()
    {
        QList<bool> written;
        m_power->request(true, TransmitterPower::By::Schedule, [&written](bool w) { written << w; });
        settle();
        m_power->request(false, TransmitterPower::By::Schedule, [&written](bool w) { written << w; });
        settle();
        QCOMPARE(commands(), QList<QByteArray>({ "$ON", "$ON", "$OFF", "$OFF" }));
        for (const Sent& s : m_sent)
            QVERIFY(s.busy && s.switching);
        QVERIFY(m_sent[1].tick - m_sent[0].tick >= 200);
        QVERIFY(m_sent[3].tick - m_sent[2].tick >= 200);
        QVERIFY(!m_link->commandBusy());
        QVERIFY(!m_link->scheduleSwitching());
        QCOMPARE(written, QList<bool>({ true, true }));
    }

    // The operator switches off a moment before the schedule's switch-on: the schedule's request waits
    // behind the running sequence, and goes out 8 s after the last "$OFF", when the transmitter can start
    // again. A later request takes the place of one still waiting.
    void requestsWaitBehindTheRunningSequence()
    {
        QList<bool> written;
        bool asked = false;
        connect(m_link.get(), &TransmitterLink::commandSent, this, [&](const QString& command) {
            if (command != "$OFF" || std::exchange(asked, true))
                return;
            m_power->request(false, TransmitterPower::By::Schedule, [&written](bool w) { written << w; });
            m_power->request(true, TransmitterPower::By::Schedule, [&written](bool w) { written << w; });
        });
        m_power->request(false, TransmitterPower::By::Operator);
        settle();
        QCOMPARE(commands(), QList<QByteArray>({ "$OFF", "$OFF", "$ON", "$ON" }));
        QCOMPARE(m_restartWaits.size(), 1);
        QVERIFY2(m_restartWaits[0] + (m_sent[2].tick - m_sent[1].tick) >= TransmitterPower::kRestartAfterOffMs,
            qPrintable(QString::number(m_restartWaits[0])));
        QCOMPARE(written, QList<bool>({ false, true }));
        QVERIFY(!m_link->commandBusy());
    }

    // The port goes away before the schedule's switch-on: nothing is written or claimed as sent, and once a
    // port answers again the switch-on goes out there. One the operator overrode meanwhile is not.
    void aSwitchThatWasNotWrittenGoesOutWhenTheLinkAnswersAgain()
    {
        QSignalSpy dropped(m_link.get(), &TransmitterLink::commandDropped);
        QList<bool> written;
        loseThePort();
        m_power->request(true, TransmitterPower::By::Schedule, [&written](bool w) { written << w; });
        settle();
        QVERIFY(m_sent.isEmpty());
        QVERIFY(written.isEmpty());
        QTest::qWait(50);
        m_recorder = attachRecorder(*m_link);
        QTRY_COMPARE(commands(), QList<QByteArray>({ "$ON", "$ON" }));
        QCOMPARE(written, QList<bool> { true });
        settle();

        m_sent.clear();
        loseThePort();
        m_power->request(false, TransmitterPower::By::Schedule);
        settle();
        m_recorder = attachRecorder(*m_link, false);
        m_power->request(true, TransmitterPower::By::Operator); // sent regardless of the handshake
        settle();
        QCOMPARE(commands(), QList<QByteArray>({ "$ON", "$ON" }));
        m_link->dispatchChunk(m_link->search().ports().constFirst(), "$CONNECT\r\n");
        QTest::qWait(50);
        settle();
        QCOMPARE(commands(), QList<QByteArray>({ "$ON", "$ON" }));
    }

    void nothingIsSentOnceTheWindowCloses()
    {
        requestShutdown();
        m_power->request(true, TransmitterPower::By::Schedule);
        settle();
        QVERIFY(m_sent.isEmpty());
    }

    // The window sleeps 200 ms before the operator's "$ON" and handles nothing meanwhile; the port's own
    // thread still cuts what arrives then by the quiet on the line: a reply that comes in pieces stays one
    // chunk, and the next one, 100 ms later, is not glued to it.
    void replyDuringThePauseBeforeOnStaysOneChunk()
    {
        SteppingClock clock;
        Clock::setInstance(&clock);
        TransmitterLink link;
        FakePort* port = nullptr;
        link.search().setPortOpener(
            [&port](const QString&, qint32, QString*) -> QIODevice* { return port = new FakePort; });
        link.search().initCOM({ "tx" });
        link.dispatchChunk(link.search().ports()[0], "$CONNECT\r\n");
        port->takeFrames();
        TransmitterPower power(link);
        QSignalSpy chunks(link.search().ports()[0], &LinkPort::chunkReceived);
        QList<quint32> sleeps;
        QByteArray writtenBeforeTheEndOfThePause = "<no pause>";
        clock.duringSleep = [&](quint32 ms) {
            sleeps += ms;
            if (ms != 200)
                return;
            port->receive("$FREQ=0");
            port->receive("98.500\r\n");
            QThread::msleep(100);
            port->receive("$UV=556411\r\n");
            QThread::msleep(100);
            writtenBeforeTheEndOfThePause = port->written();
        };
        power.request(true, TransmitterPower::By::Operator);
        QTRY_COMPARE(sleeps, QList<quint32> { 200 });
        QCOMPARE(writtenBeforeTheEndOfThePause, QByteArray());
        QCOMPARE(port->takeFrames(), QList<QByteArray>({ "$ON", "$ON" }));
        QTRY_COMPARE(chunks.size(), 2);
        QCOMPARE(chunks[0][0].toByteArray(), QByteArray("$FREQ=098.500\r\n"));
        QCOMPARE(chunks[1][0].toByteArray(), QByteArray("$UV=556411\r\n"));
        QTRY_COMPARE(link.status().LevelLeft, 55);
        QCOMPARE(link.status().Frequency, 985000);
        Clock::setInstance(nullptr);
    }
};

QTEST_MAIN(TestTransmitterPower)
#include "test_transmitterpower.moc"
