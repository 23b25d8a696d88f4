/*
 * Shows the album list with a heading, an inline name editor and a context menu. Every action and
 * selection is passed to MusicLibrary, and the view follows the model's selection back through
 * showSelection. The flags m_showing, m_finishing and the model-change watch keep these round
 * trips from re-entering: a selection shown by the widget is not treated as a new choice, and an
 * edit is finished once.
 */
#include "AlbumListWidget.h"

#include "LangText.h"
#include "ModelChangeWatch.h"
#include "MusicLibrary.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Matches the editor's character limit.
constexpr int kMaxNameLength = 28;
}

AlbumListWidget::AlbumListWidget(MusicLibrary& library, QWidget* parent)
    : QWidget(parent)
    , m_library(library)
{
    setObjectName(QStringLiteral("AlbumList"));
    m_heading = new QPushButton(this);
    m_heading->setObjectName(QStringLiteral("spSkinButton1"));
    m_heading->setEnabled(false);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("List0"));
    m_list->setAccessibleName(QStringLiteral("专辑列表"));
    // Connected to the model before the view, so that its "about to change" handlers run first.
    m_modelChange = new ModelChangeWatch(&library.albums(), this);
    m_list->setModel(&library.albums());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);

    m_editor = new QLineEdit(m_list->viewport());
    m_editor->setObjectName(QStringLiteral("Txt0"));
    m_editor->setAccessibleName(QStringLiteral("专辑名称"));
    m_editor->setMaxLength(kMaxNameLength);
    m_editor->hide();
    m_editor->installEventFilter(this);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("MenuList"));
    m_newAction = m_menu->addAction(QString(), this, &AlbumListWidget::newAlbum);
    m_newAction->setObjectName(QStringLiteral("MenuItem4"));
    m_deleteAction = m_menu->addAction(QString(), this, &AlbumListWidget::deleteAlbum);
    m_deleteAction->setObjectName(QStringLiteral("MenuItem5"));
    m_renameAction = m_menu->addAction(QString(), this, &AlbumListWidget::renameAlbum);
    m_renameAction->setObjectName(QStringLiteral("MenuItem6"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_heading);
    layout->addWidget(m_list, 1);

    // A click always asks the library to select, even when the row is already selected.
    connect(
        m_list, &QListView::clicked, this, [this](const QModelIndex& index) { m_library.selectAlbum(index.row()); });
    // Moving through the list with the keys selects (and loads) as a click does.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        // Skipped while the widget itself moves the current row, while the model is changing, and
        // for the row already selected, so a click followed by this signal loads once.
        if (index.isValid() && !m_showing && !m_modelChange->changing() && index.row() != m_library.albums().selected())
            m_library.selectAlbum(index.row());
    });
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        const int row = index.row();
        // Entry 0 and plan entries ("*" names) are not opened for renaming by a double click.
        if (row > 0 && !PlaylistStore::IsPlanAlbum(m_library.albums().name(row)))
            renameAlbum();
    });
    connect(m_list, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { m_menu->popup(m_list->viewport()->mapToGlobal(pos)); });
    connect(&library.albums(), &AlbumList::selectedChanged, this, &AlbumListWidget::showSelection);
    // After an insert the view's current row may no longer match the model's selection, so the
    // selection is shown again.
    connect(&library.albums(), &QAbstractItemModel::rowsInserted, this,
        [this] { showSelection(m_library.albums().selected()); });
    connect(m_editor, &QLineEdit::returnPressed, this, [this] { finishEditing(true); });
    // Shows the selection the model already holds when the widget is created.
    showSelection(library.albums().selected());
    applyLanguage();
}

void AlbumListWidget::applyLanguage()
{
    m_heading->setText(GetLangText(10030, QStringLiteral("专辑列表")));
    m_heading->setAccessibleName(m_heading->text());
    m_library.setDefaultAlbumCaption(GetLangText(10034, QStringLiteral("默认列表")));
    const std::pair<QAction*, QString> captions[] = {
        { m_newAction, GetLangText(10050, QStringLiteral("添加播放列表")) },
        { m_deleteAction, GetLangText(10051, QStringLiteral("删除")) },
        { m_renameAction, GetLangText(10052, QStringLiteral("重命名")) },
    };
    for (const auto& [action, text] : captions)
        action->setText(text);
}

void AlbumListWidget::newAlbum()
{
    // A negative position means no album was created and no editor opens.
    const int position = m_library.newAlbum();
    if (position >= 0)
        showEditor(position);
}

void AlbumListWidget::renameAlbum()
{
    const int position = m_library.beginAlbumRename();
    if (position >= 0)
        showEditor(position);
}

void AlbumListWidget::deleteAlbum()
{
    m_library.deleteAlbum();
}

void AlbumListWidget::showEditor(int position)
{
    const QRect item = m_list->visualRect(m_library.albums().index(position));
    // Placed 5 px in over the item's row and 2 px taller than it; its width is the viewport width
    // less 5, at most 257.
    m_editor->setGeometry(5, item.top(), qMin(257, m_list->viewport()->width() - 5), item.height() + 2);
    m_editor->setText(m_library.albums().name(position));
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus();
}

// Return finishes with byEnter true; losing focus finishes with false. The library decides what
// each case does with the text.
void AlbumListWidget::finishEditing(bool byEnter)
{
    // Hiding the editor moves the focus away, which would finish the edit a second time.
    if (m_finishing || !m_editor->isVisible())
        return;
    m_finishing = true;
    // The text is read before hiding, because hiding triggers the focus-out path.
    const QString text = m_editor->text();
    m_editor->hide();
    m_library.finishAlbumRename(text, byEnter);
    m_finishing = false;
    // Focus goes back to the list, so Delete and F2 act on it again.
    m_list->setFocus();
}

void AlbumListWidget::showSelection(int position)
{
    if (position < 0) {
        // Only the highlight is cleared; the view's current index stays where it was.
        m_list->selectionModel()->clearSelection();
        return;
    }
    // Marks the move as the widget's own, so the currentChanged handler does not select again.
    m_showing = true;
    m_list->setCurrentIndex(m_library.albums().index(position));
    m_showing = false;
}

bool AlbumListWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-out is not consumed, so the editor still loses focus normally.
    if (watched == m_editor && event->type() == QEvent::FocusOut) {
        finishEditing(false);
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Delete and F2 are consumed so that the list view does not handle them as well; other
        // keys pass through.
        if (key == Qt::Key_Delete) {
            deleteAlbum();
            return true;
        }
        if (key == Qt::Key_F2) {
            renameAlbum();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
