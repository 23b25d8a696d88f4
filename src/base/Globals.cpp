#include "Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

SystemInfo SystemInfomation;
QString AppTitleText;

namespace {
bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}
} // namespace

void setExeDir(const QString& folder)
{
    QString dir = QDir::cleanPath(QDir(folder).absolutePath());
    if (!dir.endsWith('/'))
        dir += '/';
    SystemInfomation.ExeDir = dir;
    SystemInfomation.PlayListDir = dir + "PlayList/";
}

QString installedDefaultsFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(RFPA_DEFAULTS_FROM_BIN);
    return QFileInfo::exists(folder + "/Setting.ini") ? QDir::cleanPath(folder) : QString();
}

void fillProgramFolder(const QString& defaultsFolder)
{
    const QString target = SystemInfomation.ExeDir + "Setting.ini";
    if (defaultsFolder.isEmpty() || QFileInfo::exists(target))
        return;
    QFile source(defaultsFolder + "/Setting.ini");
    if (!source.open(QIODevice::ReadOnly))
        return;
    QSaveFile copy(target);
    if (copy.open(QIODevice::WriteOnly) && copy.write(source.readAll()) == source.size())
        copy.commit();
}

void initSystemPaths()
{
    const QString defaults = installedDefaultsFolder();
    const QString home = qEnvironmentVariable("RFPA_HOME");
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        setExeDir(home);
    } else if (defaults.isEmpty() && isWritableFolder(appDir)) {
        setExeDir(appDir);
    } else {
        const QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(userDir);
        setExeDir(userDir);
    }
    fillProgramFolder(defaults);
}
