// The record end to end, in real time: the console runs offscreen against rfpa-txsim over a
// pseudo-terminal, plays a plan of two songs into a WAV file while the simulator raises and clears a
// high-SWR alarm, and is killed (kill -9) after the switch-off. History.db and the day's as-run file
// must tell exactly that, in order, with times within a second. Two plans back to back, the second
// starting in the second the first ends, are recorded each under its own name.
#include "AudioFixtures.h"
#include "Gbk.h"
#include "GridFile.h"
#include "HistoryReader.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int kLeadSeconds = 16; // launch to plan start: the console connects within a few seconds
constexpr int kPlanSeconds = 6;
constexpr int kFirstSongSeconds = 2;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

qint64 ms(const QDateTime& t)
{
    return t.toMSecsSinceEpoch();
}
} // namespace

class TestRecordEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_sim;
    QProcess m_console;

    // The simulated transmitter on a pseudo-terminal, Setting.ini pointing at it with the schedule on, and
    // the song-list folder, in the given folder.
    void setUpInstallation(const QString& folder)
    {
        m_sim.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"));
        m_sim.start();
        QVERIFY2(m_sim.waitForStarted(5000), qPrintable(m_sim.errorString()));
        QTRY_VERIFY(m_sim.canReadLine());
        const QString device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
        writeFile(folder + "/Setting.ini",
            gbk::encode("[Device]\r\nLanguage=1\r\nCOM=" + device + "\r\nBOUNDRATE=9600\r\n[SONG]\r\nStart=1\r\n"));
        QVERIFY(QDir(folder).mkpath("PlayList"));
    }

    void startConsole(const QString& folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("RFPA_AUDIO_OUTPUT", "wav:" + folder + "/out.wav");
        env.insert("RFPA_HOME", folder);
        env.insert("TMPDIR", folder); // the single-instance lock of this run only
        m_console.setProcessEnvironment(env);
        m_console.setProgram(QStringLiteral(RFPA_BIN_DIR "/rfpa-console"));
        m_console.setProcessChannelMode(QProcess::ForwardedChannels);
        m_console.start();
        QVERIFY2(m_console.waitForStarted(5000), qPrintable(m_console.errorString()));
    }

