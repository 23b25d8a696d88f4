#pragma once

#include <QString>

// The operator's switch that starts and stops the weekly schedule (ScheduleEnabled), kept in
// Setting.ini [SONG] Start: "1" running, anything else stopped.
class ScheduleSwitch
{
public:
    // Sets ScheduleEnabled from the settings file and returns it.
    static bool load();
    // Flips ScheduleEnabled and stores it. A plan that is playing goes on to its end all the same.
    static void toggle();
    // The button caption for the current state: what a click will do.
    static QString caption();
};
