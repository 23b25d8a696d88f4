/*
 * Builds the music page's song panel: a heading, the song grid, a find bar that can be hidden, and
 * buttons that open the add menu and the play-order menu. Menu actions and grid signals go
 * straight to MusicLibrary and PlaybackControl. The dialogs for adding files or a folder and for
 * renaming a song run here before handing their results to the library. applyLanguage sets every
 * text, matching the actions by the order they were created in.
 */
#include "SongListWidget.h"

#include "AudioEngine.h"
#include "Caption.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "PlaybackControl.h"
#include "SongGrid.h"
#include "RenameAlbumDialog.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* toolButton(const char* name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    return button;
}

// "*.wav;*.mp3;" → "*.wav *.mp3", the form a Qt file dialog filter takes.
QString patterns(const QString& mask)
{
    return mask.split(u';', Qt::SkipEmptyParts).join(u' ');
}
} // namespace

SongListWidget::SongListWidget(MusicLibrary& library, PlaybackControl& player, QWidget* parent)
    : QWidget(parent)
    , m_library(library)
    , m_player(player)
{
    setObjectName(QStringLiteral("SongList"));
    m_heading = new QPushButton(this);
    m_heading->setObjectName(QStringLiteral("spSkinButton2"));
    m_heading->setEnabled(false);

    m_grid = new SongGrid(library.songs(), this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    m_findText = new QLineEdit(m_findBar);
    m_findText->setObjectName(QStringLiteral("FindText"));
    m_findText->setAccessibleName(QStringLiteral("查找内容"));
    m_findButton = new QPushButton(QStringLiteral("  查 找  "), m_findBar);
    m_findButton->setObjectName(QStringLiteral("FindNext"));
    m_findButton->setAccessibleName(QStringLiteral("查找"));
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(0, 2, 0, 2);
    findLayout->addWidget(m_findText, 1);
    findLayout->addWidget(m_findButton);
    m_findBar->hide();

    m_addButton = toolButton("spSkinButton3", this);
    m_searchButton = toolButton("spSkinButton5", this);
    m_orderButton = toolButton("spSkinButton6", this);
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(0, 2, 0, 0);
    for (QPushButton* b : { m_addButton, m_searchButton, m_orderButton })
        tools->addWidget(b);
    tools->addStretch();

    m_addMenu = new QMenu(this);
    m_addMenu->setObjectName(QStringLiteral("MenuAdd"));
    // An entry with a null name becomes a separator. The order of the named entries must match
    // addTexts in applyLanguage, which looks up texts by action index.
    const std::pair<const char*, std::function<void()>> addEntries[] = {
        { "NAddSong", [this] { addSongClick(); } },
        { "NAddSongDir", [this] { addSongFolderClick(); } },
        { nullptr, {} },
        { "N2", [this] { m_library.deleteSongByMenu(); } },
        { "N5", [this] { m_library.clearSongs(); } },
        { nullptr, {} },
        { "NAddPlayList", [this] { emit newAlbumRequested(); } },
        { "N1", [this] { renameSongClick(); } },
    };
    for (const auto& [name, handler] : addEntries) {
        if (!name) {
            m_addMenu->addSeparator();
            continue;
        }
        // Only named actions go into m_addActions, so it holds six actions, to match the six
        // texts.
        QAction* action = m_addMenu->addAction(QString(), this, handler);
        action->setObjectName(name);
        m_addActions << action;
    }

    m_orderMenu = new QMenu(this);
    m_orderMenu->setObjectName(QStringLiteral("MenuOrder"));
    const std::pair<const char*, int> orderEntries[]
        = { { "Mnu1", PlaybackControl::poSingleRepeat }, { "Mnu2", PlaybackControl::poSequential },
              { "Mnu3", PlaybackControl::poRandom }, { "Mnu4", PlaybackControl::poReplay } };
    for (const auto& [name, order] : orderEntries) {
        // Copies `order` into the lambda, because a structured binding cannot be captured by name
        // before C++20.
        QAction* action = m_orderMenu->addAction(QString(), this, [this, order = order] { chooseOrder(order); });
        action->setObjectName(name);
        action->setCheckable(true);
        // The order value stored in the action is what chooseOrder compares against to move the
        // check mark.
        action->setData(order);
        m_orderActions << action;
    }
    m_orderActions.at(1)->setChecked(true);
    // The fourth order stays in the menu but hidden, so the actions keep their indices for
    // applyLanguage.
    m_orderActions.at(3)->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_heading);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_findBar);
    layout->addLayout(tools);

    connect(m_addButton, &QPushButton::clicked, this, [this] { m_addMenu->popup(QCursor::pos()); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] {
        // The search button shows or hides the find bar, and focus goes to the text only when the
        // bar becomes visible.
        m_findBar->setVisible(!m_findBar->isVisible());
        if (m_findBar->isVisible())
            m_findText->setFocus();
    });
    connect(m_orderButton, &QPushButton::clicked, this, [this] { m_orderMenu->popup(QCursor::pos()); });
    connect(m_findButton, &QPushButton::clicked, this, &SongListWidget::findNext);
    connect(m_findText, &QLineEdit::returnPressed, this, &SongListWidget::findNext);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { m_addMenu->popup(m_grid->viewport()->mapToGlobal(pos)); });
    connect(m_grid, &SongGrid::deletePressed, &player, &PlaybackControl::deleteSongByKey);
    connect(m_grid, &SongGrid::renamePressed, this, &SongListWidget::renameSongClick);
    connect(m_grid, &SongGrid::songActivated, &player, &PlaybackControl::songDoubleClick);
    connect(m_grid, &SongGrid::songDropped, &library, &MusicLibrary::moveSong);
    applyLanguage();
}

