#pragma once

#include "CalendarFile.h"

#include <QDialog>

#include <functional>

class BroadcastCalendar;
class PlanTable;
class QCalendarWidget;
class QLabel;
class QPushButton;
class QTableWidget;

// "播音日历": the month with the rule days marked by kind, the day rules (add, change, delete, import
// from an .ics file), and for the day clicked what the schedule will do: the rule that decides it (and
// those it takes precedence over) and the plans that run, with their times, as the schedule finds them.
// It does not block the console.
class CalendarWindow : public QDialog
{
    Q_OBJECT

public:
    CalendarWindow(const PlanTable& table, BroadcastCalendar& calendar, QWidget* parent = nullptr);

    // Asks before a save replaces a calendar file that was not used because it is damaged; true at once
    // when the file is fine.
    static bool mayReplaceDamaged(const BroadcastCalendar& calendar);

    // The .ics file dialog; tests answer in its place.
    void setIcsChooser(std::function<QString()> chooser) { m_chooseIcs = std::move(chooser); }

    QLabel* LblDamaged = nullptr;
    QCalendarWidget* Month = nullptr;
    QLabel* LblDay = nullptr;
    QLabel* LblDayRule = nullptr;
    QLabel* LblOverrides = nullptr;
    QTableWidget* GrdDayPlans = nullptr;
    QTableWidget* GrdRules = nullptr;
    QPushButton* BtnAddRule = nullptr;
    QPushButton* BtnEditRule = nullptr;
    QPushButton* BtnDeleteRule = nullptr;
    QPushButton* BtnImport = nullptr;
    QPushButton* BtnClose = nullptr;

public slots:
    void BtnAddRuleClick();
    void BtnEditRuleClick();
    void BtnDeleteRuleClick();
    void BtnImportClick();

private:
    void buildControls();
    void showRules();
    void markMonth();
    void showDay();
    void showDamaged();
    int selectedRule() const;
    bool saveRules(const QList<DayRule>& rules);

    const PlanTable& m_table;
    BroadcastCalendar& m_calendar;
    std::function<QString()> m_chooseIcs;
};
