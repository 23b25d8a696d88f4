#include "PlanListFile.h"

#include "Clock.h"
#include "Globals.h"
#include "Utils.h"

#include <QFileInfo>

bool PlanListFile::isValidName(const QString& baseName)
{
    if (baseName.size() != 14)
        return false;
    for (const QChar c : baseName) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString PlanListFile::path(const QString& baseName)
{
    return isValidName(baseName) ? SystemInfomation.PlayListDir + baseName + QStringLiteral(".lst") : QString();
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
    while (QFileInfo::exists(path(name))) {
        at = at.addSecs(1);
        name = at.toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    return name;
}
