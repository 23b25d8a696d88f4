/*
 * Shows the broadcast calendar in a window that does not block the console: a month with rule days
 * coloured by kind, the rule list with add, change, delete and .ics import, and for the selected
 * date the deciding rule and the plans that run. Every view reads straight from the
 * BroadcastCalendar and PlanTable it was given; a change from the calendar redraws all four views,
 * one from the plan table only the day. Each edit copies the calendar's rule list, changes the
 * copy and hands it to saveRules, which asks before replacing a damaged file and shows any error
 * setRules reports.
 */
#include "CalendarWindow.h"

#include "BroadcastCalendar.h"
#include "CalendarTexts.h"
#include "Clock.h"
#include "DayPlans.h"
#include "DayRuleDialog.h"
#include "DialogButton.h"
#include "IcsImport.h"
#include "IcsPreviewDialog.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "PlanTable.h"
#include "TimeText.h"

#include <QCalendarWidget>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Background of days on which no plan runs, in the month and in its legend.
const QColor kNoBroadcastColour(0xf4, 0xc7, 0xc3);
// Background of days that run as another weekday.
const QColor kRunsAsColour(0xc9, 0xda, 0xf8);

QLabel* label(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// A read-only table that selects one whole row at a time, with columns sized to their text and the
// last one stretched; setRow fills it.
QTableWidget* table(const char* name, const QString& role, const QStringList& headers, QWidget* parent)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setAccessibleName(role);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Puts a new item in each cell; QTableWidget owns the items and deletes the one a cell held
// before, so refilling a table does not pile them up.
void setRow(QTableWidget* t, int row, const QStringList& cells)
{
    for (int column = 0; column < cells.size(); ++column)
        t->setItem(row, column, new QTableWidgetItem(cells[column]));
}

// A colour sample and what it stands for, under the month.
QLabel* legend(const QColor& colour, const QString& text, QWidget* parent)
{
    // The sample is a run of non-breaking spaces on the colour's background; the text is
    // HTML-escaped so it shows as written, and it alone names the label for screen readers.
    auto* l = new QLabel(QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> %2")
                             .arg(colour.name(), text.toHtmlEscaped()),
        parent);
    l->setAccessibleName(text);
    return l;
}
} // namespace

CalendarWindow::CalendarWindow(const PlanTable& table, BroadcastCalendar& calendar, QWidget* parent)
    : QDialog(parent)
    , m_table(table)
    , m_calendar(calendar)
{
    setObjectName("FrmCalendar");
    setWindowTitle(GetLangText(10966, QStringLiteral("播音日历")));
    setAccessibleName(windowTitle());
    setModal(false);
    // The default chooser opens a file dialog for .ics files; setIcsChooser replaces it, and an
    // empty path means nothing was chosen.
    m_chooseIcs = [this] {
        return QFileDialog::getOpenFileName(
            this, GetLangText(10982, QStringLiteral("导入节假日")), QString(), QStringLiteral("iCalendar (*.ics)"));
    };
    buildControls();
    // A calendar change can alter the damage note, the rule list, the marked days and the selected
    // day's plans, so all four are redrawn.
    connect(&m_calendar, &BroadcastCalendar::changed, this, [this] {
        showDamaged();
        showRules();
        markMonth();
        showDay();
    });
    // The plan table bears only on the selected day's plan list.
    connect(&m_table, &PlanTable::changed, this, &CalendarWindow::showDay);
    // Today by the program's clock is selected before the first redraw, so the window opens on
    // today.
    Month->setSelectedDate(Clock::instance().now().date());
    showDamaged();
    showRules();
    markMonth();
    showDay();
}

