#include "HistoryQuery.h"

#include "HistoryWriter.h"

#include <QDir>
#include <QSqlQuery>
#include <QVariant>

HistoryQuery::HistoryQuery(const QString& folder)
    : m_connection(QStringLiteral("history-query-%1").arg(quintptr(this)))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(QDir(folder).filePath(HistoryWriter::databaseName()));
    // Read-only: opening must not create an empty file where none was.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
    m_db.open();
}

HistoryQuery::~HistoryQuery()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QList<HistoryQuery::Point> HistoryQuery::telemetry(qint64 from, qint64 to, int buckets) const
{
    QList<Point> points;
    const qint64 width = qMax<qint64>(1000, (to - from) / qMax(1, buckets));
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "SELECT b, sum(temperature * n) / sum(n), sum(forward * n) / sum(n), sum(reflected * n) / sum(n), max(alarm)"
        " FROM (SELECT (t - :from1) / :width1 AS b, temperature, forward, reflected, alarm, 1 AS n FROM telemetry"
        "   WHERE t >= :from2 AND t < :to2"
        " UNION ALL SELECT (t - :from3) / :width2, temperature_mean, forward_mean, reflected_mean, alarm, rows"
        "   FROM telemetry_minute WHERE t >= :from4 AND t < :to4)"
        " GROUP BY b ORDER BY b"));
    for (const char* name : { ":from1", ":from2", ":from3", ":from4" })
        query.bindValue(QLatin1String(name), from);
    for (const char* name : { ":to2", ":to4" })
        query.bindValue(QLatin1String(name), to);
    for (const char* name : { ":width1", ":width2" })
        query.bindValue(QLatin1String(name), width);
    if (!query.exec())
        return points;
    while (query.next()) {
        points.append({ from + query.value(0).toLongLong() * width, query.value(1).toDouble(),
            query.value(2).toDouble(), query.value(3).toDouble(), query.value(4).toInt() });
    }
    return points;
}

QList<EventRow> HistoryQuery::events(qint64 from, qint64 to, const QString& kind) const
{
    QList<EventRow> rows;
    QSqlQuery query(m_db);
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
    QSqlQuery query(m_db);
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
