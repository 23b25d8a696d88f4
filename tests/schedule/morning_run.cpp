// A morning of plans in real time, a few minutes long, with the whole console running offscreen against
// rfpa-txsim on a pseudo-terminal: two plans back to back, a third 30 s after them that the operator
// deletes while it plays, the transmitter switched off after it, and a fourth whose switch-on falls while
// the port is pulled for 12 s. Every command must reach the transmitter in order, none malformed. Not part of
// the suite (it takes about four minutes): scripts/morning-run.sh builds and runs it, and prints the
// simulator's log of commands.
#include "../TxSimLine.h"
#include "AudioEngine.h"
#include "AudioFixtures.h"
#include "ConsoleComposition.h"
#include "Delay.h"
#include "Globals.h"
#include "GridFile.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "PlanGrid.h"
#include "PlanListFile.h"
#include "PlanTable.h"
#include "PlaybackControl.h"
#include "SchedulePage.h"
#include "ScheduleRuntime.h"
#include "Settings.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class MorningRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_sim;

    // The simulator's log, without the status poll and its query chain.
    QStringList commandLog() const
    {
        static const QStringList queries { "$MESS=?", "$HW=?", "$FREQ=?", "$UV=?", "$VOL=?", "$PR=?", "$MODE=?",
            "$ZONE=?", "$PS0=?" };
        QFile log(m_dir.filePath("sim.log"));
        QStringList lines;
        if (!log.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() < 3 || parts[1] == "sent")
                continue;
            if (parts[1] == "recv" && queries.contains(QString::fromUtf8(parts[2])))
                continue;
            lines << QString::fromUtf8(line);
        }
        return lines;
    }
    QStringList received() const
    {
        QStringList commands;
        for (const QString& line : commandLog()) {
            const QStringList parts = line.split('\t');
            if (parts[1] == "recv")
                commands << parts[2];
        }
        return commands;
    }

    void waitUntil(const QDateTime& moment)
    {
        QTest::qWait(int(qMax<qint64>(0, QDateTime::currentDateTime().msecsTo(moment))));
    }

    void writeList(const QString& listName, const QStringList& paths)
    {
        GridTable songs(6, int(paths.size()) + 1);
        for (int row = 1; row <= paths.size(); ++row) {
            songs.setCell(1, row, QString::number(row));
            songs.setCell(2, row, paths.at(row - 1));
            songs.setCell(3, row, QFileInfo(paths.at(row - 1)).baseName());
        }
        QVERIFY(GridFile::save(PlanListFile::path(listName), songs));
    }

private slots:
    void aMorningOfPlans()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        setLanguageFlag(1);
        setMessageBoxHandler([](MessageKind, const QString&) { return true; }); // the operator's OKs
        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.setArguments(QStringList { "--log=" + m_dir.filePath("sim.log"), "--link=" + m_dir.filePath("tty"),
                               "--configure=" + settingsFilePath() }
            + txsimLineSettings());
        m_sim.start();
        QVERIFY(m_sim.waitForStarted(5000));
        QTRY_VERIFY(m_sim.canReadLine());
        m_sim.readLine();
        QVERIFY(WriteSetting({}, "SONG", "Start", "1"));
        QVERIFY(QDir().mkpath(SystemInfomation.PlayListDir));

        const QDateTime launch = QDateTime::currentDateTime();
        const QDateTime t0 = launch.addSecs(25).addMSecs(-launch.time().msec());
        if (t0.addSecs(240).date() != launch.date())
            QSKIP("the morning would cross midnight");
        auto at = [&t0](int seconds) { return t0.addSecs(seconds); };
        auto hhmmss = [](const QDateTime& moment) { return moment.toString("HH:mm:ss"); };
        const QStringList tones { "bell", "assembly", "news1", "news2", "music" };
        const QList<int> seconds { 40, 40, 12, 40, 40 };
        for (int i = 0; i < tones.size(); ++i)
            QVERIFY(fixtures::writeToneWav(m_dir.filePath(tones[i] + ".wav"), 330 + 110 * i, seconds[i], 0.3));
        writeList("20240101000001", { m_dir.filePath("bell.wav") });
        writeList("20240101000002", { m_dir.filePath("assembly.wav") });
        writeList("20240101000003", { m_dir.filePath("news1.wav"), m_dir.filePath("news2.wav") });
        writeList("20240101000004", { m_dir.filePath("music.wav") });
        {
            PlanTable table;
            QVERIFY(table.addPlan({ "Bell", hhmmss(at(0)), hhmmss(at(20)), 0, 127, "20240101000001" }));
            QVERIFY(table.addPlan({ "Assembly", hhmmss(at(20)), hhmmss(at(40)), 0, 127, "20240101000002" }));
            QVERIFY(table.addPlan({ "News", hhmmss(at(70)), hhmmss(at(100)), 0, 127, "20240101000003" }));
            QVERIFY(table.addPlan({ "Music", hhmmss(at(170)), hhmmss(at(185)), 0, 127, "20240101000004" }));
        }

        ConsoleComposition console;
        MainForm& form = console.window();
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(console.Timer_Stat->isActive(), 10000);

        // The operator deletes the plan on air; its second song still follows its first.
        waitUntil(at(80));
        form.m_schedulePage->m_planGrid->setCurrentCell(3, PlanTable::ColDisplay);
        form.m_schedulePage->MenuItem2->trigger();
        QCOMPARE(console.planTable().rowCount(), 4);
        waitUntil(at(90));
        QCOMPARE(QFileInfo(console.engine()->StreamInfo().fileName).baseName(), QString("news2"));
        QVERIFY(console.m_scheduleRuntime->isPlanPlaying());

        // The adapter is pulled across the last plan's switch-on.
        waitUntil(at(150));
        m_sim.write("vanish=12\n");
        waitUntil(at(186 + 14));
        QVERIFY(!console.m_scheduleRuntime->isPlanPlaying());

        m_sim.readAll();
        m_sim.write("errors?\n");
        QTRY_VERIFY(m_sim.canReadLine());
        const QByteArray errors = m_sim.readLine().trimmed();
        const QStringList log = commandLog();
        qInfo().noquote() << "\nThe simulator's log (the status poll and its query chain left out):\n"
                          << log.join('\n') << "\n"
                          << errors;
        QCOMPARE(errors, QByteArray("errors=0"));
        QCOMPARE(received(),
            QStringList({ "$CONNECT", "$ON", "$ON", "$ON", "$ON", "$ON", "$ON", "$OFF", "$OFF", "$CONNECT", "$ON",
                "$ON", "$OFF", "$OFF" }));
        setMessageBoxHandler({});
        requestShutdown();
    }

    void cleanupTestCase()
    {
        m_sim.kill();
        m_sim.waitForFinished();
    }
};

QTEST_MAIN(MorningRun)
#include "morning_run.moc"
