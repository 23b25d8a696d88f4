#pragma once

#include "PlanFileCheck.h"

#include <QDialog>

class PlanTable;
class QLabel;
class QTableWidget;

// "检查计划": every plan's missing or unreadable files (plan, start, file, fault), checked when the
// window opens and on "重新检查". It does not block the console, so files can be put right and checked
// again while the schedule runs. A double click on a line asks for that plan's editor.
class PlanCheckWindow : public QDialog
{
    Q_OBJECT

public:
    explicit PlanCheckWindow(
        const PlanTable& table, PlanFileCheck::FileTest test = PlanFileCheck::testFile, QWidget* parent = nullptr);

    void refresh();

signals:
    void editRequested(const QString& plan);

private:
    const PlanTable& m_table;
    PlanFileCheck m_check;
    QLabel* m_summary = nullptr;
    QTableWidget* m_issues = nullptr;
};
