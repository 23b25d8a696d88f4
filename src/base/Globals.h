#pragma once

#include <QString>

// Program-wide values shared by every subsystem. All live on the GUI thread.
struct SystemInfo
{
    QString ExeDir;      // ends in '/'
    QString PlayListDir; // ExeDir + "PlayList/"
};

extern SystemInfo SystemInfomation;
extern QString AppTitleText;

// Sets ExeDir and PlayListDir: RFPA_HOME when set; else, for an installed program (one with its
// default settings in share/rfpa-console beside its bin folder) or one whose folder cannot be
// written, the per-user data folder; else the executable's folder. The program folder of an
// installed program is then given the default Setting.ini when it has none.
void initSystemPaths();
// The folder of an installed program's default Setting.ini, or empty when the program is not installed.
QString installedDefaultsFolder();
// Copies Setting.ini from the defaults folder into ExeDir when ExeDir has none; never overwrites.
void fillProgramFolder(const QString& defaultsFolder);
// For tests: point the program at a folder of its own.
void setExeDir(const QString& folder);
