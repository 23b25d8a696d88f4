#pragma once

#include <QString>

// The operator's switch that starts and stops the weekly schedule, kept in Setting.ini [SONG] Start:
// "1" running, anything else stopped.
class ScheduleSwitch
{
public:
    bool isOn() const { return m_on; }
    // Without storing it.
    void setOn(bool on) { m_on = on; }
    // Reads the state from the settings file and returns it.
    bool load();
    // Flips the state and stores it. A plan that is playing goes on to its end all the same.
    void toggle();
    // The button caption for the current state: what a click will do.
    QString caption() const;

private:
    bool m_on = false;
};
