#pragma once

#include "PlanFileCheck.h"
#include "PlanTable.h"

#include <QList>
#include <QObject>

class PlanFileCheckWorker;
class QThread;

// The plan file checks on a thread of their own. A song list or a song on a network share that does not
// answer holds a check for the share's time-out, per file: the window's thread never waits on that. Checks
// run one after another in the order asked for, each on the plans as they were when it was asked for; each
// result comes back by signal on the thread that asked.
class PlanFileChecker : public QObject
{
    Q_OBJECT

public:
    explicit PlanFileChecker(PlanFileCheck::FileTest test = PlanFileCheck::testFile, QObject* parent = nullptr);
    // Does not wait for a check that hangs on a file: its thread is left to end with the process.
    ~PlanFileChecker() override;

    // Returns the check's number, which checked() carries.
    int check(const QList<PlanTable::Plan>& plans);
    // A check asked for has not come back yet.
    bool isChecking() const { return m_pending > 0; }

signals:
    // The faults of the plans, in the plans' order and each plan's song order.
    void checked(int id, const QList<PlanFileIssue>& issues);

private:
    QThread* m_thread;
    PlanFileCheckWorker* m_worker;
    PlanFileCheck m_check;
    int m_lastId = 0;
    int m_pending = 0;
};
