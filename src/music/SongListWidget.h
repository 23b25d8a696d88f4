#pragma once

#include <QWidget>

class MusicLibrary;
class PlaybackControl;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class SongGrid;

// The song side of the music page: the "播放列表" heading, Grid0 with its find bar, the small toolbar
// ("添加", "查找", "顺序") and the add and play-order menus.
class SongListWidget : public QWidget
{
    Q_OBJECT

public:
    SongListWidget(MusicLibrary& library, PlaybackControl& player, QWidget* parent = nullptr);

    SongGrid* grid() const { return m_grid; }
    QMenu* addMenu() const { return m_addMenu; }
    QMenu* orderMenu() const { return m_orderMenu; }
    QWidget* findBar() const { return m_findBar; }

    void applyLanguage();

    // The operations behind the menus and keys.
    void addSongClick();
    void addSongFolderClick();
    // Adds a folder tree with a progress window that can cancel it.
    void addFolder(const QString& folder);
    void renameSongClick();
    // The grid's find: the next song row after the current one holding the text, letter case ignored.
    void findNext();
    // Chooses a play order from the order menu (0 sequential, 1 single repeat, 2 random, 3 replay).
    void chooseOrder(int order);

signals:
    // "添加播放列表" in the add menu; the album side creates the album and opens its name for typing.
    void newAlbumRequested();

private:
    MusicLibrary& m_library;
    PlaybackControl& m_player;
    QPushButton* m_heading = nullptr;
    SongGrid* m_grid = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findText = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_orderButton = nullptr;
    QMenu* m_addMenu = nullptr;
    QMenu* m_orderMenu = nullptr;
    QList<QAction*> m_addActions; // NAddSong, NAddSongDir, N2, N5, NAddPlayList, N1
    QList<QAction*> m_orderActions; // Mnu1 … Mnu4
};
