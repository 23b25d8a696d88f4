#pragma once

#include "GridTable.h"

#include <QAbstractTableModel>
#include <QHash>

// The song list (Grid0): the six-column table of the shown album and, at the same time, the play queue.
// Grid row 0 is the hidden header row; grid rows 1 … songCount() are the songs. The model shows the
// song rows only (model row = grid row − 1). Every index taken or returned by the methods below is a
// grid row, so "current row 0" means that no song is selected.
class SongList : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColEmpty = 0, ColNumber = 1, ColPath = 2, ColTitle = 3, ColArtist = 4, ColDuration = 5 };
    static constexpr int kColumnCount = 6;

    explicit SongList(QObject* parent = nullptr);

    // The whole table (header row included) as the grid file stores it.
    const GridTable& table() const { return m_table; }
    // Replaces the whole list. A table with another column count keeps the first six columns (missing
    // ones stay empty), so files not written by this program still load. Widths the table was given
    // replace the current ones; the others are kept. The current row becomes 1, or 0 when empty.
    void setTable(const GridTable& table);

    int songCount() const { return m_table.rowCount() - 1; }
    QString cell(int column, int row) const { return m_table.cell(column, row); }
    QString path(int row) const { return cell(ColPath, row); }
    QString title(int row) const { return cell(ColTitle, row); }
    int columnWidth(int column) const { return m_table.columnWidth(column); }
    void setColumnWidth(int column, int width);

    // True when some song of the list has this path, letter case ignored.
    bool containsPath(const QString& path) const;
    void appendSong(const QString& path, const QString& title, const QString& artist, const QString& duration);
    void removeSong(int row);
    void clear();
    // Moves song `from` to position `to`; the songs in between shift by one.
    void moveSong(int from, int to);
    void setTitleAndArtist(int row, const QString& title, const QString& artist);
    // Writes 1, 2, 3 … into the number column.
    void renumber();

    int currentRow() const { return m_currentRow; }
    // Clamped to 0 … songCount().
    void setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);
    void columnWidthsChanged();

private:
    static QString pathKey(const QString& path) { return path.toCaseFolded(); }
    void rebuildPathIndex();
    // After rows went away: keeps the same row number where it still exists, else the last song.
    void clampCurrentRow();

    GridTable m_table;
    QHash<QString, int> m_pathCount; // case-folded path → number of rows holding it
    int m_currentRow = 0;
};
