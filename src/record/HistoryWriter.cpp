#include "HistoryWriter.h"

#include "AsRunCsv.h"
#include "Clock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

namespace {
constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kDayMs = 24 * 60 * kMinuteMs;
constexpr qint64 kFullResolutionMs = 31 * kDayMs;

// The minutes from the given time on, made again from the full-resolution rows. Charts of a day and
// longer read these rows; after 31 days they are all that is left.
const char* const kMinutesFrom
    = "INSERT OR REPLACE INTO telemetry_minute SELECT t / 60000 * 60000, count(*),"
      " min(temperature), avg(temperature), max(temperature), min(forward), avg(forward), max(forward),"
      " min(reflected), avg(reflected), max(reflected), min(swr), avg(swr), max(swr), max(alarm)"
      " FROM telemetry WHERE t >= ? / 60000 * 60000 GROUP BY t / 60000";

// The hours from the given time on, made again from their minute rows, so that a year's chart reads
// some nine thousand rows instead of half a million. Means weigh each minute by its replies; the SWR
// mean only over the minutes that have one.
const char* const kHoursFrom
    = "INSERT OR REPLACE INTO telemetry_hour SELECT t / 3600000 * 3600000, sum(rows),"
      " min(temperature_min), sum(temperature_mean * rows) / sum(rows), max(temperature_max),"
      " min(forward_min), sum(forward_mean * rows) / sum(rows), max(forward_max),"
      " min(reflected_min), sum(reflected_mean * rows) / sum(rows), max(reflected_max),"
      " min(swr_min), sum(swr_mean * rows) / sum(rows * (swr_mean IS NOT NULL)), max(swr_max), max(alarm)"
      " FROM telemetry_minute WHERE t >= ? / 3600000 * 3600000 GROUP BY t / 3600000";

const char* const kSchema[] = {
    // The time is the row's key: no separate index, a third less disk. Two replies in the same
    // millisecond (a clock set back) keep the first.
    "CREATE TABLE IF NOT EXISTS telemetry (t INTEGER PRIMARY KEY, temperature INTEGER, forward REAL,"
    " reflected REAL, swr REAL, alarm INTEGER, pll INTEGER, tx INTEGER, rds INTEGER, level_left INTEGER,"
    " level_right INTEGER, frequency REAL, volume INTEGER, stereo INTEGER, pre_emphasis INTEGER)",
    // One row per minute of telemetry; alarm is the highest code.
    "CREATE TABLE IF NOT EXISTS telemetry_minute (t INTEGER PRIMARY KEY, rows INTEGER,"
    " temperature_min REAL, temperature_mean REAL, temperature_max REAL,"
    " forward_min REAL, forward_mean REAL, forward_max REAL,"
    " reflected_min REAL, reflected_mean REAL, reflected_max REAL,"
    " swr_min REAL, swr_mean REAL, swr_max REAL, alarm INTEGER)",
    // One row per hour of minute rows, the same columns.
    "CREATE TABLE IF NOT EXISTS telemetry_hour (t INTEGER PRIMARY KEY, rows INTEGER,"
    " temperature_min REAL, temperature_mean REAL, temperature_max REAL,"
    " forward_min REAL, forward_mean REAL, forward_max REAL,"
    " reflected_min REAL, reflected_mean REAL, reflected_max REAL,"
    " swr_min REAL, swr_mean REAL, swr_max REAL, alarm INTEGER)",
    "CREATE TABLE IF NOT EXISTS events (t INTEGER NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS events_t ON events (t)",
    "CREATE TABLE IF NOT EXISTS asrun (start INTEGER NOT NULL, end INTEGER NOT NULL, plan TEXT, album TEXT,"
    " title TEXT, artist TEXT, file TEXT, seconds REAL, ended TEXT)",
    "CREATE INDEX IF NOT EXISTS asrun_start ON asrun (start)",
};

qint64 monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}

QVariant optionalValue(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}
} // namespace

HistoryWriter::HistoryWriter(const QString& folder, int commitMs, int retryMs)
    : m_folder(folder)
    , m_connection(QStringLiteral("history-%1").arg(quintptr(this)))
    , m_commitMs(commitMs)
    , m_retryMs(retryMs)
{
}

HistoryWriter::~HistoryWriter()
{
    close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

void HistoryWriter::start()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_timer = new QTimer(this);
    m_timer->setInterval(m_commitMs);
    connect(m_timer, &QTimer::timeout, this, [this] { commit(); });
    m_timer->start();
    open();
}