void CalendarWindow::buildControls()
{
    LblDamaged = label("LblDamaged", this);
    LblDamaged->setStyleSheet(QStringLiteral("color: #b00000"));

    Month = new QCalendarWidget(this);
    Month->setObjectName("Month");
    Month->setAccessibleName(windowTitle());
    // The month's and the weekdays' names in the console's language, not the system's.
    Month->setLocale(languageFlag() != 0 ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English));
    Month->setFirstDayOfWeek(Qt::Monday);
    Month->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Month->setGridVisible(true);
    auto* legends = new QHBoxLayout;
    legends->addWidget(legend(kNoBroadcastColour, GetLangText(10970, QStringLiteral("不播音")), this));
    legends->addWidget(legend(kRunsAsColour, GetLangText(10988, QStringLiteral("按其他星期播音")), this));
    legends->addStretch();

    LblDay = label("LblDay", this);
    LblDay->setStyleSheet(QStringLiteral("font-weight: bold"));
    LblDayRule = label("LblDayRule", this);
    LblOverrides = label("LblOverrides", this);
    GrdDayPlans = table("GrdDayPlans", GetLangText(10989, QStringLiteral("当天播放的计划")),
        { GetLangText(10883, QStringLiteral("开始时间")), GetLangText(11000, QStringLiteral("结束时间")),
            GetLangText(10882, QStringLiteral("计划")) },
        this);

    GrdRules = table("GrdRules", GetLangText(10975, QStringLiteral("日历规则")),
        { GetLangText(10984, QStringLiteral("名称")), GetLangText(10985, QStringLiteral("日期")),
            GetLangText(10991, QStringLiteral("播音")) },
        this);
    BtnAddRule = dialogButton("BtnAddRule", GetLangText(10992, QStringLiteral("添加")), this);
    BtnEditRule = dialogButton("BtnEditRule", GetLangText(10993, QStringLiteral("修改")), this);
    BtnDeleteRule = dialogButton("BtnDeleteRule", GetLangText(10042, QStringLiteral("删除")), this);
    BtnImport = dialogButton("BtnImport", GetLangText(10994, QStringLiteral("导入.ics")), this);
    BtnClose = dialogButton("BtnClose", GetLangText(10893, QStringLiteral("关闭")), this);

    auto* left = new QVBoxLayout;
    left->addWidget(Month);
    left->addLayout(legends);
    auto* right = new QVBoxLayout;
    right->addWidget(LblDay);
    right->addWidget(LblDayRule);
    right->addWidget(LblOverrides);
    right->addWidget(GrdDayPlans, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto* ruleButtons = new QHBoxLayout;
    for (QPushButton* b : { BtnAddRule, BtnEditRule, BtnDeleteRule, BtnImport })
        ruleButtons->addWidget(b);
    ruleButtons->addStretch();
    ruleButtons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblDamaged);
    layout->addLayout(top, 1);
    layout->addWidget(GrdRules, 1);
    layout->addLayout(ruleButtons);
    resize(820, 600);

    connect(Month, &QCalendarWidget::selectionChanged, this, &CalendarWindow::showDay);
    connect(Month, &QCalendarWidget::currentPageChanged, this, &CalendarWindow::markMonth);
    // Clicking a rule selects its first date as stored, which moves the month there and, through
    // selectionChanged, shows that day; the row is checked against the current rule count before
    // indexing.
    connect(GrdRules, &QTableWidget::cellClicked, this, [this](int row) {
        if (row >= 0 && row < m_calendar.rules().size())
            Month->setSelectedDate(m_calendar.rules()[row].days.from());
    });
    connect(GrdRules, &QTableWidget::cellDoubleClicked, this, &CalendarWindow::BtnEditRuleClick);
    connect(BtnAddRule, &QPushButton::clicked, this, &CalendarWindow::BtnAddRuleClick);
    connect(BtnEditRule, &QPushButton::clicked, this, &CalendarWindow::BtnEditRuleClick);
    connect(BtnDeleteRule, &QPushButton::clicked, this, &CalendarWindow::BtnDeleteRuleClick);
    connect(BtnImport, &QPushButton::clicked, this, &CalendarWindow::BtnImportClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
}

void CalendarWindow::showDamaged()
{
    // The fault text is set even while hidden; only isDamaged decides whether the red line shows.
    LblDamaged->setText(m_calendar.fault());
    LblDamaged->setAccessibleName(m_calendar.fault());
    LblDamaged->setVisible(m_calendar.isDamaged());
}

void CalendarWindow::showRules()
{
    // The selected row is reselected after the refill when it still exists; when the list has
    // shrunk below it, no row is reselected.
    const int keep = GrdRules->currentRow();
    const QList<DayRule>& rules = m_calendar.rules();
    GrdRules->setRowCount(int(rules.size()));
    for (int row = 0; row < rules.size(); ++row)
        setRow(GrdRules, row, { rules[row].name, CalendarTexts::days(rules[row]), CalendarTexts::kind(rules[row]) });
    if (keep >= 0 && keep < rules.size())
        GrdRules->selectRow(keep);
}

// Only the weeks shown: the rules may run over many years.
void CalendarWindow::markMonth()
{
    // A null date clears every date's format, so colours left from another month or a deleted rule
    // disappear before the new ones are set.
    Month->setDateTextFormat(QDate(), QTextCharFormat());
    const QDate first(Month->yearShown(), Month->monthShown(), 1);
    // The month grid shows six weeks beginning up to a week before the 1st; walking from seven
    // days before it to seven weeks after covers every visible cell whatever weekday the 1st falls
    // on.
    for (QDate day = first.addDays(-7); day <= first.addDays(6 * 7 + 7); day = day.addDays(1)) {
        // ruleOn gives a rule index, negative when no rule covers the day; the colour follows that
        // rule's kind.
        const int rule = m_calendar.ruleOn(day);
        if (rule < 0)
            continue;
        QTextCharFormat format;
        format.setBackground(m_calendar.rules()[rule].isNoBroadcast() ? kNoBroadcastColour : kRunsAsColour);
        Month->setDateTextFormat(day, format);
    }
}

