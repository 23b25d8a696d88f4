#include "BroadcastCalendar.h"
#include "Globals.h"
#include "GridFile.h"
#include "LangText.h"
#include "PlanListFile.h"
#include "PlanTable.h"
#include "PreflightCheck.h"
#include "ScheduleSwitch.h"
#include "Settings.h"
#include "TestClock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
// 2024-01-01 is a Monday.
QDateTime at(const QString& time, int day = 1)
{
    return QDateTime(QDate(2024, 1, day), QTime::fromString(time, "HH:mm:ss"));
}

// A song list as the plan editor writes it: path in column 2.
void writeList(const QString& listName, const QStringList& paths)
{
    GridTable songs(6, 1);
    for (const QString& path : paths)
        songs.appendRow({ QString(), QString(), path, QStringLiteral("title"), QString(), QString() });
    QVERIFY(GridFile::save(PlanListFile::path(listName), songs));
}
} // namespace

class TestPreflightCheck : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TestClock m_clock;
    std::unique_ptr<PlanTable> m_table;
    std::unique_ptr<BroadcastCalendar> m_calendar;
    QHash<QString, PlanFileFault> m_faults; // what the fake file test answers; None when not listed
    QStringList m_tested;
    ScheduleSwitch m_switch;
    std::unique_ptr<PreflightCheck> m_check;

    // One tick, and what it asked for checked: the files are read on the checker's thread.
    void tick(const QDateTime& now)
    {
        m_clock.set(now);
        m_check->step();
        QTRY_VERIFY(!m_check->isChecking());
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        QDir(SystemInfomation.PlayListDir).removeRecursively();
        QVERIFY(QDir().mkpath(SystemInfomation.PlayListDir));
        QFile::remove(m_dir.filePath("error.txt"));
        setLanguageFlag(1);
        m_faults.clear();
        m_tested.clear();
        m_table = std::make_unique<PlanTable>();
        m_calendar = std::make_unique<BroadcastCalendar>();
        m_switch.setOn(true);
        m_check = std::make_unique<PreflightCheck>(*m_table, *m_calendar, m_switch, [this](const QString& path) {
            m_tested << path;
            return m_faults.value(path, PlanFileFault::None);
        });
    }

    // When the check runs for a plan at `start`, with the first tick at `first`: two minutes before the
    // switch-on, which is ten seconds before the start.
    void checksAtItsTime_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("weekdays");
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::newRow("at switch-on minus 120 s") << "08:00:00" << 127 << at("07:57:50") << true << true;
        QTest::newRow("half a second earlier, whole seconds count") << "08:00:00" << 127
                                                                   << at("07:57:49").addMSecs(500) << true << true;
        QTest::newRow("a second earlier") << "08:00:00" << 127 << at("07:57:49") << true << false;
        QTest::newRow("late tick before the start") << "08:00:00" << 127 << at("07:59:59") << true << true;
        QTest::newRow("at the start, too late") << "08:00:00" << 127 << at("08:00:00") << true << false;
        QTest::newRow("not on this weekday") << "08:00:00" << 2 << at("07:58:00") << true << false;
        QTest::newRow("after midnight, the evening before") << "00:01:00" << 2 << at("23:59:00") << true << true;
        QTest::newRow("schedule stopped") << "08:00:00" << 127 << at("07:58:00") << false << false;
    }
    void checksAtItsTime()
    {
        QFETCH(QString, start);
        QFETCH(int, weekdays);
        QFETCH(QDateTime, first);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        writeList("20240101000000", { "/music/a.mp3" });
        QVERIFY(m_table->addPlan({ "Morning", start, "09:00:00", 0, weekdays, "20240101000000" }));
        m_faults["/music/a.mp3"] = PlanFileFault::Missing;
        m_switch.setOn(enabled);
        QSignalSpy found(m_check.get(), &PreflightCheck::problemsFound);
        tick(first);
        QCOMPARE(found.size(), checked ? 1 : 0);
        QCOMPARE(m_tested.size(), checked ? 1 : 0);
    }

    // Only the occurrences the calendar lets run are checked: none on a holiday, and a plan just after
    // midnight not on the evening before one; the day after it, as usual.
    void aDayWithoutBroadcastIsNotChecked()
    {
        writeList("20240101000000", { "/music/a.mp3" });
        QVERIFY(m_table->addPlan({ "Early", "00:01:00", "00:05:00", 0, 127, "20240101000000" }));
        QVERIFY(m_table->addPlan({ "Morning", "08:00:00", "09:00:00", 0, 127, "20240101000000" }));
        QVERIFY(m_calendar->setRules({ { "假日", DateSpan::oneDay(QDate(2024, 1, 2)), 0 } }));
        tick(at("23:59:00", 1));
        tick(at("07:58:00", 2));
        QVERIFY(m_tested.isEmpty());
        tick(at("23:59:00", 2));
        QCOMPARE(m_tested, QStringList { "/music/a.mp3" });
    }

    // Ticking every 30 ms through the whole lead time checks each file once and reports once.
    void checksEachOccurrenceOnce()
    {
        writeList("20240101000000", { "/music/a.mp3", "/music/b.mp3" });
        QVERIFY(m_table->addPlan({ "Morning", "08:00:00", "09:00:00", 0, 127, "20240101000000" }));
        m_faults["/music/b.mp3"] = PlanFileFault::Unreadable;
        QSignalSpy found(m_check.get(), &PreflightCheck::problemsFound);
        for (QDateTime t = at("07:57:00"); t <= at("08:00:30"); t = t.addMSecs(30)) {
            m_clock.set(t);
            m_check->step();
        }
        QTRY_VERIFY(!m_check->isChecking());
        QCOMPARE(m_tested, QStringList({ "/music/a.mp3", "/music/b.mp3" }));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0][0].toString(), "Morning");
        QCOMPARE(found[0][1].toDateTime(), at("08:00:00"));
        QCOMPARE(found[0][2].toInt(), 1);
        // The next day's occurrence is checked again.
        tick(at("07:58:00", 2));
        QCOMPARE(found.size(), 2);
    }

    void countsTheFaults_data()
    {
        QTest::addColumn<QStringList>("songs");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("unreadable");
        QTest::addColumn<int>("count"); // 0: no message
        QTest::addColumn<QStringList>("tested");
        const QStringList songs { "/m/a.mp3", "/m/b.wma", "http://radio.example/live", "mms://radio.example/x",
            "ftp://example/x.mp3", "/m/c.ogg" };
        const QStringList local { "/m/a.mp3", "/m/b.wma", "/m/c.ogg" };
        QTest::newRow("all good") << songs << QStringList() << QStringList() << 0 << local;
        QTest::newRow("one missing") << songs << QStringList { "/m/b.wma" } << QStringList() << 1 << local;
        QTest::newRow("missing and unreadable")
            << songs << QStringList { "/m/a.mp3" } << QStringList { "/m/c.ogg" } << 2 << local;
        // The player opens only these prefixes as streams; an https name is a file to it and is tested.
        QTest::newRow("https is no stream to the player")
            << QStringList { "https://radio.example/x.mp3" } << QStringList { "https://radio.example/x.mp3" }
            << QStringList() << 1 << QStringList { "https://radio.example/x.mp3" };
        QTest::newRow("no songs") << QStringList() << QStringList() << QStringList() << 1 << QStringList();
    }
    void countsTheFaults()
    {
        QFETCH(QStringList, songs);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, unreadable);
        QFETCH(int, count);
        QFETCH(QStringList, tested);
        writeList("20240101000000", songs);
        QVERIFY(m_table->addPlan({ "Morning", "08:00:00", "09:00:00", 0, 127, "20240101000000" }));
        for (const QString& path : missing)
            m_faults[path] = PlanFileFault::Missing;
        for (const QString& path : unreadable)
            m_faults[path] = PlanFileFault::Unreadable;
        QSignalSpy found(m_check.get(), &PreflightCheck::problemsFound);
        tick(at("07:58:00"));
        QCOMPARE(m_tested, tested);
        QCOMPARE(found.size(), count > 0 ? 1 : 0);
        if (count > 0)
            QCOMPARE(found[0][2].toInt(), count);
        QCOMPARE(QFile::exists(m_dir.filePath("error.txt")), count > 0);
    }

    // Each fault is one line of error.txt naming the plan, its start, the file and the fault.
    void writesEachFaultToTheErrorLog()
    {
        writeList("20240101000000", { "/music/a.mp3", "/music/b.mp3" });
        QVERIFY(m_table->addPlan({ "Morning", "08:00:00", "09:00:00", 0, 127, "20240101000000" }));
        m_faults["/music/a.mp3"] = PlanFileFault::Missing;
        m_faults["/music/b.mp3"] = PlanFileFault::Unreadable;
        tick(at("07:58:00"));
        QFile log(m_dir.filePath("error.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the empty rest after the last line end
        QVERIFY(lines[0].contains("Morning 08:00:00: /music/a.mp3"));
        QVERIFY(lines[1].contains("Morning 08:00:00: /music/b.mp3"));
    }

#ifdef Q_OS_UNIX
    // A song list whose reads do not answer (a named pipe stands in for a share that hangs): the tick goes
    // on at its pace, the plan's start reports the check as unfinished, and the faults come when the read
    // does.
    void aCheckThatHangsLeavesTheTickRunning()
    {
        const QString list = PlanListFile::path("20240101000000");
        QVERIFY(mkfifo(QFile::encodeName(list).constData(), 0600) == 0);
        QVERIFY(m_table->addPlan({ "Morning", "08:00:00", "09:00:00", 0, 127, "20240101000000" }));
        QSignalSpy found(m_check.get(), &PreflightCheck::problemsFound);
        QSignalSpy unfinished(m_check.get(), &PreflightCheck::checkUnfinished);
        // The share answers after two seconds, whoever waits for it.
        std::thread share([&list] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            QFile pipe(list);
            if (pipe.open(QIODevice::WriteOnly))
                pipe.close();
        });
        QElapsedTimer elapsed;
        elapsed.start();
        int ticks = 0;
        QDateTime now = at("07:58:00");
        while (elapsed.elapsed() < 1000) {
            m_clock.set(now);
            m_check->step();
            ++ticks;
            QTest::qWait(30);
            now = now.addSecs(10);
        }
        const qint64 tickedFor = elapsed.elapsed();
        const bool stillChecking = m_check->isChecking();
        share.join();
        QVERIFY2(ticks >= 15 && tickedFor < 1500, qPrintable(QString("%1 ticks in %2 ms").arg(ticks).arg(tickedFor)));
        QVERIFY(stillChecking);
        QCOMPARE(unfinished.size(), 1); // the plan started at 08:00:00 meanwhile
        QCOMPARE(unfinished[0][1].toDateTime(), at("08:00:00"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_check->isChecking(), 5000);
        QCOMPARE(found.size(), 1); // the list read empty: no songs
        QFile log(m_dir.filePath("error.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Morning 08:00"));
    }
#endif

    // A list file that is gone is one fault of the plan, not silence.
    void missingListIsAFault()
    {
        QVERIFY(m_table->addPlan({ "Morning", "08:00:00", "09:00:00", 0, 127, "20240101000000" }));
        QSignalSpy found(m_check.get(), &PreflightCheck::problemsFound);
        tick(at("07:58:00"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0][2].toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPreflightCheck)
#include "test_preflightcheck.moc"
