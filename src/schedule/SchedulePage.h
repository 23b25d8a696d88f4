#pragma once

#include <QWidget>

class BroadcastCalendar;
class PlanGrid;
class PlanTable;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class ScheduleSwitch;

// The schedule's part of the music page: the header bar ("播放计划", new plan, check plans, the
// schedule's start/stop) over the plan grid with its pop-up menu, and under it what the broadcast
// calendar makes of today beside the calendar's button. Only the widgets: what a click does
// is the plan commands' and the switch's business.
class SchedulePage : public QWidget
{
    Q_OBJECT
public:
    SchedulePage(const PlanTable& table, const BroadcastCalendar& calendar, ScheduleSwitch& scheduleSwitch,
        QWidget* parent = nullptr);

    QPushButton* spSkinButton13 = nullptr; // header bar "播放计划"; disabled, only a caption
    QPushButton* Btn10 = nullptr; // "新计划"
    QPushButton* Btn13 = nullptr; // schedule start/stop; property "Tag" is 1 while running
    QPushButton* BtnCheckPlans = nullptr; // "检查计划": the plan check window
    QPushButton* BtnCalendar = nullptr; // "日历": the broadcast calendar window
    QLabel* LblToday = nullptr; // "今天：" + the rule that decides today, or "照常播音"
    PlanGrid* m_planGrid = nullptr; // the view of the plan table
    QMenu* PlanMenu = nullptr; // pop-up of the plan grid
    QAction* MenuItem3 = nullptr; // "新计划"
    QAction* MenuItem1 = nullptr; // "修改计划"
    QAction* MenuItem2 = nullptr; // "删除计划"
    QAction* MenuCheckPlans = nullptr; // "检查计划"
    QAction* MenuCalendar = nullptr; // "播音日历"

    void applyLanguage();
    // The grid keeps the widths the table carries (0, 30, 200, hidden …, 100), also after loading.
    void layoutGrid();

private:
    void Btn13Click();
    void showScheduleSwitch(); // Btn13 tag and caption from the switch
    void showToday();

    const PlanTable& m_table;
    const BroadcastCalendar& m_calendar;
    ScheduleSwitch& m_switch;
};
