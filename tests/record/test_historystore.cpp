#include "AsRunCsv.h"
#include "Clock.h"
#include "Globals.h"
#include "HistoryReader.h"
#include "HistoryStore.h"
#include "HistoryWriter.h"
#include "TransmitterStatus.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
class FixedClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    quint32 tickCount() const override { return 0; }
    QDateTime m_now { QDate(2026, 12, 13), QTime(8, 0, 0) };
};

QByteArray errorLog()
{
    QFile file(SystemInfomation.ExeDir + "error.txt");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int errorLines()
{
    return int(errorLog().count("\r\n"));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TelemetryRow telemetryAt(qint64 time)
{
    TelemetryRow row;
    row.time = time;
    row.temperature = 40;
    return row;
}
} // namespace

class TestHistoryStore : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setExeDir(m_dir->path());
        Clock::setInstance(&m_clock);
    }
    void cleanup() { Clock::setInstance(nullptr); }

    void standingWaveRatioFromThePowers()
    {
        const struct
        {
            double forward, reflected;
            std::optional<double> swr;
        } cases[] = {
            { 50, 0, 1.0 },
            { 100, 25, 3.0 }, // Γ = 0.5
            { 40, 0.4, 1.0 + 2.0 / 9 }, // Γ = 0.1
            { 0, 0, std::nullopt },
            { 10, 10, std::nullopt },
        };
        for (const auto& c : cases) {
            const auto swr = standingWaveRatio(c.forward, c.reflected);
            QCOMPARE(swr.has_value(), c.swr.has_value());
            if (swr)
                QVERIFY(qAbs(*swr - *c.swr) < 1e-9);
        }
    }

    void writesEveryTableInWalMode()
    {
        TTransmitterStatus status;
        status.Temperature = 41;
        status.ForwardPower = 300000; // 30.0 W
        status.ReflectedPower = 12000; // 1.2 W
        status.AlarmCode = 2;
        status.PllState = 1;
        status.TxState = 1;
        status.LevelLeft = 71;
        status.LevelRight = 68;
        status.Frequency = 985000;
        status.TxVolume = 9;
        status.StereoMode = 1;
        status.PreEmphasis = 75;
        const qint64 t = HistoryStore::now();
        AsRunRow song { t, t + 5000, "早间", "专辑", "歌, \"名\"", "歌手", "/m/a.mp3", 5, AsRunEnd::Skipped };
        {
            HistoryStore store(m_dir->path());
            store.addTelemetry(TelemetryRow::fromStatus(status, t));
            store.addEvent(EventKind::Alarm, "设备SWR高");
            store.addAsRun(song);
            store.flush();
        }
        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.row("PRAGMA journal_mode").value(0).toString(), QString("wal"));
        const QVariantList tel
            = db.row("SELECT t, temperature, forward, reflected, swr, alarm, pll, tx, rds,"
                     " level_left, level_right, frequency, volume, stereo, pre_emphasis FROM telemetry");
        QCOMPARE(tel.size(), 15);
        QCOMPARE(tel[0].toLongLong(), t);
        QCOMPARE(tel[1].toInt(), 41);
        QCOMPARE(tel[2].toDouble(), 30.0);
        QCOMPARE(tel[3].toDouble(), 1.2);
        QCOMPARE(tel[4].toDouble(), *standingWaveRatio(30, 1.2));
        QCOMPARE((QList<int> {
                     tel[5].toInt(), tel[6].toInt(), tel[7].toInt(), tel[8].toInt(), tel[9].toInt(), tel[10].toInt() }),
            (QList<int> { 2, 1, 1, 0, 71, 68 }));
        QCOMPARE(tel[11].toDouble(), 98.5);
        QCOMPARE((QList<int> { tel[12].toInt(), tel[13].toInt(), tel[14].toInt() }), (QList<int> { 9, 1, 75 }));
        QCOMPARE(db.row("SELECT t, kind, text FROM events"), (QVariantList { t, "alarm", "设备SWR高" }));
        QCOMPARE(db.row("SELECT start, end, plan, album, title, artist, file, seconds, ended FROM asrun"),
            (QVariantList { t, t + 5000, "早间", "专辑", "歌, \"名\"", "歌手", "/m/a.mp3", 5.0, "skipped" }));
        QVERIFY(QFile::exists(m_dir->filePath("AsRun/2026-12-13.csv")));
        QCOMPARE(errorLines(), 0);
    }

    // A kill loses at most one commit interval: rows reach the file without a flush or a close.
    void rowsReachTheFileWithinTheCommitInterval()
    {
        HistoryStore store(m_dir->path(), nullptr, 100);
        store.addEvent(EventKind::Console, "started");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath("History.db")), 2000);
        HistoryReader db(m_dir->filePath("History.db"));
        QTRY_COMPARE_WITH_TIMEOUT(db.count("events"), 1, 2000);
    }

    void oldTelemetryBecomesMinutesAndOldRowsGo()
    {
        const qint64 now = HistoryStore::now();
        const qint64 day = 24 * 3600 * 1000LL;
        const qint64 minuteStart = (now - 40 * day) / 60000 * 60000;
        const qint64 twoYearsAgo = QDateTime::fromMSecsSinceEpoch(now).addYears(-2).toMSecsSinceEpoch();
        {
            HistoryStore store(m_dir->path());
            // Three rows in one minute 40 days ago, one in the next minute, one yesterday (the newest row,
            // from which retention counts back), and one from more than two years before it.
            const QList<QPair<qint64, int>> rows { { minuteStart + 1000, 30 }, { minuteStart + 2000, 36 },
                { minuteStart + 59000, 33 }, { minuteStart + 61000, 50 }, { now - day, 45 },
                { twoYearsAgo - 2 * day, 20 } };
            for (const auto& [t, temperature] : rows) {
                TelemetryRow row;
                row.time = t;
                row.temperature = temperature;
                row.forward = temperature;
                row.alarm = temperature == 36 ? 1 : 0;
                store.addTelemetry(row);
            }
            AsRunRow old;
            old.start = QDateTime::fromMSecsSinceEpoch(now).addYears(-2).addDays(-2).toMSecsSinceEpoch();
            store.addAsRun(old);
            store.flush();
            store.maintain();
            store.flush();
        }
        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.count("telemetry"), 1);
        QCOMPARE(db.row("SELECT t FROM telemetry").value(0).toLongLong(), now - 24 * 3600 * 1000LL);
        // Every minute has its row from the start; the old minutes keep theirs when their seconds go.
        QCOMPARE(db.count("telemetry_minute"), 3);
        QCOMPARE(db.row("SELECT t, rows, temperature_min, temperature_mean, temperature_max, forward_max, alarm"
                        " FROM telemetry_minute ORDER BY t"),
            (QVariantList { minuteStart, 3, 30.0, 33.0, 36.0, 36.0, 1 }));
        // And every hour, from its minutes: the four rows 40 days ago and the one yesterday.
        QCOMPARE(db.count("telemetry_hour"), 2);
        QCOMPARE(db.row("SELECT t, rows, temperature_min, temperature_mean, temperature_max, forward_max, alarm"
                        " FROM telemetry_hour ORDER BY t"),
            (QVariantList { minuteStart / 3600000 * 3600000, 4, 30.0, 37.25, 50.0, 50.0, 1 }));
        QCOMPARE(db.count("asrun"), 0);
    }

    // A file from before the hour rows gets them, made from its minute rows, when it is opened.
    void fileWithoutHourRowsGetsThemAtOpen()
    {
        const qint64 hour = 3600 * 1000LL;
        const qint64 start = HistoryStore::now() / hour * hour - 48 * hour;
        {
            HistoryStore store(m_dir->path());
            store.flush();
        }
        {
            HistoryReader db(m_dir->filePath("History.db"));
            db.rows("DROP TABLE telemetry_hour");
            // Two minutes of one hour, of 60 and 30 replies, the second without an SWR; one minute of the next hour.
            db.rows(QString("INSERT INTO telemetry_minute (t, rows, temperature_min, temperature_mean, temperature_max,"
                            " swr_mean, alarm) VALUES (%1, 60, 38, 40, 42, 1.5, 0), (%2, 30, 30, 31, 33, NULL, 2),"
                            " (%3, 60, 45, 45, 45, NULL, 0)")
                        .arg(start)
                        .arg(start + 60000)
                        .arg(start + hour));
            QCOMPARE(db.count("telemetry_minute"), 3);
        }
        {
            HistoryStore store(m_dir->path());
            store.flush();
        }
        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.rows("SELECT t, rows, temperature_min, temperature_mean, temperature_max,"
                         " coalesce(swr_mean, -1.0), alarm FROM telemetry_hour ORDER BY t"),
            (QList<QVariantList> {
                { start, 90, 30.0, 37.0, 42.0, 1.5, 2 }, { start + hour, 60, 45.0, 45.0, 45.0, -1.0, 0 } }));
        QCOMPARE(errorLines(), 0);
    }

    void damagedFileIsMovedAsideAndANewOneStarted()
    {
        const QByteArray garbage(8192, 'x');
        {
            QFile file(m_dir->filePath("History.db"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        {
            HistoryStore store(m_dir->path());
            QSignalSpy faults(&store, &HistoryStore::fault);
            store.addEvent(EventKind::Console, "started");
            store.flush();
            QTRY_COMPARE(faults.size(), 1);
        }
        const QStringList aside = QDir(m_dir->path()).entryList({ "History-damaged-*.db" });
        QCOMPARE(aside.size(), 1);
        QFile moved(m_dir->filePath(aside[0]));
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), garbage);
        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.count("events"), 1);
        QCOMPARE(errorLines(), 1);
    }

    // The folder cannot take the file (here a folder stands in its place): rows wait, one line goes to
    // error.txt, and they are written once the place is free again.
    void unwritableFileIsReportedOnceAndRetried()
    {
        QVERIFY(QDir(m_dir->path()).mkdir("History.db"));
        HistoryStore store(m_dir->path(), nullptr, 50, 100);
        QSignalSpy faults(&store, &HistoryStore::fault);
        store.addEvent(EventKind::Console, "first");
        store.flush();
        store.addEvent(EventKind::Console, "second");
        store.flush();
        QTRY_COMPARE(faults.size(), 1);
        QCOMPARE(errorLines(), 1);
        QVERIFY(QDir(m_dir->filePath("History.db")).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(QFile(m_dir->filePath("History.db")).size() > 0, 3000);
        store.flush();
        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.count("events"), 2);
        QCOMPARE(faults.size(), 1);
        QCOMPARE(errorLines(), 1);
    }

    // Deleting cannot be undone: a clock set three years ahead while the console runs (the tick says
    // that no time passed) deletes nothing, though an hour of rows went in at the new time; nor does a
    // new run whose clock stands before rows stored in the future by an earlier mistake.
    void retentionDoesNotTrustAClockSetWrong()
    {
        const qint64 now = HistoryStore::now();
        const qint64 day = 24 * 3600 * 1000LL;
        {
            HistoryStore store(m_dir->path());
            store.addTelemetry(telemetryAt(now - day));
            store.addEvent(EventKind::Console, "a year ago", now - 365 * day);
            store.addAsRun({ now - 365 * day, now - 365 * day + 1000, "", "", "t", "", "/m/t.mp3", 1, "finished" });
            store.flush();
            m_clock.m_now = m_clock.m_now.addYears(3);
            store.addTelemetry(telemetryAt(HistoryStore::now()));
            store.flush();
            store.maintain();
            store.flush();
            HistoryReader db(m_dir->filePath("History.db"));
            QCOMPARE(db.count("telemetry"), 2);
            QCOMPARE(db.count("events"), 1);
            QCOMPARE(db.count("asrun"), 1);
        }
        m_clock.m_now = m_clock.m_now.addYears(-3);
        {
            HistoryStore store(m_dir->path());
            store.addTelemetry(telemetryAt(now - 40 * day));
            store.flush();
            store.maintain();
            store.flush();
        }
        HistoryReader db(m_dir->filePath("History.db"));
        QCOMPARE(db.count("telemetry"), 3);
    }

    // A spreadsheet holds today's CSV open (a folder stands in for the file here): History.db is still
    // committed at every interval, and at close the row that the file would not take goes to a pending
    // file beside it, which error.txt names.
    void aLockedCsvHoldsNeitherTheDatabaseNorItsRows()
    {
        QVERIFY(QDir(m_dir->path()).mkpath("AsRun/2026-12-13.csv"));
        const qint64 t = HistoryStore::now();
        const AsRunRow song { t, t + 5000, "早间", "*早间", "=1+1", "歌手", "/m/a.mp3", 5, AsRunEnd::Finished };
        {
            HistoryStore store(m_dir->path(), nullptr, 100, 60000);
            QSignalSpy faults(&store, &HistoryStore::fault);
            store.addAsRun(song);
            store.addEvent(EventKind::Console, "first");
            QTRY_VERIFY_WITH_TIMEOUT(QFile(m_dir->filePath("History.db")).size() > 0, 3000);
            QTRY_COMPARE(faults.size(), 1);
            store.addEvent(EventKind::Console, "second");
            HistoryReader db(m_dir->filePath("History.db"));
            QTRY_COMPARE_WITH_TIMEOUT(db.count("events"), 2, 2000);
            QCOMPARE(db.count("asrun"), 1);
        }
        const QString pending = m_dir->filePath("AsRun/2026-12-13-pending-080000.csv");
        QCOMPARE(readAll(pending), AsRunCsv::fileStart() + AsRunCsv::line(song));
        QCOMPARE(errorLines(), 2);
        QVERIFY2(errorLog().contains(QDir::toNativeSeparators(pending).toUtf8()), errorLog().constData());
    }

    // The whole file is read through at the first open of a run, not at every reopen after a failed
    // write (hundreds of megabytes every retry while a disk is full): an index the writes do not touch,
    // damaged meanwhile, is found only by the next run, which starts a new file.
    void theWholeFileIsCheckedOncePerRun()
    {
        const QString path = m_dir->filePath("History.db");
        {
            HistoryStore store(m_dir->path(), nullptr, 60000, 60000);
            store.addEvent(EventKind::Console, "first");
            store.flush();
            {
                // A write that fails, as on a full disk: the writer closes the file.
                HistoryReader db(path);
                db.rows("CREATE TRIGGER refuse BEFORE INSERT ON events WHEN NEW.text = 'refused'"
                        " BEGIN SELECT RAISE(ABORT, 'refused'); END");
            }
            store.addEvent(EventKind::Console, "refused");
            store.flush();
            qint64 page = 0;
            qint64 pageSize = 0;
            {
                HistoryReader db(path);
                db.rows("DROP TRIGGER refuse");
                page = db.row("SELECT rootpage FROM sqlite_master WHERE name = 'asrun_start'").value(0).toLongLong();
                pageSize = db.row("PRAGMA page_size").value(0).toLongLong();
            }
            QVERIFY(page > 1 && pageSize > 0);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek((page - 1) * pageSize));
            file.write(QByteArray(pageSize, '\xFF'));
            file.close();
            store.flush();
            QVERIFY(QDir(m_dir->path()).entryList({ "History-damaged-*" }).isEmpty());
            HistoryReader db(path);
            QCOMPARE(db.count("events"), 2);
        }
        {
            HistoryStore store(m_dir->path());
            store.addEvent(EventKind::Console, "second run");
            store.flush();
        }
        QCOMPARE(QDir(m_dir->path()).entryList({ "History-damaged-*.db" }).size(), 1);
    }

    // A damaged file whose rename the system refuses (on Windows when the record window's reader holds
    // it; here a file in the way of the new name) keeps its journal: they move together or not at all.
    void aDamagedFileMovesWithItsJournalOrNotAtAll()
    {
        const QString path = m_dir->filePath("History.db");
        const QString aside = m_dir->filePath("History-damaged-20261213-080000.db");
        writeAll(path, "damaged");
        writeAll(path + "-wal", "its journal");
        writeAll(path + "-shm", "its index");
        writeAll(aside, "in the way");
        QVERIFY(!HistoryWriter::moveWithJournal(path, aside));
        QCOMPARE(readAll(path + "-wal"), QByteArray("its journal"));
        QCOMPARE(readAll(path + "-shm"), QByteArray("its index"));
        QVERIFY(!QFile::exists(aside + "-wal") && !QFile::exists(aside + "-shm"));

        QVERIFY(QFile::remove(aside));
        QFile::remove(path + "-shm"); // none there is no hindrance
        QVERIFY(HistoryWriter::moveWithJournal(path, aside));
        QCOMPARE(readAll(aside), QByteArray("damaged"));
        QCOMPARE(readAll(aside + "-wal"), QByteArray("its journal"));
        QVERIFY(!QFile::exists(path) && !QFile::exists(path + "-wal") && !QFile::exists(aside + "-shm"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    FixedClock m_clock;
};

QTEST_GUILESS_MAIN(TestHistoryStore)
#include "test_historystore.moc"
