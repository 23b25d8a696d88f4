#include "AsRunTracker.h"

#include "HistoryStore.h"
#include "LangText.h"

void AsRunTracker::started(AsRunRow song)
{
    end(AsRunEnd::Skipped);
    m_song = std::move(song);
    m_song.start = HistoryStore::now();
    m_open = true;
    m_playing = true;
    m_countedTo = m_song.start;
    m_playedMs = 0;
}

void AsRunTracker::failed(const QString& file, const QString& plan)
{
    end(AsRunEnd::Skipped);
    m_store.addEvent(EventKind::Song, GetLangText(10799, QStringLiteral("歌曲无法打开：%1")).arg(file));
    AsRunRow row;
    row.start = row.end = HistoryStore::now();
    row.plan = plan;
    row.file = file;
    row.ended = AsRunEnd::Failed;
    m_store.addAsRun(row);
}

void AsRunTracker::countTo(qint64 now)
{
    if (m_playing)
        m_playedMs += now - m_countedTo;
    m_countedTo = now;
}

void AsRunTracker::step(bool playing, bool stopped)
{
    if (!m_open)
        return;
    if (stopped) {
        end(AsRunEnd::Stopped);
        return;
    }
    countTo(HistoryStore::now());
    m_playing = playing;
}

void AsRunTracker::end(const QString& how)
{
    if (!m_open)
        return;
    const qint64 now = HistoryStore::now();
    countTo(now);
    m_song.end = now;
    m_song.seconds = m_playedMs / 1000.0;
    m_song.ended = how;
    m_store.addAsRun(m_song);
    m_open = false;
}
