#include "AsRunTracker.h"
#include "AudioEngine.h"
#include "Clock.h"
#include "Globals.h"
#include "HistoryStore.h"
#include "LangText.h"
#include "MainForm.h"
#include "PlanWatch.h"
#include "PlaybackControl.h"
#include "RecordWindow.h"
#include "ScheduleRuntime.h"
#include "TransmitterLink.h"
#include "TransmitterLog.h"

#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// What the record listens to: the link's commands and replies, the schedule seen at every tick, and
// the player's songs. Every hook only hands a row to the store, which writes on its own thread.
class RecordHooks : public QObject
{
public:
    RecordHooks(MainForm& form, HistoryStore& store)
        : QObject(&form)
        , m_form(form)
        , m_transmitter(store)
        , m_plans(store)
        , m_asRun(store)
    {
        TransmitterLink& link = form.link();
        connect(&link, &TransmitterLink::statusReported, this,
            [this, &link] { m_transmitter.statusReceived(link.TransmitterStatus); });
        connect(&link, &TransmitterLink::chunkHandled, this, [this](const QByteArray& text) { m_transmitter.replyChunk(text); });
        connect(&link, &TransmitterLink::commandSent, this, [this](const QString& command) {
            if (ScheduleSwitching && command == QLatin1String("$ON"))
                m_plans.switchedOn();
            m_transmitter.commandSent(command);
        });
        connect(form.m_scheduleRuntime, &ScheduleRuntime::planEnded, this, [this] {
            m_plans.ended();
            m_asRun.end(AsRunEnd::PlanEnd);
        });
        connect(form.m_player, &PlaybackControl::songStarted, this, &RecordHooks::songStarted);
        connect(form.m_player, &PlaybackControl::songFailed, this, [this](const QString& path) {
            followSchedule();
            m_asRun.failed(path, m_plans.currentPlan());
        });
        // After the window's own tick handler, which was connected first.
        connect(form.Timer_Stat, &QTimer::timeout, this, &RecordHooks::tick);
    }

    void polled() { m_transmitter.polled(); }
    void close() { m_asRun.end(AsRunEnd::Stopped); }

private:
    void followSchedule()
    {
        const ScheduleRuntime& runtime = *m_form.m_scheduleRuntime;
        const NextPlan& next = runtime.nextPlan();
        m_plans.step(
            runtime.isPlanPlaying(), next.exists() ? next.name : QString(), next.start, Clock::instance().now());
    }

    void tick()
    {
        followSchedule();
        if (AudioPlayer) {
            const TPlayerMode mode = AudioPlayer->Mode();
            m_asRun.step(mode == pmPlaying, mode == pmStopped || mode == pmNone);
        }
    }

    void songStarted(const QString& path)
    {
        if (AudioPlayer && AudioPlayer != m_engine) {
            m_engine = AudioPlayer;
            connect(m_engine, &AudioEngine::OnPlayEnd, this, [this] { m_asRun.finished(); });
        }
        followSchedule();
        AsRunRow song;
        song.plan = m_plans.currentPlan();
        song.file = path;
        if (AudioPlayer) {
            const TStreamInfo info = AudioPlayer->StreamInfo();
            song.album = info.album;
            song.title = info.title;
            song.artist = info.artist;
        }
        m_asRun.started(song);
    }

    MainForm& m_form;
    TransmitterLog m_transmitter;
    PlanWatch m_plans;
    AsRunTracker m_asRun;
    AudioEngine* m_engine = nullptr;
};

void MainForm::setupRecord()
{
    m_history = new HistoryStore(SystemInfomation.ExeDir, this);
    connect(m_history, &HistoryStore::fault, this, [this] {
        statusBar()->showMessage(
            GetLangText(10800, QStringLiteral("运行记录写入失败，稍后重试（详见error.txt）")), 10000);
    });
    m_recordHooks = new RecordHooks(*this, *m_history);
    m_history->addEvent(EventKind::Console, GetLangText(10801, QStringLiteral("控制台启动")));

    // The record button stands before the exit button, after the separator.
    auto* bar = findChild<QToolBar*>(QStringLiteral("spSkinToolBar1"));
    BtnRecord = new QToolButton(bar);
    BtnRecord->setObjectName(QStringLiteral("BtnRecord"));
    BtnRecord->setMinimumWidth(75); // wider where the caption needs it
    BtnRecord->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setImageIndex(BtnRecord, 14);
    for (QAction* action : bar->actions()) {
        if (bar->widgetForAction(action) == BtnExit)
            bar->insertWidget(action, BtnRecord);
    }
    applyRecordLanguage();
    connect(BtnRecord, &QToolButton::clicked, this, &MainForm::BtnRecordClick);
}

void MainForm::applyRecordLanguage()
{
    if (!BtnRecord)
        return;
    BtnRecord->setText(GetLangText(10780, QStringLiteral("记录")));
    BtnRecord->setAccessibleName(BtnRecord->text());
}

void MainForm::BtnRecordClick()
{
    // One window, made anew for each opening so that it shows the record up to now in the language
    // now active.
    delete m_recordWindow;
    m_recordWindow = new RecordWindow(SystemInfomation.ExeDir, this);
    m_recordWindow->show();
}

void MainForm::recordPolled()
{
    if (m_recordHooks)
        m_recordHooks->polled();
}

void MainForm::closeRecord()
{
    if (!m_history)
        return;
    m_recordHooks->close();
    m_history->addEvent(EventKind::Console, GetLangText(10802, QStringLiteral("控制台关闭")));
    // Waits for the writer: what the console did last is on disk before the program ends.
    delete m_history;
    m_history = nullptr;
}
