/*
 * Holds the album list, the song list and the playlist store built over both, and routes each
 * operator action to them. Song actions edit the song list, then renumber and save through the
 * store. Album actions check that the selection may be changed, edit the album list, save the
 * names and refresh the plan albums. Renaming an album takes two calls: beginAlbumRename records
 * the position and finishAlbumRename applies the typed text there. The engine pointer, when set,
 * reads tags and lists playable file types.
 */
#include "MusicLibrary.h"

#include "AudioEngine.h"
#include "Gbk.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "SongFolder.h"
#include "TStreamInfo.h"
#include "Utils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {
// Longer names are cut to this many characters when a rename is applied.
constexpr int kMaxAlbumNameLength = 28;
} // namespace

MusicLibrary::MusicLibrary(QObject* parent)
    : QObject(parent)
    , m_store(m_albums, m_songs)
{
}

void MusicLibrary::startUp(bool libraryLoaded)
{
    // The default album is appended only once; a second startUp keeps the existing list.
    if (m_albums.count() == 0)
        m_albums.append(GetLangText(10034, QStringLiteral("默认列表")));
    m_albums.setSelected(0);
    // Without the library only the default album is shown; the stored albums come with the second
    // call.
    if (!libraryLoaded)
        return;
    m_store.LoadAlbumNames();
    m_store.RefreshPlanAlbums();
    m_store.LoadPlayList();
}

void MusicLibrary::setDefaultAlbumCaption(const QString& caption)
{
    if (m_albums.count() > 0)
        m_albums.setName(0, caption);
}

bool MusicLibrary::playerReady() const
{
    return m_engine && m_engine->PlayerReady();
}

QString MusicLibrary::songFileTypes() const
{
    return m_engine ? m_engine->NativeFileExts() + m_engine->PluginFileExts() : QString();
}

QString MusicLibrary::minutesSeconds(quint32 ms)
{
    const quint32 seconds = ms / 1000;
    // Hours are dropped by the % 60: 3 910 000 ms is 3910 s, giving minutes 65 % 60 = 5 and
    // seconds 10, "05:10".
    return QString::asprintf("%02u:%02u", (seconds / 60) % 60, seconds % 60);
}

bool MusicLibrary::addSongRow(const QString& path)
{
    TStreamInfo info;
    // Duplicate and unreadable paths are turned away before anything is appended.
    if (m_songs.containsPath(path) || !m_engine || !m_engine->GetStreamInfo(path, info))
        return false;
    if (!SongFolder::pathStorable(path))
        return false;
    // A title of fewer than two bytes (one Latin letter, or none) says nothing: the file name stands in.
    const QString title = gbk::byteLength(info.title) < 2 ? QFileInfo(path).fileName() : info.title;
    m_songs.appendSong(path, title, info.artist, minutesSeconds(info.duration));
    return true;
}

bool MusicLibrary::AddSongFile(const QString& path)
{
    // A path already listed ends the operation: no renumbering, no store.
    if (m_songs.containsPath(path))
        return false;
    const bool added = addSongRow(path);
    // Renumbering and storing follow even when the engine could not read the file.
    m_songs.renumber();
    m_store.SavePlayList();
    return added;
}

void MusicLibrary::addSongFiles(const QStringList& paths)
{
    // Each path is converted to native separators before it is checked and added.
    for (const QString& path : paths)
        AddSongFile(QDir::toNativeSeparators(path));
}

int MusicLibrary::ScanSongFolder(const QString& folder, const ScanCallback& progress)
{
    if (folder.isEmpty())
        return 0;
    const QString types = songFileTypes();
    ScanProgress state;
    bool cancelled = false;
    QStringList files;
    QElapsedTimer sinceReport;
    sinceReport.start();
    // This first pass only collects paths and reports the count found; a false from the callback
    // stops the walk.
    SongFolder::walk(folder, types, [&](const QString& path) {
        files.append(path);
        state.found = int(files.size());
        if (progress && sinceReport.elapsed() >= m_reportIntervalMs) {
            sinceReport.restart();
            cancelled = !progress(state);
        }
        return !cancelled;
    });

    // The progress report lets the window run: a plan may start meanwhile and put its own list on
    // screen. The scan then ends, since its rows would land in the wrong album.
    const int album = m_albums.selected();
    bool replaced = false;
    const QMetaObject::Connection watch
        = connect(&m_songs, &QAbstractItemModel::modelReset, this, [&replaced] { replaced = true; });
    auto store = [this] {
        m_songs.renumber();
        m_store.SavePlayList();
    };
    state.walking = false;
    // `stored` records whether the rows added so far are saved, so a report with nothing new does
    // not save again.
    bool stored = true;
    for (qsizetype i = 0; i < files.size() && !cancelled; ++i) {
        if (addSongRow(files.at(i))) {
            ++state.added;
            stored = false;
        }
        state.done = int(i + 1);
        if (progress && sinceReport.elapsed() >= m_reportIntervalMs) {
            // Stored before the window runs, so that what was found survives whatever happens there.
            if (!stored)
                store();
            stored = true;
            sinceReport.restart();
            cancelled = !progress(state);
            // After a report, a reset or a change of album ends the loop without saving, since the
            // rows now shown belong elsewhere.
            if (replaced || m_albums.selected() != album)
                break;
        }
    }
    disconnect(watch);
    // The final save also covers rows added after the last report; it is skipped when the list was
    // replaced.
    if (!replaced && m_albums.selected() == album)
        store();
    return state.added;
}

