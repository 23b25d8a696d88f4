#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>

QString defaultApplicationTitle()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString base = file.section('.', 0, 0);
    return base.left(1) + base.mid(1).toLower();
}

bool SingleInstanceCheck()
{
    const QString title = defaultApplicationTitle();
    // Held for the whole life of the process and released by the system at its end; a lock left
    // by a crashed process is recognised as stale from its process id.
    static QLockFile lock(QDir::temp().filePath(title + ".instance.lock"));
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return false;
    QMessageBox::information(nullptr, title, title + " 已经运行!", QMessageBox::Ok);
    return true;
}
