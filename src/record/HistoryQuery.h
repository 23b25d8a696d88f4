#pragma once

#include "HistoryRows.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Reads the record for the record window, through a connection of its own (the WAL journal lets it
// read while the writer thread writes), opened for each read and closed after it: between reads the
// window holds no handle on History.db, which the writer may have to move aside when it is damaged
// (Windows renames no file that is open). Every query is bounded by a time range; a file that cannot be
// read gives empty results.
class HistoryQuery
{
public:
    explicit HistoryQuery(const QString& folder);
    ~HistoryQuery();
    HistoryQuery(const HistoryQuery&) = delete;
    HistoryQuery& operator=(const HistoryQuery&) = delete;

    // One point per bucket of the range: means of temperature and powers, the highest alarm code. A
    // range of a few hours reads the full-resolution rows; a longer one the minute rows, and one whose
    // buckets span six hours or more (a year) the hour rows, so that a month or a year open as fast as
    // an hour.
    struct Point
    {
        qint64 time = 0; // start of the bucket
        double temperature = 0;
        double forward = 0;
        double reflected = 0;
        int alarm = 0;
        // Buckets without a row come before this one (no console, or no answers): the chart breaks its
        // lines here rather than draw them across time without data.
        bool gapBefore = false;
    };
    QList<Point> telemetry(qint64 from, qint64 to, int buckets) const;
    // An empty kind gives every kind.
    QList<EventRow> events(qint64 from, qint64 to, const QString& kind = {}) const;
    QList<AsRunRow> asRun(qint64 from, qint64 to) const;

private:
    class Reading;

    QString m_connection;
    mutable QSqlDatabase m_db;
};
