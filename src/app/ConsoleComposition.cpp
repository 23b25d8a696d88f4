/*
 * Assembles the console's services in dependency order, each taking references to ones built
 * before it, and drives them from one repeating timer. Each tick runs status polling, the
 * schedule, playback and the dead-air watch in that order. The timer is stopped for the length of
 * a tick and started again at its end unless shutdown was requested, so it cannot fire while a
 * tick is still running. The audio engine is made separately by createEngine, and fadeOutEngine
 * and freeEngine cope with its absence.
 */
#include "ConsoleComposition.h"

#include "AudioPlayer.h"
#include "BroadcastCalendar.h"
#include "DeadAirWatch.h"
#include "Delay.h"
#include "Equaliser.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "PlanTable.h"
#include "PlaybackControl.h"
#include "PreflightCheck.h"
#include "ScheduleHooks.h"
#include "ScheduleRuntime.h"
#include "StatusPoll.h"
#include "TransmitterLink.h"
#include "TransmitterPower.h"
#include "VolumeFade.h"
#include "ZoneModel.h"

#include <QTimer>

// The order is required: each object is built after the ones it takes by reference.
ConsoleComposition::ConsoleComposition()
{
    m_link = new TransmitterLink(this);
    m_power = new TransmitterPower(*m_link, this);
    m_statusPoll = new StatusPoll(*m_link, this);
    m_zoneModel = new ZoneModel(this);
    // Connected before the window is built, so that the console's tick runs before the record's, which
    // the window's wiring connects.
    Timer_Stat = new QTimer(this);
    Timer_Stat->setObjectName("Timer_Stat");
    // The timer is restarted only after a tick ends, so ticks are 30 ms apart plus the tick's own
    // time.
    Timer_Stat->setInterval(30);
    connect(Timer_Stat, &QTimer::timeout, this, &ConsoleComposition::Timer_StatTimer);
    m_musicLibrary = new MusicLibrary(this);
    m_player = new PlaybackControl(*m_musicLibrary, this);
    m_equaliser = new Equaliser(this);
    m_planTable = new PlanTable(this);
    m_calendar = new BroadcastCalendar(this);
    m_scheduleHooks = new ScheduleHooks(*this, *m_player);
    m_scheduleRuntime
        = new ScheduleRuntime(*m_planTable, *m_calendar, *m_scheduleHooks, *m_scheduleHooks, *m_scheduleHooks, this);
    // Loaded before the preflight check receives it, so the check starts from the loaded state.
    m_scheduleRuntime->scheduleSwitch().load();
    m_preflight = new PreflightCheck(
        *m_planTable, *m_calendar, m_scheduleRuntime->scheduleSwitch(), PlanFileCheck::testFile, this);
    m_deadAirWatch = new DeadAirWatch(*this);
    // Built last, since it takes the whole composition and may reach any member.
    m_window = std::make_unique<MainForm>(*this);
}

// Defined here, where MainForm is a complete type, as std::unique_ptr needs to destroy the window.
ConsoleComposition::~ConsoleComposition() = default;

void ConsoleComposition::Timer_StatTimer()
{
    // Once shutdown is requested the timer stops for good and no step runs.
    if (shutdownRequested()) {
        Timer_Stat->stop();
        return;
    }
    Timer_Stat->stop();
    // Its destructor restarts the timer on every way out of the tick, an exception from a step
    // included.
    struct Restart
    {
        QTimer* timer;
        ~Restart()
        {
            if (!shutdownRequested())
                timer->start();
        }
    } restart { Timer_Stat };
    pollStatus();
    runSchedule();
    runPlayback();
    watchDeadAir();
}

void ConsoleComposition::pollStatus()
{
    // The window redraws the polled status only when the step reports something to show.
    if (m_statusPoll->step())
        m_window->showPolledStatus();
}

void ConsoleComposition::runSchedule()
{
    m_scheduleRuntime->runSteps();
    m_preflight->step();
}

void ConsoleComposition::runPlayback()
{
    // While nothing plays the spectrum shows its background alone.
    if (!m_player->playbackStep())
        m_window->ShowBackground();
}

void ConsoleComposition::watchDeadAir()
{
    m_deadAirWatch->step();
}

bool ConsoleComposition::createEngine()
{
    m_engine = new AudioPlayer(this);
    m_equaliser->setEngine(m_engine);
    // No version means the library could not start at all: nothing that plays can work. A missing
    // output device is not that: the engine plays into silence meanwhile, and the status bar says so.
    if (m_engine->LibVersion().isEmpty()) {
        // Returning false tells the caller that nothing can play.
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("Audio library is not loaded."));
        return false;
    }
    // A missing WMA add-on is only reported; the engine is still kept and true is returned.
    if (!m_engine->WMAReady())
        ShowSystemBox(MessageKind::SystemConfirm, QStringLiteral("WMA add-on is not loaded."));
    return true;
}

void ConsoleComposition::fadeOutEngine()
{
    // Nothing to do before createEngine or after freeEngine.
    if (!m_engine)
        return;
    // Volume is read and set through the engine, with a 50 ms Delay between steps; Stop comes only
    // after the fade returns.
    VolumeFade::fadeOut(
        [this] { return m_engine->Volume(); }, [this](quint32 v) { m_engine->SetVolume(v); }, [] { Delay(50); });
    m_engine->Stop();
}

void ConsoleComposition::freeEngine()
{
    // The member is cleared and the equaliser detached before the delete, so neither reaches an
    // engine being destroyed.
    AudioEngine* engine = m_engine;
    m_engine = nullptr;
    m_equaliser->setEngine(nullptr);
    delete engine;
}
