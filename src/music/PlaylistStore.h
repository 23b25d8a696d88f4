#pragma once

#include <QList>
#include <QString>

#include <functional>

class AlbumList;
class SongList;

// One schedule plan as the album list needs it: its name and the base name of its song-list file.
struct PlanAlbumRef
{
    QString name;
    QString listName;
};

// Where albums and their songs live: one grid file per album in the PlayList folder, named by the
// album's position ("%.4d.lst") or, for a plan album, by the plan's song-list base name; the user album
// names in Defalue.lst. Every change of the song list is written through at once; nothing is cached.
// Store and load failures go to error.txt (code 1 store, code 2 load) and are not shown.
class PlaylistStore
{
public:
    PlaylistStore(AlbumList& albums, SongList& songs);

    // The plans of the schedule table, in its row order. Without a source there are no plan albums.
    void setPlanSource(std::function<QList<PlanAlbumRef>()> source) { m_planSource = std::move(source); }

    static bool IsPlanAlbum(const QString& name) { return name.startsWith(u'*'); }
    // A plan's song list is named after the plan's creation time, "yyyyMMddhhmmss". The name comes from
    // the schedule file, which can be edited by hand, so only exactly 14 digits make a path: "..\x", an
    // absolute path or an empty name must never reach the file system.
    static bool isPlanListName(const QString& baseName);
    // The plan's song-list base name for "*" + plan name (first plan whose name matches exactly), or ""
    // when the name is not a plan album or no plan matches.
    QString PlanListName(const QString& name) const;
    // Path of the selected album's song file. False (with the reason) when no album is selected or a
    // plan's song-list name is not a 14-digit base name, which could point outside the folder.
    bool AlbumFilePath(QString& path, QString* error = nullptr) const;
    QString albumFilePath(int position) const;

    void SavePlayList();
    void LoadPlayList();
    // Writes the user album names (plan albums are taken out first; callers add them back with
    // RefreshPlanAlbums). A failure is shown to the operator; the result says whether the file was written.
    bool SaveAlbumNames();
    void LoadAlbumNames();
    void RemovePlanAlbums();
    // Rebuilds the plan albums from the schedule; a selected plan album stays selected when its plan remains.
    void RefreshPlanAlbums();

    // Deletes the user album at the position with its song file and moves the song files of the albums
    // behind it down by one number, so that each album keeps its songs. Album names are not written here.
    bool removeUserAlbum(int position);
    // After the schedule changed (a plan saved, renamed or deleted): rebuilds the plan albums. A plan album
    // on show is loaded again from its file, which the plan editor may have rewritten, under the plan's new
    // name after a rename (found by its song-list file), keeping the current row; when its plan is gone the
    // default album is selected and loaded. So no later edit writes an old list over a plan's file.
    void followPlanChanges();
    // For the schedule's plan delete: removes the plan album (when its position is above 0); when it was
    // the selected album, the default album is selected and loaded, so later edits are not lost.
    void removePlanAlbum(const QString& planName);

    static QString folder();
    static QString albumNamesPath();

private:
    AlbumList& m_albums;
    SongList& m_songs;
    std::function<QList<PlanAlbumRef>()> m_planSource;
    // The song-list base name of the plan album last loaded; empty when a user album was.
    QString m_loadedPlanList;
};
