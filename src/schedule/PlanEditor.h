#pragma once

#include "DateSpan.h"
#include "GridTable.h"
#include "PlanTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the audio engine tells of a file without playing it.
struct SongInfo
{
    QString title;
    QString artist;
    quint32 durationMs = 0;
};
// The main window's stream-info routine; nullopt when the engine cannot read the file.
using StreamInfoFn = std::function<std::optional<SongInfo>(const QString& path)>;

// The state and rules of the plan editor, without widgets: the plan's fields, its days in the broadcast
// calendar, its song grid, the total duration and automatic end time, the checks of Save and the writing
// of the song list.
class PlanEditor
{
public:
    enum SongColumn { SongEmpty, SongNumber, SongPath, SongTitle, SongArtist, SongDuration, SongColumnCount };
    // Where the dialog puts the focus after a failed check.
    enum class Focus { Unchanged, Name, Start, End, AddSongs, Order, Season };
    struct Failure
    {
        QString message;
        Focus focus = Focus::Unchanged;
    };

    static constexpr int kMaxNameLength = 28;

    // A new plan: every weekday, the first play order, times "00:00:00", automatic end time on.
    PlanEditor();

    // Modifying: takes the row's fields (times as a time edit shows them) and loads the plan's song
    // list when its file exists. A file that cannot be loaded is written to error.txt and leaves the
    // song grid empty.
    void preload(const PlanTable::Plan& plan);
    bool isModify() const { return m_modify; }

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString startText() const { return m_start; }
    // With the automatic end time on, the end follows (start + total, wrapping past midnight); a start
    // that is no valid time leaves the end as it is.
    void setStartText(const QString& text);
    QString endText() const { return m_end; }
    void setEndText(const QString& text) { m_end = text; }
    bool autoEnd() const { return m_autoEnd; }
    // Turning it on sets the end at once.
    void setAutoEnd(bool on);
    int weekdays() const { return m_weekdays; }
    void setWeekdays(int mask) { m_weekdays = mask; }
    // 0, 1 or 2; anything else means none is selected.
    int order() const { return m_order; }
    void setOrder(int order) { m_order = order; }
    QString listName() const { return m_listName; }
    // The days the plan runs on (the broadcast calendar's season); invalid: all year. A plan of one day
    // runs on that day whatever its weekdays.
    DateSpan season() const { return m_season; }
    void setSeason(const DateSpan& season) { m_season = season; }

    const GridTable& songs() const { return m_songs; }
    int songCount() const { return m_songs.rowCount() - 1; }
    // Sum of the song durations as "hh:nn:ss". Recomputed only after songs are added or deleted:
    // clearing the list and preloading leave it as it was.
    QString totalText() const { return m_total; }

    // Appends each file in the given order unless its path is in the grid already (letter case
    // ignored) or cannot be held by the GBK song-list file (logged as on the music page); a file the
    // engine cannot read gets an empty title and "00:00". Returns the rows added.
    int addSongFiles(const QStringList& paths, const StreamInfoFn& info);
    // Scans the folder tree as the music page does (SongFolder::walk, `extensions` being the engine's
    // "*.wav;*.mp3;..."). A file is taken when the engine reads it and its path is neither in the grid
    // yet nor refused by GBK. Returns the rows added.
    int addFolder(const QString& folder, const QString& extensions, const StreamInfoFn& info);
    void clearSongs();
    // Removes a song row (1..count); other rows are ignored.
    void deleteSong(int row);
    // Moves a song row onto another song row; row 0 or out-of-range rows are ignored.
    void moveSong(int from, int to);

    // The first failing check of Save, in the fixed order; nullopt when all pass. `schedule` decides
    // whether a new plan's name is free. A plan of one day needs no weekday; a season given by dates
    // must not end before it starts.
    std::optional<Failure> check(const PlanTable& schedule) const;

    // After the checks passed: a new plan gets its song-list name from the clock, and the song grid
    // is written to its file (a modified plan overwrites its own). False with the reason in `error`
    // when the file cannot be written; the plan then counts as not saved.
    bool save(QString* error = nullptr);
    bool isSaved() const { return m_saved; }
    // The fields for the schedule row.
    PlanTable::Plan plan() const;

private:
    bool hasSongPath(const QString& path) const;
    void appendSong(const QString& path, const SongInfo& info);
    void renumberSongs();
    void recomputeTotal();
    void applyAutoEnd();

    bool m_modify = false;
    bool m_saved = false;
    QString m_name;
    QString m_start = QStringLiteral("00:00:00");
    QString m_end = QStringLiteral("00:00:00");
    bool m_autoEnd = true;
    int m_weekdays = 127;
    int m_order = 0;
    QString m_listName;
    DateSpan m_season;
    QString m_total = QStringLiteral("00:00:00");
    GridTable m_songs;
};
