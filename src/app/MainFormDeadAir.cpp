#include "AudioEngine.h"
#include "Clock.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "ConsoleComposition.h"
#include "MainForm.h"
#include "MusicLibrary.h"
#include "PlaybackControl.h"
#include "ScheduleRuntime.h"
#include "Settings.h"

#include <QLabel>
#include <QStatusBar>

namespace {
void recordDeadAir(HistoryStore* history, const QString& text)
{
    if (history)
        history->addEvent(EventKind::DeadAir, text);
}
} // namespace

void MainForm::setupDeadAir()
{
    const int seconds = ReadSetting({}, "Audio", "DeadAirSeconds", 15).toInt();
    m_deadAir.emplace(quint32(seconds >= 1 ? seconds : 15) * 1000);
    m_deadAirSkip = ReadSetting({}, "Audio", "DeadAirSkip", 0).toInt() == 1;
    DeadAirState = new QLabel(statusBar());
    DeadAirState->setObjectName("DeadAirState");
    DeadAirState->setStyleSheet(QStringLiteral("QLabel { background: #d00000; color: white; padding: 0 4px; }"));
    DeadAirState->hide();
    statusBar()->addPermanentWidget(DeadAirState);
}

void MainForm::watchDeadAir()
{
    if (!engine() || !m_deadAir)
        return;
    // The fades run their steps inside one tick, so no tick sees their quiet end.
    const TPlayerMode mode = engine()->Mode();
    const bool expected = (m_console.m_scheduleRuntime->isPlanPlaying() && mode != pmPaused) || mode == pmPlaying;
    const quint32 tick = Clock::instance().tickCount();
    switch (m_deadAir->step(expected, engine()->OutputPeak(), tick)) {
    case DeadAirDetector::Change::None:
        return;
    case DeadAirDetector::Change::Began:
        m_deadAirSince = Clock::instance().now().addMSecs(-qint64(tick - m_deadAir->silentSince()));
        recordDeadAir(m_history,
            GetLangText(10901, QStringLiteral("静音：节目电平自%1起低于-45 dBFS"))
                .arg(m_deadAirSince.toString(QStringLiteral("HH:mm:ss"))));
        showDeadAirState();
        break;
    case DeadAirDetector::Change::StillSilent:
        break;
    case DeadAirDetector::Change::Cleared:
        recordDeadAir(m_history,
            GetLangText(10902, QStringLiteral("静音结束，持续%1秒"))
                .arg(m_deadAirSince.secsTo(Clock::instance().now())));
        showDeadAirState();
        return;
    }
    if (!m_deadAirSkip)
        return;
    // After the last song there is none to skip to: a plan then stays silent to its end, as it would
    // without the watch.
    const int row = m_musicLibrary->songs().currentRow();
    m_player->PlaySong(PlaybackControl::psNext);
    if (m_musicLibrary->songs().currentRow() != row)
        recordDeadAir(m_history, GetLangText(10903, QStringLiteral("静音：跳到下一首")));
}

void MainForm::showDeadAirState()
{
    if (!DeadAirState)
        return;
    const bool active = m_deadAir && m_deadAir->active();
    DeadAirState->setText(active ? GetLangText(10900, QStringLiteral("静音！始于%1"))
                                       .arg(m_deadAirSince.toString(QStringLiteral("HH:mm:ss")))
                                 : QString());
    DeadAirState->setAccessibleName(active ? DeadAirState->text() : GetLangText(10904, QStringLiteral("静音")));
    DeadAirState->setMinimumWidth(DeadAirState->sizeHint().width()); // never cut short by the other notes
    DeadAirState->setVisible(active);
}
