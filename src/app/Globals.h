#pragma once

#include <QString>

// Program-wide values shared by every subsystem. All live on the GUI thread.
struct SystemInfo
{
    QString ExeDir;      // ends in '/'
    QString PlayListDir; // ExeDir + "PlayList/"
};

extern SystemInfo SystemInfomation;
extern int LanguageFlag;       // non-zero: Chinese texts; 0: English texts
extern QString AppTitleText;
extern bool CommandBusy;       // a command exchange with the transmitter is in progress
extern bool StopRequested;     // the program is shutting down
extern bool ScheduleSwitching; // the schedule switches the transmitter by itself
extern bool ScheduleEnabled;
extern QString NewIdName;      // identification ID just sent to the transmitter

// Sets ExeDir and PlayListDir: RFPA_HOME when set, else the executable's folder; when that folder
// cannot be written (a system install), the per-user data folder.
void initSystemPaths();
// For tests: point the program at a folder of its own.
void setExeDir(const QString& folder);
