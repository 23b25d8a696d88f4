#include "AudioEngine.h"
#include "BroadcastCalendar.h"
#include "ConsoleComposition.h"
#include "MainForm.h"
#include "MusicLibrary.h"
#include "MusicPage.h"
#include "PlanCommands.h"
#include "PlanTable.h"
#include "PreflightCheck.h"
#include "ScheduleRuntime.h"
#include "SchedulePage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// The plan editor's reader of a song's tags, through the engine while there is one.
StreamInfoFn streamInfoReader(const ConsoleComposition& console)
{
    return [&console](const QString& path) -> std::optional<SongInfo> {
        TStreamInfo info;
        if (!console.engine() || !console.engine()->GetStreamInfo(path, info))
            return std::nullopt;
        return SongInfo { info.title, info.artist, info.duration };
    };
}
} // namespace

void MainForm::setupSchedule()
{
    QWidget* area = m_musicPage->scheduleSlot();
    m_schedulePage
        = new SchedulePage(*m_planTable, m_console.calendar(), m_console.m_scheduleRuntime->scheduleSwitch(), area);
    areaLayout(area)->addWidget(m_schedulePage, 1);
    const MusicLibrary* music = m_musicLibrary;
    m_planCommands = new PlanCommands(*m_planTable, m_console.calendar(), *m_schedulePage, streamInfoReader(m_console),
        [music] { return music->songFileTypes(); });

    connect(m_console.m_scheduleRuntime, &ScheduleRuntime::planMemo, this, [this](const QString& text) {
        if (PlayMemo->text() != text)
            PlayMemo->setText(text);
    });
    // The warning stays in the device message line until something else is said there: the schedule's
    // own line is rewritten on every tick.
    connect(m_console.m_preflight, &PreflightCheck::problemsFound, this,
        [this](const QString& plan, const QDateTime& start, int count) {
            Mess->setText(PreflightCheck::statusText(plan, start, count));
        });
    connect(m_console.m_preflight, &PreflightCheck::checkUnfinished, this,
        [this](const QString& plan, const QDateTime& start) {
            Mess->setText(PreflightCheck::unfinishedText(plan, start));
        });
}

void MainForm::layoutPlanGrid()
{
    m_schedulePage->layoutGrid();
}

void MainForm::loadSchedule()
{
    m_planTable->load();
    // A calendar file that does not read is not used: the operator hears of it here and in error.txt, and
    // the calendar window says it again.
    if (QString fault; !m_console.calendar().load(&fault))
        Mess->setText(fault);
}

void MainForm::applyScheduleLanguage()
{
    m_schedulePage->applyLanguage();
    m_planCommands->closeWindows();
}