QStringList HistoryWriter::stop()
{
    if (m_timer)
        m_timer->stop();
    commit(true);
    QStringList lines;
    if (!m_csv.isEmpty()) {
        lines << AsRunCsv::keepPending(QDir(m_folder).filePath(QStringLiteral("AsRun")), m_csv,
            Clock::instance().now().toString(QStringLiteral("HHmmss")));
        m_csv.clear();
    }
    if (!m_telemetry.isEmpty() || !m_events.isEmpty() || !m_asRun.isEmpty()) {
        lines << QStringLiteral("History.db not written at close: %1 telemetry rows, %2 events and %3 as-run rows lost")
                     .arg(m_telemetry.size())
                     .arg(m_events.size())
                     .arg(m_asRun.size());
    }
    close();
    return lines;
}

void HistoryWriter::addTelemetry(const TelemetryRow& row)
{
    if (m_telemetry.size() >= kMaxWaitingTelemetry)
        m_telemetry.removeFirst();
    m_telemetry.append(row);
}

void HistoryWriter::addEvent(const EventRow& row)
{
    m_events.append(row);
}

void HistoryWriter::addAsRun(const AsRunRow& row)
{
    m_asRun.append(row);
    m_csv.append(row);
}

void HistoryWriter::commit(bool force)
{
    const qint64 now = monotonicMs();
    if (!m_csv.isEmpty() && (force || now >= m_csvFiles.retryAt) && writeCsv())
        m_csvFiles = {};
    const bool databaseWork
        = m_pendingMaintenance >= 0 || !m_telemetry.isEmpty() || !m_events.isEmpty() || !m_asRun.isEmpty();
    if (!databaseWork || (!force && now < m_database.retryAt))
        return;
    if (!open())
        return;
    if (m_pendingMaintenance >= 0)
        maintain(m_pendingMaintenance);
    if (m_open && writeDatabase())
        m_database.faulted = false;
}

bool HistoryWriter::writeCsv()
{
    QString error;
    if (AsRunCsv::append(QDir(m_folder).filePath(QStringLiteral("AsRun")), m_csv, &error))
        return true;
    failed(m_csvFiles, QStringLiteral("As-run file not written"), error);
    return false;
}

bool HistoryWriter::open()
{
    if (m_open)
        return true;
    const QString path = QDir(m_folder).filePath(databaseName());
    // Two tries: the second runs on a new file when the first found the old one damaged.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!m_db.open()) {
            failed(m_database, QStringLiteral("History.db not opened"), m_db.lastError().text());
            return false;
        }
        QSqlQuery query(m_db);
        bool ok = query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        if (ok && query.next() && query.value(0).toString() != QLatin1String("wal"))
            ok = false;
        bool corrupt = !ok && isCorrupt(query.lastError().nativeErrorCode());
        if (ok && m_checkDue) {
            ok = query.exec(QStringLiteral("PRAGMA quick_check")) && query.next();
            corrupt = !ok ? isCorrupt(query.lastError().nativeErrorCode())
                          : query.value(0).toString() != QLatin1String("ok");
            ok = ok && !corrupt;
            m_checkDue = !ok;
        }
        if (ok)
            ok = query.exec(QStringLiteral("PRAGMA synchronous=NORMAL")) && createSchema(query);
        if (ok) {
            m_open = true;
            return true;
        }
        const QString detail = query.lastError().text();
        query.finish();
        m_db.close();
        if (!corrupt || attempt > 0) {
            failed(m_database, QStringLiteral("History.db not opened"), detail);
            return false;
        }
        if (!moveAside())
            return false;
    }
    return false;
}

bool HistoryWriter::createSchema(QSqlQuery& query)
{
    // A file from before the hour rows gets them made from its minute rows, in the same transaction
    // as the table, so that a kill in between cannot leave the table there but empty.
    if (!m_db.transaction())
        return false;
    bool ok
        = query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'telemetry_hour'"));
    const bool hadHours = ok && query.next();
    query.finish();
    for (const char* statement : kSchema)
        ok = ok && query.exec(QString::fromLatin1(statement));
    if (ok && !hadHours) {
        ok = query.prepare(QString::fromLatin1(kHoursFrom));
        query.bindValue(0, 0);
        ok = ok && query.exec();
    }
    if (ok && m_db.commit())
        return true;
    query.finish();
    m_db.rollback();
    return false;
}

