#pragma once

#include "PlanFileChecker.h"

#include <QDialog>

class BroadcastCalendar;
class PlanTable;
class QLabel;
class QTableWidget;

// "检查计划": every plan's missing or unreadable files (plan, start, file, fault), checked when the
// window opens and on "重新检查". A plan whose days in the broadcast calendar are all past (a ceremony
// held, a season of one year over) goes on air no more and is not checked. The window does not block the
// console, so files can be put right and checked again while the schedule runs; the files are read apart
// from the window's thread, and the list fills when the check is back. A double click on a line asks for
// that plan's editor.
class PlanCheckWindow : public QDialog
{
    Q_OBJECT

public:
    PlanCheckWindow(const PlanTable& table, const BroadcastCalendar& calendar,
        PlanFileCheck::FileTest test = PlanFileCheck::testFile, QWidget* parent = nullptr);

    // Checks the files of every plan with days to come, as the table holds them now.
    void refresh();
    bool isChecking() const { return m_checker.isChecking(); }

signals:
    void editRequested(const QString& plan);

private:
    void showIssues(int id, const QList<PlanFileIssue>& issues);

    const PlanTable& m_table;
    const BroadcastCalendar& m_calendar;
    PlanFileChecker m_checker;
    int m_lastCheck = 0;
    QLabel* m_summary = nullptr;
    QTableWidget* m_issues = nullptr;
};
