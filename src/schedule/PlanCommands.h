#pragma once

#include "PlanEditor.h"
#include "PlanTable.h"

#include <QObject>
#include <QPointer>

#include <functional>

class BroadcastCalendar;
class CalendarWindow;
class PlanCheckWindow;
class PlanTable;
class SchedulePage;

// What the schedule page's buttons, menu and grid do to the plans: the plan editor for a new plan or
// the selected one (with the plan's days in the broadcast calendar), deleting, the plan check window and
// the calendar window. Boxes and dialogs belong to the page's window.
class PlanCommands : public QObject
{
    Q_OBJECT
public:
    // info reads a song's tags for the editor; fileTypes gives the editor's file mask when it opens.
    PlanCommands(PlanTable& table, BroadcastCalendar& calendar, SchedulePage& page, StreamInfoFn info,
        std::function<QString()> fileTypes);

    void addPlanClick(); // Btn10 and MenuItem3
    void modifyPlanClick(); // MenuItem1 and a double click on a plan
    void deletePlanByMenu(); // MenuItem2
    void deletePlanByKey(); // Delete key on the plan grid
    void checkPlansClick(); // BtnCheckPlans and MenuCheckPlans
    void editCheckedPlan(const QString& plan); // a double click in the plan check window
    void calendarClick(); // BtnCalendar and MenuCalendar
    // Their texts were made in the language they were opened in.
    void closeWindows();

private:
    void deletePlan(PlanTable::DeleteCommand command);
    void saveSeason(const QString& listName, const DateSpan& season);
    void forgetSeasonIfDeleted(const QString& listName);

    PlanTable& m_table;
    BroadcastCalendar& m_calendar;
    SchedulePage& m_page;
    StreamInfoFn m_info;
    std::function<QString()> m_fileTypes;
    QPointer<PlanCheckWindow> m_planCheck; // the open plan check window, if any
    QPointer<CalendarWindow> m_calendarWindow; // the open calendar window, if any
};
