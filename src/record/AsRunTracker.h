#pragma once

#include "HistoryRows.h"

#include <QString>

class HistoryStore;

// Follows playback and writes one as-run row per song when it ends: finished, skipped (another song
// was started), failed (it would not open), plan end, or stopped. Start and end carry the wall clock's
// time; the seconds played are counted on the Clock's tick, which no setting of the clock moves, and
// only while playing.
class AsRunTracker
{
public:
    explicit AsRunTracker(HistoryStore& store)
        : m_store(store)
    {
    }

    // A song was opened and started; song carries plan, album, title, artist and file. The song before
    // it, if still open, ends as skipped.
    void started(AsRunRow song);
    // A song could not be opened: an event and a row of no seconds. stoppedCurrent: the attempt stopped
    // the song that played (a failed open may leave it playing on, and then its row stays open).
    void failed(const QString& file, const QString& plan, bool stoppedCurrent);
    // Playback reached the end of the song.
    void finished() { end(AsRunEnd::Finished); }
    // Once per tick: whether the engine plays, and whether it has stopped (not paused).
    void step(bool playing, bool stopped);
    // Ends the open song, if any, with the given way (AsRunEnd).
    void end(const QString& how);

private:
    void countTo(quint32 tick);

    HistoryStore& m_store;
    bool m_open = false;
    AsRunRow m_song;
    bool m_playing = false;
    quint32 m_countedTo = 0; // Clock tick
    qint64 m_playedMs = 0;
};
