#pragma once

#include <QTableWidget>

class PlanTable;

// The schedule grid of the music page: a read-only view of the PlanTable, one line per plan with its
// number, "name start - end" and weekdays; the hidden columns keep width 0. Row 0 (the table's
// header row) is hidden, so view rows and table rows are the same numbers.
class PlanGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit PlanGrid(QWidget* parent = nullptr);

    // Shows the table and follows its changes. The table must outlive the grid.
    void setTable(const PlanTable* table);
    // The selected plan's row; 0 when no plan is selected.
    int selectedPlanRow() const;

signals:
    void deleteKeyPressed();
    // A double click on a plan row.
    void modifyRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    const PlanTable* m_table = nullptr;
};
