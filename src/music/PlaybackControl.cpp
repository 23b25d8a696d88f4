/*
 * Drives playback of a queue through an AudioEngine. The queue is either the library's song list
 * or the frozen copy of a plan's list in m_planSongs. queueRow, queueCount, queuePath and
 * setQueueRow choose the source, so PlaySong and the advance code work on 1-based rows without
 * knowing which queue is live. Every start goes through OpenStream, which records files that fail
 * in m_failedPaths and, when no operator started it, logs the failure and moves on. playbackStep
 * runs on each main tick: it reads the engine mode, calls advance once a song has stopped, and
 * publishes the title, state and slider values through signals that fire only on change.
 */
#include "PlaybackControl.h"

#include "AudioEngine.h"
#include "Clock.h"
#include "LangText.h"
#include "LcgRandom.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "Utils.h"

#include <QFileInfo>

#include <cmath>
#include <optional>

PlaybackControl::PlaybackControl(MusicLibrary& library, QObject* parent)
    : QObject(parent)
    , m_library(library)
{
}

void PlaybackControl::setEngine(AudioEngine* engine)
{
    // Drops every connection from the old engine to this object, so after a swap the old engine
    // can no longer set the title.
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (!engine)
        return;
    connect(engine, &AudioEngine::OnGetMeta, this, [this](const QString& content) { setTitle(content); });
    // An empty stream title leaves the previous title on show.
    connect(engine, &AudioEngine::OnDownloaded, this, [this](const QString&) {
        const QString title = m_engine->StreamInfo().title;
        if (!title.isEmpty())
            setTitle(title);
    });
}

bool PlaybackControl::OpenStream(const QString& path)
{
    // Each open clears the hold, so the end of this song advances again.
    m_radio = false;
    m_holdAdvance = false;
    // Only what the operator starts by hand may wait on a box: a plan or the advance runs with nobody at
    // the desk, and a box would hold the main tick. Their boxes are kept for the log instead.
    const bool unattended = !m_byOperator;
    // The capture exists only for this call and only when it is unattended; its texts become part
    // of the log line.
    std::optional<BoxCapture> capture;
    if (unattended)
        capture.emplace();
    // A null engine counts as a failed open.
    const bool opened = m_engine && m_engine->Open(path);
    bool started = opened;
    if (opened) {
        setTitle(m_engine->StreamInfo().title);
        // For net radio, playbackStep leaves the position slider alone.
        m_radio = m_engine->NetRadio();
        m_engine->Play();
        // Unattended, a song that opens but does not start would leave silence with no end to advance on.
        started = !unattended || m_engine->Mode() == pmPlaying;
    }
    if (started) {
        emit songStarted(path);
        return true;
    }
    // Recorded even when the file opened but did not start, so the advance skips it until the
    // operator clears the set.
    m_failedPaths.insert(path);
    // stoppedCurrent is false only when an engine exists, the open failed and the engine still has
    // an item open, meaning the previous song plays on.
    emit songFailed(path, opened || !m_engine || !m_engine->ItemOpen());
    // capture is engaged exactly when unattended is true, so this dereference always has a value.
    if (unattended)
        reportFailureUnattended(path, capture->texts());
    return false;
}

void PlaybackControl::reportFailureUnattended(const QString& path, const QStringList& boxTexts)
{
    // Read by moveOnAfterFailureUnattended, which tries the next rows while this stays set.
    m_failedUnattended = true;
    const QString text = m_onAir ? GetLangText(10700, QStringLiteral("计划歌曲无法播放：")) + path
                                 : GetLangText(10950, QStringLiteral("歌曲无法播放：")) + path;
    // Box texts are joined by spaces in parentheses; with the texts "a" and "b" the line ends in "
    // (a b)".
    WriteErrorLog(3, boxTexts.isEmpty() ? text : text + QStringLiteral(" (") + boxTexts.join(u' ') + u')');
    emit failedUnattended(text);
}