void SongListWidget::applyLanguage()
{
    setCaption(m_heading, GetLangText(10031, QStringLiteral("播放列表")));
    setCaption(m_addButton, GetLangText(10035, QStringLiteral("添加")));
    setCaption(m_searchButton, GetLangText(10036, QStringLiteral("查找")));
    setCaption(m_orderButton, GetLangText(10037, QStringLiteral("顺序")));
    const std::pair<int, const char*> addTexts[] = { { 10040, "添加歌曲" }, { 10041, "添加歌曲目录" },
        { 10042, "删除" }, { 10043, "清除列表" }, { 10044, "添加播放列表" }, { 10045, "重命名" } };
    // Both loops index the text tables by action position, so the tables must have at least as
    // many entries as there are actions.
    for (int i = 0; i < m_addActions.size(); ++i)
        m_addActions[i]->setText(GetLangText(addTexts[i].first, QString::fromUtf8(addTexts[i].second)));
    const std::pair<int, const char*> orderTexts[]
        = { { 10046, "单曲循环" }, { 10047, "顺序循环" }, { 10048, "随机播放" }, { 10049, "列表循环" } };
    for (int i = 0; i < m_orderActions.size(); ++i)
        m_orderActions[i]->setText(GetLangText(orderTexts[i].first, QString::fromUtf8(orderTexts[i].second)));
}

void SongListWidget::addSongClick()
{
    // The engine supplies the file types, so without a ready player no filter can be built.
    if (!m_library.playerReady()) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Cannot open file (player is not ready)"));
        return;
    }
    const QString native = m_library.engine()->NativeFileExts();
    const QString plugin = m_library.engine()->PluginFileExts();
    // Native and plug-in masks are joined before conversion: "*.wav;*.mp3;" followed by "*.ape;"
    // becomes "*.wav *.mp3 *.ape".
    QStringList filters { QStringLiteral("All playable files (%1)").arg(patterns(native + plugin)),
        QStringLiteral("Native files (%1)").arg(patterns(native)) };
    // Without plug-in types the third entry would list no pattern, which a Qt dialog reads as "all files".
    if (!plugin.isEmpty())
        filters << QStringLiteral("Plug-in supported files (%1)").arg(patterns(plugin));
    QFileDialog dialog(window());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(filters);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() == QDialog::Accepted)
        m_library.addSongFiles(dialog.selectedFiles());
}

