/*
 * Keeps the table as a list of rows, each a string list held at exactly m_columnCount entries,
 * plus one width per column. Every accessor checks bounds first, and fitted pads or cuts any
 * incoming row to the column count.
 */
#include "GridTable.h"

// Columns are set first, so the rows that setRowCount adds are already fitted to that width.
GridTable::GridTable(int columnCount, int rowCount)
{
    setColumnCount(columnCount);
    setRowCount(rowCount);
}

void GridTable::setColumnCount(int count)
{
    count = qMax(0, count);
    m_columnCount = count;
    // Growing adds kNoWidth widths and empty cells to every row; shrinking cuts both from the
    // right.
    m_widths.resize(count, kNoWidth);
    for (QStringList& cells : m_rows)
        cells.resize(count);
}

void GridTable::setRowCount(int count)
{
    count = qMax(0, count);
    // Shrinking drops rows from the end; growing appends empty fitted rows.
    if (count < rowCount()) {
        m_rows.resize(count);
        return;
    }
    m_rows.reserve(count);
    while (rowCount() < count)
        m_rows.append(fitted({}));
}

QString GridTable::cell(int column, int row) const
{
    if (column < 0 || column >= m_columnCount || row < 0 || row >= rowCount())
        return {};
    return m_rows.at(row).at(column);
}

void GridTable::setCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= m_columnCount || row < 0 || row >= rowCount())
        return;
    m_rows[row][column] = text;
}

int GridTable::columnWidth(int column) const
{
    return column >= 0 && column < m_columnCount ? m_widths.at(column) : kNoWidth;
}

void GridTable::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < m_columnCount)
        m_widths[column] = width;
}

QStringList GridTable::row(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows.at(row) : fitted({});
}

void GridTable::insertRow(int at, QStringList cells)
{
    // An out-of-range index is clamped: -5 inserts at the top, and 99 in a 3-row table appends.
    m_rows.insert(qBound(0, at, rowCount()), fitted(std::move(cells)));
}

void GridTable::removeRow(int row)
{
    if (row >= 0 && row < rowCount())
        m_rows.removeAt(row);
}

void GridTable::moveRow(int from, int to)
{
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to)
        return;
    // QList::move takes the row out and reinserts it at `to`: rows A,B,C with (0,2) give B,C,A.
    m_rows.move(from, to);
}

QStringList GridTable::fitted(QStringList cells) const
{
    cells.resize(m_columnCount);
    return cells;
}
