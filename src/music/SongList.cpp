/*
 * Presents a GridTable of songs as a table model. Grid row 0 is the header and is never shown. The
 * table holds the rows; m_pathCount counts case-folded paths so containsPath needs no scan;
 * m_currentRow tracks the selected song. Every method that changes rows keeps all three in step
 * and emits currentRowChanged when the current row may have moved.
 */
#include "SongList.h"

namespace {
// Columns 0 and 2 (empty and path) start at width 0, which keeps them hidden in the view.
const int kInitialWidths[SongList::kColumnCount] = { 0, 40, 0, 200, 120, 50 };
}

SongList::SongList(QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(kColumnCount, 1)
{
    for (int c = 0; c < kColumnCount; ++c)
        m_table.setColumnWidth(c, kInitialWidths[c]);
}

void SongList::setTable(const GridTable& table)
{
    beginResetModel();
    // The current widths are saved first, because the incoming table may give no width for some
    // columns.
    const QList<int> oldWidths = m_table.columnWidths();
    GridTable fitted = table;
    fitted.setColumnCount(kColumnCount);
    // A table always keeps at least its header row, so songCount() is never negative.
    fitted.setRowCount(qMax(1, fitted.rowCount()));
    for (int c = 0; c < kColumnCount; ++c) {
        if (fitted.columnWidth(c) == GridTable::kNoWidth)
            fitted.setColumnWidth(c, oldWidths.at(c));
    }
    m_table = std::move(fitted);
    rebuildPathIndex();
    endResetModel();
    emit columnWidthsChanged();
    // Setting the row to -1 makes the setCurrentRow below always emit, even when the row number
    // ends up the same as before.
    m_currentRow = -1;
    setCurrentRow(songCount() > 0 ? 1 : 0);
}

void SongList::setColumnWidth(int column, int width)
{
    if (m_table.columnWidth(column) == width)
        return;
    m_table.setColumnWidth(column, width);
    emit columnWidthsChanged();
}

bool SongList::containsPath(const QString& path) const
{
    return m_pathCount.contains(pathKey(path));
}

void SongList::appendSong(const QString& path, const QString& title, const QString& artist, const QString& duration)
{
    const int row = m_table.rowCount();
    // The new model row is rowCount − 1, because of the header row: with 3 songs the table has 4
    // rows and the new song is model row 3.
    beginInsertRows({}, row - 1, row - 1);
    m_table.appendRow({ QString(), QString(), path, title, artist, duration });
    ++m_pathCount[pathKey(path)];
    endInsertRows();
    // The first song added to an empty list becomes current.
    if (m_currentRow == 0)
        setCurrentRow(1);
}

void SongList::removeSong(int row)
{
    if (row < 1 || row > songCount())
        return;
    beginRemoveRows({}, row - 1, row - 1);
    const QString key = pathKey(path(row));
    // A path's entry is removed only when its last row goes, so duplicate paths stay found.
    if (--m_pathCount[key] <= 0)
        m_pathCount.remove(key);
    m_table.removeRow(row);
    endRemoveRows();
    clampCurrentRow();
    // The row number may be unchanged while the song in it is another one: views reselect it.
    emit currentRowChanged(m_currentRow);
}

void SongList::clear()
{
    beginResetModel();
    m_table.setRowCount(1);
    m_pathCount.clear();
    endResetModel();
    setCurrentRow(0);
}

void SongList::moveSong(int from, int to)
{
    if (from < 1 || from > songCount() || to < 1 || to > songCount() || from == to)
        return;
    // Qt's destination is the row before which the moved row lands, counted before the move.
    beginMoveRows({}, from - 1, from - 1, {}, to > from ? to : to - 1);
    m_table.moveRow(from, to);
    endMoveRows();
    // The current song follows its own row. With current 3 and a move from 2 to 5, the songs in
    // between shift up and current becomes 2.
    if (m_currentRow == from)
        m_currentRow = to;
    else if (from < m_currentRow && m_currentRow <= to)
        --m_currentRow;
    else if (to <= m_currentRow && m_currentRow < from)
        ++m_currentRow;
    emit currentRowChanged(m_currentRow);
}

void SongList::setTitleAndArtist(int row, const QString& title, const QString& artist)
{
    if (row < 1 || row > songCount())
        return;
    m_table.setCell(ColTitle, row, title);
    m_table.setCell(ColArtist, row, artist);
    emit dataChanged(index(row - 1, ColTitle), index(row - 1, ColArtist));
}

void SongList::renumber()
{
    for (int row = 1; row <= songCount(); ++row)
        m_table.setCell(ColNumber, row, QString::number(row));
    if (songCount() > 0)
        emit dataChanged(index(0, ColNumber), index(songCount() - 1, ColNumber));
}

void SongList::setCurrentRow(int row)
{
    // The row is clamped before the comparison, so a value out of range that clamps to the current
    // row emits nothing.
    row = qBound(0, row, songCount());
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
}

int SongList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : songCount();
}

int SongList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SongList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // Adds one to skip the header row: model row 0 is grid row 1.
    return m_table.cell(index.column(), index.row() + 1);
}

void SongList::rebuildPathIndex()
{
    m_pathCount.clear();
    for (int row = 1; row <= songCount(); ++row)
        ++m_pathCount[pathKey(path(row))];
}

void SongList::clampCurrentRow()
{
    // After removals, a current row past the end moves to the last song. A current row of 0 moves
    // to the first song while any song remains.
    if (m_currentRow > songCount())
        setCurrentRow(songCount());
    else if (m_currentRow == 0 && songCount() > 0)
        setCurrentRow(1);
}
