/*
 * Defines the program-wide values and picks the folder the program writes its files into.
 * initSystemPaths tries RFPA_HOME, then the executable's folder if it can be written, then the
 * per-user data folder, and hands the choice to setExeDir, which fixes ExeDir and PlayListDir
 * together.
 */
#include "Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

SystemInfo SystemInfomation;
int LanguageFlag = 0;
QString AppTitleText;
bool CommandBusy = false;
bool StopRequested = false;
bool ScheduleSwitching = false;
bool ScheduleEnabled = false;
QString NewIdName;

namespace {
bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}
} // namespace

void setExeDir(const QString& folder)
{
    // cleanPath drops any trailing slash, so it is added back here; a folder given as
    // "/opt/radio/./bin/" ends up as "/opt/radio/bin/".
    QString dir = QDir::cleanPath(QDir(folder).absolutePath());
    if (!dir.endsWith('/'))
        dir += '/';
    SystemInfomation.ExeDir = dir;
    SystemInfomation.PlayListDir = dir + "PlayList/";
}

void initSystemPaths()
{
    const QString home = qEnvironmentVariable("RFPA_HOME");
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        setExeDir(home);
        return;
    }
    const QString appDir = QCoreApplication::applicationDirPath();
    if (isWritableFolder(appDir)) {
        setExeDir(appDir);
        return;
    }
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(userDir);
    setExeDir(userDir);
}