bool HistoryWriter::isCorrupt(const QString& nativeCode)
{
    // SQLITE_CORRUPT and SQLITE_NOTADB, also as extended codes.
    const int code = nativeCode.toInt() & 0xFF;
    return code == 11 || code == 26;
}

bool HistoryWriter::moveAside()
{
    const QString path = QDir(m_folder).filePath(databaseName());
    const QString stamp = Clock::instance().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = QDir(m_folder).filePath(QStringLiteral("History-damaged-%1.db").arg(stamp));
    // The writer's own connection is closed by now; the record window's opens only while it reads.
    if (!moveWithJournal(path, aside)) {
        failed(m_database, QStringLiteral("History.db is damaged"),
            QStringLiteral("it could not be moved aside with its journal"));
        return false;
    }
    emit fault(
        QStringLiteral("History.db was damaged: moved to %1, a new one started").arg(QDir::toNativeSeparators(aside)));
    return true;
}

bool HistoryWriter::moveWithJournal(const QString& path, const QString& to)
{
    QStringList moved;
    for (const QString& end : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        if (!QFile::exists(path + end))
            continue;
        if (!QFile::rename(path + end, to + end)) {
            for (const QString& back : std::as_const(moved))
                QFile::rename(to + back, path + back);
            return false;
        }
        moved << end;
    }
    return true;
}

