#pragma once

#include "HistoryRows.h"

#include <QObject>
#include <QString>

class HistoryWriter;
class QThread;
class QTimer;

// The window's side of the record: takes rows, stamps them with the Clock's time where they carry
// none, and hands them to the writer thread. Every call returns at once; nothing here touches the disk.
// A fault of the writer becomes one line in error.txt and the fault signal (for the status bar).
class HistoryStore : public QObject
{
    Q_OBJECT

public:
    // folder: where History.db and the AsRun folder live (the program folder). commitMs: rows are
    // written together at most this often; retryMs: wait after a fault before writing again.
    explicit HistoryStore(const QString& folder, QObject* parent = nullptr, int commitMs = 2000, int retryMs = 30000);
    // Writes what still waits, then stops the writer; what could not be written is said in error.txt.
    ~HistoryStore() override;

    void addTelemetry(const TelemetryRow& row);
    void addEvent(const QString& kind, const QString& text) { addEvent(kind, text, now()); }
    void addEvent(const QString& kind, const QString& text, qint64 time);
    void addAsRun(const AsRunRow& row);

    // Retention at the Clock's time, as far as the Clock's tick bears it out: a wall clock set ahead while
    // the console runs (or a machine woken from sleep) moves nothing closer to deletion. Runs at start
    // and every hour by itself.
    void maintain();
    // Waits until the writer has tried to write everything given so far (tests, closing).
    void flush();

    static qint64 now();

signals:
    void fault(const QString& text);

private:
    QThread* m_thread = nullptr;
    HistoryWriter* m_writer = nullptr;
    QTimer* m_maintenanceTimer = nullptr;
    // The wall clock and the tick at the last retention, and how far the wall clock has run ahead of the
    // tick since the start.
    qint64 m_maintainedAt = 0;
    quint32 m_maintainedTick = 0;
    bool m_maintained = false;
    qint64 m_clockAhead = 0;
};
