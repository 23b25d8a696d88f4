#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A rectangular table of text cells with one width per column: the in-memory form of a grid file
// (song lists, plan song lists, the schedule table). Reads outside the table give empty text;
// writes outside it are ignored, so a bad index from a file can never grow or corrupt the table.
class GridTable
{
public:
    // A width the table was never given (a file without a "cw" line for that column). Views keep
    // their own width for such a column; files get kDefaultColumnWidth.
    static constexpr int kNoWidth = -1;
    static constexpr int kDefaultColumnWidth = 64;

    GridTable() = default;
    GridTable(int columnCount, int rowCount);

    int columnCount() const { return m_columnCount; }
    int rowCount() const { return int(m_rows.size()); }

    // Resizing keeps the cells and widths that stay inside; new cells are empty, new widths kNoWidth.
    void setColumnCount(int count);
    void setRowCount(int count);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    const QList<int>& columnWidths() const { return m_widths; }

    // A whole row, exactly columnCount() cells.
    QStringList row(int row) const;
    // Inserts a row at the given index (0 … rowCount()); the cells are padded or cut to columnCount().
    void insertRow(int at, QStringList cells = {});
    void appendRow(QStringList cells = {}) { insertRow(rowCount(), std::move(cells)); }
    void removeRow(int row);
    // Moves a row so that it ends up at index `to`; the rows in between shift by one.
    void moveRow(int from, int to);

    bool operator==(const GridTable& other) const = default;

private:
    QStringList fitted(QStringList cells) const;

    int m_columnCount = 0;
    QList<QStringList> m_rows;
    QList<int> m_widths;
};
