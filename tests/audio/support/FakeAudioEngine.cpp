/*
 * Implements FakeAudioEngine's state changes: the table of added files and the set of unplayable
 * ones decide what Open accepts. Open, Play, Pause, Stop and SetPosition then move m_mode and
 * m_position only along the transitions each one allows. Open, Pause, Stop, SetPosition, SetVolume
 * and SetSoundEffects log each call before checking it, while Play logs only the calls it acts on.
 */
#include "FakeAudioEngine.h"

#include "MessageBoxes.h"

#include <QFileInfo>

#include <cmath>

void FakeAudioEngine::addFile(const QString& name, TStreamInfo info)
{
    // The name given always wins over info.fileName, and a missing title falls back to the bare
    // file name.
    info.fileName = name;
    if (info.title.isEmpty())
        info.title = QFileInfo(name).fileName();
    m_files.insert(name, info);
    // Adding a name again makes it playable, which is why addUnplayableFile marks the name only
    // after this call.
    m_unplayable.remove(name);
}

void FakeAudioEngine::addUnplayableFile(const QString& name, TStreamInfo info)
{
    addFile(name, std::move(info));
    m_unplayable.insert(name);
}

void FakeAudioEngine::finishItem()
{
    // The mode is set before the signal, so slots already see pmStopped.
    m_mode = pmStopped;
    emit OnPlayEnd();
}

void FakeAudioEngine::receiveMeta(const QString& title)
{
    // The title is stored before the signal, so handlers reading StreamInfo() see the new one.
    m_streamInfo.title = title;
    emit OnGetMeta(title);
}

bool FakeAudioEngine::Open(const QString& name)
{
    m_calls << QStringLiteral("Open(%1)").arg(name);
    if (!m_playerReady) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Player is not ready !"));
        return false;
    }
    TStreamInfo info;
    if (!GetStreamInfo(name, info)) {
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Invalid stream file (%1) !").arg(name));
        return false;
    }
    // The previous item counts as closed from here, even when this file then turns out to be
    // unplayable.
    m_open = false;
    if (m_unplayable.contains(name)) {
        ShowInfo(QStringLiteral("Can't play the file\r\n(error code: %1)").arg(41));
        return false;
    }
    m_open = true;
    m_position = 0;
    m_openedName = name;
    m_streamInfo = info;
    m_mode = pmReady;
    return true;
}

void FakeAudioEngine::Play()
{
    if (!m_open || m_mode == pmPlaying)
        return;
    m_calls << QStringLiteral("Play");
    // Only a stopped item starts again from 0; a paused one resumes where it was.
    if (m_mode == pmStopped)
        m_position = 0;
    m_mode = pmPlaying;
}

void FakeAudioEngine::Pause(bool pause)
{
    m_calls << QStringLiteral("Pause(%1)").arg(int(pause));
    if (pause && m_mode == pmPlaying)
        m_mode = pmPaused;
    else if (!pause && m_mode == pmPaused)
        m_mode = pmPlaying;
}

void FakeAudioEngine::Stop()
{
    m_calls << QStringLiteral("Stop");
    // Only a playing item stops; a paused one stays paused.
    if (m_mode == pmPlaying)
        m_mode = pmStopped;
}

void FakeAudioEngine::SetPosition(quint32 ms)
{
    m_calls << QStringLiteral("SetPosition(%1)").arg(ms);
    // The bound includes the end: with a 5000 ms item, 5000 is taken and 5001 is ignored, though
    // both are logged.
    if (m_open && ms <= PlayLength())
        m_position = ms;
}

void FakeAudioEngine::SetVolume(quint32 volume)
{
    // The logged value is the clamped one: SetVolume(300) logs "SetVolume(255)".
    m_volume = qMin<quint32>(volume, 255);
    m_calls << QStringLiteral("SetVolume(%1)").arg(m_volume);
}

void FakeAudioEngine::SetEQGains(const TEQGains& gains)
{
    if (!m_effectsReady)
        return;
    for (size_t i = 0; i < gains.size(); ++i)
        m_eqGains[i] = std::isnan(gains[i]) ? -15.0f : qBound(-15.0f, gains[i], 15.0f);
}

void FakeAudioEngine::SetSoundEffects(quint8 flags)
{
    m_soundEffects = flags;
    m_calls << QStringLiteral("SetSoundEffects(%1)").arg(flags);
}

bool FakeAudioEngine::GetStreamInfo(const QString& name, TStreamInfo& info)
{
    const auto it = m_files.constFind(name);
    // An unknown name still gets a default info carrying the name, but the call returns false.
    info = it == m_files.constEnd() ? TStreamInfo {} : *it;
    info.fileName = name;
    return it != m_files.constEnd();
}

QString FakeAudioEngine::NativeFileExts() const
{
    // No extensions without a player, and ".wma" only when WMA is ready.
    if (!m_playerReady)
        return {};
    return m_wmaReady ? QStringLiteral("*.wav;*.mp1;*.mp2;*.mp3;*.ogg;*.wma;")
                      : QStringLiteral("*.wav;*.mp1;*.mp2;*.mp3;*.ogg;");
}