void PlaybackControl::moveOnAfterFailureUnattended()
{
    // Each open that fails sets the flag again through reportFailureUnattended, so the loop goes
    // on; a successful open leaves it clear and ends the loop. Example: current row 2 of 5, row 3
    // fails, row 4 is in the failed set and skipped, row 5 opens and the loop stops.
    for (int row = queueRow() + 1; m_failedUnattended && row <= queueCount(); ++row) {
        if (openFailedBefore(row))
            continue;
        m_failedUnattended = false;
        setQueueRow(row);
        openRow(row);
    }
    if (!m_failedUnattended)
        return;
    // No row below is left to try: playback stays silent (a plan until its end), whatever played before.
    m_failedUnattended = false;
    // Stops the engine even when an earlier song is still playing.
    if (m_engine)
        m_engine->Stop();
}

void PlaybackControl::setOnAir(bool onAir)
{
    m_onAir = onAir;
    // Leaving the air drops the plan's copy, so the song list is the queue again.
    if (!onAir)
        m_planSongs.reset();
}

QString PlaybackControl::playingAlbum() const
{
    if (m_planSongs)
        return m_planSongs->album;
    const AlbumList& albums = m_library.albums();
    return albums.name(albums.selected());
}

int PlaybackControl::queueRow() const
{
    return m_planSongs ? m_planSongs->current : m_library.songs().currentRow();
}

int PlaybackControl::queueCount() const
{
    return m_planSongs ? int(m_planSongs->paths.size()) : m_library.songs().songCount();
}

QString PlaybackControl::queuePath(int row) const
{
    // Plan rows are 1-based over a 0-based list; value() gives an empty path for row 0 or past the
    // end.
    return m_planSongs ? m_planSongs->paths.value(row - 1) : m_library.songs().path(row);
}

void PlaybackControl::setQueueRow(int row)
{
    SongList& songs = m_library.songs();
    if (!m_planSongs) {
        songs.setCurrentRow(row);
        return;
    }
    // Clamped to 0 … size; with 4 songs, row 6 becomes 4.
    m_planSongs->current = qBound(0, row, int(m_planSongs->paths.size()));
    // The song list shows which song of the plan plays while it shows the plan's list as it started.
    const AlbumList& albums = m_library.albums();
    // The shown list follows only while it shows the plan's album and still holds the same path at
    // that row, so a list edited since the plan started keeps its own selection.
    if (albums.name(albums.selected()) == m_planSongs->album && songs.path(row) == queuePath(row))
        songs.setCurrentRow(row);
}

bool PlaybackControl::openRow(int row)
{
    const bool opened = OpenStream(queuePath(row));
    if (opened)
        setPlayButtonVisible(false);
    return opened;
}

void PlaybackControl::PlaySong(int mode, int row, const QString& album)
{
    const int r = queueRow();
    const int n = queueCount();
    switch (mode) {
    case psCurrent:
        // A missing file is skipped silently: nothing opens and nothing is recorded as failed.
        if (r >= 1 && QFileInfo::exists(queuePath(r)))
            openRow(r);
        break;
    case psPrevious:
        if (r >= 2) {
            // The open comes first; the row moves even when the open fails.
            openRow(r - 1);
            setQueueRow(r - 1);
        }
        break;
    case psNext:
        if (r >= 1 && r <= n - 1) {
            openRow(r + 1);
            setQueueRow(r + 1);
        }
        break;
    case psRow:
        // Needs a current row, and the target must lie in 1 … n - 1.
        if (r >= 1 && row >= 1 && row < n) {
            openRow(row);
            setQueueRow(row);
        }
        break;
    case psAlbum:
        playAlbum(album);
        break;
    default:
        break;
    }
}

