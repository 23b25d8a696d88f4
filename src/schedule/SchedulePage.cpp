/*
 * Builds the music page's schedule pane: a header of buttons above the PlanGrid, a footer showing
 * today's calendar state next to a calendar button, and a context menu of plan commands. The page
 * reads the plan table and the calendar, and toggles the schedule switch through Btn13. showToday
 * and showScheduleSwitch keep the footer label and the switch button in step with the calendar,
 * the clock and the switch. applyLanguage re-reads every caption when the language changes.
 */
#include "SchedulePage.h"

#include "BroadcastCalendar.h"
#include "CalendarTexts.h"
#include "Caption.h"
#include "Clock.h"
#include "LangText.h"
#include "PlanGrid.h"
#include "ScheduleSwitch.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPushButton* scheduleButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    return b;
}
// The header row is as wide as the plan grid and full in English: this button takes no more than its
// caption, not the style's minimum button width.
void fitToCaption(QPushButton* b)
{
    // The style's button margin is added on both sides of the caption's text width, so the width
    // depends on the current caption and font and must be refitted whenever the caption changes.
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * margin);
}
} // namespace

SchedulePage::SchedulePage(
    const PlanTable& table, const BroadcastCalendar& calendar, ScheduleSwitch& scheduleSwitch, QWidget* parent)
    : QWidget(parent)
    , m_table(table)
    , m_calendar(calendar)
    , m_switch(scheduleSwitch)
{
    setObjectName("SchedulePage");
    // Disabled, it acts as the pane's title, and its stretch factor makes it take the header's
    // spare width.
    spSkinButton13 = scheduleButton("spSkinButton13", GetLangText(10195, "播放计划"), this);
    spSkinButton13->setEnabled(false);
    Btn10 = scheduleButton("Btn10", GetLangText(10033, "新计划"), this);
    // Created without a caption; showScheduleSwitch at the end of the constructor sets it from the
    // switch.
    Btn13 = scheduleButton("Btn13", QString(), this);
    BtnCheckPlans = scheduleButton("BtnCheckPlans", GetLangText(10880, "检查计划"), this);
    BtnCheckPlans->setToolTip(GetLangText(10896, "检查每个计划的文件是否存在、能否读取"));
    fitToCaption(BtnCheckPlans);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    header->addWidget(spSkinButton13, 1);
    header->addWidget(Btn10);
    header->addWidget(BtnCheckPlans);
    header->addWidget(Btn13);
    layout->addLayout(header);

    m_planGrid = new PlanGrid(this);
    m_planGrid->setTable(&m_table);
    m_planGrid->setCalendar(&m_calendar);
    layout->addWidget(m_planGrid, 1);

    LblToday = new QLabel(this);
    LblToday->setObjectName("LblToday");
    // A long rule name is cut rather than widen the page.
    LblToday->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BtnCalendar = scheduleButton("BtnCalendar", GetLangText(10965, "日历"), this);
    BtnCalendar->setToolTip(GetLangText(10967, "节假日、调休和季节作息"));
    fitToCaption(BtnCalendar);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(2);
    footer->addWidget(LblToday, 1);
    footer->addWidget(BtnCalendar);
    layout->addLayout(footer);
    // A calendar edit can change today's rule at once, so the label updates without waiting for
    // the timer.
    connect(&m_calendar, &BroadcastCalendar::changed, this, &SchedulePage::showToday);
    // Today changes at midnight, or when the clock is set: looked at once a minute, at the cost of one rule
    // lookup.
    auto* todayTimer = new QTimer(this);
    connect(todayTimer, &QTimer::timeout, this, &SchedulePage::showToday);
    // At one minute, the label can lag midnight or a clock change by up to a minute.
    todayTimer->start(60'000);

    // Parented to the grid, so the menu is deleted along with it.
    PlanMenu = new QMenu(m_planGrid);
    PlanMenu->setObjectName("PlanMenu");
    PlanMenu->setAccessibleName(GetLangText(10195, "播放计划"));
    MenuItem3 = PlanMenu->addAction(GetLangText(10053, "新计划"));
    MenuItem3->setObjectName("MenuItem3");
    MenuItem1 = PlanMenu->addAction(GetLangText(10054, "修改计划"));
    MenuItem1->setObjectName("MenuItem1");
    MenuItem2 = PlanMenu->addAction(GetLangText(10055, "删除计划"));
    MenuItem2->setObjectName("MenuItem2");
    MenuCheckPlans = PlanMenu->addAction(GetLangText(10880, "检查计划"));
    MenuCheckPlans->setObjectName("MenuCheckPlans");
    MenuCalendar = PlanMenu->addAction(GetLangText(10966, "播音日历"));
    MenuCalendar->setObjectName("MenuCalendar");

    connect(Btn13, &QPushButton::clicked, this, &SchedulePage::Btn13Click);
    connect(m_planGrid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { PlanMenu->popup(m_planGrid->viewport()->mapToGlobal(at)); });
    showScheduleSwitch();
    showToday();
}

void SchedulePage::layoutGrid()
{
    // Setting the same table again reconnects to it and redraws the grid from it.
    m_planGrid->setTable(&m_table);
}

void SchedulePage::applyLanguage()
{
    setCaption(spSkinButton13, GetLangText(10195, "播放计划"));
    setCaption(Btn10, GetLangText(10033, "新计划"));
    MenuItem3->setText(GetLangText(10053, "新计划"));
    MenuItem1->setText(GetLangText(10054, "修改计划"));
    MenuItem2->setText(GetLangText(10055, "删除计划"));
    setCaption(BtnCheckPlans, GetLangText(10880, "检查计划"));
    BtnCheckPlans->setToolTip(GetLangText(10896, "检查每个计划的文件是否存在、能否读取"));
    // Refitted because the width was fixed to the previous caption's text.
    fitToCaption(BtnCheckPlans);
    MenuCheckPlans->setText(GetLangText(10880, "检查计划"));
    setCaption(BtnCalendar, GetLangText(10965, "日历"));
    BtnCalendar->setToolTip(GetLangText(10967, "节假日、调休和季节作息"));
    fitToCaption(BtnCalendar);
    MenuCalendar->setText(GetLangText(10966, "播音日历"));
    showScheduleSwitch();
    showToday();
}

void SchedulePage::showToday()
{
    const QDate today = Clock::instance().now().date();
    const int rule = m_calendar.ruleOn(today);
    // A negative index means no rule covers today; otherwise it indexes rules().
    const QString state = rule < 0 ? GetLangText(10995, "照常播音") : CalendarTexts::ruleToday(m_calendar.rules()[rule]);
    const QString text = GetLangText(10968, "今天：") + state;
    // Compared first, so the once-a-minute timer touches the label only when its text actually
    // changes.
    if (LblToday->text() != text) {
        setCaption(LblToday, text);
        LblToday->setToolTip(text);
    }
}

void SchedulePage::showScheduleSwitch()
{
    // Tag is 1 while the switch is on and 0 otherwise, set together with the caption the switch
    // supplies.
    Btn13->setProperty("Tag", m_switch.isOn() ? 1 : 0);
    setCaption(Btn13, m_switch.caption());
}

void SchedulePage::Btn13Click()
{
    // Stopping the schedule leaves a playing plan alone: its end step still runs.
    m_switch.toggle();
    // Redrawn from the switch after the toggle rather than flipped locally, so the button always
    // shows the switch's actual state.
    showScheduleSwitch();
}
