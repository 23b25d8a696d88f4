#pragma once

#include "HistoryRows.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

class QSqlQuery;
class QTimer;

// Writes the record on a thread of its own, so that the window's tick never waits on the disk. Rows
// wait in memory and go into History.db in one transaction every commit interval (WAL journal: a kill
// loses at most the rows of the last interval). As-run rows also go to the daily CSV files.
//
// Faults never reach the caller as anything but the fault signal: an unwritable or full disk keeps the
// rows waiting and is tried again after the retry interval, History.db and the CSV files each on their
// own (a spreadsheet holding today's file does not hold the database); a damaged History.db is moved
// aside with its journal and a time stamp and a new one started.
class HistoryWriter : public QObject
{
    Q_OBJECT

public:
    // Telemetry rows kept in memory while the database cannot be written; the oldest go first.
    static constexpr int kMaxWaitingTelemetry = 100000;

    HistoryWriter(const QString& folder, int commitMs, int retryMs);
    ~HistoryWriter() override;

    // The following run on the writer's thread.
    void start();
    void addTelemetry(const TelemetryRow& row);
    void addEvent(const EventRow& row);
    void addAsRun(const AsRunRow& row);
    // Writes whatever waits now (to each target whose last fault's retry time has passed, or to all with
    // force).
    void commit(bool force = false);
    // Retention: full-resolution telemetry older than 31 days goes (its minute and hour rows, written
    // with it, stay); minute and hour rows, events and as-run rows older than two years go. Counted back
    // from the newest stored row, and nothing at all goes while now is earlier than that row: a clock set
    // wrong never deletes the record.
    void maintain(qint64 now);
    // Writes what still waits and closes. As-run rows that their CSV file still does not take go to a
    // pending file beside it. The lines for error.txt: where such rows went, and rows that were lost.
    QStringList stop();

    static QString databaseName() { return QStringLiteral("History.db"); }
    // Renames a database file and its journals (-wal, -shm) to another name, all of them or none: a
    // journal left behind would be replayed into a new file of the old name, and one moved without its
    // file belongs to none. False, with nothing moved, when the system refuses one of the renames.
    static bool moveWithJournal(const QString& path, const QString& to);

signals:
    // One line for error.txt and the status bar; sent once per fault, not at every retry.
    void fault(const QString& text);

private:
    // What is written, each retried on its own after a fault.
    struct Target
    {
        bool faulted = false; // a fault has been reported and not yet cleared by a good write
        qint64 retryAt = 0; // monotonic ms; no attempt before it
    };

    bool open();
    bool createSchema(QSqlQuery& query);
    bool writeDatabase();
    QSqlQuery* prepared(std::optional<QSqlQuery>& statement, const QString& sql);
    bool writeCsv();
    void close();
    void failed(Target& target, const QString& what, const QString& detail);
    static bool isCorrupt(const QString& nativeCode);
    bool moveAside();
    std::optional<qint64> newestRow(QSqlQuery& query);

    QString m_folder;
    QString m_connection;
    int m_commitMs;
    int m_retryMs;
    QTimer* m_timer = nullptr;
    QSqlDatabase m_db;
    bool m_open = false;
    // Prepared once per connection: a commit every two seconds, for months, need not parse them again.
    std::optional<QSqlQuery> m_insertTelemetry;
    std::optional<QSqlQuery> m_minutesFrom;
    std::optional<QSqlQuery> m_hoursFrom;
    std::optional<QSqlQuery> m_insertEvent;
    std::optional<QSqlQuery> m_insertAsRun;
    Target m_database;
    Target m_csvFiles;
    // The whole file is read through once a run, at the first open, and again only at the open after
    // a fault that may have damaged it: not at every reopen while a full disk refuses the writes.
    bool m_checkDue = true;
    qint64 m_pendingMaintenance = -1;
    QList<TelemetryRow> m_telemetry;
    QList<EventRow> m_events;
    QList<AsRunRow> m_asRun; // into the database
    QList<AsRunRow> m_csv; // into the CSV files
};
