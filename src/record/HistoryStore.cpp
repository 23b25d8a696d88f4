#include "HistoryStore.h"

#include "Clock.h"
#include "HistoryWriter.h"
#include "Utils.h"

#include <QThread>
#include <QTimer>

namespace {
constexpr int kMaintenanceMs = 60 * 60 * 1000;
constexpr int kFaultCode = 1; // the code error.txt gives a file that was not written
// The wall clock may drift from the tick, and be corrected by a few seconds; what goes beyond this was a
// setting of the clock (or sleep, which the tick does not count).
constexpr qint64 kClockSlackMs = 5 * 60 * 1000;
} // namespace

HistoryStore::HistoryStore(const QString& folder, QObject* parent, int commitMs, int retryMs)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_writer(new HistoryWriter(folder, commitMs, retryMs))
{
    m_thread->setObjectName(QStringLiteral("HistoryWriter"));
    m_writer->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    connect(m_writer, &HistoryWriter::fault, this, [this](const QString& text) {
        WriteErrorLog(kFaultCode, text);
        emit fault(text);
    });
    m_thread->start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_writer, &HistoryWriter::start, Qt::QueuedConnection);
    maintain();
    m_maintenanceTimer = new QTimer(this);
    m_maintenanceTimer->setInterval(kMaintenanceMs);
    connect(m_maintenanceTimer, &QTimer::timeout, this, &HistoryStore::maintain);
    m_maintenanceTimer->start();
}

HistoryStore::~HistoryStore()
{
    QStringList lines;
    QMetaObject::invokeMethod(
        m_writer, [this, &lines] { lines = m_writer->stop(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    for (const QString& line : std::as_const(lines))
        WriteErrorLog(kFaultCode, line);
}

qint64 HistoryStore::now()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

void HistoryStore::addTelemetry(const TelemetryRow& row)
{
    QMetaObject::invokeMethod(
        m_writer, [w = m_writer, row] { w->addTelemetry(row); }, Qt::QueuedConnection);
}

void HistoryStore::addEvent(const QString& kind, const QString& text, qint64 time)
{
    const EventRow row { time, kind, text };
    QMetaObject::invokeMethod(
        m_writer, [w = m_writer, row] { w->addEvent(row); }, Qt::QueuedConnection);
}

void HistoryStore::addAsRun(const AsRunRow& row)
{
    QMetaObject::invokeMethod(
        m_writer, [w = m_writer, row] { w->addAsRun(row); }, Qt::QueuedConnection);
}

void HistoryStore::maintain()
{
    const qint64 wall = now();
    const quint32 tick = Clock::instance().tickCount();
    if (m_maintained) {
        // The tick wraps after 49 days; an hour's difference stays right across the wrap.
        const qint64 ahead = (wall - m_maintainedAt) - qint64(quint32(tick - m_maintainedTick));
        if (ahead > kClockSlackMs)
            m_clockAhead += ahead;
    }
    m_maintained = true;
    m_maintainedAt = wall;
    m_maintainedTick = tick;
    QMetaObject::invokeMethod(
        m_writer, [w = m_writer, t = wall - m_clockAhead] { w->maintain(t); }, Qt::QueuedConnection);
}

void HistoryStore::flush()
{
    QMetaObject::invokeMethod(
        m_writer, [w = m_writer] { w->commit(true); }, Qt::BlockingQueuedConnection);
}
