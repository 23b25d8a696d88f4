#include "DeadAirWatch.h"

#include "AudioEngine.h"
#include "Clock.h"
#include "ConsoleComposition.h"
#include "LangText.h"
#include "PlaybackControl.h"
#include "ScheduleRuntime.h"
#include "Settings.h"

namespace {
quint32 silenceLimitMs()
{
    const int seconds = ReadSetting({}, "Audio", "DeadAirSeconds", 15).toInt();
    return quint32(seconds >= 1 ? seconds : 15) * 1000;
}
} // namespace

DeadAirWatch::DeadAirWatch(ConsoleComposition& console)
    : QObject(&console)
    , m_console(console)
    , m_detector(silenceLimitMs())
    , m_skip(ReadSetting({}, "Audio", "DeadAirSkip", 0).toInt() == 1)
{
}

void DeadAirWatch::step()
{
    AudioEngine* engine = m_console.engine();
    if (!engine)
        return;
    // The fades run their steps inside one tick, so no tick sees their quiet end.
    const TPlayerMode mode = engine->Mode();
    const bool expected = (m_console.m_scheduleRuntime->isPlanPlaying() && mode != pmPaused) || mode == pmPlaying;
    // Without an output device the programme plays into a silent stand-in: whatever level it has there,
    // nothing reaches the transmitter. The peak is read all the same, so that it starts afresh.
    const float peak = engine->OutputPeak();
    const bool noDevice = !engine->OutputPresent();
    const quint32 tick = Clock::instance().tickCount();
    switch (m_detector.step(expected, noDevice ? 0.0f : peak, tick)) {
    case DeadAirDetector::Change::None:
        return;
    case DeadAirDetector::Change::Began: {
        m_since = Clock::instance().now().addMSecs(-qint64(tick - m_detector.silentSince()));
        const QString since = m_since.toString(QStringLiteral("HH:mm:ss"));
        emit noted(noDevice ? GetLangText(10907, QStringLiteral("静音：自%1起没有音频输出设备")).arg(since)
                            : GetLangText(10901, QStringLiteral("静音：节目电平自%1起低于-45 dBFS")).arg(since));
        emit stateChanged();
        break;
    }
    case DeadAirDetector::Change::StillSilent:
        break;
    case DeadAirDetector::Change::Cleared:
        emit noted(
            GetLangText(10902, QStringLiteral("静音结束，持续%1秒")).arg(m_since.secsTo(Clock::instance().now())));
        emit stateChanged();
        return;
    }
    // Another song would play into the same silence.
    if (!m_skip || noDevice)
        return;
    // After the last song there is none to skip to: a plan then stays silent to its end, as it would
    // without the watch.
    PlaybackControl& player = m_console.player();
    const int row = player.currentRow();
    player.PlaySong(PlaybackControl::psNext);
    if (player.currentRow() != row)
        emit noted(GetLangText(10903, QStringLiteral("静音：跳到下一首")));
}
