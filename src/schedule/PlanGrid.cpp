#include "PlanGrid.h"

#include "GridTableView.h"
#include "PlanTable.h"

#include <QHeaderView>
#include <QKeyEvent>

PlanGrid::PlanGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setObjectName(QStringLiteral("PlanGrid"));
    setAccessibleName(QStringLiteral("播放计划"));
    setColumnCount(PlanTable::ColumnCount);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            emit modifyRequested();
    });
}

void PlanGrid::setTable(const PlanTable* table)
{
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (m_table)
        connect(m_table, &PlanTable::changed, this, &PlanGrid::refresh);
    refresh();
}

int PlanGrid::selectedPlanRow() const
{
    const int row = currentRow();
    return row >= 1 && row < rowCount() && !selectedItems().isEmpty() ? row : 0;
}

void PlanGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void PlanGrid::refresh()
{
    static const GridTable noTable(PlanTable::ColumnCount, 1);
    const int keep = currentRow();
    GridTableView::fill(*this, m_table ? m_table->grid() : noTable);
    if (keep >= 1 && keep < rowCount())
        setCurrentCell(keep, 2);
    else
        setCurrentCell(-1, -1);
}
