/*
 * Shows a GridTable in Qt table views. fill rebuilds every item from the table, then hands over to
 * applyColumnWidths, which hides or sizes each of the view's columns.
 */
#include "GridTableView.h"

#include "GridTable.h"

#include <QTableWidget>

namespace GridTableView {

void applyColumnWidths(QTableView& view, const GridTable& table)
{
    // Loops over the view's columns, not the table's; a column past the table reads kNoWidth and
    // is hidden.
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        const int width = table.columnWidth(column);
        view.setColumnHidden(column, width <= 0);
        if (width > 0)
            view.setColumnWidth(column, width);
    }
}

void fill(QTableWidget& view, const GridTable& table)
{
    view.clearContents();
    view.setRowCount(table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row) {
        // Items are made for the view's columns; cells beyond the table read as empty text.
        for (int column = 0; column < view.columnCount(); ++column) {
            auto* item = new QTableWidgetItem(table.cell(column, row));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            view.setItem(row, column, item);
        }
    }
    if (table.rowCount() > 0)
        view.setRowHidden(0, true);
    applyColumnWidths(view, table);
}
} // namespace GridTableView
