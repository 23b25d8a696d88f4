#include "AudioEngine.h"
#include "ConsoleComposition.h"
#include "MainForm.h"
#include "MusicLibrary.h"
#include "PlanCommands.h"
#include "PlanTable.h"
#include "PreflightCheck.h"
#include "ScheduleHooks.h"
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
    m_planTable = new PlanTable(this);
    auto* hooks = new ScheduleHooks(m_console, *m_player, this);
    m_console.m_scheduleRuntime = new ScheduleRuntime(*m_planTable, *hooks, *hooks, *hooks, &m_console);
    ScheduleSwitch& scheduleSwitch = m_console.m_scheduleRuntime->scheduleSwitch();
    scheduleSwitch.load();

    m_schedulePage = new SchedulePage(*m_planTable, scheduleSwitch, m_scheduleArea);
    areaLayout(m_scheduleArea)->addWidget(m_schedulePage, 1);
    const MusicLibrary* music = m_musicLibrary;
    m_planCommands = new PlanCommands(
        *m_planTable, *m_schedulePage, streamInfoReader(m_console), [music] { return music->songFileTypes(); });

    connect(m_console.m_scheduleRuntime, &ScheduleRuntime::planMemo, this, [this](const QString& text) {
        if (PlayMemo->text() != text)
            PlayMemo->setText(text);
    });
    // The warning stays in the device message line until something else is said there: the schedule's
    // own line is rewritten on every tick.
    m_preflight = new PreflightCheck(*m_planTable, scheduleSwitch, PlanFileCheck::testFile, this);
    connect(m_preflight, &PreflightCheck::problemsFound, this,
        [this](const QString& plan, const QDateTime& start, int count) {
            Mess->setText(PreflightCheck::statusText(plan, start, count));
        });
}

void MainForm::layoutPlanGrid()
{
    m_schedulePage->layoutGrid();
}

void MainForm::loadSchedule()
{
    m_planTable->load();
}

void MainForm::scheduleSteps()
{
    m_console.m_scheduleRuntime->runSteps();
    m_preflight->step();
}

void MainForm::applyScheduleLanguage()
{
    m_schedulePage->applyLanguage();
    m_planCommands->closeCheckWindow();
}