private slots:
    void cleanup()
    {
        for (QProcess* p : { &m_console, &m_sim }) {
            p->kill();
            p->waitForFinished();
        }
    }

    void planAlarmAndSongsAreRecorded()
    {
        QVERIFY(m_dir.isValid());
        const QDateTime launch = QDateTime::currentDateTime();
        const QDateTime start = launch.addSecs(kLeadSeconds).addMSecs(-launch.time().msec());
        const QDateTime end = start.addSecs(kPlanSeconds);
        if (end.addSecs(20).date() != launch.date())
            QSKIP("the plan would cross midnight");

        setUpInstallation(m_dir.path());
        // Names that need quoting in the as-run file; the files carry no tags, so their names are the titles.
        const QString first = m_dir.filePath("短歌,\"一\".wav");
        const QString second = m_dir.filePath("长歌 二.wav");
        QVERIFY(fixtures::writeToneWav(first, 440, kFirstSongSeconds, 0.5));
        QVERIFY(fixtures::writeToneWav(second, 660, kPlanSeconds + 20, 0.5));
        GridTable songs(6, 3);
        const QList<QStringList> rows { { "", "1", first, "short", "", "00:02" },
            { "", "2", second, "long", "", "00:26" } };
        for (int r = 0; r < 2; ++r) {
            for (int c = 1; c < 6; ++c)
                songs.setCell(c, r + 1, rows[r][c]);
        }
        writeFile(m_dir.filePath("PlayList/20240101000000.lst"), GridFile::serialize(songs));
        GridTable schedule(10, 2);
        const QStringList plan { "", "1", "早间", "早间", start.toString("HH:mm:ss"), end.toString("HH:mm:ss"), "0",
            "127", "20240101000000", "" };
        for (int c = 0; c < 10; ++c)
            schedule.setCell(c, 1, plan[c]);
        writeFile(m_dir.filePath("PlayList/Scheduled_tasks.lst"), GridFile::serialize(schedule));

        startConsole(m_dir.path());

        // The alarm rises one second into the plan and clears two seconds later.
        QTest::qWait(int(QDateTime::currentDateTime().msecsTo(start.addSecs(1))));
        const QDateTime alarmOn = QDateTime::currentDateTime();
        m_sim.write("high-swr=1\n");
        QTest::qWait(2000);
        const QDateTime alarmOff = QDateTime::currentDateTime();
        m_sim.write("high-swr=0\n");
        // The plan's end, the ten-second countdown, the switch-off; then a commit interval and a kill.
        QTest::qWait(int(QDateTime::currentDateTime().msecsTo(end.addSecs(10 + 2 + 3))));
        m_console.kill();
        m_console.waitForFinished();

        HistoryReader db(m_dir.filePath("History.db"));
        QList<QPair<QString, qint64>> events;
        for (const QVariantList& r : db.rows("SELECT kind || ': ' || text, t FROM events ORDER BY t, rowid"))
            events.append({ r[0].toString(), r[1].toLongLong() });
        auto at = [&](const QString& event) {
            for (const auto& [text, t] : events) {
                if (text == event)
                    return t;
            }
            return qint64(-1);
        };
        QStringList order;
        for (const auto& e : events)
            order << e.first;
        // The plan counts as switched on once both its commands went out.
        const QStringList expected { "console: 控制台启动", "link: 发射机应答", "transmitter: 已发送开机命令",
            "plan: 计划开机：早间", "plan: 计划开始：早间", "alarm: 设备SWR高", "alarm: 报警解除：设备工作正常",
            "plan: 计划结束：早间", "transmitter: 已发送关机命令" };
        // Acknowledgements may come between; the events named here come in this order.
        QStringList seen;
        for (const QString& e : order) {
            if (expected.contains(e) && !seen.contains(e))
                seen << e;
        }
        QCOMPARE(seen, expected);
        // One switch-on, one event each.
        QCOMPARE(order.count("plan: 计划开机：早间"), 1);
        QCOMPARE(order.count("transmitter: 已发送开机命令"), 1);
        auto near = [](qint64 actual, qint64 wanted, qint64 slackMs) {
            return actual >= wanted - 1000 && actual <= wanted + slackMs;
        };
        QVERIFY(near(at("plan: 计划开始：早间"), ms(start), 1000));
        QVERIFY(near(at("plan: 计划结束：早间"), ms(end), 1000 + 600)); // after the half-second fade
        // An alarm shows at the next status reply: within one poll of about a second.
        QVERIFY(near(at("alarm: 设备SWR高"), ms(alarmOn), 2000));
        QVERIFY(near(at("alarm: 报警解除：设备工作正常"), ms(alarmOff), 2000));
        QVERIFY(db.row("SELECT count(*) FROM telemetry WHERE alarm = 2").value(0).toInt() >= 1);

        const QList<QVariantList> asRun = db.rows("SELECT start, end, plan, album, title, file, seconds, ended"
                                                  " FROM asrun ORDER BY start");
        QCOMPARE(asRun.size(), 2);
        // The album is the plan's as the music page shows it.
        QCOMPARE(asRun[0].mid(2, 4), (QVariantList { "早间", "*早间", "短歌,\"一\".wav", first }));
        QCOMPARE(asRun[0][7].toString(), QString("finished"));
        QVERIFY(near(asRun[0][0].toLongLong(), ms(start), 1000));
        QVERIFY(qAbs(asRun[0][6].toDouble() - kFirstSongSeconds) < 0.5);
        QCOMPARE(asRun[1].mid(2, 4), (QVariantList { "早间", "*早间", "长歌 二.wav", second }));
        QCOMPARE(asRun[1][7].toString(), QString("plan end"));
        // The plan's end ends the song; the half-second fade after it is not counted.
        QVERIFY(near(asRun[1][1].toLongLong(), ms(end), 1000));
        const double played = asRun[1][6].toDouble();
        QVERIFY2(qAbs(played - (kPlanSeconds - kFirstSongSeconds)) < 0.3, qPrintable(QString::number(played)));

        QFile csv(m_dir.filePath("AsRun/" + start.toString("yyyy-MM-dd") + ".csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.size(), 4); // header, two rows, the empty rest after the last line end
        QCOMPARE(lines[0],
            QByteArray("\xEF\xBB\xBF"
                       "start,end,plan,album,title,artist,file,seconds,ended,utc_offset\r"));
        QVERIFY(lines[1].contains(QStringLiteral(",早间,*早间,\"短歌,\"\"一\"\".wav\",,").toUtf8()));
        QVERIFY(lines[1].contains(",2,finished,UTC"));
        QVERIFY(lines[2].contains(QStringLiteral(",*早间,长歌 二.wav,,%1,4,plan end,UTC").arg(second).toUtf8()));
    }

    // Plan 乙 starts in the second plan 甲 ends: 甲's last song ends "plan end", 乙's songs are 乙's, each plan
    // starts and ends once, is switched on once, and neither is taken for skipped.
    void backToBackPlansAreRecordedEachUnderItsName()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDateTime launch = QDateTime::currentDateTime();
        const QDateTime start = launch.addSecs(kLeadSeconds).addMSecs(-launch.time().msec());
        const QDateTime handOver = start.addSecs(4);
        const QDateTime end = handOver.addSecs(4);
        if (end.addSecs(20).date() != launch.date())
            QSKIP("the plans would cross midnight");
        setUpInstallation(dir.path());
        const QString first = dir.filePath("first.wav");
        const QString second = dir.filePath("second.wav");
        QVERIFY(fixtures::writeToneWav(first, 440, 20, 0.5));
        QVERIFY(fixtures::writeToneWav(second, 660, 20, 0.5));
        for (const auto& [listName, path] :
            { std::pair { QString("20240101000001"), first }, std::pair { QString("20240101000002"), second } }) {
            GridTable songs(6, 2);
            songs.setCell(1, 1, "1");
            songs.setCell(2, 1, path);
            writeFile(dir.filePath("PlayList/" + listName + ".lst"), GridFile::serialize(songs));
        }
        GridTable schedule(10, 3);
        const QList<QStringList> plans {
            { "", "1", "甲", "甲", start.toString("HH:mm:ss"), handOver.toString("HH:mm:ss"), "0", "127",
                "20240101000001", "" },
            { "", "2", "乙", "乙", handOver.toString("HH:mm:ss"), end.toString("HH:mm:ss"), "0", "127",
                "20240101000002", "" },
        };
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 10; ++c)
                schedule.setCell(c, r + 1, plans[r][c]);
        }
        writeFile(dir.filePath("PlayList/Scheduled_tasks.lst"), GridFile::serialize(schedule));
        startConsole(dir.path());
        // The second plan's end, the countdown and a commit interval; then the kill.
        QTest::qWait(int(QDateTime::currentDateTime().msecsTo(end.addSecs(10 + 2 + 3))));
        m_console.kill();
        m_console.waitForFinished();

        HistoryReader db(dir.filePath("History.db"));
        const QStringList planEvents = db.events().filter(QRegularExpression("^plan: "));
        // 乙 is switched on ten seconds before its start, before 甲 has started.
        QCOMPARE(planEvents,
            QStringList({ "plan: 计划开机：甲", "plan: 计划开机：乙", "plan: 计划开始：甲", "plan: 计划结束：甲",
                "plan: 计划开始：乙", "plan: 计划结束：乙" }));
        const QList<QVariantList> asRun
            = db.rows("SELECT start, end, plan, album, file, ended FROM asrun ORDER BY start");
        QCOMPARE(asRun.size(), 2);
        QCOMPARE(asRun[0].mid(2), (QVariantList { "甲", "*甲", first, "plan end" }));
        QCOMPARE(asRun[1].mid(2), (QVariantList { "乙", "*乙", second, "plan end" }));
        auto near = [](qint64 actual, const QDateTime& wanted) { return qAbs(actual - ms(wanted)) <= 1000; };
        QVERIFY(near(asRun[0][1].toLongLong(), handOver));
        QVERIFY(near(asRun[1][0].toLongLong(), handOver));
    }
};

QTEST_GUILESS_MAIN(TestRecordEndToEnd)
#include "test_record_e2e.moc"
