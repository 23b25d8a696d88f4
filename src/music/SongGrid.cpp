#include "SongGrid.h"

#include "ModelChangeWatch.h"
#include "SongList.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {
const QString kRowMime = QStringLiteral("application/x-rfpa-song-row");
}

SongGrid::SongGrid(SongList& songs, QWidget* parent)
    : QTableView(parent)
    , m_songs(songs)
{
    setObjectName(QStringLiteral("Grid0"));
    setAccessibleName(QStringLiteral("播放列表"));
    // Connected to the model before the view, so that its "about to change" handlers run first.
    m_modelChange = new ModelChangeWatch(&songs, this);
    setModel(&songs);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The drag is started here (mouseMoveEvent), not by the view, so only drops are left to the view.
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    setWordWrap(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setStretchLastSection(false);
    applyColumnWidths();

    connect(&songs, &SongList::columnWidthsChanged, this, &SongGrid::applyColumnWidths);
    connect(&songs, &SongList::currentRowChanged, this, &SongGrid::showCurrentRow);
    connect(&songs, &QAbstractItemModel::modelReset, this, [this] { showCurrentRow(m_songs.currentRow()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            m_songs.setCurrentRow(current.row() + 1);
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex& index) { emit songActivated(index.row() + 1); });
}

int SongGrid::songRowAt(const QPoint& pos) const
{
    return rowAt(pos.y()) + 1;
}

void SongGrid::applyColumnWidths()
{
    for (int c = 0; c < SongList::kColumnCount; ++c) {
        const int width = m_songs.columnWidth(c);
        setColumnHidden(c, width <= 0);
        if (width > 0)
            setColumnWidth(c, width);
    }
}

void SongGrid::showCurrentRow(int row)
{
    if (row < 1) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row - 1, SongList::ColTitle);
    m_showing = true;
    if (selectionModel()->currentIndex().row() != row - 1 || !selectionModel()->isRowSelected(row - 1, {}))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_showing = false;
    scrollTo(index);
}

void SongGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        emit deletePressed();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        emit renamePressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void SongGrid::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    m_pressed = event->button() == Qt::LeftButton && songRowAt(event->position().toPoint()) >= 1;
    m_pressPos = event->position().toPoint();
}

void SongGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // Below the drag threshold the press stays a click: the selection does not follow the mouse.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    auto* mime = new QMimeData;
    mime->setData(kRowMime, QByteArray::number(m_songs.currentRow()));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void SongGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressed = false;
    QTableView::mouseDoubleClickEvent(event);
}

void SongGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this && event->mimeData()->hasFormat(kRowMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SongGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && event->mimeData()->hasFormat(kRowMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SongGrid::dropEvent(QDropEvent* event)
{
    if (event->source() != this || !event->mimeData()->hasFormat(kRowMime)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit songDropped(songRowAt(event->position().toPoint()));
}
