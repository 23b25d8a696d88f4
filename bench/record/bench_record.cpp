// The operations record: what a status reply costs the window's thread, and how much disk a day of
// record takes at full resolution and once reduced to one row per minute.
#include "Clock.h"
#include "HistoryQuery.h"
#include "HistoryStore.h"
#include "TransmitterLog.h"
#include "TransmitterStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
class SettableClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_ms); }
    quint32 tickCount() const override { return quint32(m_ms); }
    qint64 m_ms = QDateTime(QDate(2026, 12, 1), QTime(0, 0)).toMSecsSinceEpoch();
};

TTransmitterStatus typicalStatus(int i)
{
    TTransmitterStatus s;
    s.Temperature = 38 + i % 5;
    s.ForwardPower = 250000 + (i % 7) * 1000;
    s.ReflectedPower = 3000 + (i % 3) * 1000;
    s.PllState = 1;
    s.TxState = 1;
    s.LevelLeft = 40 + i % 50;
    s.LevelRight = 42 + i % 47;
    s.Frequency = 985000;
    s.TxVolume = 9;
    s.PreEmphasis = 50;
    return s;
}

qint64 databaseBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const char* suffix : { "", "-wal" })
        bytes += QFileInfo(QDir(folder).filePath(QStringLiteral("History.db") + suffix)).size();
    return bytes;
}

// Folds the journal into the file and drops free pages, so that the size is what the rows take.
void compact(const QString& folder)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "compact");
        db.setDatabaseName(QDir(folder).filePath("History.db"));
        db.open();
        QSqlQuery query(db);
        query.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        query.exec("VACUUM");
        query.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    QSqlDatabase::removeDatabase("compact");
}
} // namespace

// One status reply as the main tick hands it over: a telemetry row made and passed to the writer thread.
static void BM_StatusReplyOnWindowThread(benchmark::State& state)
{
    QTemporaryDir dir;
    SettableClock clock;
    Clock::setInstance(&clock);
    {
        HistoryStore store(dir.path());
        TransmitterLog log(store);
        int i = 0;
        for (auto _ : state) {
            clock.m_ms += 930;
            log.polled();
            log.statusReceived(typicalStatus(++i));
        }
        store.flush();
    }
    Clock::setInstance(nullptr);
}
BENCHMARK(BM_StatusReplyOnWindowThread)->Unit(benchmark::kMicrosecond);

// A day of one status reply every 0.93 s, 300 songs and 100 events; then the same day 40 days later,
// reduced to one row per minute.
static void BM_DayOfRecordOnDisk(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        SettableClock clock;
        Clock::setInstance(&clock);
        const qint64 dayStart = clock.m_ms;
        {
            HistoryStore store(dir.path());
            TransmitterLog log(store);
            for (int i = 0; clock.m_ms < dayStart + 24 * 3600 * 1000LL; ++i) {
                clock.m_ms += 930;
                log.statusReceived(typicalStatus(i));
                if (i % 900 == 0)
                    store.addEvent(EventKind::Plan, QStringLiteral("计划开始：早间广播"));
                if (i % 300 == 0) {
                    AsRunRow song { clock.m_ms - 240000, clock.m_ms, QStringLiteral("早间广播"),
                        QStringLiteral("经典老歌"), QStringLiteral("月亮代表我的心"), QStringLiteral("邓丽君"),
                        QStringLiteral("D:/Music/经典老歌/月亮代表我的心.mp3"), 240, AsRunEnd::Finished };
                    store.addAsRun(song);
                }
            }
            store.flush();
        }
        compact(dir.path());
        state.counters["full_day_bytes"] = double(databaseBytes(dir.path()));
        clock.m_ms += 40LL * 24 * 3600 * 1000;
        {
            HistoryStore store(dir.path());
            store.flush();
        }
        compact(dir.path());
        state.counters["minute_day_bytes"] = double(databaseBytes(dir.path()));
        Clock::setInstance(nullptr);
    }
}
BENCHMARK(BM_DayOfRecordOnDisk)->Iterations(1)->Unit(benchmark::kMillisecond);

// A month of one-second rows (2.6 million) or two years of minute rows, made straight in the file.
static QString filledFolder(QTemporaryDir& dir, const char* table, qint64 rows, qint64 stepMs, qint64 end)
{
    {
        HistoryStore store(dir.path()); // makes the tables
        store.flush();
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(QDir(dir.path()).filePath("History.db"));
        db.open();
        QSqlQuery query(db);
        db.transaction();
        const QString columns = QString::fromLatin1(table) == QLatin1String("telemetry")
            ? "(t, temperature, forward, reflected, swr, alarm) VALUES (?, 40 + ? % 5, 25.1, 0.4, 1.3, 0)"
            : "(t, rows, temperature_mean, forward_mean, reflected_mean, alarm) VALUES (?, 60 + ? % 5, 40, 25.1, 0.4, "
              "0)";
        query.prepare(QStringLiteral("INSERT INTO %1 %2").arg(QString::fromLatin1(table), columns));
        for (qint64 i = 0; i < rows; ++i) {
            query.bindValue(0, end - (rows - i) * stepMs);
            query.bindValue(1, i);
            query.exec();
        }
        // The minute rows, as the writer makes them along with the full-resolution rows.
        if (QString::fromLatin1(table) == QLatin1String("telemetry")) {
            query.exec("INSERT OR REPLACE INTO telemetry_minute SELECT t / 60000 * 60000, count(*), min(temperature),"
                       " avg(temperature), max(temperature), min(forward), avg(forward), max(forward), min(reflected),"
                       " avg(reflected), max(reflected), min(swr), avg(swr), max(swr), max(alarm) FROM telemetry"
                       " GROUP BY t / 60000");
        }
        // The hour rows are made by the writer from the minute rows when it opens a file without them.
        query.exec("DROP TABLE telemetry_hour");
        db.commit();
    }
    QSqlDatabase::removeDatabase("fill");
    return dir.path();
}

// What the record window's chart asks for when it opens on the month (over 2.6 million one-second rows
// and their minute rows) or on the year (over two years of minute rows and their hour rows). For the
// year, hours_made_ms is what the writer takes to make the hour rows of a file from before them.
static void BM_ChartQuery(benchmark::State& state)
{
    const bool month = state.range(0) == 0;
    const qint64 end = QDateTime(QDate(2026, 12, 1), QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 span = month ? 31 * 24 * 3600 * 1000LL : 365 * 24 * 3600 * 1000LL;
    QTemporaryDir dir;
    SettableClock clock;
    clock.m_ms = end;
    Clock::setInstance(&clock);
    const QString folder = month ? filledFolder(dir, "telemetry", 31LL * 24 * 3600, 1000, end)
                                 : filledFolder(dir, "telemetry_minute", 2LL * 365 * 24 * 60, 60000, end);
    QElapsedTimer made;
    made.start();
    {
        HistoryStore store(folder);
        store.flush();
    }
    if (!month)
        state.counters["hours_made_ms"] = double(made.elapsed());
    HistoryQuery query(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(query.telemetry(end - span, end, 720));
    Clock::setInstance(nullptr);
}
BENCHMARK(BM_ChartQuery)->Arg(0)->Arg(1)->ArgName("year")->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
