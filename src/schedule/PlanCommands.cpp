#include "PlanCommands.h"

#include "BroadcastCalendar.h"
#include "CalendarWindow.h"
#include "MessageBoxes.h"
#include "PlanCheckWindow.h"
#include "PlanDialog.h"
#include "PlanGrid.h"
#include "PlanTable.h"
#include "SchedulePage.h"

#include <QAction>
#include <QPushButton>

PlanCommands::PlanCommands(PlanTable& table, BroadcastCalendar& calendar, SchedulePage& page, StreamInfoFn info,
    std::function<QString()> fileTypes)
    : QObject(&page)
    , m_table(table)
    , m_calendar(calendar)
    , m_page(page)
    , m_info(std::move(info))
    , m_fileTypes(std::move(fileTypes))
{
    connect(page.Btn10, &QPushButton::clicked, this, &PlanCommands::addPlanClick);
    connect(page.MenuItem3, &QAction::triggered, this, &PlanCommands::addPlanClick);
    connect(page.MenuItem1, &QAction::triggered, this, &PlanCommands::modifyPlanClick);
    connect(page.MenuItem2, &QAction::triggered, this, &PlanCommands::deletePlanByMenu);
    connect(page.BtnCheckPlans, &QPushButton::clicked, this, &PlanCommands::checkPlansClick);
    connect(page.MenuCheckPlans, &QAction::triggered, this, &PlanCommands::checkPlansClick);
    connect(page.BtnCalendar, &QPushButton::clicked, this, &PlanCommands::calendarClick);
    connect(page.MenuCalendar, &QAction::triggered, this, &PlanCommands::calendarClick);
    connect(page.m_planGrid, &PlanGrid::modifyRequested, this, &PlanCommands::modifyPlanClick);
    connect(page.m_planGrid, &PlanGrid::deleteKeyPressed, this, &PlanCommands::deletePlanByKey);
}

void PlanCommands::addPlanClick()
{
    PlanDialog dialog(m_table, m_info, m_fileTypes(), m_page.window());
    dialog.exec();
    if (!dialog.isSaved())
        return;
    // The table's change rebuilds the plan albums (music page).
    if (QString error; !m_table.addPlan(dialog.plan(), &error))
        ShowInfo(error);
    saveSeason(dialog.plan().listName, dialog.season());
}

void PlanCommands::modifyPlanClick()
{
    const int row = m_page.m_planGrid->selectedPlanRow();
    if (row < 1)
        return;
    const QString listName = m_table.cell(PlanTable::ColListName, row);
    PlanDialog dialog(m_table, m_info, m_fileTypes(), m_page.window());
    dialog.preload(m_table.plan(row), m_calendar.season(listName));
    dialog.exec();
    if (!dialog.isSaved())
        return;
    if (QString error; !m_table.modifyPlan(row, dialog.plan(), &error))
        ShowInfo(error);
    // A plan whose song-list name made no path has a new one now: its days go with it.
    if (dialog.plan().listName != listName)
        saveSeason(listName, {});
    saveSeason(dialog.plan().listName, dialog.season());
}

void PlanCommands::saveSeason(const QString& listName, const DateSpan& season)
{
    if (m_calendar.season(listName) == season || !CalendarWindow::mayReplaceDamaged(m_calendar))
        return;
    if (QString error; !m_calendar.setSeason(listName, season, &error))
        ShowInfo(error);
}

// A deleted plan's days leave the calendar with it; the plan's song-list name is never made again.
void PlanCommands::forgetSeasonIfDeleted(const QString& listName)
{
    for (int row = 1; row < m_table.rowCount(); ++row) {
        if (m_table.cell(PlanTable::ColListName, row) == listName)
            return;
    }
    saveSeason(listName, {});
}

void PlanCommands::deletePlanByMenu()
{
    deletePlan(PlanTable::DeleteCommand::MenuEntry);
}

void PlanCommands::deletePlanByKey()
{
    deletePlan(PlanTable::DeleteCommand::DeleteKey);
}

void PlanCommands::deletePlan(PlanTable::DeleteCommand command)
{
    const int row = m_page.m_planGrid->selectedPlanRow();
    if (row < 1)
        return;
    const QString listName = m_table.cell(PlanTable::ColListName, row);
    QString error;
    if (!m_table.deletePlan(row, command, &error) && !error.isEmpty())
        ShowInfo(error);
    forgetSeasonIfDeleted(listName);
}

// Not modal: the operator can fix a plan while the list stays open, then check again. One window, made
// anew after it was closed so that it speaks the current language.
void PlanCommands::checkPlansClick()
{
    if (!m_planCheck) {
        m_planCheck = new PlanCheckWindow(m_table, m_calendar, PlanFileCheck::testFile, m_page.window());
        m_planCheck->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_planCheck, &PlanCheckWindow::editRequested, this, &PlanCommands::editCheckedPlan);
    }
    m_planCheck->refresh();
    m_planCheck->show();
    m_planCheck->raise();
    m_planCheck->activateWindow();
}

// From the plan check window: the plan's editor, as a double click on the plan grid opens it; the list
// is checked again once the editor closes.
void PlanCommands::editCheckedPlan(const QString& plan)
{
    for (int row = 1; row < m_table.rowCount(); ++row) {
        if (m_table.cell(PlanTable::ColName, row) == plan) {
            m_page.m_planGrid->setCurrentCell(row, PlanTable::ColDisplay);
            modifyPlanClick();
            break;
        }
    }
    if (m_planCheck)
        m_planCheck->refresh();
}

// Not modal, like the plan check: plans can be edited while the calendar shows what runs when.
void PlanCommands::calendarClick()
{
    if (!m_calendarWindow) {
        m_calendarWindow = new CalendarWindow(m_table, m_calendar, m_page.window());
        m_calendarWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_calendarWindow->show();
    m_calendarWindow->raise();
    m_calendarWindow->activateWindow();
}

void PlanCommands::closeWindows()
{
    if (m_planCheck)
        m_planCheck->close();
    if (m_calendarWindow)
        m_calendarWindow->close();
}