void PlaybackControl::playAlbum(const QString& album)
{
    // A position below 1 is treated as "no such album".
    const int position = m_library.albums().indexOf(album, 1);
    if (m_onAir) {
        // Whatever the plan's list holds now plays until its end, and nothing else: empty when it has
        // no songs or is missing.
        m_planSongs = PlanSongs { m_library.albums().name(position), {}, 0 };
    }
    if (position < 1)
        return;
    m_library.albums().setSelected(position);
    // Loads the selected album into the song list, which is then copied for the plan.
    m_library.store().LoadPlayList();
    const SongList& songs = m_library.songs();
    if (m_planSongs) {
        for (int song = 1; song <= songs.songCount(); ++song)
            m_planSongs->paths.append(songs.path(song));
    }
    if (songs.songCount() == 0)
        return;
    // A new album clears the failed set, so every row gets one try.
    m_failedPaths.clear();
    m_failedUnattended = false;
    openRow(1);
    setQueueRow(1);
    // The plan's order applies from here, after its first row has been opened.
    m_playOrder = m_planOrder;
    moveOnAfterFailureUnattended();
}

bool PlaybackControl::openFailedBefore(int row) const
{
    return m_failedPaths.contains(queuePath(row));
}

void PlaybackControl::advance()
{
    // Cleared first, so only a failure during this advance makes it move on.
    m_failedUnattended = false;
    advanceByOrder();
    moveOnAfterFailureUnattended();
}

void PlaybackControl::advanceByOrder()
{
    const int r = queueRow();
    const int n = queueCount();
    switch (m_playOrder) {
    case poSequential:
        if (r < n)
            PlaySong(psNext);
        break;
    case poSingleRepeat:
        // The current row is replayed only while it is not the last and has not failed; psCurrent
        // also needs the file to exist.
        if (r < n && !openFailedBefore(r))
            PlaySong(psCurrent);
        break;
    case poRandom:
        advanceRandom();
        break;
    case poReplay:
        // Replay opens the path directly, without the existence check or hiding the play button.
        if (r < n && r >= 1 && !openFailedBefore(r))
            OpenStream(queuePath(r));
        break;
    default:
        break;
    }
}

int PlaybackControl::randomPick(int songs)
{
    const QTime time = Clock::instance().now().time();
    // Seconds within the hour (0 … 3599) plus the shared generator's value seed the sine.
    const quint32 n = quint32(time.minute() * 60 + time.second()) + LcgRandom::shared().next(10000);
    // |sin| lies between 0 and 1, so the result starts at 1; with songs 10 and |sin(n)| = 0.5 it
    // gives floor(5.5) + 1 = 6.
    return int(std::floor(std::fabs(double(songs + 1) * std::sin(double(n))))) + 1;
}

void PlaybackControl::advanceRandom()
{
    const int r = queueRow();
    const int n = queueCount();
    int f = randomPick(n);
    // Only one re-pick; the second pick may still be the current row.
    if (f == r)
        f = randomPick(n);
    if (f < n) {
        // A row that would not open is left for another pick, so a broken file cannot loop its error.
        if (openFailedBefore(f))
            return;
        // Moving the row first makes queueRow at least 1, which psRow needs.
        setQueueRow(f);
        PlaySong(psRow, f);
    } else if (r == n) {
        const int third = randomPick(n);
        if (third >= 1 && third < n && openFailedBefore(third))
            return;
        // psRow plays this pick only when it lies in 1 … n - 1.
        PlaySong(psRow, third);
    }
}

bool PlaybackControl::playbackStep()
{
    if (!m_engine)
        return false;
    switch (m_engine->Mode()) {
    case pmNone:
        setPlayButtonVisible(true);
        break;
    case pmReady:
        setState(QStringLiteral(" 0:00"));
        setPlayButtonVisible(true);
        break;
    case pmPlaying:
        setState(MusicLibrary::minutesSeconds(m_engine->Position()));
        break;
    case pmStopped:
        // A hold stops the advance, but the state still resets.
        if (!m_holdAdvance)
            advance();
        setState(QStringLiteral("00:00"));
        break;
    case pmPaused:
        break;
    }
    // Read after any advance, so a song started during this tick counts as playing.
    const bool playing = m_engine->Mode() == pmPlaying;
    const TPlayerMode mode = m_engine->Mode();
    // No slider updates for radio, during a drag, with no item or a stopped one, or for a length
    // of 0.
    if (mode != pmNone && mode != pmStopped && !m_radio && !m_seeking) {
        const quint32 length = m_engine->PlayLength();
        if (length != 0) {
            const int value = sliderValue(m_engine->Position(), length);
            if (value != m_positionSlider) {
                m_positionSlider = value;
                emit positionSliderChanged(value);
            }
        }
    }
    return playing;
}

