#pragma once

#include <QPoint>
#include <QTableView>

class ModelChangeWatch;
class SongList;
class SongRowDrag;

// Grid0: the song list's view. Whole rows, one at a time, no editing; the header row and the columns
// of width 0 are hidden. The selection follows the model's current row and sets it. A row dragged by
// the left mouse button past the drag threshold can be dropped on another row (SongRowDrag).
class SongGrid : public QTableView
{
    Q_OBJECT

public:
    explicit SongGrid(SongList& songs, QWidget* parent = nullptr);

    // Grid row under a point of the viewport; 0 when it is not on a song.
    int songRowAt(const QPoint& pos) const;

signals:
    // A drop on song row `to`.
    void songDropped(int to);
    void deletePressed();
    void renamePressed();
    // Double-click on grid row `row`.
    void songActivated(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyColumnWidths();
    void showCurrentRow(int row);

    SongList& m_songs;
    ModelChangeWatch* m_modelChange = nullptr;
    SongRowDrag* m_rowDrag = nullptr;
    bool m_showing = false;
};
