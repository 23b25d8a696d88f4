#pragma once

#include "HistoryRows.h"

#include <QString>

class HistoryStore;

// Follows playback and writes one as-run row per song when it ends: finished, skipped (another song
// was started), failed (it would not open), plan end, or stopped. Seconds count only while playing.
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
    // A song could not be opened: an event and a row of no seconds.
    void failed(const QString& file, const QString& plan);
    // Playback reached the end of the song.
    void finished() { end(AsRunEnd::Finished); }
    // Once per tick: whether the engine plays, and whether it has stopped (not paused).
    void step(bool playing, bool stopped);
    // Ends the open song, if any, with the given way (AsRunEnd).
    void end(const QString& how);

private:
    void countTo(qint64 now);

    HistoryStore& m_store;
    bool m_open = false;
    AsRunRow m_song;
    bool m_playing = false;
    qint64 m_countedTo = 0;
    qint64 m_playedMs = 0;
};