void SongListWidget::addSongFolderClick()
{
    const QString folder = QFileDialog::getExistingDirectory(
        window(), GetLangText(10095, QStringLiteral("选择本地歌曲的目录")), QString(), QFileDialog::ShowDirsOnly);
    // A cancelled folder dialog returns an empty string, and then nothing is scanned.
    if (!folder.isEmpty())
        addFolder(folder);
}

void SongListWidget::addFolder(const QString& folder)
{
    // The window stays responsive (the main timer keeps playing) while input other than the cancel
    // button is held back by the modal progress window.
    QProgressDialog progress(
        QStringLiteral("正在查找歌曲…"), GetLangText(10218, QStringLiteral("取消")), 0, 0, window());
    progress.setObjectName(QStringLiteral("ScanProgress"));
    progress.setWindowTitle(GetLangText(10041, QStringLiteral("添加歌曲目录")));
    progress.setWindowModality(Qt::WindowModal);
    // The progress window appears only if the scan is still running after 400 ms, so short scans
    // never flash it.
    progress.setMinimumDuration(400);
    // Without these two settings, reaching the maximum in the middle of the scan would hide or
    // reset the window.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    m_library.ScanSongFolder(folder, [&progress](const MusicLibrary::ScanProgress& p) {
        // While folders are still being walked the total is unknown, so the maximum stays 0 (a
        // busy bar) and only the count found so far is shown.
        if (p.walking) {
            progress.setLabelText(QStringLiteral("正在查找歌曲… %1").arg(p.found));
        } else {
            progress.setMaximum(p.found);
            progress.setValue(p.done);
            progress.setLabelText(
                QStringLiteral("正在读取歌曲信息… %1 / %2，已添加 %3").arg(p.done).arg(p.found).arg(p.added));
        }
        // Processing events lets a click on the cancel button register. Returning false then stops
        // ScanSongFolder.
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
}

void SongListWidget::renameSongClick()
{
    SongList& songs = m_library.songs();
    const int row = songs.currentRow();
    if (row < 1)
        return;
    RenameAlbumDialog dialog(songs.title(row), songs.cell(SongList::ColArtist, row), window());
    // The dialog's own result is not used. renameSong receives the accepted flag and decides what
    // to do.
    dialog.exec();
    m_library.renameSong(dialog.accepted(), dialog.title(), dialog.artist());
}

void SongListWidget::findNext()
{
    const QString text = m_findText->text();
    SongList& songs = m_library.songs();
    const int count = songs.songCount();
    if (text.isEmpty() || count == 0)
        return;
    for (int step = 1; step <= count; ++step) {
        // The search starts from the song after the current one and wraps around, ending on the
        // current song itself. With 5 songs and current 4, it tries 5, 1, 2, 3, 4; with current 0
        // it starts at 1.
        const int row = (songs.currentRow() - 1 + step) % count + 1;
        // The path column is not searched, so text that matches only a file path finds nothing.
        for (int column : { SongList::ColNumber, SongList::ColTitle, SongList::ColArtist, SongList::ColDuration }) {
            if (songs.cell(column, row).contains(text, Qt::CaseInsensitive)) {
                songs.setCurrentRow(row);
                return;
            }
        }
    }
}

void SongListWidget::chooseOrder(int order)
{
    m_player.setPlayOrder(order);
    // Exactly one action, the one whose stored order matches, ends up checked, whatever was
    // checked before.
    for (QAction* action : std::as_const(m_orderActions))
        action->setChecked(action->data().toInt() == order);
}
