#pragma once

class GridTable;
class QTableView;
class QTableWidget;

// How the grids show a grid table: the music page's song list, the schedule, and a plan's songs.
namespace GridTableView {
// Each of the view's columns takes the table's width; a column of width 0 or less, or with no width
// in the table, is hidden.
void applyColumnWidths(QTableView& view, const GridTable& table);
// Shows every cell as read-only text, row 0 (the table's header row) hidden, with the table's widths.
void fill(QTableWidget& view, const GridTable& table);
} // namespace GridTableView
