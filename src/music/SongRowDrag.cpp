/*
 * Turns presses and moves on a song grid's viewport into a row drag, and reports drops as song
 * numbers. The filter sits on the viewport: a left press on a song row arms m_pressed, and a move
 * past the system drag distance starts a QDrag carrying the current song's number. Drag enter,
 * move and drop events are accepted or ignored by accepts(), and a drop on a song row emits
 * dropped with its number counted from 1.
 */
#include "SongRowDrag.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>

namespace {
const QString kRowMime = QStringLiteral("application/x-rfpa-song-row");
}

SongRowDrag::SongRowDrag(QTableView* view, int firstSongRow, Accept accept)
    : QObject(view)
    , m_view(view)
    , m_firstSongRow(firstSongRow)
    , m_accept(accept)
{
    // The view starts no drag of its own, and the drag events on its viewport stop here.
    m_view->setAcceptDrops(true);
    m_view->viewport()->setAcceptDrops(true);
    m_view->viewport()->installEventFilter(this);
}

int SongRowDrag::songRowAt(const QPoint& pos) const
{
    const int row = m_view->rowAt(pos.y());
    // With firstSongRow 1, view row 4 gives song 4, while row 0 and rowAt's -1 for space below the
    // last row both fall under 1 and give 0.
    return row < m_firstSongRow ? 0 : row - m_firstSongRow + 1;
}

bool SongRowDrag::eventFilter(QObject* /*watched*/, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The view still takes the press: it selects the row.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressPos = mouse->position().toPoint();
        // A right press, or a press on the header or on empty space, leaves nothing to drag.
        m_pressed = mouse->button() == Qt::LeftButton && songRowAt(m_pressPos) >= 1;
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Clearing the armed press keeps the rest of a double click from starting a drag.
        m_pressed = false;
        return false;
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (accepts(drag))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Returning true keeps these events from the view's own drag handling.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!accepts(drop)) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        const int row = songRowAt(drop->position().toPoint());
        if (row >= 1)
            emit dropped(row);
        return true;
    }
    default:
        return false;
    }
}

bool SongRowDrag::mouseMove(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return false;
    // Short moves are swallowed here so that the view does not drag its selection along with the
    // mouse.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return true;
    m_pressed = false;
    auto* mime = new QMimeData;
    // The payload is the current row's song number, not the pressed point; accepts() only checks
    // that the format is present.
    mime->setData(kRowMime, QByteArray::number(m_view->currentIndex().row() - m_firstSongRow + 1));
    auto* drag = new QDrag(m_view);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
    return true;
}

bool SongRowDrag::accepts(const QDropEvent* event) const
{
    // OwnRows takes only drags that started in this view and carry the row format.
    return m_accept == Accept::AnyDrag || (event->source() == m_view && event->mimeData()->hasFormat(kRowMime));
}
