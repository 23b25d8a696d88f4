#include "PlanGrid.h"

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
    const int keep = currentRow();
    clearContents();
    const int rows = m_table ? m_table->rowCount() : 1;
    setRowCount(rows);
    for (int row = 0; row < rows && m_table; ++row) {
        for (int column = 0; column < PlanTable::ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(m_table->cell(column, row));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            setItem(row, column, item);
        }
    }
    if (rows > 0)
        setRowHidden(0, true);
    for (int column = 0; column < PlanTable::ColumnCount; ++column) {
        const int width = m_table ? m_table->grid().columnWidth(column) : 0;
        setColumnHidden(column, width <= 0);
        if (width > 0)
            setColumnWidth(column, width);
    }
    if (keep >= 1 && keep < rows)
        setCurrentCell(keep, 2);
    else
        setCurrentCell(-1, -1);
}
