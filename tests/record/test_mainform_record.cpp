// The record in the main window against rfpa-txsim: telemetry rows from the status poll, and events for
// alarms switched on and off in the simulator, the link lost and found, and the console's start and close.
#include "Globals.h"
#include "HistoryReader.h"
#include "HistoryStore.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "PlaybackControl.h"
#include "RecordWindow.h"
#include "Settings.h"
#include "TransmitterLink.h"

#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TestMainFormRecord : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_sim;

    QStringList events(MainForm& form)
    {
        form.m_history->flush();
        HistoryReader db(m_dir.filePath("History.db"));
        return db.events();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        setMessageBoxHandler([](MessageKind, const QString&) { return true; });
        setLanguageFlag(1);
        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.setArguments({ "--quit-at-eof", "--configure=" + settingsFilePath() });
        m_sim.start();
        QVERIFY(m_sim.waitForStarted(5000));
        QTRY_VERIFY(m_sim.canReadLine());
    }

    void cleanupTestCase()
    {
        m_sim.kill();
        m_sim.waitForFinished();
    }

    void recordsWhatTheTransmitterDid()
    {
        ConsoleComposition console;
        MainForm& form = console.window();
        QTRY_COMPARE_WITH_TIMEOUT(MainForm::imageIndex(form.BtnConnection), 0, 5000);
        console.Timer_StatTimer(); // the first tick starts the main timer
        const QString answering = "link: 发射机应答";
        QTRY_VERIFY_WITH_TIMEOUT(events(form).contains(answering), 5000);

        m_sim.write("high-swr=1\n");
        const QString swr = "alarm: 设备SWR高";
        QTRY_VERIFY_WITH_TIMEOUT(events(form).contains(swr), 5000);
        m_sim.write("high-swr=0\n");
        const QString cleared = "alarm: 报警解除：设备工作正常";
        QTRY_VERIFY_WITH_TIMEOUT(events(form).contains(cleared), 5000);
        m_sim.write("silent=1\n");
        const QString lost = "link: 发射机无应答（连续5次查询）";
        QTRY_VERIFY_WITH_TIMEOUT(events(form).contains(lost), 10000);
        m_sim.write("silent=0\n");
        QTRY_VERIFY_WITH_TIMEOUT(events(form).count(answering) == 2, 5000);
        // The toolbar's record button shows the same events.
        QCOMPARE(form.BtnRecord->accessibleName(), QString("记录"));
        QTest::mouseClick(form.BtnRecord, Qt::LeftButton);
        const auto* window = form.findChild<RecordWindow*>();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->eventTable()->rowCount(), 6);
        form.close();
        // The tick, the link and the player outlive the record: what they do after the close reaches no
        // store that the close freed, and nothing more is recorded.
        console.player().OpenStream(m_dir.filePath("after-close.mp3"));
        console.Timer_Stat->start(0);
        QTest::qWait(100);

        HistoryReader db(m_dir.filePath("History.db"));
        QCOMPARE(db.events(),
            (QStringList { "console: 控制台启动", answering, swr, cleared, lost, answering, "console: 控制台关闭" }));
        // The alarm is stamped with the reply that carried it, and that reply's row shows the SWR.
        const QVariantList alarmRow = db.row("SELECT t, reflected / forward, swr FROM telemetry WHERE alarm = 2"
                                             " ORDER BY t LIMIT 1");
        QCOMPARE(db.row("SELECT t FROM events WHERE kind = 'alarm' ORDER BY t LIMIT 1").value(0), alarmRow.value(0));
        const double gamma = std::sqrt(alarmRow.value(1).toDouble());
        QVERIFY(qAbs(alarmRow.value(2).toDouble() - (1 + gamma) / (1 - gamma)) < 1e-9);
        QVERIFY2(db.count("telemetry") >= 4, qPrintable(QString::number(db.count("telemetry"))));
        QCOMPARE(db.row("SELECT frequency FROM telemetry ORDER BY t DESC LIMIT 1").value(0).toDouble(), 98.5);
    }
};

QTEST_MAIN(TestMainFormRecord)
#include "test_mainform_record.moc"
