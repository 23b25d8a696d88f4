#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>

QString defaultApplicationTitle()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString base = file.section('.', 0, 0);
    return base.left(1) + base.mid(1).toLower();
}

bool SingleInstanceCheck()
{
    const QString title = defaultApplicationTitle();
    // Per user, held for the whole life of the process and released at its end; a lock left by a
    // crashed process is recognised as stale from its process id and taken over.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    static QLockFile lock(QDir(folder).filePath(title + ".instance.lock"));
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return false;
    QMessageBox::information(nullptr, title, title + " 已经运行!", QMessageBox::Ok);
    return true;
}