bool HistoryWriter::writeDatabase()
{
    if (m_telemetry.isEmpty() && m_events.isEmpty() && m_asRun.isEmpty())
        return true;
    if (!m_db.transaction()) {
        failed(m_database, QStringLiteral("History.db not written"), m_db.lastError().text());
        return false;
    }
    QSqlQuery* query = nullptr; // the statement last run, whose error tells what went wrong
    bool ok = true;
    if (!m_telemetry.isEmpty()) {
        query = prepared(m_insertTelemetry,
            QStringLiteral("INSERT OR IGNORE INTO telemetry (t, temperature, forward, reflected, swr, alarm, pll, tx,"
                           " rds, level_left, level_right, frequency, volume, stereo, pre_emphasis)"
                           " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (const TelemetryRow& r : std::as_const(m_telemetry)) {
            if (!ok)
                break;
            const QVariantList values { r.time, r.temperature, r.forward, r.reflected, optionalValue(r.swr), r.alarm,
                r.pll, r.tx, r.rds, r.levelLeft, r.levelRight, r.frequency, r.volume, r.stereo, r.preEmphasis };
            for (int i = 0; i < values.size(); ++i)
                query->bindValue(i, values[i]);
            ok = query->exec();
        }
        qint64 earliest = m_telemetry.first().time;
        for (const TelemetryRow& r : std::as_const(m_telemetry))
            earliest = qMin(earliest, r.time);
        for (auto [statement, sql] : { std::pair { &m_minutesFrom, kMinutesFrom }, { &m_hoursFrom, kHoursFrom } }) {
            if (!ok)
                break;
            query = prepared(*statement, QString::fromLatin1(sql));
            if (ok) {
                query->bindValue(0, earliest);
                ok = query->exec();
            }
        }
    }
    if (ok && !m_events.isEmpty()) {
        query = prepared(m_insertEvent, QStringLiteral("INSERT INTO events (t, kind, text) VALUES (?,?,?)"));
        for (const EventRow& r : std::as_const(m_events)) {
            if (!ok)
                break;
            query->bindValue(0, r.time);
            query->bindValue(1, r.kind);
            query->bindValue(2, r.text);
            ok = query->exec();
        }
    }
    if (ok && !m_asRun.isEmpty()) {
        query = prepared(m_insertAsRun,
            QStringLiteral("INSERT INTO asrun (start, end, plan, album, title, artist, file, seconds, ended)"
                           " VALUES (?,?,?,?,?,?,?,?,?)"));
        for (const AsRunRow& r : std::as_const(m_asRun)) {
            if (!ok)
                break;
            const QVariantList values { r.start, r.end, r.plan, r.album, r.title, r.artist, r.file, r.seconds,
                r.ended };
            for (int i = 0; i < values.size(); ++i)
                query->bindValue(i, values[i]);
            ok = query->exec();
        }
    }
    if (ok && m_db.commit()) {
        m_telemetry.clear();
        m_events.clear();
        m_asRun.clear();
        return true;
    }
    const QSqlError error = query && query->lastError().isValid() ? query->lastError() : m_db.lastError();
    if (query)
        query->finish();
    m_db.rollback();
    if (isCorrupt(error.nativeErrorCode())) {
        close();
        moveAside();
        return false;
    }
    // An input/output error may have left the file damaged: the next open reads it through.
    if ((error.nativeErrorCode().toInt() & 0xFF) == 10)
        m_checkDue = true;
    failed(m_database, QStringLiteral("History.db not written"), error.text());
    // A connection that failed may hold a broken state (a full disk, a file replaced underneath):
    // the next attempt opens afresh.
    close();
    return false;
}

void HistoryWriter::maintain(qint64 now)
{
    if (!m_open) {
        m_pendingMaintenance = now;
        return;
    }
    m_pendingMaintenance = -1;
    QSqlQuery query(m_db);
    const std::optional<qint64> newest = newestRow(query);
    if (!newest) {
        m_pendingMaintenance = now;
        failed(m_database, QStringLiteral("History.db not tidied"), query.lastError().text());
        return;
    }
    // Deleting cannot be undone. A clock standing before rows already stored was set back, or was set
    // ahead when they were written: either way it cannot be trusted to say what is old.
    if (now < *newest)
        return;
    const qint64 cutoff = (*newest - kFullResolutionMs) / kMinuteMs * kMinuteMs;
    const qint64 oldest = QDateTime::fromMSecsSinceEpoch(*newest).addYears(-2).toMSecsSinceEpoch();
    auto run = [&](const QString& sql, qint64 limit) {
        if (!query.prepare(sql))
            return false;
        query.bindValue(0, limit);
        return query.exec();
    };
    const bool ok = m_db.transaction() && run(QStringLiteral("DELETE FROM telemetry WHERE t < ?"), cutoff)
        && run(QStringLiteral("DELETE FROM telemetry_minute WHERE t < ?"), oldest)
        && run(QStringLiteral("DELETE FROM telemetry_hour WHERE t < ?"), oldest)
        && run(QStringLiteral("DELETE FROM events WHERE t < ?"), oldest)
        && run(QStringLiteral("DELETE FROM asrun WHERE start < ?"), oldest) && m_db.commit();
    if (!ok) {
        const QString detail = query.lastError().isValid() ? query.lastError().text() : m_db.lastError().text();
        query.finish();
        m_db.rollback();
        m_pendingMaintenance = now;
        failed(m_database, QStringLiteral("History.db not tidied"), detail);
    }
}

std::optional<qint64> HistoryWriter::newestRow(QSqlQuery& query)
{
    // Each maximum walks its table's time key or index to its end.
    if (!query.exec(QStringLiteral("SELECT max(t) FROM (SELECT max(t) AS t FROM telemetry UNION ALL SELECT max(t)"
                                   " FROM telemetry_minute UNION ALL SELECT max(t) FROM telemetry_hour UNION ALL"
                                   " SELECT max(t) FROM events UNION ALL SELECT max(start) FROM asrun)"))
        || !query.next())
        return std::nullopt;
    // An empty record has nothing to delete: its newest row is the epoch.
    const qint64 newest = query.value(0).toLongLong();
    query.finish();
    return newest;
}

QSqlQuery* HistoryWriter::prepared(std::optional<QSqlQuery>& statement, const QString& sql)
{
    // A statement that fails to prepare fails to run, with the error to report; a failed write closes
    // the connection, so it is prepared afresh next time.
    if (!statement) {
        statement.emplace(m_db);
        statement->prepare(sql);
    }
    return &*statement;
}

void HistoryWriter::close()
{
    if (!m_open)
        return;
    // The statements belong to the connection: they go with it.
    for (std::optional<QSqlQuery>* statement :
        { &m_insertTelemetry, &m_minutesFrom, &m_hoursFrom, &m_insertEvent, &m_insertAsRun })
        statement->reset();
    m_db.close();
    m_open = false;
}

void HistoryWriter::failed(Target& target, const QString& what, const QString& detail)
{
    target.retryAt = monotonicMs() + m_retryMs;
    if (target.faulted)
        return;
    target.faulted = true;
    emit fault(what + QStringLiteral(": ") + detail + QStringLiteral("; tried again later"));
}
