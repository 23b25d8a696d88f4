/*
 * Maps a plan's list base name to its file in PlayListDir, optionally logging refused names, and
 * makes new base names from Clock time.
 */
#include "PlanListFile.h"

#include "Clock.h"
#include "Globals.h"
#include "PlaylistStore.h"
#include "Utils.h"

#include <QFileInfo>

QString PlanListFile::path(const QString& baseName)
{
    return PlaylistStore::isPlanListName(baseName) ? SystemInfomation.PlayListDir + baseName + QStringLiteral(".lst") : QString();
}

QString PlanListFile::checkedPath(const QString& baseName, int logCode, const QString& action)
{
    QString result = path(baseName);
    if (result.isEmpty())
        WriteErrorLog(logCode, QStringLiteral("Invalid plan song-list name \"%1\"").arg(baseName) + action);
    return result;
}

QString PlanListFile::newName()
{
    QDateTime at = Clock::instance().now();
    QString name = at.toString(QStringLiteral("yyyyMMddHHmmss"));
    // Each existing file pushes the candidate name one second later, until no file of that name is
    // found.
    while (QFileInfo::exists(path(name))) {
        at = at.addSecs(1);
        name = at.toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    return name;
}
