#pragma once

#include "AlbumList.h"
#include "PlaylistStore.h"
#include "SongList.h"

#include <QObject>

#include <functional>

class AudioEngine;

// The album list and the song list with every operation the operator has on them: adding files and
// folder trees, deleting, clearing, renaming and moving songs, and creating, renaming and deleting
// albums. Each change of the song list is stored at once, each change of the album names too.
class MusicLibrary : public QObject
{
    Q_OBJECT

public:
    struct ScanProgress
    {
        int found = 0; // playable-looking files found so far
        int done = 0; // of those, looked at (read, or skipped as duplicates)
        int added = 0; // rows added
        bool walking = true;
    };
    // Called now and then during a folder scan (see setScanReportInterval); returning false cancels it.
    using ScanCallback = std::function<bool(const ScanProgress&)>;

    explicit MusicLibrary(QObject* parent = nullptr);

    AlbumList& albums() { return m_albums; }
    SongList& songs() { return m_songs; }
    PlaylistStore& store() { return m_store; }

    // The engine that reads tags and tells which types it plays; may be null (no audio library).
    void setEngine(AudioEngine* engine) { m_engine = engine; }
    AudioEngine* engine() const { return m_engine; }

    // Builds the album list with the default album selected; then, with the library loaded, the user
    // and plan albums and the default album's songs.
    void startUp(bool libraryLoaded);
    // Caption of the default album in the active language.
    void setDefaultAlbumCaption(const QString& caption);

    bool playerReady() const;
    // NativeFileExts + PluginFileExts, e.g. "*.wav;*.mp1;*.mp2;*.mp3;*.ogg;*.wma;".
    QString songFileTypes() const;

    // Adds one song unless its path is already listed (case ignored) or the engine cannot read it;
    // renumbers and stores in either case. True when a row was added.
    bool AddSongFile(const QString& path);
    // "添加歌曲": every chosen file, in order.
    void addSongFiles(const QStringList& paths);
    // Adds the playable files of a folder tree and stores the list once at the end. When a progress
    // callback is given, the list is stored before each report (a cancelled or interrupted scan keeps what
    // it found); a scan whose list is replaced meanwhile (a plan starting) ends there. Returns rows added.
    int ScanSongFolder(const QString& folder, const ScanCallback& progress = {});
    // How often a scan reports its progress (100 ms by default; 0 reports after every file).
    void setScanReportInterval(int ms) { m_reportIntervalMs = ms; }

    // Delete key: removes the current song and stores; true when it was the song shown as playing (the
    // caller then plays the song now in its row). Renumbers afterwards.
    bool deleteSongByKey(const QString& playingTitle);
    // "删除" in the menu: removes the current song and stores; numbers are left as they were.
    void deleteSongByMenu();
    void clearSongs();
    // After the rename dialog: on accept the current song gets the texts; stored in either case.
    void renameSong(bool accepted, const QString& title, const QString& artist);
    // Drag and drop: the current song moves to the drop row (ignored below 1 or past the last song).
    void moveSong(int to);

    // A click in the album list.
    void selectAlbum(int position);
    // "添加播放列表": a new empty album, selected and stored; returns its position for the rename.
    int newAlbum();
    // Rename of the selected album: refused with a message for none, the default album and plan albums;
    // otherwise the position to edit. Ends with RefreshPlanAlbums.
    int beginAlbumRename();
    // The edit box closed (Enter or focus moving away). An empty name (spaces only) or one that would be
    // taken for a plan album is refused with a message and the old name stays.
    void finishAlbumRename(const QString& text, bool byEnter);
    bool albumRenameActive() const { return m_renamePosition >= 0; }
    // Delete of the selected album; afterwards the default album is selected and loaded.
    void deleteAlbum();

    // Minutes within the hour and seconds of a duration: 65 min 10 s gives "05:10".
    static QString minutesSeconds(quint32 ms);

private:
    // Reads the file and appends its row; no renumbering, no store.
    bool addSongRow(const QString& path);

    AlbumList m_albums;
    SongList m_songs;
    PlaylistStore m_store;
    AudioEngine* m_engine = nullptr;
    int m_renamePosition = -1;
    int m_reportIntervalMs = 100;
};
