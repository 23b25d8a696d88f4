#pragma once

#include <QTableWidget>

class BroadcastCalendar;
class PlanTable;

// The schedule grid of the music page: a read-only view of the PlanTable, one line per plan with its
// number, "name start - end", weekdays and, after the table's columns, its days in the broadcast
// calendar when it does not run all year; the hidden columns keep width 0. Row 0 (the table's header
// row) is hidden, so view rows and table rows are the same numbers.
class PlanGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit PlanGrid(QWidget* parent = nullptr);

    // Shows the table and follows its changes. The table must outlive the grid.
    void setTable(const PlanTable* table);
    // Shows the plans' seasons and follows the calendar's changes. It must outlive the grid.
    void setCalendar(const BroadcastCalendar* calendar);

    // The view's column after the table's own.
    static constexpr int kSeasonColumn = 10;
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

    void showSeasons();

    const PlanTable* m_table = nullptr;
    const BroadcastCalendar* m_calendar = nullptr;
};