void CalendarWindow::showDay()
{
    const QDate day = Month->selectedDate();
    LblDay->setText(day.toString(Qt::ISODate) + u' ' + CalendarTexts::weekdayName(day.dayOfWeek()));
    LblDay->setAccessibleName(LblDay->text());
    // rulesOn lists the rules covering the day with the deciding one first; the others are shown
    // as the rules it takes precedence over, and the line is hidden when there are none.
    const QList<int> rules = m_calendar.rulesOn(day);
    LblDayRule->setText(rules.isEmpty() ? GetLangText(10995, QStringLiteral("照常播音"))
                                        : CalendarTexts::ruleToday(m_calendar.rules()[rules.first()]));
    LblDayRule->setAccessibleName(LblDayRule->text());
    QStringList overridden;
    for (int i = 1; i < rules.size(); ++i)
        overridden << m_calendar.rules()[rules[i]].name;
    LblOverrides->setText(overridden.isEmpty() ? QString()
                                               : GetLangText(10996, QStringLiteral("优先于："))
                + overridden.join(GetLangText(10997, QStringLiteral("、"))));
    LblOverrides->setAccessibleName(LblOverrides->text());
    LblOverrides->setVisible(!overridden.isEmpty());

    // DayPlans returns plans in table order; the stable sort by start moment keeps that order
    // among plans starting together, and only the time of each end is shown, even when it falls on
    // the next day.
    QList<NextPlan> plans = DayPlans::of(m_table.grid(), m_calendar, day);
    std::stable_sort(
        plans.begin(), plans.end(), [](const NextPlan& a, const NextPlan& b) { return a.start < b.start; });
    GrdDayPlans->setRowCount(int(plans.size()));
    for (int row = 0; row < plans.size(); ++row) {
        setRow(GrdDayPlans, row,
            { TimeText::format(plans[row].start.time()), TimeText::format(plans[row].end.time()), plans[row].name });
    }
}

int CalendarWindow::selectedRule() const
{
    const int row = GrdRules->currentRow();
    // The current row can stay set after the selection is cleared, so a row counts only when
    // something is also selected; -1 otherwise.
    return row >= 0 && row < m_calendar.rules().size() && !GrdRules->selectedItems().isEmpty() ? row : -1;
}

bool CalendarWindow::mayReplaceDamaged(const BroadcastCalendar& calendar)
{
    if (!calendar.isDamaged())
        return true;
    // The question names the path the damaged file will be kept under, from damagedCopyPath.
    return AskConfirm(
        GetLangText(10998, QStringLiteral("日历文件有误，未被使用。保存将建立新的日历文件，原文件另存为：%1。继续吗？"))
            .arg(calendar.damagedCopyPath()));
}

bool CalendarWindow::saveRules(const QList<DayRule>& rules)
{
    // Nothing is written when the operator declines to replace a damaged file; a refusal from
    // setRules is shown with its reason, and both cases return false.
    if (!mayReplaceDamaged(m_calendar))
        return false;
    QString error;
    if (!m_calendar.setRules(rules, &error)) {
        ShowInfo(error);
        return false;
    }
    return true;
}

void CalendarWindow::BtnAddRuleClick()
{
    // A new rule's days start at the date selected in the month.
    DayRuleDialog dialog(Month->selectedDate(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<DayRule> rules = m_calendar.rules();
    rules.append(dialog.rule());
    // The appended rule is the last row, selected only when the save went through.
    if (saveRules(rules))
        GrdRules->selectRow(int(rules.size()) - 1);
}

void CalendarWindow::BtnEditRuleClick()
{
    const int row = selectedRule();
    if (row < 0)
        return;
    // Preloading sets the rule's own dates; the selected date only stands in for an invalid span.
    DayRuleDialog dialog(Month->selectedDate(), this);
    dialog.preload(m_calendar.rules()[row]);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog ran the event loop: the rules may have changed meanwhile.
    QList<DayRule> rules = m_calendar.rules();
    if (row >= rules.size())
        return;
    rules[row] = dialog.rule();
    saveRules(rules);
}

void CalendarWindow::BtnDeleteRuleClick()
{
    const int row = selectedRule();
    if (row < 0)
        return;
    // A copy of the rule is taken before the confirmation, whose event loop may change the
    // calendar's list.
    const DayRule doomed = m_calendar.rules()[row];
    if (!AskConfirm(GetLangText(10999, QStringLiteral("确认删除日历规则“%1”吗？")).arg(doomed.name)))
        return;
    QList<DayRule> rules = m_calendar.rules();
    // Removing by value deletes the first rule equal to the confirmed one, wherever it now sits,
    // and saves nothing when it is gone.
    if (rules.removeOne(doomed))
        saveRules(rules);
}

void CalendarWindow::BtnImportClick()
{
    const QString path = m_chooseIcs();
    if (path.isEmpty())
        return;
    const IcsImport::Result import = IcsImport::readFile(path);
    // A file that does not read is reported, and the calendar stays as it was.
    if (!import.error.isEmpty()) {
        ShowInfo(import.error);
        return;
    }
    IcsPreviewDialog preview(import, this);
    if (preview.exec() != QDialog::Accepted)
        return;
    // A day imported twice is kept once.
    QList<DayRule> rules = m_calendar.rules();
    // contains compares whole rules, name, days and kind, so only a rule equal to one already
    // present in all three is skipped.
    for (const DayRule& rule : preview.chosenRules()) {
        if (!rules.contains(rule))
            rules.append(rule);
    }
    saveRules(rules);
}