void PlaybackControl::PlayButtonClick()
{
    if (!m_engine)
        return;
    // A paused song resumes where it was; in any other mode the current row is opened again from
    // its start.
    if (m_engine->Mode() == pmPaused) {
        m_engine->Play();
        setPlayButtonVisible(false);
        return;
    }
    playByOperator(psCurrent);
    m_holdAdvance = false;
}

void PlaybackControl::PauseButtonClick()
{
    if (m_engine)
        m_engine->Pause(true);
    m_holdAdvance = false;
    setPlayButtonVisible(true);
}

void PlaybackControl::previousClick()
{
    playByOperator(psPrevious);
}

void PlaybackControl::nextClick()
{
    playByOperator(psNext);
}

void PlaybackControl::playByOperator(int mode)
{
    m_failedPaths.clear();
    // m_byOperator is true only for this PlaySong call, so only its opens show their boxes.
    m_byOperator = true;
    PlaySong(mode);
    m_byOperator = false;
}

void PlaybackControl::songDoubleClick(int row)
{
    // A row of the list on show: from here on the advance works on that list.
    m_planSongs.reset();
    m_library.songs().setCurrentRow(row);
    // An operator's double click keeps a hold while a song is playing.
    if (!m_engine || m_engine->Mode() != pmPlaying)
        m_holdAdvance = false;
    playByOperator(psCurrent);
}

void PlaybackControl::PosSliderMouseUp(int value)
{
    // Example: value 100 of a 240000 ms song seeks to 120000 ms. The slider value is kept even
    // when the stream cannot seek.
    if (m_engine && m_engine->Seekable())
        m_engine->SetPosition(seekTarget(value, m_engine->PlayLength()));
    m_positionSlider = value;
    m_seeking = false;
}

void PlaybackControl::PvolumeChange(int value)
{
    // Clamped to the 0 … 255 range of the volume slider.
    m_volumeSlider = qBound(0, value, 255);
    if (m_engine)
        m_engine->SetVolume(quint32(m_volumeSlider));
}

void PlaybackControl::initVolumeSlider()
{
    if (!m_engine)
        return;
    m_volumeSlider = int(qMin<quint32>(m_engine->Volume(), 255));
    emit volumeSliderChanged(m_volumeSlider);
}

void PlaybackControl::deleteSongByKey()
{
    // A song deleted from the list of the plan on air still plays: the plan plays its list as it started.
    if (m_library.deleteSongByKey(m_title) && !m_planSongs)
        playByOperator(psCurrent);
}

void PlaybackControl::setPlayButtonVisible(bool visible)
{
    if (visible == m_playVisible)
        return;
    m_playVisible = visible;
    emit playButtonVisibleChanged(visible);
}

int PlaybackControl::sliderValue(quint32 positionMs, quint32 lengthMs)
{
    // Example: 60000 ms of 240000 ms gives 50; the 64-bit product keeps a large position times 200
    // from overflowing.
    return lengthMs == 0 ? 0 : int(quint64(positionMs) * 200 / lengthMs);
}

quint32 PlaybackControl::seekTarget(int value, quint32 lengthMs)
{
    // Example: value 50 of a 240000 ms song gives 60000 ms.
    return quint32(std::trunc(double(qint64(value) * qint64(lengthMs)) / 200.0));
}

void PlaybackControl::setTitle(const QString& text)
{
    // Like setState and setPlayButtonVisible, it emits only on a real change, so the labels are
    // not repainted on every tick.
    if (text == m_title)
        return;
    m_title = text;
    emit titleTextChanged(text);
}

void PlaybackControl::setState(const QString& text)
{
    if (text == m_state)
        return;
    m_state = text;
    emit stateTextChanged(text);
}
