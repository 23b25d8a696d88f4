#include "HistoryStore.h"

#include "Clock.h"
#include "HistoryWriter.h"
#include "Utils.h"

#include <QThread>
#include <QTimer>

namespace {
constexpr int kMaintenanceMs = 60 * 60 * 1000;
constexpr int kFaultCode = 1; // the code error.txt gives a file that was not written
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
    QMetaObject::invokeMethod(m_writer, &HistoryWriter::stop, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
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
    QMetaObject::invokeMethod(
        m_writer, [w = m_writer, t = now()] { w->maintain(t); }, Qt::QueuedConnection);
}

void HistoryStore::flush()
{
    QMetaObject::invokeMethod(
        m_writer, [w = m_writer] { w->commit(true); }, Qt::BlockingQueuedConnection);
}
