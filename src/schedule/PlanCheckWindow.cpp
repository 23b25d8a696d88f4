/*
 * A modeless window listing the plans whose files the checker reports as faulty, one row of plan,
 * start, file and fault text each. refresh filters the table's plans by the calendar, hands them
 * to the checker and keeps the returned id. The checker answers through its checked signal into
 * showIssues, which drops any answer whose id is not the latest, so only the most recent refresh
 * fills the table. The window keeps references to the plan table and the calendar, which must
 * outlive it.
 */
#include "PlanCheckWindow.h"

#include "BroadcastCalendar.h"
#include "Clock.h"
#include "LangText.h"
#include "PlanTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Like the shared dialog button helper, except that auto-default is left as QPushButton sets it.
QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    return b;
}
} // namespace

PlanCheckWindow::PlanCheckWindow(
    const PlanTable& table, const BroadcastCalendar& calendar, PlanFileCheck::FileTest test, QWidget* parent)
    : QDialog(parent)
    , m_table(table)
    , m_calendar(calendar)
    , m_checker(std::move(test))
{
    setObjectName(QStringLiteral("FrmPlanCheck"));
    setWindowTitle(GetLangText(10881, QStringLiteral("计划文件检查")));
    setAccessibleName(windowTitle());
    setModal(false);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LblSummary"));
    m_summary->setAccessibleName(windowTitle());
    m_summary->setWordWrap(true);

    // The table starts empty; showIssues adds one row per issue.
    m_issues = new QTableWidget(0, 4, this);
    m_issues->setObjectName(QStringLiteral("GrdIssues"));
    m_issues->setAccessibleName(windowTitle());
    m_issues->setHorizontalHeaderLabels(
        { GetLangText(10882, QStringLiteral("计划")), GetLangText(10883, QStringLiteral("开始时间")),
            GetLangText(10884, QStringLiteral("文件")), GetLangText(10885, QStringLiteral("问题")) });
    m_issues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_issues->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_issues->verticalHeader()->hide();
    // Every column fits its contents except the file column, which takes the spare width.
    m_issues->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_issues->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* again = button("BtnCheckAgain", GetLangText(10892, QStringLiteral("重新检查")), this);
    auto* close = button("BtnClose", GetLangText(10893, QStringLiteral("关闭")), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(again);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_issues, 1);
    layout->addLayout(buttons);
    resize(720, 360);

    connect(again, &QPushButton::clicked, this, &PlanCheckWindow::refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Column 0 holds the plan name, so a double click anywhere on a line emits that plan's name.
    connect(m_issues, &QTableWidget::cellDoubleClicked, this,
        [this](int row) { emit editRequested(m_issues->item(row, 0)->text()); });
    connect(&m_checker, &PlanFileChecker::checked, this, &PlanCheckWindow::showIssues);
}

void PlanCheckWindow::refresh()
{
    const QDate today = Clock::instance().now().date();
    QList<PlanTable::Plan> plans = m_table.plans();
    // Plans whose list has no calendar days from today on are dropped before the check starts.
    plans.removeIf(
        [this, today](const PlanTable::Plan& plan) { return !m_calendar.hasDaysFrom(plan.listName, today); });
    // The returned id is kept so that showIssues can tell this check's results from older ones.
    m_lastCheck = m_checker.check(plans);
    m_summary->setText(GetLangText(10954, QStringLiteral("正在检查计划的文件……")));
    // Rows from the previous check are cleared and hidden until the new results arrive.
    m_issues->setRowCount(0);
    m_issues->setVisible(false);
}

void PlanCheckWindow::showIssues(int id, const QList<PlanFileIssue>& issues)
{
    // An older check that came back late says nothing about the files now.
    if (id != m_lastCheck)
        return;
    // Cleared first so that the table holds only this result's issues.
    m_issues->setRowCount(0);
    for (const PlanFileIssue& issue : issues) {
        const int row = m_issues->rowCount();
        m_issues->insertRow(row);
        const QStringList cells { issue.plan, issue.start, issue.file, PlanFileCheck::faultText(issue.fault) };
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column]); // long paths are cut in the cell
            m_issues->setItem(row, column, item);
        }
    }
    m_summary->setText(issues.isEmpty()
            ? GetLangText(10890, QStringLiteral("所有计划的文件都正常。"))
            : GetLangText(10891, QStringLiteral("以下计划的文件缺失或无法读取，请在计划开始前修正：")));
    // An empty result leaves only the summary visible.
    m_issues->setVisible(!issues.isEmpty());
}
