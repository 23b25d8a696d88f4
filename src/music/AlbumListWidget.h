#pragma once

#include <QWidget>

class ModelChangeWatch;
class MusicLibrary;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QAction;

// The album side of the music page: the "专辑列表" heading, List0 with its in-place name editor Txt0
// and the album menu. All decisions are MusicLibrary's; this only forwards clicks and keys.
class AlbumListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumListWidget(MusicLibrary& library, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    QLineEdit* editor() const { return m_editor; }
    QMenu* menu() const { return m_menu; }

    void applyLanguage();

public slots:
    // "添加播放列表" in either menu: the new album, with its name open for typing.
    void newAlbum();
    // "重命名" in the album menu, F2, double-click on a user album.
    void renameAlbum();
    void deleteAlbum();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEditor(int position);
    void finishEditing(bool byEnter);
    void showSelection(int position);

    MusicLibrary& m_library;
    QPushButton* m_heading = nullptr;
    QListView* m_list = nullptr;
    QLineEdit* m_editor = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_newAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_renameAction = nullptr;
    ModelChangeWatch* m_modelChange = nullptr;
    bool m_finishing = false;
    bool m_showing = false;
};