bool MusicLibrary::deleteSongByKey(const QString& playingTitle)
{
    const int row = m_songs.currentRow();
    // Rows below 1 are not deleted: nothing is removed and the result is false.
    if (row < 1)
        return false;
    // The title is compared before the removal, while the row still holds it.
    const bool wasPlaying = playingTitle == m_songs.title(row);
    m_songs.removeSong(row);
    m_store.SavePlayList();
    m_songs.renumber();
    return wasPlaying;
}

void MusicLibrary::deleteSongByMenu()
{
    const int row = m_songs.currentRow();
    if (row < 1)
        return;
    m_songs.removeSong(row);
    m_store.SavePlayList();
}

void MusicLibrary::clearSongs()
{
    m_songs.clear();
    m_store.SavePlayList();
}

void MusicLibrary::renameSong(bool accepted, const QString& title, const QString& artist)
{
    if (accepted)
        m_songs.setTitleAndArtist(m_songs.currentRow(), title, artist);
    m_store.SavePlayList();
}

void MusicLibrary::moveSong(int to)
{
    const int from = m_songs.currentRow();
    if (from < 1 || to < 1 || to > m_songs.songCount())
        return;
    m_songs.moveSong(from, to);
    m_songs.renumber();
    m_store.SavePlayList();
}

void MusicLibrary::selectAlbum(int position)
{
    m_albums.setSelected(position);
    if (m_albums.selected() >= 0)
        m_store.LoadPlayList();
}

int MusicLibrary::newAlbum()
{
    // The song list is emptied and the plan albums removed before the new album is appended, so
    // the new album starts empty.
    if (m_songs.songCount() > 0)
        m_songs.clear();
    m_store.RemovePlanAlbums();
    const QString base = GetLangText(10096, QStringLiteral("新建列表"));
    // Beyond 99 the numbering simply goes on, so a new album never gets an empty name.
    int n = 1;
    // The first free number is taken: with base+"1" and base+"3" present, the new album is
    // base+"2".
    while (m_albums.indexOf(base + QString::number(n), 0, Qt::CaseSensitive) >= 0)
        ++n;
    m_albums.append(base + QString::number(n));
    const int position = m_albums.count() - 1;
    m_albums.setSelected(position);
    m_store.SavePlayList();
    // The new album is selected, so beginAlbumRename checks it and returns its position, or -1
    // when refused.
    return beginAlbumRename();
}

int MusicLibrary::beginAlbumRename()
{
    const int position = m_albums.selected();
    if (position < 0) {
        ShowInfo(QStringLiteral("请选择要修改的列表"));
        return -1;
    }
    if (position == 0) {
        ShowInfo(QStringLiteral("不允许默认列表名称"));
        return -1;
    }
    if (PlaylistStore::IsPlanAlbum(m_albums.name(position))) {
        ShowInfo(QStringLiteral("不允许修改计划名称"));
        return -1;
    }
    // The position is kept for finishAlbumRename, which applies the text there even if the
    // selection moves meanwhile.
    m_renamePosition = position;
    m_store.RefreshPlanAlbums();
    return position;
}

void MusicLibrary::finishAlbumRename(const QString& text, bool byEnter)
{
    const int position = m_renamePosition;
    if (position < 0)
        return;
    // Cleared before any check, so a refused name still ends the rename and a repeated call does
    // nothing.
    m_renamePosition = -1;
    if (text.trimmed().isEmpty()) {
        // The "!" is added only when the editor closed without Enter.
        ShowInfo(GetLangText(10097, QStringLiteral("名称不能为空")) + (byEnter ? QString() : QStringLiteral("!")));
        return;
    }
    // A leading "*" marks a plan album: such a user album would be dropped at the next store.
    if (PlaylistStore::IsPlanAlbum(text)) {
        ShowInfo(GetLangText(10209, QStringLiteral("*为前置标识符，请更改！")));
        return;
    }
    // The position is checked again against the current album count, which may have shrunk while
    // the editor was open.
    if (m_albums.selected() < 0 || position >= m_albums.count())
        return;
    m_albums.setName(position, text.left(kMaxAlbumNameLength));
    m_store.SaveAlbumNames();
    m_store.RefreshPlanAlbums();
}

void MusicLibrary::deleteAlbum()
{
    const int position = m_albums.selected();
    if (position == 0) {
        ShowInfo(GetLangText(10098, QStringLiteral("不能删除默认专辑！")));
        return;
    }
    if (position > 0 && PlaylistStore::IsPlanAlbum(m_albums.name(position))) {
        ShowInfo(GetLangText(10099, QStringLiteral("不能删除计划专辑！")));
        return;
    }
    // With no selection (position below 0) nothing is removed, but the names are still saved and
    // the default album is selected and loaded.
    if (position > 0)
        m_store.removeUserAlbum(position);
    m_store.SaveAlbumNames();
    m_store.RefreshPlanAlbums();
    // Every delete ends with the default album selected and its songs loaded.
    m_albums.setSelected(0);
    m_store.LoadPlayList();
}
