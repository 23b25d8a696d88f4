/*
 * Shows the song list as whole rows and keeps the view's selection and the model's current row in
 * step, in both directions. Delete, F2, double-click and drops are passed out as signals instead
 * of being handled here. Its rows are model rows, so grid rows are converted by one wherever they
 * cross.
 */
#include "SongGrid.h"

#include "GridTableView.h"
#include "ModelChangeWatch.h"
#include "SongList.h"
#include "SongRowDrag.h"

#include <QHeaderView>
#include <QKeyEvent>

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
    m_rowDrag = new SongRowDrag(this, 0, SongRowDrag::Accept::OwnRows);
    setWordWrap(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setStretchLastSection(false);
    applyColumnWidths();

    connect(&songs, &SongList::columnWidthsChanged, this, &SongGrid::applyColumnWidths);
    connect(&songs, &SongList::currentRowChanged, this, &SongGrid::showCurrentRow);
    // A model reset clears the view's selection, so the current row is shown again once the reset
    // is done.
    connect(&songs, &QAbstractItemModel::modelReset, this, [this] { showCurrentRow(m_songs.currentRow()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Converts model row to grid row. setCurrentRow then emits currentRowChanged back to
        // showCurrentRow, which finds the row already selected and leaves the selection alone.
        if (current.isValid())
            m_songs.setCurrentRow(current.row() + 1);
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex& index) { emit songActivated(index.row() + 1); });
    connect(m_rowDrag, &SongRowDrag::dropped, this, &SongGrid::songDropped);
}

int SongGrid::songRowAt(const QPoint& pos) const
{
    return m_rowDrag->songRowAt(pos);
}

void SongGrid::applyColumnWidths()
{
    GridTableView::applyColumnWidths(*this, m_songs.table());
}

void SongGrid::showCurrentRow(int row)
{
    // Grid row 0 means that no song is current, so the selection is cleared.
    if (row < 1) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row - 1, SongList::ColTitle);
    m_showing = true;
    // Touches the selection only when it differs from the target. This stops the loop back through
    // the selection model's currentRowChanged from setting the same row again.
    if (selectionModel()->currentIndex().row() != row - 1 || !selectionModel()->isRowSelected(row - 1, {}))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_showing = false;
    scrollTo(index);
}

void SongGrid::keyPressEvent(QKeyEvent* event)
{
    // Delete and F2 are consumed here, and every other key goes to the table view, which keeps
    // arrow-key navigation working.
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
