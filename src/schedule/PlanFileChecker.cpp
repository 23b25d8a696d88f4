#include "PlanFileChecker.h"

#include <QThread>

namespace {
// At close, a check stuck on a share that does not answer is not waited for longer than this.
constexpr int kWaitAtCloseMs = 2000;
} // namespace

// Lives on the checks' thread; its signal crosses back to the checker, and goes nowhere once the checker
// is gone.
class PlanFileCheckWorker : public QObject
{
    Q_OBJECT

signals:
    void done(int id, const QList<PlanFileIssue>& issues);
};

PlanFileChecker::PlanFileChecker(PlanFileCheck::FileTest test, QObject* parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_worker(new PlanFileCheckWorker)
    , m_check(std::move(test))
{
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &PlanFileCheckWorker::done, this, [this](int id, const QList<PlanFileIssue>& issues) {
        --m_pending;
        emit checked(id, issues);
    });
    m_thread->start();
}

PlanFileChecker::~PlanFileChecker()
{
    m_thread->quit();
    if (m_thread->wait(kWaitAtCloseMs))
        delete m_thread;
    // Otherwise a check still waits on a file: the thread, and its worker, end with the process.
}

int PlanFileChecker::check(const QList<PlanTable::Plan>& plans)
{
    const int id = ++m_lastId;
    ++m_pending;
    PlanFileCheckWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, check = m_check, plans, id] { emit worker->done(id, check.checkAll(plans)); },
        Qt::QueuedConnection);
    return id;
}

#include "PlanFileChecker.moc"
