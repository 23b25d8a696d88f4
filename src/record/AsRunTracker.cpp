/*
 * Keeps at most one song open and turns it into an as-run row in the history store when it ends.
 * started closes any open song as skipped before opening the next one. step runs once per tick and
 * adds the tick time to the played milliseconds only if the previous tick reported playing. end
 * stamps the wall-clock end and the seconds, then stores the row.
 */
#include "AsRunTracker.h"

#include "Clock.h"
#include "HistoryStore.h"
#include "LangText.h"

void AsRunTracker::started(AsRunRow song)
{
    end(AsRunEnd::Skipped);
    m_song = std::move(song);
    m_song.start = HistoryStore::now();
    m_open = true;
    m_playing = true;
    // Counting restarts here, so tick time from before this song is never added to it.
    m_countedTo = Clock::instance().tickCount();
    m_playedMs = 0;
}

void AsRunTracker::failed(const QString& file, const QString& plan, bool stoppedCurrent)
{
    if (stoppedCurrent)
        end(AsRunEnd::Skipped);
    m_store.addEvent(EventKind::Song, GetLangText(10799, QStringLiteral("歌曲无法打开：%1")).arg(file));
    AsRunRow row;
    // A failed open takes no time: start and end are equal, and seconds stays 0.
    row.start = row.end = HistoryStore::now();
    row.plan = plan;
    row.file = file;
    row.ended = AsRunEnd::Failed;
    m_store.addAsRun(row);
}

void AsRunTracker::countTo(quint32 tick)
{
    // The tick wraps after 49 days; the difference stays right across the wrap.
    if (m_playing)
        m_playedMs += quint32(tick - m_countedTo);
    m_countedTo = tick;
}

void AsRunTracker::step(bool playing, bool stopped)
{
    if (!m_open)
        return;
    if (stopped) {
        end(AsRunEnd::Stopped);
        return;
    }
    countTo(Clock::instance().tickCount());
    // This is set after countTo, so the interval just counted follows the previous tick's state.
    m_playing = playing;
}

void AsRunTracker::end(const QString& how)
{
    if (!m_open)
        return;
    countTo(Clock::instance().tickCount());
    m_song.end = HistoryStore::now();
    m_song.seconds = m_playedMs / 1000.0;
    m_song.ended = how;
    m_store.addAsRun(m_song);
    m_open = false;
}
