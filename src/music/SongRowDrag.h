#pragma once

#include <QObject>
#include <QPoint>

class QTableView;
class QDropEvent;
class QMouseEvent;

// Moving a song by drag and drop inside one song grid, as the music page's list and the plan editor's
// grid both do. A left press on a song row becomes a drag once the mouse has moved by the system's drag
// threshold; short of it the press stays a click, and the selection does not follow the mouse. A drop
// on a song row reports that row; what moves is the grid's business (the current song, in both).
// Songs are counted from 1: `firstSongRow` is the view row of song 1 (1 where row 0 is a hidden header).
class SongRowDrag : public QObject
{
    Q_OBJECT

public:
    // The music page takes only its own rows; the plan editor takes whatever is dragged over it.
    enum class Accept { OwnRows, AnyDrag };

    SongRowDrag(QTableView* view, int firstSongRow, Accept accept);

    // The song under a point of the viewport; 0 when it is not on a song.
    int songRowAt(const QPoint& pos) const;

signals:
    void dropped(int songRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mouseMove(QMouseEvent* event);
    bool accepts(const QDropEvent* event) const;

    QTableView* m_view;
    int m_firstSongRow;
    Accept m_accept;
    QPoint m_pressPos;
    bool m_pressed = false;
};
