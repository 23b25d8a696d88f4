#include "MainForm.h"

#include "Globals.h"

#include <QTimer>

// The main tick; the timer is stopped while a tick runs, since its steps may wait in Delay.
void MainForm::Timer_StatTimer()
{
    if (StopRequested) {
        Timer_Stat->stop();
        return;
    }
    Timer_Stat->stop();
    statusStep();
    scheduleSteps();
    playbackSteps();
    if (!StopRequested)
        Timer_Stat->start();
}

// Stubs until the schedule is wired in.
void MainForm::setupSchedule() {}
void MainForm::layoutPlanGrid() {}
void MainForm::loadSchedule() {}
void MainForm::scheduleSteps() {}
void MainForm::applyScheduleLanguage() {}
