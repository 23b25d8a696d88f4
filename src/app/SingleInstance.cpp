#include "SingleInstance.h"

#include "Utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace {
// When this process began: static initialisation runs before main.
const QDateTime g_processStart = QDateTime::currentDateTimeUtc();

// A lock left by a console that died (a power cut) names its process id. A console given the same id
// again (likely after a reboot; under Wine after every restart of its server) would take that lock for
// a live one, its own, and refuse to start. A lock under this process's id that is older than this
// process can only be such a leftover.
bool leftByAnEarlierProcessWithOurId(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid()
        && QFileInfo(lock.fileName()).lastModified().toUTC() < g_processStart;
}

QString lockErrorText(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to create it");
    case QLockFile::UnknownError:
        return QStringLiteral("it cannot be created");
    default:
        return QStringLiteral("error %1").arg(int(error));
    }
}
} // namespace

InstanceLock::InstanceLock(const QString& folder, const QString& title)
    : m_lock(QDir(folder).filePath(title + ".instance.lock"))
{
    m_lock.setStaleLockTime(0);
    if (m_lock.tryLock(0)) {
        m_state = State::Held;
        return;
    }
    if (m_lock.error() == QLockFile::LockFailedError && leftByAnEarlierProcessWithOurId(m_lock)
        && m_lock.removeStaleLockFile() && m_lock.tryLock(0)) {
        m_state = State::Held;
        return;
    }
    if (m_lock.error() == QLockFile::LockFailedError) {
        m_state = State::HeldByAnother;
        return;
    }
    m_state = State::Failed;
    WriteErrorLog(0,
        QStringLiteral("Single-instance lock %1 not taken (%2); started without it")
            .arg(QDir::toNativeSeparators(m_lock.fileName()), lockErrorText(m_lock.error())));
}

QString defaultApplicationTitle()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString base = file.section('.', 0, 0);
    return base.left(1) + base.mid(1).toLower();
}

bool SingleInstanceCheck()
{
    const QString title = defaultApplicationTitle();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    static const InstanceLock lock(folder, title);
    if (lock.state() != InstanceLock::State::HeldByAnother)
        return false;
    QMessageBox::information(nullptr, title, title + " 已经运行!", QMessageBox::Ok);
    return true;
}
