#include "Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

SystemInfo SystemInfomation;
QString AppTitleText;

namespace {
// Tried, not read from the folder's attributes: Windows reports a folder under Program Files as writable
// to a user who cannot create a file in it.
bool canCreateFilesIn(const QString& folder)
{
    QTemporaryFile probe(folder + "/.rfpa-write-check-XXXXXX");
    return probe.open();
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
    QString defaults = installedDefaultsFolder();
    const QString home = qEnvironmentVariable("RFPA_HOME");
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        setExeDir(home);
    } else if (defaults.isEmpty() && canCreateFilesIn(appDir)) {
        setExeDir(appDir);
    } else {
        // Windows' per-user local folder (%LOCALAPPDATA%), ~/.local/share on Linux.
        const QString userDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(userDir);
        setExeDir(userDir);
        // A portable copy on a folder the user cannot write starts from the settings shipped beside it.
        if (defaults.isEmpty() && QFileInfo::exists(appDir + "/Setting.ini"))
            defaults = appDir;
    }
    fillProgramFolder(defaults);
}
