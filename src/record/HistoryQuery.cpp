/*
 * Answers the record window's time-range queries on History.db through a read-only SQLite
 * connection. The connection is named after the object's address, so two instances never share
 * one. Each method opens the connection through a Reading guard for its queries only, and the
 * guard closes it on return. A failed open or a failed query returns the rows gathered so far.
 * telemetry splits the range into equal buckets and runs one prepared query per bucket, choosing
 * the raw, minute or hour table from the span and the bucket width.
 */
#include "HistoryQuery.h"

#include "HistoryWriter.h"

#include <QDir>
#include <QSqlQuery>
#include <QVariant>

namespace {
constexpr qint64 kHourMs = 3600 * 1000LL;
// Ranges of up to six hours read the raw telemetry rows.
constexpr qint64 kFullResolutionSpanMs = 6 * kHourMs;
// From this bucket width on, a bucket holds several hour rows and reads those.
constexpr qint64 kHourRowsWidthMs = 6 * kHourMs;
} // namespace

// The connection open for one read; the queries of the read go before it closes.
class HistoryQuery::Reading
{
public:
    // The open happens on construction and its result is what the bool test reports; the
    // destructor closes the connection in either case.
    explicit Reading(QSqlDatabase& db)
        : m_db(db)
        , m_open(db.open())
    {
    }
    ~Reading() { m_db.close(); }
    explicit operator bool() const { return m_open; }

private:
    QSqlDatabase& m_db;
    bool m_open;
};

HistoryQuery::HistoryQuery(const QString& folder)
    : m_connection(QStringLiteral("history-query-%1").arg(quintptr(this)))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(QDir(folder).filePath(HistoryWriter::databaseName()));
    // Read-only: opening must not create an empty file where none was.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
}

HistoryQuery::~HistoryQuery()
{
    // The handle is dropped before removeDatabase, because Qt warns when a connection that is
    // still referenced is removed.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QList<HistoryQuery::Point> HistoryQuery::telemetry(qint64 from, qint64 to, int buckets) const
{
    QList<Point> points;
    const Reading reading(m_db);
    if (!reading)
        return points;
    // A bucket is at least one second wide, and a bucket count below 1 counts as 1. For example,
    // 24 hours over 96 buckets gives 900000 ms, which is 15 minutes.
    const qint64 width = qMax<qint64>(1000, (to - from) / qMax(1, buckets));
    // One range query per bucket: each walks its part of the time key, where grouping the whole range
    // by bucket would sort every row of it.
    QSqlQuery query(m_db);
    if (to - from <= kFullResolutionSpanMs) {
        query.prepare(QStringLiteral("SELECT count(*), avg(temperature), avg(forward), avg(reflected), max(alarm)"
                                     " FROM telemetry WHERE t >= ? AND t < ?"));
    } else {
        const QString table
            = width >= kHourRowsWidthMs ? QStringLiteral("telemetry_hour") : QStringLiteral("telemetry_minute");
        // The means are weighted by each summary row's sample count. For example, a week in 100
        // buckets gives a width of about 1.7 hours, below six hours, so the minute rows are read.
        query.prepare(QStringLiteral("SELECT sum(rows), sum(temperature_mean * rows) / sum(rows),"
                                     " sum(forward_mean * rows) / sum(rows), sum(reflected_mean * rows) / sum(rows),"
                                     " max(alarm) FROM %1 WHERE t >= ? AND t < ?")
                          .arg(table));
    }
    for (qint64 start = from; start < to; start += width) {
        query.bindValue(0, start);
        // The last bucket is cut off at to.
        query.bindValue(1, qMin(to, start + width));
        if (!query.exec())
            return points;
        // An aggregate without GROUP BY returns one row even over no data, with a NULL sum that
        // reads as 0, so an empty bucket adds no point.
        if (query.next() && query.value(0).toLongLong() > 0) {
            // More than one width since the last point means at least one empty bucket lies
            // between them. For example, with width 900000, points at 0 and 1800000 set the gap.
            const bool gap = !points.isEmpty() && start - points.last().time > width;
            points.append({ start, query.value(1).toDouble(), query.value(2).toDouble(), query.value(3).toDouble(),
                query.value(4).toInt(), gap });
        }
    }
    return points;
}

QList<EventRow> HistoryQuery::events(qint64 from, qint64 to, const QString& kind) const
{
    QList<EventRow> rows;
    const Reading reading(m_db);
    if (!reading)
        return rows;
    QSqlQuery query(m_db);
    // rowid gives a stable order to rows of the same millisecond.
    query.prepare(QStringLiteral("SELECT t, kind, text FROM events WHERE t >= ? AND t < ?")
        + (kind.isEmpty() ? QString() : QStringLiteral(" AND kind = ?")) + QStringLiteral(" ORDER BY t, rowid"));
    query.addBindValue(from);
    query.addBindValue(to);
    if (!kind.isEmpty())
        query.addBindValue(kind);
    if (!query.exec())
        return rows;
    while (query.next())
        rows.append({ query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString() });
    return rows;
}

QList<AsRunRow> HistoryQuery::asRun(qint64 from, qint64 to) const
{
    QList<AsRunRow> rows;
    const Reading reading(m_db);
    if (!reading)
        return rows;
    QSqlQuery query(m_db);
    // Rows are chosen by start only, so a song that began before from is left out even if it
    // played into the range.
    query.prepare(QStringLiteral("SELECT start, end, plan, album, title, artist, file, seconds, ended FROM asrun"
                                 " WHERE start >= ? AND start < ? ORDER BY start, rowid"));
    query.addBindValue(from);
    query.addBindValue(to);
    if (!query.exec())
        return rows;
    while (query.next()) {
        rows.append({ query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString(), query.value(5).toString(), query.value(6).toString(),
            query.value(7).toDouble(), query.value(8).toString() });
    }
    return rows;
}
